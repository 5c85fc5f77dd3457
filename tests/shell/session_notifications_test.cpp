// Display-state and session notifications from a private message bus reach the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>

#include "platform/session/session_notifications.h"
#include "private_bus.h"
#include "recording_handler.h"
#include "shell/framework/window_factory.h"

namespace {

using namespace Zivi::WindowApiHelpers;

class PowerRecorder : public Zivi::Testing::RecordingHandler {
public:
    HRESULT OnMessageReceived(IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE) {
            const auto *setting = reinterpret_cast<const POWERBROADCAST_SETTING *>(lParam);
            if (setting->PowerSetting == GUID_CONSOLE_DISPLAY_STATE) states.push_back(setting->Data[0]);
        }
        return RecordingHandler::OnMessageReceived(window, message, wParam, lParam, result);
    }
    std::vector<int> states;
};

TEST(SessionNotifications, ScreenSaverChangesArriveAsDisplayStates)
{
    // A bus of our own, so the test hears only its own signals.
    const Zivi::Testing::PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "no private bus";

    ComPtr<IWindowFactory> factory;
    ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
    ComPtr<PowerRecorder> handler;
    ASSERT_EQ(SharedObject<PowerRecorder>::CreateObject(&handler), S_OK);
    ComPtr<IWindow> window;
    ASSERT_EQ(factory->CreateChildOrTopWindow(0, 0, 100, 100, handler.Get(), nullptr, window.Put()), S_OK);
    HWND hwnd = nullptr;
    window->GetWindowHandle(&hwnd);
    ASSERT_NE(Platform::RegisterDisplayStateNotification(hwnd), nullptr);
    // The watcher listens on the session bus connection; once the bus has answered a call on
    // it, its match rules are in place and no signal sent from now on is missed.
    ASSERT_TRUE(Zivi::Testing::PrivateBus::RoundTrip(QDBusConnection::sessionBus()));

    // The screen saver on a connection of its own. Each signal is sent once the one before it
    // has arrived, so the states tell the mapping whatever order the bus would keep.
    const QString screenSaverName = QStringLiteral("screen-saver");
    const QDBusConnection screenSaver = QDBusConnection::connectToBus(bus.Address(), screenSaverName);
    ASSERT_TRUE(screenSaver.isConnected()) << screenSaver.lastError().message().toStdString();
    for (const bool active : {true, false}) {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                         QStringLiteral("org.freedesktop.ScreenSaver"),
                                                         QStringLiteral("ActiveChanged"));
        changed << active;
        const std::size_t before = handler->states.size();
        ASSERT_TRUE(screenSaver.send(changed));
        QElapsedTimer waited;
        waited.start();
        while (handler->states.size() == before && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // An active screen saver is a display turned off (0), an inactive one a display on (1).
    EXPECT_EQ(handler->states, (std::vector<int> {0, 1}));

    Platform::DestroyWindow(hwnd);
    QDBusConnection::disconnectFromBus(screenSaverName);
}

} // namespace
