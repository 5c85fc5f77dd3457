// The bars in real windows under a main window that records what reaches it: the commands
// each click sends, the states that follow, and the updates of code 144.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>

#include "private_folders.h"
#include "settings/settings_store.h"
#include "shell/framework/screen_scale.h"
#include "shell/framework/window.h"
#include "ui/bars/window_bottom_bar.h"
#include "ui/bars/window_bottom_r_bar.h"
#include "ui/bars/window_left_bar.h"
#include "ui/bars/window_right_bar.h"
#include "ui/bars/window_top_bar.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

using Pairs = std::vector<std::pair<int, int>>;

// Each test makes a single bar with MakeBar and checks what reached the main window through
// recorder; Pairs() lists each command with its high-word value, in the order they arrived.
class BarTest : public MainWindowFixture {
protected:
    // Sends the bar an update as the main window's router does.
    static void Notify(IWindow *bar, WORD code, LPARAM lParam)
    {
        // Goes straight to the bar's own window, with kBarNotify in the low word and the update
        // code in the high word, so the bar is tested apart from any router.
        Platform::SendMessage(HandleOf(bar), WM_COMMAND, MAKEWPARAM(kBarNotify, code), lParam);
    }
    static bool Visible(IWindow *window) { return Platform::IsWindowVisible(HandleOf(window)); }

    // Created for every test, before any bar reads or writes settings through it.
    PrivateFolders folders;
};

// --- right bar -------------------------------------------------------------------------

TEST_F(BarTest, RightBarSecondClickOnTheCurrentToolDeselectsIt)
{
    ComPtr<IWindow> window;
    ComPtr<WindowRightBar> bar = MakeBar<WindowRightBar>(950, 50, 50, 496, &window);
    IWindow *pencil = bar->ControlWindow(WindowRightBar::Freehand);
    Click(pencil);
    EXPECT_EQ(StateOf(pencil), ButtonState::Selected);
    Click(pencil);
    EXPECT_EQ(StateOf(pencil), ButtonState::Normal);
    // Selecting the pencil sends 64; the second click on the current tool sends 75 instead of
    // sending 64 again.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 64, 0 }, { 75, 0 } }));
    // The deselect names the pencil button itself as its sender in lParam.
    EXPECT_EQ(recorder->commands[1].lParam, reinterpret_cast<LPARAM>(pencil));
}

TEST_F(BarTest, RightBarAnotherToolReturnsThePreviousOneToNormal)
{
    ComPtr<IWindow> window;
    ComPtr<WindowRightBar> bar = MakeBar<WindowRightBar>(950, 50, 50, 496, &window);
    Click(bar->ControlWindow(WindowRightBar::Line));
    Click(bar->ControlWindow(WindowRightBar::Ellipse));
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowRightBar::Line)), ButtonState::Normal);
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowRightBar::Ellipse)), ButtonState::Selected);
    // Only the newly chosen tool sends a command; the previous one goes back to Normal without
    // sending anything.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 68, 0 }, { 70, 0 } }));
    // CurrentToolCommand follows the last tool chosen, here 70 for the ellipse.
    EXPECT_EQ(bar->CurrentToolCommand(), 70);
}

TEST_F(BarTest, RightBarCutOutKeepsTheSelectedTool)
{
    ComPtr<IWindow> window;
    ComPtr<WindowRightBar> bar = MakeBar<WindowRightBar>(950, 50, 50, 496, &window);
    IWindow *selection = bar->ControlWindow(WindowRightBar::Selection);
    IWindow *cut = bar->ControlWindow(WindowRightBar::CutOut);
    // Cut out starts disabled and takes no click until a selection exists.
    Click(cut);
    EXPECT_TRUE(recorder->commands.empty());
    Click(selection);
    // Update 3 with value 1 is the report that a selection now exists; it enables cut out.
    Notify(window.Get(), 3, 1);
    EXPECT_EQ(StateOf(cut), ButtonState::Normal);
    Click(cut);
    // Cut out sends 73 as a one-off action, and the current tool stays 72.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 72, 0 }, { 73, 0 } }));
    EXPECT_EQ(StateOf(selection), ButtonState::Selected);
    EXPECT_EQ(bar->CurrentToolCommand(), 72);
    // Clicking the selection again still deselects it.
    Click(selection);
    EXPECT_EQ(recorder->commands.back().command, kCommandNoTool);
}

