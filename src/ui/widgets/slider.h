// Slider: a horizontal slider with an icon at its left end, an optional title above the
// track and an optional tick mode with a pointer thumb and magnetic ticks. It tells its
// parent the press, drag and release with the current value.
#pragma once

#include "ui/widgets/bar_widget.h"
#include "ui/widgets/slider_geometry.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

class Slider : public ControlWidget<ISlider> {
public:
    // ISlider
    HRESULT SetIconResource(int id) override;
    HRESULT SetTitle(const QString &text) override;
    HRESULT SetIconFile(const QString &path) override;
    HRESULT SetMinimum(int minimum) override;
    HRESULT SetMaximum(int maximum) override;
    HRESULT SetValue(int value) override;
    HRESULT GetValue(int *value) override;
    HRESULT SetTicks(bool tickMode, int count) override;
    HRESULT LoadIconFromResource() override;
    HRESULT LoadIconFromFile() override;

    HRESULT OnSize(WORD width, WORD height) override;
    HRESULT OnMouseEnter(Platform::Point2F point) override;
    HRESULT OnMouseMove(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonDown(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonUp(Platform::Point2F point) override;

    HRESULT DrawClientArea() override;

    // For the owner's checks.
    SliderTrack Track() const;
    float ThumbX() const;
    bool IsSnapped() const;
    QString Title() const;

protected:
    Slider();
    ~Slider() override = default;

    HRESULT CreateDeviceResources() override;
    // Lays out the title, loads the icon and places the thumb for the stored value.
    void FinishInitialisation() override;

private:
    void LayOutTitle();
    void UpdateValue(int phase);

    Platform::ColorF backgroundColor_ { 0.925f, 0.925f, 0.925f, 1.0f };
    Platform::ColorF lineColor_ { 0, 0, 0, 1 };
    Platform::ColorF trackColor_ { 0.7f, 0.7f, 0.7f, 1.0f };
    float margin_;
    float fontSize_;
    QString title_;
    Platform::Point2F titleOrigin_;
    Platform::Point2F thumb_;
    int dragging_ = 0;
    bool tickMode_ = false;
    int tickCount_ = 2;
    ComPtr<Platform::SolidColorBrush> lineBrush_;
    ComPtr<Platform::SolidColorBrush> textBrush_;
    ComPtr<Platform::SolidColorBrush> valueBrush_;
    ComPtr<Platform::SolidColorBrush> trackBrush_;
    ComPtr<Platform::SolidColorBrush> whiteBrush_;
    ComPtr<Platform::TextFormat> textFormat_;
    ComPtr<Platform::TextLayout> titleLayout_;
    int minimum_ = -50;
    int maximum_ = 50;
    int value_ = 0;
    bool snapped_ = true;
};

} // namespace Zivi
