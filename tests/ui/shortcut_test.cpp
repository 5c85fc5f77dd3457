// The keyboard shortcuts in the whole main window: keys pressed on the preview pane or on a
// bar do what the matching button does, and none acts while a text box is being edited.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QtTest/QTest>

#include "platform/window/tooltip_window.h"
#include "private_folders.h"
#include "shell/application/quarvel_application.h"
#include "ui/bars/window_left_bar.h"
#include "ui/bars/window_top_bar.h"
#include "ui/preview/window_preview.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

// Brings up the whole application rather than a bare main window, so the keys travel the real
// route from the pane or a bar to the board. Each test starts on the drawing board with no
// strokes, and the tests read their results from the board's device and the left bar's buttons.
class ShortcutTest : public testing::Test {
protected:
    // The steps run in a fixed order. The widgets must finish their start-up before the panes are
    // looked up, and the pages must exist before the drawing button can switch to the board.
    void SetUp() override
    {
        ASSERT_EQ(SharedObject<QuarvelApplication>::CreateObject(&app), S_OK);
        ComPtr<IWindow> mainWindow;
        app->GetMainWindow(mainWindow.Put());
        mainWindow->GetWindowHandle(&main);
        WaitForWidgets(main);
        left = FindPane<WindowLeftBar>(main);
        preview = FindPane<WindowPreview>(main);
        ASSERT_TRUE(left && preview);
        // The pages are made after the widgets' start-up, so the loop runs the event loop for at
        // most ten seconds until the pane has a current source.
        QDeadlineTimer deadline(10000);
        while (!preview->CurrentSource() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_NE(preview->CurrentSource(), nullptr) << "the start-up never made the pages";
        // Switches the pane to the board page. Every test draws on the board, and the assertion on
        // the next line checks that the switch happened.
        Click(FindPane<WindowTopBar>(main)->DrawingButton());
        ASSERT_EQ(preview->CurrentSource(), preview->BoardSource());
        // The pane's own window, which receives the mouse drags and the keys aimed at the pane.
        previewWindow = app->PaneWindow(Pane::Preview).Get();
    }
    void TearDown() override
    {
        // The window may already be gone, so it is only waited on and destroyed while it still
        // exists, in the same order as MainWindowFixture uses.
        if (Platform::IsWindow(main)) {
            WaitForWidgets(main);
            Platform::DestroyWindow(main);
        }
        QCoreApplication::processEvents();
    }

    // The device behind the board page. It holds the committed strokes, the open operation and the
    // tool state that the tests check.
    DrawDevice &Board() { return preview->BoardSource()->Device(); }

    // Picks the tool with its command, as the right bar's button does.
    void PickTool(WORD command)
    {
        // SendMessage returns only after the command has been handled, so the tool is already
        // picked when the next drag starts.
        Platform::SendMessage(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }

    // A drag with the toolkit's mouse events on the preview pane.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Press(previewWindow, x0, y0);
        // The move to the midpoint gives the stroke a point between its two ends. For example, the
        // drag from (100, 100) to (200, 150) passes through (150, 125).
        MoveWithButton(previewWindow, (x0 + x1) / 2, (y0 + y1) / 2);
        MoveWithButton(previewWindow, x1, y1);
        Release(previewWindow, x1, y1);
        QCoreApplication::processEvents(); // the undo and redo notifications reach the bar
    }

    // A key with its text as the window system gives it: Ctrl with a letter types the
    // letter's control character.
    void Key(IWindow *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Ctrl with a letter sends the matching control character as its text, which is the
        // letter's offset plus one. For Ctrl+Z that is Key_Z − Key_A + 1 = 25 + 1 = 26. Every
        // other key goes through the usual keyClick.
        if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
            QTest::sendKeyEvent(QTest::Click, HandleOf(target), key,
                QString(QChar(key - Qt::Key_A + 1)), modifiers);
        else
            QTest::keyClick(HandleOf(target), key, modifiers);
        QCoreApplication::processEvents(); // posted commands and notifications
    }

    // Snapshots are counted as the files in the pane's record folder.
    QStringList Pictures() { return QDir(preview->RecordFolder()).entryList(QDir::Files); }
    qsizetype PictureCount() { return Pictures().size(); }

    // Members are built in the order they are declared and destroyed in reverse. The folders
    // therefore exist before the application is created and outlive it.
    PrivateFolders folders;
    ComPtr<QuarvelApplication> app;
    HWND main = nullptr;
    WindowLeftBar *left = nullptr;
    WindowPreview *preview = nullptr;
    IWindow *previewWindow = nullptr;
};

TEST_F(ShortcutTest, UndoAndRedoKeysWorkAsTheButtonsFromThePaneAndFromABar)
{
    PickTool(PreviewCommand::kFirstTool); // freehand
    Drag(100, 100, 200, 150);
    Drag(100, 200, 250, 220);
    // Each freehand drag commits one stroke, so two drags leave two strokes.
    ASSERT_EQ(Board().CommittedCount(), 2);
    ASSERT_EQ(StateOf(left->ControlWindow(WindowLeftBar::Undo)), ButtonState::Normal);

    // Each row gives the key and the state expected after it. The committed count runs
    // 2→1→0→0→1→2→2→2, because Ctrl+Y and Ctrl+Shift+Z both redo, and Ctrl+Alt+Z and a bare Z
    // change nothing.
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int committed;
        ButtonState undo, redo;
    } steps[] = {
        { "Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 1, ButtonState::Normal, ButtonState::Normal },
        { "Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 0, ButtonState::Disabled, ButtonState::Normal },
        { "Ctrl+Z with nothing left", Qt::Key_Z, Qt::ControlModifier, 0, ButtonState::Disabled,
            ButtonState::Normal },
        { "Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, 1, ButtonState::Disabled, ButtonState::Normal },
        { "Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2,
            ButtonState::Disabled, ButtonState::Disabled },
        { "Ctrl+Alt+Z is no shortcut", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, 2,
            ButtonState::Disabled, ButtonState::Disabled },
        { "Z alone is no shortcut", Qt::Key_Z, Qt::NoModifier, 2, ButtonState::Disabled,
            ButtonState::Disabled },
    };
    // The EraseAll button stands for a bar that holds the keys. The first round ends with two
    // strokes and the redo button disabled, which is exactly the state the second round starts
    // from.
    for (IWindow *target : { previewWindow, left->ControlWindow(WindowLeftBar::EraseAll) }) {
        // Each round starts with both strokes drawn and nothing to redo.
        for (const auto &step : steps) {
            Key(target, step.key, step.modifiers);
            EXPECT_EQ(Board().CommittedCount(), step.committed) << step.what;
            EXPECT_EQ(StateOf(left->ControlWindow(WindowLeftBar::Redo)), step.redo) << step.what;
            // The undo button's expected state is compared only on the rows where nothing is
            // committed.
            if (step.committed == 0) {
                EXPECT_EQ(StateOf(left->ControlWindow(WindowLeftBar::Undo)), step.undo)
                    << step.what;
            }
        }
    }
}

TEST_F(ShortcutTest, KeysAgreeWithTheButtonsOnUndoAndRedoAvailability)
{
    PickTool(PreviewCommand::kFirstTool);
    Drag(100, 100, 200, 150);
    // The button's way and the key's way from the same state end in the same bar state.
    const struct {
        const char *what;
        WindowLeftBar::Control button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } pairs[] = {
        { "undo", WindowLeftBar::Undo, Qt::Key_Z, Qt::ControlModifier },
        { "redo", WindowLeftBar::Redo, Qt::Key_Y, Qt::ControlModifier },
    };
    // A trace of the loop with one stroke drawn. In the undo pair, the button takes the count from
    // 1 to 0, redo brings it back to 1, and Ctrl+Z then ends at 0. The redo pair starts from that
    // 0: its button makes 1, undo brings it back to 0, and Ctrl+Y makes 1 again.
    for (const auto &pair : pairs) {
        const int before = Board().CommittedCount();
        Click(left->ControlWindow(pair.button));
        QCoreApplication::processEvents();
        const int byButton = Board().CommittedCount();
        const ButtonState undoByButton = StateOf(left->ControlWindow(WindowLeftBar::Undo));
        const ButtonState redoByButton = StateOf(left->ControlWindow(WindowLeftBar::Redo));
        // If the button changed nothing, the key's result would match it trivially, so the test
        // stops here.
        ASSERT_NE(byButton, before) << pair.what;
        // Back to the state before, then the key.
        Click(left->ControlWindow(
            pair.button == WindowLeftBar::Undo ? WindowLeftBar::Redo : WindowLeftBar::Undo));
        QCoreApplication::processEvents();
        ASSERT_EQ(Board().CommittedCount(), before) << pair.what;
        Key(previewWindow, pair.key, pair.modifiers);
        EXPECT_EQ(Board().CommittedCount(), byButton) << pair.what;
        EXPECT_EQ(StateOf(left->ControlWindow(WindowLeftBar::Redo)), redoByButton) << pair.what;
        EXPECT_EQ(StateOf(left->ControlWindow(WindowLeftBar::Undo)), undoByButton) << pair.what;
    }
}

TEST_F(ShortcutTest, CtrlShiftSWritesASnapshotAndCtrlSAloneDoesNot)
{
    PickTool(PreviewCommand::kFirstTool);
    Drag(100, 100, 200, 150);
    const qsizetype before = PictureCount();
    // Ctrl+S without Shift must leave the folder's file count unchanged.
    Key(previewWindow, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(PictureCount(), before);
    Key(previewWindow, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(PictureCount(), before + 1);
    // From a bar too. (Shots within a second share a name: the first one goes first.)
    for (const QString &picture : Pictures())
        ASSERT_TRUE(QDir(preview->RecordFolder()).remove(picture));
    // The key goes to the Snapshot button's window. Because the folder was emptied just before,
    // exactly one file is expected.
    Key(left->ControlWindow(WindowLeftBar::Snapshot), Qt::Key_S,
        Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(PictureCount(), 1);
}

TEST_F(ShortcutTest, EscapeEndsTheSelectionOrTheShapeAsPickingTheToolAgainDoes)
{
    const struct {
        WORD tool;
        OperationKind kind;
    } cases[] = { { 72, OperationKind::Selection }, { 69, OperationKind::Rectangle } };
    for (const auto &c : cases) {
        PickTool(c.tool);
        Drag(120, 80, 300, 200);
        OperationKind kind = OperationKind::None;
        // The two null arguments are outputs that this test does not read.
        Board().GetCurrentOperation(nullptr, &kind, nullptr);
        ASSERT_EQ(kind, c.kind);
        ASSERT_NE(Board().CurrentOperation().Get(), nullptr);
        const int committed = Board().CommittedCount();
        Key(previewWindow, Qt::Key_Escape);
        EXPECT_EQ(Board().CurrentOperation().Get(), nullptr) << static_cast<int>(c.kind);
        EXPECT_TRUE(Board().CurrentPoints().empty()) << static_cast<int>(c.kind);
        // The tool stays picked: the next drag draws the same again.
        EXPECT_EQ(Board().GetToolState().selectedTool, c.tool - 63);
        EXPECT_EQ(Board().GetToolState().effectiveTool, c.tool - 63);
        // A shape ends drawn, as it does when another tool is picked.
        if (c.kind == OperationKind::Rectangle) {
            // Only the rectangle is checked for a new committed item. The selection's committed
            // count is not compared.
            EXPECT_EQ(Board().CommittedCount(), committed + 1);
        }
    }
}

TEST_F(ShortcutTest, NoShortcutActsWhileATextBoxIsEdited)
{
    PickTool(PreviewCommand::kFirstTool);
    Drag(100, 100, 200, 150);
    // Dragging with this tool opens a text box that takes the keyboard. The typed "Hi" goes to
    // that box.
    PickTool(71); // text
    Drag(150, 150, 450, 300);
    ASSERT_TRUE(Board().TextBoxHasKeyboard());
    QTest::keyClicks(HandleOf(previewWindow), QStringLiteral("Hi"));
    const int committed = Board().CommittedCount();
    const qsizetype pictures = PictureCount();

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        { Qt::Key_Z, Qt::ControlModifier },
        { Qt::Key_Y, Qt::ControlModifier },
        { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier },
        { Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier },
        { Qt::Key_Escape, Qt::NoModifier },
    };
    // Each shortcut is pressed while the box is open. Afterwards the committed count, the snapshot
    // count and the box's hold on the keyboard must all be unchanged.
    for (const auto &k : keys) {
        Key(previewWindow, k.key, k.modifiers);
        EXPECT_EQ(Board().CommittedCount(), committed) << k.key;
        EXPECT_EQ(PictureCount(), pictures) << k.key;
        EXPECT_TRUE(Board().TextBoxHasKeyboard()) << k.key;
    }
    // The editor still has its text and its own keys.
    QString text;
    Board().Editor()->GetText(&text);
    EXPECT_EQ(text, QStringLiteral("Hi"));
    // Backspace still reaches the editor and deletes the last letter, leaving "H".
    Key(previewWindow, Qt::Key_Backspace);
    Board().Editor()->GetText(&text);
    EXPECT_EQ(text, QStringLiteral("H"));

    // Picking another tool commits the box, and the keys are shortcuts again: Ctrl+Z takes
    // the box away.
    PickTool(PreviewCommand::kFirstTool);
    // Picking another tool commits the box as one item. Ctrl+Z then removes that item, which shows
    // the shortcuts work again.
    ASSERT_EQ(Board().CommittedCount(), committed + 1);
    Key(previewWindow, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Board().CommittedCount(), committed);
}

TEST_F(ShortcutTest, TheButtonsTipsShowTheirShortcuts)
{
    const struct {
        WindowLeftBar::Control button;
        const char *suffix;
    } cases[] = {
        { WindowLeftBar::Undo, " (Ctrl+Z)" },
        { WindowLeftBar::Redo, " (Ctrl+Y)" },
        { WindowLeftBar::Snapshot, " (Ctrl+Shift+S)" },
        { WindowLeftBar::EraseAll, nullptr },
    };
    // Each tip must end with its button's shortcut and be longer than that suffix. EraseAll has no
    // shortcut, so its tip must not mention Ctrl at all.
    for (const auto &c : cases) {
        Platform::ToolTipWindow *tip = HandleOf(left->ControlWindow(c.button))->ToolTip();
        ASSERT_NE(tip, nullptr) << c.button;
        if (c.suffix) {
            EXPECT_TRUE(tip->Text().endsWith(QString::fromLatin1(c.suffix)))
                << tip->Text().toStdString();
            EXPECT_GT(tip->Text().size(), qsizetype(std::strlen(c.suffix)))
                << "the looked-up tip comes first";
        } else {
            EXPECT_FALSE(tip->Text().contains(u"Ctrl")) << tip->Text().toStdString();
        }
    }
}

} // namespace
