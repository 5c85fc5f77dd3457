// WindowApplication: the generic application object. It owns the main window, is that
// window's message handler and runs the message loop.
#pragma once

#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"

namespace Zivi::WindowApiHelpers {

struct IWindowApplication : IUnknown {
    static constexpr IID kIid = MakeGuid("A624D983-3728-46A9-91B4-3F08FE244D7E");

    virtual HRESULT GetMainWindow(IWindow **window) = 0;
    virtual HRESULT SetMainWindow(IWindow *window) = 0;
    virtual HRESULT GetWindowFactory(IWindowFactory **factory) = 0;
    virtual HRESULT SetWindowFactory(IWindowFactory *factory) = 0;
    // Dispatches messages until the quit message; S_OK.
    virtual HRESULT RunMessageLoop() = 0;
};

class WindowApplication : public IWindowApplication, public IInitializable, public WindowMessageHandler {
public:
    using Interfaces = InterfaceList<IWindowApplication, IInitializable, IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    HRESULT GetMainWindow(IWindow **window) override;
    HRESULT SetMainWindow(IWindow *window) override;
    HRESULT GetWindowFactory(IWindowFactory **factory) override;
    HRESULT SetWindowFactory(IWindowFactory *factory) override;
    HRESULT RunMessageLoop() override;

    // Takes the shared factory and creates and shows the main window: 1000 x 600 divided
    // by the screen scale factor, centred on the primary screen.
    HRESULT Initialize() override;

    HRESULT OnDestroy() override;

protected:
    WindowApplication() = default;
    ~WindowApplication() override = default;

private:
    ComPtr<IWindowFactory> factory_;
    ComPtr<IWindow> mainWindow_;
};

} // namespace Zivi::WindowApiHelpers
