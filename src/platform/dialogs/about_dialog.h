// The about window: the program's picture, its name and version, and an HTML page whose
// links open in the user's browser.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

struct AboutDialogContent {
    QString caption;
    QString nameAndVersion;
    QString picturePath; // shown 128 pixels wide when it has such a size
    QString pagePath; // the HTML page
    int minimumWidth = 0; // the dialog grows to at least this size
    int minimumHeight = 0;
};

// Runs modally over owner.
void RunAboutDialog(HWND owner, const AboutDialogContent &content);

// The page as the dialog shows it: every link opens in a new window, outside the dialog.
QString AdjustAboutPage(const QString &html);

} // namespace Platform
