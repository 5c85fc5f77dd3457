#include "platform/camera_controls/brightness_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

using namespace Platform;

struct PercentCase {
    std::int32_t minimum, maximum;
    int percent;
    std::int32_t value;
    const char *display;
};

// The slider percent, the value the camera is given, and the tip's figure.
TEST(BrightnessScale, PercentToValueAndDisplay)
{
    const PercentCase cases[] = {
        { 0, 255, 50, 127, "0.0" }, // -0.012 snaps to zero, without a sign
        { 0, 255, 100, 255, "3.0" }, { 0, 255, 0, 0, "-3.0" }, { 0, 255, 49, 124, "0.0" }, // -0.08
        { 0, 255, 51, 130, "0.0" }, // 0.06
        { 0, 255, 60, 153, "0.6" }, { 0, 255, 83, 211, "2.0" }, // 1.96 snaps up
        { 0, 255, 17, 43, "-2.0" }, // -1.99 snaps down
        { 0, 255, 34, 86, "-1.0" }, // -0.98 snaps away from zero
        { 0, 255, 40, 102, "-0.6" }, { -64, 64, 50, 0, "0.0" }, { -64, 64, 75, 32, "1.5" },
        { -64, 64, 1, -63, "-3.0" }, // -2.95 snaps away from zero
        { -64, 64, 10, -52, "-2.4" }, { -64, 64, -20, -64, "-3.0" }, // percent held to 0..100
        { -64, 64, 250, 64, "3.0" },
        { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 100,
            std::numeric_limits<std::int32_t>::max(), "3.0" },
        { 7, 7, 80, 7, "0.0" }, // one value only
    };
    for (const PercentCase &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.minimum << ".." << c.maximum << " at " << c.percent << "%");
        const std::int32_t value = BrightnessFromPercent(c.minimum, c.maximum, c.percent);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(BrightnessDisplayText(c.minimum, c.maximum, value).toStdString(), c.display);
        // The figure itself, as C's "%.1f" shows it: a snapped zero has no sign.
        char text[16];
        std::snprintf(text, sizeof text, "%.1f",
            static_cast<double>(BrightnessDisplayValue(c.minimum, c.maximum, value)));
        EXPECT_STREQ(text, c.display);
    }
}

struct ValueCase {
    std::int32_t minimum, maximum, value;
    int percent;
};

// The slider position posted when the preview starts.
TEST(BrightnessScale, ValueToPercent)
{
    const ValueCase cases[] = {
        { 0, 255, 128, 50 },
        { 0, 255, 0, 0 },
        { 0, 255, 255, 100 },
        { 0, 255, 127, 49 },
        { -64, 64, 0, 50 },
        { -64, 64, 63, 99 },
        { 0, 255, 300, 100 },
        { 0, 255, -5, 0 },
        { 7, 7, 7, 50 },
        { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0,
            50 },
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.value);
        EXPECT_EQ(BrightnessPercent(c.minimum, c.maximum, c.value), c.percent);
    }
}

} // namespace
