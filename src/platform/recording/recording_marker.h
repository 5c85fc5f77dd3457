// The marker that sits beside a recording while it is being written ("<file>.recording"):
// which process writes it (its id and start time, so a reused process id is not taken for
// the writer) and what a repair needs that the file does not say (the video frame
// interval). The writer removes it once the file is finalised; a marker whose process is
// gone means the recording was never finished.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

struct RecordingMarker {
    long pid = 0;
    std::uint64_t processStart = 0; // clock ticks after boot, from /proc/<pid>/stat
    std::uint32_t frameIntervalMs = 0;

    static inline const std::string kSuffix = ".recording";
    static std::string PathFor(const std::string &recordingPath) { return recordingPath + kSuffix; }

    // A marker for the calling process.
    static RecordingMarker ForThisProcess(std::uint32_t frameIntervalMs);
    // Writes the marker durably; 0 or an errno.
    int Write(const std::string &markerPath) const;
    static std::optional<RecordingMarker> Read(const std::string &markerPath);
    // True while the process that wrote the marker is still running.
    bool WriterAlive() const;
};

} // namespace Platform
