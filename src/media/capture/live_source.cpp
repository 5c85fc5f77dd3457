/*
 * Runs the live camera page: it opens a camera from the device list on a camera pipeline and sends
 * that pipeline's format reports, frames and loss events to handlers on this object. Camera
 * controls go to controls_, and recording requests go to recording_. OpenCamera, CloseDevice and
 * the control setters hold lock_ while they touch the pipeline or the controls. Controls are
 * attached before the pipeline starts, so the first format report can read the brightness range.
 * StopPipeline clears the frame handler before stopping, so no frame is drawn during teardown.
 */
#include "media/capture/live_source.h"

#include <cmath>
#include <numeric>
#include <vector>

#include "base/log.h"
#include "media/devices/device_enumerator.h"
#include "platform/camera_controls/brightness_scale.h"
#include "platform/capture/renderer_attach.h"
#include "settings/text_table.h"

namespace Zivi {

// Turns a 100-ns frame interval back into a rational rate. 333333 gives 30/1, since 10,000,000/30
// truncates to 333333. 333666 fails the /1 check, but 10,010,000,000/333666 rounds to 30000, and
// 10,010,000,000/30000 truncates to 333666, so the result is 30000/1001. 300000 fails both checks
// and falls back to gcd 100000, giving 100/3.
Platform::CameraFormat CameraFormatOf(const CaptureMediaType &type)
{
    Platform::CameraFormat format;
    format.width = type.width;
    format.height = type.height;
    const std::int64_t interval = type.averageTimePerFrame;
    if (interval <= 0) return format; // 0/1: the camera's own rate
    for (const std::int64_t denominator : { std::int64_t { 1 }, std::int64_t { 1001 } }) {
        const std::int64_t numerator
            = std::llround(static_cast<double>(Platform::kHundredNanosecondsPerSecond)
                * static_cast<double>(denominator) / static_cast<double>(interval));
        // A very large interval rounds the numerator to 0; this guard keeps it out of the division
        // and sends such an interval to the gcd fallback.
        if (numerator > 0
            && Platform::kHundredNanosecondsPerSecond * denominator / numerator == interval) {
            format.framesNumerator = static_cast<int>(numerator);
            format.framesDenominator = static_cast<int>(denominator);
            return format;
        }
    }
    const std::int64_t divisor = std::gcd(Platform::kHundredNanosecondsPerSecond, interval);
    format.framesNumerator = static_cast<int>(Platform::kHundredNanosecondsPerSecond / divisor);
    format.framesDenominator = static_cast<int>(interval / divisor);
    return format;
}

DShowPreview::~DShowPreview()
{
    // No microphone sample reaches the object while it goes.
    ReleaseReaderCallbacks();
    // The pipeline is stopped and its handlers cleared here; the controls are detached after the
    // callbacks are released.
    StopPipeline();
}

// The device entry is looked up and zoom detection runs before the lock is taken. Inside the lock,
// any running pipeline is stopped first. The pipeline object is made once and reused on later
// opens.
HRESULT DShowPreview::OpenCamera(int videoIndex, int audioIndex)
{
    ComPtr<IDeviceInfo> entry;
    IDeviceEnumerator *enumerator = GetDeviceEnumerator();
    // If there is no enumerator or the lookup fails, entry stays empty, the block below is
    // skipped, and the call returns E_FAIL.
    if (enumerator && SUCCEEDED(enumerator->GetDevice(videoIndex, kDeviceKindVideo, entry.Put())))
        DetectCameraZoom(entry->GetDevicePath());

    // ret becomes 0 only when Initialise, BuildPreview and Start all succeed.
    int ret = -1;
    {
        std::lock_guard lock(lock_);
        StopPipeline();
        cameraOpen_ = false;
        Platform::CameraDevicePtr camera;
        if (entry && SUCCEEDED(entry->GetMoniker(&camera)) && camera) {
            if (!pipeline_)
                pipeline_ = std::make_unique<Platform::CameraPipeline>(
                    Platform::kRendererFactory, Platform::AttachRendererCallback);
            // Controls first: the format report reads the brightness range.
            if (FAILED(controls_.Attach(*camera)))
                WriteLog("%s:%d:camera controls unavailable for %s", "DShowPreview", __LINE__,
                    qPrintable(camera->friendlyName));
            // The handlers capture this; StopPipeline clears all three before the pipeline is
            // freed.
            pipeline_->SetFormatHandler(
                [this](const Platform::CameraStreamFormat &format) { OnVideoFormat(format); });
            pipeline_->SetFrameHandler(
                [this](const Platform::CameraFrame &frame) { OnSample(frame); });
            pipeline_->SetLostHandler([this] { OnCameraLost(); });
            // Without a current media type, format stays empty and the format is left to the
            // pipeline.
            const std::optional<CaptureMediaType> type = entry->GetCurrentMediaType();
            std::optional<Platform::CameraFormat> format;
            if (type) format = CameraFormatOf(*type);
            // The source factory holds its own copy of the camera pointer, so the pipeline can
            // create the element from it.
            const auto source = [camera] { return camera->CreateElement(nullptr); };
            if (SUCCEEDED(pipeline_->Initialise(source, format))) {
                // A preview that cannot be built or started is traced by the pipeline; the
                // camera then stays closed.
                if (SUCCEEDED(pipeline_->BuildPreview()) && SUCCEEDED(pipeline_->Start())) ret = 0;
            }
            // Any failed step tears the pipeline down again and detaches the controls, so a failed
            // open leaves nothing running.
            if (ret != 0) StopPipeline();
        }
        cameraOpen_ = ret == 0;
    }
    WriteLog("OpenCamera:ret = %d", ret);
    if (ret != 0) return E_FAIL;
    PostNotify(kNotifyCameraOpened, 1);
    // audioIndex_ is updated only on success; StartRecord hands it to the recording.
    audioIndex_ = audioIndex;
    return S_OK;
}

// OpenCamera and CloseDevice call this while holding lock_. formatKnown_ is cleared first, so
// OnSample stops drawing even before the handlers are gone. The format handler is cleared last,
// after Free. The controls are detached even when no pipeline exists.
void DShowPreview::StopPipeline()
{
    formatKnown_ = false;
    if (pipeline_) {
        // The frame handler goes first: once cleared no frame reaches the draw device.
        pipeline_->SetFrameHandler(nullptr);
        pipeline_->SetLostHandler(nullptr);
        pipeline_->Stop();
        pipeline_->Free();
        pipeline_->SetFormatHandler(nullptr);
    }
    controls_.Detach();
}

HRESULT DShowPreview::StartRecord(const QString &folder, int quality)
{
    // Passes the interval of the last format report, which is 0 before any report arrives.
    return recording_.Start(folder, quality, frameInterval_, audioIndex_);
}

HRESULT DShowPreview::StopRecord()
{
    return recording_.Stop();
}

HRESULT DShowPreview::OnReadSample(HRESULT, DWORD, DWORD, std::int64_t, const Platform::MicrophoneSamples *sample,
                                   void *)
{
    // Status, stream, flags and timestamp are ignored; a null sample is accepted and dropped.
    return sample ? recording_.OnAudioSample(*sample) : S_OK;
}

// The steps run in this order: the recording is finalised while frames still flow, the opened
// state is posted as 0, the draw device's format is cleared, the pipeline is stopped under the
// lock, and the page is drawn black. The result is always S_OK.
HRESULT DShowPreview::CloseDevice()
{
    // A recording ends with the camera, its file finalised.
    if (recording_.IsRecording()) recording_.Stop();
    PostNotify(kNotifyCameraOpened, 0);
    Device().SetFormatReady(0);
    {
        std::lock_guard lock(lock_);
        StopPipeline();
        cameraOpen_ = false;
    }
    ShowBlackPage();
    WriteLog("CloseCamera:ret = %d", 0);
    return S_OK;
}

void DShowPreview::ShowBlackPage()
{
    // The draw device keeps the last frame it was given; a black one replaces it.
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return;
    // The buffer holds 4 bytes per pixel with a stride of width × 4; a 1280×720 frame needs
    // 3,686,400 zero bytes and a stride of 5120. Nothing is drawn if no format was ever reported.
    const std::vector<std::uint8_t> black(
        static_cast<std::size_t>(frameWidth_) * frameHeight_ * 4, 0);
    Device().DrawFrameData(black.data(), frameWidth_ * 4);
}

void DShowPreview::OnVideoFormat(const Platform::CameraStreamFormat &format)
{
    // Reached from the pipeline's format handler. The draw device learns the size before
    // formatKnown_ lets OnSample draw into it.
    Device().SetFormatReady(1);
    Device().SetFrameSize(
        static_cast<std::uint32_t>(format.width), static_cast<std::uint32_t>(format.height));
    frameInterval_ = format.frameInterval;
    frameWidth_ = format.width;
    frameHeight_ = format.height;
    WriteLog("Preview Resolution:%d X %d", format.width, format.height);
    // The rate is truncated for the tip only; an interval of 333666 shows as 29.
    const int rate = format.frameInterval > 0
        ? static_cast<int>(Platform::kHundredNanosecondsPerSecond / format.frameInterval)
        : 0;
    ShowTip(QStringLiteral("Start Preview"),
        QStringLiteral("%1x%2 @ %3fps").arg(format.width).arg(format.height).arg(rate),
        QStringLiteral("tip_preview.png"), 211);
    formatKnown_ = true;

    Platform::CameraControlRange range;
    std::int32_t value = 0;
    // The brightness notification is posted only when both the range query and the read succeed.
    if (SUCCEEDED(controls_.QueryControl(Platform::CameraControl::Brightness, &range))
        && SUCCEEDED(controls_.GetControl(Platform::CameraControl::Brightness, &value)))
        PostNotify(
            kNotifyBrightness, Platform::BrightnessPercent(range.minimum, range.maximum, value));
}

void DShowPreview::OnSample(const Platform::CameraFrame &frame)
{
    // The recording is told of every frame, whether or not it is drawn.
    recording_.OnCameraSample();
    if (VideoMode() == 1 && formatKnown_) Device().DrawFrameData(frame.pixels, frame.stride);
}

void DShowPreview::OnCameraLost()
{
    // The pipeline has stopped by itself.
    if (recording_.IsRecording()) recording_.Stop(LookupText(QStringLiteral("The camera was disconnected.")));
    CloseDevice();
}

HRESULT DShowPreview::SetPowerLineFrequency(int value)
{
    std::lock_guard lock(lock_);
    return controls_.SetPowerLineFrequency(value);
}

HRESULT DShowPreview::SetBrightness(int percent)
{
    Platform::CameraControlRange range;
    HRESULT hr;
    std::int32_t brightness = 0;
    {
        std::lock_guard lock(lock_);
        hr = controls_.QueryControl(Platform::CameraControl::Brightness, &range);
        if (FAILED(hr)) return hr;
        // The range is read again on every call rather than cached, so the percent maps onto the
        // attached camera's current range.
        brightness = Platform::BrightnessFromPercent(range.minimum, range.maximum, percent);
        hr = controls_.SetControl(Platform::CameraControl::Brightness, brightness);
    }
    // The tip is shown outside the lock, and even when SetControl failed; the SetControl result is
    // what gets returned. A failed range query returns earlier, without a tip.
    ShowTip(QStringLiteral("Brightness"),
        Platform::BrightnessDisplayText(range.minimum, range.maximum, brightness),
        QStringLiteral("tip_brightness.png"), 229);
    return hr;
}

HRESULT DShowPreview::SetAutoFocus(int on)
{
    std::lock_guard lock(lock_);
    return controls_.SetAutoFocus(on != 0);
}

HRESULT DShowPreview::KsNodeProperty(const std::array<std::uint32_t, 4> &propertySet,
    ULONG property, ULONG node, void *data, ULONG size, bool get)
{
    std::lock_guard lock(lock_);
    // get chooses between reading data from the extension unit and writing data to it.
    return controls_.ExtensionUnitRequest(propertySet, property, node, data, size, get);
}

} // namespace Zivi
