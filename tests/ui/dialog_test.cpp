// The program's message box, the about window's sizing and page, and the colour picker's
// opacity edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include "build_tree_path.h"
#include "platform/dialogs/about_dialog.h"
#include "settings/localisation.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/colour_picker.h"
#include "ui/dialogs/message_box.h"

namespace {

using namespace Zivi;

// Runs work on the modal dialog once it is open.
void WhenDialogOpens(std::function<void(QDialog *)> work)
{
    // The zero-delay single shot fires only once an event loop runs. That loop is the modal loop
    // of the dialog opened right after this call, so the active modal widget is that dialog. This
    // call must therefore come before the blocking call it waits for. The ASSERT inside the lambda
    // leaves only the lambda when no modal widget is found.
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

// Buttons are found by object name. The message box names its buttons by number as a string, "1"
// and "2" as used below. The result is null when no child has that name.
QPushButton *ButtonNumber(QDialog *dialog, const char *number)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(number));
}

// With false as the third argument the box shows two buttons, Yes as button 1. Clicking button 2
// makes ShowMessageBox return kMessageBoxNo.
TEST(MessageBox, YesNoFormReturnsTwoForNo)
{
    WhenDialogOpens([](QDialog *dialog) {
        EXPECT_TRUE(ButtonNumber(dialog, "2")->isVisibleTo(dialog));
        EXPECT_EQ(ButtonNumber(dialog, "1")->text(), QStringLiteral("Yes"));
        ButtonNumber(dialog, "2")->click();
    });
    // ShowMessageBox blocks in its modal loop until the queued work above clicks a button, then
    // returns that button's result.
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Stop the recording?"), false), kMessageBoxNo);
}

