// The interface languages the settings offer: a language identifier and the key of its
// localised name. An entry whose name is empty in the loaded tables is not offered, so
// positions in the settings dialog's list count only the entries with a name.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace Zivi {

struct LanguageEntry {
    std::uint16_t id; // 0: the system default language
    const char16_t *key;
};
extern const std::array<LanguageEntry, 9> kLanguageEntries;

QString LanguageName(const LanguageEntry &entry);
// The identifier stored as "LanguageID": the user's own language for the system default.
std::uint16_t LanguageIdOf(const LanguageEntry &entry);
// The position, among the entries with a name, of the first entry with that identifier;
// -1 when none has it.
int LanguageIndexOf(std::uint32_t id);

} // namespace Zivi
