// What the interval-timer dialog reads and writes in the preview pane: the interval, the
// number of shots and the run, kept in the pane so they survive closing and reopening the
// dialog, and the snapshot the pane takes on each interval.
#pragma once

#include "platform/window/messages.h"
#include "base/status.h"

namespace Zivi {

inline constexpr int kTimerIdle = 0;
inline constexpr int kTimerPaused = 1;
inline constexpr int kTimerRunning = 2;

struct IntervalTimerState {
    int hours = 0;
    int minutes = 0;
    int seconds = 6;
    int totalCount = 10;
    int elapsed = 0; // seconds since Run
    int runState = kTimerIdle;
    HWND dialog = nullptr; // the open dialog, one at a time
    POINT position {};     // screen point the dialog opens at
};

class IIntervalTimerHost {
public:
    virtual IntervalTimerState &TimerState() = 0;
    // One snapshot of the series; a failure is told to the user by the pane, and the run
    // goes on.
    virtual HRESULT TakeIntervalSnapshot() = 0;

protected:
    ~IIntervalTimerHost() = default;
};

} // namespace Zivi
