/*
 * Looks in a folder for markers whose writer no longer runs and finalises each recording from the
 * data packets it holds. ScanPackets turns the packets into the totals and key-frame index that
 * Asf::FinaliseFile writes; Repair opens the file, chooses between removing it, leaving it and
 * finalising it, and fills the report. The marker is removed only when the file was finalised,
 * missing or too short, so a repair that failed is attempted again on a later run.
 */
#include "platform/recording/recording_repair.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/recording/asf_layout.h"
#include "platform/recording/recording_marker.h"

namespace Platform {

namespace {

    struct ScanResult {
        Asf::FileTotals totals;
        Asf::IndexBuilder index;
    };

    // Reads the data packets in order and collects what finalising needs: the count up to the
    // last packet that parses (a torn or unwritten end is cut off), the latest presentation end
    // and the key frames.
    ScanResult ScanPackets(int fd, const Asf::HeaderFields &header, std::uint64_t fileSize,
        std::uint32_t frameIntervalMs)
    {
        ScanResult scan;
        scan.totals.endTimeMs = Asf::kPrerollMs;
        // Only whole packets count: with the first packet at 5000, 3200-byte packets and a
        // 15000-byte file, 3 packets fit and the last 400 bytes are left out. A packet count
        // already in the header caps this.
        std::uint64_t available = fileSize > header.firstPacketOffset
            ? (fileSize - header.firstPacketOffset) / header.packetSize
            : 0;
        if (header.finishedPacketCount)
            available = std::min(available, *header.finishedPacketCount);

        std::vector<std::uint8_t> packet(header.packetSize);
        // The key frame being read: its time and first packet, while its payloads continue.
        bool inKeyFrame = false;
        std::uint32_t keyTime = 0;
        std::uint64_t keyFirst = 0;
        for (std::uint64_t n = 0; n < available; ++n) {
            const auto offset
                = static_cast<off_t>(header.firstPacketOffset + n * header.packetSize);
            // A short read ends the scan; nothing after it is counted.
            if (pread(fd, packet.data(), packet.size(), offset)
                != static_cast<ssize_t>(packet.size()))
                break;
            const Asf::PacketSummary summary = Asf::ParsePacket(packet.data(), header.packetSize);
            if (!summary.valid) {
                // Kept as it is when valid packets follow (readers skip it), cut off when not.
                inKeyFrame = false;
                continue;
            }
            // The count stops at the last valid packet, so invalid packets at the end fall outside
            // it while those between valid ones stay.
            scan.totals.packetCount = n + 1;
            for (const auto &payload : summary.payloads) {
                const bool video = payload.stream == Asf::kVideoStreamNumber;
                // Presentation times already include the preroll; a video payload ends one frame
                // interval after its start, while an audio payload moves the end only to its start
                // time.
                const std::uint64_t end
                    = std::uint64_t { payload.presentationTime } + (video ? frameIntervalMs : 0);
                scan.totals.endTimeMs = std::max(scan.totals.endTimeMs, end);
                if (!video) continue;
                // A key frame starts at its payload with offset 0 and ends at the payload reaching
                // objectSize, possibly the same one; the entry spans packets keyFirst to n.
                if (payload.keyFrame && payload.objectOffset == 0) {
                    inKeyFrame = true;
                    keyTime = payload.presentationTime;
                    keyFirst = n;
                }
                if (inKeyFrame && payload.objectOffset + payload.length >= payload.objectSize) {
                    scan.index.AddKeyFrame(keyTime, keyFirst, n);
                    inKeyFrame = false;
                }
            }
        }
        return scan;
    }

    RecordingRepair Repair(
        const std::string &path, const std::string &markerPath, const RecordingMarker &marker)
    {
        RecordingRepair report;
        report.path = path;
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // A marker with no file beside it is removed; any other open error leaves both for a
            // later run, with outcome Failed.
            if (error == ENOENT) {
                unlink(markerPath.c_str());
                report.outcome = RecordingRepair::Outcome::Removed;
                report.message = path + ": no file beside the marker; marker removed";
            } else {
                report.message = path + ": cannot open: " + std::strerror(error);
            }
            return report;
        }
        struct stat info { };
        fstat(fd, &info);
        const auto fileSize = static_cast<std::uint64_t>(info.st_size);
        const std::optional<Asf::HeaderFields> header = Asf::ReadHeader(fd);
        if (!header) {
            close(fd);
            // An unreadable header in a file at least a packet long leaves file and marker
            // untouched, reported as Failed.
            if (fileSize >= Asf::kPacketSize) {
                report.message
                    = path + ": no recording header this program can read; left as it is";
                return report;
            }
            // Too short to hold a single data packet: nothing was recorded.
            unlink(path.c_str());
            unlink(markerPath.c_str());
            report.outcome = RecordingRepair::Outcome::Removed;
            report.bytesCut = fileSize;
            report.message = path + ": nothing was recorded; file removed";
            return report;
        }

        const ScanResult scan = ScanPackets(fd, *header, fileSize, marker.frameIntervalMs);
        // dataEnd is where the kept packets end; bytes past it are reported as cut.
        const std::uint64_t dataEnd
            = header->firstPacketOffset + scan.totals.packetCount * header->packetSize;
        const int error = Asf::FinaliseFile(fd, *header, scan.totals, scan.index);
        close(fd);
        if (error != 0) {
            report.message = path + ": cannot finalise: " + std::strerror(error);
            return report;
        }
        unlink(markerPath.c_str());
        report.outcome = RecordingRepair::Outcome::Repaired;
        report.packetsKept = scan.totals.packetCount;
        // When the header already held a finished packet count, nothing is reported as cut.
        report.bytesCut
            = fileSize > dataEnd && !header->finishedPacketCount ? fileSize - dataEnd : 0;
        // endTimeMs starts at kPrerollMs and only grows, so this difference cannot go negative.
        report.durationMs = scan.totals.endTimeMs - Asf::kPrerollMs;
        report.message = path + ": repaired, " + std::to_string(report.packetsKept) + " packets, "
            + std::to_string(report.durationMs) + " ms, " + std::to_string(report.bytesCut)
            + " bytes cut";
        return report;
    }

} // namespace

std::vector<RecordingRepair> RepairUnfinishedRecordings(const std::string &folder)
{
    std::vector<RecordingRepair> reports;
    std::error_code error;
    std::vector<std::filesystem::path> markers;
    // Markers are gathered before any repair because repairs remove entries from the folder being
    // iterated. An unreadable folder yields an empty list through error instead of an exception.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string &suffix = RecordingMarker::kSuffix;
        // The name must be longer than the suffix so the recording path left after stripping it is
        // not empty.
        if (name.size() > suffix.size() && name.ends_with(suffix) && entry.is_regular_file(error))
            markers.push_back(entry.path());
    }
    for (const auto &markerPath : markers) {
        const std::optional<RecordingMarker> marker = RecordingMarker::Read(markerPath.string());
        // An unreadable marker is skipped, as is one whose writer still runs.
        if (!marker || marker->WriterAlive()) continue;
        std::string path = markerPath.string();
        path.resize(path.size() - RecordingMarker::kSuffix.size());
        reports.push_back(Repair(path, markerPath.string(), *marker));
    }
    return reports;
}

} // namespace Platform
