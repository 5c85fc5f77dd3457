/*
 * Turns the slider's window layout into a track, maps values to thumb positions and back, and
 * applies tick snapping. Each function is pure, so the widget keeps the range, the tick settings
 * and the snapped flag itself and passes them in on every call.
 */
#include "ui/widgets/slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace Zivi {

SliderTrack MakeSliderTrack(float iconRight, float margin, float width, int minimum, int maximum)
{
    SliderTrack track;
    // Example: icon right 30, margin 5, width 230 and range -50..50 give left 40, right 220 and
    // step 180 / 100 = 1.8.
    track.left = iconRight + 2 * margin;
    track.right = width - 2 * margin;
    track.step = (track.right - track.left) / static_cast<float>(maximum - minimum);
    return track;
}

float ThumbXForValue(const SliderTrack &track, int minimum, int maximum, int value)
{
    if (minimum >= maximum || value > maximum) return track.left;
    // Adding 0.5 before truncating rounds to a whole pixel; on the track above, value 0 gives 40 +
    // trunc(50 × 1.8 + 0.5) = 130.
    return track.left + std::trunc(static_cast<float>(value - minimum) * track.step + 0.5f);
}

float ClampToTrack(const SliderTrack &track, float x)
{
    return std::max(track.left, std::min(track.right, x));
}

int RoundHalfAwayFromZero(double value)
{
    return static_cast<int>(std::round(value));
}

SliderReading ReadSlider(const SliderTrack &track, int minimum, int maximum, float thumbX,
    bool tickMode, int tickCount, bool snapped)
{
    SliderReading reading;
    reading.thumbX = thumbX;
    reading.snapped = snapped;
    const double d = (thumbX - track.left) / track.step;
    if (!tickMode || tickCount < 2) {
        reading.value = minimum + d;
        return reading;
    }
    const double per = static_cast<double>(maximum - minimum) / (tickCount - 1);
    const double t = d / per;
    const double k = std::trunc(t);
    const double f = t - k;
    // With five ticks over -50..50, per is 25. A thumb at d 50 gives t 2 and f 0, so it snaps and
    // reads 0. At d 45, f is 0.8: it holds 0 only if the thumb was already snapped, and otherwise
    // reads -5 unsnapped.
    if (f > 0.9 || f < 0.1) reading.snapped = true;
    if (f > 0.7 && reading.snapped) {
        reading.value = minimum + per * (k + 1);
        reading.thumbX = track.left + static_cast<float>(reading.value) * track.step;
    } else if (f < 0.3 && reading.snapped) {
        reading.value = minimum + per * k;
        reading.thumbX = track.left + static_cast<float>(reading.value) * track.step;
    } else {
        reading.value = minimum + d;
        reading.snapped = false;
    }
    return reading;
}

float SnapToStep(const SliderTrack &track, float x)
{
    return track.left + static_cast<float>(std::round((x - track.left) / track.step)) * track.step;
}

} // namespace Zivi
