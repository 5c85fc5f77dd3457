// Dialog units of a dialog font: a quarter of the font's average character width
// horizontally, an eighth of its height vertically.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// The rectangle's size and place in pixels, for a dialog set in the font (family, points).
RECT DialogUnitsToPixels(const RECT &units, const QString &fontFamily, int pointSize);

// The program's dialog templates are laid out in dialog units of this font.
inline constexpr const char *kDialogTemplateFont = "MS Shell Dlg";
inline constexpr int kDialogTemplateFontPoints = 9;

// A place (x, y) and size in dialog units of the templates' font, as a rectangle in pixels.
RECT DialogTemplatePixels(int x, int y, int width, int height);

} // namespace Platform
