// The per-user store file: typed values persist, writes replace the file whole, writers in
// several threads lose nothing, damaged or foreign files are survived, and a file the user
// set up (a link to elsewhere, a file without write rights) is kept as it is set up.
#include "platform/store/value_store.h"

#include "private_folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <vector>

using Platform::StoreStatus;
using Platform::StoreValue;
using Platform::UserStoreFile;
using Platform::ValueStore;

namespace {

// Every store path comes from UserStoreFile, which follows XDG_CONFIG_HOME; PrivateFolders points
// that at a folder of its own for each test and restores it afterwards.
class ValueStoreTest : public ::testing::Test {
protected:
    QString StorePath() const { return UserStoreFile(u"Software\\Docuvio Pro"); }

    // Writes bytes straight to the store path, bypassing ValueStore, to set up damaged or foreign
    // files; the folder is created first so the open can succeed.
    void WriteRawFile(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(StorePath()).path());
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    Zivi::Testing::PrivateFolders folders;
};

TEST_F(ValueStoreTest, TheKeyMapsToOneFileUnderTheConfigFolder)
{
    EXPECT_EQ(StorePath(), folders.ConfigFolder() + "/Docuvio Pro/settings.conf");
    // Names that could climb out of the config folder are rewritten: "../x" becomes "_.._x" and an
    // empty name becomes "_", so every key stays one folder below ConfigFolder().
    EXPECT_EQ(UserStoreFile(u"Software\\../x"), folders.ConfigFolder() + "/_.._x/settings.conf");
    EXPECT_EQ(UserStoreFile(u"Software\\"), folders.ConfigFolder() + "/_/settings.conf");
}

TEST_F(ValueStoreTest, RelativeConfigHomeIsIgnored)
{
    // The folders put the variable back when the test ends.
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    // A relative XDG_CONFIG_HOME is ignored and the path falls back to ".config" under Root().
    EXPECT_EQ(UserStoreFile(u"Software\\Docuvio Pro"),
        folders.Root() + "/.config/Docuvio Pro/settings.conf");
}

TEST_F(ValueStoreTest, WrittenValuesAreReadBackWithTheirTypes)
{
    const ValueStore store(StorePath());
    ASSERT_EQ(store.Write(u"StrokeWidth", StoreValue::FromDword(15)), StoreStatus::Ok);
    ASSERT_EQ(store.Write(u"TextFont", StoreValue::FromString(QStringLiteral("Calibri,48"))),
        StoreStatus::Ok);
    // Writing StrokeWidth a second time replaces its value, so the later read sees 20.
    ASSERT_EQ(store.Write(u"StrokeWidth", StoreValue::FromDword(20)), StoreStatus::Ok);

    StoreValue value;
    ASSERT_EQ(store.Read(u"StrokeWidth", &value), StoreStatus::Ok);
    EXPECT_EQ(value, StoreValue::FromDword(20));
    ASSERT_EQ(store.Read(u"TextFont", &value), StoreStatus::Ok);
    EXPECT_EQ(value, StoreValue::FromString(QStringLiteral("Calibri,48")));
}

TEST_F(ValueStoreTest, MissingFileOrValueIsNotFoundAndLeavesTheOutputAlone)
{
    const ValueStore store(StorePath());
    StoreValue value = StoreValue::FromDword(99);
    // Before any write the file does not exist, and after one the file lacks the name; both give
    // NotFound and leave the output's 99 untouched.
    EXPECT_EQ(store.Read(u"Anything", &value), StoreStatus::NotFound);
    ASSERT_EQ(store.Write(u"Other", StoreValue::FromDword(1)), StoreStatus::Ok);
    EXPECT_EQ(store.Read(u"Anything", &value), StoreStatus::NotFound);
    EXPECT_EQ(value, StoreValue::FromDword(99));
}

TEST_F(ValueStoreTest, AWriteLeavesOnlyTheStoreAndItsLockWithPrivateRights)
{
    const ValueStore store(StorePath());
    ASSERT_EQ(store.Write(u"A", StoreValue::FromDword(1)), StoreStatus::Ok);
    ASSERT_EQ(store.Write(u"B", StoreValue::FromDword(2)), StoreStatus::Ok);
    const QDir folder = QFileInfo(StorePath()).dir();
    // Exactly two entries: no temporary file stays behind after a write, and the lock file sits
    // next to the store.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "settings.conf", "settings.conf.lock" }));
    EXPECT_EQ(QFile::permissions(StorePath()) & 0x0077, 0); // no rights for group or others
}

TEST_F(ValueStoreTest, ThreadsWritingDifferentValuesLoseNone)
{
    constexpr int kThreads = 4;
    constexpr int kValuesPerThread = 25;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    // Each thread has its own ValueStore on the same path, so only the file and its lock keep the
    // 4 × 25 = 100 writes from replacing each other's values.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const ValueStore store(StorePath());
            for (int i = 0; i < kValuesPerThread; ++i) {
                const QString name = QStringLiteral("T%1V%2").arg(t).arg(i);
                if (store.Write(name, StoreValue::FromDword(t * 1000 + i)) != StoreStatus::Ok)
                    ++failures[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // A fresh store reads all 100 names back with the value thread × 1000 + index; for example
    // T2V7 holds 2007.
    const ValueStore store(StorePath());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0);
        for (int i = 0; i < kValuesPerThread; ++i) {
            StoreValue value;
            ASSERT_EQ(store.Read(QStringLiteral("T%1V%2").arg(t).arg(i), &value), StoreStatus::Ok)
                << t << "/" << i;
            EXPECT_EQ(value.dword, static_cast<std::uint32_t>(t * 1000 + i));
        }
    }
}

TEST_F(ValueStoreTest, ADamagedFileKeepsItsReadableValuesAndIsSavedAside)
{
    // The middle line has no '=' and holds bytes that are not UTF-8; the lines around it must stay
    // readable.
    const QByteArray damaged = "dword Kept=7\ngarbage \xff\xfe line\nstring Text=still here\n";
    WriteRawFile(damaged);
    const ValueStore store(StorePath());

    StoreValue value;
    EXPECT_EQ(store.Read(u"garbage", &value), StoreStatus::NotFound);
    ASSERT_EQ(store.Write(u"New", StoreValue::FromDword(1)), StoreStatus::Ok);

    // The write kept the readable old values and added the new one.
    ASSERT_EQ(store.Read(u"Kept", &value), StoreStatus::Ok);
    EXPECT_EQ(value.dword, 7u);
    ASSERT_EQ(store.Read(u"Text", &value), StoreStatus::Ok);
    EXPECT_EQ(value.text, QStringLiteral("still here"));
    ASSERT_EQ(store.Read(u"New", &value), StoreStatus::Ok);

    // After the write, the damaged file's exact original bytes are kept beside the store under the
    // ".damaged" name.
    QFile kept(StorePath() + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(ValueStoreTest, RandomBytesAreSurvived)
{
    QByteArray noise;
    std::uint32_t seed = 99;
    for (int i = 0; i < 5000; ++i) {
        // The cast keeps only the low byte of seed >> 16 for each noise byte.
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 16);
    }
    WriteRawFile(noise);
    const ValueStore store(StorePath());
    StoreValue value;
    // Only "not Ok" is required: the noise may parse to nothing or fail outright.
    EXPECT_NE(store.Read(u"LanguageID", &value), StoreStatus::Ok);
    ASSERT_EQ(store.Write(u"LanguageID", StoreValue::FromDword(1031)), StoreStatus::Ok);
    ASSERT_EQ(store.Read(u"LanguageID", &value), StoreStatus::Ok);
    EXPECT_EQ(value.dword, 1031u);
}

TEST_F(ValueStoreTest, AFolderInPlaceOfTheFileIsMovedAsideOnWrite)
{
    // mkpath turns the store path itself into a folder.
    ASSERT_TRUE(QDir().mkpath(StorePath()));
    const ValueStore store(StorePath());
    StoreValue value;
    // A folder where the file should be is an IoError on reading, not NotFound.
    EXPECT_EQ(store.Read(u"A", &value), StoreStatus::IoError);
    ASSERT_EQ(store.Write(u"A", StoreValue::FromDword(3)), StoreStatus::Ok);
    ASSERT_EQ(store.Read(u"A", &value), StoreStatus::Ok);
    // The write renamed the folder to ".damaged" and put a new file in its place.
    EXPECT_TRUE(QFileInfo(StorePath() + ".damaged").isDir());
}

TEST_F(ValueStoreTest, AnOversizedFileIsNotReadButReplacedOnWrite)
{
    // Over 5 MiB: the file is not read, so A is not found, and the first write replaces it; a new
    // file under 1024 bytes shows the padding was not carried over.
    WriteRawFile(QByteArray("dword A=1\n") + QByteArray(5 * 1024 * 1024, '#'));
    const ValueStore store(StorePath());
    StoreValue value;
    EXPECT_NE(store.Read(u"A", &value), StoreStatus::Ok);
    ASSERT_EQ(store.Write(u"B", StoreValue::FromDword(2)), StoreStatus::Ok);
    EXPECT_EQ(store.Read(u"B", &value), StoreStatus::Ok);
    EXPECT_LT(QFileInfo(StorePath()).size(), 1024);
}

TEST_F(ValueStoreTest, AValueTooLargeToReadBackIsRefusedAndTheOthersStay)
{
    const ValueStore store(StorePath());
    ASSERT_EQ(store.Write(u"Kept", StoreValue::FromDword(9)), StoreStatus::Ok);
    // A string of 5 × 1024 × 1024 characters would make a file too large to read back, so the
    // write is refused with IoError and nothing of it is stored.
    EXPECT_EQ(store.Write(u"Huge", StoreValue::FromString(QString(5 * 1024 * 1024, u'h'))),
        StoreStatus::IoError);
    StoreValue value;
    EXPECT_EQ(store.Read(u"Huge", &value), StoreStatus::NotFound);
    // The next write still works and Kept is still there, so the refused write left the file as it
    // was.
    ASSERT_EQ(store.Write(u"Next", StoreValue::FromDword(1)), StoreStatus::Ok);
    ASSERT_EQ(store.Read(u"Kept", &value), StoreStatus::Ok);
    EXPECT_EQ(value.dword, 9u);
}

TEST_F(ValueStoreTest, AStoreThatCannotBeCreatedReportsAFailure)
{
    // A file where the store's folder should be.
    ASSERT_TRUE(QDir().mkpath(folders.ConfigFolder()));
    // A plain file named like the store's folder stops that folder from being made, so both Write
    // and Read report a failure.
    QFile blocker(folders.ConfigFolder() + "/Docuvio Pro");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ValueStore store(StorePath());
    EXPECT_NE(store.Write(u"A", StoreValue::FromDword(1)), StoreStatus::Ok);
    StoreValue value;
    EXPECT_NE(store.Read(u"A", &value), StoreStatus::Ok);
}

// A store file set up by the user: a link into a dotfiles folder, or a fixed file.
class UserSetUpStoreTest : public ValueStoreTest {
protected:
    // The folder that holds settings.conf and its lock, one level below ConfigFolder().
    QString SettingsFolder() const { return QFileInfo(StorePath()).path(); }

    // A path with "%1" standing for the root folder.
    QString InRoot(const char *path) const
    {
        // Replaces every "%1" in the row text by Root(), which absolute and self-referring link
        // texts both use.
        return QString::fromLatin1(path).replace(QStringLiteral("%1"), folders.Root());
    }

    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(path);
        // The placeholder makes a missing or unreadable file show up as a mismatch with visible
        // text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static void MakeLink(const QString &target, const QString &link)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        // symlink stores the target text exactly as given, so relative targets stay relative; on
        // failure the system's error message names the cause.
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0)
            << link.toStdString() << ": " << std::strerror(errno);
    }

