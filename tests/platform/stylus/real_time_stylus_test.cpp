// A real-time stylus on a real native window, fed with the toolkit's pen, touch and mouse
// events: what its plug-ins are told and what still reaches the window.
#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "stylus_test_window.h"

namespace {

using namespace StylusTesting;

// --- pen and eraser ---------------------------------------------------------------------------

TEST_F(StylusWindowTest, PenStrokeIsStylusDownPacketsAndUpInHimetricWithPressure)
{
    // SendTablet returns whether the stylus took the event; all three parts of this stroke are
    // taken.
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletPress, { 100, 50 }, 0.5));
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletMove, { 120, 60 }, 1.0));
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletRelease, { 130, 70 }, 0.0));

    // Press, move and release give one Down, one Packets and one Up call, each with one packet of
    // kPenPacketValues values.
    ASSERT_EQ(handler.calls.size(), 3u);
    const Call &down = handler.calls[0];
    const Call &move = handler.calls[1];
    const Call &up = handler.calls[2];
    EXPECT_EQ(down.kind, Kind::Down);
    EXPECT_EQ(move.kind, Kind::Packets);
    EXPECT_EQ(up.kind, Kind::Up);
    for (const Call *call : { &down, &move, &up }) {
        ExpectIdentity(*call, "Stylus", TabletDeviceKind::Pen);
        EXPECT_FALSE(call->info.bIsInvertedCursor);
        // Every call of one stroke carries the cursor and tablet ids of its Down.
        EXPECT_EQ(call->info.cid, down.info.cid);
        EXPECT_EQ(call->info.tcid, down.info.tcid);
        EXPECT_EQ(call->packetCount, 1u);
        EXPECT_EQ(call->valuesPerPacket, kPenPacketValues);
    }
    // Positions are in 0.01 mm, consistent with 96 dpi and fractions raised to the next whole
    // number: 100 px × 2540 / 96 ≈ 2645.8 gives 2646, and 50 px gives 1323. Pressure 0.5 gives
    // 512, 1.0 the maximum and 0 gives 0.
    EXPECT_EQ(down.values, (std::vector<LONG> { 2646, 1323, 512 }));
    EXPECT_EQ(move.values, (std::vector<LONG> { 3175, 1588, kPressureMaximum }));
    // 130 px ≈ 3439.6 and 70 px ≈ 1852.1 become 3440 and 1853.
    EXPECT_EQ(up.values, (std::vector<LONG> { 3440, 1853, 0 }));

    // Taken by the stylus: the window sees no button or move of its own.
    EXPECT_TRUE(MessagesOf(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(MessagesOf(WM_MOUSEMOVE).empty());
    EXPECT_TRUE(MessagesOf(WM_LBUTTONUP).empty());
}

TEST_F(StylusWindowTest, EraserEndIsAnInvertedEraserCursorOfAPenTablet)
{
    // The eraser end reports the pen's tablet kind, with bIsInvertedCursor set on each call.
    EXPECT_TRUE(SendTablet(EraserDevice(), QEvent::TabletPress, { 10, 20 }));
    EXPECT_TRUE(SendTablet(EraserDevice(), QEvent::TabletMove, { 11, 21 }));
    EXPECT_TRUE(SendTablet(EraserDevice(), QEvent::TabletRelease, { 12, 22 }));
    // A tip press after the eraser stroke gives the fourth call.
    SendTablet(PenDevice(), QEvent::TabletPress, { 10, 20 });

    ASSERT_EQ(handler.calls.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        ExpectIdentity(handler.calls[i], "Eraser", TabletDeviceKind::Pen);
        EXPECT_TRUE(handler.calls[i].info.bIsInvertedCursor);
    }
    EXPECT_EQ(handler.calls[1].kind, Kind::Packets);
    // 11 px ≈ 291.0 and 21 px ≈ 555.6 become 292 and 556; a call without a pressure reports 512.
    EXPECT_EQ(handler.calls[1].values, (std::vector<LONG> { 292, 556, 512 }));
    // The tip of the same pen is another cursor.
    ExpectIdentity(handler.calls[3], "Stylus", TabletDeviceKind::Pen);
    EXPECT_NE(handler.calls[3].info.cid, handler.calls[0].info.cid);
}

TEST_F(StylusWindowTest, HoveringPenIsLeftToBecomeMouseMoves)
{
    // A move with no stroke under way is not taken, so the toolkit can turn it into a mouse move.
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletMove, { 40, 40 }));
    // A barrel button while hovering is a mouse click, not a stroke.
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletPress, { 40, 40 }, 0, Qt::RightButton));
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletRelease, { 40, 40 }, 0, Qt::RightButton));
    // A release without a press reports nothing.
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletRelease, { 40, 40 }));
    // A puck is a pointer, not a pen.
    EXPECT_FALSE(SendTablet(PuckDevice(), QEvent::TabletPress, { 40, 40 }));
    // None of these events reached a plug-in.
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(StylusWindowTest, BarrelButtonDuringAStrokeBelongsToTheStroke)
{
    SendTablet(PenDevice(), QEvent::TabletPress, { 40, 40 });
    // A barrel press while the tip is down is taken, but it starts no new stroke and gives no
    // call.
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletPress, { 41, 40 }, 0.5, Qt::RightButton));
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletRelease, { 42, 40 }, 0.5, Qt::RightButton));
    // The move still goes to the stroke as packets, and only the tip's release ends the stroke.
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletMove, { 43, 40 }));
    EXPECT_TRUE(SendTablet(PenDevice(), QEvent::TabletRelease, { 44, 40 }));

    ASSERT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls[0].kind, Kind::Down);
    EXPECT_EQ(handler.calls[1].kind, Kind::Packets);
    EXPECT_EQ(handler.calls[2].kind, Kind::Up);
}

