// Where a window render target shows its back buffer: the native window implements it.
#pragma once

#include <QImage>
#include <QSize>

namespace Platform {

class PresentSurface {
public:
    virtual ~PresentSurface() = default;

    // Size of the window's client area in device pixels.
    virtual QSize PixelSize() const = 0;

    // Hands over a finished frame. Callable from any thread: the surface keeps the image
    // (implicitly shared, so no pixels are copied) and repaints on the UI thread.
    virtual void PresentImage(const QImage &frame) = 0;
};

} // namespace Platform
