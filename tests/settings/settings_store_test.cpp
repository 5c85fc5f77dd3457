// The four settings operations with their buffer sizes and failure rules, the folder
// helper and the folder settings with their defaults.
#include "settings/settings_store.h"

#include "platform/store/value_store.h"
#include "private_folders.h"
#include "settings/localisation.h"
#include "settings/setting_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Zivi;

namespace {

// Each test starts from the same text table and bundle info, so the bundle name, and with it the
// settings file path, is the same in every test unless a test changes it with SetText.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears texts a previous test set, such as a changed CFBundleName, so they cannot move
        // the settings file for this test.
        ClearTextTable();
        // The English defaults alone: no resources folder.
        LoadBundleInfo(folders.Root() + "/no-resources/");
        LoadLanguageTables(folders.Root() + "/no-resources/", 1033);
    }

    // Gives every test its own root and config folder; every expected path below is built from
    // Root() or ConfigFolder().
    Zivi::Testing::PrivateFolders folders;
};

TEST_F(SettingsStoreTest, TheKeyIsNamedAfterTheBundleName)
{
    ASSERT_EQ(WriteSettingDword(u"A", 1), kSettingsOk);
    EXPECT_TRUE(QFileInfo::exists(folders.ConfigFolder() + "/Docuvio Pro/settings.conf"));

    // Changing CFBundleName changes the folder the settings live in, so the value written under
    // the old name is not found and the next write creates a second file.
    SetText(QStringLiteral("CFBundleName"), QStringLiteral("Other Name"));
    std::uint32_t value = 0;
    EXPECT_EQ(ReadSettingDword(u"A", &value), kSettingsNotFound);
    ASSERT_EQ(WriteSettingDword(u"A", 2), kSettingsOk);
    EXPECT_TRUE(QFileInfo::exists(folders.ConfigFolder() + "/Other Name/settings.conf"));
}

TEST_F(SettingsStoreTest, DwordsAndStringsAreReadBack)
{
    ASSERT_EQ(WriteSettingDword(SettingNames::kLanguageId, 1031), kSettingsOk);
    ASSERT_EQ(
        WriteSettingString(SettingNames::kTextFont, QStringLiteral("Calibri,48")), kSettingsOk);
    std::uint32_t language = 0;
    QString font;
    ASSERT_EQ(ReadSettingDword(SettingNames::kLanguageId, &language), kSettingsOk);
    ASSERT_EQ(ReadSettingString(SettingNames::kTextFont, &font), kSettingsOk);
    EXPECT_EQ(language, 1031u);
    EXPECT_EQ(font, QStringLiteral("Calibri,48"));
}

TEST_F(SettingsStoreTest, FailedReadsLeaveTheCallersValueUnchanged)
{
    std::uint32_t value = 77;
    QString text = QStringLiteral("default");
    EXPECT_EQ(ReadSettingDword(u"Missing", &value), kSettingsNotFound);
    EXPECT_EQ(ReadSettingString(u"Missing", &text), kSettingsNotFound);
    // A 600-character string is 1202 bytes with its terminator, too large for both the 4-byte
    // DWORD read and the string read, so both report kSettingsMoreData without touching their
    // outputs.
    ASSERT_EQ(WriteSettingString(u"Long", QString(600, u'x')), kSettingsOk);
    EXPECT_EQ(ReadSettingDword(u"Long", &value), kSettingsMoreData);
    EXPECT_EQ(ReadSettingString(u"Long", &text), kSettingsMoreData);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(text, QStringLiteral("default"));
}

// Reading looks at the size of the stored bytes only, never at the type.
TEST_F(SettingsStoreTest, ReadingSizesNotTypes)
{
    // Each row stores one value under "V", replacing the previous row's, then reads it both ways;
    // a string of n characters is stored in 2 × (n + 1) bytes, so a DWORD read fits at most one
    // character and a string read at most 511.
    struct Row {
        const char *what;
        int length; // of a stored string, or -1 for the DWORD 0x00420041
        SettingsResult asDword;
        std::uint32_t dword; // when asDword succeeds
        SettingsResult asString;
    };
    // For 511 characters, 2 × 512 = 1024 bytes is the largest size the string read accepts; one
    // more character makes 1026 bytes and kSettingsMoreData.
    const Row rows[] = {
        { "empty string: 2 bytes", 0, kSettingsOk, 0, kSettingsOk },
        { "one character: 4 bytes", 1, kSettingsOk, 'x', kSettingsOk },
        { "two characters: 6 bytes", 2, kSettingsMoreData, 0, kSettingsOk },
        { "511 characters: 1024 bytes", 511, kSettingsMoreData, 0, kSettingsOk },
        { "512 characters: 1026 bytes", 512, kSettingsMoreData, 0, kSettingsMoreData },
        { "a DWORD: 4 bytes", -1, kSettingsOk, 0x00420041u, kSettingsOk },
    };
    for (const Row &row : rows) {
        if (row.length < 0) {
            ASSERT_EQ(WriteSettingDword(u"V", 0x00420041u), kSettingsOk);
        } else {
            ASSERT_EQ(WriteSettingString(u"V", QString(row.length, u'x')), kSettingsOk);
        }
        // The odd starting values show that a failed read leaves its output alone and that a
        // successful one overwrites it.
        std::uint32_t dword = 0xDEADBEEF;
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(ReadSettingDword(u"V", &dword), row.asDword) << row.what;
        if (row.asDword == kSettingsOk) {
            // For one character the 4 bytes hold 'x' and a zero character, which the DWORD read
            // gives back as the value 'x' the row expects.
            EXPECT_EQ(dword, row.dword) << row.what;
        }
        EXPECT_EQ(ReadSettingString(u"V", &text), row.asString) << row.what;
        if (row.asString == kSettingsOk) {
            // A DWORD's bytes read as UTF-16: 'A', 'B'.
            EXPECT_EQ(text, row.length < 0 ? QStringLiteral("AB") : QString(row.length, u'x'))
                << row.what;
        }
    }
}

