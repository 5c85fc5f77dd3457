// A stylus on a window at a device pixel ratio of 2 (the program runs with QT_SCALE_FACTOR=2):
// positions become device pixels first, so 0.01 mm values name the same place at any ratio,
// and touch moves reach the window in device pixels like its own mouse messages.
#include "platform/stylus/himetric.h"
#include "stylus_test_window.h"

namespace {

using namespace StylusTesting;

TEST_F(StylusWindowTest, ScaledWindowCountsInDevicePixelsAtTwiceTheDpi)
{
    ASSERT_DOUBLE_EQ(window->devicePixelRatioF(), 2.0);
    EXPECT_DOUBLE_EQ(StylusDpi(window), 192.0);

    // Logical (50, 25) is device pixel (100, 50) at 192 dpi: the place that logical (50, 25)
    // is at a ratio of 1. A quarter of a logical pixel is half a device pixel and counts.
    SendTablet(PenDevice(), QEvent::TabletPress, { 50, 25 }, 1.0);
    SendTablet(PenDevice(), QEvent::TabletMove, { 50.25, 25 }, 1.0);
    SendTablet(PenDevice(), QEvent::TabletRelease, { 50.25, 25 }, 1.0);
    ASSERT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls[0].values, (std::vector<LONG> { 1323, 662, kPressureMaximum }));
    EXPECT_EQ(handler.calls[1].values, (std::vector<LONG> { 1330, 662, kPressureMaximum }));

    SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 50, 25 } } });
    SendTouch(QEvent::TouchUpdate, { { 1, QEventPoint::State::Updated, { 60, 30 } } });
    SendTouch(QEvent::TouchEnd, { { 1, QEventPoint::State::Released, { 60, 30 } } });
    const auto moves = MessagesOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 120);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 60);

    // The mouse cursor and the window's own button message name the same place.
    SendMouse(QEvent::MouseButtonPress, { 50, 25 });
    ASSERT_EQ(handler.Of(Kind::Down).size(), 3u);
    EXPECT_EQ(handler.Of(Kind::Down)[2].values, (std::vector<LONG> { 1323, 662 }));
    const auto presses = MessagesOf(WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(presses[0].lParam), 100);
    EXPECT_EQ(GET_Y_LPARAM(presses[0].lParam), 50);
}

} // namespace
