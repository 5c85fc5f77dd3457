// Test support for the stylus tests: a native window that records its messages, pen,
// eraser and touch devices, a handler that records what it is told, and a fixture with a
// stylus attached to the window and enabled.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QTouchEvent>

#include "platform/stylus/real_time_stylus.h"
#include "platform/stylus/sync_event_handler.h"
#include "platform/stylus/tablet_registry.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace StylusTesting {

using namespace Platform;

// --- the window and what reaches its procedure -------------------------------------------

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Every message that RecordingProcedure receives, in arrival order, from any window of the test
// class. It is one shared inline variable, and SetUp clears it, so a test sees only the messages
// sent since its own setup.
inline std::vector<Message> g_messages;

// Records the message before the default handling, so a message is captured whatever DefWindowProc
// then does with it.
inline LRESULT RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_messages.push_back({ message, wParam, lParam });
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Returns copies of the matching messages in arrival order, or an empty vector when none has
// arrived.
inline std::vector<Message> MessagesOf(UINT number)
{
    std::vector<Message> found;
    for (const Message &m : g_messages)
        if (m.message == number) found.push_back(m);
    return found;
}

inline HWND MakeWindow()
{
    // The function-local static registers the class only on the first call in the process, and
    // later windows reuse it. The stored result is never checked.
    static const bool registered
        = RegisterWindowClass({ "StylusTestWindow", RecordingProcedure, Qt::white, false });
    (void)registered;
    // Each fixture window sits at (10, 10) and is 300 by 200.
    CreateWindowParams params;
    params.className = "StylusTestWindow";
    params.x = 10;
    params.y = 10;
    params.width = 300;
    params.height = 200;
    return CreateNativeWindow(params);
}

