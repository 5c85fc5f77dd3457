// RealTimeStylus: pen, eraser, touch and left-button input of one native window, reported
// to synchronous plug-ins as stylus down, packets and stylus up.
//
// The toolkit delivers input on the UI thread, so the plug-ins are called there,
// synchronously with the input; this thread stands in for a dedicated stylus thread.
//
// What each input becomes (positions in HIMETRIC from the client area, see himetric.h):
// - left mouse button press and release: cursor "Mouse" down and up, one x, y packet; the
//   window still gets its own button messages. Mouse moves are not reported.
// - pen tip or eraser touching a tablet: cursor "Stylus" or "Eraser" down, one packet per
//   move while touching, up; packets hold x, y and pressure. These events are taken, so no
//   mouse events are made from them. Hovering is left to become mouse moves.
// - touch screen contact: cursor "Stylus" on a touch tablet, down and up with an x, y
//   packet. Moves of the first contact reach the window as WM_MOUSEMOVE (device pixels,
//   MK_LBUTTON) instead of packets. Touch events are taken, so no mouse events are made
//   from them. Without multi-touch only the first of several contacts is reported.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <QPointF>

#include "platform/stylus/stylus_sync_plugin.h"
#include "platform/window/messages.h"
#include "base/com_base.h"

class QEvent;
class QMouseEvent;
class QPointingDevice;
class QTabletEvent;
class QTouchEvent;

namespace Platform {

class StylusWindowFilter;

class RealTimeStylus final : public ComBase<QiList<IUnknown>, IUnknown> {
public:
    static HRESULT Create(ComPtr<RealTimeStylus> *out);

    // The operations that change the stylus may be called from any thread: they run on the
    // UI thread, and the caller waits for them. The queries are for the UI thread.

    // Starts watching the window (null stops). The attached window keeps the stylus alive
    // until it is destroyed or the stylus is attached elsewhere; then the stylus lets go.
    // E_INVALIDARG for a window that is gone; E_UNEXPECTED while enabled.
    HRESULT Attach(HWND window);
    HWND Window() const;

    // Reports every contact of a touch screen, each as its own cursor.
    HRESULT EnableMultiTouch(bool enable);

    // Inserts at index (0 is called first), asking the plug-in for its data interest once.
    // E_INVALIDARG for a null plug-in or an index past the end.
    HRESULT AddSyncPlugin(ULONG index, IStylusSyncPlugin *plugin);
    HRESULT RemoveAllSyncPlugins();
    ULONG SyncPluginCount() const;

    // Input is reported only while enabled; disabling drops strokes under way.
    HRESULT SetEnabled(bool enable);
    bool IsEnabled() const;

private:
    friend class StylusWindowFilter;

    struct Plugin {
        ComPtr<IStylusSyncPlugin> plugin;
        DWORD interest = RTSDI_None;
    };
    struct Contact {
        StylusInfo info;
        int slot = 0;
        QPointF position;
        bool primary = false;
    };
    using PenKey = std::tuple<const QPointingDevice *, int, std::int64_t>;

    RealTimeStylus() = default;
    ~RealTimeStylus() override = default;

    HRESULT DoAttach(HWND window);
    void WindowGone(StylusWindowFilter *filter);
    void DropStrokes();

    // True when the event is taken (accepted and not passed on to the window).
    bool HandleEvent(HWND window, QEvent *event);
    void HandleMouse(HWND window, QMouseEvent *event);
    bool HandleTablet(HWND window, QTabletEvent *event);
    bool HandleTouch(HWND window, QTouchEvent *event);

    enum class Notification { Down, Packets, Up };
    void Notify(Notification notification, const StylusInfo &info, ULONG packetCount,
        ULONG packetValues, const LONG *buffer);

    // Everything below is used on the UI thread only.
    HWND window_ = nullptr;
    StylusWindowFilter *filter_ = nullptr;
    bool enabled_ = false;
    bool multiTouch_ = false;
    std::vector<Plugin> plugins_;

    bool mouseDown_ = false;
    StylusInfo mouseStylus_;
    std::map<PenKey, StylusInfo> pens_;
    std::map<int, Contact> contacts_; // by touch point id
};

} // namespace Platform