TEST_F(SettingsStoreTest, AStringWithAZeroInsideReadsUpToTheZero)
{
    // Appending QChar(0) builds a five-character string with a zero in the middle; the read stops
    // at that zero, so only "ab" comes back.
    ASSERT_EQ(WriteSettingString(u"Z", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")),
        kSettingsOk);
    QString text;
    ASSERT_EQ(ReadSettingString(u"Z", &text), kSettingsOk);
    EXPECT_EQ(text, QStringLiteral("ab"));
}

TEST_F(SettingsStoreTest, ACorruptStoreFailsReadsAndTheNextWriteStartsClean)
{
    const QString path = folders.ConfigFolder() + "/Docuvio Pro/settings.conf";
    ASSERT_TRUE(QDir().mkpath(folders.ConfigFolder() + "/Docuvio Pro"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the text begins with a zero byte; the readable line inside it
    // must not be taken as a stored LanguageID.
    file.write("\x00\x01\x02 not a settings file \xff\n{\"LanguageID\": 1031}\n", 48);
    file.close();

    std::uint32_t language = 1033;
    // Only "not Ok" is checked, so the exact result for an unreadable file is left open; the
    // caller's 1033 must survive.
    EXPECT_NE(ReadSettingDword(SettingNames::kLanguageId, &language), kSettingsOk);
    EXPECT_EQ(language, 1033u);
    // The write succeeds over the unreadable file and starts a store from which VolumeValue reads
    // back.
    ASSERT_EQ(WriteSettingDword(SettingNames::kVolumeValue, 30), kSettingsOk);
    std::uint32_t volume = 0;
    ASSERT_EQ(ReadSettingDword(SettingNames::kVolumeValue, &volume), kSettingsOk);
    EXPECT_EQ(volume, 30u);
}

TEST_F(SettingsStoreTest, EnsureFolderNeedsASeparator)
{
    const QString cwd = QDir::currentPath();
    // Moving the current folder to Root() means a relative name, if accepted, would create
    // Root()/relative, which the next check looks for.
    ASSERT_TRUE(QDir::setCurrent(folders.Root()));
    EXPECT_FALSE(EnsureFolder(u"relative"));
    EXPECT_FALSE(QFileInfo::exists(folders.Root() + "/relative"));
    EXPECT_FALSE(EnsureFolder(u""));
    QDir::setCurrent(cwd);
}

TEST_F(SettingsStoreTest, EnsureFolderCreatesMissingLevels)
{
    const QString existing = folders.Root() + "/Documents";
    ASSERT_TRUE(QDir().mkpath(existing));
    const QString deep = existing + "/one/two/three";
    // All three missing levels below the existing folder are made by one call, and a second call
    // on the finished path still succeeds.
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(EnsureFolder(deep)); // existing
    // A trailing separator does not stop the folder from being created.
    EXPECT_TRUE(EnsureFolder(folders.Root() + "/with/trailing/slash/"));
    EXPECT_TRUE(QFileInfo(folders.Root() + "/with/trailing/slash").isDir());
}

TEST_F(SettingsStoreTest, EnsureFolderRefusesWhatCannotBeAFolder)
{
    QFile file(folders.Root() + "/plain-file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An existing plain file counts as failure, and so does any path that would have to pass
    // through it.
    EXPECT_FALSE(EnsureFolder(folders.Root() + "/plain-file"));
    EXPECT_FALSE(EnsureFolder(folders.Root() + "/plain-file/below"));

    // Longer than the platform's path limit: refused before touching the disk.
    QString tooLong = folders.Root();
    // Appends nine characters per step until the path passes 4100 characters; the exists check
    // after the call shows that not even the first new level was created.
    while (tooLong.size() <= 4100)
        tooLong += QStringLiteral("/abcdefgh");
    EXPECT_FALSE(EnsureFolder(tooLong));
    EXPECT_FALSE(QFileInfo::exists(folders.Root() + "/abcdefgh"));
    // A single level longer than a name may be.
    EXPECT_FALSE(EnsureFolder(folders.Root() + "/" + QString(300, u'n')));
}

TEST_F(SettingsStoreTest, FolderSettingsGetTheirDefaultWrittenBackOnce)
{
    const QString documents = folders.Root() + "/home/Documents"; // not there yet
    QString folder;
    // With no stored value the default is the given documents folder plus the bundle name; it is
    // created on disk and written back, so later loads read it from the store.
    ASSERT_EQ(
        LoadFolderSetting(SettingNames::kImportAndExportPath, documents, &folder), kSettingsOk);
    EXPECT_EQ(folder, documents + "/Docuvio Pro");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    QString stored;
    ASSERT_EQ(ReadSettingString(SettingNames::kImportAndExportPath, &stored), kSettingsOk);
    EXPECT_EQ(stored, folder);

    // A stored folder is used as it is.
    ASSERT_EQ(WriteSettingString(SettingNames::kImportAndExportPath, QStringLiteral("/elsewhere")),
        kSettingsOk);
    // The second load returns the stored "/elsewhere" unchanged; that folder need not exist for
    // the load to succeed.
    ASSERT_EQ(
        LoadFolderSetting(SettingNames::kImportAndExportPath, documents, &folder), kSettingsOk);
    EXPECT_EQ(folder, QStringLiteral("/elsewhere"));
}

TEST_F(SettingsStoreTest, AnUnreadableFolderSettingIsReplacedByTheDefault)
{
    // A 600-character value reads back as kSettingsMoreData, so LoadFolderSetting treats it as
    // unreadable, falls back to the default under the given folder and overwrites the setting with
    // it.
    ASSERT_EQ(WriteSettingString(SettingNames::kRecordPath, QString(600, u'p')), kSettingsOk);
    QString folder;
    ASSERT_EQ(LoadFolderSetting(SettingNames::kRecordPath, folders.Root() + "/Docs", &folder),
        kSettingsOk);
    EXPECT_EQ(folder, folders.Root() + "/Docs/Docuvio Pro");
    QString stored;
    ASSERT_EQ(ReadSettingString(SettingNames::kRecordPath, &stored), kSettingsOk);
    EXPECT_EQ(stored, folder);
}

// What the program sees of a settings file the user set up: a link is written through, a
// fixed file and a dangling link refuse the write with their result and read as before.
TEST_F(SettingsStoreTest, ASettingsFileSetUpByTheUserGivesItsResults)
{
    // Each row makes settings.conf a link to a file in a dotfiles folder, writes LanguageID, then
    // reads both the VolumeValue the target already held and the value just written.
    struct Row {
        const char *what;
        bool makeTarget; // the file the link points at exists
        mode_t mode; // of that file
        SettingsResult write;
        SettingsResult read; // of the value the file held before
        SettingsResult readWritten; // of the value just written
    };
    // A read-only target keeps its old VolumeValue readable but rejects the new value; a dangling
    // link has nothing to read and fails the write with kSettingsWriteFault instead of
    // kSettingsAccessDenied.
    const Row rows[] = {
        { "link to a file", true, 0644, kSettingsOk, kSettingsOk, kSettingsOk },
        { "link to a fixed file", true, 0444, kSettingsAccessDenied, kSettingsOk,
            kSettingsNotFound },
        { "dangling link", false, 0, kSettingsWriteFault, kSettingsNotFound, kSettingsNotFound },
    };
    const QString path = folders.ConfigFolder() + "/Docuvio Pro/settings.conf";
    const QString target = folders.Root() + "/dotfiles/settings.conf";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Both folders are removed on every row so that no target or link from the previous row
        // carries over.
        QDir(folders.Root() + "/dotfiles").removeRecursively();
        QDir(folders.ConfigFolder()).removeRecursively();
        if (row.makeTarget) {
            ASSERT_TRUE(QDir().mkpath(folders.Root() + "/dotfiles"));
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("dword VolumeValue=40\n");
            file.close();
            // The mode is set only after the file is written, so the test can fill even the
            // read-only target.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), row.mode), 0);
        }
        ASSERT_TRUE(QDir().mkpath(folders.ConfigFolder() + "/Docuvio Pro"));
        // QFile::link makes a symbolic link from settings.conf to the target, and it does so
        // whether or not the target exists.
        ASSERT_TRUE(QFile::link(target, path));

        EXPECT_EQ(WriteSettingDword(SettingNames::kLanguageId, 1031), row.write);
        std::uint32_t volume = 0;
        EXPECT_EQ(ReadSettingDword(SettingNames::kVolumeValue, &volume), row.read);
        if (row.read == kSettingsOk) {
            EXPECT_EQ(volume, 40u);
        }
        std::uint32_t language = 0;
        EXPECT_EQ(ReadSettingDword(SettingNames::kLanguageId, &language), row.readWritten);
        if (row.readWritten == kSettingsOk) {
            EXPECT_EQ(language, 1031u);
        }
        // In every row, the failing ones included, settings.conf is still a link to the same
        // target after the write.
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    }
}

} // namespace
