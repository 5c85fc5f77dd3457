// CPreview: the capture object that owns one page's draw device. The preview pane reaches a
// draw device only through its capture object. Three exist: a plain CPreview for the drawing
// board, the live camera source (DShowPreview) and the playback source (DShowPlay), which
// override the camera and stream operations.
//
// It also gives its sources the notification channel back to the pane's window (WM_COMMAND
// with low word 144, a code in the high word and a value in the second parameter), the tip
// record a tip notification points to, and the zoom dispatch between the camera's own zoom
// and the picture zoom of the draw device.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "drawing/device/draw_device.h"
#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "base/unknown.h"
#include "base/status_notice.h"
#include "platform/audio/microphone_capture.h"

namespace Zivi {

// The notification codes the capture objects send (the draw device adds its own).
enum CaptureNotification : WORD {
    kNotifyBrightness = 4,
    kNotifyTip = kNotifyStatusNotice, // 6, sent synchronously with the tip record's address
    kNotifyDuration = 7,
    kNotifyPosition = 8,
    kNotifyProgress = 9,
    kNotifyFileOpened = 10,
    kNotifyPlaybackEnded = 11,
    kNotifyStillImage = 12,
    kNotifyRecordingTime = 13,
    kNotifyRecordingStarted = 14,
    kNotifyRecordingStopped = 15,
    kNotifyCameraOpened = 16,
    kNotifyFreezeOff = 17,
    kNotifyResolution = 18,
};

// The extension unit of cameras that zoom themselves: node 2 of this property set takes a
// command (property 19) and then the button state (property 20).
inline constexpr std::array<std::uint32_t, 4> kZoomPropertySet = {0x63610682u, 0x49AB5070u, 0x85B3CCB8u, 0x1D228D5Eu};
inline constexpr ULONG kZoomCommandProperty = 19;
inline constexpr ULONG kZoomPressedProperty = 20;
inline constexpr ULONG kZoomNode = 2;
inline constexpr std::uint32_t kCameraZoomIn = 0x10000A1;
inline constexpr std::uint32_t kCameraZoomOut = 0x10000A2;
inline constexpr std::uint32_t kCameraZoomThird = 0x10000C1; // a request kind no caller issues

struct IReaderCallBack : IUnknown {
    static constexpr IID kIid = MakeGuid("8E7A5C43-3D6B-4E51-9A7E-6F1C2B0D4A18");

    // A sample of a source reader (the microphone of a recording), time in 100-ns units.
    virtual HRESULT OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags, std::int64_t timestamp,
                                 const Platform::MicrophoneSamples *sample, void *context)
        = 0;

    virtual HRESULT OnFlush(DWORD streamIndex, void *context) = 0;
    virtual HRESULT OnEvent(DWORD streamIndex, void *event, void *context) = 0;
    // Stops what the object runs.
    virtual HRESULT CloseDevice() = 0;
    virtual HRESULT SetBrightness(int percent) = 0;
    virtual HRESULT SetAutoFocus(int on) = 0;
    // One extension-unit property request to the camera.
    virtual HRESULT KsNodeProperty(const std::array<std::uint32_t, 4> &propertySet, ULONG property, ULONG node,
                                   void *data, ULONG size, bool get) = 0;
};

// Hands a source reader's call-backs to the capture object that owns it, with a context of
// its own. It points at its owner without a reference (so a page that never records leaks
// nothing); the owner cuts the link before it goes, and calls after that change nothing.
class SourceReaderCallback : public IUnknown {
public:
    using Interfaces = InterfaceList<IUnknown>;

    SourceReaderCallback(IReaderCallBack *owner, void *context);
    // The owner's result; S_OK once it is released.
    HRESULT OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags, std::int64_t timestamp,
                         const Platform::MicrophoneSamples *sample);
    HRESULT OnFlush(DWORD streamIndex);
    HRESULT OnEvent(DWORD streamIndex, void *event);
    void ReleaseOwner();

private:
    std::mutex lock_; // held while the owner is called, so ReleaseOwner waits for a call
    IReaderCallBack *owner_;
    void *const context_;
};

