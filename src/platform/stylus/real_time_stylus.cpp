#include "platform/stylus/real_time_stylus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <new>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>

#include "platform/stylus/himetric.h"
#include "platform/stylus/tablet_registry.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace Platform {

// Watches one window's input for its stylus and holds the stylus while it does. A child of
// the window, so it goes with it.
class StylusWindowFilter final : public QObject {
public:
    StylusWindowFilter(NativeWindow *window, RealTimeStylus *stylus)
        : QObject(window)
        , window_(window)
        , stylus_(stylus)
    {
        window->setAttribute(Qt::WA_AcceptTouchEvents);
        window->installEventFilter(this);
    }

    ~StylusWindowFilter() override
    {
        if (stylus_) stylus_->WindowGone(this);
    }

    // Lets go of the stylus without telling it (it is the one leaving).
    void Release()
    {
        window_->removeEventFilter(this);
        stylus_ = nullptr;
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != window_ || !stylus_) return false;
        // A plug-in may detach or release the stylus while it is being told.
        const ComPtr<RealTimeStylus> stylus = stylus_;
        return stylus->HandleEvent(window_, event);
    }

private:
    NativeWindow *window_;
    ComPtr<RealTimeStylus> stylus_;
};

namespace {

    // Runs the work on the UI thread, waiting for it when called from another thread.
    HRESULT OnUiThread(const std::function<HRESULT()> &work)
    {
        if (IsOnUiThread()) return work();
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) return E_UNEXPECTED;
        HRESULT hr = E_UNEXPECTED;
        QMetaObject::invokeMethod(
            application, [&] { hr = work(); }, Qt::BlockingQueuedConnection);
        return hr;
    }

    bool IsPenDevice(const QPointingDevice *device)
    {
        if (!device) return false;
        switch (device->type()) {
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
        case QInputDevice::DeviceType::Puck:
            return true;
        default:
            return false;
        }
    }

    // A press or release of the mouse itself, not one made from touch or a pen.
    bool IsRealMouseEvent(const QMouseEvent *event)
    {
        if (event->source() != Qt::MouseEventNotSynthesized) return false;
        const QPointingDevice *device = event->pointingDevice();
        if (!device) return false;
        return device->type() != QInputDevice::DeviceType::TouchScreen && !IsPenDevice(device);
    }

    // One packet at a window position (logical pixels).
    struct Packet {
        std::array<LONG, kPenPacketValues> values {};
        ULONG count = 0;
    };

    Packet MakePacket(HWND window, QPointF position, ULONG valueCount, double pressure = 0)
    {
        const double ratio = window->devicePixelRatioF();
        const double dpi = StylusDpi(window);
        Packet packet;
        packet.count = valueCount;
        packet.values[kPacketX] = DevicePixelsToHimetric(position.x() * ratio, dpi);
        packet.values[kPacketY] = DevicePixelsToHimetric(position.y() * ratio, dpi);
        if (valueCount > kPacketPressure)
            packet.values[kPacketPressure]
                = static_cast<LONG>(std::lround(std::clamp(pressure, 0.0, 1.0) * kPressureMaximum));
        return packet;
    }

} // namespace

HRESULT RealTimeStylus::Create(ComPtr<RealTimeStylus> *out)
{
    if (!out) return E_POINTER;
    auto *stylus = new (std::nothrow) RealTimeStylus;
    if (!stylus) return E_OUTOFMEMORY;
    *out = ComPtr<RealTimeStylus>(stylus);
    return S_OK;
}

HRESULT RealTimeStylus::Attach(HWND window)
{
    const ComPtr<RealTimeStylus> self(this);
    return OnUiThread([&] { return DoAttach(window); });
}

HRESULT RealTimeStylus::DoAttach(HWND window)
{
    if (enabled_) return E_UNEXPECTED;
    if (window && !IsWindow(window)) return E_INVALIDARG;
    if (window == window_) return S_OK;
    // The filter holds a reference to this stylus; keep one while swapping.
    const ComPtr<RealTimeStylus> self(this);
    if (filter_) {
        filter_->Release();
        filter_ = nullptr;
        window_ = nullptr;
    }
    DropStrokes();
    if (!window) return S_OK;
    auto *filter = new (std::nothrow) StylusWindowFilter(window, this);
    if (!filter) return E_OUTOFMEMORY;
    filter_ = filter;
    window_ = window;
    return S_OK;
}

HWND RealTimeStylus::Window() const
{
    return window_;
}

