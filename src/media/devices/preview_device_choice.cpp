/*
 * Picks the preview camera and its format from stored settings. ReadStoredPreviewChoice turns each
 * setting into an optional string. SelectPreviewDevice searches the enumerator by friendly name,
 * then applies the stored resolution or falls back to 1920 x 1080 on the camera at the resulting
 * index, changing that camera's current format through ChooseFormat.
 */
#include "media/devices/preview_device_choice.h"

#include "base/com_ptr.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

namespace Zivi {

namespace {

std::optional<QString> ReadString(QStringView name)
{
    QString text;
    // Any status other than kSettingsOk gives nullopt, while a successful read of empty text still
    // gives a value, which then matches only an empty name.
    if (ReadSettingString(name, &text) != kSettingsOk) return std::nullopt;
    return text;
}

// Makes current, in turn, every format whose description passes the test.
template <class Test> void ChooseFormat(IDeviceInfo &device, Test matches)
{
    // Every match calls SetCurrentFormatIndex, so the last matching format stays current.
    for (int i = 0; i < device.GetFormatCount(); ++i) {
        ComPtr<IFormatInfo> format;
        if (SUCCEEDED(device.GetFormat(i, format.Put())) && matches(format->GetDescription()))
            device.SetCurrentFormatIndex(i);
    }
}

} // namespace

StoredPreviewChoice ReadStoredPreviewChoice()
{
    return { ReadString(SettingNames::kPreviewDeviceName),
        ReadString(SettingNames::kPreviewResolution) };
}

int SelectPreviewDevice(
    IDeviceEnumerator &enumerator, const StoredPreviewChoice &stored, int cameraIndex)
{
    ComPtr<IDeviceInfo> named;
    if (stored.deviceName) {
        // The count is read on each pass, and the first camera with an equal name wins.
        for (int i = 0; i < enumerator.GetDeviceCount(kDeviceKindVideo); ++i) {
            ComPtr<IDeviceInfo> device;
            if (SUCCEEDED(enumerator.GetDevice(i, kDeviceKindVideo, device.Put()))
                && device->GetFriendlyName() == *stored.deviceName) {
                named = device;
                cameraIndex = i;
                break;
            }
        }
    }
    // A stored resolution that matches no format leaves the current format unchanged, and the 1920
    // x 1080 fallback is then not tried.
    if (named && stored.resolution) {
        ChooseFormat(
            *named, [&](const QString &description) { return description == *stored.resolution; });
        return cameraIndex;
    }
    ComPtr<IDeviceInfo> device;
    // An index past the list makes GetDevice fail; no format changes, yet the index is still
    // returned.
    if (SUCCEEDED(enumerator.GetDevice(cameraIndex, kDeviceKindVideo, device.Put())))
        ChooseFormat(*device,
            [](const QString &description) { return description.contains(u"1920 x 1080"); });
    return cameraIndex;
}

int SelectPreviewDevice(IDeviceEnumerator &enumerator, int cameraIndex)
{
    return SelectPreviewDevice(enumerator, ReadStoredPreviewChoice(), cameraIndex);
}

} // namespace Zivi
