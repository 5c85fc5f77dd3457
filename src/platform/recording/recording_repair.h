// Finds recordings in a folder that were never finished (a marker beside the file whose
// writer process is gone, see RecordingMarker) and finalises each in place from the packets
// actually in the file: a torn last packet is cut off, the file's size, durations and packet
// counts are written into the header, and a seeking index is appended. Then the marker goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct RecordingRepair {
    enum class Outcome {
        Repaired, // finalised with the packets it holds
        Removed, // the file held no header (nothing was recorded): file and marker removed
        Failed, // left as it was; message says why
    };
    std::string path; // the recording, not its marker
    Outcome outcome = Outcome::Failed;
    std::uint64_t packetsKept = 0;
    std::uint64_t bytesCut = 0; // torn or unreadable bytes cut from the end
    std::uint64_t durationMs = 0;
    std::string message; // one line for the log
};

// Repairs every unfinished recording directly in folder (not in its subfolders). Recordings
// whose writer is still running are left alone and not listed.
std::vector<RecordingRepair> RepairUnfinishedRecordings(const std::string &folder);

} // namespace Platform
