// The user's language as a 16-bit Windows language identifier (primary language in the
// low 10 bits, sub-language above), which the program compares against fixed values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

inline constexpr std::uint16_t kLanguageEnglishUs = 1033;

// Maps a POSIX locale name ("de_DE.UTF-8", "zh_TW", "fr", "en_GB@euro") or a BCP 47 tag
// ("de-DE", "zh-Hant-TW") to a language identifier. A known language in an unknown
// country gets its default sub-language; "C", "POSIX", empty and unknown languages give
// English (United States).
std::uint16_t LanguageIdFromLocaleName(std::string_view localeName);

// The locale name that decides the language of messages: the first set of LC_ALL,
// LC_MESSAGES and LANG.
std::string SystemMessagesLocaleName();

// The locale names the user prefers for messages, most wanted first: each entry of the GNU
// LANGUAGE list ("de:en"), then SystemMessagesLocaleName() when one is set.
std::vector<std::string> PreferredMessagesLocaleNames();

// LanguageIdFromLocaleName(SystemMessagesLocaleName()).
std::uint16_t SystemDefaultLanguageId();

// The locale as a "language-COUNTRY" tag ("de-DE"), "en-US" when none is set.
std::string SystemDefaultLocaleTag();

} // namespace Platform
