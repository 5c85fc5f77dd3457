// The application object: start-up geometry, the command router, display and session
// notifications and shut-down, with test panes that record what reaches them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "platform/window/native_window.h"
#include "platform/window/screen.h"
#include "private_folders.h"
#include "shell/application/quarvel_application.h"
#include "platform/paths/working_folder.h"
#include "shell/framework/screen_scale.h"
#include "shell/layout/layout_interfaces.h"

namespace {

using namespace Zivi;
using namespace Zivi::WindowApiHelpers;

// Shared log that every test pane appends "name:event" strings to, in call order. SetUp clears it,
// and the route test clears it again before each case, so each expectation sees only the events of
// its own command.
std::vector<std::string> events;

std::string Name(Pane pane)
{
    // Indexed by the Pane value, so the labels must follow the enumerator order 0 to 5. The
    // release test expects exactly this order.
    static const char *const kNames[] = {"top", "bottom", "bottomright", "left", "right", "preview"};
    return kNames[static_cast<int>(pane)];
}

// Default stream formatting keeps the expectations short: 1.5f prints "1.5", 90.0f prints "90",
// 0.25f prints "0.25".
std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

class TestBar : public IWindowBar, public IWindowLayoutChild, public WindowMessageHandler {
public:
    using Interfaces = InterfaceList<IWindowLayoutChild, IWindowBar, IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    explicit TestBar(Pane pane) : name_(Name(pane)) {}
    HRESULT SetMode(int mode) override { return Record("mode " + std::to_string(mode)); }
    HRESULT SetLayoutHost(IWindow *) override { return S_OK; }
    HRESULT ReleaseLayout() override { return Record("release"); }
    // Records the low word of wParam as the command and the high word as the value. This lets the
    // route table check that both halves reach the pane unchanged.
    HRESULT OnCommand(WPARAM wParam, LPARAM) override
    {
        return Record("command " + std::to_string(LOWORD(wParam)) + " value " + std::to_string(HIWORD(wParam)));
    }

protected:
    // Prefixes the pane's label and always reports success, so the code under test never sees a
    // failing pane.
    HRESULT Record(const std::string &event)
    {
        events.push_back(name_ + ":" + event);
        return S_OK;
    }
    std::string name_;
};

// Takes Record and the label from TestBar. Its own Interfaces list names IWindowPreview in place
// of IWindowBar.
class TestPreview : public IWindowPreview, public TestBar {
public:
    using Interfaces = InterfaceList<IWindowLayoutChild, IWindowPreview, IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    TestPreview() : TestBar(Pane::Preview) {}
    HRESULT OpenSettings() override { return Record("settings"); }
    HRESULT StartRecording() override { return Record("start recording"); }
    HRESULT StopRecording() override { return Record("stop recording"); }
    HRESULT SetRotation(float degrees) override { return Record("rotation " + Number(degrees)); }
    HRESULT SetZoom(float factor) override { return Record("zoom " + Number(factor)); }
    // Fill and line colours record only their red channel. The colour test gives each colour a
    // different red so the log shows which setter got which colour.
    HRESULT SetFillColor(const Platform::ColorF &color) override { return Record("fill " + Number(color.r)); }
    HRESULT SetLineColor(const Platform::ColorF &color) override { return Record("line " + Number(color.r)); }
    HRESULT SetStrokeWidth(float width) override { return Record("width " + Number(width)); }
    // Always logs "confirm" first. It returns 1 to refuse leaving and 0 to allow it, depending on
    // refuseLeave.
    int ConfirmLeave() override
    {
        Record("confirm");
        return refuseLeave ? 1 : 0;
    }
    HRESULT SetMode(int mode) override { return Record("mode " + std::to_string(mode)); }
    HRESULT SetFreeze(bool freeze) override { return Record(std::string("freeze ") + (freeze ? "1" : "0")); }
    HRESULT Reserved() override { return S_OK; }
    HRESULT ApplySettings() override { return Record("apply"); }

