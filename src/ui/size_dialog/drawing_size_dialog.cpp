/*
 * Makes the drawing-size picker, a child dialog (template 101) whose only control is a drop-down
 * list. RegisterTemplate registers the template once, with the WS_CHILD and WS_VISIBLE styles.
 * CreateDrawingSizeDialog makes the handler and has the shared window factory create the dialog
 * window with it. OnInitDialog fills the list from kDrawingSizes, and OnCommand forwards a changed
 * selection to the parent window as a WM_COMMAND.
 */
#include "ui/size_dialog/drawing_size_dialog.h"

#include <mutex>

#include "platform/dialog_controls/combo_box.h"
#include "platform/dialog_controls/dialog_units.h"
#include "platform/window/window_api.h"
#include "shell/framework/window_factory.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {

    void RegisterTemplate()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            const RECT size = Platform::DialogTemplatePixels(0, 0, 66, 13);
            Platform::RegisterDialogTemplate(
                kDrawingSizeDialogTemplate, size.right, size.bottom,
                [](HWND dialog) {
                    // The list's height is that of its drop-down part; the closed list is one line.
                    const RECT list = Platform::DialogTemplatePixels(0, 0, 65, 13);
                    Platform::CreateComboBox(dialog, kDrawingSizeList, list);
                },
                WS_CHILD | WS_VISIBLE);
        });
    }

    // Gives a null handle for a null window, or when GetWindowHandle leaves hwnd untouched.
    HWND HandleOf(IWindow *window)
    {
        HWND hwnd = nullptr;
        if (window) window->GetWindowHandle(&hwnd);
        return hwnd;
    }

} // namespace

HRESULT DrawingSizeDialogHandler::SetLayoutHost(IWindow *host)
{
    // Keeps a reference to the host until ReleaseLayout drops it.
    host_ = ComPtr<IWindow>(host);
    return S_OK;
}

HRESULT DrawingSizeDialogHandler::ReleaseLayout()
{
    host_ = nullptr;
    return S_OK;
}

HRESULT DrawingSizeDialogHandler::OnInitDialog(WPARAM)
{
    ComPtr<IWindow> self;
    GetWindowObject(self.Put());
    HWND dialog = HandleOf(self.Get());
    for (const DrawingSize &size : kDrawingSizes)
        Platform::ComboBoxAddString(dialog, kDrawingSizeList, QString::fromUtf16(size.text));
    // The first entry, "16:9", starts out selected.
    Platform::ComboBoxSetCurSel(dialog, kDrawingSizeList, 0);
    return S_OK;
}

HRESULT DrawingSizeDialogHandler::OnCommand(WPARAM wParam, LPARAM)
{
    ComPtr<IWindow> self;
    GetWindowObject(self.Put());
    HWND dialog = HandleOf(self.Get());
    HWND parent = dialog ? Platform::GetParent(dialog) : nullptr;
    // Ignores every command except a selection change in the size list, and still reports success
    // for them.
    if (LOWORD(wParam) != kDrawingSizeList || HIWORD(wParam) != Platform::CBN_SELCHANGE)
        return S_OK;
    const int index = Platform::ComboBoxGetCurSel(dialog, kDrawingSizeList);
    // With no selection or no parent, the pick is dropped.
    if (index == Platform::CB_ERR || !parent) return S_OK;
    // Picking "4:3" (index 1) sends wParam with 107 in the low word and 1 in the high word. lParam
    // carries the dialog's window object, which self keeps alive while SendMessage runs.
    Platform::SendMessage(parent, WM_COMMAND,
        MAKEWPARAM(kDrawingSizeCommand, static_cast<WORD>(index)),
        reinterpret_cast<LPARAM>(self.Get()));
    return S_OK;
}

HRESULT CreateDrawingSizeDialog(IWindow *parent, IWindow **dialog, IWindowLayoutChild **handler)
{
    // *dialog is cleared first, so every failure after this check leaves it null.
    if (!dialog) return E_POINTER;
    *dialog = nullptr;
    RegisterTemplate();
    ComPtr<DrawingSizeDialogHandler> made;
    HRESULT hr = SharedObject<DrawingSizeDialogHandler>::CreateObject(&made);
    if (FAILED(hr)) return hr;
    ComPtr<IWindowFactory> factory;
    hr = GetSharedWindowFactory(factory.Put());
    if (SUCCEEDED(hr))
        hr = factory->CreateDialogWindow(kDrawingSizeDialogTemplate, made.Get(), parent, dialog);
    // The handler is handed out only on success and only when the caller asks for it. The AddRef
    // gives the caller its own reference, since made releases its reference on return.
    if (SUCCEEDED(hr) && handler) {
        *handler = made.Get();
        (*handler)->AddRef();
    }
    return hr;
}

} // namespace Zivi
