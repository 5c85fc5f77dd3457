// Recordings that were never finished: a writer killed part-way, a file with a torn end, a
// full disk or a file size limit; and what the repair leaves alone.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "external_readers.h"
#include "media_probe.h"
#include "platform/recording/recording_marker.h"
#include "platform/recording/recording_repair.h"
#include "platform/recording/recording_writer.h"
#include "recording_test_support.h"

using Platform::RecordingError;
using Platform::RecordingMarker;
using Platform::RecordingRepair;
using Platform::RecordingWriter;
using Platform::RepairUnfinishedRecordings;

namespace {

// Writer timestamps are in 100-ns units: ten million a second, so frame i at 30 a second is i *
// kSecond / 30.
constexpr std::int64_t kSecond = 10'000'000;

class RecordingRepairTest : public ::testing::Test {
protected:
    std::string Folder() const { return folder_.path().toStdString(); }
    std::string PathOf(const std::string &name) const { return Folder() + "/" + name; }

    // A recording killed after about two seconds, repaired; the time of its last frame.
    std::int64_t KilledAndRepaired(const std::string &path, bool withSound)
    {
        const KilledRecording killed = RecordAndKill(path, 2000, withSound);
        EXPECT_TRUE(killed.childRan);
        EXPECT_TRUE(FileExists(RecordingMarker::PathFor(path)));
        const auto reports = RepairUnfinishedRecordings(Folder());
        EXPECT_EQ(reports.size(), 1u);
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].outcome, RecordingRepair::Outcome::Repaired) << reports[0].message;
            EXPECT_EQ(reports[0].path, path);
        }
        EXPECT_FALSE(FileExists(RecordingMarker::PathFor(path)));
        return killed.lastWrittenMs;
    }

    QTemporaryDir folder_;
};

// A marker whose writer has ended: that of a child that exited at once.
RecordingMarker DeadMarker()
{
    // The child exits at once and is reaped, so the marker names a process that has ended.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    RecordingMarker dead;
    dead.pid = child;
    dead.processStart = 1;
    return dead;
}

void WriteWholeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    // Replaces the file's contents with the given bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(RecordingRepairTest, KilledRecordingIsRepairedWithEverythingOlderThanASecond)
{
    const std::string path = PathOf("killed.wmv");
    const std::int64_t lastMs = KilledAndRepaired(path, true);
    // The child wrote at least two seconds of frames before it was killed.
    ASSERT_GE(lastMs, 2000);

    const auto file = ProbeFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->streams.size(), 2u);
    const auto &frames = file->streams[0].packets;
    ASSERT_FALSE(frames.empty());
    // Repair keeps the frames up to the last second written: with lastMs 2300 the last kept frame
    // lies between 1300 and 2300.
    EXPECT_GE(frames.back().ptsMs, lastMs - 1000);
    EXPECT_LE(frames.back().ptsMs, lastMs);
    // Frames 1/30 s apart from 0 on: none lost in between.
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i].ptsMs, std::int64_t(i) * 1000 / 30);
    EXPECT_NEAR(file->durationSeconds, lastMs / 1000.0, 1.0);
    EXPECT_FALSE(file->streams[1].packets.empty());
    ExpectIndexPointsAtKeyFrames(file->streams[0]);

    // Seeking to the middle must land at or just before it, within the one-second gap between key
    // frames.
    const auto seekedTo = DecodeAfterSeek(path, file->durationSeconds / 2);
    ASSERT_TRUE(seekedTo);
    EXPECT_LE(*seekedTo, file->durationSeconds / 2 + 0.05);
    EXPECT_GE(*seekedTo, file->durationSeconds / 2 - 1.1); // a key frame every second
}

