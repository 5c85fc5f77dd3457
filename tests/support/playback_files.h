// Short video files for playback tests: a moving test picture (or a still one of a single
// colour) in MJPG ".avi", H.264 ".mp4", WMV ".wmv" or MPEG-2 ".mpg" (a program stream, at one
// of the frame rates MPEG-2 allows: 24, 25, 30...) made by GStreamer, or a ".wmv" of the
// program's own recording writer (its frames always of one colour, grey unless one is given),
// with or without a 440 Hz tone.
#pragma once

#include <QString>

namespace Zivi::Testing {

enum class VideoContainer { AviMjpg, Mp4H264, WmvAsf, MpegPs, WmvRecording };

struct VideoFileRecipe {
    VideoContainer container = VideoContainer::AviMjpg;
    int width = 64;
    int height = 48;
    int frames = 10;
    int framesPerSecond = 5; // a low rate gives a long file of few frames
    bool sound = false;
    unsigned colour = 0; // 0xAARRGGBB: a still picture of this colour instead of the ball
};

// Writes the file; false (with the reason on standard error) when it cannot be made.
bool MakeVideoFile(const QString &path, const VideoFileRecipe &recipe);

} // namespace Zivi::Testing