TEST_F(BarTest, RightBarUpdatesEnableAndDisableTheActions)
{
    ComPtr<IWindow> window;
    ComPtr<WindowRightBar> bar = MakeBar<WindowRightBar>(950, 50, 50, 496, &window);
    // Update 2 with value 1 enables Duplicate and value 0 disables it again; neither update sends
    // a command back.
    Notify(window.Get(), 2, 1);
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowRightBar::Duplicate)), ButtonState::Normal);
    Notify(window.Get(), 2, 0);
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowRightBar::Duplicate)), ButtonState::Disabled);
    EXPECT_TRUE(recorder->commands.empty());
}

// --- left bar --------------------------------------------------------------------------

TEST_F(BarTest, LeftBarTogglesSendOnAndOff)
{
    ComPtr<IWindow> window;
    ComPtr<WindowLeftBar> bar = MakeBar<WindowLeftBar>(0, 50, 50, 496, &window);
    // Each toggle is clicked on and then off before the next, which is why the pairs below come
    // two per control.
    for (auto control : { WindowLeftBar::Freeze, WindowLeftBar::FlipH, WindowLeftBar::FlipV }) {
        Click(bar->ControlWindow(control));
        EXPECT_EQ(StateOf(bar->ControlWindow(control)), ButtonState::Selected);
        Click(bar->ControlWindow(control));
        EXPECT_EQ(StateOf(bar->ControlWindow(control)), ButtonState::Normal);
    }
    // Freeze sends 37 with 4 when turned on and 2 when turned off, while the two flips send 1 and
    // 0; the pairs follow the loop's order.
    EXPECT_EQ(recorder->Pairs(),
        (Pairs { { 37, 4 }, { 37, 2 }, { 39, 1 }, { 39, 0 }, { 40, 1 }, { 40, 0 } }));
}

TEST_F(BarTest, LeftBarPlainCommandsAndTheIntervalTimerPoint)
{
    ComPtr<IWindow> window;
    ComPtr<WindowLeftBar> bar = MakeBar<WindowLeftBar>(0, 50, 50, 496, &window);
    // Undo and redo start disabled: nothing is sent until the pane enables them.
    Click(bar->ControlWindow(WindowLeftBar::Undo));
    // Updates 0 and 1 with value 1 enable the undo and redo buttons, so every click in the loop
    // below sends a command.
    Notify(window.Get(), 0, 1);
    Notify(window.Get(), 1, 1);
    for (auto control : { WindowLeftBar::Undo, WindowLeftBar::Redo, WindowLeftBar::EraseAll,
             WindowLeftBar::Snapshot, WindowLeftBar::Import, WindowLeftBar::Export })
        Click(bar->ControlWindow(control));
    // The pairs follow the loop's order; erase all sends 67, outside the 32 to 36 run of the
    // others.
    EXPECT_EQ(recorder->Pairs(),
        (Pairs { { 32, 0 }, { 33, 0 }, { 67, 0 }, { 34, 0 }, { 35, 0 }, { 36, 0 } }));

    // Cleared so the timer's single command is commands[0].
    recorder->commands.clear();
    IWindow *timer = bar->ControlWindow(WindowLeftBar::IntervalTimer);
    Click(timer);
    ASSERT_EQ(recorder->Pairs(), (Pairs { { 41, 1 } }));
    RECT rect;
    timer->GetRect(&rect);
    // The point lives in the bar; it still holds what was sent.
    const auto *point = reinterpret_cast<const POINT *>(recorder->commands[0].lParam);
    // The point is 3 to the right of the button and 160 above its top; for example, rect.right 45
    // and rect.top 500 give (48, 340).
    EXPECT_EQ(point->x, rect.right + 3);
    EXPECT_EQ(point->y, rect.top - 160);
}

