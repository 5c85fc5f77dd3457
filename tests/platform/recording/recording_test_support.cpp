/*
 * Builds the data the recording tests feed to the writer, plus the checks and helpers they share.
 * TestPicture and TestSound make repeatable picture and sound data from an index. WriteFrames
 * stamps that data in 100 ns units and passes it to a RecordingWriter. RecordAndKill forks a child
 * that records in real time through RecordInChild and reports each written frame's time over a
 * pipe, so the parent can SIGKILL it at a chosen point and learn how far it got.
 */
#include "recording_test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Each pixel takes 4 bytes: byte 0 is blue, 1 green, 2 red, and 3 is always 0xFF. The same index
// always gives the same picture, because the grain seed depends only on the index.
std::vector<std::uint8_t> TestPicture(int width, int height, int index)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t seed = 2654435761u * static_cast<std::uint32_t>(index + 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t *p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool top = y < height / 4;
            if (top && x < width / 4) {
                p[0] = 0, p[1] = 0, p[2] = 255; // red
            } else if (top && x >= width * 3 / 4) {
                p[0] = 255, p[1] = 0, p[2] = 0; // blue
            } else {
                // Gradients that move with the index, and some grain on top.
                seed = seed * 1664525u + 1013904223u;
                // The top 5 bits of the seed give 0–31, so the grain runs from -16 to 15, and the
                // clamps keep each channel within 0–255.
                const int grain = static_cast<int>(seed >> 27) - 16;
                p[0] = static_cast<std::uint8_t>(std::clamp((x + 3 * index) % 256 + grain, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp((y + 5 * index) % 256 + grain, 0, 255));
                p[2] = static_cast<std::uint8_t>(
                    std::clamp(((x ^ y) + index) % 256 + grain, 0, 255));
            }
            p[3] = 0xFF;
        }
    }
    return pixels;
}

std::vector<std::uint8_t> TestSound(std::size_t count, int index)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + index * 13);
    return bytes;
}

bool WriteFrames(Platform::RecordingWriter &writer, int width, int height, int count,
    int framesPerSecond, std::size_t soundPerFrame)
{
    for (int i = 0; i < count; ++i) {
        // Frame i is at i × 10,000,000 / framesPerSecond, in 100 ns units; at 30 fps, frame 1 is
        // at 333,333 and frame 30 at exactly one second.
        const std::int64_t time = std::int64_t { i } * 10'000'000 / framesPerSecond;
        if (soundPerFrame != 0
            && !writer.WriteAudio(TestSound(soundPerFrame, i).data(), soundPerFrame, time).ok())
            return false;
        if (!writer.WriteVideoFrame(TestPicture(width, height, i).data(), width, height, time).ok())
            return false;
    }
    return true;
}

void ExpectIndexPointsAtKeyFrames(const ProbedStream &video)
{
    ASSERT_FALSE(video.index.empty()) << "no index";
    ASSERT_FALSE(video.packets.empty());
    EXPECT_GE(video.index.back().timeMs, video.packets.back().ptsMs - 1000);
    for (const ProbedIndexEntry &entry : video.index) {
        // For each entry, the last key packet in packet order at or before the entry's time is the
        // one its position must match.
        const ProbedPacket *latest = nullptr;
        for (const ProbedPacket &packet : video.packets) {
            if (packet.key && packet.ptsMs <= entry.timeMs) latest = &packet;
        }
        ASSERT_NE(latest, nullptr) << "entry at " << entry.timeMs << " ms";
        EXPECT_EQ(entry.position, latest->position) << "entry at " << entry.timeMs << " ms";
    }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

bool FileExists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

namespace {

// Runs only in the forked child and leaves through _exit with one code per failed step (2 to 6),
// so no atexit handlers run in the child.
[[noreturn]] void RecordInChild(const std::string &path, bool withSound, int reportFd)
{
    Platform::RecordingWriter writer;
    if (!writer.Open(path, { 640, 360, 30, 640 * 360 * 6 }).ok()) _exit(2);
    if (withSound && !writer.AddAudioStream({ 48000, 2, 16, false }).ok()) _exit(3);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30 * 60; ++i) {
        const std::int64_t time = std::int64_t { i } * 10'000'000 / 30;
        // Paces frames in real time: time is in 100 ns, so time / 10 is microseconds after start,
        // and frame 30 is released one second in.
        std::this_thread::sleep_until(start + std::chrono::microseconds(time / 10));
        if (withSound) {
            // 1/30 s of sound, stamped with the frame's time.
            if (!writer.WriteAudio(TestSound(6400, i).data(), 6400, time).ok()) _exit(4);
        }
        if (!writer.WriteVideoFrame(TestPicture(640, 360, i).data(), 640, 360, time).ok()) _exit(5);
        const std::int64_t ms = time / 10'000;
        if (write(reportFd, &ms, sizeof ms) != sizeof ms) _exit(6);
    }
    _exit(0);
}

} // namespace

KilledRecording RecordAndKill(const std::string &path, int killAfterMs, bool withSound)
{
    KilledRecording result;
    int report[2];
    if (pipe(report) != 0) return result;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        RecordInChild(path, withSound, report[1]);
    }
    // The parent closes its copy of the write end so that read returns 0 once the child is gone,
    // instead of blocking.
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return result;
    }
    std::int64_t ms = -1;
    while (read(report[0], &ms, sizeof ms) == sizeof ms) {
        result.childRan = true;
        result.lastWrittenMs = ms;
        // With killAfterMs 1000, the loop stops at the first report of 1000 ms or later, which is
        // frame 30.
        if (ms >= killAfterMs) break;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Frames the child wrote between its last report read and the kill.
    while (read(report[0], &ms, sizeof ms) == sizeof ms)
        result.lastWrittenMs = ms;
    close(report[0]);
    // childRan stays true only if at least one frame was reported and SIGKILL ended the child; a
    // child that exited with one of its own codes counts as not having run.
    result.childRan = result.childRan && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}
