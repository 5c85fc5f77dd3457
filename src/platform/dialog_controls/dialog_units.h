// Dialog units of a dialog font: a quarter of the font's average character width
// horizontally, an eighth of its height vertically.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// The rectangle's size and place in pixels, for a dialog set in the font (family, points).
RECT DialogUnitsToPixels(const RECT &units, const QString &fontFamily, int pointSize);

} // namespace Platform