    // Shared by every TestPreview instance and kept across tests, so SetUp resets it to false.
    static inline bool refuseLeave = false;
};

PaneFactory TestPanes()
{
    // The preview pane gets a TestPreview and every other pane gets a TestBar labelled by its
    // pane. Each is created straight into the caller's handler out-pointer.
    return [](Pane pane, ComPtr<IWindowMessageHandler> *handler) -> HRESULT {
        if (pane == Pane::Preview) return SharedObject<TestPreview>::Create(handler);
        return SharedObject<TestBar>::Create(handler, pane);
    };
}

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The second clear drops whatever the panes recorded while the application was created.
        // Tests then start from an empty log.
        events.clear();
        TestPreview::refuseLeave = false;
        // On failure the ASSERT ends SetUp, and the test body does not run on an empty app.
        ASSERT_EQ(SharedObject<QuarvelApplication>::CreateObject(&app, TestPanes()), S_OK);
        app->GetMainWindow(mainWindow.Put());
        mainWindow->GetWindowHandle(&mainHandle);
        events.clear();
    }
    void TearDown() override
    {
        // The destruction test destroys the window itself, hence the check. Processing events
        // afterwards flushes posted messages so they cannot reach the next test.
        if (Platform::IsWindow(mainHandle)) Platform::DestroyWindow(mainHandle);
        QCoreApplication::processEvents();
    }
    // Sends synchronously and returns the handler's answer. The command goes in the low word and
    // the value in the high word: Command(144, 17) passes wParam 0x00110090.
    LRESULT Command(WORD command, WORD value, LPARAM lParam = 0)
    {
        return Platform::SendMessage(mainHandle, WM_COMMAND, MAKEWPARAM(command, value), lParam);
    }

    // Declared first, so it is built before app and destroyed after it. The tests read the
    // application's log and folders through it.
    Testing::PrivateFolders folders;
    ComPtr<QuarvelApplication> app;
    ComPtr<IWindow> mainWindow;
    HWND mainHandle = nullptr;
};

// One routed command: the events it must produce, in order. An empty list means no pane may be
// reached.
struct RouteCase {
    WORD command;
    WORD value;
    std::vector<std::string> expected;
};

TEST_F(ApplicationTest, RouterSendsEachCommandToItsPane)
{
    // The table shows several rules. Commands 0 to 2 reach left, bottom and preview, and 1 and 2
    // first ask the preview to confirm. For 37, value 4 freezes, 2 unfreezes and 3 does nothing;
    // for 97, 1 starts, 0 stops and 2 does nothing. Rotation is value minus 180, so 270 gives 90
    // and 0 gives -180. Zoom is value over 100, so 150 gives 1.5. Command 102 reaches the pane
    // with value 0, and 144 picks its pane by value.
    const RouteCase cases[] = {
        {0, 0, {"left:mode 0", "bottom:mode 0", "preview:mode 0"}},
        {1, 0, {"preview:confirm", "left:mode 1", "bottom:mode 1", "preview:mode 1"}},
        {2, 0, {"preview:confirm", "left:mode 2", "bottom:mode 2", "preview:mode 2"}},
        {32, 3, {"preview:command 32 value 3"}},
        {33, 0, {"preview:command 33 value 0"}},
        {37, 4, {"preview:freeze 1"}},
        {37, 2, {"preview:freeze 0"}},
        {37, 3, {}},
        {39, 1, {"preview:command 39 value 1"}},
        {64, 0, {"preview:command 64 value 0"}},
        {75, 0, {"preview:command 75 value 0"}},
        {76, 0, {"preview:command 76 value 0"}}, // Escape's end of the operation
        {77, 0, {}},
        {96, 0, {"preview:settings"}},
        {97, 1, {"preview:start recording"}},
        {97, 0, {"preview:stop recording"}},
        {97, 2, {}},
        {98, 270, {"preview:rotation 90"}},
        {98, 0, {"preview:rotation -180"}},
        {99, 150, {"preview:zoom 1.5"}},
        {102, 5, {"preview:command 102 value 0"}},
        {103, 7, {"preview:width 7"}},
        {104, 0, {"preview:command 104 value 0"}},
        {106, 0, {"preview:command 106 value 0"}},
        {109, 0, {"preview:command 109 value 0"}},
        {110, 0, {}},
        {112, 0, {"preview:command 112 value 0"}},
        {117, 0, {"preview:command 117 value 0"}},
        {118, 0, {}},
        {145, 0, {}},
        {144, 0, {"left:command 144 value 0"}},
        {144, 17, {"left:command 144 value 17"}},
        {144, 3, {"right:command 144 value 3"}},
        {144, 4, {"bottom:command 144 value 4"}},
        {144, 7, {"bottom:command 144 value 7"}},
        {144, 16, {"bottom:command 144 value 16"}},
        {144, 18, {"bottom:command 144 value 18"}},
        {144, 6, {"top:command 144 value 6"}},
        {144, 5, {}},
        {144, 19, {}},
    };
    for (const RouteCase &route : cases) {
        events.clear();
        // Every routed command must answer 0. The streamed text names the failing case.
        EXPECT_EQ(Command(route.command, route.value), 0);
        EXPECT_EQ(events, route.expected) << "command " << route.command << " value " << route.value;
    }
}

