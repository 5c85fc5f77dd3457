// BarWidget: what every bar widget is built on. A widget is the message handler of its own
// child window and draws into its own render target; the target, its brushes and the icon
// are made on a short-lived initialiser thread under the widget's lock, and Ready() tells
// painting and the icon setters when they exist.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

#include <QString>

#include "platform/graphics/render_target.h"
#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"
#include "shell/layout/layout_interfaces.h"
#include "ui/widgets/widget_initialiser.h"

namespace Zivi {

class BarWidget : public WindowApiHelpers::IWindowLayoutChild,
                  public IInitializable,
                  public WindowApiHelpers::WindowMessageHandler {
public:
    // IWindowLayoutChild
    HRESULT SetLayoutHost(WindowApiHelpers::IWindow *host) override;
    HRESULT ReleaseLayout() override;

    // IInitializable: nothing to read unless the widget says otherwise.
    HRESULT Initialize() override;

    // WindowMessageHandler: the ready message finishes the start-up and the widget's tool tip
    // is placed when it shows; the rest goes to the handlers.
    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam,
        LPARAM lParam, LRESULT *result) override;
    // Takes the window's surface and starts the initialiser thread.
    HRESULT OnCreate() override;
    HRESULT OnRender() override;

    // Paints the widget; before its resources exist, nothing.
    virtual HRESULT DrawClientArea() = 0;

    const ReadyEvent &Ready() const { return ready_; }
    // Whether the whole start-up is done, the part on the user-interface thread included.
    bool StartupDone() const { return startupDone_; }

protected:
    BarWidget() = default;
    ~BarWidget() override = default;

    // Makes the render target, its brushes and the icon when they are missing.
    virtual HRESULT CreateDeviceResources() = 0;
    virtual HRESULT LoadIconFromResource() = 0;
    virtual HRESULT LoadIconFromFile() = 0;
    // On the initialiser thread, under the lock, once Ready() is set: posts
    // kWidgetReadyMessage, so that FinishInitialisation runs on the user-interface thread.
    virtual void OnResourcesReady();
    // On the user-interface thread, for what belongs to it (fonts, text layouts); the widget
    // counts as started up afterwards.
    virtual void FinishInitialisation();

    // Stores the picture to show and drops the loaded one; the new one is loaded at once when
    // the resources exist, otherwise by the start-up.
    HRESULT ReplaceIconResource(int id);
    HRESULT ReplaceIconFile(const QString &path);

    // Where a picture comes from: a program resource of type "PNG" or a picture file.
    enum class IconSource { Resource, File };
    // Whether a picture of that source is stored.
    bool HasIconSource(IconSource source) const;
    // Loads the stored picture of that source scaled for rect (see LoadWidgetIcon).
    HRESULT LoadIconFor(
        IconSource source, const Platform::RectF &rect, ComPtr<Platform::Bitmap> *out) const;

    // Logs "<unit>:<line>:DrawClientArea <name> is NULL!" when a paint finds no picture to
    // draw: once for each stored picture, not on every paint.
    void LogMissingIcon(const char *unit, int line, const char *name);

    // Makes brush in the colour; E_FAIL before the render target exists.
    HRESULT RemakeBrush(const Platform::ColorF &color, ComPtr<Platform::SolidColorBrush> *brush);

    // The render target's size; 0 before it exists.
    float Width() const;
    float Height() const;

    // A field read, copied out or stored under the lock.
    template <class T> T ReadLocked(const T &field) const
    {
        std::lock_guard guard(lock_);
        return field;
    }
    template <class T> HRESULT CopyLocked(const T &field, T *out) const
    {
        if (!out) return E_POINTER;
        std::lock_guard guard(lock_);
        *out = field;
        return S_OK;
    }
    template <class T> HRESULT StoreLocked(T *field, const std::type_identity_t<T> &value)
    {
        std::lock_guard guard(lock_);
        *field = value;
        return S_OK;
    }

    // Guards every field below, and the widget's own, against the initialiser thread.
    mutable std::recursive_mutex lock_;
    ComPtr<WindowApiHelpers::IWindow> layoutWindow_;
    std::shared_ptr<Platform::PresentSurface> surface_;
    ComPtr<Platform::RenderTarget> renderTarget_;
    ComPtr<Platform::Bitmap> icon_;
    Platform::RectF iconRect_;
    int iconResource_ = 0;
    QString iconFile_;
    ReadyEvent ready_;
    std::atomic<bool> startupDone_ { false };

private:
    void RunInitialiser();

    // The stored picture last reported missing; empty when none was.
    QString missingIconLogged_;
};

// A bar widget with the control interface its bar talks to: it answers that interface first,
// then the three every widget has.
template <class Control> class ControlWidget : public Control, public BarWidget {
public:
    using Interfaces = InterfaceList<Control, WindowApiHelpers::IWindowLayoutChild, IInitializable,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

protected:
    ControlWidget() = default;
    ~ControlWidget() override = default;
};

} // namespace Zivi
