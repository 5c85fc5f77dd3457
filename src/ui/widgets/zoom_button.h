// ZoomButton: a button that tells its parent both when it is pressed and when it is
// released, for actions that run while the button is held.
#pragma once

#include "ui/widgets/button.h"

namespace Zivi {

// High words of the zoom button's notifications.
inline constexpr WORD kZoomButtonPressed = 3;
inline constexpr WORD kZoomButtonReleased = 2;

class ZoomButton : public Button {
public:
    HRESULT OnLeftMouseButtonDown(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonUp(Platform::Point2F point) override;

protected:
    ZoomButton() = default;
    ~ZoomButton() override = default;
};

} // namespace Zivi