    static QString LinkText(const QString &link)
    {
        char buffer[4096];
        // readlink adds no terminating zero, so only length bytes become text; this is the raw
        // link text, not the resolved path.
        const ssize_t length
            = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
        return length < 0 ? QStringLiteral("<no link>") : QString::fromLocal8Bit(buffer, length);
    }

    static mode_t Mode(const QString &path)
    {
        struct stat info { };
        // stat follows links, so for a link this is the mode of the file at its end, and 0 when
        // the path cannot be resolved.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
    }

    static QStringList Entries(const QString &folder)
    {
        // Hidden and System widen the listing so that no leftover entry, such as a hidden
        // temporary file, escapes the comparison.
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }

    int LogLinesAbout(const QString &path) const
    {
        const std::string log = folders.ReadLog();
        const std::string wanted = path.toStdString();
        int count = 0;
        // Searching on from one past each hit counts every occurrence of the path in the log,
        // overlapping ones included.
        for (std::size_t at = log.find(wanted); at != std::string::npos;
             at = log.find(wanted, at + 1))
            ++count;
        return count;
    }
};

TEST_F(UserSetUpStoreTest, AWriteThroughALinkReplacesTheFileAtItsEndAndKeepsTheLink)
{
    // The relative link text is read from settings.conf's own folder, two levels below Root(); the
    // chain row makes settings.conf point at a second link, which points at the target.
    struct Row {
        const char *what;
        const char *linkText; // what settings.conf points at; "%1" is the root folder
        const char *middleLink; // a second link in the chain, or nullptr
    };
    const Row rows[] = {
        { "absolute link", "%1/dotfiles/settings.conf", nullptr },
        { "relative link", "../../dotfiles/settings.conf", nullptr },
        { "chain of two links", "%1/chain/settings.conf", "%1/chain/settings.conf" },
    };
    const QString target = folders.Root() + "/dotfiles/settings.conf";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(folders.Root() + "/dotfiles").removeRecursively();
        QDir(folders.Root() + "/chain").removeRecursively();
        QDir(SettingsFolder()).removeRecursively();
        WriteFile(target, "dword Kept=7\n");
        const QString linkText = InRoot(row.linkText);
        // The middle link is made first so the chain exists before settings.conf points into it.
        if (row.middleLink) MakeLink(target, InRoot(row.middleLink));
        MakeLink(linkText, StorePath());

        const ValueStore store(StorePath());
        // Two writes check that the first left the link in place, so the second also goes through
        // it.
        ASSERT_EQ(store.Write(u"New", StoreValue::FromDword(3)), StoreStatus::Ok);
        ASSERT_EQ(store.Write(u"New", StoreValue::FromDword(4)), StoreStatus::Ok);

        // The target holds both values; the link is untouched.
        StoreValue value;
        // Reading the target path directly shows the values landed in the file at the end of the
        // chain, beside its old Kept.
        const ValueStore atTarget(target);
        ASSERT_EQ(atTarget.Read(u"New", &value), StoreStatus::Ok);
        EXPECT_EQ(value.dword, 4u);
        ASSERT_EQ(atTarget.Read(u"Kept", &value), StoreStatus::Ok);
        EXPECT_EQ(value.dword, 7u);
        EXPECT_TRUE(QFileInfo(StorePath()).isSymLink());
        EXPECT_EQ(LinkText(StorePath()), linkText);
        if (row.middleLink) {
            EXPECT_EQ(LinkText(InRoot(row.middleLink)), target);
            EXPECT_EQ(Entries(folders.Root() + "/chain"), QStringList({ "settings.conf" }));
        }
        // No temporary file left behind in either folder.
        EXPECT_EQ(Entries(folders.Root() + "/dotfiles"), QStringList({ "settings.conf" }));
        EXPECT_EQ(
            Entries(SettingsFolder()), QStringList({ "settings.conf", "settings.conf.lock" }));
    }
}

