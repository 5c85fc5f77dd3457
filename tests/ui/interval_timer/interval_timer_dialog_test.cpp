// The interval-timer dialog in real (offscreen) windows: what it shows, the user's typing,
// spins and Run / Pause through its controls, runs driven by WM_TIMER messages sent in
// place of waiting, closing with the question, and one dialog at a time.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/dialog_controls/dialog_item.h"
#include "platform/dialog_controls/progress_bar.h"
#include "platform/dialog_controls/spin_control.h"
#include "platform/window/native_window.h"
#include "settings/default_texts.h"
#include "settings/text_table.h"
#include "base/shared_object.h"
#include "shell/framework/window_factory.h"
#include "shell/framework/window_message_handler.h"
#include "ui/interval_timer/interval_timer_dialog.h"
#include "ui/interval_timer/interval_timer_template.h"

namespace {

using namespace Zivi;
using namespace Zivi::WindowApiHelpers;

// The preview pane's side: the state, and a count of the snapshots asked for with the
// elapsed second of each.
class FakeHost : public IIntervalTimerHost {
public:
    // The dialog reaches this through TimerState. It reads the interval settings from it and
    // writes back the run state, the elapsed seconds and its own handle.
    IntervalTimerState state;
    // Each entry is the elapsed second at which a snapshot was asked for, in order.
    std::vector<int> shots;
    // The value TakeIntervalSnapshot returns. A test sets it to E_FAIL to check that failed
    // snapshots keep the run going.
    HRESULT answer = S_OK;

    virtual ~FakeHost() = default;

    IntervalTimerState &TimerState() override { return state; }
    // Runs inside a snapshot, as the pane's error box runs a nested loop.
    std::function<void()> duringSnapshot;

    HRESULT TakeIntervalSnapshot() override
    {
        // Elapsed is recorded before the nested work runs, so the entry shows the tick that asked
        // for the shot even if that work changes the state.
        shots.push_back(state.elapsed);
        if (duringSnapshot) duringSnapshot();
        return answer;
    }
};

// A handler with no behaviour of its own, used only for the owner window.
class PlainWindow : public WindowMessageHandler {
public:
    using Interfaces = InterfaceList<IWindowMessageHandler>;
};

// Answers the next message box with button 1 (Yes) or 2 (No) once it is open, noting the
// question.
void AnswerNextMessageBox(int button, QString *question)
{
    // This uses the same zero-delay single shot as the other dialogs: it fires inside the message
    // box's modal loop. The label text is read before the click, because the click closes the box.
    QTimer::singleShot(0, [button, question] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no question was asked";
        if (QLabel *label = box->findChild<QLabel *>()) *question = label->text();
        box->findChild<QPushButton *>(QString::number(button))->click();
    });
}

class IntervalTimerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text table is cleared and refilled from the defaults before each test. This undoes
        // any text an earlier test replaced with SetText, such as the long interval title.
        ClearTextTable();
        for (const DefaultTextTable &table : DefaultLanguageTables())
            for (const DefaultText &entry : table.defaults)
                SetText(QString::fromUtf16(entry.key.data(), entry.key.size()),
                    QString::fromUtf16(entry.text.data(), entry.text.size()));
        ComPtr<IWindowFactory> factory;
        ASSERT_TRUE(SUCCEEDED(GetSharedWindowFactory(factory.Put())));
        ComPtr<PlainWindow> handler;
        ASSERT_TRUE(SUCCEEDED(SharedObject<PlainWindow>::CreateObject(&handler)));
        // The owner is a 1000 by 600 top-level window, shown before any dialog is opened with it
        // as owner.
        ASSERT_TRUE(SUCCEEDED(factory->CreateWindowWithStyle(
            0, 0, 1000, 600, handler.Get(), nullptr, kTopLevelWindowStyle, main.Put())));
        main->Show(true);
        main->GetWindowHandle(&owner);
        // The stored position the dialog is expected to open at.
        host.state.position = { 140, 90 };
    }

    void TearDown() override
    {
        // The pane's close stops any run without asking. So no message box is left waiting when
        // the owner is destroyed next.
        CloseIntervalTimerDialog(&host);
        Platform::DestroyWindow(owner);
        // Processing events lets deferred window deletions finish before the next test starts.
        QCoreApplication::processEvents();
    }

    HWND Open()
    {
        // S_OK means a new dialog was made, and host.state.dialog now holds its handle.
        EXPECT_EQ(OpenIntervalTimerDialog(owner, &host), S_OK);
        return host.state.dialog;
    }

    QString TextOf(int id) const { return Platform::GetDialogItemText(host.state.dialog, id, 200); }
    bool Enabled(int id) const { return Platform::IsDialogItemEnabled(host.state.dialog, id); }
    QLineEdit *Edit(int id) const
    {
        return qobject_cast<QLineEdit *>(Platform::FindDialogItem(host.state.dialog, id));
    }
    // Types into the edit as the user does: select all, then the keys.
    void Type(int id, const QString &keys)
    {
        QLineEdit *edit = Edit(id);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // Selecting all first makes the keys replace the whole value, as a user typing over the
        // field does.
        QTest::keyClicks(edit, keys);
    }
    void PressRunPause()
    {
        auto *button = qobject_cast<QPushButton *>(
            Platform::FindDialogItem(host.state.dialog, kRunPauseButton));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    void Tick(int count = 1)
    {
        // Sending stops once host.state.dialog is cleared, which happens when the dialog closes
        // during a tick.
        for (int i = 0; i < count && host.state.dialog; ++i)
            Platform::SendMessage(host.state.dialog, WM_TIMER, 0, 0);
    }
    std::size_t Timers() const
    {
        // Counts the timers the dialog window holds, and gives 0 once the window is gone.
        return Platform::IsWindow(host.state.dialog) ? host.state.dialog->Timers().size() : 0;
    }
    bool EditsAndSpinsEnabled(bool expected) const
    {
        // All four edits and all four spins must share the expected enabled state. The check
        // returns false at the first one that differs.
        for (int id : { kHoursEdit, kMinutesEdit, kSecondsEdit, kCountEdit, kHoursSpin,
                 kMinutesSpin, kSecondsSpin, kCountSpin })
            if (Enabled(id) != expected) return false;
        return true;
    }

    ComPtr<IWindow> main;
    HWND owner = nullptr;
    FakeHost host;
};

TEST_F(IntervalTimerDialogTest, OpensWithTheStoredSettingsAtTheStoredPoint)
{
    // The stored run state and elapsed seconds are reset to idle and 0 when the dialog opens.
    host.state.runState = kTimerPaused; // left from before: opening starts idle
    host.state.elapsed = 17;
    HWND dialog = Open();
    ASSERT_TRUE(Platform::IsWindow(dialog));
    EXPECT_TRUE(dialog->isWindow()) << "a window of its own, not a child";
    EXPECT_EQ(dialog->parentWidget(), owner) << "owned by the main window";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pos(), QPoint(140, 90));
    EXPECT_EQ(Platform::GetWindowText(dialog), QStringLiteral("Interval Timer"));

    // The default settings are 0 h 0 min 6 s for 10 shots, which makes 60 s in all. Hours, minutes
    // and seconds show two digits and the count shows four.
    EXPECT_EQ(TextOf(kHoursEdit), QStringLiteral("00"));
    EXPECT_EQ(TextOf(kMinutesEdit), QStringLiteral("00"));
    EXPECT_EQ(TextOf(kSecondsEdit), QStringLiteral("06"));
    EXPECT_EQ(TextOf(kCountEdit), QStringLiteral("0010"));
    EXPECT_EQ(TextOf(kRequiredTimeText), QStringLiteral("0 hours 1 minutes 0 seconds"));
    EXPECT_EQ(TextOf(kCountDownText), QStringLiteral("-00:01:00"));
    EXPECT_EQ(TextOf(kShotsDoneText), QStringLiteral("0/10"));
    EXPECT_EQ(TextOf(kRunPauseButton), QStringLiteral("Run"));
    EXPECT_EQ(TextOf(kIntervalLabel), QStringLiteral("Interval Time"));
    EXPECT_EQ(TextOf(kProgressLabel), QStringLiteral("Progress"));
    EXPECT_TRUE(Enabled(kRunPauseButton));
    EXPECT_TRUE(EditsAndSpinsEnabled(true));
    EXPECT_EQ(Platform::ProgressBarPosition(dialog, kProgressBar), 0);
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(host.state.elapsed, 0);
}

