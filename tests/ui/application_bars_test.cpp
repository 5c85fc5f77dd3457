// The bars inside the real application: clicks go through the main window's command router
// to a recording preview pane, and the router's notifications reach the bars.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "private_folders.h"
#include "shell/application/quarvel_application.h"
#include "ui/bars/window_bottom_bar.h"
#include "ui/bars/window_left_bar.h"
#include "ui/bars/window_right_bar.h"
#include "ui/bars/window_top_bar.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

// The preview pane's stand-in: records the modes and the commands the router hands it.
class RecordingPreview : public IWindowPreview, public WindowMessageHandler {
public:
    using Interfaces = InterfaceList<IWindowPreview, IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    std::vector<std::string> events;
    // When true, ConfirmLeave answers 1, which the router treats as the pane refusing to leave its
    // mode; the default false answers 0 and lets every switch through.
    bool refuseLeave = false;

    HRESULT OpenSettings() override { return Record("settings"); }
    HRESULT StartRecording() override { return Record("start recording"); }
    HRESULT StopRecording() override { return Record("stop recording"); }
    HRESULT SetRotation(float) override { return Record("rotation"); }
    HRESULT SetZoom(float) override { return Record("zoom"); }
    HRESULT SetFillColor(const Platform::ColorF &) override { return Record("fill"); }
    HRESULT SetLineColor(const Platform::ColorF &) override { return Record("line"); }
    HRESULT SetStrokeWidth(float) override { return Record("width"); }
    // Records nothing, so a refused switch leaves events empty rather than adding an entry of its
    // own.
    int ConfirmLeave() override { return refuseLeave ? 1 : 0; }
    HRESULT SetMode(int mode) override { return Record("mode " + std::to_string(mode)); }
    HRESULT SetFreeze(bool freeze) override { return Record(freeze ? "freeze on" : "freeze off"); }
    // Reserved and ApplySettings succeed without recording, so neither ever shows up in events.
    HRESULT Reserved() override { return S_OK; }
    HRESULT ApplySettings() override { return S_OK; }
    // Splits wParam into the command in its low word and the value in its high word; for example,
    // a click on the selection tool becomes "command 72 value 0".
    HRESULT OnCommand(WPARAM wParam, LPARAM) override
    {
        return Record("command " + std::to_string(LOWORD(wParam)) + " value "
            + std::to_string(HIWORD(wParam)));
    }

private:
    // Returns S_OK so every recorded call reports success back to the router, and the router goes
    // on as with a real pane.
    HRESULT Record(std::string event)
    {
        events.push_back(std::move(event));
        return S_OK;
    }
};

// Builds the whole application with a pane factory that swaps only the preview for a
// RecordingPreview, so the four bars and the router are the real ones.
class ApplicationBarsTest : public testing::Test {
protected:
    void SetUp() override
    {
        const PaneFactory bars = DefaultPaneFactory();
        // app is declared after preview, so it is destroyed first and this pointer, kept by the
        // lambda, stays valid for as long as the application can call the factory.
        ComPtr<RecordingPreview> *previewOut = &preview;
        const PaneFactory panes
            = [bars, previewOut](Pane pane, ComPtr<IWindowMessageHandler> *handler) -> HRESULT {
            // Every pane except the preview comes from the default factory unchanged.
            if (pane != Pane::Preview) return bars(pane, handler);
            HRESULT hr = SharedObject<RecordingPreview>::CreateObject(previewOut);
            // The handler and the fixture's preview are the same object, so every message the
            // router sends to the preview pane ends up in events.
            if (SUCCEEDED(hr)) *handler = ComPtr<IWindowMessageHandler>(previewOut->Get());
            return hr;
        };
        // A failing ASSERT returns from SetUp at once, so the lookups below never run against a
        // missing application.
        ASSERT_EQ(SharedObject<QuarvelApplication>::CreateObject(&app, panes), S_OK);
        ComPtr<IWindow> mainWindow;
        app->GetMainWindow(mainWindow.Put());
        mainWindow->GetWindowHandle(&main);
        WaitForWidgets(main);
        top = FindPane<WindowTopBar>(main);
        left = FindPane<WindowLeftBar>(main);
        right = FindPane<WindowRightBar>(main);
        bottom = FindPane<WindowBottomBar>(main);
        // Each test dereferences all four bars, so a missing one must stop the test here.
        ASSERT_TRUE(top && left && right && bottom);
    }
    void TearDown() override
    {
        // The window may already be gone; the pending events are processed afterwards so none are
        // left over for the next test.
        if (Platform::IsWindow(main)) {
            WaitForWidgets(main);
            Platform::DestroyWindow(main);
        }
        QCoreApplication::processEvents();
    }
    // Unlike the bar tests, which send to one bar, this sends the update to the main window, so it
    // must travel through the router to reach the bars.
    void Notify(WORD code, LPARAM lParam)
    {
        Platform::SendMessage(main, WM_COMMAND, MAKEWPARAM(kBarNotify, code), lParam);
    }

