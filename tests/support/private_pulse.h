// A PulseAudio daemon of the test's own, in a temporary folder, so that sound tests depend
// on nothing of the machine's sound setup. The constructor returns once the daemon answers;
// while the object lives the process's clients (libpulse, GStreamer's pulse elements and
// pactl) reach this daemon only and never start one of their own; when it ends the daemon
// is stopped and the variables are put back.
//
// The daemon starts with no modules but its socket: a test loads the sources and sinks it
// needs, for example module-null-source with a chosen description, or module-pipe-source
// fed through a named pipe.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include "scoped_environment.h"

namespace Zivi::Testing {

class PrivatePulseAudio {
public:
    PrivatePulseAudio();
    ~PrivatePulseAudio();
    PrivatePulseAudio(const PrivatePulseAudio &) = delete;
    PrivatePulseAudio &operator=(const PrivatePulseAudio &) = delete;

    // False when the daemon could not be started or did not answer.
    bool IsRunning() const { return running_; }
    // The temporary folder, for files such as a pipe source's pipe.
    QString Folder() const { return root_.path(); }

    // Loads a module ("module-null-source", { "source_name=mic", "description=Mic" }) and
    // returns its index, once the daemon has it; -1 when it fails.
    int LoadModule(const QString &name, const QStringList &arguments);
    bool UnloadModule(int index);
    // Runs pactl against the daemon; its standard output, nothing when pactl fails.
    std::optional<QByteArray> Pactl(const QStringList &arguments);

private:
    QTemporaryDir root_;
    QProcess daemon_;
    ScopedEnvironment environment_;
    bool running_ = false;
};

} // namespace Zivi::Testing
