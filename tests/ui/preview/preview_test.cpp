// The preview pane in a child window of a main window that records the notifications the
// pane passes on: its pages, mode switches with the operation carried across, the leave
// question, the board commands and the text-font setting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointingDevice>
#include <QPushButton>
#include <QTimer>

#include "platform/paths/working_folder.h"
#include "platform/playback/playback_engine.h"
#include "playback_files.h"
#include "platform/stylus/himetric.h"
#include "platform/stylus/tablet_registry.h"
#include "private_folders.h"
#include "settings/setting_formats.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"
#include "settings/text_table.h"
#include "ui/preview/window_preview.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

// Runs work on the modal dialog once it is open.
void WhenDialogOpens(std::function<void(QDialog *)> work)
{
    // singleShot(0) queues the work on the event loop. It therefore runs only once the caller has
    // gone on to the call that opens the modal dialog and that dialog's loop handles events. It
    // must be queued before the command that opens the dialog.
    QTimer::singleShot(0, [work] {
        // The dialog is taken as the active modal widget, so only one modal dialog may be open
        // when the work runs.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT inside the lambda returns from the lambda only, not from the test that
        // queued it.
        ASSERT_NE(dialog, nullptr);
        work(dialog);
    });
}

// Picks the path in the file dialog once it opens.
void AnswerFileDialog(const QString &path)
{
    WhenDialogOpens([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        // selectFile followed by accept hands the path back to the code that opened the dialog, as
        // a user's choice would.
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
    });
}

// Clicks the message-box button whose object name is the given text. The tests pass "1" for Yes
// and "2" for No.
void AnswerMessageBox(const char *button)
{
    WhenDialogOpens([button](QDialog *dialog) {
        auto *answer = dialog->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(answer, nullptr);
        answer->click();
    });
}

