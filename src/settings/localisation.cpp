/*
 * Fills the shared text table at start-up: each table's English defaults are entered through
 * SetText, then its strings file is read, so a missing file or entry leaves the English text.
 * SetText receives only the key, so all tables share one key space. A language identifier picks
 * the folder, and the user's language comes from the preferred locale names, else the system
 * default.
 */
#include "settings/localisation.h"

#include "platform/filesystem/program_folder.h"
#include "platform/locale/system_language.h"
#include "platform/paths/resources_folder.h"
#include "settings/default_texts.h"
#include "settings/strings_file.h"

#include <cctype>
#include <string>
#include <string_view>

namespace Zivi {
namespace {

    QString ToQString(std::u16string_view text)
    {
        // QChar and char16_t are both 16-bit UTF-16 units, so the view's data is reused as it is;
        // the length is passed because a view has no terminator.
        return QString(
            reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
    }

    void EnterDefaults(const DefaultTextTable &table)
    {
        for (const DefaultText &entry : table.defaults)
            SetText(ToQString(entry.key), ToQString(entry.text));
    }

    constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
    constexpr std::uint16_t kEnglish = 0x09;

    // "en", "en_GB.UTF-8", "en-US": the name's language is English.
    bool NamesEnglish(std::string_view name)
    {
        return name.size() >= 2 && (name[0] == 'e' || name[0] == 'E') && (name[1] == 'n' || name[1] == 'N')
            && (name.size() == 2 || !std::isalpha(static_cast<unsigned char>(name[2])));
    }

    QString &StoredProgramFolder()
    {
        static QString folder;
        return folder;
    }

} // namespace

QString LanguageFolderName(std::uint16_t languageId)
{
    switch (languageId) {
    case 1028:
    case 3076:
    case 5124:
        return QStringLiteral("zh-Hant.lproj");
    case 1041:
        return QStringLiteral("ja.lproj");
    default:
        break;
    }
    // Only the low 8 bits count here, so variants of a language share a folder: 3079 (0x0C07)
    // gives 7 and de.lproj, while 2052 (0x0804) gives 4 and falls to en.lproj.
    switch (languageId & 0xFF) {
    case 7:
        return QStringLiteral("de.lproj");
    case 10:
        return QStringLiteral("es.lproj");
    case 12:
        return QStringLiteral("fr.lproj");
    case 25:
        return QStringLiteral("ru.lproj");
    case 18:
        return QStringLiteral("ko.lproj");
    default:
        return QStringLiteral("en.lproj");
    }
}

bool HasLanguageTable(std::uint16_t languageId)
{
    // The folder name alone cannot tell English from an unmatched language, so English is tested
    // by its primary code: 0x0809 gives 9 and true, 0x0804 gives en.lproj with primary 4 and
    // false.
    return (languageId & kPrimaryLanguageMask) == kEnglish
        || LanguageFolderName(languageId) != QStringLiteral("en.lproj");
}

std::uint16_t UserLanguageId()
{
    for (const std::string &name : Platform::PreferredMessagesLocaleNames()) {
        const std::uint16_t id = Platform::LanguageIdFromLocaleName(name);
        // Unknown languages map to English too; only a name that says English means it.
        const bool english = (id & kPrimaryLanguageMask) == kEnglish;
        // Unknown names also give an English id, so an English id counts only when the name itself
        // says English; any other id counts only with a table of its own, else the next name is
        // tried.
        if (english ? NamesEnglish(name) : HasLanguageTable(id)) return id;
    }
    return Platform::SystemDefaultLanguageId();
}

QString ProgramResourcesFolder()
{
    return Platform::ProgramResourcesFolder();
}

void LoadBundleInfo()
{
    LoadBundleInfo(ProgramResourcesFolder());
}

void LoadBundleInfo(const QString &resourcesFolder)
{
    const DefaultTextTable info = DefaultInfoTable();
    EnterDefaults(info);
    LoadStringsFile(resourcesFolder + QStringLiteral("en.lproj/") + ToQString(info.fileName),
        StringsRules::Plain);
}

void LoadLanguageTables(std::uint16_t languageId)
{
    LoadLanguageTables(ProgramResourcesFolder(), languageId);
}

void LoadLanguageTables(const QString &resourcesFolder, std::uint16_t languageId)
{
    // The folder ends in "/", so each table's file name appends directly.
    const QString folder = resourcesFolder + LanguageFolderName(languageId) + u'/';
    for (const DefaultTextTable &table : DefaultLanguageTables()) {
        EnterDefaults(table);
        // Only the general table holds the duration format.
        const StringsRules rules = table.fileName == u"Localizable.strings"
            ? StringsRules::StripPositionalMarks
            : StringsRules::Plain;
        LoadStringsFile(folder + ToQString(table.fileName), rules);
    }
}

void RememberProgramFolder()
{
    // Overwrites any earlier value; readers on other threads rely on this having run before they
    // started.
    StoredProgramFolder() = Platform::ProgramFolder();
}

QString GetProgramFolder()
{
    return StoredProgramFolder();
}

} // namespace Zivi