void RealTimeStylus::WindowGone(StylusWindowFilter *filter)
{
    if (filter != filter_) return;
    filter_ = nullptr;
    window_ = nullptr;
    DropStrokes();
}

HRESULT RealTimeStylus::EnableMultiTouch(bool enable)
{
    const ComPtr<RealTimeStylus> self(this);
    return OnUiThread([&] {
        multiTouch_ = enable;
        return S_OK;
    });
}

HRESULT RealTimeStylus::AddSyncPlugin(ULONG index, IStylusSyncPlugin *plugin)
{
    if (!plugin) return E_INVALIDARG;
    const ComPtr<RealTimeStylus> self(this);
    return OnUiThread([&] {
        if (index > plugins_.size()) return E_INVALIDARG;
        Plugin entry;
        entry.plugin = ComPtr<IStylusSyncPlugin>(plugin);
        const HRESULT hr = plugin->DataInterest(&entry.interest);
        if (FAILED(hr)) return hr;
        plugins_.insert(plugins_.begin() + index, std::move(entry));
        return S_OK;
    });
}

HRESULT RealTimeStylus::RemoveAllSyncPlugins()
{
    const ComPtr<RealTimeStylus> self(this);
    return OnUiThread([&] {
        // Released after the list is empty: a plug-in's destruction may look at the stylus.
        std::vector<Plugin> removed;
        removed.swap(plugins_);
        return S_OK;
    });
}

ULONG RealTimeStylus::SyncPluginCount() const
{
    return static_cast<ULONG>(plugins_.size());
}

HRESULT RealTimeStylus::SetEnabled(bool enable)
{
    const ComPtr<RealTimeStylus> self(this);
    return OnUiThread([&] {
        if (!enable) DropStrokes();
        enabled_ = enable;
        return S_OK;
    });
}

bool RealTimeStylus::IsEnabled() const
{
    return enabled_;
}

void RealTimeStylus::DropStrokes()
{
    mouseDown_ = false;
    pens_.clear();
    contacts_.clear();
}

void RealTimeStylus::Notify(Notification notification, const StylusInfo &info, ULONG packetCount,
    ULONG packetValues, const LONG *buffer)
{
    const DWORD bit = notification == Notification::Down ? RTSDI_StylusDown
        : notification == Notification::Up               ? RTSDI_StylusUp
                                                         : RTSDI_Packets;
    // A plug-in may change the list while it is being told.
    const std::vector<Plugin> plugins = plugins_;
    for (const Plugin &entry : plugins) {
        if (!(entry.interest & bit)) continue;
        switch (notification) {
        case Notification::Down:
            entry.plugin->StylusDown(info, packetValues, buffer);
            break;
        case Notification::Packets:
            entry.plugin->Packets(info, packetCount, packetCount * packetValues, buffer);
            break;
        case Notification::Up:
            entry.plugin->StylusUp(info, packetValues, buffer);
            break;
        }
    }
}

bool RealTimeStylus::HandleEvent(HWND window, QEvent *event)
{
    if (!enabled_ || window != window_ || window->IsDestroyed()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        HandleMouse(window, static_cast<QMouseEvent *>(event));
        return false; // the window's own button messages follow
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return HandleTablet(window, static_cast<QTabletEvent *>(event));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return HandleTouch(window, static_cast<QTouchEvent *>(event));
    default:
        return false;
    }
}

void RealTimeStylus::HandleMouse(HWND window, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !IsRealMouseEvent(event)) return;
    const Packet packet = MakePacket(window, event->position(), kPointPacketValues);
    if (event->type() == QEvent::MouseButtonRelease) {
        if (!mouseDown_) return;
        mouseDown_ = false;
        Notify(Notification::Up, mouseStylus_, 1, packet.count, packet.values.data());
        return;
    }
    // A double click's second press comes as a press and then a double click: one down.
    if (mouseDown_ && event->type() != QEvent::MouseButtonPress) return;
    if (mouseDown_) {
        // A press while the last one is still down: its release never reached the window
        // (a grab elsewhere took it). That stroke ends here, so the new one can start.
        Notify(Notification::Up, mouseStylus_, 1, packet.count, packet.values.data());
    }
    mouseDown_ = true;
    mouseStylus_ = TabletRegistry::Instance().Register(
        event->pointingDevice(), TabletDeviceKind::Mouse, StylusCursor::Mouse, 0);
    Notify(Notification::Down, mouseStylus_, 1, packet.count, packet.values.data());
}

