// Plain Unicode text on the system clipboard.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// Replaces the clipboard's contents with the text; false when there is no clipboard.
bool SetClipboardText(const QString &text);
// The clipboard's plain text, cut at the first zero character; false when it holds none.
bool GetClipboardText(QString *text);

} // namespace Platform