// The mode bits decide, also when the tests run as root, whom the kernel lets write anyway.
TEST_F(UserSetUpStoreTest, AFileWithoutWriteRightsIsRefusedAndLeftAsItIs)
{
    struct Row {
        const char *what;
        mode_t mode;
        bool throughLink;
    };
    const Row rows[] = {
        { "0444 file", 0444, false },
        { "0400 file", 0400, false },
        { "0444 file behind a link", 0444, true },
    };
    const QByteArray fixed = "# set by the administrator\ndword LanguageID=1031\n";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(SettingsFolder()).removeRecursively();
        QDir(folders.Root() + "/fixed").removeRecursively();
        // Without a link the store file itself is read-only; with one, the read-only file lives in
        // Root()/fixed and settings.conf links to it.
        const QString file
            = row.throughLink ? folders.Root() + "/fixed/settings.conf" : StorePath();
        WriteFile(file, fixed);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), row.mode), 0);
        if (row.throughLink) MakeLink(file, StorePath());

        const ValueStore store(StorePath());
        // Both writes are refused, the second for a name not yet in the file, so the refusal does
        // not depend on the name.
        EXPECT_EQ(
            store.Write(u"LanguageID", StoreValue::FromDword(1033)), StoreStatus::AccessDenied);
        EXPECT_EQ(store.Write(u"Other", StoreValue::FromDword(1)), StoreStatus::AccessDenied);

        EXPECT_EQ(ReadBytes(file), fixed);
        // Only the permission bits are compared; since stat follows the link, this is the fixed
        // file's own mode.
        EXPECT_EQ(Mode(file) & 07777, row.mode);
        EXPECT_EQ(QFileInfo(StorePath()).isSymLink(), row.throughLink);
        // Still read as it is.
        StoreValue value;
        ASSERT_EQ(store.Read(u"LanguageID", &value), StoreStatus::Ok);
        EXPECT_EQ(value.dword, 1031u);
        // A refused file is not taken for damaged and is not moved aside.
        EXPECT_FALSE(QFileInfo::exists(file + ".damaged"));
    }
}