class PreviewTest : public MainWindowFixture {
protected:
    // Makes the pane and waits until its start-up has made the three pages.
    ComPtr<WindowPreview> MakePane()
    {
        // MakeBar makes the pane as a child window at 50,50, sized 640×360, and stores that window
        // in the window member.
        ComPtr<WindowPreview> pane = MakeBar<WindowPreview>(50, 50, 640, 360, &window);
        QDeadlineTimer deadline(10000);
        // The start-up thread hands its pages over through the message queue, so events are run in
        // 10 ms slices for up to 10 s until CurrentSource is set.
        while (!pane->CurrentSource() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // EXPECT and not ASSERT, since gtest's ASSERT cannot be used in a function that returns a
        // value. Tests that depend on the pages check again.
        EXPECT_NE(pane->CurrentSource(), nullptr) << "the start-up never made the pages";
        return pane;
    }

    void Command(WORD command, WORD value = 0, LPARAM lParam = 0)
    {
        // The message is sent straight to the pane's window, with the command in the low word of
        // wParam and the value in the high word. lParam carries a number or a pointer, depending
        // on the command.
        Platform::SendMessage(HandleOf(window.Get()), WM_COMMAND, MAKEWPARAM(command, value), lParam);
    }

    // The tip texts that reached the main window on the notification channel.
    std::vector<QString> Tips()
    {
        // Running the event loop first lets queued notifications reach the recorder before its
        // list is read.
        QCoreApplication::processEvents();
        std::vector<QString> tips;
        // A tip is a notification with command 144 and code 6 whose lParam points to a
        // StatusNotice. Entries without an lParam are skipped.
        for (const ReceivedCommand &c : recorder->commands)
            if (c.command == 144 && c.value == 6 && c.lParam)
                tips.push_back(reinterpret_cast<const StatusNotice *>(c.lParam)->text);
        return tips;
    }

    // A white picture of the size in the test's home; its path.
    QString SaveWhitePicture(const QString &name, int width, int height)
    {
        // The picture is written under the test's private root, so each test makes its own file.
        const QString path = folders.Root() + QLatin1Char('/') + name;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Opens the file through the open-file command; the tips it gave.
    std::vector<QString> OpenFileTips(const QString &path)
    {
        // Clearing the record first leaves only what this open produced, so Tips().back() is this
        // file's tip.
        recorder->commands.clear();
        // The answer is queued before the command, because the command waits in the file dialog's
        // modal loop until it is answered.
        AnswerFileDialog(path);
        Command(PreviewCommand::kOpenFile);
        return Tips();
    }

    // The documents folder (the default of the picture folders) lives in the test's home.
    PrivateFolders folders;
    ComPtr<IWindow> window;
};

TEST_F(PreviewTest, StartUpMakesThreePagesWithTheLivePageCurrent)
{
    ComPtr<WindowPreview> pane = MakePane();
    ASSERT_NE(pane->CurrentSource(), nullptr);
    EXPECT_EQ(pane->CurrentSource(), pane->LiveSource());
    // Only the current page runs in video mode 1; the two others stay at 0.
    EXPECT_EQ(pane->LiveSource()->VideoMode(), 1);
    EXPECT_EQ(pane->BoardSource()->VideoMode(), 0);
    EXPECT_EQ(pane->PlaybackSource()->VideoMode(), 0);
    EXPECT_EQ(pane->Mode(), kModeLive);
    // The picture folders default to the documents folder's program folder and are stored.
    QString stored;
    // The stored record path matches the pane's folder, which exists on disk and lies under the
    // test's root.
    EXPECT_EQ(ReadSettingString(SettingNames::kRecordPath, &stored), kSettingsOk);
    EXPECT_EQ(stored, pane->RecordFolder());
    EXPECT_TRUE(QDir(pane->RecordFolder()).exists());
    EXPECT_TRUE(pane->RecordFolder().startsWith(folders.Root()));
}

TEST_F(PreviewTest, AModeChosenBeforeThePagesExistIsTheOneShown)
{
    // The pane is built by hand, not through MakePane, so the test can act before the start-up's
    // pages arrive.
    ComPtr<WindowPreview> pane;
    ASSERT_EQ(SharedObject<WindowPreview>::CreateObject(&pane), S_OK);
    IWindowMessageHandler *handler = pane.Get();
    ASSERT_EQ(factory->CreateChildOrTopWindow(50, 50, 640, 360, handler, main.Get(), window.Put()), S_OK);
    window->SetMessageHandler(handler);
    // The start-up thread hands its pages over through the message queue, which has not run.
    ASSERT_EQ(pane->CurrentSource(), nullptr);
    // The mode is chosen while no page exists. After the wait, the board is current and the only
    // page in video mode 1, so the mode was kept and applied when the pages came.
    pane->SetMode(kModeDrawing);
    QDeadlineTimer deadline(10000);
    while (!pane->CurrentSource() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(pane->CurrentSource(), pane->BoardSource());
    EXPECT_EQ(pane->Mode(), kModeDrawing);
    EXPECT_EQ(pane->BoardSource()->VideoMode(), 1);
    EXPECT_EQ(pane->LiveSource()->VideoMode(), 0);
}

TEST_F(PreviewTest, SetModeCarriesTheRectangleToTheNewPageScaledToItsCanvas)
{
    ComPtr<WindowPreview> pane = MakePane();
    ASSERT_EQ(pane->SetMode(kModeDrawing), S_OK);
    ASSERT_EQ(pane->CurrentSource(), pane->BoardSource());
    // Value 1 picks the 4:3 board, which DrawingSizeCommandPicksTheBoardShape shows as 1920×1440.
    Command(PreviewCommand::kDrawingSize, 1); // a 4:3 board
    DrawDevice &board = pane->BoardSource()->Device();
    // Present applies the new shape, so the canvas size read next is the 4:3 one.
    board.Present();
    const float boardWidth = static_cast<float>(board.CanvasWidth());
    const float boardHeight = static_cast<float>(board.CanvasHeight());
    ASSERT_GT(boardWidth, 0);

    // Command 69 selects tool 6, the rectangle, which leaves one unfinished operation after the
    // drag.
    Command(69); // rectangle
    EXPECT_EQ(pane->Tool(), 6);
    board.MouseDown(100, 80);
    board.MouseMove(300, 200);
    board.MouseUp(300, 200);
    std::vector<Platform::Point2F> drawn;
    OperationKind kind = OperationKind::None;
    board.GetCurrentOperation(&drawn, &kind, nullptr);
    ASSERT_EQ(kind, OperationKind::Rectangle);
    ASSERT_GE(drawn.size(), 2u);

    // Switching pages carries the unfinished operation over to the live page.
    ASSERT_EQ(pane->SetMode(kModeLive), S_OK);
    ASSERT_EQ(pane->CurrentSource(), pane->LiveSource());
    DrawDevice &live = pane->LiveSource()->Device();
    std::vector<Platform::Point2F> carried;
    OperationKind carriedKind = OperationKind::None;
    live.GetCurrentOperation(&carried, &carriedKind, nullptr);
    EXPECT_EQ(carriedKind, OperationKind::Rectangle);
    ASSERT_EQ(carried.size(), drawn.size());
    // Each axis has its own scale, the live canvas size over the board's. Every carried point must
    // equal the drawn point times that scale, within 0.01.
    const float sx = static_cast<float>(live.CanvasWidth()) / boardWidth;
    const float sy = static_cast<float>(live.CanvasHeight()) / boardHeight;
    EXPECT_NE(sy, 1.0f); // a 16:9 page under a 4:3 board: the points really move
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NEAR(carried[i].x, drawn[i].x * sx, 0.01f) << i;
        EXPECT_NEAR(carried[i].y, drawn[i].y * sy, 0.01f) << i;
    }
    // The selected tool moves over to the live page as well.
    EXPECT_EQ(live.GetToolState().selectedTool, 6);
}

TEST_F(PreviewTest, DrawingSizeCommandPicksTheBoardShape)
{
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    DrawDevice &board = pane->BoardSource()->Device();
    // Value 0 gives 1920×1080 and value 1 gives 1920×1440. The unknown value 7 comes after 0, so
    // keeping the size means staying at 1080.
    const struct {
        WORD value;
        std::uint32_t width, height;
    } cases[] = {{1, 1920, 1440}, {0, 1920, 1080}, {7, 1920, 1080}}; // an unknown preset changes nothing
    for (const auto &c : cases) {
        Command(PreviewCommand::kDrawingSize, c.value);
        // Present applies the command before the video size is read.
        board.Present();
        EXPECT_EQ(board.VideoWidth(), c.width) << c.value;
        EXPECT_EQ(board.VideoHeight(), c.height) << c.value;
    }
}

TEST_F(PreviewTest, BoardColourCommandsAreStoredAndTheDrawingModeReadsThem)
{
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    // White gives the border a green of 1.0 and stores 0xFFFFFFFF. Black stores 0x000000FF, which
    // is only the alpha byte set.
    Command(PreviewCommand::kWhiteBoard);
    EXPECT_FLOAT_EQ(pane->BoardSource()->Device().BorderColor().g, 1.0f);
    std::uint32_t stored = 0;
    ASSERT_EQ(ReadSettingDword(SettingNames::kHorverBorderColor, &stored), kSettingsOk);
    EXPECT_EQ(stored, 0xFFFFFFFFu);
    Command(PreviewCommand::kBlackBoard);
    ASSERT_EQ(ReadSettingDword(SettingNames::kHorverBorderColor, &stored), kSettingsOk);
    EXPECT_EQ(stored, 0x000000FFu);

    // Stored values as another run left them: alpha in the low byte, then red, green, blue.
    const struct {
        std::uint32_t value;
        float r, g, b;
    } cases[] = {{0x0000FFFFu, 1, 0, 0}, {0xFF0000FFu, 0, 0, 1}};
    // With the byte order above, 0x0000FFFF sets alpha and red, so it is pure red. 0xFF0000FF sets
    // alpha and the top byte, blue, so it is pure blue.
    for (const auto &c : cases) {
        ASSERT_EQ(WriteSettingDword(SettingNames::kHorverBorderColor, c.value), kSettingsOk);
        // Leaving the drawing mode and coming back makes it read the stored colour again. Alpha
        // always comes out as 1.
        pane->SetMode(kModeLive);
        pane->SetMode(kModeDrawing);
        const Platform::ColorF color = pane->BoardSource()->Device().BorderColor();
        EXPECT_FLOAT_EQ(color.r, c.r) << std::hex << c.value;
        EXPECT_FLOAT_EQ(color.g, c.g) << std::hex << c.value;
        EXPECT_FLOAT_EQ(color.b, c.b) << std::hex << c.value;
        EXPECT_FLOAT_EQ(color.a, 1.0f) << std::hex << c.value;
    }
}

TEST_F(PreviewTest, ToolCommandsSelectToolsAndEditCommandsKeepTheStoredOne)
{
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    const struct {
        WORD command;
        int storedTool;
    } steps[] = {{64, 1}, {65, 2}, {66, 3}, {68, 5}, {69, 6}, {70, 7}, {71, 8}, {72, 9},
                 {67, 9}, {73, 9}, {74, 9}, {75, 0}};
    for (const auto &step : steps) {
        Command(step.command);
        EXPECT_EQ(pane->Tool(), step.storedTool) << step.command;
    }
}

TEST_F(PreviewTest, ConfirmLeaveAsksWhileTheIntervalTimerRuns)
{
    ComPtr<WindowPreview> pane = MakePane();
    std::int32_t point[2] = {100, 120};
    // The timer command takes, in lParam, a pointer to a point of two int32 values, and opens the
    // timer dialog.
    Command(PreviewCommand::kIntervalTimer, 0, reinterpret_cast<LPARAM>(point));
    ASSERT_NE(pane->TimerState().dialog, nullptr);
    // The run state is set directly, without pressing Run in the dialog.
    pane->TimerState().runState = kTimerRunning;

    AnswerMessageBox("2"); // No
    // Answering No returns 1, the pane stays, and the timer keeps running with its dialog still
    // open.
    EXPECT_EQ(pane->ConfirmLeave(), 1);
    EXPECT_EQ(pane->TimerState().runState, kTimerRunning);
    EXPECT_NE(pane->TimerState().dialog, nullptr);
    EXPECT_TRUE(Platform::IsWindow(pane->TimerState().dialog));

    AnswerMessageBox("1"); // Yes
    // Answering Yes returns 0, stops the timer and closes the dialog, clearing its handle.
    EXPECT_EQ(pane->ConfirmLeave(), 0);
    EXPECT_EQ(pane->TimerState().runState, kTimerIdle);
    EXPECT_EQ(pane->TimerState().dialog, nullptr);

    // Nothing running: no question.
    EXPECT_EQ(pane->ConfirmLeave(), 0);
}

TEST_F(PreviewTest, ConfirmLeaveAsksWhileRecording)
{
    ComPtr<WindowPreview> pane = MakePane();
    // The same question guards a recording: No keeps the flag and Yes clears it.
    pane->SetRecordingFlag(true);
    AnswerMessageBox("2");
    EXPECT_EQ(pane->ConfirmLeave(), 1);
    EXPECT_TRUE(pane->Recording());
    AnswerMessageBox("1");
    EXPECT_EQ(pane->ConfirmLeave(), 0);
    EXPECT_FALSE(pane->Recording());
}

TEST_F(PreviewTest, ASnapshotIntoAFolderThatCannotBeMadeIsToldOnTheTopBar)
{
    // The picture folder would have to be made inside a plain file.
    const QString blocker = folders.Root() + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The stored record path lies below a plain file, so the picture folder can never be made.
    ASSERT_EQ(WriteSettingString(SettingNames::kRecordPath, blocker + QStringLiteral("/pictures")), kSettingsOk);

    // SetText gives the failure message a known text, so the tip can be matched whatever the
    // language.
    SetText(QStringLiteral("Picture not saved"), QStringLiteral("Picture not saved"));
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    recorder->commands.clear();
    Command(PreviewCommand::kSnapshot);
    const std::vector<QString> tips = Tips();
    ASSERT_FALSE(tips.empty());
    // Only the prefix is compared, since the tip goes on after the message.
    EXPECT_TRUE(tips.back().startsWith(QStringLiteral("Picture not saved"))) << tips.back().toStdString();
    // A series goes on after a failed shot: the next one is tried (and told) again.
    EXPECT_TRUE(FAILED(pane->TakeIntervalSnapshot()));
}

TEST_F(PreviewTest, AnExportThatCannotBeWrittenIsToldOnTheTopBar)
{
    SetText(QStringLiteral("Picture not saved"), QStringLiteral("Picture not saved"));
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    recorder->commands.clear();
    // A folder that exists but takes no files, whoever runs the test.
    const QString target = QStringLiteral("/proc/docuvio-export.png");
    // The tip is the message, a newline, then the full target path.
    AnswerFileDialog(target);
    Command(PreviewCommand::kExportImage);
    const std::vector<QString> tips = Tips();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), QStringLiteral("Picture not saved\n") + target);
}

