// Text: a label with an optional icon and one line of text, shown permanently or for three
// seconds.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/graphics/render_target.h"
#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"
#include "shell/layout/layout_interfaces.h"
#include "ui/widgets/widget_initialiser.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

// The display timer's id on the label's window and its period.
inline constexpr std::uintptr_t kTextDisplayTimer = 1;
inline constexpr UINT kTextDisplayTick = 1000;
inline constexpr int kTextDisplayTicks = 3;

class Text : public IText,
             public WindowApiHelpers::IWindowLayoutChild,
             public IInitializable,
             public WindowApiHelpers::WindowMessageHandler {
public:
    using Interfaces = InterfaceList<IText, WindowApiHelpers::IWindowLayoutChild, IInitializable,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    HRESULT SetIconResource(int id) override;
    HRESULT SetIconFile(const QString &path) override;
    HRESULT SetText(const QString &text) override;
    HRESULT ShowText(const QString &text, int lines) override;
    HRESULT SetBorderColor(float r, float g, float b, float a) override;
    HRESULT SetTextColor(float r, float g, float b, float a) override;
    HRESULT SetTextFormat(const QString &family, const QString &collection, int weight, int style,
        int stretch, float size, const QString &locale) override;
    HRESULT DrawClientArea() override;
    HRESULT CreateDeviceResources() override;
    HRESULT CreateFactories() override;
    HRESULT DiscardDeviceResources() override;
    HRESULT LoadIconFromResource() override;
    HRESULT LoadIconFromFile() override;
    HRESULT CreateTextLayout() override;

    HRESULT SetLayoutHost(WindowApiHelpers::IWindow *host) override;
    HRESULT ReleaseLayout() override;
    HRESULT Initialize() override;

    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam,
        LPARAM lParam, LRESULT *result) override;
    HRESULT OnCreate() override;
    HRESULT OnRender() override;
    HRESULT OnSize(WORD width, WORD height) override;

    // For the owner's checks.
    QString CurrentText() const;
    bool IsShowing() const; // a text or an icon is on show
    bool HasIcon() const;
    const ReadyEvent &Ready() const { return ready_; }
    // Whether the start-up work of the user-interface thread (fonts, layouts) is done.
    bool StartupDone() const { return startupDone_; }

protected:
    Text();
    ~Text() override = default;

private:
    void OnDisplayTick();
    void RunInitialiser();
    void FinishInitialisation();
    float Height() const;

    mutable std::recursive_mutex lock_; // guards everything below against the initialiser thread
    ComPtr<WindowApiHelpers::IWindow> layoutWindow_;
    Platform::RectF iconRect_;
    int iconResource_ = 0;
    QString iconFile_;
    int lines_ = 1;
    QString text_;
    float fontSize_;
    Platform::Point2F textOrigin_;
    float margin_;
    Platform::ColorF backgroundColor_ { 0.9254902f, 0.9254902f, 0.9254902f, 1.0f };
    Platform::ColorF frameColor_ { 0, 0, 0, 1 };
    Platform::ColorF textColor_ { 0, 0, 0, 1 };
    std::shared_ptr<Platform::PresentSurface> surface_;
    ComPtr<Platform::RenderTarget> renderTarget_;
    ComPtr<Platform::SolidColorBrush> frameBrush_;
    ComPtr<Platform::Bitmap> icon_;
    float iconOpacity_ = 1.0f;
    ComPtr<Platform::SolidColorBrush> textBrush_;
    ComPtr<Platform::TextFormat> textFormat_;
    ComPtr<Platform::TextLayout> textLayout_;
    int tickCount_ = 0;
    std::uintptr_t timerId_ = 0;
    bool visible_ = false;
    ReadyEvent ready_;
    std::atomic<bool> startupDone_ { false };
};

} // namespace Zivi
