// Fitting a text to a control's width: the text is set in a font of a starting point size;
// while it is not narrower than the control, the size shrinks in proportion to how much too
// wide the text is, down to a smallest size.
#pragma once

#include <functional>

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// Measures the text's width in pixels at a point size.
using TextWidthAtPoints = std::function<int(int points)>;

// The point size the text gets: startPoints when it is narrower than controlWidth, else
// size × controlWidth / textWidth (integer arithmetic), repeated. Every retry is at least
// one point smaller, so a text as wide as the control cannot hold the size still, and the
// result never goes below smallestPoints (a text too wide at every size gets the smallest).
int FitPointSize(
    int startPoints, int smallestPoints, int controlWidth, const TextWidthAtPoints &widthAt);

// Pixel height of a font of that point size at the vertical logical DPI, rounded half away
// from zero as a multiply-divide rounds.
int FontPixelHeight(int points, int dpiY);

// Gives the dialog's control the text in the fitted size of the control's own font
// family. The chosen point size, or 0 when there is no such control.
int SetDialogItemTextFitted(
    HWND dialog, int id, const QString &text, int startPoints, int smallestPoints);

} // namespace Platform
