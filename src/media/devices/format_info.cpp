/*
 * Builds the display label of a camera capability and implements IFormatInfo over one media type
 * and its frame intervals. SetFrameRateIndex writes the chosen interval into the stored media
 * type, and GetMediaType copies that type out.
 */
#include "media/devices/format_info.h"

#include "platform/camera/camera_capabilities.h"

namespace Zivi {

QString DescribeCapability(const QString &subtype, int width, int height)
{
    // A subtype not listed gets a bare comma. Example: "NV12" at 640x480 gives ",640 x 480".
    QString label = QStringLiteral(",");
    if (subtype == u"MJPG" || subtype == u"YUY2")
        label = subtype + u',';
    else if (subtype == u"BGRx" || subtype == u"BGRA")
        label = QStringLiteral("RGB32,");
    else if (subtype == u"BGR")
        label = QStringLiteral("RGB24,");
    return label + QStringLiteral("%1 x %2").arg(width).arg(height);
}

FormatInfoImpl::FormatInfoImpl(
    QString description, CaptureMediaType mediaType, std::vector<std::int64_t> frameIntervals)
    : description_(std::move(description))
    , mediaType_(std::move(mediaType))
    , frameIntervals_(std::move(frameIntervals))
{
}

HRESULT FormatInfoImpl::GetMediaType(CaptureMediaType *type)
{
    if (!type) return E_POINTER;
    *type = mediaType_;
    return S_OK;
}

HRESULT FormatInfoImpl::GetFrameRate(int index, int *rate)
{
    if (index < 0 || static_cast<std::size_t>(index) >= frameIntervals_.size()) return E_INVALIDARG;
    if (!rate) return E_POINTER;
    const std::int64_t interval = frameIntervals_[static_cast<std::size_t>(index)];
    *rate = interval > 0 ? static_cast<int>(Platform::kHundredNanosecondsPerSecond / interval) : 0;
    return S_OK;
}

HRESULT FormatInfoImpl::SetFrameRateIndex(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= frameIntervals_.size()) return E_INVALIDARG;
    frameRateIndex_ = index;
    // The index and averageTimePerFrame change together, and a bad index changes neither.
    mediaType_.averageTimePerFrame = frameIntervals_[static_cast<std::size_t>(index)];
    return S_OK;
}

} // namespace Zivi
