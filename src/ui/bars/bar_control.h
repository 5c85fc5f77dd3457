// How a bar builds one of its controls: the widget object, its child window at the design
// rectangle divided by the screen scale factor, its tool tip and its picture.
#pragma once

#include <QString>

#include "settings/localisation.h"
#include "settings/text_table.h"
#include "base/shared_object.h"
#include "shell/framework/screen_scale.h"
#include "shell/framework/window_factory.h"

namespace Zivi {

// A control's rectangle in the bars' design pixels (before the screen scale factor).
struct BarRect {
    float x, y, width, height;
};

// The picture file of the program's "Resources" folder.
inline QString ResourcePath(const char16_t *fileName)
{
    return ProgramResourcesFolder() + QString::fromUtf16(fileName);
}

// The design rectangle divided by the screen scale factor, each value truncated.
struct PixelRect {
    int x, y, width, height;
};
inline PixelRect ScaleBarRect(const BarRect &rect)
{
    const float scale = WindowApiHelpers::ScreenScaleFactor();
    return PixelRect { static_cast<int>(rect.x / scale), static_cast<int>(rect.y / scale),
        static_cast<int>(rect.width / scale), static_cast<int>(rect.height / scale) };
}

// Makes the widget Widget in a child window of bar, shown, with the tool tip of tipKey (none
// when null) followed by tipSuffix, and the picture iconFile (none when null). The first
// failure is returned.
template <class Widget, class Interface>
HRESULT BuildBarControl(WindowApiHelpers::IWindow *bar, const BarRect &rect, const char16_t *tipKey,
    const char16_t *iconFile, ComPtr<WindowApiHelpers::IWindow> *window, ComPtr<Interface> *control,
    const QString &tipSuffix = QString())
{
    using namespace WindowApiHelpers;
    ComPtr<Widget> widget;
    HRESULT hr = SharedObject<Widget>::CreateObject(&widget);
    ComPtr<IWindowFactory> factory;
    if (SUCCEEDED(hr)) hr = GetSharedWindowFactory(factory.Put());
    const PixelRect pixels = ScaleBarRect(rect);
    IWindowMessageHandler *handler = widget.Get();
    if (SUCCEEDED(hr))
        hr = factory->CreateChildOrTopWindow(
            pixels.x, pixels.y, pixels.width, pixels.height, handler, bar, window->Put());
    if (SUCCEEDED(hr)) hr = (*window)->Show(true);
    if (SUCCEEDED(hr)) hr = (*window)->SetMessageHandler(handler);
    if (SUCCEEDED(hr) && tipKey) hr = (*window)->CreateToolTip(LookupText(tipKey) + tipSuffix);
    if (SUCCEEDED(hr)) hr = widget->QueryInterface(Interface::kIid, control->PutVoid());
    // A picture that cannot be loaded leaves the control without one (the widget logs it when
    // drawing); whether it loads now or on the widget's start-up thread must not decide
    // whether the bar gets built.
    if (SUCCEEDED(hr) && iconFile) (*control)->SetIconFile(ResourcePath(iconFile));
    return hr;
}

// The interface of the control whose window sent a command; null when it has none.
template <class Interface> ComPtr<Interface> ControlOf(WindowApiHelpers::IWindow *window)
{
    ComPtr<Interface> control;
    ComPtr<WindowApiHelpers::IWindowMessageHandler> handler;
    if (window && SUCCEEDED(window->GetMessageHandler(handler.Put())) && handler)
        handler.As(&control);
    return control;
}

// Sends (or posts) WM_COMMAND to the bar window's parent, the main window; its answer.
LRESULT SendToMainWindow(WindowApiHelpers::IWindow *bar, WPARAM wParam, LPARAM lParam);
void PostToMainWindow(WindowApiHelpers::IWindow *bar, WPARAM wParam, LPARAM lParam);

// The command's second parameter for a control window.
inline LPARAM WindowParam(WindowApiHelpers::IWindow *window)
{
    return reinterpret_cast<LPARAM>(window);
}

} // namespace Zivi
