/*
 * Turns locale names from the environment into 16-bit language identifiers and "language-COUNTRY"
 * tags. SplitLocaleName breaks a name into language, script and country. LanguageIdFromLocaleName
 * looks those parts up in kLanguages. The System* functions feed it the first non-empty of LC_ALL,
 * LC_MESSAGES and LANG, and PreferredMessagesLocaleNames puts the entries of LANGUAGE ahead of
 * that name. Nothing is cached: each call reads the environment again.
 */
#include "platform/locale/system_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace Platform {
namespace {

    struct LanguageRow {
        std::string_view language; // ISO 639-1, lower case
        std::string_view country; // ISO 3166 alpha-2, upper case; empty = the language's default
        std::uint16_t id;
    };

    // Identifiers of the languages and countries that users commonly run. The first row of
    // a language without a country is its default.
    constexpr std::array kLanguages = {
        LanguageRow { "en", "", 0x0409 },
        LanguageRow { "en", "US", 0x0409 },
        LanguageRow { "en", "GB", 0x0809 },
        LanguageRow { "en", "AU", 0x0C09 },
        LanguageRow { "en", "CA", 0x1009 },
        LanguageRow { "en", "NZ", 0x1409 },
        LanguageRow { "en", "IE", 0x1809 },
        LanguageRow { "en", "ZA", 0x1C09 },
        LanguageRow { "en", "IN", 0x4009 },
        LanguageRow { "de", "", 0x0407 },
        LanguageRow { "de", "DE", 0x0407 },
        LanguageRow { "de", "CH", 0x0807 },
        LanguageRow { "de", "AT", 0x0C07 },
        LanguageRow { "de", "LU", 0x1007 },
        LanguageRow { "de", "LI", 0x1407 },
        LanguageRow { "fr", "", 0x040C },
        LanguageRow { "fr", "FR", 0x040C },
        LanguageRow { "fr", "BE", 0x080C },
        LanguageRow { "fr", "CA", 0x0C0C },
        LanguageRow { "fr", "CH", 0x100C },
        LanguageRow { "fr", "LU", 0x140C },
        LanguageRow { "es", "", 0x0C0A },
        LanguageRow { "es", "ES", 0x0C0A },
        LanguageRow { "es", "MX", 0x080A },
        LanguageRow { "es", "AR", 0x2C0A },
        LanguageRow { "es", "CO", 0x240A },
        LanguageRow { "es", "CL", 0x340A },
        LanguageRow { "es", "US", 0x540A },
        LanguageRow { "ja", "", 0x0411 },
        LanguageRow { "ko", "", 0x0412 },
        LanguageRow { "ru", "", 0x0419 },
        LanguageRow { "zh", "", 0x0804 },
        LanguageRow { "zh", "CN", 0x0804 },
        LanguageRow { "zh", "TW", 0x0404 },
        LanguageRow { "zh", "HK", 0x0C04 },
        LanguageRow { "zh", "SG", 0x1004 },
        LanguageRow { "zh", "MO", 0x1404 },
        LanguageRow { "it", "", 0x0410 },
        LanguageRow { "it", "CH", 0x0810 },
        LanguageRow { "pt", "", 0x0416 },
        LanguageRow { "pt", "BR", 0x0416 },
        LanguageRow { "pt", "PT", 0x0816 },
        LanguageRow { "nl", "", 0x0413 },
        LanguageRow { "nl", "BE", 0x0813 },
        LanguageRow { "pl", "", 0x0415 },
        LanguageRow { "sv", "", 0x041D },
        LanguageRow { "da", "", 0x0406 },
        LanguageRow { "fi", "", 0x040B },
        LanguageRow { "nb", "", 0x0414 },
        LanguageRow { "nn", "", 0x0814 },
        LanguageRow { "cs", "", 0x0405 },
        LanguageRow { "hu", "", 0x040E },
        LanguageRow { "tr", "", 0x041F },
        LanguageRow { "el", "", 0x0408 },
        LanguageRow { "uk", "", 0x0422 },
        LanguageRow { "ar", "", 0x0401 },
        LanguageRow { "he", "", 0x040D },
        LanguageRow { "th", "", 0x041E },
        LanguageRow { "vi", "", 0x042A },
        LanguageRow { "id", "", 0x0421 },
    };

    // The pieces of one locale name; any of them may be empty, and the C locale names arrive here
    // as language "c" or "posix" after lower-casing.
    struct LocaleParts {
        std::string language;
        std::string script;
        std::string country;
    };

