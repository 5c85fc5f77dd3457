/*
 * Stores the writing process's id and /proc start time in a small text file and later checks
 * whether that same process still runs, so a reused id is not mistaken for the writer. Write
 * replaces any old marker; Read takes the keys in any order.
 */
#include "platform/recording/recording_marker.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

    // Field 22 of /proc/<pid>/stat: when the process started; nothing for a process that has
    // ended (gone, or a zombie not yet reaped). The second field (the command) may hold spaces
    // and parentheses, so counting starts after its last ')'.
    std::optional<std::uint64_t> ProcessStart(long pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return std::nullopt;
        const auto close = line.rfind(')');
        if (close == std::string::npos) return std::nullopt;
        std::istringstream fields(line.substr(close + 1));
        std::string field;
        // The state follows the ')'; a zombie or dead process counts as ended, and the loop leaves
        // field 22 in field.
        if (!(fields >> field) || field == "Z" || field == "X") return std::nullopt;
        for (int i = 4; i <= 22; ++i) {
            if (!(fields >> field)) return std::nullopt;
        }
        try {
            return std::stoull(field);
        } catch (...) {
            return std::nullopt;
        }
    }

} // namespace

RecordingMarker RecordingMarker::ForThisProcess(std::uint32_t frameIntervalMs)
{
    RecordingMarker marker;
    marker.pid = static_cast<long>(getpid());
    marker.processStart = ProcessStart(marker.pid).value_or(0);
    marker.frameIntervalMs = frameIntervalMs;
    return marker;
}

int RecordingMarker::Write(const std::string &markerPath) const
{
    std::ostringstream text;
    // For pid 1234, start 5678 and a 40 ms interval this gives three lines: pid 1234, start 5678,
    // frame-interval-ms 40.
    text << "pid " << pid << "\nstart " << processStart << "\nframe-interval-ms " << frameIntervalMs
         << '\n';
    const std::string bytes = text.str();
    const int fd = open(markerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = 0;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        error = errno != 0 ? errno : EIO;
    if (error == 0 && fsync(fd) != 0) error = errno;
    close(fd);
    // A marker that was not written in full or not synced is removed rather than left behind.
    if (error != 0) unlink(markerPath.c_str());
    return error;
}

std::optional<RecordingMarker> RecordingMarker::Read(const std::string &markerPath)
{
    std::ifstream in(markerPath);
    if (!in) return std::nullopt;
    RecordingMarker marker;
    std::string key;
    // Unknown keys skip their line and missing keys stay 0; a value that fails to parse ends the
    // loop with the fields read so far. Only an unopenable file gives nothing.
    while (in >> key) {
        if (key == "pid")
            in >> marker.pid;
        else if (key == "start")
            in >> marker.processStart;
        else if (key == "frame-interval-ms")
            in >> marker.frameIntervalMs;
        else
            in.ignore(1 << 16, '\n');
    }
    return marker;
}

bool RecordingMarker::WriterAlive() const
{
    // A marker without a positive pid counts as having no live writer.
    if (pid <= 0) return false;
    const std::optional<std::uint64_t> start = ProcessStart(pid);
    return start && *start == processStart;
}

} // namespace Platform
