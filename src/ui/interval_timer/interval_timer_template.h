// Dialog template 179, "Interval Timer": a window of its own with the edits and spins of
// the interval and the count, the labels, the required time, the progress and Run / Pause.
#pragma once

#include "platform/window/messages.h"

namespace Zivi {

inline constexpr WORD kIntervalTimerTemplate = 179;

inline constexpr int kHoursEdit = 1020;
inline constexpr int kMinutesEdit = 1012;
inline constexpr int kSecondsEdit = 1013;
inline constexpr int kCountEdit = 1014;
inline constexpr int kHoursSpin = 1015;
inline constexpr int kMinutesSpin = 1016;
inline constexpr int kSecondsSpin = 1017;
inline constexpr int kCountSpin = 1018;
inline constexpr int kProgressBar = 1019;
inline constexpr int kRunPauseButton = 1010;
inline constexpr int kShotsDoneText = 1021;
inline constexpr int kRequiredTimeText = 1022;
inline constexpr int kCountDownText = 1023;
inline constexpr int kIntervalLabel = 1046;
inline constexpr int kHoursLabel = 1047;
inline constexpr int kMinutesLabel = 1048;
inline constexpr int kSecondsLabel = 1049;
inline constexpr int kCountLabel = 1050;
inline constexpr int kRequiredTimeLabel = 1051;
inline constexpr int kProgressLabel = 1052;

// Registers the template (once); safe to call before every creation.
void RegisterIntervalTimerTemplate();

} // namespace Zivi
