// Window: the object that wraps one native window for the rest of the program.
#pragma once

#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "shell/framework/window_interfaces.h"

namespace Zivi::WindowApiHelpers {

// Wraps one native window handle behind IWindow. Its constructor and destructor are protected, so
// instances come from SharedObject<Window>::Create, as the window factory makes them.
class Window : public IWindow {
public:
    using Interfaces = InterfaceList<IWindow>;

    HRESULT Show(bool visible) override;
    HRESULT Invalidate(bool erase) override;
    HRESULT Redraw() override;
    HRESULT Update() override;
    HRESULT Minimize() override;
    HRESULT CreateToolTip(const QString &text) override;
    HRESULT AddToolTipText(const QString &text) override;
    HRESULT GetTitle(QString *title) override;
    HRESULT SetTitle(const QString &title) override;
    HRESULT GetLargeIcon(HICON *icon) override;
    HRESULT SetLargeIcon(const HICON &icon) override;
    HRESULT GetSmallIcon(HICON *icon) override;
    HRESULT SetSmallIcon(const HICON &icon) override;
    HRESULT GetSize(unsigned *width, unsigned *height) override;
    HRESULT SetSize(unsigned width, unsigned height) override;
    HRESULT SetPosition(int x, int y) override;
    HRESULT GetRect(RECT *rect) override;
    HRESULT GetParentRect(RECT *rect) override;
    HRESULT SetRect(int left, int top, int right, int bottom) override;
    HRESULT PlaceAfterHandle(HWND after) override;
    HRESULT PlaceAfterWindow(IWindow *after) override;
    HRESULT GetWindowHandle(HWND *hwnd) override;
    HRESULT GetParentWindowHandle(HWND *hwnd) override;
    HRESULT SetWindowHandle(HWND hwnd) override;
    HRESULT GetMessageHandler(IWindowMessageHandler **handler) override;
    HRESULT SetMessageHandler(IWindowMessageHandler *handler) override;
    HRESULT GetClientArea(RECT *rect) override;
    HRESULT CaptureMouse() override;
    HRESULT ReleaseMouse() override;
    HRESULT TakeFocus() override;
    HRESULT HasMouseCapture(bool *captured) override;
    // Unlike the other members it returns the platform's result directly, 1 or 0, instead of a
    // status.
    int InvalidateArea(const RECT *rect, bool erase) override;
    HWND GetToolTipWindow() override;

protected:
    Window() = default;
    ~Window() override;

private:
    // Set through SetWindowHandle and null until then; every platform call goes through it.
    HWND hwnd_ = nullptr;
    // The tooltip made last by CreateToolTip; null until one is made.
    HWND toolTip_ = nullptr;
    HICON smallIcon_;
    HICON largeIcon_;
    // Holds a reference, so the handler lives at least as long as this window object.
    ComPtr<IWindowMessageHandler> handler_;
    // The cached title that GetTitle returns; it changes only when SetTitle succeeds.
    QString title_;
};

} // namespace Zivi::WindowApiHelpers