    // "ll_CC.codeset@modifier" or "ll-Script-CC", split into the language and script in lower
    // case and the country in upper case.
    LocaleParts SplitLocaleName(std::string_view name)
    {
        // The codeset and modifier are dropped first: "de_DE.UTF-8@euro" and "en_GB@euro" become
        // "de_DE" and "en_GB"; a name with neither is kept whole.
        name = name.substr(0, name.find_first_of(".@"));
        LocaleParts parts;
        std::size_t index = 0;
        while (!name.empty()) {
            const std::size_t stop = name.find_first_of("_-");
            std::string field(name.substr(0, stop));
            // With no separator left, the rest is cleared outright; substr(npos + 1) would wrap to
            // substr(0) and the loop would never end.
            name = stop == std::string_view::npos ? std::string_view() : name.substr(stop + 1);
            std::transform(field.begin(), field.end(), field.begin(),
                [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // The first field is always the language, whatever its length.
            if (index == 0) {
                parts.language = field;
            } else if (field.size() == 4 && parts.script.empty() && parts.country.empty()) {
                // Only a four-letter field that comes before any country counts as the script: in
                // "zh-Hant-TW", "hant" is the script and "tw" the country, and any field after the
                // country is dropped.
                parts.script = field;
            } else if (parts.country.empty()) {
                // The country is upper-cased on top of the lower-casing above, so "de_at" and
                // "de-AT" both give "AT".
                std::transform(field.begin(), field.end(), field.begin(),
                    [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                parts.country = field;
            }
            ++index;
        }
        return parts;
    }

} // namespace

std::uint16_t LanguageIdFromLocaleName(std::string_view localeName)
{
    // Example: "de_AT.UTF-8" splits into "de" and "AT", and the "de"/"AT" row's identifier is
    // returned.
    LocaleParts parts = SplitLocaleName(localeName);
    // Chinese written in traditional characters without a country is read as Taiwan.
    if (parts.language == "zh" && parts.country.empty() && parts.script == "hant")
        parts.country = "TW";
    // The first country-less row of the language, used when no row names the country: "de_BE" has
    // no row of its own and gets the "de" default, and "ja_JP" gets the only "ja" row.
    const LanguageRow *fallback = nullptr;
    for (const LanguageRow &row : kLanguages) {
        if (row.language != parts.language) continue;
        // An empty country matches the country-less row at once, so "fr" returns at the first "fr"
        // row.
        if (row.country == parts.country) return row.id;
        if (!fallback && row.country.empty()) fallback = &row;
    }
    // A language with no row at all, as with "", "C", "POSIX" or "xx_YY", gives English (United
    // States).
    return fallback ? fallback->id : kLanguageEnglishUs;
}

std::string SystemMessagesLocaleName()
{
    // Checked in this order of precedence; a variable set to an empty text counts as unset.
    for (const char *variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char *value = std::getenv(variable);
        if (value && *value) return value;
    }
    // Empty when none of the three is set, which LanguageIdFromLocaleName maps to English (United
    // States) and SystemDefaultLocaleTag to "en-US".
    return {};
}

std::vector<std::string> PreferredMessagesLocaleNames()
{
    std::vector<std::string> names;
    // An unset LANGUAGE adds nothing, and empty entries are skipped: "de::en:" gives "de" and
    // "en".
    if (const char *list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t stop = rest.find(':');
            const std::string_view entry = rest.substr(0, stop);
            if (!entry.empty()) names.emplace_back(entry);
            rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop + 1);
        }
    }
    std::string locale = SystemMessagesLocaleName();
    // Appended even when it repeats an entry of LANGUAGE, so the list can hold duplicates.
    if (!locale.empty()) names.push_back(std::move(locale));
    return names;
}

std::uint16_t SystemDefaultLanguageId()
{
    return LanguageIdFromLocaleName(SystemMessagesLocaleName());
}

std::string SystemDefaultLocaleTag()
{
    const LocaleParts parts = SplitLocaleName(SystemMessagesLocaleName());
    // Because SplitLocaleName lower-cases the language, "C.UTF-8" and "POSIX" match here.
    if (parts.language.empty() || parts.language == "c" || parts.language == "posix")
        return "en-US";
    // The script is dropped: "zh-Hant-TW" gives "zh-TW", "fr" stays "fr", and "de_DE.UTF-8" gives
    // "de-DE".
    return parts.country.empty() ? parts.language : parts.language + "-" + parts.country;
}

} // namespace Platform
