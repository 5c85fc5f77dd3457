// DShowPreview: the live camera page. OpenCamera opens a camera of the device list in its
// current format on a camera pipeline; the frames reach the page's draw device on the
// streaming thread while the video mode is 1. The camera's controls (brightness, focus,
// power-line frequency, extension units) go through its V4L2 node, or through the camera
// itself when it has no node. A camera lost while streaming closes the page (black).
// Recording goes through the page's LiveRecording (live_recording.h).
#pragma once

#include <atomic>
#include <memory>

#include "media/capture/capture_object.h"
#include "media/capture/live_camera_controls.h"
#include "media/capture/live_recording.h"
#include "media/devices/device_interfaces.h"
#include "platform/capture/camera_pipeline.h"

namespace Zivi {

// The format asked of the camera for a device list media type. The frame interval was
// truncated from the camera's rate, so the rate is the whole number (or the NTSC-style
// n/1001) whose interval it is; otherwise 10,000,000 / interval reduced. No interval: 0/1.
Platform::CameraFormat CameraFormatOf(const CaptureMediaType &type);

class DShowPreview : public CPreview {
public:
    // Opens the video device at videoIndex of the device list (any open camera is closed
    // first) and starts its preview; posts notification 16 with 1. S_OK or E_FAIL.
    HRESULT OpenCamera(int videoIndex, int audioIndex);
    // The flicker setting (0, 1, 2) as the camera's power-line frequency.
    HRESULT SetPowerLineFrequency(int value);
    bool CameraOpen() const { return cameraOpen_; }
    int AudioIndex() const { return audioIndex_; }
    // The microphone the next recording takes its sound from.
    void SetAudioIndex(int audioIndex) { audioIndex_ = audioIndex; }

    // Records the live picture with the drawing into a new file in folder (which exists),
    // at quality 0, 1 or 2, with the sound of the microphone chosen when the camera opened.
    HRESULT StartRecord(const QString &folder, int quality);
    // Finalises the recording; always S_OK.
    HRESULT StopRecord();
    bool IsRecording() const { return recording_.IsRecording(); }
    // The microphone's samples while recording.
    HRESULT OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags, std::int64_t timestamp,
                         const Platform::MicrophoneSamples *sample, void *context) override;

    // Posts notification 16 with 0, shows no video and frees the pipeline; the page turns
    // black.
    HRESULT CloseDevice() override;
    // Brightness from the slider percent, over the range read at the last preview start;
    // shows the -3..+3 figure as a tip.
    HRESULT SetBrightness(int percent) override;
    HRESULT SetAutoFocus(int on) override;
    HRESULT KsNodeProperty(const std::array<std::uint32_t, 4> &propertySet, ULONG property,
        ULONG node, void *data, ULONG size, bool get) override;

protected:
    using CPreview::CPreview;
    ~DShowPreview() override;

private:
    void OnVideoFormat(const Platform::CameraStreamFormat &format);
    void OnSample(const Platform::CameraFrame &frame);
    void OnCameraLost();
    void StopPipeline();
    void ShowBlackPage();

    std::unique_ptr<Platform::CameraPipeline> pipeline_;
    LiveRecording recording_ {*this};
    std::atomic<std::int64_t> frameInterval_ {0}; // of the running format, 100-ns units
    LiveCameraControls controls_;
    std::atomic<bool> formatKnown_ { false };
    bool cameraOpen_ = false;
    int audioIndex_ = 0;
    int frameWidth_ = 0; // the size of the last format reported, for the black page
    int frameHeight_ = 0;
};

} // namespace Zivi