TEST_F(PreviewTest, ASnapshotOfTheBoardIsWrittenIntoThePictureFolder)
{
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    const QDir folder(pane->RecordFolder());
    // A snapshot of the board adds exactly one file to the picture folder.
    const auto before = folder.entryList(QDir::Files).size();
    Command(PreviewCommand::kSnapshot);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), before + 1);
}

TEST_F(PreviewTest, StoredTextFontGivesFaceAndSize)
{
    const struct {
        const char *stored;
        const char *face;
        float size;
    } cases[] = {{"Arial Black,36", "Arial Black", 36}, {"Face, with comma,20", "Face, with comma", 20}, {"", "Calibri", 48}};
    for (const auto &c : cases) {
        ASSERT_EQ(WriteSettingString(SettingNames::kTextFont, QString::fromUtf8(c.stored)), kSettingsOk);
        ComPtr<WindowPreview> pane;
        // The values are read right after CreateObject, with no window or start-up needed.
        ASSERT_EQ(SharedObject<WindowPreview>::CreateObject(&pane), S_OK);
        EXPECT_EQ(pane->SavedFontFace(), QString::fromUtf8(c.face)) << c.stored;
        EXPECT_FLOAT_EQ(pane->SavedFontSize(), c.size) << c.stored;
        EXPECT_EQ(pane->TextFont().Family(), QString::fromUtf8(c.face)) << c.stored;
        EXPECT_EQ(pane->TextFont().weight, 400);
        EXPECT_EQ(pane->TextFont().stretch, 5);
    }
}

