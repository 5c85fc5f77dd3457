#include "platform/window/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "base/log.h"

namespace Platform {
namespace {

    constexpr int kAnswerMilliseconds = 2000;
    constexpr char kRaiseRequest[] = "raise\n";
    constexpr char kRaisedAnswer[] = "raised\n";

    // "<runtime folder>/docuvio-pro-<user>-<display>": the display the toolkit uses, with
    // anything but letters, digits, dots and dashes made "_".
    QString SocketPath()
    {
        QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
        for (QChar &c : display)
            if (!c.isLetterOrNumber() && c != u'.' && c != u'-') c = u'_';
        QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
        return QStringLiteral("%1/docuvio-pro-%2-%3").arg(folder).arg(getuid()).arg(display);
    }

    // Asks the copy listening on path to come to the front; false when none answers.
    bool AskRunningCopy(const QString &path)
    {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(kAnswerMilliseconds)) return false;
        socket.write(kRaiseRequest);
        socket.waitForBytesWritten(kAnswerMilliseconds);
        // A copy that does not answer in time still holds the place.
        socket.waitForReadyRead(kAnswerMilliseconds);
        return true;
    }

    void RaiseWindows()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() != Qt::Window) continue;
            if (window->isMinimized()) window->showNormal();
            window->raise();
            window->activateWindow();
        }
        Zivi::WriteLog("Second start: window raised");
    }

    void AnswerRequests(QLocalServer *server)
    {
        QObject::connect(server, &QLocalServer::newConnection, server, [server] {
            while (QLocalSocket *socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                    if (!socket->canReadLine()) return;
                    if (socket->readLine() == kRaiseRequest) {
                        RaiseWindows();
                        socket->write(kRaisedAnswer);
                    }
                    socket->disconnectFromServer();
                });
            }
        });
    }

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::Claim()
{
    if (qEnvironmentVariable(kAllowSecondCopyVariable) == QStringLiteral("1"))
        return std::unique_ptr<SingleInstance>(new SingleInstance(nullptr));

    const QString path = SocketPath();
    // Two starts at once take turns: the lock decides which asks and which listens.
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    const int lock = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock >= 0) flock(lock, LOCK_EX);
    std::unique_ptr<SingleInstance> claimed;
    if (!AskRunningCopy(path)) {
        // A socket nobody answers on was left by a copy that ended without tidying up.
        QLocalServer::removeServer(path);
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (server->listen(path))
            AnswerRequests(server.get());
        else
            Zivi::WriteLog("Second start: cannot listen on %s: %s", qPrintable(path),
                qPrintable(server->errorString()));
        claimed.reset(new SingleInstance(std::move(server)));
    }
    if (lock >= 0) close(lock); // also releases the lock
    return claimed;
}

SingleInstance::SingleInstance(std::unique_ptr<QLocalServer> server)
    : server_(std::move(server))
{
}

SingleInstance::~SingleInstance() = default;

} // namespace Platform