TEST_F(ApplicationTest, ColoursAreReadFromTheSecondParameter)
{
    // Colours travel as a pointer in lParam: command 100 carries the line colour and 101 the fill.
    const Platform::ColorF line {0.25f, 0, 0, 1}, fill {0.75f, 0, 0, 1};
    Command(100, 0, reinterpret_cast<LPARAM>(&line));
    Command(101, 0, reinterpret_cast<LPARAM>(&fill));
    EXPECT_EQ(events, (std::vector<std::string> {"preview:line 0.25", "preview:fill 0.75"}));
}

TEST_F(ApplicationTest, CommandThirtyFourIsPostedNotSent)
{
    // The send returns before the preview is reached, so the log stays empty until the event loop
    // delivers the posted message.
    Command(34, 1);
    EXPECT_TRUE(events.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(events, std::vector<std::string> {"preview:command 34 value 1"});
}

TEST_F(ApplicationTest, RefusedLeaveChangesNoModeAndReturnsOne)
{
    TestPreview::refuseLeave = true;
    // Called directly, a refused leave yields S_FALSE. Only the confirmation is recorded and no
    // pane changes mode.
    EXPECT_EQ(app->OnCommand(MAKEWPARAM(1, 0), 0), S_FALSE);
    EXPECT_EQ(events, std::vector<std::string> {"preview:confirm"});
    // The sender of the command reads the refusal from the answer.
    events.clear();
    // Through WM_COMMAND the same refusal comes back as 1, and once leaving is allowed it comes
    // back as 0.
    EXPECT_EQ(Command(2, 4), 1);
    EXPECT_EQ(events, std::vector<std::string> {"preview:confirm"});
    TestPreview::refuseLeave = false;
    EXPECT_EQ(Command(2, 4), 0);
}

TEST_F(ApplicationTest, MainWindowAndPanesStartAtTheScaledDesignGeometry)
{
    const RECT area = Platform::GetClientWorkArea();
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // The 1000 x 600 design size is divided by this factor and truncated. On an 800 x 600 work
    // area the factor is 1.25 and the client area is 800 x 480.
    const float scale = ScreenScaleFactorFor(areaWidth, areaHeight);
    RECT client;
    mainWindow->GetClientArea(&client);
    EXPECT_EQ(client.right, static_cast<int>(1000 / scale));
    EXPECT_EQ(client.bottom, static_cast<int>(600 / scale));
    POINT clientOrigin {0, 0};
    Platform::ClientToScreen(mainHandle, &clientOrigin);
    // Centred with integer division: the left and top gaps are half the space left over in the
    // work area.
    EXPECT_EQ(clientOrigin.x, area.left + (areaWidth - client.right) / 2);
    EXPECT_EQ(clientOrigin.y, area.top + (areaHeight - client.bottom) / 2);

    for (int index = 0; index < kPaneCount; ++index) {
        const PaneRect &design = kPaneDesign[static_cast<std::size_t>(index)];
        const auto &pane = app->PaneWindow(static_cast<Pane>(index));
        HWND hwnd = nullptr;
        pane->GetWindowHandle(&hwnd);
        POINT origin {0, 0};
        // Converting the pane origin to screen coordinates and then into the main window's client
        // coordinates gives its position inside the main window.
        Platform::ClientToScreen(hwnd, &origin);
        Platform::ScreenToClient(mainHandle, &origin);
        unsigned width = 0, height = 0;
        pane->GetSize(&width, &height);
        // Each kPaneDesign entry is scaled like the main window, so a pane lines up with the
        // truncated design at any factor.
        EXPECT_EQ(origin.x, static_cast<int>(design.x / scale)) << design.name;
        EXPECT_EQ(origin.y, static_cast<int>(design.y / scale)) << design.name;
        EXPECT_EQ(width, static_cast<unsigned>(design.width / scale)) << design.name;
        EXPECT_EQ(height, static_cast<unsigned>(design.height / scale)) << design.name;
    }
    MINMAXINFO info {};
    // The minimum tracking size equals the scaled start size, so the window cannot be made smaller
    // than it opens.
    app->OnGetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, static_cast<int>(1000 / scale));
    EXPECT_EQ(info.ptMinTrackSize.y, static_cast<int>(600 / scale));
}

