// FormatInfoImpl: one capture format of a camera with its frame intervals.
#pragma once

#include <vector>

#include "base/shared_object.h"
#include "media/devices/device_interfaces.h"

namespace Zivi {

// The description of a capability: the subtype's label ("MJPG,", "YUY2,", "RGB32,",
// "RGB24,", or "," for any other) directly followed by "%d x %d" of the size.
QString DescribeCapability(const QString &subtype, int width, int height);

class FormatInfoImpl : public IFormatInfo {
public:
    using Interfaces = InterfaceList<IFormatInfo>;

    const QString &GetDescription() override { return description_; }
    HRESULT GetMediaType(CaptureMediaType *type) override;
    HRESULT GetFrameRate(int index, int *rate) override;
    int GetFrameRateIndex() override { return frameRateIndex_; }
    HRESULT SetFrameRateIndex(int index) override;

    const CaptureMediaType &MediaType() const { return mediaType_; }

protected:
    FormatInfoImpl(
        QString description, CaptureMediaType mediaType, std::vector<std::int64_t> frameIntervals);
    ~FormatInfoImpl() override = default;

private:
    const QString description_;
    CaptureMediaType mediaType_;
    const std::vector<std::int64_t> frameIntervals_;
    int frameRateIndex_ = 0;
};

} // namespace Zivi
