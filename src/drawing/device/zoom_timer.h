// The process-wide zoom timers: a repeating timer of the window thread with no window
// attached. Each tick finds its device through a map from timer id to device, so a tick
// that arrives after the device is gone does nothing.
#pragma once

#include <cstdint>
#include <functional>

namespace Zivi {

using ZoomTimerId = std::uintptr_t;

// Starts a timer that calls tick every interval; call on the window thread. The tick runs
// only while the timer is registered.
ZoomTimerId StartZoomTimer(int intervalMs, std::function<void()> tick);
// Stops and forgets the timer; unknown ids (and 0) are ignored.
void StopZoomTimer(ZoomTimerId id);
bool ZoomTimerRunning(ZoomTimerId id);

} // namespace Zivi
