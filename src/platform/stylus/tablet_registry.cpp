/*
 * Hands out tablet and cursor ids for pointing devices and turns those ids back into a tablet kind
 * and cursor name. Register finds or creates a tablet entry per device and a cursor entry per
 * (device, cursor kind, serial) key. It fills the reverse maps tabletKinds_ and cursors_, which
 * Identify reads from the ids alone. Every map is touched only under lock_. The device's destroyed
 * signal runs Forget, which removes that device's entries so later lookups of its ids fail.
 */
#include "platform/stylus/tablet_registry.h"

#include <QObject>
#include <QPointingDevice>

namespace Platform {

namespace {

    // Each enumerator maps to its display name; a value outside the enum falls out of the switch
    // and gets an empty string.
    QString CursorName(StylusCursor cursor)
    {
        switch (cursor) {
        case StylusCursor::Mouse:
            return QStringLiteral("Mouse");
        case StylusCursor::Tip:
            return QStringLiteral("Stylus");
        case StylusCursor::Eraser:
            return QStringLiteral("Eraser");
        }
        return {};
    }

} // namespace

HRESULT IdentifyStylus(const StylusInfo &info, StylusIdentity *identity)
{
    return TabletRegistry::Instance().Identify(info, identity);
}

TabletRegistry &TabletRegistry::Instance()
{
    // Never destroyed: devices may still report their destruction during exit.
    static auto *registry = new TabletRegistry;
    return *registry;
}

StylusInfo TabletRegistry::Register(
    const QPointingDevice *device, TabletDeviceKind kind, StylusCursor cursor, std::int64_t serial)
{
    bool newDevice = false;
    StylusInfo info;
    {
        std::lock_guard guard(lock_);
        auto tablet = tablets_.find(device);
        if (tablet == tablets_.end()) {
            // Ids start at 1 and only grow, so an id dropped by Forget is never handed out again.
            tablet = tablets_.emplace(device, Tablet { nextTabletId_++, kind }).first;
            // Kept by id so Identify can look a tablet up without knowing its device.
            tabletKinds_[tablet->second.id] = kind;
            newDevice = true;
        }
        info.tcid = tablet->second.id;
        // The serial separates cursors of one kind on one device: tips with serials 7 and 9 on the
        // same device get two cursor ids, for example 1 and 2.
        const CursorKey key { device, cursor, serial };
        auto id = cursorIds_.find(key);
        if (id == cursorIds_.end()) {
            id = cursorIds_.emplace(key, nextCursorId_++).first;
            cursors_[id->second] = Cursor { info.tcid, cursor };
        }
        info.cid = id->second;
        info.bIsInvertedCursor = cursor == StylusCursor::Eraser;
    }
    // Connected only on the first sight of a device, so each device gets one connection; it is
    // made after the lock is released. A null device still gets ids, but nothing ever removes
    // them.
    if (newDevice && device)
        QObject::connect(device, &QObject::destroyed, [this, device] { Forget(device); });
    return info;
}

HRESULT TabletRegistry::Identify(const StylusInfo &info, StylusIdentity *identity) const
{
    if (!identity) return E_POINTER;
    std::lock_guard guard(lock_);
    const auto tablet = tabletKinds_.find(info.tcid);
    const auto cursor = cursors_.find(info.cid);
    // Both ids must be known and the cursor must have been registered under that tablet; a cursor
    // id paired with another tablet's tcid gives E_INVALIDARG.
    if (tablet == tabletKinds_.end() || cursor == cursors_.end()
        || cursor->second.tabletId != info.tcid)
        return E_INVALIDARG;
    identity->tabletKind = tablet->second;
    identity->cursorName = CursorName(cursor->second.cursor);
    return S_OK;
}

void TabletRegistry::Forget(const QPointingDevice *device)
{
    std::lock_guard guard(lock_);
    const auto tablet = tablets_.find(device);
    if (tablet == tablets_.end()) return;
    tabletKinds_.erase(tablet->second.id);
    // Each cursor key of the device is removed together with its cursors_ entry; erase returns the
    // next iterator, so the loop stays valid while removing.
    for (auto it = cursorIds_.begin(); it != cursorIds_.end();) {
        if (std::get<0>(it->first) == device) {
            cursors_.erase(it->second);
            it = cursorIds_.erase(it);
        } else {
            ++it;
        }
    }
    // Erased last because the iterator's id was still needed above.
    tablets_.erase(tablet);
}

} // namespace Platform