// --- touch ------------------------------------------------------------------------------------

TEST_F(StylusWindowTest, TouchIsAStylusOnATouchTabletWithMovesAsMouseMoves)
{
    // SendTouch takes each contact as an id, a state and a position in device pixels.
    EXPECT_TRUE(SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 100, 50 } } }));
    EXPECT_TRUE(
        SendTouch(QEvent::TouchUpdate, { { 1, QEventPoint::State::Updated, { 110, 55 } } }));
    EXPECT_TRUE(SendTouch(QEvent::TouchEnd, { { 1, QEventPoint::State::Released, { 110, 55 } } }));

    // The update gives no Packets call. Touch reports only Down and Up, with position but no
    // pressure in each packet.
    ASSERT_EQ(handler.calls.size(), 2u);
    const Call &down = handler.calls[0];
    const Call &up = handler.calls[1];
    EXPECT_EQ(down.kind, Kind::Down);
    EXPECT_EQ(up.kind, Kind::Up);
    for (const Call *call : { &down, &up }) {
        ExpectIdentity(*call, "Stylus", TabletDeviceKind::Touch);
        EXPECT_FALSE(call->info.bIsInvertedCursor);
        EXPECT_EQ(call->valuesPerPacket, kPointPacketValues);
    }
    EXPECT_EQ(down.values, (std::vector<LONG> { 2646, 1323 }));
    // 110 px ≈ 2910.4 and 55 px ≈ 1455.2 become 2911 and 1456; the Up is at the last updated
    // place.
    EXPECT_EQ(up.values, (std::vector<LONG> { 2911, 1456 }));
    EXPECT_EQ(up.info.cid, down.info.cid);

    // Instead, the update reaches the window as one WM_MOUSEMOVE in pixels with the left-button
    // flag, while the press makes no button message.
    const auto moves = MessagesOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 110);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 55);
    EXPECT_EQ(moves[0].wParam, MK_LBUTTON);
    EXPECT_TRUE(MessagesOf(WM_LBUTTONDOWN).empty());
}

TEST_F(StylusWindowTest, TouchCancelEndsTheContactAtItsLastPlace)
{
    SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 100, 50 } } });
    SendTouch(QEvent::TouchUpdate, { { 1, QEventPoint::State::Updated, { 96, 96 } } });
    // A cancel with no contacts is still taken.
    EXPECT_TRUE(SendTouch(QEvent::TouchCancel, {}));
    ASSERT_EQ(handler.Of(Kind::Up).size(), 1u);
    // The Up is at the last update, (96, 96), where 96 × 2540 / 96 = 2540 in both axes.
    EXPECT_EQ(handler.Of(Kind::Up)[0].values, (std::vector<LONG> { 2540, 2540 }));
    // The next touch starts afresh.
    SendTouch(QEvent::TouchBegin, { { 2, QEventPoint::State::Pressed, { 10, 10 } } });
    // Contact 2 gets its own Down, since the cancel cleared the first contact.
    EXPECT_EQ(handler.Of(Kind::Down).size(), 2u);
}

