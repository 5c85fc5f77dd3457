// The capture object's notification channel, tips, camera-zoom detection and zoom dispatch.
#include <QCoreApplication>
#include <vector>

#include <gtest/gtest.h>

#include "media/capture/capture_object.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace Zivi {
namespace {

struct Notification {
    WORD code;
    LPARAM value;
    QString tipText; // read during the call, for code 6
};
// Every notification the test window has received, in arrival order. RecordingProcedure appends to
// it and SetUp empties it, so each test sees only its own notifications.
std::vector<Notification> received;

// Window procedure of the test window class. It records each WM_COMMAND whose low word of wParam
// is 144, taking the high word as the code and lParam as the value, and hands every other message
// to the default procedure.
LRESULT RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == 144) {
        Notification n {HIWORD(wParam), lParam, {}};
        // For code 6, lParam points to a StatusNotice that is read while the call lasts, so its
        // text is copied here. A null lParam leaves tipText empty.
        if (n.code == 6 && lParam) n.tipText = reinterpret_cast<const StatusNotice *>(lParam)->text;
        received.push_back(n);
        return 0;
    }
    return Platform::DefWindowProc(hwnd, message, wParam, lParam);
}

// One recorded extension-unit write: the property id, the node, the four-byte value written and
// the property set it was addressed to.
struct KsRequest {
    ULONG property;
    ULONG node;
    std::uint32_t value;
    std::array<std::uint32_t, 4> set;
};

// A camera that records its extension-unit requests and can fail the first one.
class RecordingCamera : public CPreview {
public:
    // Installs two path tables. The first test shows how they differ: a path in the first table is
    // detected and turns camera zoom on, while a path in the second is detected and leaves camera
    // zoom off.
    RecordingCamera(HWND draw, HWND notify) : CPreview(draw, notify)
    {
        SetZoomTables({QStringLiteral("VID_1A2B&PID_0C0D")}, {QStringLiteral("VID_3333&PID_4444")});
    }
    // Replaces the device call with a recorder. Only four-byte set requests are expected. Each one
    // is stored, and the call fails only on the first request and only when failFirst is set.
    HRESULT KsNodeProperty(const std::array<std::uint32_t, 4> &set, ULONG property, ULONG node, void *data,
                           ULONG size, bool get) override
    {
        EXPECT_FALSE(get);
        EXPECT_EQ(size, 4u);
        requests.push_back({property, node, *static_cast<std::uint32_t *>(data), set});
        // Parsed as (failFirst && size == 1) ? E_FAIL : S_OK, so the second and later requests
        // succeed even when failFirst is set.
        return failFirst && requests.size() == 1 ? E_FAIL : S_OK;
    }
    std::vector<KsRequest> requests;
    bool failFirst = false;
};

// Each test gets a fresh 320x240 native window of the recording class. The window is passed both
// as draw target and as notification target.
class CaptureObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        received.clear();
        // A function-local static, so the class is registered once per process however many tests
        // run. The result is discarded.
        static const bool registered = Platform::RegisterWindowClass({"CaptureTestClass", RecordingProcedure, {}, false});
        (void)registered;
        Platform::CreateWindowParams params;
        params.className = "CaptureTestClass";
        params.width = 320;
        params.height = 240;
        window_ = Platform::CreateNativeWindow(params);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { Platform::DestroyWindow(window_); }

    // Posted notifications reach RecordingProcedure only when the event loop runs. Tests call this
    // before they read received.
    void Drain() { QCoreApplication::processEvents(); }

    HWND window_ = nullptr;
};

// Matching ignores the case of the path. In the first case a lower-case path still matches the
// upper-case table entry. A vendor match with a different product, and an empty path, are not
// detected. Null windows keep these cameras from notifying.
TEST_F(CaptureObjectTest, CameraPathsAreMatchedInUpperCase)
{
    struct Case {
        const char *path;
        bool detected;
        bool cameraZoom;
    } cases[] = {
        {"usb#vid_1a2b&pid_0c0d&mi_00#7&1", true, true},  // hardware zoom, any case
        {"USB#VID_3333&PID_4444#5&2", true, false},       // the other table: no camera zoom
        {"usb#vid_1a2b&pid_9999#1", false, false},        // same vendor, other product
        {"", false, false},
    };
    for (const Case &c : cases) {
        ComPtr<RecordingCamera> camera(new SharedObject<RecordingCamera>(nullptr, nullptr));
        EXPECT_EQ(camera->DetectCameraZoom(QString::fromLatin1(c.path)), c.detected) << c.path;
        EXPECT_EQ(camera->CameraZoom(), c.cameraZoom) << c.path;
    }
}

// A failed detection leaves the flag an earlier match set. CloseDevice clears it and posts exactly
// one notification, code 15 with value 1, which only arrives after Drain.
TEST_F(CaptureObjectTest, AMissKeepsTheCameraZoomFlagAndClosingClearsIt)
{
    ComPtr<RecordingCamera> camera(new SharedObject<RecordingCamera>(window_, window_));
    ASSERT_TRUE(camera->DetectCameraZoom(QStringLiteral("usb#vid_1a2b&pid_0c0d")));
    EXPECT_FALSE(camera->DetectCameraZoom(QStringLiteral("usb#vid_0000&pid_0000")));
    EXPECT_TRUE(camera->CameraZoom());
    received.clear();
    camera->CloseDevice();
    EXPECT_FALSE(camera->CameraZoom());
    Drain();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, 15);
    EXPECT_EQ(received[0].value, 1);
}