TEST_F(RecordingRepairTest, TornEndIsCutOffAndNoWholePacketLost)
{
    const std::string path = PathOf("torn.wmv");
    const KilledRecording killed = RecordAndKill(path, 1000, false);
    ASSERT_TRUE(killed.childRan);
    const auto before = ProbeFile(path); // unfinished files read up to their end already
    ASSERT_TRUE(before);
    // The frame count is taken before anything is appended to the file.
    const std::size_t framesBefore = before->streams[0].packets.size();
    {
        // Half a packet of rubbish, as a write cut short would leave, after a packet's worth
        // of zeros, as a file system may leave after a crash.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // The 3200 zeros are one packet's worth; with the 1234 bytes of rubbish the repair must
        // cut 4434 bytes.
        const std::vector<char> zeros(3200, 0), rubbish(1234, '\x5a');
        out.write(zeros.data(), std::streamsize(zeros.size()));
        out.write(rubbish.data(), std::streamsize(rubbish.size()));
    }
    const auto reports = RepairUnfinishedRecordings(Folder());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, RecordingRepair::Outcome::Repaired) << reports[0].message;
    EXPECT_EQ(reports[0].bytesCut, 3200u + 1234u);
    EXPECT_GT(reports[0].packetsKept, 0u);

    const auto after = ProbeFile(path);
    ASSERT_TRUE(after);
    // The same number of frames and the same payload bytes: the appended bytes were cut and
    // nothing whole was lost.
    EXPECT_EQ(after->streams[0].packets.size(), framesBefore);
    EXPECT_EQ(after->streams[0].bytes, before->streams[0].bytes);
    // The duration the repair writes into the file matches the one it reports.
    EXPECT_NEAR(after->durationSeconds, double(reports[0].durationMs) / 1000, 0.01);
}

TEST_F(RecordingRepairTest, RepairLeavesFinishedLiveAndUnmarkedFilesAlone)
{
    const KilledRecording killed = RecordAndKill(PathOf("raw.wmv"), 500, false);
    ASSERT_TRUE(killed.childRan);
    const auto raw = ReadWholeFile(PathOf("raw.wmv"));
    // Without its marker the unfinished file is no longer the repair's business.
    ASSERT_EQ(unlink(RecordingMarker::PathFor(PathOf("raw.wmv")).c_str()), 0); // now unmarked

    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(PathOf("finished.wmv"), { 160, 90, 10, 100000 }).ok());
        ASSERT_TRUE(writer.WriteVideoFrame(TestPicture(160, 90, 0).data(), 160, 90, 0).ok());
        ASSERT_TRUE(writer.Finish().ok());
    }
    const auto finished = ReadWholeFile(PathOf("finished.wmv"));
    // An unfinished file whose writer (this process) is still running.
    {
        // A copy of the unfinished file, marked as written by this process, which is still
        // running.
        WriteWholeFile(PathOf("live.wmv"), raw);
        ASSERT_EQ(
            RecordingMarker::ForThisProcess(33).Write(RecordingMarker::PathFor(PathOf("live.wmv"))),
            0);
    }

    // None of the three gets a report, each file is unchanged byte for byte, and the live file
    // keeps its marker.
    EXPECT_TRUE(RepairUnfinishedRecordings(Folder()).empty());
    EXPECT_EQ(ReadWholeFile(PathOf("raw.wmv")), raw);
    EXPECT_EQ(ReadWholeFile(PathOf("finished.wmv")), finished);
    EXPECT_EQ(ReadWholeFile(PathOf("live.wmv")), raw);
    EXPECT_TRUE(FileExists(RecordingMarker::PathFor(PathOf("live.wmv"))));
}

