// A draw device on a test surface, with the notifications it posts recorded through a real
// window of the program's window layer, and helpers for frames and pixels.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "private_folders.h"
#include "drawing/device/device_notifications.h"
#include "drawing/device/draw_device.h"
#include "platform/graphics/present_surface.h"
#include "platform/window/window_api.h"
#include "settings/localisation.h"

namespace Zivi::Testing {

// Stands in for the window's screen: a size, and the frames handed over.
class TestSurface final : public Platform::PresentSurface {
public:
    explicit TestSurface(QSize size) : size_(size) {}
    QSize PixelSize() const override
    {
        std::lock_guard lock(lock_);
        return size_;
    }
    void PresentImage(const QImage &frame) override
    {
        std::function<void()> hook;
        {
            std::lock_guard lock(lock_);
            frame_ = frame;
            ++presents_;
            if (std::this_thread::get_id() != owner_) ++otherThreadPresents_;
            hook = std::exchange(onPresent_, nullptr);
        }
        if (hook) hook();
    }
    void SetSize(QSize size)
    {
        std::lock_guard lock(lock_);
        size_ = size;
    }
    QImage Frame() const
    {
        std::lock_guard lock(lock_);
        return frame_.copy();
    }
    int Presents() const
    {
        std::lock_guard lock(lock_);
        return presents_;
    }
    int OtherThreadPresents() const
    {
        std::lock_guard lock(lock_);
        return otherThreadPresents_;
    }
    // Runs once, on the next present, outside the surface's lock.
    void OnNextPresent(std::function<void()> hook)
    {
        std::lock_guard lock(lock_);
        onPresent_ = std::move(hook);
    }

private:
    mutable std::mutex lock_;
    QSize size_;
    QImage frame_;
    int presents_ = 0;
    int otherThreadPresents_ = 0;
    std::thread::id owner_ = std::this_thread::get_id();
    std::function<void()> onPresent_;
};

struct Notification {
    WORD code;
    LPARAM value;
};

// A window whose procedure records the state notifications posted to it.
class NotificationWindow {
public:
    NotificationWindow()
    {
        static const bool registered = [] {
            Platform::WindowClass windowClass;
            windowClass.name = "DrawDeviceTestNotifications";
            windowClass.procedure = &Procedure;
            return Platform::RegisterWindowClass(windowClass);
        }();
        (void)registered;
        Platform::CreateWindowParams params;
        params.className = "DrawDeviceTestNotifications";
        params.width = 10;
        params.height = 10;
        hwnd_ = Platform::CreateNativeWindow(params);
        Received().clear();
    }
    ~NotificationWindow()
    {
        if (hwnd_) Platform::DestroyWindow(hwnd_);
    }
    HWND Handle() const { return hwnd_; }
    // Delivers what was posted and returns everything received so far.
    const std::vector<Notification> &Take()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return Received();
    }
    std::vector<LPARAM> Values(WORD code)
    {
        std::vector<LPARAM> values;
        for (const Notification &n : Take())
            if (n.code == code) values.push_back(n.value);
        return values;
    }
    void Clear()
    {
        Take();
        Received().clear();
    }

private:
    static std::vector<Notification> &Received()
    {
        static std::vector<Notification> received;
        return received;
    }
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kStateNotification)
            Received().push_back({HIWORD(wParam), lParam});
        return Platform::DefWindowProc(hwnd, message, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

// Settings and log in a private folder, a notification window and a device on a test
// surface of the given window size.
class DeviceFixture : public testing::Test {
protected:
    // The built-in English texts (no language folder is read).
    DeviceFixture() { LoadLanguageTables(QStringLiteral("/nonexistent/"), 1033); }

    void MakeDevice(QSize window, std::uint32_t videoWidth = 1920, std::uint32_t videoHeight = 1080)
    {
        surface = std::make_shared<TestSurface>(window);
        device = std::make_unique<DrawDevice>();
        ASSERT_EQ(device->CreateDevice(notes.Handle(), surface), S_OK);
        ASSERT_EQ(device->SetFrameSize(videoWidth, videoHeight), S_OK);
        notes.Clear();
    }

    PrivateFolders folders;
    NotificationWindow notes;
    std::shared_ptr<TestSurface> surface;
    std::unique_ptr<DrawDevice> device;
};

// A premultiplied BGRA picture whose pixels come from the function.
inline QImage MakePicture(int width, int height, const std::function<QRgb(int x, int y)> &colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colour(x, y));
    return image;
}

// Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
inline QImage QuadrantPicture(int width, int height)
{
    return MakePicture(width, height, [=](int x, int y) {
        const bool right = x >= width / 2;
        const bool bottom = y >= height / 2;
        if (!bottom) return right ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
        return right ? qRgb(255, 255, 255) : qRgb(0, 0, 255);
    });
}

inline HRESULT DrawPicture(DrawDevice &device, const QImage &picture)
{
    return device.DrawFrameData(picture.constBits(), static_cast<std::int32_t>(picture.bytesPerLine()));
}

// Whether two colours are within tolerance on each channel (for lossy files and filtering).
inline bool Near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A committed-ready operation of the kind between two canvas points.
inline ComPtr<IImageOperation> MakeShape(OperationKind kind, Platform::RenderTarget *target, Platform::Point2F from,
                                         Platform::Point2F to, Platform::ColorF line = {0, 0, 1, 1},
                                         Platform::ColorF fill = {1, 0, 1, 1}, float strokeWidth = 4)
{
    ComPtr<IImageOperation> created;
    EXPECT_EQ(CreateDrawGeometryOperation(&created), S_OK);
    const auto op = DrawingOf(created.Get());
    op->SetKind(kind);
    op->SetLineColor(line.r, line.g, line.b, line.a);
    op->SetFillColor(fill.r, fill.g, fill.b, fill.a);
    op->SetScale(1, nullptr);
    op->SetStrokeWidth(strokeWidth);
    op->AddPoint(target, from.x, from.y);
    op->AddPoint(target, from.x, from.y);
    op->AddPoint(target, to.x, to.y);
    return created;
}

} // namespace Zivi::Testing
