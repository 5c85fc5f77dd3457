// The settings and the tables as the running program sees them, across restarts and with
// two copies at once: each test starts the probe program (settings_probe.cpp).
#include "build_tree_path.h"
#include "private_folders.h"
#include "process_line.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <vector>

namespace {

// The probe program, built beside the tests.
QString ProbePath()
{
    // The path is resolved inside the build tree, so the tests run the probe built with them.
    return QString::fromStdString(Zivi::Testing::BuildTreePath(SETTINGS_PROBE_PATH));
}

class SettingsProcessTest : public ::testing::Test {
protected:
    // C.UTF-8 by default, so a test gets another language only when it asks for one.
    QProcessEnvironment Environment(const char *lang = "C.UTF-8") const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Settings go into the test's private folder, so each test starts from an empty store.
        environment.insert("XDG_CONFIG_HOME", folders.ConfigFolder());
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale rules, so
        // they are removed to let the lang argument decide.
        environment.remove("LANGUAGE");
        environment.remove("LC_ALL");
        environment.remove("LC_MESSAGES");
        environment.insert("LANG", lang);
        return environment;
    }

    // Runs the probe, by default in a working folder without resources.
    QString Run(const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &program = ProbePath()) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folders.Root());
        process.start(program, arguments);
        // A hanging probe gives "<timeout>" after 30 seconds instead of blocking the suite.
        if (!process.waitForFinished(30000)) return QStringLiteral("<timeout>");
        QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // A non-zero exit, such as Fail printing "error 5" and returning 1, comes back as
        // "<failed> error 5"; an empty string means success with nothing printed.
        if (process.exitCode() != 0) output.prepend(QStringLiteral("<failed> "));
        return output;
    }

    // A copy of the probe beside a "Resources" link to the built resources, as installed.
    QString InstalledProbe(const QString &resources) const
    {
        const QString folder = folders.Root() + "/install";
        QDir().mkpath(folder);
        const QString program = folder + "/settings_probe";
        // Copy and link are made on the first call in a test only; a later call with other
        // resources returns the same program, still linked to the first folder.
        if (!QFile::exists(program)) {
            EXPECT_TRUE(QFile::copy(ProbePath(), program));
            // On Unix QFile::link makes a symbolic link, so the probe finds its Resources folder
            // beside itself.
            EXPECT_TRUE(QFile::link(resources, folder + "/Resources"));
        }
        return program;
    }

    static QString BuiltResources()
    {
        // The same lookup as the resources test, without the trailing slash, so callers add "/"
        // themselves.
        return qEnvironmentVariable(
            "DOCUVIO_RESOURCES_DIR",
            QString::fromStdString(Zivi::Testing::BuildTreePath(DOCUVIO_TEST_RESOURCES_DIR)));
    }

    // Gives each test its own root, config folder and log.
    Zivi::Testing::PrivateFolders folders;
};

TEST_F(SettingsProcessTest, AValueWrittenIsReadAfterARestart)
{
    const QProcessEnvironment environment = Environment();
    // Each Run is a separate process, so the reads below see only what earlier runs stored.
    EXPECT_EQ(Run({ "write-dword", "VolumeValue", "35" }, environment), QString());
    EXPECT_EQ(Run({ "write-string", "TextFont", "Noto Sans,36" }, environment), QString());
    EXPECT_EQ(Run({ "read-dword", "VolumeValue" }, environment), QStringLiteral("35"));
    EXPECT_EQ(Run({ "read-string", "TextFont" }, environment), QStringLiteral("Noto Sans,36"));
    // The store is one file under the config folder, in a folder named after the bundle.
    EXPECT_TRUE(QFile::exists(folders.ConfigFolder() + "/Docuvio Pro/settings.conf"));
}

