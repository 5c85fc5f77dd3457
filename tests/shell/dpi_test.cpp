// Pointer positions reach handlers in device-independent pixels. This program runs with a
// device pixel ratio of 1.5 (QT_SCALE_FACTOR), so the desktop has 144 DPI.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/window/native_window.h"
#include "platform/window/screen.h"
#include "recording_handler.h"
#include "shell/framework/window_factory.h"

namespace {

using namespace Zivi::WindowApiHelpers;

TEST(DeviceIndependentPixels, At144DpiPixel150By30ArrivesAsPoint100By20)
{
    float dpiX = 0, dpiY = 0;
    Platform::GetDesktopDpi(&dpiX, &dpiY);
    ASSERT_FLOAT_EQ(dpiX, 144.0f);

    ComPtr<IWindowFactory> factory;
    ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
    ComPtr<Zivi::Testing::RecordingHandler> handler;
    ASSERT_EQ(SharedObject<Zivi::Testing::RecordingHandler>::CreateObject(&handler), S_OK);
    ComPtr<IWindow> window;
    ASSERT_EQ(factory->CreateChildOrTopWindow(0, 0, 300, 200, handler.Get(), nullptr, window.Put()), S_OK);
    HWND hwnd = nullptr;
    window->GetWindowHandle(&hwnd);

    Platform::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(150, 30));
    ASSERT_FALSE(handler->points.empty());
    EXPECT_EQ(handler->points.back(), (Platform::Point2F {100.0f, 20.0f}));

    // A toolkit event at logical (100, 20) is pixel (150, 30) and comes back as (100, 20).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 20), QPointF(100, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(hwnd, &press);
    EXPECT_EQ(handler->points.back(), (Platform::Point2F {100.0f, 20.0f}));
    Platform::DestroyWindow(hwnd);
}

} // namespace
