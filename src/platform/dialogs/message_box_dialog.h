// The program's own message box: one line of text and OK, or Yes and No, centred on the
// screen.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

struct MessageBoxTexts {
    QString ok;
    QString yes;
    QString no;
};

// Runs modally; 1 for OK or Yes, 2 for No or when the box is closed.
int RunMessageBoxDialog(HWND owner, const QString &text, bool okOnly, const MessageBoxTexts &texts);

} // namespace Platform
