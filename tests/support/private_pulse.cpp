/*
 * Sets up a temporary folder with a runtime folder and a client settings file that turns autospawn
 * off. It starts pulseaudio there with an environment pointing all its folders inside it and only
 * the native socket module loaded. Then it points this process's PulseAudio variables at that
 * socket. It polls "pactl info" until the daemon answers, and only then sets running_. LoadModule
 * and UnloadModule go through Pactl, which relies on those variables being set first.
 */
#include "private_pulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

namespace Zivi::Testing {

namespace {

constexpr int kWaitMs = 10000;

} // namespace

PrivatePulseAudio::PrivatePulseAudio()
{
    // With no temporary folder nothing is started, so running_ stays false.
    if (!root_.isValid()) return;
    const QString root = root_.path();
    QDir(root).mkpath(QStringLiteral("run/pulse"));
    // The runtime folder is made readable, writable and searchable by its owner only.
    QFile::setPermissions(
        root + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString clientConfig = root + QStringLiteral("/client.conf");
    QFile config(clientConfig);
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write("autospawn = no\n");
    config.close();
    const QString socket = root + QStringLiteral("/native");

    // The daemon's own folders; the client side needs only the server and its settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run/pulse"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    environment.insert(QStringLiteral("PULSE_CLIENTCONFIG"), clientConfig);
    // The daemon's environment names no other server.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    daemon_.setProcessEnvironment(environment);
    daemon_.setStandardOutputFile(root + QStringLiteral("/daemon.log"));
    // Both outputs go to one log in the folder; standard error appends, so it does not cut off
    // what standard output wrote.
    daemon_.setStandardErrorFile(root + QStringLiteral("/daemon.log"), QIODevice::Append);
    daemon_.start(QStringLiteral("pulseaudio"),
        { QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
            QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=warning"),
            QStringLiteral("-n"),
            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                + socket });
    if (!daemon_.waitForStarted(kWaitMs)) return;

    // Set before the polling below, because pactl inherits this process's environment and must
    // reach this daemon's socket.
    environment_.Set("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
    environment_.Set("PULSE_CLIENTCONFIG", clientConfig.toLocal8Bit());
    environment_.Set("PULSE_RUNTIME_PATH", (root + QStringLiteral("/run/pulse")).toLocal8Bit());
    environment_.Set("PULSE_COOKIE", (root + QStringLiteral("/cookie")).toLocal8Bit());

    // The socket appears when the daemon is ready; until then pactl fails at once, so the
    // wait polls it with a short pause between tries.
    const QDeadlineTimer deadline(kWaitMs);
    // The loop also stops if the daemon exits, leaving running_ false.
    while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
        if (Pactl({ QStringLiteral("info") })) {
            running_ = true;
            return;
        }
        QThread::msleep(20);
    }
}

PrivatePulseAudio::~PrivatePulseAudio()
{
    if (daemon_.state() == QProcess::NotRunning) return;
    // A polite stop first; kill only if the daemon has not ended within the limit.
    daemon_.terminate();
    if (!daemon_.waitForFinished(kWaitMs)) {
        daemon_.kill();
        daemon_.waitForFinished(kWaitMs);
    }
}

std::optional<QByteArray> PrivatePulseAudio::Pactl(const QStringList &arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    // A timeout, a crash or a non-zero exit code all count as failure.
    if (!pactl.waitForFinished(kWaitMs) || pactl.exitStatus() != QProcess::NormalExit
        || pactl.exitCode() != 0)
        return std::nullopt;
    return pactl.readAllStandardOutput();
}

int PrivatePulseAudio::LoadModule(const QString &name, const QStringList &arguments)
{
    const std::optional<QByteArray> output
        = Pactl(QStringList { QStringLiteral("load-module"), name } + arguments);
    bool ok = false;
    // pactl prints the new module's index: an output of "23\n" gives 23. Output that is not a
    // number gives -1, as a failure does.
    const int index = output ? output->trimmed().toInt(&ok) : -1;
    return ok ? index : -1;
}

bool PrivatePulseAudio::UnloadModule(int index)
{
    return Pactl({ QStringLiteral("unload-module"), QString::number(index) }).has_value();
}

} // namespace Zivi::Testing
