// Slider: a horizontal slider with an icon at its left end, an optional title above the
// track and an optional tick mode with a pointer thumb and magnetic ticks. It tells its
// parent the press, drag and release with the current value.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/graphics/render_target.h"
#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"
#include "shell/layout/layout_interfaces.h"
#include "ui/widgets/slider_geometry.h"
#include "ui/widgets/widget_initialiser.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

class Slider : public ISlider,
               public WindowApiHelpers::IWindowLayoutChild,
               public IInitializable,
               public WindowApiHelpers::WindowMessageHandler {
public:
    using Interfaces = InterfaceList<ISlider, WindowApiHelpers::IWindowLayoutChild, IInitializable,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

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

    HRESULT SetLayoutHost(WindowApiHelpers::IWindow *host) override;
    HRESULT ReleaseLayout() override;
    HRESULT Initialize() override;

    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam,
        LPARAM lParam, LRESULT *result) override;
    HRESULT OnCreate() override;
    HRESULT OnRender() override;
    HRESULT OnSize(WORD width, WORD height) override;
    HRESULT OnMouseEnter(Platform::Point2F point) override;
    HRESULT OnMouseMove(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonDown(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonUp(Platform::Point2F point) override;

    HRESULT DrawClientArea();

    // For the owner's checks.
    SliderTrack Track() const;
    float ThumbX() const;
    bool IsSnapped() const;
    QString Title() const;
    const ReadyEvent &Ready() const { return ready_; }
    // Whether the start-up work of the user-interface thread (fonts, layouts) is done.
    bool StartupDone() const { return startupDone_; }

protected:
    Slider();
    ~Slider() override = default;

private:
    HRESULT CreateDeviceResources();
    void LayOutTitle();
    void UpdateValue(int phase);
    void RunInitialiser();
    void RequestFinishInitialisation();
    void FinishInitialisation();
    float Width() const;
    float Height() const;

    mutable std::recursive_mutex lock_; // guards everything below against the initialiser thread
    ComPtr<WindowApiHelpers::IWindow> layoutWindow_;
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
    std::shared_ptr<Platform::PresentSurface> surface_;
    ComPtr<Platform::RenderTarget> renderTarget_;
    ComPtr<Platform::SolidColorBrush> lineBrush_;
    ComPtr<Platform::SolidColorBrush> textBrush_;
    ComPtr<Platform::SolidColorBrush> valueBrush_;
    ComPtr<Platform::SolidColorBrush> trackBrush_;
    ComPtr<Platform::SolidColorBrush> whiteBrush_;
    ComPtr<Platform::TextFormat> textFormat_;
    ComPtr<Platform::TextLayout> titleLayout_;
    ComPtr<Platform::Bitmap> m_sliderIcon;
    int minimum_ = -50;
    int maximum_ = 50;
    int value_ = 0;
    int iconResource_ = 0;
    QString iconFile_;
    Platform::RectF iconRect_;
    bool snapped_ = true;
    ReadyEvent ready_;
    std::atomic<bool> startupDone_ { false };
};

} // namespace Zivi