// Whether multi-touch is on, and how many Downs (and so Ups) the five events below must give.
struct MultiTouchCase {
    bool multiTouch;
    size_t downs;
};

std::string Name(const MultiTouchCase &c)
{
    return c.multiTouch ? "MultiTouchOn" : "MultiTouchOff";
}

// gtest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages.
void PrintTo(const MultiTouchCase &c, std::ostream *out)
{
    *out << Name(c) << ", " << c.downs << " down(s)";
}

class MultiTouchTest : public StylusWindowTest,
                       public testing::WithParamInterface<MultiTouchCase> { };

TEST_P(MultiTouchTest, LaterContactsAreOwnCursorsOnlyWithMultiTouchAndNeverMoveTheMouse)
{
    // Set before any touch, so the whole sequence runs under one setting.
    ASSERT_EQ(stylus->EnableMultiTouch(GetParam().multiTouch), S_OK);
    SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 10, 10 } } });
    // Contact 2 presses while contact 1 is held, moves to (60, 60), then lifts before contact 1,
    // which moves to (20, 20) and lifts last.
    SendTouch(QEvent::TouchUpdate,
        { { 1, QEventPoint::State::Stationary, { 10, 10 } },
            { 2, QEventPoint::State::Pressed, { 50, 50 } } });
    SendTouch(QEvent::TouchUpdate,
        { { 1, QEventPoint::State::Stationary, { 10, 10 } },
            { 2, QEventPoint::State::Updated, { 60, 60 } } });
    SendTouch(QEvent::TouchUpdate,
        { { 1, QEventPoint::State::Updated, { 20, 20 } },
            { 2, QEventPoint::State::Released, { 60, 60 } } });
    SendTouch(QEvent::TouchEnd, { { 1, QEventPoint::State::Released, { 20, 20 } } });

    const auto downs = handler.Of(Kind::Down);
    const auto ups = handler.Of(Kind::Up);
    ASSERT_EQ(downs.size(), GetParam().downs);
    ASSERT_EQ(ups.size(), GetParam().downs);
    // Neither contact's moves give Packets calls.
    EXPECT_TRUE(handler.Of(Kind::Packets).empty());
    if (downs.size() == 2) {
        EXPECT_NE(downs[0].info.cid, downs[1].info.cid);
        EXPECT_EQ(downs[0].info.tcid, downs[1].info.tcid);
        // Contact 2 pressed at (50, 50): 50 px ≈ 1322.9 gives 1323.
        EXPECT_EQ(downs[1].values, (std::vector<LONG> { 1323, 1323 }));
        // Contact 2 lifts first, so the first Up is its own.
        EXPECT_EQ(ups[0].info.cid, downs[1].info.cid);
    }
    // Only the first contact's move reaches the window.
    const auto moves = MessagesOf(WM_MOUSEMOVE);
    // Contact 2's move to (60, 60) makes no mouse move; the only one is contact 1's, at x 20.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiTouchTest,
    testing::Values(MultiTouchCase { false, 1 }, MultiTouchCase { true, 2 }),
    [](const auto &test) { return Name(test.param); });

TEST_F(StylusWindowTest, TouchPadContactsAreNotTaken)
{
    // Contacts from TouchPad() are not taken and reach no plug-in.
    EXPECT_FALSE(SendTouch(
        QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 10, 10 } } }, TouchPad()));
    EXPECT_TRUE(handler.calls.empty());
}