TEST_F(IntervalTimerDialogTest, SettingsKeptFromEarlierStillDecideRun)
{
    // A stored interval of one second is shown as "01" and keeps Run disabled, just as a typed one
    // does.
    host.state.seconds = 1;
    Open();
    EXPECT_EQ(TextOf(kSecondsEdit), QStringLiteral("01"));
    EXPECT_FALSE(Enabled(kRunPauseButton));
}

TEST_F(IntervalTimerDialogTest, LabelTooWideForItsControlIsShownSmaller)
{
    // The text under this key is shown in the interval label. Eighty W's are far wider than the
    // control, so the font is shrunk while the text stays whole.
    SetText(QStringLiteral("gUh-Ij-Wa5.title"), QString(80, u'W'));
    HWND dialog = Open();
    QWidget *wide = Platform::FindDialogItem(dialog, kIntervalLabel);
    QWidget *fitting = Platform::FindDialogItem(dialog, kCountLabel);
    ASSERT_TRUE(wide && fitting);
    // The count label's text fits, so its font size is the reference the shrunk label must fall
    // below.
    EXPECT_LT(QFontInfo(wide->font()).pixelSize(), QFontInfo(fitting->font()).pixelSize());
    EXPECT_EQ(TextOf(kIntervalLabel), QString(80, u'W'));
}

TEST_F(IntervalTimerDialogTest, TypingOverTheLimitShowsTheLimit)
{
    Open();
    // Minutes above 60 are capped at 60, both in the state and in the edit.
    Type(kMinutesEdit, QStringLiteral("75"));
    EXPECT_EQ(host.state.minutes, 60);
    EXPECT_EQ(TextOf(kMinutesEdit), QStringLiteral("60"));
    // 60 min 6 s, ten times: 10 h 1 min.
    EXPECT_EQ(TextOf(kRequiredTimeText), QStringLiteral("10 hours 1 minutes 0 seconds"));
    EXPECT_EQ(TextOf(kCountDownText), QStringLiteral("-10:01:00"));

    // A count of 3 is within the limit, so the edit keeps "3" as typed rather than "0003".
    Type(kCountEdit, QStringLiteral("3"));
    EXPECT_EQ(host.state.totalCount, 3);
    EXPECT_EQ(TextOf(kCountEdit), QStringLiteral("3"))
        << "a value within the limit is left as typed";
    EXPECT_EQ(TextOf(kShotsDoneText), QStringLiteral("0/3"));

    // The letter and the minus sign are refused, leaving "1".
    Type(kHoursEdit, QStringLiteral("a-1"));
    EXPECT_EQ(host.state.hours, 1) << "the edit takes digits only";
    EXPECT_EQ(TextOf(kHoursEdit), QStringLiteral("1"));
}

TEST_F(IntervalTimerDialogTest, SpinningMinutesWrapsBetweenZeroAndSixty)
{
    HWND dialog = Open();
    // Stepping down from 0 minutes wraps to 60.
    ASSERT_TRUE(Platform::ClickSpinArrow(dialog, kMinutesSpin, false));
    EXPECT_EQ(host.state.minutes, 60);
    EXPECT_EQ(TextOf(kMinutesEdit), QStringLiteral("60"));
    Type(kMinutesEdit, QStringLiteral("59"));
    // Stepping up from 59 minutes wraps to 0.
    ASSERT_TRUE(Platform::ClickSpinArrow(dialog, kMinutesSpin, true));
    EXPECT_EQ(host.state.minutes, 0);
    EXPECT_EQ(TextOf(kMinutesEdit), QStringLiteral("00"));
    // Stepping up the count adds one. The text is written back padded to four digits, and the
    // shots-done text follows.
    ASSERT_TRUE(Platform::ClickSpinArrow(dialog, kCountSpin, true));
    EXPECT_EQ(TextOf(kCountEdit), QStringLiteral("0011"));
    EXPECT_EQ(TextOf(kShotsDoneText), QStringLiteral("0/11"));
    // A scroll code other than a line step changes nothing.
    Platform::SendMessage(
        dialog, Platform::WM_VSCROLL, 5, Platform::DialogItemHandle(dialog, kCountSpin));
    EXPECT_EQ(host.state.totalCount, 11);
}

