// The numbers of a recording: its frame rate, its size for a quality, the smaller sizes tried
// when the encoder refuses one, its bit rate, its file name and its running-time text.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace Zivi {

struct RecordingSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const RecordingSize &, const RecordingSize &) = default;
};

// 30, or 10,000,000 / the camera's frame interval (100-ns units) when it is known, capped at 30.
int RecordingFrameRate(std::int64_t averageTimePerFrame);

// The widest picture a quality records: 1920 for 0, 1280 for 1, 640 for 2; 0 (no limit) for
// any other value.
std::uint32_t RecordingWidthLimit(int quality);

// The video size limited by the quality: a video at least as wide as the limit is recorded
// at the limit's width and the height scaled to it (unsigned integer arithmetic).
RecordingSize LimitRecordingSize(RecordingSize video, int quality);

// The next smaller size after the encoder refused `size`: 1281..1920 wide becomes 1280,
// 1025..1280 becomes 1024, 961..1024 becomes 960, 721..960 becomes 720, 641..720 becomes 640,
// with the height scaled by new width / old width; wider than 1920 or 640 and below: halved.
RecordingSize StepDownRecordingSize(RecordingSize size);

// Sizes are stepped down while the width is above this.
inline constexpr std::uint32_t kSmallestRecordingWidth = 64;

// Average bit rate of the video, bits per second: width x height x 6.
std::uint32_t RecordingBitRate(RecordingSize size);

// "YYYY-MM-DD-hhmmss.wmv" for the local time of the start.
QString RecordingFileName(const QDateTime &start);

// "hh:mm:ss", the hours not wrapped (100 hours show as 100).
QString RecordingTimeText(std::int64_t seconds);

} // namespace Zivi