TEST_F(PreviewTest, TheFontDialogSetsEveryPageAndTheSetting)
{
    ComPtr<WindowPreview> pane = MakePane();
    // The chosen font is DejaVu Sans at 30 points with underline set.
    WhenDialogOpens([](QDialog *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        ASSERT_NE(fonts, nullptr);
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(30);
        chosen.setUnderline(true);
        fonts->setCurrentFont(chosen);
        fonts->accept();
    });
    Command(PreviewCommand::kTextFont);
    // The accepted font reaches the pane, with its underline, and all three pages. The setting
    // stores only face and size as "face,size".
    EXPECT_EQ(pane->SavedFontFace(), QStringLiteral("DejaVu Sans"));
    EXPECT_FLOAT_EQ(pane->SavedFontSize(), 30);
    EXPECT_EQ(pane->TextFont().underline, 1);
    for (CPreview *page : {pane->BoardSource(), pane->LiveSource(), pane->PlaybackSource()}) {
        EXPECT_EQ(page->Device().TextFont().Family(), QStringLiteral("DejaVu Sans"));
        EXPECT_FLOAT_EQ(page->Device().TextFont().size, 30);
    }
    QString stored;
    ASSERT_EQ(ReadSettingString(SettingNames::kTextFont, &stored), kSettingsOk);
    EXPECT_EQ(stored, QStringLiteral("DejaVu Sans,30"));

    // Cancelled: nothing changes.
    WhenDialogOpens([](QDialog *dialog) { dialog->reject(); });
    // After a cancel the size is still the 30 of the accepted font.
    Command(PreviewCommand::kTextFont);
    EXPECT_FLOAT_EQ(pane->SavedFontSize(), 30);
}

