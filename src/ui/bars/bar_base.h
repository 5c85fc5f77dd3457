// What the five bars share: the layout-child interface, the initialiser that sets the
// (unpainted) background colour, the arrow cursor and the notification number.
#pragma once

#include "platform/graphics/graphics_types.h"
#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"
#include "shell/layout/layout_interfaces.h"

namespace Zivi {

// The low word of the state notifications that reach the bars.
inline constexpr WORD kBarNotify = 144;

class BarBase : public WindowApiHelpers::IWindowLayoutChild,
                public IInitializable,
                public WindowApiHelpers::WindowMessageHandler {
public:
    HRESULT SetLayoutHost(WindowApiHelpers::IWindow *host) override
    {
        layoutWindow_ = ComPtr<WindowApiHelpers::IWindow>(host);
        return S_OK;
    }
    HRESULT ReleaseLayout() override
    {
        layoutWindow_ = nullptr;
        return S_OK;
    }
    HRESULT Initialize() override
    {
        backgroundColor_ = Platform::ColorF { 0.925f, 0.925f, 0.925f, 1.0f };
        return S_OK;
    }
    HRESULT OnMouseEnter(Platform::Point2F) override
    {
        Platform::SetCursor(Platform::LoadStandardCursor(Platform::IDC_ARROW));
        return S_OK;
    }

protected:
    BarBase() = default;
    ~BarBase() override = default;

    WindowApiHelpers::IWindow *BarWindow() const { return WindowObject().Get(); }

    ComPtr<WindowApiHelpers::IWindow> layoutWindow_;
    Platform::ColorF backgroundColor_;
};

} // namespace Zivi