// Through the window system: a taken touch makes no mouse events; with the stylus off the
// toolkit makes them, so the window sees a button press.
TEST_F(StylusWindowTest, TouchThroughTheWindowSystemMakesNoMouseButtonMessages)
{
    // The window is shown and exposed so that QTest's touch events go through the window system to
    // the stylus.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    QTest::touchEvent(window, TouchScreen()).press(0, QPoint(30, 40), window);
    QTest::touchEvent(window, TouchScreen()).move(0, QPoint(35, 45), window);
    QTest::touchEvent(window, TouchScreen()).release(0, QPoint(35, 45), window);
    ASSERT_EQ(handler.Of(Kind::Down).size(), 1u);
    ASSERT_EQ(handler.Of(Kind::Up).size(), 1u);
    // 30 and 40 px become 794 and 1059; 35 and 45 px become 927 and 1191.
    EXPECT_EQ(handler.Of(Kind::Down)[0].values, (std::vector<LONG> { 794, 1059 }));
    EXPECT_EQ(handler.Of(Kind::Up)[0].values, (std::vector<LONG> { 927, 1191 }));
    EXPECT_TRUE(MessagesOf(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(MessagesOf(WM_LBUTTONUP).empty());
    EXPECT_EQ(MessagesOf(WM_MOUSEMOVE).size(), 1u);

    // With the stylus off, nothing is taken. The toolkit turns the touch into a mouse press, and
    // no new Down is reported.
    ASSERT_EQ(stylus->SetEnabled(false), S_OK);
    QTest::touchEvent(window, TouchScreen()).press(0, QPoint(30, 40), window);
    QTest::touchEvent(window, TouchScreen()).release(0, QPoint(30, 40), window);
    EXPECT_EQ(handler.Of(Kind::Down).size(), 1u);
    EXPECT_EQ(MessagesOf(WM_LBUTTONDOWN).size(), 1u);
}

// --- mouse ------------------------------------------------------------------------------------

TEST_F(StylusWindowTest, LeftButtonIsTheMouseCursorAndStillReachesTheWindow)
{
    SendMouse(QEvent::MouseButtonPress, { 100, 50 });
    SendMouse(QEvent::MouseMove, { 120, 60 });
    SendMouse(QEvent::MouseButtonRelease, { 120, 60 });

    // Only the press and release are reported; the move between them gives no Packets call.
    ASSERT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(handler.calls[0].kind, Kind::Down);
    EXPECT_EQ(handler.calls[1].kind, Kind::Up);
    for (const Call &call : handler.calls) {
        ExpectIdentity(call, "Mouse", TabletDeviceKind::Mouse);
        EXPECT_EQ(call.valuesPerPacket, kPointPacketValues);
    }
    EXPECT_EQ(handler.calls[0].values, (std::vector<LONG> { 2646, 1323 }));
    EXPECT_EQ(handler.calls[1].values, (std::vector<LONG> { 3175, 1588 }));

    // Unlike pen input, mouse input is not withheld: the window still gets its own button and move
    // messages, in pixels.
    const auto downs = MessagesOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 100);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 50);
    EXPECT_EQ(MessagesOf(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(MessagesOf(WM_LBUTTONUP).size(), 1u);
}

TEST_F(StylusWindowTest, OtherButtonsAndMouseEventsMadeFromTouchOrPenAreNotReported)
{
    // A right-button click is not reported, but the window still gets WM_RBUTTONDOWN.
    SendMouse(QEvent::MouseButtonPress, { 10, 10 }, Qt::RightButton);
    SendMouse(QEvent::MouseButtonRelease, { 10, 10 }, Qt::RightButton);
    // Left-button events whose source is a touch screen or a pen are not reported again as mouse
    // input.
    SendMouse(QEvent::MouseButtonPress, { 10, 10 }, Qt::LeftButton, TouchScreen());
    SendMouse(QEvent::MouseButtonRelease, { 10, 10 }, Qt::LeftButton, TouchScreen());
    SendMouse(QEvent::MouseButtonPress, { 10, 10 }, Qt::LeftButton, PenDevice());
    SendMouse(QEvent::MouseButtonRelease, { 10, 10 }, Qt::LeftButton, PenDevice());
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_EQ(MessagesOf(WM_RBUTTONDOWN).size(), 1u);
}

TEST_F(StylusWindowTest, DoubleClickIsTwoDownsAndTwoUps)
{
    SendMouse(QEvent::MouseButtonPress, { 10, 10 });
    SendMouse(QEvent::MouseButtonRelease, { 10, 10 });
    SendMouse(QEvent::MouseButtonPress, { 10, 10 });
    // The double-click event after the second press starts no third Down.
    SendMouse(QEvent::MouseButtonDblClick, { 10, 10 });
    SendMouse(QEvent::MouseButtonRelease, { 10, 10 });
    EXPECT_EQ(handler.Of(Kind::Down).size(), 2u);
    EXPECT_EQ(handler.Of(Kind::Up).size(), 2u);
}

TEST_F(StylusWindowTest, APressAfterALostReleaseEndsTheOldStrokeFirst)
{
    SendMouse(QEvent::MouseButtonPress, { 10, 10 });
    SendMouse(QEvent::MouseButtonPress, { 30, 30 }); // the release in between never came
    SendMouse(QEvent::MouseButtonRelease, { 30, 30 });
    // The second press first closes the open stroke with an Up and then starts a new one, so Downs
    // and Ups stay paired.
    ASSERT_EQ(handler.calls.size(), 4u);
    EXPECT_EQ(handler.calls[0].kind, Kind::Down);
    EXPECT_EQ(handler.calls[1].kind, Kind::Up);
    EXPECT_EQ(handler.calls[2].kind, Kind::Down);
    EXPECT_EQ(handler.calls[3].kind, Kind::Up);
}

// --- identification ---------------------------------------------------------------------------

TEST_F(StylusWindowTest, IdsNotMadeByInputOrOfAnotherTabletFailTheLookup)
{
    // One pen press and one touch contact give ids from two different tablets.
    SendTablet(PenDevice(), QEvent::TabletPress, { 1, 1 });
    SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 1, 1 } } });
    ASSERT_EQ(handler.calls.size(), 2u);
    const StylusInfo pen = handler.calls[0].info;
    const StylusInfo touch = handler.calls[1].info;
    ASSERT_NE(pen.tcid, touch.tcid);

    StylusIdentity identity;
    // Refused: a zero tablet id, a zero cursor id, ids never handed out, and a cursor from another
    // tablet. A null out pointer gives E_POINTER.
    EXPECT_EQ(IdentifyStylus(StylusInfo { 0, pen.cid, false }, &identity), E_INVALIDARG);
    EXPECT_EQ(IdentifyStylus(StylusInfo { pen.tcid, 0, false }, &identity), E_INVALIDARG);
    EXPECT_EQ(
        IdentifyStylus(StylusInfo { 0xFFFFFFF0u, 0xFFFFFFF0u, false }, &identity), E_INVALIDARG);
    EXPECT_EQ(IdentifyStylus(StylusInfo { pen.tcid, touch.cid, false }, &identity), E_INVALIDARG);
    EXPECT_EQ(IdentifyStylus(pen, nullptr), E_POINTER);
    EXPECT_EQ(IdentifyStylus(pen, &identity), S_OK);
}

