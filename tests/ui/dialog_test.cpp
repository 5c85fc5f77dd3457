// The program's message box, the about window's sizing and page, and the colour picker's
// opacity edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/dialogs/about_dialog.h"
#include "ui/dialogs/about_window.h"
#include "ui/dialogs/colour_picker.h"
#include "ui/dialogs/message_box.h"

namespace {

using namespace Zivi;

// Runs work on the modal dialog once it is open.
void WhenDialogOpens(std::function<void(QDialog *)> work)
{
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

QPushButton *ButtonNumber(QDialog *dialog, const char *number)
{
    return dialog->findChild<QPushButton *>(QString::fromLatin1(number));
}

TEST(MessageBox, YesNoFormReturnsTwoForNo)
{
    WhenDialogOpens([](QDialog *dialog) {
        EXPECT_TRUE(ButtonNumber(dialog, "2")->isVisibleTo(dialog));
        EXPECT_EQ(ButtonNumber(dialog, "1")->text(), QStringLiteral("Yes"));
        ButtonNumber(dialog, "2")->click();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Stop the recording?"), false), kMessageBoxNo);
}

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
    WhenDialogOpens([](QDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("Stop?"), false), kMessageBoxNo);
}

TEST(AboutLayout, DefaultsAndStoredSizes)
{
    QTemporaryDir folder;
    int width = 0, height = 0;
    ReadAboutLayout(folder.path() + QStringLiteral("/missing.ini"), &width, &height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 500);

    QFile profile(folder.path() + QStringLiteral("/AboutProfile.ini"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("[Other]\nAboutDialogWidth=1\n[AboutLayoutData]\nAboutDialogWidth=640\n");
    profile.close();
    ReadAboutLayout(profile.fileName(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 500);
}

TEST(AboutPage, EveryLinkOpensInANewWindow)
{
    const QString page = Platform::AdjustAboutPage(
        QStringLiteral("<p><a href=\"https://example.org/a\">a</a> <A HREF='b' "
                       "target='_self'>b</A> <a target=frame href=c>c</a></p>"));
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
    Platform::RunAboutDialog(nullptr, content);
}

TEST(ColourPicker, OpacityEditAboveTheRangeBecomes255)
{
    std::uint32_t colorRef = ColorRefOf(Platform::ColorF { 0, 0, 1, 0.5f });
    ColorPickerData data;
    data.opacity = 127;
    data.command = 100;
    CustomColors custom {};
    WhenDialogOpens([](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("740"));
        auto *track = dialog->findChild<QSlider *>(QStringLiteral("1015"));
        EXPECT_EQ(edit->text(), QStringLiteral("127"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("300"));
        EXPECT_EQ(edit->text(), QStringLiteral("255"));
        EXPECT_EQ(track->value(), 255);
        dialog->accept();
    });
    ASSERT_TRUE(RunColorPicker(nullptr, &colorRef, &custom, &data));
    EXPECT_EQ(data.opacity, 255);
    EXPECT_EQ(colorRef, 0xFF0000u); // the blue it started with
}

TEST(ColourPicker, ColorRefTruncatesEachChannel)
{
    EXPECT_EQ(ColorRefOf(Platform::ColorF { 1, 0.5f, 0.1f, 1 }), 0x19'7F'FFu);
    const Platform::ColorF back = PickedColor(0x19'7F'FFu, 51);
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 127 / 255.0f);
    EXPECT_FLOAT_EQ(back.a, 0.2f);
}

} // namespace