TEST_F(BarTest, LeftBarFreezeUpdateShowsTheStateWithoutSending)
{
    ComPtr<IWindow> window;
    ComPtr<WindowLeftBar> bar = MakeBar<WindowLeftBar>(0, 50, 50, 496, &window);
    // The value is the reverse of the state it shows: 0 shows Freeze selected and 1 shows it as
    // Normal, and neither update sends anything.
    Notify(window.Get(), 17, 0);
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowLeftBar::Freeze)), ButtonState::Selected);
    Notify(window.Get(), 17, 1);
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowLeftBar::Freeze)), ButtonState::Normal);
    EXPECT_TRUE(recorder->commands.empty());
}

TEST_F(BarTest, LeftBarModeHidesTheCameraButtonsAndKeepsTheirStates)
{
    ComPtr<IWindow> window;
    ComPtr<WindowLeftBar> bar = MakeBar<WindowLeftBar>(0, 50, 50, 496, &window);
    // FlipH is selected before the switch, so that state can be checked once the button is hidden.
    Click(bar->ControlWindow(WindowLeftBar::FlipH));
    bar->SetMode(kModeDrawing);
    for (auto control : { WindowLeftBar::Freeze, WindowLeftBar::IntervalTimer, WindowLeftBar::FlipH,
             WindowLeftBar::FlipV })
        EXPECT_FALSE(Visible(bar->ControlWindow(control)));
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowLeftBar::Undo)));
    // Hiding a button keeps its state, so FlipH is still selected when live mode brings it back.
    EXPECT_EQ(StateOf(bar->ControlWindow(WindowLeftBar::FlipH)), ButtonState::Selected);
    bar->SetMode(kModeLive);
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowLeftBar::FlipV)));
}

TEST_F(BarTest, LeftBarGeometryIsDividedByTheScaleFactor)
{
    ComPtr<IWindow> window;
    ComPtr<WindowLeftBar> bar = MakeBar<WindowLeftBar>(0, 50, 50, 496, &window);
    // The design values are 5 for x, 45 per button for y starting at 5, and 40 for width, each
    // divided by the scale and cut down to a whole number; for example, at scale 1.25 button 2 has
    // y (5 + 90) / 1.25 = 76.
    const float scale = ScreenScaleFactor();
    for (int i = 0; i < WindowLeftBar::kCount; ++i) {
        HWND hwnd = HandleOf(bar->ControlWindow(static_cast<WindowLeftBar::Control>(i)));
        EXPECT_EQ(hwnd->x(), static_cast<int>(5 / scale));
        EXPECT_EQ(hwnd->y(), static_cast<int>((5 + 45.0f * static_cast<float>(i)) / scale)) << i;
        EXPECT_EQ(hwnd->width(), static_cast<int>(40 / scale));
    }
}

// --- top bar ---------------------------------------------------------------------------