// With true as the third argument the box is the single-button form. Button 2 still exists as a
// child but is hidden, and button 1 reads OK.
TEST(MessageBox, OkFormHasOneButtonAndReturnsOne)
{
    WhenDialogOpens([](QDialog *dialog) {
        EXPECT_FALSE(ButtonNumber(dialog, "2")->isVisibleTo(dialog));
        EXPECT_EQ(ButtonNumber(dialog, "1")->text(), QStringLiteral("OK"));
        ButtonNumber(dialog, "1")->click();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Done"), true), kMessageBoxOk);
}

TEST(MessageBox, ClosingItCountsAsNo)
{
    // Rejecting stands for closing the box without pressing a button, and it gives the same result
    // as button 2.
    WhenDialogOpens([](QDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Stop?"), false), kMessageBoxNo);
}

TEST(AboutLayout, DefaultsAndStoredSizes)
{
    QTemporaryDir folder;
    int width = 0, height = 0;
    // The file name points into an empty temporary folder, so no such file exists and both outputs
    // come back as 500.
    ReadAboutLayout(folder.path() + QStringLiteral("/missing.ini"), &width, &height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);

    QFile profile(folder.path() + QStringLiteral("/AboutProfile.ini"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    // Only the AboutLayoutData section is read. The width of 1 under Other is ignored and 640 is
    // taken. Height has no entry in that section, so it comes out as 500.
    profile.write("[Other]\nAboutDialogWidth=1\n[AboutLayoutData]\nAboutDialogWidth=640\n");
    profile.close();
    ReadAboutLayout(profile.fileName(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 500);
}

// AdjustAboutPage gives every anchor target="_blank". This holds whatever case the tag and
// attribute use, whatever quoting they have, and whether or not a target was already set.
TEST(AboutPage, EveryLinkOpensInANewWindow)
{
    const QString page = Platform::AdjustAboutPage(
        QStringLiteral("<p><a href=\"https://example.org/a\">a</a> <A HREF='b' "
                       "target='_self'>b</A> <a target=frame href=c>c</a></p>"));
    // Three anchors go in and three _blank targets come out. The existing _self and frame targets
    // are replaced, not kept beside the new one.
    EXPECT_EQ(page.count(QStringLiteral("target=\"_blank\"")), 3);
    EXPECT_FALSE(page.contains(QStringLiteral("_self")));
    EXPECT_FALSE(page.contains(QStringLiteral("frame")));
}

TEST(AboutWindow, GrowsToTheLayoutSizeAndShowsThePage)
{
    QTemporaryDir folder;
    QFile page(folder.path() + QStringLiteral("/About.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>Made for teachers.</p></body></html>");
    page.close();
    // pagePath names the HTML file written above. minimumWidth and minimumHeight are the lower
    // bounds the queued checks compare the open dialog against.
    Platform::AboutDialogContent content;
    content.caption = QStringLiteral("About Docuvio Pro");
    content.nameAndVersion = QStringLiteral("Docuvio Pro Ver:1.0.0");
    content.pagePath = page.fileName();
    content.minimumWidth = 500;
    content.minimumHeight = 500;
    WhenDialogOpens([](QDialog *dialog) {
        EXPECT_GE(dialog->width(), 500);
        EXPECT_GE(dialog->height(), 500);
        EXPECT_TRUE(dialog->findChild<QTextBrowser *>()->toPlainText().contains(
            QStringLiteral("Made for teachers.")));
        dialog->accept();
    });
    // RunAboutDialog blocks until the queued work has checked the size and text and accepted the
    // dialog.
    Platform::RunAboutDialog(nullptr, content);
}

TEST(ColourPicker, OpacityEditAboveTheRangeBecomes255)
{
    // Channels pack with red in the low byte, so blue 1 becomes 0xFF0000. Alpha is not part of the
    // colour reference; opacity travels separately in data.opacity.
    std::uint32_t colorRef = ColorRefOf(Platform::ColorF { 0, 0, 1, 0.5f });
    ColorPickerData data;
    data.opacity = 127;
    data.command = 100;
    CustomColors custom {};
    WhenDialogOpens([](QDialog *dialog) {
        // The opacity edit and its slider are looked up by the object names the picker gives them.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("740"));
        auto *track = dialog->findChild<QSlider *>(QStringLiteral("1015"));
        EXPECT_EQ(edit->text(), QStringLiteral("127"));
        edit->selectAll();
        // The keys replace the selected "127" one by one: "3", then "30", then "300". The last one
        // passes 255, so the edit shows 255 and the slider follows to 255.
        QTest::keyClicks(edit, QStringLiteral("300"));
        EXPECT_EQ(edit->text(), QStringLiteral("255"));
        EXPECT_EQ(track->value(), 255);
        dialog->accept();
    });
    // Accepting makes RunColorPicker return true and write the opacity back into data and the
    // colour into colorRef.
    ASSERT_TRUE(RunColorPicker(nullptr, &colorRef, &custom, &data));
    EXPECT_EQ(data.opacity, 255);
    EXPECT_EQ(colorRef, 0xFF0000u); // the blue it started with
}

// Every text of the chooser comes from the language's table, and the field that shows the
// HSV value is labelled as one: dark blue (0, 0, 128) has the value 128, its luminance is 64.
TEST(ColourPicker, TheChoosersTextsComeFromTheLanguageAndTheValueIsCalledSo)
{
    // Each row pairs a language number with the expected UTF-8 texts for the value label, the blue
    // label, the HTML label and the screen-pick button.
    struct Case {
        std::uint16_t language;
        const char *value, *blue, *html, *pickScreen;
    };
    const Case cases[] = {
        { 1033, "Val:", "Blue:", "HTML:", "Pick Screen Color" },
        { 1031, "Hellwert:", "Blau:", "HTML-Code:", "Bildschirmfarbe w\xc3\xa4hlen" },
        { 1041, "\xe6\x98\x8e\xe5\xba\xa6:", "\xe9\x9d\x92:",
            "HTML \xe3\x82\xb3\xe3\x83\xbc\xe3\x83\x89:",
            "\xe7\x94\xbb\xe9\x9d\xa2\xe3\x81\x8b\xe3\x82\x89\xe8\x89\xb2\xe3\x82\x92"
            "\xe5\x8f\x96\xe5\xbe\x97" },
    };
    // The language tables are read from the test resources folder inside the build tree.
    const QString resources = QString::fromStdString(Zivi::Testing::BuildTreePath(DOCUVIO_TEST_RESOURCES_DIR "/"));
    for (const Case &row : cases) {
        // The tables are loaded before RunColorPicker, so the dialog opened in this iteration
        // shows this row's language.
        LoadLanguageTables(resources, row.language);
        std::uint32_t colorRef = 0x800000; // red 0, green 0, blue 128
        ColorPickerData data;
        data.opacity = 255;
        data.command = 100;
        CustomColors custom {};
        QStringList labelsOf128; // the blue channel's and the value's
        QString htmlLabel;
        bool pickScreenFound = false;
        WhenDialogOpens([&](QDialog *dialog) {
            // Labels are matched by their buddy. For dark blue only two spin boxes show 128, the
            // blue channel and the HSV value, so their two labels are collected. The one line edit
            // whose text starts with # is the HTML field.
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                if (auto *spin = qobject_cast<QSpinBox *>(label->buddy());
                    spin && spin->value() == 128)
                    labelsOf128 << label->text();
                if (auto *edit = qobject_cast<QLineEdit *>(label->buddy());
                    edit && edit->text().startsWith(u'#'))
                    htmlLabel = label->text();
            }
            // The |= keeps the flag set once any button's text equals the expected screen-pick
            // text.
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                pickScreenFound |= button->text() == QString::fromUtf8(row.pickScreen);
            // Rejecting closes the picker without a new colour. The return value of RunColorPicker
            // is not checked here.
            dialog->reject();
        });
        RunColorPicker(nullptr, &colorRef, &custom, &data);
        // Both lists are sorted, because the order findChildren yields labels in need not match
        // the order of the expected pair.
        labelsOf128.sort();
        QStringList expected { QString::fromUtf8(row.value), QString::fromUtf8(row.blue) };
        expected.sort();
        EXPECT_EQ(labelsOf128, expected) << row.language;
        EXPECT_EQ(htmlLabel, QString::fromUtf8(row.html)) << row.language;
        EXPECT_TRUE(pickScreenFound) << row.language;
    }
    // The first row's language is loaded again, so tests that follow see the same texts they would
    // without this loop.
    LoadLanguageTables(resources, 1033);
}

TEST(ColourPicker, ColorRefTruncatesEachChannel)
{
    // Each channel is multiplied by 255 and truncated, not rounded. So 0.5 × 255 = 127.5 gives
    // 0x7F, 0.1 × 255 = 25.5 gives 0x19, and 1 gives 0xFF, with red in the low byte.
    EXPECT_EQ(ColorRefOf(Platform::ColorF { 1, 0.5f, 0.1f, 1 }), 0x19'7F'FFu);
    // PickedColor divides each byte by 255 and takes the opacity from its second argument. So 0x7F
    // gives green 127/255, and 51 gives alpha 51/255 = 0.2.
    const Platform::ColorF back = PickedColor(0x19'7F'FFu, 51);
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 127 / 255.0f);
    EXPECT_FLOAT_EQ(back.a, 0.2f);
}

} // namespace