TEST_F(StylusWindowTest, IdsOfAGoneDeviceFailTheLookup)
{
    // Created here so it can be deleted while its ids are still held.
    auto *pen = new QPointingDevice("short-lived pen", 9100, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 1);
    SendTablet(pen, QEvent::TabletPress, { 1, 1 });
    SendTablet(pen, QEvent::TabletRelease, { 1, 1 });
    ASSERT_EQ(handler.calls.size(), 2u);
    StylusIdentity identity;
    ASSERT_EQ(IdentifyStylus(handler.calls[0].info, &identity), S_OK);
    delete pen;
    // Once the device is deleted, the same ids no longer identify a stylus.
    EXPECT_EQ(IdentifyStylus(handler.calls[0].info, &identity), E_INVALIDARG);
}

// --- set-up and lifetime ----------------------------------------------------------------------

TEST_F(StylusWindowTest, DisabledStylusReportsNothingAndTakesNothing)
{
    // A stroke is under way when the stylus is disabled.
    SendTablet(PenDevice(), QEvent::TabletPress, { 1, 1 });
    ASSERT_EQ(stylus->SetEnabled(false), S_OK);
    // The stroke under way is dropped: its release is not taken either.
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletMove, { 2, 2 }));
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletRelease, { 2, 2 }));
    EXPECT_FALSE(SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 1, 1 } } }));
    // The mouse press is not reported but still reaches the window.
    SendMouse(QEvent::MouseButtonPress, { 1, 1 });
    EXPECT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(MessagesOf(WM_LBUTTONDOWN).size(), 1u);

    ASSERT_EQ(stylus->SetEnabled(true), S_OK);
    SendTablet(PenDevice(), QEvent::TabletMove, { 3, 3 });
    EXPECT_EQ(handler.calls.size(), 1u); // no stroke is under way after re-enabling
}

