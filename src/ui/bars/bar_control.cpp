/*
 * Sends or posts WM_COMMAND from a bar to the bar window's parent.
 */
#include "ui/bars/bar_control.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {
    HWND MainWindowOf(IWindow *bar)
    {
        HWND parent = nullptr;
        if (bar) bar->GetParentWindowHandle(&parent);
        return parent;
    }
} // namespace

// Without a parent nothing is sent, and the answer is 0.
LRESULT SendToMainWindow(IWindow *bar, WPARAM wParam, LPARAM lParam)
{
    HWND parent = MainWindowOf(bar);
    return parent ? Platform::SendMessage(parent, WM_COMMAND, wParam, lParam) : 0;
}

void PostToMainWindow(IWindow *bar, WPARAM wParam, LPARAM lParam)
{
    HWND parent = MainWindowOf(bar);
    if (parent) Platform::PostMessage(parent, WM_COMMAND, wParam, lParam);
}

} // namespace Zivi