TEST_F(PreviewTest, ImportedPictureBecomesTheCurrentOperationAndItsFolderIsKept)
{
    const QString folder = folders.Root() + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = folder + QStringLiteral("/mark.png");
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    WhenDialogOpens([picture](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        // The import dialog offers only the PNG filter.
        EXPECT_EQ(files->nameFilters(), QStringList {QStringLiteral("PNG File(*.png)")});
        files->selectFile(picture);
        static_cast<QDialog *>(files)->accept();
    });
    Command(PreviewCommand::kImportImage);
    // The folder of the picked file is kept both on the pane and in the import/export setting.
    EXPECT_EQ(pane->ImportExportFolder(), folder);
    QString stored;
    ASSERT_EQ(ReadSettingString(SettingNames::kImportAndExportPath, &stored), kSettingsOk);
    EXPECT_EQ(stored, folder);
    OperationKind kind = OperationKind::None;
    pane->BoardSource()->Device().GetCurrentOperation(nullptr, &kind, nullptr);
    // The imported picture becomes the board's current operation, of kind ImportedImage.
    EXPECT_EQ(kind, OperationKind::ImportedImage);
}

TEST_F(PreviewTest, AnOpenedPictureBecomesThePageBackgroundWithATip)
{
    // The upper-case .PNG extension still opens as a picture.
    const QString picture = SaveWhitePicture(QStringLiteral("page.PNG"), 800, 600);
    SetText(QStringLiteral("Open file"), QStringLiteral("Open file"));

    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModePlayback);
    const std::vector<QString> tips = OpenFileTips(picture);
    DrawDevice &page = pane->PlaybackSource()->Device();
    // On the playback page the picture sets the video size to its own 800×600.
    EXPECT_EQ(page.VideoWidth(), 800u);
    EXPECT_EQ(page.VideoHeight(), 600u);
    ASSERT_FALSE(tips.empty());
    // An open's tip names only the file, not its folder, unlike the export tip.
    EXPECT_EQ(tips.back(), QStringLiteral("Open file\npage.PNG"));
    // Code 12 is the notification that a still picture was opened.
    EXPECT_TRUE(std::any_of(recorder->commands.begin(), recorder->commands.end(),
                            [](const ReceivedCommand &c) { return c.command == 144 && c.value == 12; }));
}