inline void DeleteDestroyedWindows()
{
    // Delivers every pending DeferredDelete event for all objects, so objects queued for deferred
    // deletion are freed before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- input devices --------------------------------------------------------------------------

inline const QPointingDevice *PenDevice()
{
    // Pen and eraser share system id 9001 and unique id 77 and differ only in pointer type. Each
    // device is allocated once per process and never freed, so the returned pointer stays valid
    // for every test.
    static const auto *device = new QPointingDevice("test pen", 9001,
        QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2, QString(),
        QPointingDeviceUniqueId::fromNumericId(77));
    return device;
}

inline const QPointingDevice *EraserDevice()
{
    static const auto *device = new QPointingDevice("test pen eraser", 9001,
        QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2, QString(),
        QPointingDeviceUniqueId::fromNumericId(77));
    return device;
}

inline const QPointingDevice *PuckDevice()
{
    // The puck has its own system id 9002, no pressure capability and four buttons.
    static const auto *device
        = new QPointingDevice("test puck", 9002, QInputDevice::DeviceType::Puck,
            QPointingDevice::PointerType::Cursor, QInputDevice::Capability::Position, 1, 4);
    return device;
}

// Registered with the window system, so QTest can send touches through it.
inline QPointingDevice *TouchScreen()
{
    // Created on the first call and reused afterwards, so every test sends touches through the
    // same device.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

inline const QPointingDevice *TouchPad()
{
    // The touch pad takes up to five points, has id 9003 and reports position only.
    static const auto *device
        = new QPointingDevice("test pad", 9003, QInputDevice::DeviceType::TouchPad,
            QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 1);
    return device;
}

// --- what the plug-in's handler is told -----------------------------------------------------

enum class Kind { Down, Packets, Up };

// For Down and Up, packetCount is 1. The values field holds packetCount times valuesPerPacket
// LONGs. The lookup field is the status IdentifyStylus returned for info, and identity is what it
// filled in.
struct Call {
    Kind kind;
    StylusInfo info;
    ULONG packetCount;
    ULONG valuesPerPacket;
    std::vector<LONG> values;
    HRESULT lookup;
    StylusIdentity identity;
};

class RecordingHandler final : public ISyncEventHandlerRTS {
public:
    // Runs onDown only after recording, so the hook already finds this call at the back of calls.
    // Returning the lookup status makes a failed identity lookup the handler's answer.
    HRESULT OnStylusDown(const StylusInfo &info, ULONG packetValues, const LONG *packet) override
    {
        Record(Kind::Down, info, 1, packetValues, packet);
        if (onDown) onDown();
        return calls.back().lookup;
    }
    HRESULT OnStylusPackets(
        const StylusInfo &info, ULONG packetCount, ULONG bufferLength, const LONG *buffer) override
    {
        // The guard on the division keeps a zero packet count from dividing by zero. The call is
        // still recorded, with no values.
        EXPECT_GT(packetCount, 0u);
        EXPECT_EQ(bufferLength % packetCount, 0u);
        Record(
            Kind::Packets, info, packetCount, packetCount ? bufferLength / packetCount : 0, buffer);
        return calls.back().lookup;
    }
    HRESULT OnStylusUp(const StylusInfo &info, ULONG packetValues, const LONG *packet) override
    {
        Record(Kind::Up, info, 1, packetValues, packet);
        return calls.back().lookup;
    }

    // Returns copies in the order the calls arrived.
    std::vector<Call> Of(Kind kind) const
    {
        std::vector<Call> found;
        for (const Call &c : calls)
            if (c.kind == kind) found.push_back(c);
        return found;
    }

    std::vector<Call> calls;
    // An optional hook that runs on each stylus down; it stays empty unless a test sets it.
    std::function<void()> onDown;

private:
    void Record(Kind kind, const StylusInfo &info, ULONG packetCount, ULONG valuesPerPacket,
        const LONG *values)
    {
        // The values are copied out of the caller's buffer, for example three values for a down
        // with three values per packet. The lookup field starts as S_OK and is overwritten on the
        // next line.
        Call call { kind, info, packetCount, valuesPerPacket,
            std::vector<LONG>(values, values + packetCount * valuesPerPacket), S_OK, {} };
        call.lookup = IdentifyStylus(info, &call.identity);
        calls.push_back(call);
    }
};

// --- fixture ---------------------------------------------------------------------------------

class StylusWindowTest : public testing::Test {
protected:
    // The order is: clear the messages, make the window, create the stylus and plug-in, attach,
    // enable multi-touch, add the plug-in at index 0, enable the stylus, and only then set the
    // handler. Any failed ASSERT stops setup there.
    void SetUp() override
    {
        g_messages.clear();
        window = MakeWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(RealTimeStylus::Create(&stylus), S_OK);
        ASSERT_EQ(CSyncEventHandlerRTS::Create(&plugin), S_OK);
        ASSERT_EQ(stylus->Attach(window), S_OK);
        ASSERT_EQ(stylus->EnableMultiTouch(true), S_OK);
        ASSERT_EQ(stylus->AddSyncPlugin(0, plugin.Get()), S_OK);
        ASSERT_EQ(stylus->SetEnabled(true), S_OK);
        plugin->SetEventHandler(&handler);
    }

    void TearDown() override
    {
        // Clears the handler so the plug-in no longer points at handler, which is destroyed with
        // the fixture.
        if (plugin) plugin->SetEventHandler(nullptr);
        // A test may already have destroyed the window, so it is destroyed only if it still
        // exists.
        if (IsWindow(window)) DestroyWindow(window);
        DeleteDestroyedWindows();
    }

    bool SendTablet(const QPointingDevice *device, QEvent::Type type, QPointF position,
        double pressure = 0.5, Qt::MouseButton button = Qt::LeftButton)
    {
        // A release holds no buttons, and any other type holds the given button. A move reports no
        // changed button but still holds it.
        Qt::MouseButtons buttons
            = type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(button);
        if (type == QEvent::TabletMove) button = Qt::NoButton;
        // The global position is mapped from the window. Tilt, tangential pressure, rotation and z
        // are all zero. Returns whether the window accepted the event.
        QTabletEvent event(type, device, position, window->mapToGlobal(position), pressure, 0, 0, 0,
            0, 0, Qt::NoModifier, button, buttons);
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    }

    // Points are (id, state, position).
    struct Point {
        int id;
        QEventPoint::State state;
        QPointF position;
    };
    bool SendTouch(QEvent::Type type, const std::vector<Point> &points,
        const QPointingDevice *device = TouchScreen())
    {
        QList<QEventPoint> list;
        for (const Point &p : points)
            list.append(QEventPoint(p.id, p.state, p.position, window->mapToGlobal(p.position)));
        QTouchEvent event(type, device, Qt::NoModifier, list);
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    }

    void SendMouse(QEvent::Type type, QPointF position, Qt::MouseButton button = Qt::LeftButton,
        const QPointingDevice *device = QPointingDevice::primaryPointingDevice())
    {
        // A move holds the given button, a release holds none, and a press holds the button.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
            ? Qt::MouseButtons(type == QEvent::MouseMove ? button : Qt::NoButton)
            : Qt::MouseButtons(button);
        // A move reports no changed button; any other type reports the given one.
        QMouseEvent event(type, position, window->mapToGlobal(position),
            type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier, device);
        QCoreApplication::sendEvent(window, &event);
    }

    HWND window = nullptr;
    ComPtr<RealTimeStylus> stylus;
    ComPtr<CSyncEventHandlerRTS> plugin;
    RecordingHandler handler;
};

inline void ExpectIdentity(const Call &call, const char *name, TabletDeviceKind kind)
{
    // Checks that the lookup succeeded, then compares the name and tablet kind it filled in.
    EXPECT_EQ(call.lookup, S_OK);
    EXPECT_EQ(call.identity.cursorName, QString::fromLatin1(name));
    EXPECT_EQ(call.identity.tabletKind, kind);
}

} // namespace StylusTesting
