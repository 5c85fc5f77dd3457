// WindowFactory registers the window class "ZiviWindowClass" and makes every window and
// dialog of the program.
#pragma once

#include "base/shared_object.h"
#include "shell/framework/window_interfaces.h"

namespace Zivi::WindowApiHelpers {

inline constexpr const char *kWindowClassName = "ZiviWindowClass";
inline constexpr DWORD kChildWindowStyle = 0x56000000;     // child, visible, clip siblings and children
inline constexpr DWORD kTopLevelWindowStyle = 0x02CF0000;  // overlapped window, clip children

class WindowFactory : public IWindowFactory {
public:
    using Interfaces = InterfaceList<IWindowFactory>;

    HRESULT CreateWindowWithStyle(int x, int y, int width, int height, IWindowMessageHandler *handler, IWindow *parent,
                                  DWORD style, IWindow **window) override;
    HRESULT CreateChildOrTopWindow(int x, int y, int width, int height, IWindowMessageHandler *handler,
                                   IWindow *parent, IWindow **window) override;
    HRESULT CreatePlainWindow(int x, int y, int width, int height, IWindow *parent, IWindow **window) override;
    HRESULT CreateDialogWindow(WORD templateNumber, IWindowMessageHandler *handler, IWindow *parent,
                               IWindow **window) override;

protected:
    WindowFactory() = default;
    ~WindowFactory() override = default;

private:
    HRESULT EnsureClassRegistered();
    HRESULT CreateNative(const Platform::CreateWindowParams &params, IWindowMessageHandler *handler,
                         IWindow *parent, IWindow **window);

    bool classRegistered_ = false;
};

// The one factory of the process, made on first use.
HRESULT GetSharedWindowFactory(IWindowFactory **factory);

} // namespace Zivi::WindowApiHelpers
