// Display-state and session notifications from a private message bus reach the window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "platform/session/session_notifications.h"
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
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QByteArray address = bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    ComPtr<IWindowFactory> factory;
    ASSERT_EQ(GetSharedWindowFactory(factory.Put()), S_OK);
    ComPtr<PowerRecorder> handler;
    ASSERT_EQ(SharedObject<PowerRecorder>::CreateObject(&handler), S_OK);
    ComPtr<IWindow> window;
    ASSERT_EQ(factory->CreateChildOrTopWindow(0, 0, 100, 100, handler.Get(), nullptr, window.Put()), S_OK);
    HWND hwnd = nullptr;
    window->GetWindowHandle(&hwnd);
    ASSERT_NE(Platform::RegisterDisplayStateNotification(hwnd), nullptr);

    for (const char *active : {"boolean:true", "boolean:false"}) {
        QProcess send;
        send.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--bus=") + QString::fromUtf8(address), QStringLiteral("--type=signal"),
                    QStringLiteral("/org/freedesktop/ScreenSaver"),
                    QStringLiteral("org.freedesktop.ScreenSaver.ActiveChanged"), QString::fromLatin1(active)});
        ASSERT_TRUE(send.waitForFinished(5000));
    }
    QElapsedTimer waited;
    waited.start();
    while (handler->states.size() < 2 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(handler->states, (std::vector<int> {0, 1}));

    Platform::DestroyWindow(hwnd);
    bus.kill();
    bus.waitForFinished();
}

} // namespace