TEST_F(SettingsProcessTest, TheFirstStartWritesTheDefaultFoldersBack)
{
    const QProcessEnvironment environment = Environment();
    const QString documents = folders.Root() + "/Documents";
    const QString expected = documents + "/Docuvio Pro";
    // Both folder settings default to the bundle-named folder inside the given documents folder,
    // printed one per line.
    EXPECT_EQ(Run({ "folders", documents }, environment), expected + "\n" + expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // Fresh runs read the same path back, which shows the defaults were written and not just
    // computed.
    EXPECT_EQ(Run({ "read-string", "RecordPath" }, environment), expected);
    EXPECT_EQ(Run({ "read-string", "ImportAndExportPath" }, environment), expected);
}

TEST_F(SettingsProcessTest, TwoProgramsWritingAtOnceLoseNothing)
{
    constexpr int kCount = 40;
    const QProcessEnvironment environment = Environment();
    std::vector<std::unique_ptr<QProcess>> writers;
    // Both writers share one environment and so one store file.
    for (const char *prefix : { "First", "Second" }) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(
            ProbePath(), { "write-many", prefix, QString::number(kCount) });
        ASSERT_TRUE(process->waitForStarted());
        writers.push_back(std::move(process));
    }
    // Both have started up and wait for the line; release them together.
    for (auto &writer : writers)
        ASSERT_EQ(Zivi::Testing::WaitForLine(*writer, 60000), QByteArray("ready"))
            << writer->readAllStandardError().toStdString();
    // The two "go" lines are written back to back so the writes overlap; without waiting for
    // "ready", one writer could finish before the other had started up.
    for (auto &writer : writers)
        writer->write("go\n");
    for (auto &writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        // Standard output is shown on failure because Fail prints its error code there.
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardOutput().toStdString();
    }

    QFile file(folders.ConfigFolder() + "/Docuvio Pro/settings.conf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char *prefix : { "First", "Second" }) {
        for (int i = 0; i < kCount; ++i) {
            // Each value must appear as its own line, e.g. "dword Second39=39", 80 lines in all; a
            // lost or merged write fails here.
            EXPECT_TRUE(text.contains(QByteArray("dword ") + prefix + QByteArray::number(i) + "="
                + QByteArray::number(i) + "\n"))
                << prefix << i;
        }
    }
}

TEST_F(SettingsProcessTest, ACorruptStoreIsSurvived)
{
    QDir().mkpath(folders.ConfigFolder() + "/Docuvio Pro");
    QFile file(folders.ConfigFolder() + "/Docuvio Pro/settings.conf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3000 bytes that are not text come before one valid line, and the probe must still read the
    // language from it at start.
    file.write(QByteArray(3000, '\xfe') + "\ndword LanguageID=1031\n\0\0\0", 3026);
    file.close();
    const QProcessEnvironment environment = Environment();
    EXPECT_EQ(Run({ "language" }, environment), QStringLiteral("1031"));
    // The store stays writable after the damage and keeps the earlier value beside the new one.
    EXPECT_EQ(Run({ "write-dword", "StrokeWidth", "20" }, environment), QString());
    EXPECT_EQ(Run({ "read-dword", "StrokeWidth" }, environment), QStringLiteral("20"));
    EXPECT_EQ(Run({ "read-dword", "LanguageID" }, environment), QStringLiteral("1031"));
}

// Settings an administrator fixed with a read-only file stay as they are, for root as well;
// each program that is refused says so once in the log.
TEST_F(SettingsProcessTest, AFixedSettingsFileIsKeptAndEachProgramLogsTheRefusal)
{
    const QString path = folders.ConfigFolder() + "/Docuvio Pro/settings.conf";
    const QByteArray fixed = "dword LanguageID=1031\n";
    QDir().mkpath(folders.ConfigFolder() + "/Docuvio Pro");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixed);
    file.close();
    // Read-only for everyone; the rights are recorded so the checks below can show the probe left
    // them unchanged.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QFile::Permissions fixedRights = file.permissions();

    const QProcessEnvironment environment = Environment();
    // Two refused runs, so the log check below can count one entry for each.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Run({ "write-dword", "LanguageID", "1033" }, environment),
            QStringLiteral("<failed> error 5"));
    }
    EXPECT_EQ(Run({ "language" }, environment), QStringLiteral("1031"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), fixed);
    EXPECT_EQ(file.permissions(), fixedRights);

    const QString log = QString::fromStdString(folders.ReadLog());
    // The path appears once per refused run.
    EXPECT_EQ(log.count(path), 2) << log.toStdString();
}

