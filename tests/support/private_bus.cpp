/*
 * Starts a dbus-daemon of its own and reads the address it prints on standard output. It then
 * confirms the bus answers through a throwaway named connection before naming it the session bus.
 * If any step fails, address_ stays empty and the environment is left unchanged.
 */
#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "process_line.h"

namespace Zivi::Testing {

// The same limit bounds the start, the address line, the probe call and the wait after the kill.
constexpr int kWaitMs = 10000;

PrivateBus::PrivateBus()
{
    daemon_.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    if (!daemon_.waitForStarted(kWaitMs)) return;
    // The address line comes once the bus listens.
    const QString address = QString::fromUtf8(WaitForLine(daemon_, kWaitMs));
    if (address.isEmpty()) return;

    const QString probeName = QStringLiteral("docuvio-test-bus-probe");
    bool answers = false;
    {
        const QDBusConnection probe = QDBusConnection::connectToBus(address, probeName);
        answers = probe.isConnected() && RoundTrip(probe);
    }
    QDBusConnection::disconnectFromBus(probeName);
    if (!answers) return;
    address_ = address;
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

PrivateBus::~PrivateBus()
{
    // environment_ is destroyed after this body, so the old session bus is named again only once
    // the daemon is killed.
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.kill();
    daemon_.waitForFinished(kWaitMs);
}

bool PrivateBus::RoundTrip(const QDBusConnection &connection)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetId"));
    // GetId is answered by the bus itself, so any reply proves the bus handles calls.
    return connection.call(call, QDBus::Block, kWaitMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace Zivi::Testing
