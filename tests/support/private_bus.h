// A message bus of the test's own, so that a test hears only its own signals. The constructor
// returns once the bus has answered a call; while the object lives the bus is the process's
// session bus, and when it ends the bus is stopped and the old session bus named again.
#pragma once

#include <QProcess>
#include <QString>

#include "scoped_environment.h"

class QDBusConnection;

namespace Zivi::Testing {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Empty when the bus could not be started or did not answer.
    QString Address() const { return address_; }

    // Returns once the bus has answered a call on the connection, so everything the
    // connection sent before, such as the match rules of its signal connections, is in place:
    // the bus handles one sender's messages in order.
    static bool RoundTrip(const QDBusConnection &connection);

private:
    QProcess daemon_;
    QString address_;
    ScopedEnvironment environment_;
};

} // namespace Zivi::Testing