TEST_F(IntervalTimerDialogTest, RunIsDisabledForOneSecondOrNoShots)
{
    HWND dialog = Open();
    // Run needs an interval longer than one second and at least one shot.
    Type(kSecondsEdit, QStringLiteral("1"));
    EXPECT_FALSE(Enabled(kRunPauseButton));
    Type(kSecondsEdit, QStringLiteral("2"));
    EXPECT_TRUE(Enabled(kRunPauseButton));
    Type(kCountEdit, QStringLiteral("0"));
    EXPECT_FALSE(Enabled(kRunPauseButton));
    // Even a click that reaches the dialog starts nothing.
    Platform::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kRunPauseButton, 0), 0);
    // The settings are checked again on the command itself. So a Run command sent straight to the
    // dialog while the button is disabled still starts no run and no timer.
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(Timers(), 0u);
}

TEST_F(IntervalTimerDialogTest, RunTakesExactlyTheCountAndEndsOnTheLastShot)
{
    HWND dialog = Open();
    // Run starts one timer, turns the button into Pause and disables the edits and spins.
    PressRunPause();
    EXPECT_EQ(host.state.runState, kTimerRunning);
    EXPECT_EQ(TextOf(kRunPauseButton), QStringLiteral("Pause"));
    EXPECT_TRUE(EditsAndSpinsEnabled(false));
    EXPECT_EQ(Timers(), 1u);

    // With a 6 s interval and 10 shots, 5 ticks leave 55 of 60 seconds and no shot. The sixth tick
    // asks for the first shot.
    Tick(5);
    EXPECT_TRUE(host.shots.empty()) << "the first shot comes one interval after Run";
    EXPECT_EQ(TextOf(kCountDownText), QStringLiteral("-00:00:55"));
    Tick();
    EXPECT_EQ(host.shots, (std::vector<int> { 6 }));
    EXPECT_EQ(TextOf(kShotsDoneText), QStringLiteral("1/10"));
    // One shot done out of ten gives a bar position of 10.
    EXPECT_EQ(Platform::ProgressBarPosition(dialog, kProgressBar), 10);

    // After 59 ticks nine shots are in and the run goes on. The 60th tick takes the tenth shot and
    // ends the run.
    Tick(53);
    EXPECT_EQ(host.shots.size(), 9u);
    EXPECT_EQ(host.state.runState, kTimerRunning);
    Tick();
    EXPECT_EQ(host.shots, (std::vector<int> { 6, 12, 18, 24, 30, 36, 42, 48, 54, 60 }));
    // Ending resets elapsed, kills the timer and restores the idle texts and controls.
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(host.state.elapsed, 0);
    EXPECT_EQ(Timers(), 0u) << "the timer stops with the run";
    EXPECT_EQ(TextOf(kRunPauseButton), QStringLiteral("Run"));
    EXPECT_TRUE(EditsAndSpinsEnabled(true));
    EXPECT_EQ(TextOf(kShotsDoneText), QStringLiteral("0/10"));
    EXPECT_EQ(TextOf(kCountDownText), QStringLiteral("-00:01:00"));

    Tick(20); // a stray message after the end
    // Ticks after the end take no further shots.
    EXPECT_EQ(host.shots.size(), 10u);
}

