// The programs a user would open a recording with: ffprobe and GStreamer's ASF demuxer.
// Either may be missing on a machine; the checks then say so and the test skips them.
#pragma once

#include <optional>
#include <string>

struct ExternalCheck {
    bool available = false; // the reader is installed
    bool opened = false;
    double durationSeconds = -1;
    int streams = 0;
    bool seeked = false; // a seek to the middle went through (GStreamer only)
    std::string detail; // what went wrong, or the reader's output
};

// ffprobe's format duration and stream count.
ExternalCheck CheckWithFfprobe(const std::string &path);

// filesrc ! decodebin ! fakesinks: plays to paused, reads the duration and seeks to the
// middle.
ExternalCheck CheckWithGStreamer(const std::string &path);
