// The user's locale as the language identifier the program compares.
#include "platform/locale/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The table shows the rules: case does not matter, '-' works like '_', a codeset is ignored, a
// known language with a missing or unknown region gets that language's entry, and C, POSIX, empty
// or unknown names give 1033.
TEST(SystemLanguage, LocaleNamesMapToLanguageIdentifiers)
{
    const struct {
        const char *locale;
        std::uint16_t id;
    } rows[] = {
        { "en_US.UTF-8", 1033 },
        { "de_DE.UTF-8", 1031 },
        { "fr_FR.UTF-8", 1036 },
        { "es_ES.UTF-8", 3082 },
        { "ja_JP.UTF-8", 1041 },
        { "ko_KR.UTF-8", 1042 },
        { "ru_RU.UTF-8", 1049 },
        { "zh_TW.UTF-8", 1028 },
        { "zh_HK.UTF-8", 3076 },
        { "zh_MO.UTF-8", 5124 },
        { "zh_CN.UTF-8", 2052 },
        { "de_AT@euro", 3079 },
        { "de", 1031 },
        { "de_BE", 1031 },
        { "es_MX", 2058 },
        { "fr-CA", 3084 },
        { "zh-Hant", 1028 },
        { "zh-Hant-HK", 3076 },
        { "zh", 2052 },
        { "EN_gb.utf8", 2057 },
        { "C", 1033 },
        { "POSIX", 1033 },
        { "C.UTF-8", 1033 },
        { "", 1033 },
        { "eo_XX", 1033 },
        { "sr_RS@latin", 1033 },
        { "__..@@", 1033 },
    };
    for (const auto &row : rows)
        EXPECT_EQ(Platform::LanguageIdFromLocaleName(row.locale), row.id) << row.locale;
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty LC_ALL counts as unset, and with
// none of the three set the result is 1033.
TEST(SystemLanguage, MessagesFollowLcAllThenLcMessagesThenLang)
{
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ko_KR.UTF-8", 1);
    // The tag separates language and region with '-', unlike the locale name it comes from.
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), 1042);
    EXPECT_EQ(Platform::SystemDefaultLocaleTag(), "ko-KR");
    ::setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), 1036);
    ::setenv("LC_ALL", "de_CH.UTF-8", 1);
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), 2055);
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), 1036);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(Platform::SystemDefaultLanguageId(), 1033);
    EXPECT_EQ(Platform::SystemDefaultLocaleTag(), "en-US");
}

} // namespace
