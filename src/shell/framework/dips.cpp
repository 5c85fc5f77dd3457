/*
 * Converts pixel positions to device-independent points and keeps one DPI pair per use, so a
 * failed factory lookup falls back on that use's last values.
 */
#include "shell/framework/dips.h"

#include "platform/graphics/graphics_factory.h"

namespace Zivi::WindowApiHelpers {

namespace {
struct DpiPair {
    float x = 96.0f;
    float y = 96.0f;
};
DpiPair mouseDpi;
DpiPair panDpi;
} // namespace

Platform::Point2F PixelsToDips(int x, int y, DpiUse use)
{
    DpiPair &pair = use == DpiUse::Mouse ? mouseDpi : panDpi;
    ComPtr<Platform::GraphicsFactory> factory;
    if (SUCCEEDED(Platform::GetGraphicsFactory(&factory))) factory->GetDesktopDpi(&pair.x, &pair.y);
    // At 144 DPI, x = 300 becomes 300 × 96 / 144 = 200.
    return Platform::Point2F {static_cast<float>(x) * 96.0f / pair.x, static_cast<float>(y) * 96.0f / pair.y};
}

} // namespace Zivi::WindowApiHelpers
