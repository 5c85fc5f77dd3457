/*
 * Passes each IWindow call on to the platform's window calls on the wrapped handle; calls that
 * report failure return the thread's platform error. Title and icons are cached in the object, so
 * their getters read the cache and not the native window. The handler stored here is the one the
 * factory gives the window when it creates it.
 */
#include "shell/framework/window.h"

#include "platform/window/native_window.h"
#include "platform/window/tooltip_window.h"

namespace Zivi::WindowApiHelpers {

namespace {
// Turns a platform boolean into a status. A failure never comes out as S_OK, because
// LastPlatformError maps a zero error to 1.
HRESULT FromBool(bool done)
{
    return done ? S_OK : LastPlatformError();
}
} // namespace

Window::~Window()
{
    // The native window keeps only this object's address: forget it, so that messages to a
    // window that outlives its object fall back to the default processing.
    if (Platform::IsWindow(hwnd_) && hwnd_->UserData() == static_cast<IWindow *>(this)) hwnd_->SetUserData(nullptr);
}

HRESULT Window::Show(bool visible)
{
    Platform::ShowWindow(hwnd_, visible);
    return S_OK;
}

HRESULT Window::Invalidate(bool erase)
{
    Platform::InvalidateRect(hwnd_, nullptr, erase);
    return S_OK;
}

HRESULT Window::Redraw()
{
    Platform::RedrawWindow(hwnd_);
    return S_OK;
}

HRESULT Window::Update()
{
    Platform::UpdateWindow(hwnd_);
    return S_OK;
}

HRESULT Window::Minimize()
{
    // Checked first because minimising goes through the handle itself rather than through a
    // platform function.
    if (!Platform::IsWindow(hwnd_)) return FromBool(false);
    hwnd_->showMinimized();
    return S_OK;
}

HRESULT Window::CreateToolTip(const QString &text)
{
    // Each call makes a new tooltip window and points toolTip_ at it; AddToolTipText adds to
    // whichever tooltip was made last.
    Platform::ToolTipWindow *tip = Platform::CreateToolTipWindow(hwnd_);
    if (!tip) return LastPlatformError();
    toolTip_ = tip;
    tip->AddTool(text);
    return S_OK;
}

HRESULT Window::AddToolTipText(const QString &text)
{
    // Returns E_FAIL when no tooltip was made, when its window is gone, or when the handle is not
    // a tooltip window.
    auto *tip = dynamic_cast<Platform::ToolTipWindow *>(Platform::IsWindow(toolTip_) ? toolTip_ : nullptr);
    if (!tip) return E_FAIL;
    tip->AddTool(text);
    return S_OK;
}

HRESULT Window::GetTitle(QString *title)
{
    // Gives the title last set through SetTitle, not the native window's current text.
    if (!title) return E_POINTER;
    *title = title_;
    return S_OK;
}

HRESULT Window::SetTitle(const QString &title)
{
    // The cache changes only after the native text was set, so a failed call leaves both as they
    // were.
    if (!Platform::SetWindowText(hwnd_, title)) return LastPlatformError();
    title_ = title;
    return S_OK;
}

HRESULT Window::GetLargeIcon(HICON *icon)
{
    if (!icon) return E_POINTER;
    *icon = largeIcon_;
    return S_OK;
}

HRESULT Window::SetLargeIcon(const HICON &icon)
{
    largeIcon_ = icon;
    Platform::SetWindowIcon(hwnd_, true, icon);
    return S_OK;
}

HRESULT Window::GetSmallIcon(HICON *icon)
{
    if (!icon) return E_POINTER;
    *icon = smallIcon_;
    return S_OK;
}

HRESULT Window::SetSmallIcon(const HICON &icon)
{
    smallIcon_ = icon;
    // One icon serves the desktop; the large one wins when both are set.
    if (!largeIcon_) Platform::SetWindowIcon(hwnd_, false, icon);
    return S_OK;
}

HRESULT Window::GetSize(unsigned *width, unsigned *height)
{
    // Either output pointer may be null to skip that dimension; the size comes from the window
    // rectangle, not from the client area.
    RECT rect;
    if (!Platform::GetWindowRect(hwnd_, &rect)) return LastPlatformError();
    if (width) *width = static_cast<unsigned>(rect.right - rect.left);
    if (height) *height = static_cast<unsigned>(rect.bottom - rect.top);
    return S_OK;
}

HRESULT Window::SetSize(unsigned width, unsigned height)
{
    return FromBool(Platform::ResizeWindow(hwnd_, static_cast<int>(width), static_cast<int>(height)));
}

HRESULT Window::SetPosition(int x, int y)
{
    return FromBool(Platform::MoveWindowTo(hwnd_, x, y));
}

HRESULT Window::GetRect(RECT *rect)
{
    if (!rect) return E_POINTER;
    return FromBool(Platform::GetWindowRect(hwnd_, rect));
}

HRESULT Window::GetParentRect(RECT *rect)
{
    if (!rect) return E_POINTER;
    return FromBool(Platform::GetWindowRect(Platform::GetParent(hwnd_), rect));
}

HRESULT Window::SetRect(int left, int top, int right, int bottom)
{
    // The corners become a position and a size for the platform call; a failure returns E_FAIL
    // rather than the platform error.
    return Platform::SetWindowRect(hwnd_, left, top, right - left, bottom - top) ? S_OK : E_FAIL;
}

HRESULT Window::PlaceAfterHandle(HWND after)
{
    return Platform::PlaceWindowAfter(hwnd_, after) ? S_OK : E_FAIL;
}

HRESULT Window::PlaceAfterWindow(IWindow *after)
{
    HWND handle = nullptr;
    // A null window, or one whose handle cannot be read, gives E_FAIL without moving this window.
    if (!after || FAILED(after->GetWindowHandle(&handle))) return E_FAIL;
    return PlaceAfterHandle(handle);
}

HRESULT Window::GetWindowHandle(HWND *hwnd)
{
    if (!hwnd) return E_POINTER;
    *hwnd = hwnd_;
    return S_OK;
}

HRESULT Window::GetParentWindowHandle(HWND *hwnd)
{
    if (!hwnd) return E_POINTER;
    *hwnd = Platform::GetParent(hwnd_);
    return S_OK;
}

HRESULT Window::SetWindowHandle(HWND hwnd)
{
    // Only stores the handle; nothing here creates, checks or binds the native window.
    hwnd_ = hwnd;
    return S_OK;
}

HRESULT Window::GetMessageHandler(IWindowMessageHandler **handler)
{
    return handler_.CopyTo(handler);
}

HRESULT Window::SetMessageHandler(IWindowMessageHandler *handler)
{
    handler_ = ComPtr<IWindowMessageHandler>(handler);
    return S_OK;
}

HRESULT Window::GetClientArea(RECT *rect)
{
    if (!rect) return E_POINTER;
    // In the units the framework places windows in (logical), so that layouts can fill it.
    return FromBool(Platform::GetLogicalClientRect(hwnd_, rect));
}

HRESULT Window::CaptureMouse()
{
    Platform::SetCapture(hwnd_);
    return S_OK;
}

HRESULT Window::ReleaseMouse()
{
    Platform::ReleaseCapture();
    return S_OK;
}

HRESULT Window::TakeFocus()
{
    Platform::SetFocus(hwnd_);
    return S_OK;
}

HRESULT Window::HasMouseCapture(bool *captured)
{
    if (!captured) return E_POINTER;
    *captured = hwnd_ != nullptr && Platform::GetCapture() == hwnd_;
    return S_OK;
}

int Window::InvalidateArea(const RECT *rect, bool erase)
{
    return Platform::InvalidateRect(hwnd_, rect, erase) ? 1 : 0;
}

HWND Window::GetToolTipWindow()
{
    return toolTip_;
}

} // namespace Zivi::WindowApiHelpers
