/*
 * Turns desktop bus signals into window messages. The first registration connects the single
 * shared watcher to the screen saver's ActiveChanged signal on the session bus and to login
 * sessions' Lock and Unlock signals on the system bus. Each signal then goes to every registered
 * window that still exists. Listeners are only ever appended: a window that is gone is skipped
 * rather than dropped, and a window registered twice gets each message twice.
 */
#include "platform/session/session_watcher.h"

#include <QDBusConnection>

#include "platform/session/session_notifications.h"
#include "platform/window/window_api.h"

namespace Platform {

SessionWatcher &SessionWatcher::Instance()
{
    static SessionWatcher watcher;
    return watcher;
}

SessionWatcher::SessionWatcher() = default;

void SessionWatcher::Connect()
{
    // Connects once per watcher. When neither bus is reachable hasBus_ stays false, and
    // registration still succeeds.
    if (connected_) return;
    connected_ = true;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        hasBus_ = true;
        // Any sender on the user's own bus may speak for the screen saver.
        for (const char *interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"}) {
            // Empty service and path strings match the signal from any sender and any object path.
            session.connect(QString(), QString(), QString::fromLatin1(interface), QStringLiteral("ActiveChanged"), this,
                            SLOT(OnScreenSaverActiveChanged(bool)));
        }
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        hasBus_ = true;
        // An empty path hears every session's signals.
        const QString service = QStringLiteral("org.freedesktop.login1");
        const QString interface = QStringLiteral("org.freedesktop.login1.Session");
        system.connect(service, QString(), interface, QStringLiteral("Lock"), this, SLOT(OnSessionLock()));
        system.connect(service, QString(), interface, QStringLiteral("Unlock"), this, SLOT(OnSessionUnlock()));
    }
}

void SessionWatcher::AddDisplayListener(HWND hwnd)
{
    Connect();
    displayListeners_.push_back(hwnd);
}

void SessionWatcher::AddSessionListener(HWND hwnd)
{
    Connect();
    sessionListeners_.push_back(hwnd);
}

void SessionWatcher::OnScreenSaverActiveChanged(bool active)
{
    POWERBROADCAST_SETTING setting;
    setting.PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
    setting.DataLength = 4;
    // An active screen saver (true) reports display state 0 and an inactive one reports 1, in the
    // one data byte the four-byte DataLength covers.
    setting.Data[0] = active ? 0 : 1;
    for (HWND hwnd : displayListeners_)
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&setting));
}

void SessionWatcher::SendSessionChange(WPARAM event)
{
    for (HWND hwnd : sessionListeners_)
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_WTSSESSION_CHANGE, event, 0);
}

void SessionWatcher::OnSessionLock()
{
    SendSessionChange(WTS_SESSION_LOCK);
}

void SessionWatcher::OnSessionUnlock()
{
    SendSessionChange(WTS_SESSION_UNLOCK);
}

HPOWERNOTIFY RegisterDisplayStateNotification(HWND hwnd)
{
    if (!IsWindow(hwnd)) return nullptr;
    SessionWatcher::Instance().AddDisplayListener(hwnd);
    // The window handle doubles as the notification handle; nullptr means the window was not valid
    // and nothing was registered.
    return hwnd;
}

bool RegisterSessionNotification(HWND hwnd)
{
    if (!IsWindow(hwnd)) return false;
    SessionWatcher::Instance().AddSessionListener(hwnd);
    return true;
}

} // namespace Platform
