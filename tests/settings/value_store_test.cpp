// The per-user store file: typed values persist, writes replace the file whole, writers in
// several threads lose nothing, and damaged or foreign files are survived.
#include "platform/store/value_store.h"

#include "private_folders.h"

#include <QDir>
#include <QFile>

#include <thread>
#include <vector>

using Platform::StoreStatus;
using Platform::StoreValue;
using Platform::UserStoreFile;
using Platform::ValueStore;

namespace {

class ValueStoreTest : public ::testing::Test {
protected:
    QString StorePath() const { return UserStoreFile(u"Software\\Docuvio Pro"); }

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
    EXPECT_EQ(UserStoreFile(u"Software\\../x"), folders.ConfigFolder() + "/_.._x/settings.conf");
    EXPECT_EQ(UserStoreFile(u"Software\\"), folders.ConfigFolder() + "/_/settings.conf");
}

TEST_F(ValueStoreTest, RelativeConfigHomeIsIgnored)
{
    // The folders put the variable back when the test ends.
    qputenv("XDG_CONFIG_HOME", "relative/folder");
    EXPECT_EQ(UserStoreFile(u"Software\\Docuvio Pro"),
        folders.Root() + "/.config/Docuvio Pro/settings.conf");
}

TEST_F(ValueStoreTest, WrittenValuesAreReadBackWithTheirTypes)
{
    const ValueStore store(StorePath());
    ASSERT_EQ(store.Write(u"StrokeWidth", StoreValue::FromDword(15)), StoreStatus::Ok);
    ASSERT_EQ(store.Write(u"TextFont", StoreValue::FromString(QStringLiteral("Calibri,48"))),
        StoreStatus::Ok);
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
    const QByteArray damaged = "dword Kept=7\ngarbage \xff\xfe line\nstring Text=still here\n";
    WriteRawFile(damaged);
    const ValueStore store(StorePath());

    StoreValue value;
    EXPECT_EQ(store.Read(u"garbage", &value), StoreStatus::NotFound);
    ASSERT_EQ(store.Write(u"New", StoreValue::FromDword(1)), StoreStatus::Ok);

    ASSERT_EQ(store.Read(u"Kept", &value), StoreStatus::Ok);
    EXPECT_EQ(value.dword, 7u);
    ASSERT_EQ(store.Read(u"Text", &value), StoreStatus::Ok);
    EXPECT_EQ(value.text, QStringLiteral("still here"));
    ASSERT_EQ(store.Read(u"New", &value), StoreStatus::Ok);

    QFile kept(StorePath() + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(ValueStoreTest, RandomBytesAreSurvived)
{
    QByteArray noise;
    std::uint32_t seed = 99;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 16);
    }
    WriteRawFile(noise);
    const ValueStore store(StorePath());
    StoreValue value;
    EXPECT_NE(store.Read(u"LanguageID", &value), StoreStatus::Ok);
    ASSERT_EQ(store.Write(u"LanguageID", StoreValue::FromDword(1031)), StoreStatus::Ok);
    ASSERT_EQ(store.Read(u"LanguageID", &value), StoreStatus::Ok);
    EXPECT_EQ(value.dword, 1031u);
}

TEST_F(ValueStoreTest, AFolderInPlaceOfTheFileIsMovedAsideOnWrite)
{
    ASSERT_TRUE(QDir().mkpath(StorePath()));
    const ValueStore store(StorePath());
    StoreValue value;
    EXPECT_EQ(store.Read(u"A", &value), StoreStatus::IoError);
    ASSERT_EQ(store.Write(u"A", StoreValue::FromDword(3)), StoreStatus::Ok);
    ASSERT_EQ(store.Read(u"A", &value), StoreStatus::Ok);
    EXPECT_TRUE(QFileInfo(StorePath() + ".damaged").isDir());
}

TEST_F(ValueStoreTest, AnOversizedFileIsNotReadButReplacedOnWrite)
{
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
    EXPECT_EQ(store.Write(u"Huge", StoreValue::FromString(QString(5 * 1024 * 1024, u'h'))),
        StoreStatus::IoError);
    StoreValue value;
    EXPECT_EQ(store.Read(u"Huge", &value), StoreStatus::NotFound);
    ASSERT_EQ(store.Write(u"Next", StoreValue::FromDword(1)), StoreStatus::Ok);
    ASSERT_EQ(store.Read(u"Kept", &value), StoreStatus::Ok);
    EXPECT_EQ(value.dword, 9u);
}

TEST_F(ValueStoreTest, AStoreThatCannotBeCreatedReportsAFailure)
{
    // A file where the store's folder should be.
    ASSERT_TRUE(QDir().mkpath(folders.ConfigFolder()));
    QFile blocker(folders.ConfigFolder() + "/Docuvio Pro");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ValueStore store(StorePath());
    EXPECT_NE(store.Write(u"A", StoreValue::FromDword(1)), StoreStatus::Ok);
    StoreValue value;
    EXPECT_NE(store.Read(u"A", &value), StoreStatus::Ok);
}

} // namespace
