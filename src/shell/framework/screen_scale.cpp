#include "shell/framework/screen_scale.h"

#include <algorithm>

#include "platform/window/screen.h"

namespace Zivi::WindowApiHelpers {

float ScreenScaleFactorFor(int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    if (screenWidth >= 1000 && screenHeight >= 600) return 1.0f;
    return static_cast<float>(std::max(1000.0 / screenWidth, 600.0 / screenHeight));
}

float ScreenScaleFactor()
{
    int width = 0, height = 0;
    Platform::GetPrimaryScreenSize(&width, &height);
    return ScreenScaleFactorFor(width, height);
}

} // namespace Zivi::WindowApiHelpers