TEST_F(RecordingRepairTest, MarkersWithoutARecordingAreCleanedUp)
{
    const RecordingMarker dead = DeadMarker();
    // gone.wmv has a marker but no file; empty.wmv gets only four bytes. Both are removed together
    // with their markers.
    ASSERT_EQ(dead.Write(RecordingMarker::PathFor(PathOf("gone.wmv"))), 0);
    ASSERT_EQ(dead.Write(RecordingMarker::PathFor(PathOf("empty.wmv"))), 0);
    WriteWholeFile(PathOf("empty.wmv"), { 0x30, 0x26, 0xb2, 0x75 }); // header cut short

    auto reports = RepairUnfinishedRecordings(Folder());
    ASSERT_EQ(reports.size(), 2u);
    for (const RecordingRepair &report : reports) {
        SCOPED_TRACE(report.path);
        EXPECT_EQ(report.outcome, RecordingRepair::Outcome::Removed) << report.message;
        EXPECT_FALSE(FileExists(report.path));
        EXPECT_FALSE(FileExists(RecordingMarker::PathFor(report.path)));
    }
}

TEST_F(RecordingRepairTest, DamagedFilesLoseOnlyWhatIsDamaged)
{
    const std::string killed = PathOf("killed.wmv");
    ASSERT_TRUE(RecordAndKill(killed, 1000, false).childRan);
    const std::vector<std::uint8_t> raw = ReadWholeFile(killed);
    const auto before = ProbeFile(killed);
    ASSERT_TRUE(before);
    const auto &framesBefore = before->streams[0].packets;
    ASSERT_EQ(unlink(killed.c_str()), 0);
    ASSERT_EQ(unlink(RecordingMarker::PathFor(killed).c_str()), 0);

    // The data object's identifier; its 50-byte header comes before the first packet.
    const std::vector<std::uint8_t> dataObject { 0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C };
    const auto found = std::search(raw.begin(), raw.end(), dataObject.begin(), dataObject.end());
    ASSERT_NE(found, raw.end());
    // The first packet begins 50 bytes after the identifier's start.
    const std::size_t firstPacket = std::size_t(found - raw.begin()) + 50;
    // More than eight packets of 3200 bytes follow, so the overwritten sixth packet lies well
    // inside the file.
    ASSERT_GT(raw.size(), firstPacket + 8 * 3200);

    // A packet in the middle overwritten: the packets after it are kept.
    std::vector<std::uint8_t> middle = raw;
    // The sixth packet, at firstPacket + 5 * 3200, is filled with 0xFF.
    std::fill_n(middle.begin() + std::ptrdiff_t(firstPacket + 5 * 3200), 3200, 0xFF);
    // The header's size unreadable: the file is left for someone to look at.
    std::vector<std::uint8_t> header = raw;
    std::fill_n(header.begin() + 16, 8, 0xFF);
    WriteWholeFile(PathOf("middle.wmv"), middle);
    WriteWholeFile(PathOf("header.wmv"), header);
    // Markers from a process that has ended, so the repair takes both files.
    const RecordingMarker dead = DeadMarker();
    ASSERT_EQ(dead.Write(RecordingMarker::PathFor(PathOf("middle.wmv"))), 0);
    ASSERT_EQ(dead.Write(RecordingMarker::PathFor(PathOf("header.wmv"))), 0);

    const auto reports = RepairUnfinishedRecordings(Folder());
    ASSERT_EQ(reports.size(), 2u);
    for (const RecordingRepair &report : reports) {
        SCOPED_TRACE(report.message);
        if (report.path == PathOf("header.wmv")) {
            EXPECT_EQ(report.outcome, RecordingRepair::Outcome::Failed);
            EXPECT_EQ(ReadWholeFile(report.path), header);
            EXPECT_TRUE(FileExists(RecordingMarker::PathFor(report.path)));
            continue;
        }
        EXPECT_EQ(report.outcome, RecordingRepair::Outcome::Repaired);
        // packetsKept must equal the number of whole 3200-byte slots after the first packet: with
        // 40000 bytes after it, 12.
        EXPECT_EQ(report.packetsKept, (raw.size() - firstPacket) / 3200);
        const auto after = ProbeFile(report.path);
        ASSERT_TRUE(after);
        const auto &framesAfter = after->streams[0].packets;
        ASSERT_FALSE(framesAfter.empty());
        EXPECT_LT(framesAfter.size(), framesBefore.size());
        // At most three frames are lost, and the last frame's time is unchanged, so the packets
        // after the damage were kept.
        EXPECT_GE(framesAfter.size() + 3, framesBefore.size());
        EXPECT_EQ(framesAfter.back().ptsMs, framesBefore.back().ptsMs);
    }
}