TEST_F(StylusWindowTest, PluginsAreToldOnlyWhatTheyAskForInIndexOrder)
{
    // Its DataInterest asks only for StylusUp. Each of its three stylus methods logs its name, so
    // the log shows which calls it received.
    class UpOnlyPlugin final
        : public ComBase<QiList<IStylusSyncPlugin, QiList<IUnknown>>, IStylusSyncPlugin> {
    public:
        explicit UpOnlyPlugin(std::vector<std::string> *log)
            : log_(log)
        {
        }
        HRESULT DataInterest(DWORD *interest) override
        {
            *interest = RTSDI_StylusUp;
            return S_OK;
        }
        HRESULT StylusDown(const StylusInfo &, ULONG, const LONG *) override
        {
            return Note("down");
        }
        HRESULT Packets(const StylusInfo &, ULONG, ULONG, const LONG *) override
        {
            return Note("packets");
        }
        HRESULT StylusUp(const StylusInfo &, ULONG, const LONG *) override { return Note("up"); }

    private:
        HRESULT Note(const char *what)
        {
            log_->push_back(std::string("up-only ") + what);
            return S_OK;
        }
        std::vector<std::string> *log_;
    };
    std::vector<std::string> log;
    // onDown runs when the fixture's handler sees a Down, writing its entry into the same log.
    handler.onDown = [&] { log.push_back("handler down"); };
    ComPtr<UpOnlyPlugin> upOnly(new UpOnlyPlugin(&log));
    // Index 0 puts this plug-in ahead of the fixture's own plug-in.
    ASSERT_EQ(stylus->AddSyncPlugin(0, upOnly.Get()), S_OK);
    // Index 3 is past the end of the list, and a null plug-in is refused too; neither failed call
    // changes the count.
    EXPECT_EQ(stylus->AddSyncPlugin(3, upOnly.Get()), E_INVALIDARG);
    EXPECT_EQ(stylus->AddSyncPlugin(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(stylus->SyncPluginCount(), 2u);

    SendTablet(PenDevice(), QEvent::TabletPress, { 1, 1 });
    SendTablet(PenDevice(), QEvent::TabletMove, { 2, 2 });
    SendTablet(PenDevice(), QEvent::TabletRelease, { 2, 2 });
    // The up-only plug-in logs just its Up, though it implements down and packets as well; the
    // handler still receives all three calls.
    EXPECT_EQ(log, (std::vector<std::string> { "handler down", "up-only up" }));
    EXPECT_EQ(handler.calls.size(), 3u);

    // With all plug-ins removed, the press reaches no one.
    ASSERT_EQ(stylus->RemoveAllSyncPlugins(), S_OK);
    SendTablet(PenDevice(), QEvent::TabletPress, { 1, 1 });
    EXPECT_EQ(handler.calls.size(), 3u);
}

TEST_F(StylusWindowTest, AttachRefusesAGoneWindowAndAChangeWhileEnabled)
{
    // Changing the window while enabled is refused, even to no window.
    EXPECT_EQ(stylus->Attach(nullptr), E_UNEXPECTED);
    ASSERT_EQ(stylus->SetEnabled(false), S_OK);

    HWND other = MakeWindow();
    ASSERT_NE(other, nullptr);
    DestroyWindow(other);
    // A destroyed window is refused, and the stylus keeps its current one.
    EXPECT_EQ(stylus->Attach(other), E_INVALIDARG);
    EXPECT_EQ(stylus->Window(), window);
    DeleteDestroyedWindows();

    // Moved to another window: the first one is no longer watched.
    HWND second = MakeWindow();
    ASSERT_EQ(stylus->Attach(second), S_OK);
    ASSERT_EQ(stylus->SetEnabled(true), S_OK);
    // Events sent to the old window are no longer taken.
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletPress, { 1, 1 }));
    EXPECT_TRUE(handler.calls.empty());
    // A tablet press sent straight to the second window, at half pressure with the left button, is
    // reported.
    QTabletEvent press(QEvent::TabletPress, PenDevice(), QPointF(1, 1), QPointF(1, 1), 0.5, 0, 0, 0,
        0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(second, &press);
    EXPECT_EQ(handler.calls.size(), 1u);
    DestroyWindow(second);
}

TEST_F(StylusWindowTest, AttachedWindowKeepsTheStylusUntilItIsDestroyed)
{
    // Only the window holds the stylus now.
    stylus = nullptr;
    // The press is still reported after the test drops its own reference.
    SendTablet(PenDevice(), QEvent::TabletPress, { 1, 1 });
    ASSERT_EQ(handler.calls.size(), 1u);

    // A stroke is under way when the window goes.
    DestroyWindow(window);
    // After the window is destroyed, the move is not taken and no Up is reported for the open
    // stroke.
    EXPECT_FALSE(SendTablet(PenDevice(), QEvent::TabletMove, { 2, 2 }));
    DeleteDestroyedWindows();
    EXPECT_EQ(handler.calls.size(), 1u);
}

TEST_F(StylusWindowTest, DestroyedWindowLeavesAStylusThatCanBeAttachedAgain)
{
    SendTouch(QEvent::TouchBegin, { { 1, QEventPoint::State::Pressed, { 1, 1 } } });
    DestroyWindow(window);
    DeleteDestroyedWindows();
    // Destroying the window detaches the stylus from it.
    EXPECT_EQ(stylus->Window(), nullptr);

    // Disabled first, since Attach is refused while enabled.
    ASSERT_EQ(stylus->SetEnabled(false), S_OK);
    window = MakeWindow();
    ASSERT_EQ(stylus->Attach(window), S_OK);
    ASSERT_EQ(stylus->SetEnabled(true), S_OK);
    EXPECT_TRUE(SendTouch(QEvent::TouchBegin, { { 5, QEventPoint::State::Pressed, { 1, 1 } } }));
    // The touch on the new window gives the second Down; the first came before the old window was
    // destroyed.
    EXPECT_EQ(handler.Of(Kind::Down).size(), 2u);
}

TEST_F(StylusWindowTest, HandlerThatDestroysTheWindowMidTouchStopsTheRestOfTheEvent)
{
    // The handler destroys the window at the first Down of a two-contact event.
    handler.onDown = [&] { DestroyWindow(window); };
    SendTouch(QEvent::TouchBegin,
        { { 1, QEventPoint::State::Pressed, { 1, 1 } },
            { 2, QEventPoint::State::Pressed, { 5, 5 } } });
    // Contact 2 is never reported: the rest of the event is dropped once the window is gone.
    EXPECT_EQ(handler.calls.size(), 1u);
    DeleteDestroyedWindows();
    EXPECT_EQ(stylus->Window(), nullptr);
}

TEST_F(StylusWindowTest, HandlerThatDetachesTheLastHeldStylusDuringADownIsSafe)
{
    // raw is a pointer held without a reference, for use inside the handler after the test's hold
    // is gone.
    RealTimeStylus *raw = stylus.Get();
    stylus = nullptr; // the window's hold is the last one
    // Inside the first Down, the handler disables the stylus and detaches it, which ends the
    // window's hold.
    handler.onDown = [&] {
        EXPECT_EQ(raw->SetEnabled(false), S_OK);
        EXPECT_EQ(raw->Attach(nullptr), S_OK);
    };
    SendTouch(QEvent::TouchBegin,
        { { 1, QEventPoint::State::Pressed, { 1, 1 } },
            { 2, QEventPoint::State::Pressed, { 5, 5 } } });
    // The second contact of the same event is not reported.
    EXPECT_EQ(handler.calls.size(), 1u);
    DeleteDestroyedWindows();
    // The window no longer has a stylus, so the update is not taken.
    EXPECT_FALSE(SendTouch(QEvent::TouchUpdate, { { 1, QEventPoint::State::Updated, { 2, 2 } } }));
}

TEST_F(StylusWindowTest, SetUpFromAnotherThreadRunsOnTheUiThread)
{
    ComPtr<RealTimeStylus> fromThread;
    // A second stylus, set up from a worker thread.
    ASSERT_EQ(RealTimeStylus::Create(&fromThread), S_OK);
    HWND second = MakeWindow();
    std::atomic<bool> done { false };
    HRESULT attach = E_FAIL, enable = E_FAIL, add = E_FAIL;
    std::thread setUp([&] {
        attach = fromThread->Attach(second);
        add = fromThread->AddSyncPlugin(0, plugin.Get());
        enable = fromThread->SetEnabled(true);
        done = true;
    });
    // The set-up calls are carried out on this UI thread, so it keeps processing events until the
    // worker reports done.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // After the join, the three results can be read without a data race.
    setUp.join();
    EXPECT_EQ(attach, S_OK);
    EXPECT_EQ(add, S_OK);
    EXPECT_EQ(enable, S_OK);

    QTabletEvent press(QEvent::TabletPress, PenDevice(), QPointF(1, 1), QPointF(1, 1), 0.5, 0, 0, 0,
        0, 0, Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(second, &press);
    // The fixture's plug-in, added from the worker thread, receives the press on the second
    // window.
    EXPECT_EQ(handler.calls.size(), 1u);
    fromThread->SetEnabled(false);
    DestroyWindow(second);
}

} // namespace
