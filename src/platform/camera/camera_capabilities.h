// The capture capabilities of a camera, read from the caps its device reports: one entry per
// caps structure and frame size, in the caps' order.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

typedef struct _GstCaps GstCaps;

namespace Platform {

inline constexpr std::int64_t kHundredNanosecondsPerSecond = 10'000'000;

struct CameraCapability {
    // "MJPG" for image/jpeg, the format name for raw video ("YUY2", "NV12", ...), the
    // media type's own name otherwise ("H264" for video/x-h264).
    QString subtype;
    int width = 0;
    int height = 0;
    // Frame intervals in 100-ns units, in the order of the caps' frame rates; empty when
    // the caps name none.
    std::vector<std::int64_t> frameIntervals;

    friend bool operator==(const CameraCapability &, const CameraCapability &) = default;
};

// A fixed size gives one entry, a size range its largest size, lists of widths and heights
// one entry per pair. A frame rate is a fraction, a list of fractions, or a range, which
// gives the common rates inside it (fastest first) or else its upper end. Rates of zero
// (variable rate) are left out.
std::vector<CameraCapability> CapabilitiesFromCaps(const GstCaps *caps);

} // namespace Platform
