// What the recording tests share: pictures and sound to record, a recording written in a
// child process that is killed part-way, and whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media_probe.h"
#include "platform/recording/recording_writer.h"

// A BGRx picture: a red block top left and a blue block top right (to catch swapped colour
// channels), the rest gradients that move from picture to picture under some grain, so that
// the encoder has to spend its whole bit rate.
std::vector<std::uint8_t> TestPicture(int width, int height, int index);

// count bytes of sound, different for every chunk index.
std::vector<std::uint8_t> TestSound(std::size_t count, int index);

// Writes count frames of TestPicture at framesPerSecond from time 0, each after
// soundPerFrame bytes of TestSound when that is not 0; false at the first failed write.
bool WriteFrames(Platform::RecordingWriter &writer, int width, int height, int count,
    int framesPerSecond, std::size_t soundPerFrame = 0);

// The file's seeking index as libavformat read it: it reaches the last second, and every
// entry points at the packet of the latest key frame at or before its time.
void ExpectIndexPointsAtKeyFrames(const ProbedStream &video);

std::vector<std::uint8_t> ReadWholeFile(const std::string &path);
bool FileExists(const std::string &path);

struct KilledRecording {
    std::int64_t lastWrittenMs = -1; // time of the last frame the child had written
    bool childRan = false;
};

// Records 640x360 at 30 frames per second (and 48 kHz stereo sound when withSound) in a
// child process, in real time, and kills it with SIGKILL once killAfterMs of frames have
// been written. Returns the time of the last frame the child reported as written.
KilledRecording RecordAndKill(const std::string &path, int killAfterMs, bool withSound);
