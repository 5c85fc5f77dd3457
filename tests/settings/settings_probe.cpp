// A small program that starts up like the application (bundle name, language from the
// settings or the locale, tables from the "Resources" folder beside it) and then runs one
// settings command, so tests can restart "the program" and run two copies at once.
//
//   settings_probe lookup KEY            print the text of KEY
//   settings_probe language              print the language identifier in use
//   settings_probe write-dword NAME N    settings_probe read-dword NAME
//   settings_probe write-string NAME T   settings_probe read-string NAME
//   settings_probe folders DOCUMENTS     the record and import/export folders, defaults written
//   settings_probe write-many PREFIX N   print "ready", wait for a line on stdin, then write
//                                        PREFIX0..N-1
#include "settings/localisation.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace Zivi;

namespace {

void Print(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
}

int Fail(SettingsResult result)
{
    std::printf("error %ld\n", result);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) return 2;
    const std::string command = argv[1];
    const QString first = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    const QString second = argc > 3 ? QString::fromUtf8(argv[3]) : QString();

    LoadBundleInfo();
    std::uint32_t language = 0;
    if (ReadSettingDword(SettingNames::kLanguageId, &language) != kSettingsOk)
        language = UserLanguageId();
    LoadLanguageTables(static_cast<std::uint16_t>(language));
    RememberProgramFolder();

    if (command == "lookup") {
        Print(LookupText(first));
    } else if (command == "language") {
        std::printf("%u\n", language);
    } else if (command == "write-dword") {
        if (const auto result = WriteSettingDword(first, second.toUInt()); result != kSettingsOk)
            return Fail(result);
    } else if (command == "read-dword") {
        std::uint32_t value = 0;
        if (const auto result = ReadSettingDword(first, &value); result != kSettingsOk)
            return Fail(result);
        std::printf("%u\n", value);
    } else if (command == "write-string") {
        if (const auto result = WriteSettingString(first, second); result != kSettingsOk)
            return Fail(result);
    } else if (command == "read-string") {
        QString value;
        if (const auto result = ReadSettingString(first, &value); result != kSettingsOk)
            return Fail(result);
        Print(value);
    } else if (command == "folders") {
        for (const char16_t *name :
            { SettingNames::kRecordPath, SettingNames::kImportAndExportPath }) {
            QString folder;
            if (const auto result = LoadFolderSetting(name, first, &folder); result != kSettingsOk)
                return Fail(result);
            Print(folder);
        }
    } else if (command == "write-many") {
        Print(QStringLiteral("ready"));
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) return 3;
        for (int i = 0, count = second.toInt(); i < count; ++i) {
            if (const auto result = WriteSettingDword(first + QString::number(i), i);
                result != kSettingsOk)
                return Fail(result);
        }
    } else {
        return 2;
    }
    return 0;
}
