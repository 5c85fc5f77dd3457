/*
 * Sends the parent a pressed notification on mouse down and a released one on mouse up, capturing
 * the mouse in between; a disabled button does neither.
 */
#include "ui/widgets/zoom_button.h"

namespace Zivi {

using namespace Platform;

HRESULT ZoomButton::OnLeftMouseButtonDown(Point2F)
{
    {
        std::lock_guard guard(lock_);
        if (state_ == ButtonState::Disabled) return S_OK;
        // The capture makes the release reach this button even when the mouse is off its window.
        if (WindowObject()) WindowObject()->CaptureMouse();
        currentColor_ = pushedColor_;
        iconOpacity_ = 1.0f;
    }
    DrawClientArea();
    // The notification goes out after the lock is released and the pushed colour has been drawn.
    NotifyParent(MAKEWPARAM(0, kZoomButtonPressed));
    return S_OK;
}

HRESULT ZoomButton::OnLeftMouseButtonUp(Point2F)
{
    {
        std::lock_guard guard(lock_);
        if (state_ == ButtonState::Disabled) return S_OK;
        if (WindowObject()) WindowObject()->ReleaseMouse();
        currentColor_ = normalColor_;
        iconOpacity_ = 1.0f;
    }
    DrawClientArea();
    // The release goes out wherever the mouse was let go.
    NotifyParent(MAKEWPARAM(0, kZoomButtonReleased));
    return S_OK;
}

} // namespace Zivi