TEST_F(IntervalTimerDialogTest, PauseKeepsElapsedAndResumesOnTheSameTimer)
{
    Open();
    PressRunPause();
    // Pause keeps elapsed at 4 and keeps the timer. Ticks during the pause do not advance elapsed,
    // so the countdown stays at 56 s.
    Tick(4);
    PressRunPause();
    EXPECT_EQ(host.state.runState, kTimerPaused);
    EXPECT_EQ(TextOf(kRunPauseButton), QStringLiteral("Run"));
    EXPECT_TRUE(EditsAndSpinsEnabled(true));
    EXPECT_EQ(Timers(), 1u) << "the timer keeps running through the pause";
    Tick(10);
    EXPECT_EQ(host.state.elapsed, 4);
    EXPECT_TRUE(host.shots.empty());
    EXPECT_EQ(TextOf(kCountDownText), QStringLiteral("-00:00:56"));

    // Resuming reuses the same timer. Two more ticks bring elapsed to 6, which takes the first
    // shot.
    PressRunPause();
    EXPECT_EQ(Timers(), 1u);
    Tick(2);
    EXPECT_EQ(host.shots, (std::vector<int> { 6 }));
}

TEST_F(IntervalTimerDialogTest, AnEditDuringAPauseEndsTheRunOnTheNextTick)
{
    Open();
    PressRunPause();
    Tick(8);
    PressRunPause();
    // An edit made during a pause sets the state to idle at once. The timer is killed and elapsed
    // reset by the next tick, not by the edit.
    Type(kSecondsEdit, QStringLiteral("5"));
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(Timers(), 1u) << "the timer stops on its next tick, not at once";
    Tick();
    EXPECT_EQ(host.state.elapsed, 0);
    EXPECT_EQ(TextOf(kRunPauseButton), QStringLiteral("Run"));
    EXPECT_TRUE(EditsAndSpinsEnabled(true));
    EXPECT_EQ(Timers(), 0u);
    EXPECT_EQ(host.shots, (std::vector<int> { 6 }));
}

TEST_F(IntervalTimerDialogTest, AFailedSnapshotKeepsTheRunGoing)
{
    // Every snapshot fails, yet the run goes on. With a 2 s interval and 3 shots, 4 ticks take two
    // shots and 2 more take the third and end the run.
    host.answer = E_FAIL;
    host.state.seconds = 2;
    host.state.totalCount = 3;
    Open();
    PressRunPause();
    Tick(4);
    EXPECT_EQ(host.shots.size(), 2u);
    EXPECT_EQ(host.state.runState, kTimerRunning);
    Tick(2);
    EXPECT_EQ(host.shots.size(), 3u);
    EXPECT_EQ(host.state.runState, kTimerIdle);
}

TEST_F(IntervalTimerDialogTest, TicksWhileASnapshotWaitsAreNotCounted)
{
    host.state.seconds = 2;
    host.state.totalCount = 3;
    HWND dialog = Open();
    // Each snapshot sends another WM_TIMER from inside itself, as a nested loop could deliver one.
    // Those nested ticks are not counted, so elapsed moves only with the outer ticks and shots
    // fall at 2, 4 and 6.
    host.duringSnapshot = [&] { Platform::SendMessage(dialog, WM_TIMER, 0, 0); };
    PressRunPause();
    Tick(2);
    EXPECT_EQ(host.state.elapsed, 2);
    Tick(4);
    EXPECT_EQ(host.shots, (std::vector<int> { 2, 4, 6 }));
    EXPECT_EQ(host.state.runState, kTimerIdle);
}

TEST_F(IntervalTimerDialogTest, DialogClosedDuringASnapshotEndsTheRunSafely)
{
    host.state.seconds = 2;
    HWND dialog = Open();
    // The snapshot closes the dialog from inside the tick that asked for it. The second tick then
    // goes to a handle that is no longer a window and takes no shot.
    host.duringSnapshot = [&] { CloseIntervalTimerDialog(&host); };
    PressRunPause();
    Platform::SendMessage(dialog, WM_TIMER, 0, 0);
    Platform::SendMessage(dialog, WM_TIMER, 0, 0);
    EXPECT_EQ(host.shots.size(), 1u);
    EXPECT_FALSE(Platform::IsWindow(dialog));
    EXPECT_EQ(host.state.dialog, nullptr);
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(host.state.elapsed, 0);
    QCoreApplication::processEvents(); // the window object is deleted here
    // Opening works again once the deferred deletion has run.
    EXPECT_EQ(OpenIntervalTimerDialog(owner, &host), S_OK);
}

