#include "shell/application/window_application.h"

#include "platform/window/screen.h"
#include "shell/framework/screen_scale.h"
#include "shell/framework/window_factory.h"

namespace Zivi::WindowApiHelpers {

HRESULT WindowApplication::GetMainWindow(IWindow **window)
{
    return mainWindow_.CopyTo(window);
}

HRESULT WindowApplication::SetMainWindow(IWindow *window)
{
    mainWindow_ = ComPtr<IWindow>(window);
    return S_OK;
}

HRESULT WindowApplication::GetWindowFactory(IWindowFactory **factory)
{
    return factory_.CopyTo(factory);
}

HRESULT WindowApplication::SetWindowFactory(IWindowFactory *factory)
{
    factory_ = ComPtr<IWindowFactory>(factory);
    return S_OK;
}

HRESULT WindowApplication::RunMessageLoop()
{
    Platform::RunMessageLoop();
    return S_OK;
}

HRESULT WindowApplication::Initialize()
{
    // The toolkit needs no per-thread component initialisation here.
    HRESULT hr = GetSharedWindowFactory(factory_.Put());
    if (FAILED(hr)) return hr;

    // Centred in the primary screen's work area, frame included, so that panels hide
    // nothing and the title bar is on the screen.
    const RECT placement = MainWindowPlacement(Platform::GetClientWorkArea());
    ComPtr<IWindow> window;
    hr = factory_->CreateChildOrTopWindow(placement.left, placement.top,
        placement.right - placement.left, placement.bottom - placement.top, this, nullptr,
        window.Put());
    if (FAILED(hr)) return hr;
    mainWindow_ = window;
    return mainWindow_->Show(true);
}

HRESULT WindowApplication::OnDestroy()
{
    Platform::PostQuitMessage(0);
    return S_OK;
}

} // namespace Zivi::WindowApiHelpers
