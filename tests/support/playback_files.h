// Short video files made by GStreamer for playback tests: a moving test picture in MJPG
// ".avi", H.264 ".mp4" or WMV ".wmv", with or without a 440 Hz tone.
#pragma once

#include <QString>

namespace Zivi::Testing {

enum class VideoContainer { AviMjpg, Mp4H264, WmvAsf };

struct VideoFileRecipe {
    VideoContainer container = VideoContainer::AviMjpg;
    int width = 64;
    int height = 48;
    int frames = 10;
    int framesPerSecond = 5; // a low rate gives a long file of few frames
    bool sound = false;
};

// Writes the file; false (with GStreamer's reason on standard error) when it cannot be made.
bool MakeVideoFile(const QString &path, const VideoFileRecipe &recipe);

} // namespace Zivi::Testing
