// The program's colour dialog: the toolkit's colour chooser embedded in a dialog of our own
// with an opacity track bar and edit (0 to 255), reporting every change as it happens.
#pragma once

#include <array>
#include <functional>
#include <map>

#include <QColor>
#include <QString>

#include "platform/window/messages.h"

namespace Platform {

struct ColourDialogRequest {
    QColor initial;
    int opacity = 255;
    std::array<unsigned, 16> *customColours = nullptr; // 0x00BBGGRR, kept between dialogs
    // Texts by their English originals: "Color", "Opacity:", "OK", "Cancel", "Basic colors:"...
    std::function<QString(const QString &english)> translate;
    // Called with the colour and opacity whenever the user changes something or moves over
    // the dialog.
    std::function<void(QColor colour, int opacity)> preview;
};

// Runs modally over owner; true on OK, with the chosen colour and opacity.
bool RunColourDialog(HWND owner, const ColourDialogRequest &request, QColor *colour, int *opacity);

} // namespace Platform
