// What every stylus notification carries: which tablet and which cursor it came from, and
// the packet layout. Positions in packets are in 0.01 mm (HIMETRIC) from the window's
// client area.
#pragma once

#include <cstdint>

#include "base/status.h"

using LONG = std::int32_t;

namespace Platform {

// The tablet and cursor of one notification; IdentifyStylus turns the two ids into a
// device kind and a cursor name.
struct StylusInfo {
    ULONG tcid = 0; // tablet context id
    ULONG cid = 0; // stylus (cursor) id
    bool bIsInvertedCursor = false; // the eraser end of a pen
};

// The kind of device a tablet context stands for.
enum class TabletDeviceKind : int {
    Mouse = 0,
    Pen = 1,
    Touch = 2,
};

// Packet layout: x and y always, pressure only for pens.
inline constexpr ULONG kPacketX = 0;
inline constexpr ULONG kPacketY = 1;
inline constexpr ULONG kPacketPressure = 2;
inline constexpr ULONG kPenPacketValues = 3;
inline constexpr ULONG kPointPacketValues = 2;
// Pen pressure runs from 0 (no pressure) to this value (full pressure).
inline constexpr LONG kPressureMaximum = 1023;

} // namespace Platform
