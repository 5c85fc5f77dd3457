// Layouts position the child windows of one host window when asked.
#pragma once

#include "shell/framework/window_interfaces.h"

namespace Zivi::WindowApiHelpers {

struct IWindowLayout : IUnknown {
    static constexpr IID kIid = MakeGuid("AB407813-F5AA-48AB-BD5B-E7901CD53932");

    virtual HRESULT SetHostWindow(IWindow *host) = 0;
    virtual HRESULT GetHostWindow(IWindow **host) = 0;
    virtual HRESULT AddChildWindow(IWindow *child, unsigned *index) = 0;
    virtual HRESULT GetChildCount(unsigned *count) = 0;
    virtual HRESULT GetChildWindow(unsigned index, IWindow **child) = 0;
    virtual HRESULT UpdateLayout() = 0;
    virtual HRESULT ReleaseChildren() = 0;
};

struct ILinearLayout : IUnknown {
    static constexpr IID kIid = MakeGuid("EE9E448D-86C2-4B04-830C-203181F5E05B");

    virtual HRESULT SetStartPoint(float x, float y) = 0;
    virtual HRESULT SetOrientation(int orientation) = 0; // 0 row, otherwise column
    virtual HRESULT SetSpacing(float spacing) = 0;
    virtual HRESULT ShowChildren(bool visible) = 0;
};

// A pane that takes part in a layout: the layout tells it when its window goes away.
struct IWindowLayoutChild : IUnknown {
    static constexpr IID kIid = MakeGuid("34DA09D9-42D3-464B-9CCD-12BE17267910");

    virtual HRESULT SetLayoutHost(IWindow *host) = 0;
    virtual HRESULT ReleaseLayout() = 0;
};

} // namespace Zivi::WindowApiHelpers