    // Declared first, so it is built before the application and torn down after it.
    PrivateFolders folders;
    ComPtr<RecordingPreview> preview;
    ComPtr<QuarvelApplication> app;
    HWND main = nullptr;
    WindowTopBar *top = nullptr;
    WindowLeftBar *left = nullptr;
    WindowRightBar *right = nullptr;
    WindowBottomBar *bottom = nullptr;
};

TEST_F(ApplicationBarsTest, DrawingModeButtonSwitchesTheBarsAndThePane)
{
    Click(top->DrawingButton());
    EXPECT_EQ(StateOf(top->DrawingButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(top->LiveButton()), ButtonState::Normal);
    EXPECT_FALSE(Platform::IsWindowVisible(HandleOf(left->ControlWindow(WindowLeftBar::Freeze))));
    EXPECT_TRUE(
        Platform::IsWindowVisible(HandleOf(bottom->ControlWindow(WindowBottomBar::WhiteBoard))));
    EXPECT_FALSE(
        Platform::IsWindowVisible(HandleOf(bottom->ControlWindow(WindowBottomBar::Settings))));
    // Leaving live view pauses the player (109) before the pane switches.
    EXPECT_EQ(preview->events, (std::vector<std::string> { "command 109 value 0", "mode 2" }));
}

TEST_F(ApplicationBarsTest, ToolClicksReachThePaneAndNotificationsReachTheBars)
{
    // The first click selects the tool and sends 72; the second click on the same tool deselects
    // it and sends 75, as the freehand tool does in the bar tests.
    Click(right->ControlWindow(WindowRightBar::Selection));
    Click(right->ControlWindow(WindowRightBar::Selection));
    Click(left->ControlWindow(WindowLeftBar::Freeze));
    EXPECT_EQ(preview->events,
        (std::vector<std::string> { "command 72 value 0", "command 75 value 0", "freeze on" }));

    // Cut out starts disabled, so Normal shows that update 3 with value 1 went through the router
    // to the right bar.
    Notify(3, 1);
    EXPECT_EQ(StateOf(right->ControlWindow(WindowRightBar::CutOut)), ButtonState::Normal);
    // Update 17 with value 1 shows Freeze as Normal even though the click just above selected it.
    Notify(17, 1);
    EXPECT_EQ(StateOf(left->ControlWindow(WindowLeftBar::Freeze)), ButtonState::Normal);
    // The record button starts disabled; update 16 with value 1 is what enables it.
    Notify(16, 1);
    EXPECT_EQ(StateOf(bottom->ControlWindow(WindowBottomBar::Record)), ButtonState::Normal);
}

// Disabled until the main window answers a refused switch with 1: the router returns S_FALSE
// from OnCommand, but the window procedure's answer to WM_COMMAND stays 0, so the top bar
// cannot tell a refusal from a switch. (The top bar's own rule is tested in bar_test.cpp.)
TEST_F(ApplicationBarsTest, RefusedSwitchLeavesLiveModeSelected)
{
    // The expected empty events also mean that not even the pause command, which a switch to
    // drawing mode sends first, may go out before a refusal.
    preview->refuseLeave = true;
    Click(top->PlaybackButton());
    EXPECT_TRUE(preview->events.empty());
    EXPECT_EQ(StateOf(top->LiveButton()), ButtonState::Selected);
    EXPECT_EQ(StateOf(top->PlaybackButton()), ButtonState::Normal);
}

} // namespace
