// What the recording tests share: pictures and sound to record, a recording written in a
// child process that is killed part-way, and whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recording/recording_writer.h"

// A BGRx picture: a red block top left and a blue block top right (to catch swapped colour
// channels), the rest gradients that move from picture to picture under some grain, so that
// the encoder has to spend its whole bit rate.
std::vector<std::uint8_t> TestPicture(int width, int height, int index);

// count bytes of sound, different for every chunk index.
std::vector<std::uint8_t> TestSound(std::size_t count, int index);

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