// A press and a release each make two writes to node 2 of kZoomPropertySet: first property 19 with
// the zoom command, then property 20 with the button state, 1 for the press and 0 for the release.
TEST_F(CaptureObjectTest, HardwareZoomPressAndReleaseDriveTheExtensionUnit)
{
    ComPtr<RecordingCamera> camera(new SharedObject<RecordingCamera>(window_, window_));
    ASSERT_TRUE(camera->DetectCameraZoom(QStringLiteral("USB#VID_1A2B&PID_0C0D")));
    EXPECT_EQ(camera->ZoomIn(true), S_OK);
    EXPECT_EQ(camera->ZoomOut(false), S_OK);
    ASSERT_EQ(camera->requests.size(), 4u);
    const std::pair<ULONG, std::uint32_t> expected[] = {{19, 0x10000A1}, {20, 1}, {19, 0x10000A2}, {20, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(camera->requests[i].property, expected[i].first) << i;
        EXPECT_EQ(camera->requests[i].value, expected[i].second) << i;
        EXPECT_EQ(camera->requests[i].node, 2u);
        EXPECT_EQ(camera->requests[i].set, kZoomPropertySet);
    }
    // Each request shows its tip first, synchronously, with the record readable in the call.
    ASSERT_EQ(received.size(), 2u);
    // Code 6 is the tip. Its text holds one line break, and the last tip sent equals the object's
    // current Tip, here the zoom-out one with resource 240.
    EXPECT_EQ(received[0].code, 6);
    EXPECT_EQ(received[0].tipText.count(u'\n'), 1);
    EXPECT_EQ(received[1].tipText, camera->Tip().text);
    EXPECT_EQ(camera->Tip().resourceId, 240);
    EXPECT_TRUE(camera->Tip().iconFile.endsWith(u"Resources/button_zoom_out.png"));
}

// When the command write (property 19) fails, ZoomIn returns that failure and never writes the
// button state, so only one request is recorded.
TEST_F(CaptureObjectTest, AFailedZoomCommandSendsNoButtonState)
{
    ComPtr<RecordingCamera> camera(new SharedObject<RecordingCamera>(window_, window_));
    camera->failFirst = true;
    ASSERT_TRUE(camera->DetectCameraZoom(QStringLiteral("USB#VID_1A2B&PID_0C0D")));
    EXPECT_EQ(camera->ZoomIn(true), E_FAIL);
    EXPECT_EQ(camera->requests.size(), 1u);
}

// With no camera zoom detected, press and release both succeed without touching the extension
// unit.
TEST_F(CaptureObjectTest, WithoutCameraZoomThePictureZooms)
{
    ComPtr<RecordingCamera> camera(new SharedObject<RecordingCamera>(window_, window_));
    ASSERT_FALSE(camera->DetectCameraZoom(QStringLiteral("USB#VID_0000&PID_0000")));
    EXPECT_EQ(camera->ZoomIn(true), S_OK);
    EXPECT_EQ(camera->ZoomIn(false), S_OK);
    EXPECT_TRUE(camera->requests.empty());
}

// With null windows, PostNotify and ShowTip deliver nothing. With a window, posted notifications
// are queued rather than sent, and they arrive in posting order once the loop runs.
TEST_F(CaptureObjectTest, NotificationsNeedAWindow)
{
    ComPtr<RecordingCamera> silent(new SharedObject<RecordingCamera>(nullptr, nullptr));
    silent->PostNotify(14, 1);
    silent->ShowTip(QStringLiteral("Zoom In"), QStringLiteral("x"), QStringLiteral("button_zoom_in.png"), 239);
    Drain();
    EXPECT_TRUE(received.empty());

    ComPtr<RecordingCamera> camera(new SharedObject<RecordingCamera>(window_, window_));
    camera->PostNotify(14, 1);
    camera->PostNotify(13, 7);
    EXPECT_TRUE(received.empty()); // posted, not sent
    Drain();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].code, 14);
    EXPECT_EQ(received[1].code, 13);
    EXPECT_EQ(received[1].value, 7);
}

// CreateCaptureObject builds the board, whose video mode starts at 1. SetVideoMode(0, grey, 0)
// switches the mode and passes the colour through to the draw device's border, after which Present
// succeeds.
TEST_F(CaptureObjectTest, InitPreviewMakesTheDrawTargetAndTheModeReachesTheDevice)
{
    ComPtr<CPreview> board;
    ASSERT_EQ(CreateCaptureObject<CPreview>(window_, &board), S_OK);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->VideoMode(), 1);
    const Platform::ColorF grey {0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(board->SetVideoMode(0, &grey, 0), S_OK);
    EXPECT_EQ(board->VideoMode(), 0);
    EXPECT_FLOAT_EQ(board->Device().BorderColor().r, 0.5f);
    EXPECT_EQ(board->Device().Present(), S_OK);
}

} // namespace
} // namespace Zivi
