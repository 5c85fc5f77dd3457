// Choosing the language folder and loading the tables over their English defaults.
#include "settings/localisation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "scoped_environment.h"

using namespace Zivi;

namespace {

// Apart from the whole identifiers the rows single out, only the low 8 bits pick the folder:
// 0x0107 and 7 both give de.lproj. Japanese needs exactly 1041, so 0x0811 falls back to en.lproj.
// Identifiers that share a low byte can still differ: 1028 gives zh-Hant.lproj but 2052 gives
// en.lproj.
TEST(LanguageFolder, IdentifiersMapToTheirFolders)
{
    const struct {
        std::uint16_t id;
        const char *folder;
    } rows[] = {
        { 1033, "en.lproj" },
        { 2057, "en.lproj" },
        { 1031, "de.lproj" },
        { 2055, "de.lproj" },
        { 1036, "fr.lproj" },
        { 3084, "fr.lproj" },
        { 3082, "es.lproj" },
        { 1034, "es.lproj" },
        { 1041, "ja.lproj" },
        { 1042, "ko.lproj" },
        { 1049, "ru.lproj" },
        { 1028, "zh-Hant.lproj" },
        { 3076, "zh-Hant.lproj" },
        { 5124, "zh-Hant.lproj" },
        { 2052, "en.lproj" },
        { 4100, "en.lproj" },
        { 1040, "en.lproj" },
        { 0, "en.lproj" },
        { 0x0811, "en.lproj" }, // Japanese is matched whole
        { 0x0107, "de.lproj" }, // only the low 8 bits count for the others
        { 7, "de.lproj" },
        { 9, "en.lproj" },
        { 25, "ru.lproj" },
    };
    // The identifier is printed with each failure, to tell the rows apart.
    for (const auto &row : rows)
        EXPECT_EQ(LanguageFolderName(row.id), QString::fromUtf8(row.folder)) << row.id;
}

class LocalisationTest : public ::testing::Test {
protected:
    // Each test starts with a fresh empty folder, and the global table is cleared so texts loaded
    // by an earlier test cannot leak in.
    void SetUp() override
    {
        ASSERT_TRUE(m_resources.isValid());
        ClearTextTable();
    }

    // With the trailing slash, relative paths can be appended directly.
    QString Resources() const { return m_resources.path() + "/"; }

