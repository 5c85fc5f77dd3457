// The program's own message box for its questions.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Zivi {

inline constexpr int kMessageBoxOk = 1; // OK or Yes
inline constexpr int kMessageBoxNo = 2; // No, or the box was closed

// OK only, or the localised Yes and No; 1 or 2.
int ShowMessageBox(HWND owner, const QString &text, bool okOnly);

} // namespace Zivi
