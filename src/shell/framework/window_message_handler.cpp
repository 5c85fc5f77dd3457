/*
 * Routes native window messages into an IWindow's message handler and turns each message into a
 * call of a virtual handler. FrameworkWindowProcedure binds the native window to its IWindow on
 * WM_NCCREATE or WM_INITDIALOG and stores it as the handle's user data. For each message it then
 * fetches the handler and calls OnMessageReceived, and any failure, E_NOTIMPL included, falls back
 * to DefWindowProc. OnMessageReceived records the window object on WM_CREATE and dispatches by
 * message, handing mouse and gesture messages to DispatchMouse and DispatchGesture. Leave tracking
 * is kept per handler, while the last zoom distance is shared by the whole process.
 */
#include "shell/framework/window_message_handler.h"

#include "platform/window/native_window.h"
#include "shell/framework/dips.h"

namespace Zivi::WindowApiHelpers {

namespace {

// The distance between the fingers at the previous zoom step, for the whole process.
double lastZoomDistance = 1.0;

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so negative client coordinates survive the conversion
// to DIPs.
Point2F MousePoint(LPARAM lParam)
{
    return PixelsToDips(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), DpiUse::Mouse);
}

HWND HandleOf(IWindow *window)
{
    HWND hwnd = nullptr;
    if (window) window->GetWindowHandle(&hwnd);
    return hwnd;
}

} // namespace

// Gives 0 when the cursor can't be read, nothing is under it, or the window under it is hwnd
// itself or not one of its descendants.
LRESULT SendToChildUnderCursor(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT cursor;
    if (!Platform::GetCursorPos(&cursor)) return 0;
    HWND child = Platform::WindowFromPoint(cursor);
    if (!child || !Platform::IsChild(hwnd, child)) return 0;
    return Platform::SendMessage(child, message, wParam, lParam);
}

// Messages that arrive before the binding find no user data and go straight to DefWindowProc.
LRESULT FrameworkWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    IWindow *window = nullptr;
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCT *>(lParam);
        window = create ? static_cast<IWindow *>(create->lpCreateParams) : nullptr;
        if (window) {
            window->SetWindowHandle(hwnd);
            hwnd->SetUserData(window);
        }
    } else if (message == WM_INITDIALOG) {
        window = reinterpret_cast<IWindow *>(lParam);
        if (window) {
            window->SetWindowHandle(hwnd);
            hwnd->SetUserData(window);
        }
    } else {
        window = static_cast<IWindow *>(hwnd->UserData());
    }

    LRESULT result = 0;
    bool handled = false;
    if (window) {
        // Both stay alive for the whole message, whatever the handler releases.
        ComPtr<IWindow> keepWindow(window);
        ComPtr<IWindowMessageHandler> handler;
        window->GetMessageHandler(handler.Put());
        // Any success code, S_FALSE included, counts as handled; E_NOTIMPL or another failure lets
        // DefWindowProc compute the result.
        if (handler) handled = SUCCEEDED(handler->OnMessageReceived(window, message, wParam, lParam, &result));
    }
    if (!handled) result = Platform::DefWindowProc(hwnd, message, wParam, lParam);
    // Clearing the user data here means later messages for this handle, such as WM_NCDESTROY, no
    // longer reach the window object.
    if (message == WM_DESTROY && Platform::IsWindow(hwnd)) hwnd->SetUserData(nullptr);
    return result;
}

HRESULT WindowMessageHandler::GetWindowObject(IWindow **window)
{
    return window_.CopyTo(window);
}

