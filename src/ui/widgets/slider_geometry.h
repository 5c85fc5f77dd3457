// The slider's arithmetic: where the thumb runs, where a value puts it, and which value a
// thumb position gives, with magnetic ticks in tick mode.
#pragma once

namespace Zivi {

// The thumb runs from left to right; step is the distance of one unit of value.
struct SliderTrack {
    float left = 0;
    float right = 0;
    float step = 0;
};

// For a window width w, the icon's right edge and the margin m: from icon right + 2m to w - 2m.
SliderTrack MakeSliderTrack(float iconRight, float margin, float width, int minimum, int maximum);

// The thumb's x for a value; the left end when the range is empty or the value above it.
float ThumbXForValue(const SliderTrack &track, int minimum, int maximum, int value);

float ClampToTrack(const SliderTrack &track, float x);

// Rounds half away from zero: -2.5 gives -3, 2.5 gives 3.
int RoundHalfAwayFromZero(double value);

struct SliderReading {
    double value = 0; // before rounding
    float thumbX = 0; // where the thumb goes (moved onto a tick when it snaps)
    bool snapped = false;
};

// The value that the thumb at thumbX stands for. In tick mode a thumb close to a tick (the
// last tenth of an interval on either side) becomes snapped; a snapped thumb jumps to the
// nearer tick within 30 % of it, and anything else frees it.
SliderReading ReadSlider(const SliderTrack &track, int minimum, int maximum, float thumbX,
    bool tickMode, int tickCount, bool snapped);

// Where a release at x puts the thumb: onto the nearest whole step.
float SnapToStep(const SliderTrack &track, float x);

} // namespace Zivi
