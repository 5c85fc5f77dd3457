// What every bar widget does with its own window render target: make it, load an icon
// into it and finish a frame.
#pragma once

#include <memory>

#include <QString>

#include "platform/graphics/render_target.h"
#include "shell/framework/window_interfaces.h"

namespace Zivi {

// A software window render target over the window's present surface, at the surface size.
HRESULT CreateWidgetRenderTarget(
    Platform::PresentSurface *surface, ComPtr<Platform::RenderTarget> *out);

// Loads a picture file for drawing into rect: scaled once, with cubic interpolation, to the
// pixel size of rect, so that a shrunken icon stays sharp.
HRESULT LoadWidgetIcon(Platform::RenderTarget *target, const QString &path,
    const Platform::RectF &rect, ComPtr<Platform::Bitmap> *out);
// The same for a picture registered as a program resource of type "PNG".
HRESULT LoadWidgetIconResource(Platform::RenderTarget *target, int id, const Platform::RectF &rect,
    ComPtr<Platform::Bitmap> *out);

// Where to draw an icon loaded for rect: when the picture already has the rectangle's size,
// the rectangle moved onto whole pixels, so the picture is copied, not resampled.
Platform::RectF PixelAlignedIconRect(Platform::Bitmap *icon, const Platform::RectF &rect);

// Ends the frame. A lost target is discarded; a failed frame is logged, the window is asked
// to paint again later (never from inside this paint) and E_FAIL comes back.
HRESULT FinishWidgetDraw(ComPtr<Platform::RenderTarget> *target, WindowApiHelpers::IWindow *window,
    const char *unit, int failedLine, int endDrawLine);

// A paint request that arrives through the message queue.
void RequestWidgetPaint(WindowApiHelpers::IWindow *window);

} // namespace Zivi
