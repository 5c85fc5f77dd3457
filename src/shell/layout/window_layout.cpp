/*
 * Stores a host window and its child windows in insertion order, and leaves positioning to
 * subclasses through UpdateLayout. QuarvelLayout sizes and places fixed panes by index inside the
 * host's client area. LinearLayout puts its children one after another from a start point.
 * ReleaseChildren asks each child's handler, through IWindowLayoutChild, to drop its layout
 * reference.
 */
#include "shell/layout/window_layout.h"

#include <algorithm>

namespace Zivi::WindowApiHelpers {

HRESULT WindowLayout::SetHostWindow(IWindow *host)
{
    host_ = ComPtr<IWindow>(host);
    return S_OK;
}

HRESULT WindowLayout::GetHostWindow(IWindow **host)
{
    return host_.CopyTo(host);
}

// Duplicates are kept: the third child added gets index 2, and a null index pointer skips the
// report.
HRESULT WindowLayout::AddChildWindow(IWindow *child, unsigned *index)
{
    children_.emplace_back(child);
    if (index) *index = static_cast<unsigned>(children_.size() - 1);
    return S_OK;
}

HRESULT WindowLayout::GetChildCount(unsigned *count)
{
    if (!count) return E_POINTER;
    *count = static_cast<unsigned>(children_.size());
    return S_OK;
}

// *child is cleared before the range check, so an index at or past the count leaves null and
// returns E_INVALIDARG.
HRESULT WindowLayout::GetChildWindow(unsigned index, IWindow **child)
{
    if (!child) return E_POINTER;
    *child = nullptr;
    if (index >= children_.size()) return E_INVALIDARG;
    return children_[index].CopyTo(child);
}

HRESULT WindowLayout::UpdateLayout()
{
    return S_OK;
}

// Children without a handler or without IWindowLayoutChild are skipped; the return value is the
// outcome for the last child examined.
HRESULT WindowLayout::ReleaseChildren()
{
    HRESULT hr = S_OK;
    for (const ComPtr<IWindow> &child : children_) {
        ComPtr<IWindowMessageHandler> handler;
        hr = child->GetMessageHandler(handler.Put());
        if (FAILED(hr) || !handler) continue;
        ComPtr<IWindowLayoutChild> layoutChild;
        hr = handler.As(&layoutChild);
        if (SUCCEEDED(hr)) hr = layoutChild->ReleaseLayout();
    }
    return hr;
}

// Example with a 1000x700 client, top height 50, pane 2 width 120 and pane 3 width 60: pane 0
// becomes 1000x50, panes 1 and 2 go to (0,650) and (880,650), pane 4 to (940,50), and pane 5 is
// sized 880x600. Negative sizes clamp to 0, and the first failure skips the steps after it.
HRESULT QuarvelLayout::UpdateLayout()
{
    const ComPtr<IWindow> &host = Host();
    const auto &panes = Children();
    RECT client;
    HRESULT hr = host ? host->GetClientArea(&client) : E_POINTER;
    if (FAILED(hr)) return hr;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;

    unsigned topWidth = 0, topHeight = 0;
    panes[0]->GetSize(&topWidth, &topHeight);
    hr = panes[0]->SetSize(static_cast<unsigned>(width), topHeight);

    unsigned rightBottomWidth = 0, rightBottomHeight = 0;
    panes[2]->GetSize(&rightBottomWidth, &rightBottomHeight);
    const int bottomY = height - static_cast<int>(topHeight);
    if (SUCCEEDED(hr)) hr = panes[1]->SetPosition(0, bottomY);
    if (SUCCEEDED(hr)) hr = panes[2]->SetPosition(width - static_cast<int>(rightBottomWidth), bottomY);

    unsigned sideWidth = 0, sideHeight = 0;
    panes[3]->GetSize(&sideWidth, &sideHeight);
    if (SUCCEEDED(hr)) hr = panes[4]->SetPosition(width - static_cast<int>(sideWidth), static_cast<int>(topHeight));
    if (SUCCEEDED(hr))
        hr = panes[5]->SetSize(static_cast<unsigned>(std::max(0, width - 2 * static_cast<int>(sideWidth))),
                               static_cast<unsigned>(std::max(0, height - 2 * static_cast<int>(topHeight))));
    return hr;
}

HRESULT LinearLayout::SetStartPoint(float x, float y)
{
    startX_ = x;
    startY_ = y;
    return S_OK;
}

HRESULT LinearLayout::SetOrientation(int orientation)
{
    orientation_ = orientation;
    return S_OK;
}

HRESULT LinearLayout::SetSpacing(float spacing)
{
    spacing_ = spacing;
    return S_OK;
}

HRESULT LinearLayout::ShowChildren(bool visible)
{
    for (const ComPtr<IWindow> &child : Children()) child->Show(visible);
    return S_OK;
}

// Each child goes at the running point, which then advances by spacing plus the child's width in a
// row, or height in a column. From start 5 with spacing 13 and two 40-wide children, x is 5, then
// 58.
HRESULT LinearLayout::UpdateLayout()
{
    RECT client;
    HRESULT hr = Host() ? Host()->GetClientArea(&client) : E_POINTER;
    if (FAILED(hr)) return hr;
    int x = static_cast<int>(startX_);
    int y = static_cast<int>(startY_);
    for (const ComPtr<IWindow> &child : Children()) {
        hr = child->SetPosition(x, y);
        unsigned width = 0, height = 0;
        child->GetSize(&width, &height);
        if (orientation_ != 0)
            y += static_cast<int>(spacing_) + static_cast<int>(height);
        else
            x += static_cast<int>(spacing_) + static_cast<int>(width);
    }
    return hr;
}

} // namespace Zivi::WindowApiHelpers
