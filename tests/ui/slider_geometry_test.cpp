// The slider's arithmetic: thumb placement, snapping to ticks and rounding; and where tool
// tips go inside the work area.
#include <gtest/gtest.h>

#include "ui/widgets/slider_geometry.h"
#include "ui/widgets/tool_tip_placement.h"

namespace {

using namespace Zivi;

// A 140-wide slider with a 24-pixel icon at margin 8: the thumb runs from 48 to 124.
SliderTrack Track(int minimum, int maximum)
{
    return MakeSliderTrack(8 + 24, 8, 140, minimum, maximum);
}

TEST(SliderThumb, RunsBetweenTheIconAndTheRightMargin)
{
    const SliderTrack track = Track(0, 100);
    EXPECT_FLOAT_EQ(track.left, 48);
    EXPECT_FLOAT_EQ(track.right, 124);
    EXPECT_FLOAT_EQ(track.step, 0.76f);
}

TEST(SliderThumb, PlacementForValues)
{
    const SliderTrack symmetric = Track(-50, 50);
    // Value 0 of -50..50 stands in the middle.
    EXPECT_FLOAT_EQ(ThumbXForValue(symmetric, -50, 50, 0), (symmetric.left + symmetric.right) / 2);
    EXPECT_FLOAT_EQ(ThumbXForValue(symmetric, -50, 50, -50), symmetric.left);
    EXPECT_FLOAT_EQ(ThumbXForValue(symmetric, -50, 50, 50), symmetric.right);
    // Above the maximum, or an empty range, puts the thumb at the left end.
    EXPECT_FLOAT_EQ(ThumbXForValue(symmetric, -50, 50, 51), symmetric.left);
    EXPECT_FLOAT_EQ(ThumbXForValue(Track(10, 10), 10, 10, 10), Track(10, 10).left);
    // The offset is rounded to whole pixels: 33 × 0.76 = 25.08 → 25.
    EXPECT_FLOAT_EQ(ThumbXForValue(Track(0, 100), 0, 100, 33), 48 + 25);
}

TEST(SliderValue, RoundsHalfAwayFromZero)
{
    struct Case {
        double value;
        int rounded;
    };
    for (const Case c : { Case { -2.5, -3 }, Case { 2.5, 3 }, Case { -2.4, -2 }, Case { 2.4, 2 },
             Case { 0.5, 1 }, Case { -0.5, -1 } })
        EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.rounded) << c.value;
}

TEST(SliderValue, WithoutTicksFollowsTheThumb)
{
    const SliderTrack track = Track(-50, 50);
    const SliderReading reading
        = ReadSlider(track, -50, 50, track.left + 10 * track.step, false, 2, true);
    EXPECT_NEAR(reading.value, -40, 1e-4);
    EXPECT_FLOAT_EQ(reading.thumbX, track.left + 10 * track.step);
}

TEST(SliderTicks, SnappedThumbJumpsToTheNextTick)
{
    // Five ticks over 0..100: one interval is 25. 72 % past tick 1 is 43.
    const SliderTrack track = Track(0, 100);
    const SliderReading reading
        = ReadSlider(track, 0, 100, track.left + 43 * track.step, true, 5, true);
    EXPECT_NEAR(reading.value, 50, 1e-4);
    EXPECT_NEAR(reading.thumbX, track.left + 50 * track.step, 1e-3);
    EXPECT_TRUE(reading.snapped);
}

TEST(SliderTicks, SnappedThumbFallsBackToTheTickBehind)
{
    const SliderTrack track = Track(0, 100);
    const SliderReading reading
        = ReadSlider(track, 0, 100, track.left + 30 * track.step, true, 5, true);
    EXPECT_NEAR(reading.value, 25, 1e-4);
    EXPECT_TRUE(reading.snapped);
}

TEST(SliderTicks, MiddleOfAnIntervalFreesTheThumb)
{
    const SliderTrack track = Track(0, 100);
    const SliderReading reading
        = ReadSlider(track, 0, 100, track.left + 37 * track.step, true, 5, true);
    EXPECT_NEAR(reading.value, 37, 1e-3);
    EXPECT_FALSE(reading.snapped);
    EXPECT_FLOAT_EQ(reading.thumbX, track.left + 37 * track.step);
}

TEST(SliderTicks, FreeThumbStaysFreeUntilCloseToATick)
{
    const SliderTrack track = Track(0, 100);
    // 72 % into an interval while free: no jump.
    SliderReading reading = ReadSlider(track, 0, 100, track.left + 43 * track.step, true, 5, false);
    EXPECT_NEAR(reading.value, 43, 1e-3);
    EXPECT_FALSE(reading.snapped);
    // 92 % into it: close enough to snap onto tick 2.
    reading = ReadSlider(track, 0, 100, track.left + 48 * track.step, true, 5, false);
    EXPECT_NEAR(reading.value, 50, 1e-4);
    EXPECT_TRUE(reading.snapped);
}

TEST(SliderRelease, SnapsToTheNearestStep)
{
    const SliderTrack track = Track(0, 10); // 7.6 pixels per step
    EXPECT_FLOAT_EQ(SnapToStep(track, track.left + 11.0f), track.left + 7.6f);
    EXPECT_FLOAT_EQ(SnapToStep(track, track.left + 12.0f), track.left + 15.2f);
}

TEST(ToolTipPlacement, StaysInsideTheWorkArea)
{
    const RECT work { 0, 0, 800, 560 };
    struct Case {
        POINT cursor;
        POINT expected;
    };
    const Case cases[] = {
        { { 100, 100 }, { 100, 120 } }, // below the cursor
        { { 750, 100 }, { 700, 120 } }, // pulled in from the right edge (tip 100 wide)
        { { 100, 530 }, { 100, 500 } }, // above the cursor near the bottom (tip 30 high)
        { { 100, 510 }, { 100, 530 } }, // exactly 20 above the limit still goes below
    };
    for (const Case &c : cases) {
        const POINT place = ToolTipPosition(c.cursor, 100, 30, work);
        EXPECT_EQ(place.x, c.expected.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(place.y, c.expected.y) << c.cursor.x << "," << c.cursor.y;
    }
}

} // namespace