    // Creates the language folder first. An ASSERT failure here only leaves this helper, and the
    // file is written when the QFile closes at the end of the scope.
    void WriteFile(const QString &relativePath, const QByteArray &text) const
    {
        const QString path = Resources() + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    // The folder and its contents go when the fixture is destroyed.
    QTemporaryDir m_resources;
};

TEST_F(LocalisationTest, WithoutFilesTheEnglishDefaultsAreLoaded)
{
    LoadBundleInfo(Resources());
    // 1031 selects de.lproj, which is empty here, so only the defaults are loaded.
    LoadLanguageTables(Resources(), 1031);
    EXPECT_EQ(LookupText(u"CFBundleName"), QStringLiteral("Docuvio Pro"));
    EXPECT_EQ(LookupText(u"Zoom In"), QStringLiteral("Zoom In"));
    EXPECT_EQ(LookupText(u"Add to Custom Colors"), QStringLiteral("Add to Custom Colors"));
    EXPECT_EQ(LookupText(u"00t-ip-TwH.ibShadowedToolTip"), QStringLiteral("Live Mode"));
    EXPECT_EQ(LookupText(u"kvB-co-OOI.title"),
        QStringLiteral("(You must restart the application to take effect.)"));
    EXPECT_EQ(LookupText(u"vAh-k0-CfV.title"), QStringLiteral("Interval Timer"));
    // Language names other than these two have no default.
    EXPECT_EQ(LookupText(u"w5b-Rt-zuZ.title"), QStringLiteral("English"));
    // A key without a default or a translation gives an empty string, not the key itself.
    EXPECT_EQ(LookupText(u"NaU-TG-5DL.title"), QString());
    EXPECT_EQ(LookupText(u"no such key"), QString());
}

TEST_F(LocalisationTest, TheLanguagesFilesReplaceTheDefaults)
{
    WriteFile("de.lproj/Localizable.strings",
        "\"Zoom\" = \"Zoomen\";\n\"Zoom In\" = \"Vergr\xc3\xb6\xc3\x9f"
        "ern\";\n"
        "\"%d hours %d minutes %d seconds\" = \"%1$d Std. %2$d Min. %3$d Sek.\";\n");
    WriteFile("de.lproj/MainMenu.strings", "\"2nK-dY-ZMc.title\" = \"Bearbeiten\";\n");
    // A file in another language's folder is written to show that it is ignored.
    WriteFile("fr.lproj/Localizable.strings", "\"Zoom\" = \"Zoom fr\";\n");
    LoadLanguageTables(Resources(), 1031);
    EXPECT_EQ(LookupText(u"Zoom"), QStringLiteral("Zoomen"));
    EXPECT_EQ(LookupText(u"Zoom In"),
        QString::fromUtf8("Vergr\xc3\xb6\xc3\x9f"
                          "ern"));
    // Positional specifiers such as %1$d are stored as plain %d.
    EXPECT_EQ(
        LookupText(u"%d hours %d minutes %d seconds"), QStringLiteral("%d Std. %d Min. %d Sek."));
    EXPECT_EQ(LookupText(u"2nK-dY-ZMc.title"), QStringLiteral("Bearbeiten"));
    EXPECT_EQ(LookupText(u"Zoom Out"), QStringLiteral("Zoom Out")); // untranslated: English
}

TEST_F(LocalisationTest, LaterTablesDefaultsOverrideEarlierFilesForTheSameKey)
{
    // A key of a later table, set by an earlier table's file, returns to its default.
    WriteFile("en.lproj/Localizable.strings", "\"OK\" = \"from the general table\";\n");
    // 1033 selects en.lproj.
    LoadLanguageTables(Resources(), 1033);
    EXPECT_EQ(LookupText(u"OK"), QStringLiteral("OK"));
}

TEST_F(LocalisationTest, TheBundleNameComesFromTheEnglishFolderOnly)
{
    WriteFile("en.lproj/InfoPlist.strings", "\"CFBundleName\" = \"Docuvio Test\";\n");
    WriteFile("de.lproj/InfoPlist.strings", "\"CFBundleName\" = \"Deutsch\";\n");
    LoadBundleInfo(Resources());
    LoadLanguageTables(Resources(), 1031);
    EXPECT_EQ(LookupText(u"CFBundleName"), QStringLiteral("Docuvio Test"));
}

// The 600-byte line ends the reading of the file: the entry before it is kept, and neither the
// long entry nor the one after it is loaded.
TEST_F(LocalisationTest, ALongLineKeepsTheEntriesBeforeIt)
{
    WriteFile("ru.lproj/Localizable.strings",
        "\"Zoom\" = \"Masshtab\";\n\"x\" = \"" + QByteArray(600, 'x')
            + "\";\n\"Rotate\" = \"Povorot\";\n");
    LoadLanguageTables(Resources(), 1049);
    EXPECT_EQ(LookupText(u"Zoom"), QStringLiteral("Masshtab"));
    EXPECT_EQ(LookupText(u"Rotate"), QStringLiteral("Rotate"));
    EXPECT_EQ(LookupText(u"x"), QString());
}

TEST_F(LocalisationTest, AFolderInPlaceOfAFileIsSkipped)
{
    // A folder where a table file is expected: that table keeps its defaults, and the other tables
    // still load.
    ASSERT_TRUE(QDir().mkpath(Resources() + "ja.lproj/Localizable.strings"));
    WriteFile(
        "ja.lproj/MainMenu.strings", "\"2nK-dY-ZMc.title\" = \"\xe7\xb7\xa8\xe9\x9b\x86\";\n");
    LoadLanguageTables(Resources(), 1041);
    EXPECT_EQ(LookupText(u"Zoom"), QStringLiteral("Zoom"));
    EXPECT_EQ(LookupText(u"2nK-dY-ZMc.title"), QString::fromUtf8("\xe7\xb7\xa8\xe9\x9b\x86"));
}

TEST(UserLanguage, TheFirstPreferredLanguageWithTablesIsTaken)
{
    const struct {
        // LANGUAGE is a colon-separated list; empty entries, as in "::", are passed over, and
        // LC_ALL is used instead.
        const char *language; // LANGUAGE; null: unset
        const char *lcAll; // LC_ALL; null: unset
        const char *lang; // LANG; null: unset
        std::uint16_t id;
    } rows[] = {
        { "de:en", nullptr, "en_US.UTF-8", 1031 },
        { "pt_BR:fr", nullptr, nullptr, 1036 }, // no Portuguese tables
        { "en:de", nullptr, "de_DE.UTF-8", 1033 },
        { "xx:ru", nullptr, nullptr, 1049 }, // an unknown language is not English
        { "zh_CN:zh_TW", nullptr, nullptr, 1028 }, // no simplified Chinese tables
        { "::", "ja_JP.UTF-8", "de_DE.UTF-8", 1041 },
        { "pt_BR", nullptr, "es_ES.UTF-8", 3082 },
        { nullptr, nullptr, "ko_KR.UTF-8", 1042 },
        // Nothing with tables: the locale's own language, whose texts are English.
        { "pt_BR", nullptr, "zh_CN.UTF-8", 2052 },
        { nullptr, nullptr, nullptr, 1033 },
    };
    for (const auto &row : rows) {
        Testing::ScopedEnvironment environment;
        // LC_MESSAGES is unset so that the machine's own value cannot change the result.
        environment.Unset("LC_MESSAGES");
        for (const auto &[name, value] : { std::pair { "LANGUAGE", row.language },
                 std::pair { "LC_ALL", row.lcAll }, std::pair { "LANG", row.lang } }) {
            if (value)
                environment.Set(name, value);
            else
                environment.Unset(name);
        }
        EXPECT_EQ(UserLanguageId(), row.id)
            << (row.language ? row.language : "-") << " " << (row.lang ? row.lang : "-");
    }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgramNotTheWorkingFolder)
{
    const QString cwd = QDir::currentPath();
    QTemporaryDir elsewhere;
    // The working folder is moved away before remembering, so an answer based on the working
    // folder would fail.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    RememberProgramFolder();
    QDir::setCurrent(cwd);
    const QString folder = GetProgramFolder();
    ASSERT_TRUE(folder.endsWith('/'));
    // The test program itself has to be in the remembered folder.
    EXPECT_TRUE(QFileInfo::exists(folder + "settings_localisation_tests")) << folder.toStdString();
    EXPECT_EQ(ProgramResourcesFolder(), folder + "Resources/");
}

} // namespace