TEST_F(UserSetUpStoreTest, ADanglingLinkIsRefusedAndLoggedOnceUntilAWriteSucceeds)
{
    // Any successful write re-arms the log, so what earlier tests logged does not count.
    ASSERT_EQ(
        ValueStore(folders.Root() + "/other/settings.conf").Write(u"A", StoreValue::FromDword(1)),
        StoreStatus::Ok);
    const QString target = folders.Root() + "/dotfiles/settings.conf";
    MakeLink(target, StorePath());
    const ValueStore store(StorePath());
    StoreValue value;
    // Reading through a dangling link gives NotFound, as for a missing file.
    EXPECT_EQ(store.Read(u"A", &value), StoreStatus::NotFound);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store.Write(u"A", StoreValue::FromDword(i)), StoreStatus::IoError) << i;
    EXPECT_EQ(LinkText(StorePath()), target);
    EXPECT_FALSE(QFileInfo::exists(target));
    // Three failing writes give a single log line about the path, and that line carries the
    // system's message for ENOENT.
    EXPECT_EQ(LogLinesAbout(StorePath()), 1) << folders.ReadLog();
    EXPECT_NE(folders.ReadLog().find(std::strerror(ENOENT)), std::string::npos)
        << folders.ReadLog();

    // Once the link works a write succeeds; broken again, it is reported again.
    WriteFile(target, "");
    ASSERT_EQ(store.Write(u"A", StoreValue::FromDword(5)), StoreStatus::Ok);
    ASSERT_TRUE(QFile::remove(target));
    EXPECT_EQ(store.Write(u"A", StoreValue::FromDword(6)), StoreStatus::IoError);
    EXPECT_EQ(LogLinesAbout(StorePath()), 2) << folders.ReadLog();
    EXPECT_TRUE(QFileInfo(StorePath()).isSymLink());
}

TEST_F(UserSetUpStoreTest, ALinkToAFolderOrAnEndlessChainIsRefusedAndKept)
{
    struct Row {
        const char *what;
        const char *linkText; // "%1" is the root folder
    };
    // The self link makes settings.conf point at its own path, a loop that cannot resolve; the
    // other row points at an existing folder.
    const Row rows[] = {
        { "link to a folder", "%1/a-folder" },
        { "link to itself", "%1/config/Docuvio Pro/settings.conf" },
    };
    ASSERT_TRUE(QDir().mkpath(folders.Root() + "/a-folder"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(SettingsFolder()).removeRecursively();
        const QString linkText = InRoot(row.linkText);
        MakeLink(linkText, StorePath());
        EXPECT_EQ(
            ValueStore(StorePath()).Write(u"A", StoreValue::FromDword(1)), StoreStatus::IoError);
        EXPECT_EQ(LinkText(StorePath()), linkText);
        EXPECT_TRUE(QFileInfo(folders.Root() + "/a-folder").isDir());
        // The folder stays empty, so the refused write left no temporary file inside it.
        EXPECT_EQ(Entries(folders.Root() + "/a-folder"), QStringList());
    }
}

} // namespace
