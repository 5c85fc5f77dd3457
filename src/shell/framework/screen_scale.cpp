/*
 * Works out how far the 1000 x 600 design size shrinks and where the main window goes in a work
 * area; ScreenScaleFactor reads the primary screen's area, the other two take it as input.
 */
#include "shell/framework/screen_scale.h"

#include <algorithm>

#include "platform/window/screen.h"

namespace Zivi::WindowApiHelpers {

float ScreenScaleFactorFor(int screenWidth, int screenHeight)
{
    // An empty or negative area keeps the scale at 1 instead of dividing by zero.
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    if (screenWidth >= 1000 && screenHeight >= 600) return 1.0f;
    return static_cast<float>(std::max(1000.0 / screenWidth, 600.0 / screenHeight));
}

float ScreenScaleFactor()
{
    const RECT area = Platform::GetClientWorkArea();
    return ScreenScaleFactorFor(area.right - area.left, area.bottom - area.top);
}

RECT MainWindowPlacement(const RECT &clientArea)
{
    const int areaWidth = clientArea.right - clientArea.left;
    const int areaHeight = clientArea.bottom - clientArea.top;
    const float scale = ScreenScaleFactorFor(areaWidth, areaHeight);
    const int width = static_cast<int>(1000.0f / scale);
    const int height = static_cast<int>(600.0f / scale);
    // An 800 x 600 area gives scale 1.25, so 800 x 480 at offset (0, 60); a 1920 x 1080 area gives
    // 1000 x 600 at offset (460, 240).
    const int x = clientArea.left + std::max(0, (areaWidth - width) / 2);
    const int y = clientArea.top + std::max(0, (areaHeight - height) / 2);
    return RECT { x, y, x + width, y + height };
}

} // namespace Zivi::WindowApiHelpers
