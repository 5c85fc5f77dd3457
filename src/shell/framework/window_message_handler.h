// WindowMessageHandler turns a window's messages into calls of virtual handlers; a pane or
// widget derives from it and overrides what it handles. E_NOTIMPL from a handler lets the
// platform's default processing run; S_FALSE passes mouse messages to the parent and key
// and wheel messages to the child window under the cursor.
#pragma once

#include "platform/graphics/graphics_types.h"
#include "base/com_ptr.h"
#include "shell/framework/window_interfaces.h"

namespace Zivi::WindowApiHelpers {

using Platform::Point2F;

class WindowMessageHandler : public IWindowMessageHandler {
public:
    HRESULT OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    HRESULT GetWindowObject(IWindow **window) override;

    virtual HRESULT OnLeftMouseButtonDown(Point2F point);
    virtual HRESULT OnLeftMouseButtonUp(Point2F point);
    virtual HRESULT OnLeftMouseButtonDoubleClick(Point2F point);
    virtual HRESULT OnMouseMove(Point2F point);
    virtual HRESULT OnMouseWheel(Point2F point, std::int16_t delta, WORD keys);
    virtual HRESULT OnMouseEnter(Point2F point);
    virtual HRESULT OnMouseLeave();
    virtual HRESULT OnWindowPositionChanged();
    virtual HRESULT OnEraseBackground();
    virtual HRESULT OnRender();
    virtual HRESULT OnSize(WORD width, WORD height);
    virtual HRESULT OnCreate();
    virtual HRESULT OnDestroy();
    virtual HRESULT OnClose();
    virtual HRESULT OnSetCursor();
    virtual HRESULT OnKeyDown(WPARAM virtualKey);
    virtual HRESULT OnBrowserBack();
    virtual HRESULT OnBrowserForward();
    virtual HRESULT OnPan(Point2F point, DWORD flags);
    virtual HRESULT OnZoom(float factor);
    virtual HRESULT OnGetMinMaxInfo(MINMAXINFO *info);
    virtual HRESULT OnCommand(WPARAM wParam, LPARAM lParam);

protected:
    WindowMessageHandler() = default;
    ~WindowMessageHandler() override = default;

    // The window this handler serves; null before its creation message.
    const ComPtr<IWindow> &WindowObject() const { return window_; }
    // Its native handle; null before the creation message.
    HWND WindowHandle() const;
    void SetWindowObject(IWindow *window) { window_ = ComPtr<IWindow>(window); }

private:
    HRESULT DispatchMouse(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
    HRESULT DispatchGesture(LPARAM lParam, LRESULT *result);

    ComPtr<IWindow> window_;
    bool tracking_ = false;
};

class DialogMessageHandler : public WindowMessageHandler {
public:
    HRESULT OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    virtual HRESULT OnInitDialog(WPARAM wParam);

protected:
    DialogMessageHandler() = default;
    ~DialogMessageHandler() override = default;
};

// The procedure of the class "ZiviWindowClass": binds the native window to its Window
// object and hands every message to the object's message handler.
LRESULT FrameworkWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sends message to the child window under the cursor when it is a descendant of hwnd;
// its answer, or 0.
LRESULT SendToChildUnderCursor(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Zivi::WindowApiHelpers
