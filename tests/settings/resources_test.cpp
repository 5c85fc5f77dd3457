// The shipped "Resources" folder: every table of every language defines every key the
// program looks up, and every picture, cursor and file the program opens is there.
#include "build_tree_path.h"
#include "settings/default_texts.h"
#include "settings/localisation.h"
#include "settings/strings_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSettings>

#include <gtest/gtest.h>

#include <map>

using namespace Zivi;

namespace {

// The built Resources folder: from the test environment, else from the build.
QString ResourcesFolder()
{
    // Reads the folder from DOCUVIO_RESOURCES_DIR when that is set, else from the build tree; the
    // trailing slash lets callers append file and folder names directly.
    return qEnvironmentVariable("DOCUVIO_RESOURCES_DIR",
               QString::fromStdString(Zivi::Testing::BuildTreePath(DOCUVIO_TEST_RESOURCES_DIR)))
        + "/";
}

QString ToQString(std::u16string_view text)
{
    // Reuses the UTF-16 code units as they are: char16_t and QChar are both 16-bit units, so the
    // view's length becomes the string's length with no conversion.
    return QString(
        reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

// Image plug-ins (the icon reader) need an application object.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "settings_resources_tests";
    static char *argv[] = { name, nullptr };
    // Created at most once per test program, and only when no application object exists yet; the
    // static argc and argv outlive it, as QGuiApplication needs them to.
    static QGuiApplication *application
        = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)application;
}

std::map<QString, QString> ReadTable(const QString &path)
{
    std::map<QString, QString> entries;
    QFile file(path);
    // A table that cannot be opened gives an empty map, so callers fail later on the first missing
    // key, with the file and key in the message.
    if (!file.open(QIODevice::ReadOnly)) return entries;
    ParseStringsText(file.readAll(), StringsRules::Plain,
        [&](const QString &key, const QString &text) { entries[key] = text; });
    return entries;
}

// The eight folder stems checked below, each expected as NAME.lproj directly under the resources
// folder.
const char *const kLanguages[] = { "en", "de", "es", "fr", "ja", "ko", "ru", "zh-Hant" };

// Each language is listed in its own language, in every language.
const std::pair<const char *, const char *> kLanguageNames[] = {
    { "w5b-Rt-zuZ.title", "English" },
    { "NaU-TG-5DL.title", "Deutsch" },
    { "ahG-F7-4hC.title",
        "Fran\xc3\xa7"
        "ais" },
    { "xqE-KB-oM8.title", "Espa\xc3\xb1ol" },
    { "RZG-ki-knz.title", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
    { "VmA-eJ-C2q.title", "\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87" },
    { "9Qn-4J-6c7.title", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9" },
    { "kxn-U0-RNt.title", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4" },
};

TEST(Resources, TheLanguageFoldersAreTheOnesTheProgramChoosesFrom)
{
    QStringList expected;
    for (const char *language : kLanguages)
        expected << QString::fromUtf8(language) + ".lproj";
    // Sorted to match entryList, which is asked for name order; any extra or missing .lproj folder
    // fails the equality.
    expected.sort();
    EXPECT_EQ(QDir(ResourcesFolder()).entryList({ "*.lproj" }, QDir::Dirs, QDir::Name), expected);
    // Each identifier must map through LanguageFolderName to a folder that exists; the streamed id
    // names the one that fails.
    for (const std::uint16_t id : { 1033, 1031, 3082, 1036, 1041, 1042, 1049, 1028, 3076, 5124 })
        EXPECT_TRUE(QFileInfo(ResourcesFolder() + LanguageFolderName(id)).isDir()) << id;
}

TEST(Resources, EveryLanguageDefinesEveryKey)
{
    for (const char *language : kLanguages) {
        const QString folder = ResourcesFolder() + QString::fromUtf8(language) + ".lproj/";
        for (const DefaultTextTable &table : DefaultLanguageTables()) {
            const QString file = ToQString(table.fileName);
            // Each default table is read from every language folder under the same file name.
            const std::map<QString, QString> entries = ReadTable(folder + file);
            for (const DefaultText &entry : table.defaults) {
                const auto found = entries.find(ToQString(entry.key));
                // ASSERT ends the test at the first missing key, because found is dereferenced
                // below.
                ASSERT_NE(found, entries.end()) << language << "/" << file.toStdString() << ": "
                                                << ToQString(entry.key).toStdString();
                EXPECT_FALSE(found->second.isEmpty())
                    << language << ": " << ToQString(entry.key).toStdString();
                // Only English must match the built-in default text exactly; the other languages
                // need just a non-empty text.
                if (QByteArrayView(language) == "en") {
                    EXPECT_EQ(found->second, ToQString(entry.text))
                        << ToQString(entry.key).toStdString();
                }
            }
            // The language names are checked in this one table only, but the same name text is
            // required in every language folder.
            if (file == "QVLDeviceSettings.strings") {
                for (const auto &[key, name] : kLanguageNames) {
                    const auto found = entries.find(QString::fromUtf8(key));
                    ASSERT_NE(found, entries.end()) << language << ": " << key;
                    EXPECT_EQ(found->second, QString::fromUtf8(name)) << language << ": " << key;
                }
            }
        }
    }
}

TEST(Resources, TableLinesAreWellFormed)
{
    for (const char *language : kLanguages) {
        const QDir folder(ResourcesFolder() + QString::fromUtf8(language) + ".lproj");
        // Every .strings file in the folder is checked, not only those the default tables list.
        for (const QString &name : folder.entryList({ "*.strings" }, QDir::Files)) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            int number = 0;
            // Splitting at '\n' also yields the part after the last newline, so a file ending in a
            // newline adds one empty line, which passes because it holds no quotes.
            for (const QByteArray &line : file.readAll().split('\n')) {
                ++number;
                const QString text = QString::fromUtf8(line);
                const qsizetype quotes = text.count('"');
                // A line with no quotes passes whatever it holds; otherwise it needs exactly the
                // four quotes of "key" = "text"; with the closing semicolon, so a quote inside a
                // text raises the count and fails.
                EXPECT_TRUE(quotes == 0 || (quotes == 4 && text.endsWith("\";")))
                    << language << "/" << name.toStdString() << ":" << number;
                // The line must fit the reader's line buffer; text.size() counts UTF-16 units
                // after decoding.
                EXPECT_LT(text.size(), kStringsLineBuffer) << language << "/" << name.toStdString();
            }
        }
    }
}

TEST(Resources, EveryLanguagesDurationFormatTakesThreeNumbers)
{
    for (const char *language : kLanguages) {
        // Cleared before each load so entries from the previous language cannot answer a lookup
        // for this one.
        ClearTextTable();
        const QString folder = QString::fromUtf8(language);
        std::uint16_t id = 1033;
        // The last candidate whose folder matches wins; if none matches, 1033 is loaded.
        for (const std::uint16_t candidate : { 1033, 1031, 3082, 1036, 1041, 1042, 1049, 1028 }) {
            if (LanguageFolderName(candidate) == folder + ".lproj") id = candidate;
        }
        LoadLanguageTables(ResourcesFolder(), id);
        const QString format = LookupText(ToQString(kDurationFormatKey));
        // Exactly three %d and, checked next, no other percent sign, so a table cannot add a
        // fourth conversion or a literal %%.
        EXPECT_EQ(format.count("%d"), 3) << language;
        EXPECT_EQ(format.count('%'), 3) << language;
        if (QByteArrayView(language) != "en") {
            // Every non-English language must give "Zoom In" a text different from the English
            // one.
            EXPECT_NE(LookupText(u"Zoom In"), QStringLiteral("Zoom In")) << language;
        }
    }
}

TEST(Resources, TheBundleNameIsShipped)
{
    ClearTextTable();
    const std::map<QString, QString> info
        = ReadTable(ResourcesFolder() + "en.lproj/InfoPlist.strings");
    // count guards the at() below, which throws on a missing key.
    ASSERT_TRUE(info.count("CFBundleName"));
    EXPECT_EQ(info.at("CFBundleName"), QStringLiteral("Docuvio Pro"));
}

TEST(Resources, EveryPictureThePanesNameIsThereAtItsSize)
{
    EnsureApplication();
    const struct {
        const char *name;
        int width;
        int height;
    } pictures[] = {
        { "About.png", 108, 28 },
        { "button_livemode.png", 108, 28 },
        { "button_playbackmode.png", 108, 28 },
        { "button_drawingmode.png", 108, 28 },
        { "tip_brightness.png", 24, 24 },
        { "tip_rotate.png", 24, 24 },
        { "tip_volume.png", 24, 24 },
        { "tip_width.png", 24, 24 },
        { "tip_aspectratio.png", 28, 28 },
        { "tip_preview.png", 28, 28 },
        { "button_arrow.png", 28, 28 },
        { "button_autofocus.png", 28, 28 },
        { "button_create.png", 28, 28 },
        { "button_cut.png", 28, 28 },
        { "button_ellipse.png", 28, 28 },
        { "button_eraseall.png", 28, 28 },
        { "button_eraser.png", 28, 28 },
        { "button_export.png", 28, 28 },
        { "button_fliph.png", 28, 28 },
        { "button_flipv.png", 28, 28 },
        { "button_font.png", 28, 28 },
        { "button_freeze.png", 28, 28 },
        { "button_import.png", 28, 28 },
        { "button_line.png", 28, 28 },
        { "button_openfile.png", 28, 28 },
        { "button_pageblack.png", 28, 28 },
        { "button_pagewhite.png", 28, 28 },
        { "button_pencil.png", 28, 28 },
        { "button_playstart.png", 28, 28 },
        { "button_playstop.png", 28, 28 },
        { "button_recordstart.png", 28, 28 },
        { "button_recordstop.png", 28, 28 },
        { "button_redo.png", 28, 28 },
        { "button_restangle.png", 28, 28 },
        { "button_selection.png", 28, 28 },
        { "button_selftimer.png", 28, 28 },
        { "button_settings.png", 28, 28 },
        { "button_snapshoot.png", 28, 28 },
        { "button_text.png", 28, 28 },
        { "button_undo.png", 28, 28 },
        { "button_zoom_in.png", 28, 28 },
        { "button_zoom_out.png", 28, 28 },
    };
    // Pins the row count, so a row deleted by mistake fails here.
    ASSERT_EQ(std::size(pictures), 42u);
    for (const auto &picture : pictures) {
        // A missing or unreadable file gives a null image.
        const QImage image(ResourcesFolder() + picture.name);
        ASSERT_FALSE(image.isNull()) << picture.name;
        EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << picture.name;
        EXPECT_TRUE(image.hasAlphaChannel()) << picture.name;
        // Something is drawn, and the corners stay clear for the button background.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        }
        // Pixels with alpha above 128 count as drawn; a 24 by 24 tip has 576 pixels and needs at
        // least 21 of them.
        EXPECT_GT(opaque, 20) << picture.name;
        // Only the top-left pixel is tested, and it must be fully transparent.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << picture.name;
    }
}

TEST(Resources, TheApplicationIconHoldsTheUsualSizes)
{
    EnsureApplication();
    QImageReader reader(ResourcesFolder() + "AppIcon.ico");
    // canRead fails when no image plug-in handles the icon format.
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::vector<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // Pictures are visited in file order, so the widths collected below must appear in exactly
        // that order.
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << i;
        EXPECT_EQ(image.width(), image.height());
        // The centre pixel must not be fully transparent, so an empty frame of the right size
        // still fails.
        EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
        sizes.push_back(image.width());
    }
    EXPECT_EQ(sizes, (std::vector<int> { 16, 24, 32, 48, 64, 128, 256 }));
}

TEST(Resources, EveryCursorNumberHasAPictureAndAHotspotInside)
{
    EnsureApplication();
    // Each cursor number is an INI group holding File, HotspotX and HotspotY.
    QSettings table(ResourcesFolder() + "Cursors/Cursors.ini", QSettings::IniFormat);
    for (const int number : { 251, 252, 253, 254, 255, 256, 257, 258, 261, 262, 263 }) {
        // beginGroup and endGroup must pair for each number, otherwise the next number is looked
        // up inside this group.
        table.beginGroup(QString::number(number));
        const QImage image(ResourcesFolder() + "Cursors/" + table.value("File").toString());
        ASSERT_FALSE(image.isNull()) << number;
        EXPECT_EQ(image.size(), QSize(32, 32)) << number;
        bool okX = false;
        bool okY = false;
        // toInt with an ok flag reports a missing or non-numeric value, so an absent hotspot fails
        // instead of reading as 0.
        const int x = table.value("HotspotX").toInt(&okX);
        const int y = table.value("HotspotY").toInt(&okY);
        // The hotspot must lie in 0..31 on both axes of the 32 by 32 picture.
        EXPECT_TRUE(okX && okY && x >= 0 && x < 32 && y >= 0 && y < 32) << number;
        table.endGroup();
    }
}

TEST(Resources, TheAboutPageAndItsLayoutAreShipped)
{
    QFile page(ResourcesFolder() + "About.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("<html"));
    // The page must hold at least one https link.
    EXPECT_TRUE(html.contains("<a href=\"https://"));
    QSettings layout(ResourcesFolder() + "AboutProfile.ini", QSettings::IniFormat);
    // A missing key reads as 0, so both sizes must be present and equal to 500.
    EXPECT_EQ(layout.value("AboutLayoutData/AboutDialogWidth").toInt(), 500);
    EXPECT_EQ(layout.value("AboutLayoutData/AboutDialogHeight").toInt(), 500);
}

} // namespace