TEST_F(BarTest, TopBarModeButtonsActAsRadioButtons)
{
    ComPtr<IWindow> window;
    ComPtr<WindowTopBar> bar = MakeBar<WindowTopBar>(0, 0, 1000, 50, &window);
    // Live is the mode selected when the bar is created.
    EXPECT_EQ(StateOf(bar->LiveButton()), ButtonState::Selected);
    // The selected mode button sends nothing.
    Click(bar->LiveButton());
    EXPECT_TRUE(recorder->commands.empty());
    Click(bar->DrawingButton());
    EXPECT_EQ(StateOf(bar->DrawingButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(bar->LiveButton()), ButtonState::Normal);
    Click(bar->LiveButton());
    EXPECT_EQ(StateOf(bar->LiveButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(bar->DrawingButton()), ButtonState::Normal);
    // Drawing sends 2 and live sends 0, both with 4 in the high word; playback sends 1, as the
    // refusal test below shows.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 2, 4 }, { 0, 4 } }));
}

TEST_F(BarTest, TopBarRefusedSwitchLeavesThePreviousModeSelected)
{
    ComPtr<IWindow> window;
    ComPtr<WindowTopBar> bar = MakeBar<WindowTopBar>(0, 0, 1000, 50, &window);
    // The recorder answers the mode command with 1; the command is still sent, but the bar keeps
    // the previous mode selected.
    recorder->modeAnswer = 1;
    Click(bar->PlaybackButton());
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 1, 4 } }));
    EXPECT_EQ(StateOf(bar->LiveButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(bar->PlaybackButton()), ButtonState::Normal);
    // Accepted later, the switch happens.
    recorder->modeAnswer = 0;
    Click(bar->PlaybackButton());
    EXPECT_EQ(StateOf(bar->PlaybackButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(bar->LiveButton()), ButtonState::Normal);
}

// A window that is no child of the bar; it counts how often it is asked for its handler.
class ForeignWindow : public Window {
public:
    // Counts calls to GetMessageHandler; a bar that matched the sender first would never make one.
    int handlerQueries = 0;

    HRESULT GetMessageHandler(IWindowMessageHandler **handler) override
    {
        ++handlerQueries;
        return Window::GetMessageHandler(handler);
    }
};

TEST_F(BarTest, TopBarIgnoresAClickNoticeFromAWindowNotItsOwn)
{
    ComPtr<IWindow> window;
    ComPtr<WindowTopBar> bar = MakeBar<WindowTopBar>(0, 0, 1000, 50, &window);
    // The foreign window even carries the bar's playback button as its handler: a bar that
    // looked at the sender's control before matching the sender would find a mode button.
    ComPtr<ForeignWindow> foreign;
    ASSERT_TRUE(SUCCEEDED(SharedObject<ForeignWindow>::CreateObject(&foreign)));
    ComPtr<IWindowMessageHandler> playback;
    ASSERT_TRUE(SUCCEEDED(bar->PlaybackButton()->GetMessageHandler(playback.Put())));
    // Gives the foreign window the playback button's handler, so reading the sender's handler
    // before checking who sent it would look like a click on a mode button.
    foreign->SetMessageHandler(playback.Get());

    // wParam 0 and an lParam naming a window that is not one of the bar's children.
    Platform::SendMessage(HandleOf(window.Get()), WM_COMMAND, 0,
        reinterpret_cast<LPARAM>(static_cast<IWindow *>(foreign.Get())));
    // Zero queries shows the bar rejected the sender before it asked the sender for anything.
    EXPECT_EQ(foreign->handlerQueries, 0);
    EXPECT_TRUE(recorder->commands.empty());
    EXPECT_EQ(StateOf(bar->LiveButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(bar->PlaybackButton()), ButtonState::Normal);
}

TEST_F(BarTest, TopBarKeepsAboutAtTheRightEdge)
{
    ComPtr<IWindow> window;
    ComPtr<WindowTopBar> bar = MakeBar<WindowTopBar>(0, 0, 1000, 50, &window);
    // Narrows the bar window to 700; the events processed next let the bar lay out its buttons
    // again before they are measured.
    window->SetSize(700, 50);
    QCoreApplication::processEvents();
    HWND about = HandleOf(bar->AboutButton());
    // The 7.25 gap is a design value divided by the scale; at scale 1, an about button 30 wide
    // sits at x = int(700 − 30 − 7.25) = 662 and y = 7.
    const float gap = 7.25f / ScreenScaleFactor();
    EXPECT_EQ(about->x(), static_cast<int>(700.0f - static_cast<float>(about->width()) - gap));
    EXPECT_EQ(about->y(), static_cast<int>(gap));
}

TEST_F(BarTest, TopBarNoticeIsShownAndReplaced)
{
    ComPtr<IWindow> window;
    ComPtr<WindowTopBar> bar = MakeBar<WindowTopBar>(0, 0, 1000, 50, &window);
    // The dynamic_cast needs the concrete Text behind the notice window, so a different
    // implementation would fail the ASSERT below.
    auto *text = dynamic_cast<Text *>(InterfaceOf<IText>(bar->NoticeWindow()).Get());
    ASSERT_NE(text, nullptr);
    HWND hwnd = HandleOf(bar->NoticeWindow());
    // Sends the display timer's message directly, so each call is one tick without any waiting on
    // a real timer.
    auto tick = [hwnd] { Platform::SendMessage(hwnd, WM_TIMER, kTextDisplayTimer, 0); };
    StatusNotice first { QStringLiteral("Saved\nfirst"), QString(), 0 };
    Notify(window.Get(), kNotifyStatusNotice, reinterpret_cast<LPARAM>(&first));
    tick();
    tick();
    StatusNotice second { QStringLiteral("Saved\nsecond"), QString(), 0 };
    // The replacement arrives after two ticks of the first notice and is checked after two ticks
    // of its own; the next tick ends the display.
    Notify(window.Get(), kNotifyStatusNotice, reinterpret_cast<LPARAM>(&second));
    tick();
    tick();
    EXPECT_EQ(text->CurrentText(), QStringLiteral("Saved\nsecond"));
    tick();
    EXPECT_FALSE(text->IsShowing());
}

// --- bottom bar ------------------------------------------------------------------------

TEST_F(BarTest, BottomBarZoomButtonsSendExactlyOnePressAndOneRelease)
{
    ComPtr<IWindow> window;
    ComPtr<WindowBottomBar> bar = MakeBar<WindowBottomBar>(0, 550, 650, 50, &window);
    // The zoom out release happens at 500,500, away from where it was pressed, and must still give
    // exactly one release.
    Press(bar->ControlWindow(WindowBottomBar::ZoomOut), 10, 10);
    Release(bar->ControlWindow(WindowBottomBar::ZoomOut), 500, 500);
    Press(bar->ControlWindow(WindowBottomBar::ZoomIn), 10, 10);
    Release(bar->ControlWindow(WindowBottomBar::ZoomIn), 10, 10);
    // Zoom in is posted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Each button sends 3 for its press and 2 for its release, and nothing more.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 114, 3 }, { 114, 2 }, { 115, 3 }, { 115, 2 } }));
}

TEST_F(BarTest, BottomBarRecordButtonFollowsTheRecordingUpdates)
{
    ComPtr<IWindow> window;
    ComPtr<WindowBottomBar> bar = MakeBar<WindowBottomBar>(0, 550, 650, 50, &window);
    IWindow *record = bar->ControlWindow(WindowBottomBar::Record);
    IWindow *settings = bar->ControlWindow(WindowBottomBar::Settings);
    // The record button starts disabled, and clicking it then sends nothing.
    EXPECT_EQ(StateOf(record), ButtonState::Disabled);
    Click(record);
    EXPECT_TRUE(recorder->commands.empty());
    Notify(window.Get(), 16, 1);
    EXPECT_EQ(StateOf(record), ButtonState::Normal);
    // Until the start is reported, a second click asks to start again.
    Click(record);
    Click(record);
    // After a start request, settings are disabled until the stop.
    EXPECT_EQ(StateOf(settings), ButtonState::Disabled);
    // Update 14 reports that recording has started; it shows the recording time and makes the next
    // click a stop.
    Notify(window.Get(), 14, 0);
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowBottomBar::RecordingTime)));
    Click(record);
    // Both clicks before the report ask to start (97 with 1); the click after it stops (97 with
    // 0).
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 97, 1 }, { 97, 1 }, { 97, 0 } }));
    EXPECT_EQ(StateOf(settings), ButtonState::Normal);
    // Update 15 reports the stop and hides the recording time again.
    Notify(window.Get(), 15, 0);
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::RecordingTime)));
}