bool RealTimeStylus::HandleTablet(HWND window, QTabletEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    const auto pointer = event->pointerType();
    if (!IsPenDevice(device)
        || (pointer != QPointingDevice::PointerType::Pen
            && pointer != QPointingDevice::PointerType::Eraser))
        return false;
    // The pen's serial number tells two pens of one tablet apart.
    const PenKey key { device, static_cast<int>(pointer), device->uniqueId().numericId() };
    const auto pen = pens_.find(key);
    const bool touching = pen != pens_.end();
    const Packet packet
        = MakePacket(window, event->position(), kPenPacketValues, event->pressure());

    switch (event->type()) {
    case QEvent::TabletPress:
        if (event->button() != Qt::LeftButton || touching) {
            // Barrel buttons while touching belong to the stroke; while hovering they make
            // mouse clicks.
            if (!touching) return false;
            break;
        }
        {
            const StylusCursor cursor = pointer == QPointingDevice::PointerType::Eraser
                ? StylusCursor::Eraser
                : StylusCursor::Tip;
            const StylusInfo info = TabletRegistry::Instance().Register(
                device, TabletDeviceKind::Pen, cursor, std::get<2>(key));
            pens_[key] = info;
            Notify(Notification::Down, info, 1, packet.count, packet.values.data());
        }
        break;
    case QEvent::TabletMove:
        if (!touching) return false; // hovering: left to become a mouse move
        Notify(Notification::Packets, pen->second, 1, packet.count, packet.values.data());
        break;
    case QEvent::TabletRelease:
        if (!touching) return false;
        if (event->button() == Qt::LeftButton) {
            const StylusInfo info = pen->second;
            pens_.erase(pen);
            Notify(Notification::Up, info, 1, packet.count, packet.values.data());
        }
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

bool RealTimeStylus::HandleTouch(HWND window, QTouchEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    if (!device || device->type() != QInputDevice::DeviceType::TouchScreen) return false;
    event->accept();

    const QPointer<NativeWindow> guard(window);
    auto up = [&](const Contact &contact, QPointF position) {
        const Packet packet = MakePacket(window, position, kPointPacketValues);
        Notify(Notification::Up, contact.info, 1, packet.count, packet.values.data());
    };

    if (event->type() == QEvent::TouchCancel) {
        std::map<int, Contact> cancelled;
        cancelled.swap(contacts_);
        for (const auto &[id, contact] : cancelled) {
            if (!guard || window != window_) break;
            up(contact, contact.position);
        }
        return true;
    }

    for (const QEventPoint &point : event->points()) {
        // A plug-in or the window may have stopped the stylus or gone meanwhile.
        if (!guard || window != window_ || !enabled_ || window->IsDestroyed()) break;
        const int id = point.id();
        // The screen position holds for every receiver; the local one only once the toolkit
        // has placed the point in this window.
        const QPointF position = window->mapFromGlobal(point.globalPosition());
        auto contact = contacts_.find(id);
        switch (point.state()) {
        case QEventPoint::State::Pressed: {
            if (contact != contacts_.end()) break;
            if (!multiTouch_ && !contacts_.empty()) break;
            int slot = 0;
            for (bool taken = true; taken;) {
                taken = std::any_of(contacts_.begin(), contacts_.end(),
                    [&](const auto &entry) { return entry.second.slot == slot; });
                if (taken) ++slot;
            }
            Contact added;
            added.info = TabletRegistry::Instance().Register(
                device, TabletDeviceKind::Touch, StylusCursor::Tip, slot);
            added.slot = slot;
            added.position = position;
            added.primary = contacts_.empty();
            contacts_[id] = added;
            const Packet packet = MakePacket(window, position, kPointPacketValues);
            Notify(Notification::Down, added.info, 1, packet.count, packet.values.data());
            break;
        }
        case QEventPoint::State::Released: {
            if (contact == contacts_.end()) break;
            const Contact released = contact->second;
            contacts_.erase(contact);
            up(released, position);
            break;
        }
        default: {
            if (contact == contacts_.end() || position == contact->second.position) break;
            contact->second.position = position;
            if (!contact->second.primary) break;
            // The window takes touch moves through its mouse-move handling.
            const QPoint pixel = window->ToDevicePixels(position);
            window->CallProcedure(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(pixel.x(), pixel.y()));
            break;
        }
        }
    }

    if (event->type() == QEvent::TouchEnd) {
        // Contacts the end did not list as released are over too.
        std::map<int, Contact> left;
        left.swap(contacts_);
        for (const auto &[id, contact] : left) {
            if (!guard || window != window_) break;
            up(contact, contact.position);
        }
    }
    return true;
}

} // namespace Platform
