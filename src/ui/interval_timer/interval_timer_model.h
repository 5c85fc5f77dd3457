// The interval timer's rules without any window: the interval and total time, the limits
// of the four fields and what typing and the spins do to them, Run / Pause, the one-second
// tick, and the texts the dialog shows. All of it reads and writes the state that the
// preview pane keeps (IntervalTimerState), so the dialog only shows the results.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringView>

#include "ui/interfaces/interval_timer_host.h"

namespace Zivi {

enum class TimerField { Hours, Minutes, Seconds, Count };
inline constexpr TimerField kTimerFields[]
    = { TimerField::Hours, TimerField::Minutes, TimerField::Seconds, TimerField::Count };

// The largest value typing can give: 99 hours, 60 minutes, 60 seconds, 9999 shots.
int TimerFieldLimit(TimerField field);
int &TimerFieldValue(IntervalTimerState &state, TimerField field);
int TimerFieldValue(const IntervalTimerState &state, TimerField field);
// The field as its edit shows it: two digits, the count four ("%02d", "%04d").
QString TimerFieldText(const IntervalTimerState &state, TimerField field);

// Seconds between shots, and the seconds of the whole series (64-bit: 99 hours times 9999
// shots does not fit in an int).
std::int64_t IntervalSeconds(const IntervalTimerState &state);
std::int64_t TotalSeconds(const IntervalTimerState &state);
// Run can be pressed only for an interval of at least 2 seconds and at least one shot.
bool RunAllowed(const IntervalTimerState &state);

// The user typed into a field's edit (at most 16 characters are read). The leading digits
// become the value; above the limit the value is the limit. The run goes back to idle.
// True when the value was held at the limit, so the edit must show the limit ("%d").
bool TypeTimerField(IntervalTimerState &state, TimerField field, QStringView text);
// One step of a field's spin: up wraps past the top (hours 99 → 0, minutes and seconds
// 59 → 0, count 9999 → 0); down stops at 0 for hours and wraps 0 to 60 for minutes and
// seconds and 0 to 9999 for the count. The run goes back to idle.
void SpinTimerField(IntervalTimerState &state, TimerField field, bool up);

// The localised "%d hours %d minutes %d seconds" filled with the hours, minutes and
// seconds of the time. Only "%d" (three at most) and "%%" are replaced; any other
// sequence of a translated format stays as it stands.
QString RequiredTimeText(std::int64_t seconds, const QString &format);
// "-%02d:%02d:%02d" of the time left (never below zero).
QString CountDownText(std::int64_t seconds);
// "%d/%d": shots done (elapsed / interval; 0 for an interval of 0) and the count.
QString ShotsDoneText(const IntervalTimerState &state);
// elapsed × 100 / total, 0 for a total of 0, within 0 to 100.
int ProgressPercent(const IntervalTimerState &state);

enum class RunPauseOutcome {
    Ignored, // Run is not allowed with these settings
    Started, // from idle: the one-second timer must start; elapsed starts at 0
    Resumed, // from paused: the timer still runs, elapsed is kept
    Paused, // from running: the timer goes on ticking
};
RunPauseOutcome PressRunPause(IntervalTimerState &state);

// One second of the timer, in this order: a running second is counted; when it ends an
// interval within the count, takeSnapshot runs; the shot that reaches the count ends the
// run; and an idle run (ended now, or by an edit) gets elapsed 0. True when the run is idle
// after the tick, so the timer must stop.
bool AdvanceTick(IntervalTimerState &state, const std::function<void()> &takeSnapshot);

} // namespace Zivi
