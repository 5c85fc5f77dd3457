/*
 * Holds the drawing steps shared by bar widgets. Each widget makes its render target from its
 * present surface and loads icons at the pixel size of their rectangle, so that
 * PixelAlignedIconRect can draw them unscaled. Every frame ends through FinishWidgetDraw, which
 * drops a lost target and queues a repaint.
 */
#include "ui/widgets/widget_surface.h"

#include <cmath>

#include "platform/graphics/bitmap_loader.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/graphics_status.h"
#include "base/log.h"

namespace Zivi {

using namespace Platform;

HRESULT CreateWidgetRenderTarget(PresentSurface *surface, ComPtr<RenderTarget> *out)
{
    if (!surface) return E_POINTER;
    ComPtr<GraphicsFactory> factory;
    HRESULT hr = GetGraphicsFactory(&factory);
    if (SUCCEEDED(hr)) hr = factory->CreateWindowRenderTarget(surface, SizeU {}, out);
    return hr;
}

namespace {
    SizeU PixelSizeOf(RenderTarget *target, const RectF &rect)
    {
        float dpiX = 96, dpiY = 96;
        target->GetDpi(&dpiX, &dpiY);
        // Rectangle units are scaled by dpi / 96: a 24-wide rectangle at 144 dpi loads a 36-pixel
        // picture. Each side is at least 1.
        const auto width = std::lround((rect.right - rect.left) * dpiX / 96.0f);
        const auto height = std::lround((rect.bottom - rect.top) * dpiY / 96.0f);
        return SizeU { static_cast<std::uint32_t>(std::max(1L, width)),
            static_cast<std::uint32_t>(std::max(1L, height)) };
    }
} // namespace

HRESULT LoadWidgetIcon(
    RenderTarget *target, const QString &path, const RectF &rect, ComPtr<Bitmap> *out)
{
    if (!target) return E_POINTER;
    const SizeU size = PixelSizeOf(target, rect);
    return LoadBitmapFromFile(target, path, size.width, size.height, out);
}

HRESULT LoadWidgetIconResource(RenderTarget *target, int id, const RectF &rect, ComPtr<Bitmap> *out)
{
    if (!target) return E_POINTER;
    const SizeU size = PixelSizeOf(target, rect);
    return LoadBitmapFromResource(target, id, QStringLiteral("PNG"), size.width, size.height, out);
}

RectF PixelAlignedIconRect(Bitmap *icon, const RectF &rect)
{
    if (!icon) return rect;
    const SizeF size = icon->GetSize();
    // A picture more than a pixel off the rectangle's size is drawn into the rectangle as given.
    if (std::fabs(size.width - (rect.right - rect.left)) > 1.0f
        || std::fabs(size.height - (rect.bottom - rect.top)) > 1.0f)
        return rect;
    // Example: rect (10.4, 10.6, 30.4, 30.6) with a 20 × 20 picture gives (10, 11, 30, 31).
    const float left = std::round(rect.left);
    const float top = std::round(rect.top);
    return RectF { left, top, left + size.width, top + size.height };
}

void RequestWidgetPaint(WindowApiHelpers::IWindow *window)
{
    HWND hwnd = nullptr;
    if (window && SUCCEEDED(window->GetWindowHandle(&hwnd)) && hwnd)
        PostMessage(hwnd, WM_PAINT, 0, 0);
}

HRESULT FinishWidgetDraw(ComPtr<RenderTarget> *target, WindowApiHelpers::IWindow *window,
    const char *unit, int failedLine, int endDrawLine)
{
    HRESULT hr = (*target)->EndDraw();
    // Dropping the target makes the widget's next CreateDeviceResources build a new one.
    if (hr == kGraphicsRecreateTarget) *target = nullptr;
    if (FAILED(hr)) WriteLog("%s:%d:Failed hr = %x", unit, failedLine, static_cast<unsigned>(hr));
    // A dropped target also counts as a failure, so a new frame is requested through the message
    // queue.
    if (FAILED(hr) || !*target) {
        WriteLog("%s:%d:EndDraw Failed hr = %x", unit, endDrawLine, static_cast<unsigned>(hr));
        RequestWidgetPaint(window);
        return E_FAIL;
    }
    return hr;
}

} // namespace Zivi
