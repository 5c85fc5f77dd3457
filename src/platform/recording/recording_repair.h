// Finds recordings in a folder that were never finished (a marker beside the file whose
// writer process is gone, see RecordingMarker) and finalises each in place from the packets
// actually in the file: a torn or unreadable end is cut off (an unreadable packet with good
// ones after it stays; readers skip it), the file's size, durations and packet counts are
// written into the header, and a seeking index is appended. Then the marker goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct RecordingRepair {
    enum class Outcome {
        Repaired, // finalised with the packets it holds
        Removed, // the file was missing or too short for a packet: file and marker removed
        Failed, // file and marker left as they were (an unreadable header, an I/O error)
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
