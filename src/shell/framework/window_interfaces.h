// The window framework's interfaces: a window, the factory that makes windows and the
// handler that receives a window's messages.
#pragma once

#include <string>

#include <QString>

#include "platform/window/window_api.h"
#include "base/unknown.h"

namespace Zivi::WindowApiHelpers {

using Platform::HICON;

// Declared ahead because IWindow's handler accessors name it before it is defined.
struct IWindowMessageHandler;

// A native window as the rest of the program sees it: showing and painting, title and icons,
// geometry and order, mouse capture and focus, and the handler that receives its messages. Results
// come back as HRESULT statuses, with values passed through out-pointers.
struct IWindow : IUnknown {
    static constexpr IID kIid = MakeGuid("FEC0E939-41BF-46E3-AA13-A6E66A8CA2F2");

    virtual HRESULT Show(bool visible) = 0;
    virtual HRESULT Invalidate(bool erase) = 0;
    virtual HRESULT Redraw() = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT Minimize() = 0;
    virtual HRESULT CreateToolTip(const QString &text) = 0;
    virtual HRESULT AddToolTipText(const QString &text) = 0;
    virtual HRESULT GetTitle(QString *title) = 0;
    virtual HRESULT SetTitle(const QString &title) = 0;
    virtual HRESULT GetLargeIcon(HICON *icon) = 0;
    virtual HRESULT SetLargeIcon(const HICON &icon) = 0;
    virtual HRESULT GetSmallIcon(HICON *icon) = 0;
    virtual HRESULT SetSmallIcon(const HICON &icon) = 0;
    virtual HRESULT GetSize(unsigned *width, unsigned *height) = 0;
    virtual HRESULT SetSize(unsigned width, unsigned height) = 0;
    virtual HRESULT SetPosition(int x, int y) = 0;
    virtual HRESULT GetRect(RECT *rect) = 0;
    virtual HRESULT GetParentRect(RECT *rect) = 0;
    virtual HRESULT SetRect(int left, int top, int right, int bottom) = 0;
    virtual HRESULT PlaceAfterHandle(HWND after) = 0;
    virtual HRESULT PlaceAfterWindow(IWindow *after) = 0;
    virtual HRESULT GetWindowHandle(HWND *hwnd) = 0;
    virtual HRESULT GetParentWindowHandle(HWND *hwnd) = 0;
    virtual HRESULT SetWindowHandle(HWND hwnd) = 0;
    virtual HRESULT GetMessageHandler(IWindowMessageHandler **handler) = 0;
    virtual HRESULT SetMessageHandler(IWindowMessageHandler *handler) = 0;
    // The client area in logical coordinates, the units of SetRect, SetSize and SetPosition.
    virtual HRESULT GetClientArea(RECT *rect) = 0;
    virtual HRESULT CaptureMouse() = 0;
    virtual HRESULT ReleaseMouse() = 0;
    virtual HRESULT TakeFocus() = 0;
    // The out-parameter is true only when this window holds the mouse capture.
    virtual HRESULT HasMouseCapture(bool *captured) = 0;
    // Returns the platform's boolean: 1 when done, 0 when not.
    virtual int InvalidateArea(const RECT *rect, bool erase) = 0;
    // In Window, the tooltip made last for this window, or null when none was made.
    virtual HWND GetToolTipWindow() = 0;
};

// Makes windows with an optional handler and parent; on success the out-pointer receives a new
// reference.
struct IWindowFactory : IUnknown {
    static constexpr IID kIid = MakeGuid("B2F92698-7D01-4FEB-B6D0-EEB3C9042FEA");

    // The style is used exactly as given; CreateChildOrTopWindow picks the style from whether a
    // parent is given.
    virtual HRESULT CreateWindowWithStyle(int x, int y, int width, int height, IWindowMessageHandler *handler,
                                          IWindow *parent, DWORD style, IWindow **window) = 0;
    virtual HRESULT CreateChildOrTopWindow(int x, int y, int width, int height, IWindowMessageHandler *handler,
                                           IWindow *parent, IWindow **window) = 0;
    // Makes a window with no message handler.
    virtual HRESULT CreatePlainWindow(int x, int y, int width, int height, IWindow *parent, IWindow **window) = 0;
    // Makes a dialog from the numbered template.
    virtual HRESULT CreateDialogWindow(WORD templateNumber, IWindowMessageHandler *handler, IWindow *parent,
                                       IWindow **window) = 0;
};

// Receives the messages of the window it is set on; the result pointer carries the value the
// message returns.
struct IWindowMessageHandler : IUnknown {
    static constexpr IID kIid = MakeGuid("4459495C-350B-4959-915B-190915CFB15C");

    virtual HRESULT OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT *result) = 0;
    virtual HRESULT GetWindowObject(IWindow **window) = 0;
};

// The platform-error status of the calling thread's last failed window call.
inline HRESULT LastPlatformError()
{
    // A failed call that left no error code still yields an error status, because zero becomes 1
    // before the conversion.
    const int error = Platform::GetLastError();
    return HresultFromPlatformError(error != 0 ? error : 1);
}

} // namespace Zivi::WindowApiHelpers