// Fills the file until a write fails; the failure, the next write's and Finish's results.
struct FullResult {
    // failed is the first write that failed, next the write tried after it, finish the result of
    // Finish.
    Platform::RecordingResult failed, next, finish;
    int framesWritten = 0;
    bool open = true;
};

FullResult RecordUntilFull(const std::string &path)
{
    FullResult result;
    RecordingWriter writer;
    if (!writer.Open(path, { 640, 360, 30, 640 * 360 * 6 }).ok()) return result;
    // At most 3000 frames at thirty a second; the loop stops at the first failed write.
    for (int i = 0; i < 3000; ++i) {
        const auto written
            = writer.WriteVideoFrame(TestPicture(640, 360, i).data(), 640, 360, i * kSecond / 30);
        if (!written.ok()) {
            result.failed = written;
            break;
        }
        ++result.framesWritten;
    }
    // A write long after the failure must still fail, and the writer must report itself closed.
    result.next = writer.WriteVideoFrame(TestPicture(640, 360, 0).data(), 640, 360, 1000 * kSecond);
    result.open = writer.IsOpen();
    result.finish = writer.Finish();
    return result;
}

void ExpectFinalisedUpToTheFailure(const std::string &path, int framesWritten, std::uint64_t limit)
{
    EXPECT_FALSE(FileExists(RecordingMarker::PathFor(path)));
    // The finished file must not exceed the limit, must hold more than ten frames and no more than
    // were written, and must state a duration within 0.1 s of its last frame.
    EXPECT_LE(ReadWholeFile(path).size(), limit);
    const auto file = ProbeFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->streams.size(), 1u);
    const auto &frames = file->streams[0].packets;
    // Everything but the frames of the packet that did not fit.
    EXPECT_GT(frames.size(), 10u);
    EXPECT_LE(frames.size(), std::size_t(framesWritten));
    EXPECT_NEAR(file->durationSeconds, double(frames.back().ptsMs) / 1000, 0.1);
    EXPECT_TRUE(DecodeAfterSeek(path, file->durationSeconds / 2));
}

void ExpectFailure(const FullResult &r, int error)
{
    EXPECT_EQ(r.failed.error, RecordingError::WriteFailed);
    EXPECT_EQ(r.failed.systemError, error);
    // The message has to include the system's text for the error.
    EXPECT_NE(r.failed.message.find(std::strerror(error)), std::string::npos) << r.failed.message;
    EXPECT_EQ(r.next.error, RecordingError::WriteFailed);
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.finish.systemError, error);
}

TEST_F(RecordingRepairTest, FullDiskFinalisesWhatWasWritten)
{
    const std::string mountPoint = PathOf("small");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    // Mounting needs privileges the test may lack; it then skips instead of failing.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=400k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    // Unmounts on every way out of the test body, before the fixture's temporary folder is
    // removed.
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount { mountPoint };
    const std::string path = mountPoint + "/full.wmv";
    const FullResult result = RecordUntilFull(path);
    ExpectFailure(result, ENOSPC);
    ExpectFinalisedUpToTheFailure(path, result.framesWritten, 400 * 1024);
}

