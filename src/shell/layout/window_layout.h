// WindowLayout keeps a host and its children in insertion order and moves nothing;
// QuarvelLayout arranges the main window's six panes; LinearLayout stacks windows in a row
// or a column.
#pragma once

#include <vector>

#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "shell/layout/layout_interfaces.h"

namespace Zivi::WindowApiHelpers {

class WindowLayout : public IWindowLayout {
public:
    using Interfaces = InterfaceList<IWindowLayout>;

    HRESULT SetHostWindow(IWindow *host) override;
    HRESULT GetHostWindow(IWindow **host) override;
    HRESULT AddChildWindow(IWindow *child, unsigned *index) override;
    HRESULT GetChildCount(unsigned *count) override;
    HRESULT GetChildWindow(unsigned index, IWindow **child) override;
    HRESULT UpdateLayout() override;
    HRESULT ReleaseChildren() override;

protected:
    WindowLayout() = default;
    ~WindowLayout() override = default;

    const ComPtr<IWindow> &Host() const { return host_; }
    const std::vector<ComPtr<IWindow>> &Children() const { return children_; }

private:
    ComPtr<IWindow> host_;
    std::vector<ComPtr<IWindow>> children_;
};

// Children by position: 0 top bar, 1 bottom bar, 2 bottom-right bar, 3 left bar,
// 4 right bar, 5 preview pane. It must hold exactly these six.
class QuarvelLayout : public WindowLayout {
public:
    HRESULT UpdateLayout() override;

protected:
    QuarvelLayout() = default;
    ~QuarvelLayout() override = default;
};

class LinearLayout : public ILinearLayout, public WindowLayout {
public:
    using Interfaces = InterfaceList<ILinearLayout, IWindowLayout>;
    DOCUVIO_UNKNOWN_OVERRIDES

    HRESULT SetStartPoint(float x, float y) override;
    HRESULT SetOrientation(int orientation) override;
    HRESULT SetSpacing(float spacing) override;
    HRESULT ShowChildren(bool visible) override;
    HRESULT UpdateLayout() override;

protected:
    LinearLayout() = default;
    ~LinearLayout() override = default;

private:
    float startX_ = 0;
    float startY_ = 0;
    int orientation_ = 0;
    float spacing_ = 0;
};

} // namespace Zivi::WindowApiHelpers