TEST_F(PreviewTest, AVideoFilePlaysOnThePlaybackPageAndTheBarCommandsDriveIt)
{
    const QString video = folders.Root() + QStringLiteral("/clip.AVI");
    // A small MJPG AVI with an upper-case extension.
    ASSERT_TRUE(MakeVideoFile(video, {VideoContainer::AviMjpg, 64, 48, 40, 10, false}));
    SetText(QStringLiteral("Open file"), QStringLiteral("Open file"));

    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModePlayback);
    const std::vector<QString> tips = OpenFileTips(video);
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), QStringLiteral("Open file\nclip.AVI"));
    // Duration, resolution and "opened" reach the main window through the pane.
    auto received = [&](WORD code) {
        return std::any_of(recorder->commands.begin(), recorder->commands.end(),
                           [&](const ReceivedCommand &c) { return c.command == 144 && c.value == code; });
    };
    QDeadlineTimer deadline(10000);
    // The duration, resolution and opened notices (codes 7, 18 and 10) arrive later, so the loop
    // waits up to 10 s for all three.
    while (!(received(7) && received(18) && received(10)) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(received(7) && received(18) && received(10));
    EXPECT_FALSE(received(12)); // not a still picture

    Platform::PlaybackEngine &engine = Platform::PlaybackEngine::Instance();
    Command(PreviewCommand::kPlay);
    EXPECT_TRUE(engine.Playing());
    Command(PreviewCommand::kPause);
    EXPECT_FALSE(engine.Playing());
    // A seek at 500, sent with values 0 then 1, leaves the engine paused, since it was paused when
    // the seek began.
    Command(PreviewCommand::kSeek, 0, 500);
    Command(PreviewCommand::kSeek, 1, 500);
    EXPECT_FALSE(engine.Playing()); // paused before the slider was pressed
    // The volume travels in lParam and is stored as the volume setting.
    Command(PreviewCommand::kVolume, 0, 42);
    std::uint32_t volume = 0;
    ASSERT_EQ(ReadSettingDword(SettingNames::kVolumeValue, &volume), kSettingsOk);
    EXPECT_EQ(volume, 42u);

    // A picture opened afterwards stops the video.
    const QString picture = SaveWhitePicture(QStringLiteral("page.png"), 320, 240);
    // Play first, so the next step shows that opening a picture stops the video.
    Command(PreviewCommand::kPlay);
    OpenFileTips(picture);
    EXPECT_FALSE(engine.Playing());
}

