// A pop-up menu of a few entries, tracked until the user picks one or dismisses it.
#pragma once

#include <QString>
#include <vector>

#include "platform/window/messages.h"

namespace Platform {

struct MenuEntry {
    UINT id = 0;
    QString text;
};

// Shows the menu at (x, y) in screen logical pixels and waits. When the user picks an entry,
// WM_COMMAND with the entry's id is sent to the owner; the id is also returned (0 when
// nothing was picked).
UINT TrackPopupMenu(HWND owner, const std::vector<MenuEntry> &entries, int x, int y);

} // namespace Platform