TEST(ScreenScale, SmallScreensShrinkTheDesign)
{
    // Work areas of at least 1000 x 600 keep factor 1. 800 x 600 and 1280 x 480 both give 1.25.
    EXPECT_FLOAT_EQ(ScreenScaleFactorFor(1920, 1080), 1.0f);
    EXPECT_FLOAT_EQ(ScreenScaleFactorFor(800, 600), 1.25f);
    EXPECT_FLOAT_EQ(ScreenScaleFactorFor(1280, 480), 1.25f);
    EXPECT_FLOAT_EQ(ScreenScaleFactorFor(1000, 600), 1.0f);
    // 800 x 600: the main window is 800 x 480 and the left bar 40 x 396 at (0, 40).
    const float scale = ScreenScaleFactorFor(800, 600);
    EXPECT_EQ(static_cast<int>(600 / scale), 480);
    // 496 / 1.25 is 396.8, which truncates to 396.
    EXPECT_EQ(static_cast<int>(496 / scale), 396);
}

TEST(ScreenScale, TheMainWindowOpensCentredInTheAreaLeftToIt)
{
    struct Case {
        const char *what;
        RECT area;
        RECT expected;
    };
    const Case cases[] = {
        {"a 1920 x 1080 screen", {0, 0, 1920, 1080}, {460, 240, 1460, 840}},
        {"an 800 x 600 screen", {0, 0, 800, 600}, {0, 60, 800, 540}},
        // 1024 x 600 with a 30-pixel panel below and a frame of 1, 20, 1, 5: scale 600 / 545.
        {"a netbook with a panel, frame left out", {1, 20, 1023, 565}, {58, 20, 966, 565}},
        // The primary monitor on the right of a 2048-pixel desktop.
        {"a primary monitor to the right", {1024, 0, 2048, 768}, {1036, 84, 2036, 684}},
        // A work area that does not start at the screen's top (a panel above).
        {"a panel above", {0, 40, 1000, 640}, {0, 40, 1000, 640}},
    };
    for (const Case &c : cases) {
        // Netbook case: the area is 1022 x 545 and the width becomes 1000 * 545 / 600 = 908. The
        // left is 1 + (1022 - 908) / 2 = 58 and the right is 58 + 908 = 966. For the 1920 x 1080
        // screen the result is (1920 - 1000) / 2 = 460 and (1080 - 600) / 2 = 240.
        const RECT placed = MainWindowPlacement(c.area);
        EXPECT_EQ(placed.left, c.expected.left) << c.what;
        EXPECT_EQ(placed.top, c.expected.top) << c.what;
        EXPECT_EQ(placed.right, c.expected.right) << c.what;
        EXPECT_EQ(placed.bottom, c.expected.bottom) << c.what;
        // Besides the exact rectangle, every placement must stay inside its work area.
        EXPECT_GE(placed.left, c.area.left) << c.what;
        EXPECT_GE(placed.top, c.area.top) << c.what;
        EXPECT_LE(placed.right, c.area.right) << c.what;
        EXPECT_LE(placed.bottom, c.area.bottom) << c.what;
    }
}

TEST_F(ApplicationTest, ResizingTheMainWindowLaysThePanesOut)
{
    // The sizes are read right after the call, so SetSize lays the panes out before it returns.
    mainWindow->SetSize(1200, 700);
    unsigned width = 0, height = 0;
    app->PaneWindow(Pane::TopBar)->GetSize(&width, &height);
    EXPECT_EQ(width, 1200u);
    app->PaneWindow(Pane::Preview)->GetSize(&width, &height);
    unsigned sideWidth = 0, topHeight = 0;
    app->PaneWindow(Pane::LeftBar)->GetSize(&sideWidth, nullptr);
    app->PaneWindow(Pane::TopBar)->GetSize(nullptr, &topHeight);
    // The expectation takes the right bar as wide as the left one and the bottom bar as high as
    // the top one.
    EXPECT_EQ(width, 1200 - 2 * sideWidth);
    EXPECT_EQ(height, 700 - 2 * topHeight);
}

LRESULT SendDisplayState(HWND hwnd, DWORD state)
{
    // Builds a display-state power-setting notice with the state in its four data bytes. It is
    // delivered the way the system reports a display change.
    POWERBROADCAST_SETTING setting;
    setting.PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
    setting.DataLength = 4;
    std::memcpy(setting.Data, &state, 4);
    return Platform::SendMessage(hwnd, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&setting));
}

