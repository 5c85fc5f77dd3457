// ColorButton: a button that shows a colour swatch over a black and white background, so
// that a translucent colour can be told apart from an opaque one.
#pragma once

#include "platform/graphics/geometry.h"
#include "ui/widgets/button.h"

namespace Zivi {

class ColorButton : public Button {
public:
    HRESULT DrawClientArea() override;
    HRESULT CreateDeviceResources() override;

protected:
    ColorButton();
    ~ColorButton() override = default;

private:
    ComPtr<Platform::SolidColorBrush> swatchBrush_;
    ComPtr<Platform::Geometry> blackTriangle_;
    ComPtr<Platform::Geometry> whiteTriangle_;
    ComPtr<Platform::SolidColorBrush> blackBrush_;
    ComPtr<Platform::SolidColorBrush> whiteBrush_;
    ComPtr<Platform::SolidColorBrush> frameBrush_;
    Platform::ColorF frameColor_ { 0.5f, 0.5f, 0.5f, 1.0f };
};

} // namespace Zivi
