// The font dialog of the text tool: scalable screen fonts, started from a face, a size in
// points and the underline, strikethrough, weight and italic of the current font.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

struct FontChoice {
    QString face;          // the face as the dialog names it
    QString family;        // the family the face resolves to on this system
    float pointSize = 0;
    int weight = 400;      // 100 to 900
    int stretch = 5;       // 1 (ultra-condensed) to 9 (ultra-expanded)
    int style = 0;         // 0 normal, 1 oblique, 2 italic
    bool underline = false;
    bool strikethrough = false;
};

// Runs modally over owner; true on OK with the chosen font.
bool RunFontDialog(HWND owner, const FontChoice &initial, FontChoice *chosen);

} // namespace Platform