TEST_F(RecordingRepairTest, FileSizeLimitFinalisesWhatWasWritten)
{
    // The limit applies in a child process only; SIGXFSZ ignored turns it into EFBIG.
    const std::string path = PathOf("limited.wmv");
    // 300 KiB, the largest file the child may write.
    const rlim_t limit = 300 * 1024;
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of the signal
        // killing the child.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize { limit, limit };
        setrlimit(RLIMIT_FSIZE, &fileSize);
        const FullResult result = RecordUntilFull(path);
        // Seven ints sent through the pipe: error code, system error, next error, open as 0 or 1,
        // Finish's system error, frames written, and whether the message names EFBIG.
        const int values[] = { int(result.failed.error), result.failed.systemError,
            int(result.next.error), result.open, result.finish.systemError, result.framesWritten,
            result.failed.message.find(std::strerror(EFBIG)) != std::string::npos };
        // _exit leaves the forked copy without running the test framework's or static destructors;
        // the exit code says whether the whole report was written.
        _exit(write(report[1], values, sizeof values) == sizeof values ? 0 : 1);
    }
    close(report[1]);
    int values[7] = {};
    // Received only when the full array arrived; a short read fails the test below.
    const bool received = read(report[0], values, sizeof values) == sizeof values;
    close(report[0]);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(received);
    EXPECT_EQ(RecordingError(values[0]), RecordingError::WriteFailed);
    EXPECT_EQ(values[1], EFBIG);
    EXPECT_EQ(RecordingError(values[2]), RecordingError::WriteFailed);
    EXPECT_FALSE(values[3]);
    EXPECT_EQ(values[4], EFBIG);
    EXPECT_TRUE(values[6]) << "the message names the reason";
    // The parent checks the file the child wrote, using the child's frame count.
    ExpectFinalisedUpToTheFailure(path, values[5], limit);
}

// Readers a user has, each over a finished and a repaired file; each skips when it is not
// installed.
struct Reader {
    const char *name;
    ExternalCheck (*check)(const std::string &path);
    // ffprobe's check reads no seek result, so seeked is checked only where this is true.
    bool seeks; // the check seeks to the middle
};

// Gives the test framework a readable name to print for a parameter.
void PrintTo(const Reader &reader, std::ostream *out)
{
    *out << reader.name;
}

class RecordingReadersTest : public RecordingRepairTest,
                             public ::testing::WithParamInterface<Reader> { };

TEST_P(RecordingReadersTest, ReadFinishedAndRepairedFiles)
{
    // A path that does not exist is checked only to learn whether the reader is installed.
    if (!GetParam().check("/nonexistent").available)
        GTEST_SKIP() << GetParam().name << " is not installed";
    const std::string finished = PathOf("finished.wmv");
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(finished, { 640, 360, 30, 640 * 360 * 6 }).ok());
    ASSERT_TRUE(writer.AddAudioStream({ 48000, 2, 16, false }).ok());
    // Ninety frames at thirty a second make the three seconds expected below.
    ASSERT_TRUE(WriteFrames(writer, 640, 360, 90, 30, 6400));
    ASSERT_TRUE(writer.Finish().ok());
    const std::string repaired = PathOf("repaired.wmv");
    // The last frame's time in milliseconds, turned into seconds.
    const double repairedSeconds = KilledAndRepaired(repaired, true) / 1000.0;

    for (const auto &[path, seconds] :
        { std::pair { finished, 3.0 }, std::pair { repaired, repairedSeconds } }) {
        SCOPED_TRACE(path);
        const ExternalCheck check = GetParam().check(path);
        EXPECT_TRUE(check.opened) << check.detail;
        // Both files hold a video and an audio stream.
        EXPECT_EQ(check.streams, 2);
        EXPECT_NEAR(check.durationSeconds, seconds, 1.0);
        if (GetParam().seeks) {
            EXPECT_TRUE(check.seeked) << check.detail;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, RecordingReadersTest,
    ::testing::Values(Reader { "ffprobe", CheckWithFfprobe, false },
        Reader { "GStreamer's ASF demuxer (asfdemux)", CheckWithGStreamer, true }),
    [](const ::testing::TestParamInfo<Reader> &param) {
        // Names the tests by position: index 0 is ffprobe, the other GStreamer.
        return param.index == 0 ? std::string("ffprobe") : std::string("GStreamer");
    });

} // namespace
