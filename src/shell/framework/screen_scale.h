// ScreenScaleFactor: how much the design geometry (a 1000 x 600 main window) shrinks to fit
// a smaller primary screen.
#pragma once

namespace Zivi::WindowApiHelpers {

// max(1000 / width, 600 / height) when the screen is narrower than 1000 or lower than 600
// pixels, else 1; computed in double precision from the current screen at every call.
float ScreenScaleFactor();
float ScreenScaleFactorFor(int screenWidth, int screenHeight);

} // namespace Zivi::WindowApiHelpers