TEST_F(IntervalTimerDialogTest, OpeningTwiceMakesOneDialog)
{
    HWND first = Open();
    // A second open returns S_FALSE and keeps the first dialog in the host state. Exactly one
    // visible top-level window carries the title.
    EXPECT_EQ(OpenIntervalTimerDialog(owner, &host), S_FALSE);
    EXPECT_EQ(host.state.dialog, first);
    int dialogs = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Interval Timer"))
            ++dialogs;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(IntervalTimerDialogTest, ClosingWhileRunningAsksAndNoKeepsTheRun)
{
    HWND dialog = Open();
    PressRunPause();
    Tick(3);
    QString question;
    // Queues a No answer (button 2) to the question asked when closing during a run.
    AnswerNextMessageBox(2, &question);
    // WM_CLOSE during a run asks first. No leaves the dialog and the run as they were, so three
    // more ticks bring elapsed to 6 and one shot is taken.
    Platform::SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(question, QStringLiteral("Will Stop Self Timer ?"));
    ASSERT_TRUE(Platform::IsWindow(dialog));
    EXPECT_EQ(host.state.dialog, dialog);
    EXPECT_EQ(host.state.runState, kTimerRunning);
    Tick(3);
    EXPECT_EQ(host.shots.size(), 1u);

    // Yes closes the dialog, stops the run, resets elapsed and clears the host's handle.
    AnswerNextMessageBox(1, &question);
    Platform::SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(Platform::IsWindow(dialog));
    EXPECT_EQ(host.state.dialog, nullptr);
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(host.state.elapsed, 0);
}

TEST_F(IntervalTimerDialogTest, ClosingWhenIdleAsksNothingAndKeepsTheSettings)
{
    HWND dialog = Open();
    Type(kCountEdit, QStringLiteral("4"));
    Platform::SendMessage(dialog, WM_CLOSE, 0, 0); // a question here would never be answered
    EXPECT_FALSE(Platform::IsWindow(dialog));
    EXPECT_EQ(host.state.dialog, nullptr);
    // The settings live on in the host state, so reopening shows the typed count padded to "0004".
    Open();
    EXPECT_EQ(TextOf(kCountEdit), QStringLiteral("0004"));
}

TEST_F(IntervalTimerDialogTest, CloseFromThePaneStopsTheRunWithoutAsking)
{
    HWND dialog = Open();
    PressRunPause();
    Tick(2);
    // Closing from the pane stops the run without asking. A second call with nothing open changes
    // nothing, and opening again succeeds.
    CloseIntervalTimerDialog(&host);
    EXPECT_FALSE(Platform::IsWindow(dialog));
    EXPECT_EQ(host.state.dialog, nullptr);
    EXPECT_EQ(host.state.runState, kTimerIdle);
    EXPECT_EQ(host.state.elapsed, 0);
    CloseIntervalTimerDialog(&host); // nothing open: nothing happens
    EXPECT_EQ(OpenIntervalTimerDialog(owner, &host), S_OK);
}

TEST_F(IntervalTimerDialogTest, AHandleOfAGoneDialogDoesNotBlockOpening)
{
    HWND first = Open();
    // Destroyed behind the host's back; the dialog still tells the host it is gone.
    Platform::DestroyWindow(first);
    // Destroying the window clears host.state.dialog, even though the host was not the one that
    // closed it.
    EXPECT_EQ(host.state.dialog, nullptr);
    // A handle to a window that no longer exists is put back by hand. Opening still makes a new
    // dialog and returns S_OK rather than S_FALSE.
    host.state.dialog = first;
    EXPECT_EQ(OpenIntervalTimerDialog(owner, &host), S_OK);
    EXPECT_TRUE(Platform::IsWindow(host.state.dialog));
}

} // namespace