TEST_F(PreviewTest, AFileNamedAsAVideoThatIsNoneIsToldAsNotOpened)
{
    const QString path = folders.Root() + QStringLiteral("/notes.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under a video extension.
    file.write(QByteArray("Minutes of the meeting.\n").repeated(50));
    file.close();
    SetText(QStringLiteral("Video not opened"), QStringLiteral("Video not opened"));

    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModePlayback);
    const std::vector<QString> tips = OpenFileTips(path);
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), QStringLiteral("Video not opened\nnotes.mp4"));
}

TEST_F(PreviewTest, APictureThatCannotBeReadIsToldAsNotOpened)
{
    const QString picture = folders.Root() + QStringLiteral("/broken.png");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file begins like a PNG but holds no picture data after that.
    file.write("\x89PNG\r\n\x1a\n but nothing more");
    file.close();
    SetText(QStringLiteral("Picture not opened"), QStringLiteral("Picture not opened"));

    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    const std::vector<QString> tips = OpenFileTips(picture);
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), QStringLiteral("Picture not opened\nbroken.png"));
}

TEST_F(PreviewTest, APictureNoCanvasCanHoldIsToldAsTooLargeAndTheBoardStays)
{
    // At 500×8000 the picture fits no canvas. The board's video size must stay as it was.
    const QString picture = SaveWhitePicture(QStringLiteral("tall.png"), 500, 8000);
    SetText(QStringLiteral("Picture too large"), QStringLiteral("Picture too large"));

    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    DrawDevice &board = pane->BoardSource()->Device();
    const std::uint32_t width = board.VideoWidth();
    const std::uint32_t height = board.VideoHeight();
    const std::vector<QString> tips = OpenFileTips(picture);
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), QStringLiteral("Picture too large\ntall.png"));
    EXPECT_EQ(board.VideoWidth(), width);
    EXPECT_EQ(board.VideoHeight(), height);
}

TEST_F(PreviewTest, ACutOutWhosePictureCannotBeWrittenIsToldAndChangesNothing)
{
    SetText(QStringLiteral("Picture not saved"), QStringLiteral("Picture not saved"));
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    Command(72); // the selection tool (9)
    DrawDevice &board = pane->BoardSource()->Device();
    ASSERT_EQ(board.GetToolState().selectedTool, 9);
    // Drags out a selection from 100,100 to 300,200.
    board.MouseDown(100, 100);
    board.MouseMove(300, 200);
    board.MouseUp(300, 200);
    // The working folder cannot be made: a plain file has its name.
    const QString folder = WorkingFolderPath();
    // The working folder path ends in a separator, which chopped(1) drops. The parent is made, the
    // folder removed, and a plain file created under the folder's name.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder.chopped(1)).path()));
    QDir(folder).removeRecursively();
    QFile blocker(folder.chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    recorder->commands.clear();
    // The failed cut-out tips the message with the folder path, commits nothing and keeps the
    // selection tool in effect.
    Command(PreviewCommand::kCutOut);
    const std::vector<QString> tips = Tips();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), QStringLiteral("Picture not saved\n") + folder);
    EXPECT_EQ(board.CommittedCount(), 0);
    EXPECT_EQ(board.GetToolState().effectiveTool, 9);
}

// A pen of the test's own, known to the tablet registry as input from it would be.
const QPointingDevice *TestPen()
{
    // Static, so every test gets the same device object with id 7001; it is never deleted.
    static const auto *device = new QPointingDevice(QStringLiteral("preview test pen"), 7001,
        QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 2);
    return device;
}