HRESULT WindowMessageHandler::DispatchMouse(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const Point2F point = MousePoint(lParam);
    HRESULT hr = E_NOTIMPL;
    switch (message) {
    case WM_MOUSEMOVE:
        // The first move after creation or after WM_MOUSELEAVE re-arms leave tracking and reports
        // an enter; OnMouseEnter's result is ignored, and OnMouseMove still runs for the same
        // message.
        if (!tracking_) {
            tracking_ = true;
            Platform::TrackMouseLeave(HandleOf(window_.Get()));
            OnMouseEnter(point);
        }
        hr = OnMouseMove(point);
        break;
    case WM_LBUTTONDOWN:
        if (window_) window_->TakeFocus();
        hr = OnLeftMouseButtonDown(point);
        break;
    case WM_LBUTTONUP:
        hr = OnLeftMouseButtonUp(point);
        break;
    case WM_LBUTTONDBLCLK:
        hr = OnLeftMouseButtonDoubleClick(point);
        break;
    default:
        break;
    }
    // S_FALSE passes the unchanged message to the parent without waiting, so the coordinates stay
    // relative to this window.
    if (hr == S_FALSE) {
        HWND parent = nullptr;
        if (window_) window_->GetParentWindowHandle(&parent);
        if (parent) Platform::SendNotifyMessage(parent, message, wParam, lParam);
    }
    if (SUCCEEDED(hr)) *result = 0;
    return hr;
}

HRESULT WindowMessageHandler::DispatchGesture(LPARAM lParam, LRESULT *result)
{
    GESTUREINFO info;
    if (!Platform::GetGestureInfo(lParam, &info)) {
        *result = 1;
        return E_NOTIMPL;
    }
    HRESULT hr = E_NOTIMPL;
    if (info.dwID == GID_ZOOM) {
        const auto distance = static_cast<std::uint32_t>(info.ullArguments & 0xFFFFFFFFu);
        bool known = true;
        float factor = 1.0f;
        // A begin step reports factor 1, and a plain update divides by the previous distance: 200
        // stored and 250 now gives 1.25. Any other flag combination calls no handler.
        if (info.dwFlags == GF_BEGIN)
            factor = 1.0f;
        else if (info.dwFlags == 0)
            factor = static_cast<float>(static_cast<double>(distance) / lastZoomDistance);
        else
            known = false;
        if (known) {
            hr = OnZoom(factor);
            // Only a successful step stores its distance, so a failed step is measured again
            // against the last accepted one.
            if (SUCCEEDED(hr)) lastZoomDistance = distance;
        }
    } else if (info.dwID == GID_PAN) {
        hr = OnPan(PixelsToDips(info.ptsLocation.x, info.ptsLocation.y, DpiUse::Pan), info.dwFlags);
    }
    // Only S_OK closes the gesture handle and answers 0; S_FALSE still counts as handled but
    // leaves the handle open and answers 1.
    if (hr == S_OK) {
        Platform::CloseGestureInfoHandle(lParam);
        *result = 0;
    } else {
        *result = 1;
    }
    return hr;
}

