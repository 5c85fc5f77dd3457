// Window positions in device pixels become 0.01 mm from the client area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "platform/stylus/himetric.h"

namespace {

struct HimetricCase {
    double pixels;
    double dpi;
    LONG expected;
};

// "100_5px_at_96dpi", "minus1e12px_at_96dpi", "nanpx_at_96dpi".
std::string Name(const HimetricCase &c)
{
    const auto number = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        std::string name;
        for (const char *ch = text; *ch; ++ch) {
            if (*ch == '-')
                name += "minus";
            else if (*ch == '.')
                name += '_';
            else if (*ch != '+')
                name += *ch;
        }
        return name;
    };
    return number(c.pixels) + "px_at_" + number(c.dpi) + "dpi";
}

void PrintTo(const HimetricCase &c, std::ostream *out)
{
    *out << Name(c);
}

class HimetricConversion : public testing::TestWithParam<HimetricCase> { };

TEST_P(HimetricConversion, TruncatesPixelsTimes2540OverDpi)
{
    const HimetricCase &c = GetParam();
    EXPECT_EQ(Platform::DevicePixelsToHimetric(c.pixels, c.dpi), c.expected);
}

constexpr LONG kMax = std::numeric_limits<LONG>::max();
constexpr LONG kMin = std::numeric_limits<LONG>::min();

INSTANTIATE_TEST_SUITE_P(Cases, HimetricConversion,
    testing::Values(HimetricCase { 100, 96, 2646 }, HimetricCase { 50, 96, 1323 },
        HimetricCase { 96, 96, 2540 }, HimetricCase { 0, 96, 0 },
        // twice the pixels at twice the dpi: the same place
        HimetricCase { 200, 192, 2646 }, HimetricCase { 150, 144, 2646 },
        // a fraction of a pixel counts
        HimetricCase { 100.5, 96, 2660 },
        // left of or above the client area, away from zero
        HimetricCase { -100, 96, -2646 },
        // no dpi reported: 96
        HimetricCase { 100, 0, 2646 }, HimetricCase { 100, -1, 2646 },
        // far outside any screen: held within range
        HimetricCase { 1e12, 96, kMax }, HimetricCase { -1e12, 96, kMin },
        HimetricCase { std::nan(""), 96, 0 }),
    [](const auto &test) { return Name(test.param); });

} // namespace
