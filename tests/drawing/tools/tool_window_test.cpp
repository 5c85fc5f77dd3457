// A draw device in a real window of the program's window layer, driven by synthesised mouse
// events that reach it as window messages, the way the preview pane passes them on.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>

#include "platform/window/native_window.h"
#include "platform/window/window_api.h"
#include "tool_test_support.h"

namespace Zivi::Testing {
namespace {

DrawDevice *g_device = nullptr;

LRESULT DeviceWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_device) {
        const auto x = static_cast<float>(GET_X_LPARAM(lParam));
        const auto y = static_cast<float>(GET_Y_LPARAM(lParam));
        switch (message) {
        case WM_LBUTTONDOWN: g_device->MouseDown(x, y); return 0;
        case WM_MOUSEMOVE: g_device->MouseMove(x, y); return 0;
        case WM_LBUTTONUP: g_device->MouseUp(x, y); return 0;
        default: break;
        }
    }
    return Platform::DefWindowProc(hwnd, message, wParam, lParam);
}

class ToolWindow : public DeviceFixture {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            Platform::WindowClass windowClass;
            windowClass.name = "ToolWindowTest";
            windowClass.procedure = &DeviceWindowProcedure;
            windowClass.background = Qt::black;
            return Platform::RegisterWindowClass(windowClass);
        }();
        ASSERT_TRUE(registered);
        Platform::CreateWindowParams params;
        params.className = "ToolWindowTest";
        params.width = 640;
        params.height = 360;
        window_ = Platform::CreateNativeWindow(params);
        ASSERT_TRUE(window_);
        Platform::ShowWindow(window_, true);
        device = std::make_unique<DrawDevice>();
        ASSERT_EQ(device->CreateDevice(window_), S_OK);
        ASSERT_EQ(device->SetFrameSize(1920, 1080), S_OK);
        device->SetBackgroundColor(0, 0, 0, 1);
        device->SetLineColor(1, 0, 0, 1);
        device->SetFillColor(0, 0, 1, 1);
        device->SetStrokeWidth(12);
        g_device = device.get();
    }
    void TearDown() override
    {
        g_device = nullptr;
        device.reset();
        if (window_) Platform::DestroyWindow(window_);
    }

    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, window_->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window_, &event);
    }
    void DragInWindow(QPointF from, QPointF to, int steps = 6)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) Mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // What the window shows: its back buffer, through its own paint.
    QImage Shown()
    {
        QCoreApplication::processEvents();
        return window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
    static bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

    HWND window_ = nullptr;
};

TEST_F(ToolWindow, StrokeAndRectangleDrawnUndoneAndRedone)
{
    device->SetTool(1);
    DragInWindow({60, 60}, {300, 60});
    ASSERT_EQ(device->CommittedCount(), 1);
    QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(640, 360));
    EXPECT_TRUE(IsRed(shown.pixel(180, 60)));
    EXPECT_FALSE(IsRed(shown.pixel(180, 120)));

    device->SetTool(6);
    DragInWindow({350, 150}, {550, 300});
    device->SetTool(0); // commits the rectangle
    ASSERT_EQ(device->CommittedCount(), 2);
    shown = Shown();
    EXPECT_TRUE(IsBlue(shown.pixel(450, 225)));
    EXPECT_TRUE(IsRed(shown.pixel(350, 225))); // its outline in the line colour

    ASSERT_EQ(device->Undo(), S_OK);
    shown = Shown();
    EXPECT_FALSE(IsBlue(shown.pixel(450, 225)));
    EXPECT_TRUE(IsRed(shown.pixel(180, 60)));
    ASSERT_EQ(device->Undo(), S_OK);
    shown = Shown();
    EXPECT_FALSE(IsRed(shown.pixel(180, 60)));

    ASSERT_EQ(device->Redo(), S_OK);
    ASSERT_EQ(device->Redo(), S_OK);
    shown = Shown();
    EXPECT_TRUE(IsRed(shown.pixel(180, 60)));
    EXPECT_TRUE(IsBlue(shown.pixel(450, 225)));
}

} // namespace
} // namespace Zivi::Testing
