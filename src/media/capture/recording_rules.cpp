/*
 * Pure helpers that derive a recording's frame rate, size, bit rate, file name and running-time
 * text. The size helpers use integer arithmetic, with the height scaled in 64 bits before
 * narrowing.
 */
#include "media/capture/recording_rules.h"

#include <algorithm>

namespace Zivi {

int RecordingFrameRate(std::int64_t averageTimePerFrame)
{
    if (averageTimePerFrame <= 0) return 30;
    // 333333 gives 30 and 666666 gives 15; 200000 would give 50, which is capped to 30.
    return static_cast<int>(std::min<std::int64_t>(10'000'000 / averageTimePerFrame, 30));
}

std::uint32_t RecordingWidthLimit(int quality)
{
    switch (quality) {
    case 0: return 1920;
    case 1: return 1280;
    case 2: return 640;
    default: return 0;
    }
}

RecordingSize LimitRecordingSize(RecordingSize video, int quality)
{
    const std::uint32_t limit = RecordingWidthLimit(quality);
    // A video exactly as wide as the limit is returned unchanged, since it equals the scaled
    // result. 3840×2160 at quality 0 becomes 1920×1080.
    if (limit == 0 || video.width < limit) return video;
    return {limit, static_cast<std::uint32_t>(std::uint64_t(video.height) * limit / video.width)};
}

RecordingSize StepDownRecordingSize(RecordingSize size)
{
    std::uint32_t width = 0;
    // 3840×2160 halves to 1920×1080, and 640×480 halves to 320×240.
    if (size.width > 1920 || size.width <= 640) return {size.width / 2, size.height / 2};
    if (size.width > 1280) width = 1280;
    else if (size.width > 1024) width = 1024;
    else if (size.width > 960) width = 960;
    else if (size.width > 720) width = 720;
    else width = 640;
    // 1920×1080 steps to 1280×720, and 1000×750 steps to 960×720.
    return {width, static_cast<std::uint32_t>(std::uint64_t(size.height) * width / size.width)};
}

std::uint32_t RecordingBitRate(RecordingSize size)
{
    // 1280×720 gives 5,529,600 bits per second.
    return size.width * size.height * 6;
}

QString RecordingFileName(const QDateTime &start)
{
    const QDate date = start.date();
    const QTime time = start.time();
    return QString::asprintf("%d-%02d-%02d-%02d%02d%02d.wmv", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

QString RecordingTimeText(std::int64_t seconds)
{
    // 3725 seconds gives "01:02:05".
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

} // namespace Zivi