class CPreview : public IReaderCallBack {
public:
    using Interfaces = InterfaceList<IReaderCallBack>;

    // --- IReaderCallBack, base versions ---
    // No reader calls the base version.
    HRESULT OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags, std::int64_t timestamp,
                         const Platform::MicrophoneSamples *sample, void *context) override;
    HRESULT OnFlush(DWORD streamIndex, void *context) override;
    // Signals the object's first event.
    HRESULT OnEvent(DWORD streamIndex, void *event, void *context) override;
    // Tells the draw device no video is present, clears the camera zoom and sends
    // notification 15 with 1.
    HRESULT CloseDevice() override;
    // Only the live camera has these; here they change nothing.
    HRESULT SetBrightness(int percent) override;
    HRESULT SetAutoFocus(int on) override;
    HRESULT KsNodeProperty(const std::array<std::uint32_t, 4> &propertySet, ULONG property, ULONG node, void *data,
                           ULONG size, bool get) override;

    // Makes the draw device's target for the draw window; once, right after construction.
    // With a surface the target presents there and the window is not touched, so another
    // thread may do this while the window thread runs (and even after the window is gone).
    HRESULT InitPreview(std::shared_ptr<Platform::PresentSurface> surface = nullptr);
    // Drops what refers back to the object (the reader call-backs of a recording).
    void ReleaseReaderCallbacks();
    // The reader call-back without a context that a recording's microphone reports to; null
    // before InitPreview and after ReleaseReaderCallbacks.
    ComPtr<SourceReaderCallback> ReaderCallback();

    // Posts the notification to the notification window (nothing without one).
    void PostNotify(WORD code, LPARAM value);
    // Fills the tip record (title looked up by its English key, a line feed, the detail; the
    // picture in the "Resources" folder) and sends it as notification 6, synchronously.
    void ShowTip(const QString &titleKey, const QString &detail, const QString &picture, int pictureId);
    const StatusNotice &Tip() const { return tip_; }

    // mode 1 shows camera frames; colour null keeps the border colour.
    HRESULT SetVideoMode(int mode, const Platform::ColorF *color, int dropFrames);
    int VideoMode() const { return videoMode_; }

    // Upper-cases the path and looks it up in the hardware-zoom table (sets the camera-zoom
    // flag, true) and then in the other zoom table (true, flag unchanged).
    bool DetectCameraZoom(const QString &devicePath);
    bool CameraZoom() const { return cameraZoom_; }
    // The zoom buttons: the camera's own zoom when it has one, else the picture zoom.
    HRESULT ZoomIn(bool pressed);
    HRESULT ZoomOut(bool pressed);

    // Every drawing request goes to the page's draw device unchanged.
    DrawDevice &Device() { return device_; }

protected:
    CPreview(HWND drawWindow, HWND notifyWindow);
    ~CPreview() override;
    // The table the camera path is checked against; the deployment tables by default.
    void SetZoomTables(QStringList hardwareZoom, QStringList otherZoom);

    std::recursive_mutex lock_; // the object lock, for the camera and its graph

private:
    HRESULT CameraZoomRequest(bool zoomIn, bool pressed);
    void CloseBase();

    HWND drawWindow_;
    HWND notifyWindow_;
    DrawDevice device_;
    int videoMode_ = 1;
    bool cameraZoom_ = false;
    StatusNotice tip_;
    std::mutex callbacksLock_;
    ComPtr<SourceReaderCallback> readerCallbacks_[2]; // context: a 1, and none
    QStringList hardwareZoom_;
    QStringList otherZoom_;
    std::atomic<bool> eventSignalled_ {false};
};

// Makes a capture object of class T for the window and runs its InitPreview (with the
// window's present surface, when given); a failure releases it and is returned.
template <class T>
HRESULT CreateCaptureObject(HWND window, ComPtr<T> *out, std::shared_ptr<Platform::PresentSurface> surface = nullptr)
{
    *out = nullptr;
    ComPtr<T> object(new (std::nothrow) SharedObject<T>(window, window));
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->InitPreview(std::move(surface));
    if (FAILED(hr)) return hr;
    *out = std::move(object);
    return S_OK;
}

} // namespace Zivi