TEST_F(BarTest, BottomBarShowsThePlayerOnlyOnceAFileIsOpen)
{
    ComPtr<IWindow> window;
    ComPtr<WindowBottomBar> bar = MakeBar<WindowBottomBar>(0, 550, 650, 50, &window);
    // Live mode shows settings and hides the open file button.
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowBottomBar::Settings)));
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::OpenFile)));
    bar->SetMode(kModePlayback);
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::Settings)));
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowBottomBar::OpenFile)));
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::PlayPause)));

    const char16_t duration[] = u"00:01:30";
    // Update 7 carries a pointer to UTF-16 duration text; it marks a file as open and shows the
    // player.
    Notify(window.Get(), 7, reinterpret_cast<LPARAM>(duration));
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowBottomBar::PlayPause)));
    // The volume goes to the main window as 117 with high word 144; with nothing stored it is 50.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 117, 144 } }));
    // The volume travels in lParam.
    EXPECT_EQ(recorder->commands[0].lParam, 50);

    // Leaving playback hides the player; coming back shows it again while the file stays open.
    bar->SetMode(kModeDrawing);
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::PlayPause)));
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowBottomBar::WhiteBoard)));
    bar->SetMode(kModePlayback);
    EXPECT_TRUE(Visible(bar->ControlWindow(WindowBottomBar::PlayPause)));
    // Update 12 hides the player, and it stays hidden after leaving playback and entering it
    // again.
    Notify(window.Get(), 12, 0);
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::PlayPause)));
    bar->SetMode(kModeLive);
    bar->SetMode(kModePlayback);
    EXPECT_FALSE(Visible(bar->ControlWindow(WindowBottomBar::PlayPause)));
}