// Window pixels in stylus units, at the screen's pixel ratio as the pane reads them.
LONG Himetric(int pixels)
{
    // The dpi is 96 times the device pixel ratio, so these values land on the intended window
    // pixels.
    return Platform::DevicePixelsToHimetric(pixels, 96 * qApp->devicePixelRatio());
}

TEST_F(PreviewTest, PenPacketsDrawAtTheLastPacketOfTheBuffer)
{
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    DrawDevice &board = pane->BoardSource()->Device();
    // Registering the pen makes it known to the registry. The StylusInfo returned is what the pane
    // is given.
    const Platform::StylusInfo pen = Platform::TabletRegistry::Instance().Register(
        TestPen(), Platform::TabletDeviceKind::Pen, Platform::StylusCursor::Tip, 1);

    // A down packet holds x and y in stylus units, then a third value.
    const LONG down[3] = {Himetric(100), Himetric(100), 512};
    EXPECT_EQ(pane->OnStylusDown(pen, 3, down), S_OK);
    // Three packets of six values: the position is that of the last, values 12 and 13.
    LONG packets[18] = {};
    packets[0] = Himetric(10), packets[1] = Himetric(10);
    packets[6] = Himetric(20), packets[7] = Himetric(20);
    packets[12] = Himetric(200), packets[13] = Himetric(150);
    // Three packets are passed as 18 values. Only the last position, window 200,150, is drawn,
    // mapped to canvas coordinates.
    EXPECT_EQ(pane->OnStylusPackets(pen, 3, 18, packets), S_OK);
    const std::vector<Platform::Point2F> points = board.CurrentPoints();
    ASSERT_FALSE(points.empty());
    const Platform::Point2F expected = board.WindowToCanvas(200, 150);
    EXPECT_NEAR(points.back().x, expected.x, 0.01f);
    EXPECT_NEAR(points.back().y, expected.y, 0.01f);

    const int before = board.CommittedCount();
    const LONG up[3] = {Himetric(200), Himetric(150), 0};
    // Lifting the pen commits the stroke, and the log records the pen's down and up.
    EXPECT_EQ(pane->OnStylusUp(pen, 3, up), S_OK);
    EXPECT_EQ(board.CommittedCount(), before + 1);
    const std::string log = folders.ReadLog();
    EXPECT_NE(log.find("StylusDown Pen"), std::string::npos);
    EXPECT_NE(log.find("StylusUp Pen"), std::string::npos);
}

TEST_F(PreviewTest, AStylusThatCannotBeIdentifiedDrawsNothing)
{
    ComPtr<WindowPreview> pane = MakePane();
    pane->SetMode(kModeDrawing);
    DrawDevice &board = pane->BoardSource()->Device();
    // Ids the registry never saw make both down and up fail, with nothing committed and no current
    // operation left.
    const Platform::StylusInfo unknown {999999, 999999, false};
    const LONG packet[3] = {Himetric(100), Himetric(100), 512};
    EXPECT_TRUE(FAILED(pane->OnStylusDown(unknown, 3, packet)));
    EXPECT_TRUE(FAILED(pane->OnStylusUp(unknown, 3, packet)));
    EXPECT_EQ(board.CommittedCount(), 0);
    EXPECT_EQ(board.CurrentOperation().Get(), nullptr);
}

TEST(StylusToPixels, TruncatesAtTheWindowDpi)
{
    const struct {
        LONG value;
        double dpi;
        float pixels;
    } cases[] = {{2646, 96, 100}, {2645, 96, 99}, {2646, 192, 200}, {2646, 0, 100}, {0, 96, 0}};
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(StylusToPixels(c.value, c.value, c.dpi).x, c.pixels) << c.value << " at " << c.dpi;
        // What the platform reports for a whole pixel comes back as that pixel.
        EXPECT_FLOAT_EQ(StylusToPixels(Platform::DevicePixelsToHimetric(c.pixels, c.dpi > 0 ? c.dpi : 96), 0, c.dpi).x,
                        c.pixels);
    }
}

} // namespace
