/*
 * Holds the nine offered languages and maps a stored language identifier to a position in the
 * settings dialog's list, where an entry whose localised name is empty takes no position.
 */
#include "ui/settings_dialog/language_entries.h"

#include "settings/localisation.h"
#include "settings/text_table.h"

namespace Zivi {

const std::array<LanguageEntry, 9> kLanguageEntries = { {
    { 0, u"e4u-Ot-phP.title" },
    { 9, u"w5b-Rt-zuZ.title" },
    { 7, u"NaU-TG-5DL.title" },
    { 12, u"ahG-F7-4hC.title" },
    { 10, u"xqE-KB-oM8.title" },
    { 1041, u"RZG-ki-knz.title" },
    { 3076, u"VmA-eJ-C2q.title" },
    { 25, u"9Qn-4J-6c7.title" },
    { 18, u"kxn-U0-RNt.title" },
} };

QString LanguageName(const LanguageEntry &entry)
{
    return LookupText(QStringView(entry.key));
}

std::uint16_t LanguageIdOf(const LanguageEntry &entry)
{
    return entry.id ? entry.id : UserLanguageId();
}

int LanguageIndexOf(std::uint32_t id)
{
    int position = 0;
    for (const LanguageEntry &entry : kLanguageEntries) {
        // Unnamed entries are skipped before the count grows: if only the second entry's name is
        // empty, an identifier matching the third entry yields position 1.
        if (LanguageName(entry).isEmpty()) continue;
        if (LanguageIdOf(entry) == id) return position;
        ++position;
    }
    return -1;
}

} // namespace Zivi
