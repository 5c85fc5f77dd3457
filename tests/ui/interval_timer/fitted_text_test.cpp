// Fitting a label's text to its control: the proportional shrink and where it stops.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dialog_controls/fitted_text.h"

namespace {

using Platform::FitPointSize;

// A text whose width grows in proportion to the point size.
Platform::TextWidthAtPoints Proportional(int pixelsPerPoint, std::vector<int> *tried = nullptr)
{
    return [pixelsPerPoint, tried](int points) {
        if (tried) tried->push_back(points);
        return points * pixelsPerPoint;
    };
}

TEST(FittedText, ShrinksInProportionToTheExcess)
{
    struct Case {
        int controlWidth;
        int pixelsPerPoint;
        int expected;
    };
    const Case cases[] = {
        { 100, 10, 9 }, // 90 wide: fits at the start
        { 90, 20, 4 }, // twice as wide as the control: 9 × 1/2
        { 100, 12, 8 }, // 108 wide: 9 × 100 / 108
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitPointSize(9, 1, c.controlWidth, Proportional(c.pixelsPerPoint)), c.expected)
            << c.controlWidth << " / " << c.pixelsPerPoint;
}

TEST(FittedText, TextAsWideAsTheControlStillShrinks)
{
    std::vector<int> tried;
    // 9 points measure exactly the control's 90 pixels: not narrower, so one point less.
    EXPECT_EQ(FitPointSize(9, 1, 90, Proportional(10, &tried)), 8);
    EXPECT_EQ(tried, (std::vector<int> { 9, 8 }));
}

TEST(FittedText, StopsAtTheSmallestSize)
{
    std::vector<int> tried;
    // Never narrower than the control at any size: ends at the smallest, after few tries.
    EXPECT_EQ(FitPointSize(9, 4, 50,
                  [&](int points) {
                      tried.push_back(points);
                      return 1000;
                  }),
        4);
    EXPECT_LE(tried.size(), 6u);
    EXPECT_EQ(FitPointSize(9, 4, 0, Proportional(10)), 4) << "a control of no width";
}

TEST(FittedText, PointsBecomePixelsAtTheScreenResolution)
{
    EXPECT_EQ(Platform::FontPixelHeight(9, 96), 12);
    EXPECT_EQ(Platform::FontPixelHeight(8, 96), 11); // 10.67 rounds up
    EXPECT_EQ(Platform::FontPixelHeight(9, 120), 15);
    EXPECT_EQ(Platform::FontPixelHeight(7, 96), 9); // 9.33 rounds down
}

} // namespace
