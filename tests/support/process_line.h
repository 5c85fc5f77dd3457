// The start-up handshake with a child process that says when it is ready: the next whole line
// it prints, without its line end; empty when none comes within the time or the process ends.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>

namespace Zivi::Testing {

inline QByteArray WaitForLine(QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine() && process.waitForReadyRead(int(deadline.remainingTime()))) { }
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

} // namespace Zivi::Testing