TEST_F(SettingsProcessTest, TheLocaleChoosesTheLanguageFromResourcesBesideTheProgram)
{
    ASSERT_FALSE(BuiltResources().isEmpty());
    const QString program = InstalledProbe(BuiltResources());
    const struct {
        const char *lang;
        const char *zoomIn;
    } rows[] = {
        { "de_DE.UTF-8",
            "Vergr\xc3\xb6\xc3\x9f"
            "ern" },
        { "en_US.UTF-8", "Zoom In" },
        { "zh_CN.UTF-8", "Zoom In" }, // no simplified Chinese tables: English
        { "zh_HK.UTF-8", "\xe6\x94\xbe\xe5\xa4\xa7" },
    };
    // zh_HK expects a text from the shipped tables rather than the English one.
    for (const auto &row : rows) {
        EXPECT_EQ(Run({ "lookup", "Zoom In" }, Environment(row.lang), program),
            QString::fromUtf8(row.zoomIn))
            << row.lang;
    }
    // The stored language wins over the locale.
    EXPECT_EQ(Run({ "write-dword", "LanguageID", "1036" }, Environment("de_DE.UTF-8"), program),
        QString());
    // With LanguageID stored as 1036, the German locale no longer decides, and the tooltip comes
    // back in the stored language.
    EXPECT_EQ(
        Run({ "lookup", "elP-l3-u0i.ibShadowedToolTip" }, Environment("de_DE.UTF-8"), program),
        QStringLiteral("Zoom avant"));
}

TEST_F(SettingsProcessTest, TheLanguageListComesFirstAndSkipsLanguagesWithoutTables)
{
    ASSERT_FALSE(BuiltResources().isEmpty());
    const QString program = InstalledProbe(BuiltResources());
    const struct {
        const char *language;
        const char *lang; // null: LANG unset
        const char *zoomInTip;
    } rows[] = {
        { "de:en", "en_US.UTF-8",
            "Vergr\xc3\xb6\xc3\x9f"
            "ern" },
        { "pt_BR:fr", nullptr, "Zoom avant" },
        { "en:de", "de_DE.UTF-8", "Zoom In" },
        { "", "de_DE.UTF-8",
            "Vergr\xc3\xb6\xc3\x9f"
            "ern" },
    };
    for (const auto &row : rows) {
        QProcessEnvironment environment = Environment();
        // A set LANGUAGE wins over LANG, taking its first language that has tables: pt_BR is
        // skipped for fr, en beats a German LANG, and an empty list leaves the choice to LANG.
        environment.insert("LANGUAGE", row.language);
        if (row.lang)
            environment.insert("LANG", row.lang);
        else
            environment.remove("LANG");
        EXPECT_EQ(Run({ "lookup", "elP-l3-u0i.ibShadowedToolTip" }, environment, program),
            QString::fromUtf8(row.zoomInTip))
            << row.language;
    }
}

TEST_F(SettingsProcessTest, AMissingLanguageFolderGivesEnglish)
{
    // Resources with the English tables only.
    const QString resources = folders.Root() + "/partial-resources";
    QDir().mkpath(resources);
    // Only the English folder is linked, so a German locale finds no de.lproj.
    ASSERT_TRUE(QFile::link(BuiltResources() + "/en.lproj", resources + "/en.lproj"));
    const QString program = InstalledProbe(resources);
    EXPECT_EQ(Run({ "lookup", "Zoom In" }, Environment("de_DE.UTF-8"), program),
        QStringLiteral("Zoom In"));
    // Keys from other tables fall back to English too.
    EXPECT_EQ(
        Run({ "lookup", "00t-ip-TwH.ibShadowedToolTip" }, Environment("de_DE.UTF-8"), program),
        QStringLiteral("Live Mode"));
}

TEST_F(SettingsProcessTest, RandomBytesInATableAreSurvived)
{
    const QString resources = folders.Root() + "/noisy-resources";
    QDir().mkpath(resources + "/de.lproj");
    QFile noise(resources + "/de.lproj/Localizable.strings");
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    std::uint32_t seed = 2024;
    for (int i = 0; i < 20000; ++i) {
        // A fixed seed and linear congruential step give the same 20000 bytes on every run; the
        // top byte of each state is the one written.
        seed = seed * 1664525u + 1013904223u;
        noise.putChar(static_cast<char>(seed >> 24));
    }
    noise.close();
    // The noise sits only in the German Localizable table, and the German locale below selects
    // that folder.
    const QString program = InstalledProbe(resources);
    // Whatever the noise held, the program starts and the other tables' defaults stand.
    EXPECT_EQ(Run({ "lookup", "vAh-k0-CfV.title" }, Environment("de_DE.UTF-8"), program),
        QStringLiteral("Interval Timer"));
}

} // namespace