TEST_F(BarTest, BottomBarPlayButtonAlternatesPlayAndPause)
{
    ComPtr<IWindow> window;
    ComPtr<WindowBottomBar> bar = MakeBar<WindowBottomBar>(0, 550, 650, 50, &window);
    bar->SetMode(kModePlayback);
    const char16_t duration[] = u"00:00:10";
    Notify(window.Get(), 7, reinterpret_cast<LPARAM>(duration));
    // Cleared so the volume command sent on opening the file is not counted.
    recorder->commands.clear();
    IWindow *play = bar->ControlWindow(WindowBottomBar::PlayPause);
    Click(play);
    Click(play);
    Click(play);
    Notify(window.Get(), 11, 0); // the end resets it to the play icon
    Click(play);
    // Clicks alternate 108 and 109; after update 11 the next click sends 108 again instead of 109.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 108, 0 }, { 109, 0 }, { 108, 0 }, { 108, 0 } }));
}

TEST_F(BarTest, BottomBarVolumeComesFromTheSettings)
{
    // Stored before the bar is made, since the slider's value is read from the settings when the
    // bar is built.
    WriteSettingDword(kVolumeValueName, 30);
    ComPtr<IWindow> window;
    ComPtr<WindowBottomBar> bar = MakeBar<WindowBottomBar>(0, 550, 650, 50, &window);
    int volume = 0;
    InterfaceOf<ISlider>(bar->ControlWindow(WindowBottomBar::Volume))->GetValue(&volume);
    EXPECT_EQ(volume, 30);
}

// --- bottom-right bar ------------------------------------------------------------------

