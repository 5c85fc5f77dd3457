/*
 * Makes the program's framework windows. Each creation call narrows to CreateNative, which
 * registers the window class once per factory, builds a Window object with its handler, and hands
 * that object to the native window as the creation parameter. GetSharedWindowFactory gives out one
 * factory per process.
 */
#include "shell/framework/window_factory.h"

#include "base/com_ptr.h"
#include "shell/framework/window.h"
#include "shell/framework/window_message_handler.h"

namespace Zivi::WindowApiHelpers {

HRESULT WindowFactory::EnsureClassRegistered()
{
    // The flag is set only after registration succeeds, so a failed attempt is tried again at the
    // next creation.
    if (classRegistered_) return S_OK;
    Platform::WindowClass windowClass;
    windowClass.name = kWindowClassName;
    windowClass.procedure = &FrameworkWindowProcedure;
    windowClass.background = QColor(235, 235, 235);
    windowClass.doubleClicks = true;
    if (!Platform::RegisterWindowClass(windowClass)) return LastPlatformError();
    classRegistered_ = true;
    return S_OK;
}

HRESULT WindowFactory::CreateNative(const Platform::CreateWindowParams &baseParams, IWindowMessageHandler *handler,
                                    IWindow *parent, IWindow **window)
{
    // The output is cleared first, so every later failure leaves null behind.
    if (!window) return E_POINTER;
    *window = nullptr;
    HRESULT hr = EnsureClassRegistered();
    if (FAILED(hr)) return hr;

    Platform::CreateWindowParams params = baseParams;
    params.className = kWindowClassName;
    if (parent) parent->GetWindowHandle(&params.parent);

    ComPtr<IWindow> created;
    hr = SharedObject<Window>::Create(&created);
    if (FAILED(hr)) return hr;
    if (handler) created->SetMessageHandler(handler);
    params.createParam = created.Get();

    // Cleared so that LastPlatformError reports this creation's error and not an older one.
    Platform::SetLastError(0);
    if (!Platform::CreateNativeWindow(params)) return LastPlatformError();
    *window = created.Detach();
    return S_OK;
}

HRESULT WindowFactory::CreateWindowWithStyle(int x, int y, int width, int height, IWindowMessageHandler *handler,
                                             IWindow *parent, DWORD style, IWindow **window)
{
    Platform::CreateWindowParams params;
    params.style = style;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    return CreateNative(params, handler, parent, window);
}

HRESULT WindowFactory::CreateChildOrTopWindow(int x, int y, int width, int height, IWindowMessageHandler *handler,
                                              IWindow *parent, IWindow **window)
{
    // With a parent the window is a visible child; without one it is a top-level window.
    return CreateWindowWithStyle(x, y, width, height, handler, parent,
                                 parent ? kChildWindowStyle : kTopLevelWindowStyle, window);
}

HRESULT WindowFactory::CreatePlainWindow(int x, int y, int width, int height, IWindow *parent, IWindow **window)
{
    return CreateChildOrTopWindow(x, y, width, height, nullptr, parent, window);
}

HRESULT WindowFactory::CreateDialogWindow(WORD templateNumber, IWindowMessageHandler *handler, IWindow *parent,
                                          IWindow **window)
{
    // A missing template fails with a file-not-found error before any window object is made.
    if (!Platform::HasDialogTemplate(templateNumber)) {
        if (window) *window = nullptr;
        Platform::SetLastError(Platform::ERROR_FILE_NOT_FOUND);
        return LastPlatformError();
    }
    Platform::CreateWindowParams params;
    params.dialog = true;
    params.dialogTemplate = templateNumber;
    return CreateNative(params, handler, parent, window);
}

HRESULT GetSharedWindowFactory(IWindowFactory **factory)
{
    if (!factory) return E_POINTER;
    // Made on first use; it lives until the process ends.
    static IWindowFactory *shared = [] {
        IWindowFactory *made = nullptr;
        SharedObject<WindowFactory>::Create(&made);
        return made;
    }();
    // If the first creation failed, the pointer stays null and every later call returns E_FAIL.
    if (!shared) return E_FAIL;
    // Each successful call adds a reference, which the caller must release.
    shared->AddRef();
    *factory = shared;
    return S_OK;
}

} // namespace Zivi::WindowApiHelpers