HRESULT WindowMessageHandler::OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT *result)
{
    switch (message) {
    case WM_CREATE: {
        SetWindowObject(window);
        // WM_CREATE always counts as handled. A handler failure other than E_NOTIMPL answers -1,
        // which makes window creation fail.
        const HRESULT hr = OnCreate();
        *result = (SUCCEEDED(hr) || hr == E_NOTIMPL) ? 0 : -1;
        return S_OK;
    }
    case WM_DESTROY: {
        const HRESULT hr = OnDestroy();
        if (SUCCEEDED(hr)) *result = 0;
        // Breaks the window-to-handler reference cycle.
        if (window) window->SetMessageHandler(nullptr);
        return hr;
    }
    case WM_SIZE: {
        // The low and high words are the client width and height; 0x01E00280 gives width 640 and
        // height 480.
        const HRESULT hr = OnSize(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        if (SUCCEEDED(hr)) *result = 0;
        return hr;
    }
    case WM_PAINT:
    case WM_DISPLAYCHANGE: {
        const HRESULT hr = OnRender();
        // A render failure other than E_NOTIMPL asks for a redraw, and because it is a failure,
        // DefWindowProc still processes the paint.
        if (SUCCEEDED(hr)) {
            *result = 0;
        } else if (hr != E_NOTIMPL && window) {
            window->Redraw();
        }
        return hr;
    }
    case WM_CLOSE: {
        const HRESULT hr = OnClose();
        if (SUCCEEDED(hr)) *result = 0;
        return hr;
    }
    case WM_ERASEBKGND: {
        const HRESULT hr = OnEraseBackground();
        if (SUCCEEDED(hr)) *result = 1;
        return hr;
    }
    case WM_SETCURSOR: {
        const HRESULT hr = OnSetCursor();
        *result = SUCCEEDED(hr) ? 1 : 0;
        return hr;
    }
    case WM_GETMINMAXINFO: {
        const HRESULT hr = OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(lParam));
        *result = SUCCEEDED(hr) ? 1 : 0;
        return hr;
    }
    case WM_WINDOWPOSCHANGED: {
        const HRESULT hr = OnWindowPositionChanged();
        if (SUCCEEDED(hr)) *result = 0;
        return hr;
    }
    case WM_KEYDOWN: {
        const HRESULT hr = OnKeyDown(wParam);
        // On S_FALSE, the answer becomes that of the child window under the cursor.
        if (hr == S_FALSE)
            *result = SendToChildUnderCursor(HandleOf(window), message, wParam, lParam);
        else if (SUCCEEDED(hr))
            *result = 0;
        return hr;
    }
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return DispatchMouse(message, wParam, lParam, result);
    case WM_MOUSEWHEEL: {
        // The delta is the signed high word, so 0xFF88 gives -120; the low word is the key state.
        const HRESULT hr = OnMouseWheel(MousePoint(lParam), static_cast<std::int16_t>(HIWORD(wParam)), LOWORD(wParam));
        if (hr == S_FALSE) *result = SendToChildUnderCursor(HandleOf(window), message, wParam, lParam);
        return hr;
    }
    case WM_MOUSELEAVE:
        // Ending tracking here makes the next WM_MOUSEMOVE re-arm it and call OnMouseEnter again.
        tracking_ = false;
        return OnMouseLeave();
    case WM_APPCOMMAND: {
        HRESULT hr = E_NOTIMPL;
        switch (GET_APPCOMMAND_LPARAM(lParam)) {
        case APPCOMMAND_BROWSER_BACKWARD: hr = OnBrowserBack(); break;
        case APPCOMMAND_BROWSER_FORWARD: hr = OnBrowserForward(); break;
        default: break;
        }
        if (SUCCEEDED(hr)) *result = 1;
        return hr;
    }
    case WM_GESTURE:
        return DispatchGesture(lParam, result);
    default:
        return E_NOTIMPL;
    }
}

HWND WindowMessageHandler::WindowHandle() const
{
    HWND hwnd = nullptr;
    if (window_) window_->GetWindowHandle(&hwnd);
    return hwnd;
}

// Each default returns E_NOTIMPL, so a message no derived class handles reaches DefWindowProc.
HRESULT WindowMessageHandler::OnLeftMouseButtonDown(Point2F) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnLeftMouseButtonUp(Point2F) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnLeftMouseButtonDoubleClick(Point2F) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnMouseMove(Point2F) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnMouseWheel(Point2F, std::int16_t, WORD) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnMouseEnter(Point2F) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnMouseLeave() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnWindowPositionChanged() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnEraseBackground() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnRender() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnSize(WORD, WORD) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnCreate() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnDestroy() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnClose() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnSetCursor() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnKeyDown(WPARAM) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnBrowserBack() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnBrowserForward() { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnPan(Point2F, DWORD) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnZoom(float) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnGetMinMaxInfo(MINMAXINFO *) { return E_NOTIMPL; }
HRESULT WindowMessageHandler::OnCommand(WPARAM, LPARAM) { return E_NOTIMPL; }

// Dialogs get no WM_CREATE, so WM_INITDIALOG sets the window object. Answering 1 on success lets
// the system set the default focus; every other message takes the window path.
HRESULT DialogMessageHandler::OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT *result)
{
    if (message != WM_INITDIALOG) return WindowMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
    SetWindowObject(window);
    *result = SUCCEEDED(OnInitDialog(wParam)) ? 1 : 0;
    return S_OK;
}

HRESULT DialogMessageHandler::OnInitDialog(WPARAM)
{
    return S_OK;
}

} // namespace Zivi::WindowApiHelpers
