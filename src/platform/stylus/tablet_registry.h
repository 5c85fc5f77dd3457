// The tablets and cursors input has come from, by id. A real-time stylus registers the
// device and cursor of each input it reports; a handler identifies them from the ids in a
// notification's StylusInfo.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include <QString>

#include "platform/stylus/stylus_info.h"

class QPointingDevice;

namespace Platform {

// The cursors input comes from. The two ends of a pen are separate cursors; a touch
// contact counts as a pen tip.
enum class StylusCursor {
    Mouse, // named "Mouse"
    Tip, // named "Stylus": pen tip or touch contact
    Eraser, // named "Eraser"
};

struct StylusIdentity {
    TabletDeviceKind tabletKind = TabletDeviceKind::Mouse;
    QString cursorName;
};

// The tablet and cursor of a notification. E_INVALIDARG when either id is unknown (or
// the device has gone) or the cursor does not belong to that tablet; E_POINTER without
// an out-parameter.
HRESULT IdentifyStylus(const StylusInfo &info, StylusIdentity *identity);

class TabletRegistry {
public:
    static TabletRegistry &Instance();

    // The ids of one cursor of a device, made on first sight. `serial` tells apart cursors
    // of the same kind on one device (the pen's serial number, the touch contact's slot).
    // The device's entries go when the device object is destroyed; ids are never reused.
    StylusInfo Register(const QPointingDevice *device, TabletDeviceKind kind, StylusCursor cursor,
        std::int64_t serial);
    HRESULT Identify(const StylusInfo &info, StylusIdentity *identity) const;

private:
    struct Tablet {
        ULONG id = 0;
        TabletDeviceKind kind = TabletDeviceKind::Mouse;
    };
    struct Cursor {
        ULONG tabletId = 0;
        StylusCursor cursor = StylusCursor::Tip;
    };
    using CursorKey = std::tuple<const QPointingDevice *, StylusCursor, std::int64_t>;

    void Forget(const QPointingDevice *device);

    mutable std::mutex lock_; // guards everything below
    std::map<const QPointingDevice *, Tablet> tablets_;
    std::map<CursorKey, ULONG> cursorIds_;
    std::map<ULONG, Cursor> cursors_;
    std::map<ULONG, TabletDeviceKind> tabletKinds_;
    ULONG nextTabletId_ = 1;
    ULONG nextCursorId_ = 1;
};

} // namespace Platform
