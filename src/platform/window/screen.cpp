#include "platform/window/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace Platform {

void GetPrimaryScreenSize(int *width, int *height)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    if (width) *width = size.width();
    if (height) *height = size.height();
}

RECT GetWorkArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    return RECT {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void GetDesktopDpi(float *dpiX, float *dpiY)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const float dpi = 96.0f * static_cast<float>(screen ? screen->devicePixelRatio() : 1.0);
    if (dpiX) *dpiX = dpi;
    if (dpiY) *dpiY = dpi;
}

} // namespace Platform