class ColourBarTest : public BarTest {
protected:
    // While the colour dialog runs, do() is called on it and then it is closed with accept
    // or reject.
    void WhileDialogRuns(std::function<void(QDialog *)> work, bool accept)
    {
        // A zero-delay timer runs once the event loop turns, which happens inside the modal dialog
        // that the click opens; work and accept are copied because the lambda outlives this call,
        // and a failed ASSERT only returns from the lambda.
        QTimer::singleShot(0, [work, accept] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            work(dialog);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    }
};

TEST_F(ColourBarTest, CancelSendsTheUnchangedColourAfterThePreviews)
{
    ComPtr<IWindow> window;
    ComPtr<WindowBottomRBar> bar = MakeBar<WindowBottomRBar>(650, 550, 350, 50, &window);
    const Platform::ColorF before = bar->LineColorValue();
    WhileDialogRuns(
        [](QDialog *dialog) {
            dialog->findChild<QColorDialog *>()->setCurrentColor(QColor(10, 200, 30));
            dialog->findChild<QSlider *>(QStringLiteral("1015"))->setValue(128);
        },
        false);
    Click(bar->ControlWindow(WindowBottomRBar::LineColor));
    // At least two previews are needed before the final command, because the one before last is
    // checked as a preview.
    ASSERT_GE(recorder->commands.size(), 3u);
    // The previews carry the colour being chosen ...
    for (std::size_t i = 0; i + 1 < recorder->commands.size(); ++i)
        EXPECT_EQ(recorder->commands[i].command, 100);
    // The one before last carries the last change made in the dialog: green 200/255 and opacity
    // 128/255.
    EXPECT_NEAR(recorder->commands[recorder->commands.size() - 2].color.g, 200 / 255.0f, 1e-5);
    EXPECT_NEAR(recorder->commands[recorder->commands.size() - 2].color.a, 128 / 255.0f, 1e-5);
    // ... and the cancel puts the old one back.
    const ReceivedCommand &last = recorder->commands.back();
    EXPECT_EQ(last.command, 100);
    // The last command is still 100, but now it carries the colour from before the dialog opened.
    EXPECT_EQ(last.color, before);
    EXPECT_EQ(bar->LineColorValue(), before);
}

TEST_F(ColourBarTest, OkKeepsTheChosenColourAndOpacity)
{
    ComPtr<IWindow> window;
    ComPtr<WindowBottomRBar> bar = MakeBar<WindowBottomRBar>(650, 550, 350, 50, &window);
    WhileDialogRuns(
        [](QDialog *dialog) {
            dialog->findChild<QColorDialog *>()->setCurrentColor(QColor(255, 0, 0));
            // Typing 300 into the opacity edit turns it into 255.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("740"));
            edit->setText(QString());
            QTest::keyClicks(edit, QStringLiteral("300"));
        },
        true);
    // The fill colour ends with 101 and an opacity of 1, since 300 was capped at 255.
    Click(bar->ControlWindow(WindowBottomRBar::FillColor));
    ASSERT_FALSE(recorder->commands.empty());
    EXPECT_EQ(recorder->commands.back().command, 101);
    EXPECT_EQ(recorder->commands.back().color, (Platform::ColorF { 1, 0, 0, 1 }));
    EXPECT_EQ(bar->FillColorValue(), (Platform::ColorF { 1, 0, 0, 1 }));
}

// The widget of the colour dialog a key is pressed on.
enum class KeyPlace { AsOpened, PickScreenButton, ChooserEdit, OpacityEdit };

// Puts the focus where the key should land and returns that widget, or null when nothing matched;
// the AsOpened case returns early because focus is then left as the toolkit set it.
QWidget *WidgetAt(QDialog *dialog, KeyPlace place)
{
    auto *chooser = dialog->findChild<QColorDialog *>();
    QWidget *widget = nullptr;
    switch (place) {
    case KeyPlace::AsOpened:
        // Where the toolkit puts the focus when the dialog becomes the active window.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        widget = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        return widget;
    case KeyPlace::PickScreenButton:
        // The button is found by its text with mnemonic ampersands removed; when several match,
        // the last one found is used.
        for (QPushButton *button : chooser->findChildren<QPushButton *>())
            if (button->text().remove(u'&').startsWith(QStringLiteral("Pick Screen")))
                widget = button;
        break;
    case KeyPlace::ChooserEdit:
        widget = chooser->findChild<QLineEdit *>();
        break;
    case KeyPlace::OpacityEdit:
        widget = dialog->findChild<QLineEdit *>(QStringLiteral("740"));
        break;
    }
    if (widget) widget->setFocus();
    return widget;
}

TEST_F(ColourBarTest, EscapeCancelsAndEnterAcceptsWithTheChooserKept)
{
    // Each key is tried at each of the four places, so twelve runs, each with a fresh bar.
    const struct {
        Qt::Key key;
        bool accepted;
    } keys[] = { { Qt::Key_Escape, false }, { Qt::Key_Return, true }, { Qt::Key_Enter, true } };
    const KeyPlace places[] = { KeyPlace::AsOpened, KeyPlace::PickScreenButton,
        KeyPlace::ChooserEdit, KeyPlace::OpacityEdit };
    const QColor chosen(10, 200, 30);
    for (const auto &k : keys) {
        for (KeyPlace place : places) {
            const std::string what
                = std::to_string(k.key) + " at " + std::to_string(static_cast<int>(place));
            ComPtr<IWindow> window;
            ComPtr<WindowBottomRBar> bar = MakeBar<WindowBottomRBar>(650, 550, 350, 50, &window);
            const Platform::ColorF before = bar->LineColorValue();
            // Capturing by reference works because the lambda runs inside the Click below, while
            // this iteration's locals are still alive.
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                auto *chooser = dialog->findChild<QColorDialog *>();
                // Counts the finished signals of the embedded chooser; the key must close the
                // outer dialog while the chooser stays open and shown.
                int chooserClosed = 0;
                QObject::connect(
                    chooser, &QDialog::finished, [&chooserClosed] { ++chooserClosed; });
                chooser->setCurrentColor(chosen);
                QWidget *target = WidgetAt(dialog, place);
                ASSERT_NE(target, nullptr) << what;
                QTest::keyClick(target, k.key);
                EXPECT_EQ(chooserClosed, 0) << what << ": the chooser closed itself";
                EXPECT_FALSE(chooser->isHidden()) << what;
                // Rejecting a dialog that is still open lets the Click below return, so one
                // failure does not block the remaining runs.
                if (dialog->isVisible()) {
                    ADD_FAILURE() << what << ": the dialog is still open";
                    dialog->reject();
                }
            });
            Click(bar->ControlWindow(WindowBottomRBar::LineColor));
            // Only the RGB changed in the dialog, so an accepted colour keeps the previous
            // opacity.
            const Platform::ColorF expected = k.accepted
                ? Platform::ColorF { 10 / 255.0f, 200 / 255.0f, 30 / 255.0f, before.a }
                : before;
            ASSERT_FALSE(recorder->commands.empty()) << what;
            EXPECT_EQ(bar->LineColorValue(), expected) << what;
            EXPECT_EQ(recorder->commands.back().color, expected) << what;
            recorder->commands.clear();
            // The bar window is destroyed so the next run starts with a single bar and its own
            // dialog.
            Platform::DestroyWindow(HandleOf(window.Get()));
        }
    }
}

TEST_F(BarTest, BottomRightBarWidthAndFont)
{
    // Stored before the bar is created, so the width slider starts at 7.
    WriteSettingDword(kStrokeWidthName, 7);
    ComPtr<IWindow> window;
    ComPtr<WindowBottomRBar> bar = MakeBar<WindowBottomRBar>(650, 550, 350, 50, &window);
    int width = 0;
    InterfaceOf<ISlider>(bar->ControlWindow(WindowBottomRBar::Width))->GetValue(&width);
    EXPECT_EQ(width, 7);
    Click(bar->ControlWindow(WindowBottomRBar::Font));
    // The font button sends 102 with 0 and nothing else.
    EXPECT_EQ(recorder->Pairs(), (Pairs { { 102, 0 } }));
}

} // namespace
