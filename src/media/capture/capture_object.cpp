/*
 * Implements the base capture object and the forwarder that the microphone's reader reports
 * through. InitPreview creates two forwarders that point back at the object, one with a context
 * and one without, and then builds the draw device's target. ReleaseReaderCallbacks, which the
 * destructor also runs, cuts those links before the object goes, so a reader still holding a
 * forwarder reaches nothing. Closing clears the video format and the camera-zoom flag and posts
 * the stop notification. The zoom buttons go to the camera's extension unit when DetectCameraZoom
 * found the path in the hardware table, and otherwise to the draw device's hold-zoom.
 */
#include "media/capture/capture_object.h"

#include "drawing/device/device_notifications.h"
#include "media/devices/camera_tables.h"
#include "platform/window/window_api.h"
#include "settings/localisation.h"
#include "settings/text_table.h"
#include "base/log.h"

namespace Zivi {

namespace {
    // Only its address matters: it is the context of the first forwarder. Being at namespace
    // level, that address stays valid for the whole program.
    int readerContextOne = 1;
}

SourceReaderCallback::SourceReaderCallback(IReaderCallBack *owner, void *context) : owner_(owner), context_(context)
{
}

HRESULT SourceReaderCallback::OnReadSample(HRESULT status, DWORD streamIndex, DWORD streamFlags,
                                           std::int64_t timestamp, const Platform::MicrophoneSamples *sample)
{
    std::lock_guard lock(lock_);
    return owner_ ? owner_->OnReadSample(status, streamIndex, streamFlags, timestamp, sample, context_) : S_OK;
}

HRESULT SourceReaderCallback::OnFlush(DWORD streamIndex)
{
    std::lock_guard lock(lock_);
    if (owner_) owner_->OnFlush(streamIndex, context_);
    return S_OK;
}

HRESULT SourceReaderCallback::OnEvent(DWORD streamIndex, void *event)
{
    std::lock_guard lock(lock_);
    return owner_ ? owner_->OnEvent(streamIndex, event, context_) : S_OK;
}

void SourceReaderCallback::ReleaseOwner()
{
    std::lock_guard lock(lock_);
    owner_ = nullptr;
}

CPreview::CPreview(HWND drawWindow, HWND notifyWindow)
    : drawWindow_(drawWindow),
      notifyWindow_(notifyWindow),
      hardwareZoom_(DeploymentCameraTables().hardwareZoom),
      otherZoom_(DeploymentCameraTables().otherZoom)
{
}

CPreview::~CPreview()
{
    // The forwarders are unlinked first, so no reader call reaches this object while it is torn
    // down. The close notification comes next, and the device resources are discarded last.
    ReleaseReaderCallbacks();
    CloseBase();
    device_.DiscardDeviceResources();
}

HRESULT CPreview::InitPreview(std::shared_ptr<Platform::PresentSurface> surface)
{
    {
        std::lock_guard lock(callbacksLock_);
        // Slot 0 gets the address of readerContextOne and slot 1 a null context. ReaderCallback
        // hands out slot 1.
        void *contexts[2] = {&readerContextOne, nullptr};
        for (int index = 0; index < 2; ++index)
            SharedObject<SourceReaderCallback>::CreateObject(&readerCallbacks_[index], this, contexts[index]);
    }
    // Without a surface, the device's target is the draw window itself.
    if (surface) return device_.CreateDevice(drawWindow_, std::move(surface));
    return device_.CreateDevice(drawWindow_);
}

void CPreview::ReleaseReaderCallbacks()
{
    std::lock_guard lock(callbacksLock_);
    for (ComPtr<SourceReaderCallback> &callback : readerCallbacks_) {
        // The owner is cleared before the slot drops its reference, so anyone who still holds the
        // forwarder after this call reaches nothing.
        if (callback) callback->ReleaseOwner();
        callback = nullptr;
    }
}

ComPtr<SourceReaderCallback> CPreview::ReaderCallback()
{
    std::lock_guard lock(callbacksLock_);
    // Copied under the lock so that a concurrent release cannot drop the reference mid-copy. The
    // returned copy keeps the forwarder alive even after it is released.
    return readerCallbacks_[1];
}

HRESULT CPreview::OnReadSample(HRESULT, DWORD, DWORD, std::int64_t, const Platform::MicrophoneSamples *, void *)
{
    return S_OK;
}

HRESULT CPreview::OnFlush(DWORD, void *)
{
    return S_OK;
}

HRESULT CPreview::OnEvent(DWORD, void *, void *)
{
    eventSignalled_ = true;
    return S_OK;
}

void CPreview::CloseBase()
{
    // 0 tells the draw device that no video format is present.
    device_.SetFormatReady(0);
    cameraZoom_ = false;
    // Posted with 1 on every close, including the one the destructor runs.
    PostNotify(kNotifyRecordingStopped, 1);
}

HRESULT CPreview::CloseDevice()
{
    // Only this public path takes the object lock. CloseBase itself locks nothing, so the
    // destructor closes without it.
    std::lock_guard lock(lock_);
    CloseBase();
    return S_OK;
}

HRESULT CPreview::SetBrightness(int)
{
    return S_OK;
}

HRESULT CPreview::SetAutoFocus(int)
{
    return S_OK;
}

HRESULT CPreview::KsNodeProperty(const std::array<std::uint32_t, 4> &, ULONG, ULONG, void *, ULONG, bool)
{
    return S_OK;
}

void CPreview::PostNotify(WORD code, LPARAM value)
{
    PostDeviceNotification(notifyWindow_, code, value);
}

void CPreview::ShowTip(const QString &titleKey, const QString &detail, const QString &picture, int pictureId)
{
    // For example, key "Zoom In" with detail "Zoom" gives the looked-up title, a line feed, and
    // the looked-up word on the second line.
    tip_.text = LookupText(titleKey) + QStringLiteral("\n") + detail;
    tip_.iconFile = ProgramResourcesFolder() + picture;
    tip_.resourceId = pictureId;
    // Sent, not posted: the receiver reads the record during the call.
    if (notifyWindow_)
        Platform::SendMessage(notifyWindow_, WM_COMMAND, MAKEWPARAM(kStateNotification, kNotifyTip),
                              reinterpret_cast<LPARAM>(&tip_));
}

HRESULT CPreview::SetVideoMode(int mode, const Platform::ColorF *color, int dropFrames)
{
    videoMode_ = mode;
    return device_.SetActive(mode, color, dropFrames);
}

void CPreview::SetZoomTables(QStringList hardwareZoom, QStringList otherZoom)
{
    hardwareZoom_ = std::move(hardwareZoom);
    otherZoom_ = std::move(otherZoom);
}

bool CPreview::DetectCameraZoom(const QString &devicePath)
{
    // Only the path is upper-cased and contains compares case-sensitively, so an entry with
    // lower-case letters never matches. Empty entries are skipped because every string contains
    // the empty string.
    const QString path = devicePath.toUpper();
    for (const QString &entry : std::as_const(hardwareZoom_)) {
        if (!entry.isEmpty() && path.contains(entry)) {
            cameraZoom_ = true;
            return true;
        }
    }
    // A match here reports zoom without setting cameraZoom_, so ZoomIn and ZoomOut still use the
    // picture zoom.
    for (const QString &entry : std::as_const(otherZoom_))
        if (!entry.isEmpty() && path.contains(entry)) return true;
    return false;
}

HRESULT CPreview::CameraZoomRequest(bool zoomIn, bool pressed)
{
    // The tip is shown before the request, so it appears even when the request fails.
    ShowTip(zoomIn ? QStringLiteral("Zoom In") : QStringLiteral("Zoom Out"), LookupText(u"Zoom"),
            zoomIn ? QStringLiteral("button_zoom_in.png") : QStringLiteral("button_zoom_out.png"), zoomIn ? 239 : 240);
    std::uint32_t command = zoomIn ? kCameraZoomIn : kCameraZoomOut;
    // The base KsNodeProperty does nothing and returns S_OK, so on a plain CPreview both requests
    // succeed without effect.
    HRESULT hr = KsNodeProperty(kZoomPropertySet, kZoomCommandProperty, kZoomNode, &command, sizeof command, false);
    if (FAILED(hr)) {
        WriteLog("%s:%d:camera zoom command failed hr = %x", "CPreview", __LINE__, static_cast<unsigned>(hr));
        return hr;
    }
    // Sent only after the command succeeded: 1 while the button is pressed, 0 on release.
    std::uint32_t state = pressed ? 1 : 0;
    hr = KsNodeProperty(kZoomPropertySet, kZoomPressedProperty, kZoomNode, &state, sizeof state, false);
    return hr;
}

HRESULT CPreview::ZoomIn(bool pressed)
{
    // The device's hold-zoom takes 1 while the button is held and 0 on release.
    if (!cameraZoom_) return device_.HoldZoomIn(pressed ? 1 : 0);
    return CameraZoomRequest(true, pressed);
}

HRESULT CPreview::ZoomOut(bool pressed)
{
    if (!cameraZoom_) return device_.HoldZoomOut(pressed ? 1 : 0);
    return CameraZoomRequest(false, pressed);
}

} // namespace Zivi