unsigned TopBarWidth(const ComPtr<QuarvelApplication> &app)
{
    unsigned width = 0;
    // Only the width is wanted; GetSize is passed null for the height.
    app->PaneWindow(Pane::TopBar)->GetSize(&width, nullptr);
    return width;
}

TEST_F(ApplicationTest, DisplayStateLogsAndRelaysOutOnlyAfterTheDisplayWasOff)
{
    RECT client;
    mainWindow->GetClientArea(&client);
    const auto fullWidth = static_cast<unsigned>(client.right);

    // Shrinking the top bar marks the layout. If a relayout happens, the bar's width returns to
    // the full client width.
    app->PaneWindow(Pane::TopBar)->SetSize(10, 50);
    SendDisplayState(mainHandle, 1); // the stored state starts as off
    EXPECT_EQ(TopBarWidth(app), fullWidth);

    app->PaneWindow(Pane::TopBar)->SetSize(10, 50);
    // After the first state the stored state is no longer off, so this one leaves the marker in
    // place. It is still remembered and logged.
    SendDisplayState(mainHandle, 5);
    EXPECT_EQ(TopBarWidth(app), 10u);
    EXPECT_EQ(app->LastDisplayState(), 5u);
    const std::string log = folders.ReadLog();
    EXPECT_NE(log.find(":DISPLAY_STATE:On\n"), std::string::npos);
    EXPECT_NE(log.find(":DISPLAY_STATE:UNKNOW STATE\n"), std::string::npos);
    EXPECT_NE(log.find("QuarvelApplication:"), std::string::npos);
}

TEST_F(ApplicationTest, UnlockingTheSessionRelaysOutAndLockingDoesNot)
{
    RECT client;
    mainWindow->GetClientArea(&client);
    app->PaneWindow(Pane::TopBar)->SetSize(10, 50);
    // Locking leaves the marked layout alone, while unlocking relays out and writes a
    // display-state line to the log.
    Platform::SendMessage(mainHandle, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
    EXPECT_EQ(TopBarWidth(app), 10u);
    Platform::SendMessage(mainHandle, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
    EXPECT_EQ(TopBarWidth(app), static_cast<unsigned>(client.right));
    EXPECT_NE(folders.ReadLog().find(":DISPLAY_STATE:8\n"), std::string::npos);
}

TEST_F(ApplicationTest, DestroyingTheMainWindowReleasesThePanesAndDeletesTheWorkingFolder)
{
    // The working folder lies two levels below the shared folder. The folders beside it are named
    // after processes.
    const std::filesystem::path working = WorkingFolderPath().toStdString();
    std::filesystem::create_directories(working / "inner");
    std::ofstream(working / "inner" / "cut.png") << "x";
    // A link inside the folder must not lead the deletion outside it.
    const std::filesystem::path outside = (folders.Root() + "/outside").toStdString();
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    std::filesystem::create_directory_symlink(outside, working / "link");

    // Beside it: the folder of another copy that runs (this test's parent process), and what
    // a copy that no longer runs left.
    const std::filesystem::path shared = working.parent_path().parent_path();
    // The parent process runs for the whole test, so the folder named after its pid must survive
    // the cleanup.
    const std::filesystem::path running = shared / std::to_string(getppid());
    std::filesystem::create_directories(running);
    std::ofstream(running / "cut.png") << "x";
    std::filesystem::create_directories(shared / "2147483646");
    std::ofstream(shared / "2147483646" / "cut.png") << "x";
    std::ofstream(shared / "old-cut.png") << "x";

    // Cleanup runs before DestroyWindow returns. The working folder is removed without following
    // the link, the running copy's folder is kept, and the numbered folder and loose file are
    // removed. Each pane is released in Pane order.
    Platform::DestroyWindow(mainHandle);
    EXPECT_FALSE(std::filesystem::exists(working));
    EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(running / "cut.png"));
    EXPECT_FALSE(std::filesystem::exists(shared / "2147483646"));
    EXPECT_FALSE(std::filesystem::exists(shared / "old-cut.png"));
    const std::vector<std::string> released {"top:release", "bottom:release", "bottomright:release",
                                             "left:release", "right:release", "preview:release"};
    EXPECT_EQ(events, released);
}

} // namespace
