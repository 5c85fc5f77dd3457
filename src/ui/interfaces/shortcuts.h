// The main window's keyboard shortcuts. Each sends the command its bar button sends, so a key
// and a click do the same; the main window takes the keys its panes leave to it.
#pragma once

#include <array>

#include "platform/window/messages.h"

namespace Zivi {

// Ends the shape being drawn or the selection, as picking the tool again does. No button
// sends it: Escape does.
inline constexpr WORD kCommandEndOperation = 76;

struct Shortcut {
    WPARAM key; // a virtual key code
    bool control;
    bool shift;
    WORD command;
    const char16_t *text; // as the tool tips show it
};

inline constexpr std::array<Shortcut, 5> kShortcuts { {
    { 'Z', true, false, 32, u"Ctrl+Z" },
    { 'Y', true, false, 33, u"Ctrl+Y" },
    { 'Z', true, true, 33, u"Ctrl+Shift+Z" },
    { 'S', true, true, 34, u"Ctrl+Shift+S" },
    { VK_ESCAPE, false, false, kCommandEndOperation, u"Esc" },
} };

// The command of the key pressed with these modifiers; 0 when it is no shortcut. With Alt
// held no key is one.
constexpr WORD ShortcutCommand(WPARAM key, bool control, bool shift, bool alt)
{
    if (alt) return 0;
    for (const Shortcut &shortcut : kShortcuts)
        if (shortcut.key == key && shortcut.control == control && shortcut.shift == shift)
            return shortcut.command;
    return 0;
}

// The text of the command's first shortcut ("Ctrl+Z"); null when it has none.
constexpr const char16_t *ShortcutText(WORD command)
{
    for (const Shortcut &shortcut : kShortcuts)
        if (shortcut.command == command) return shortcut.text;
    return nullptr;
}

} // namespace Zivi
