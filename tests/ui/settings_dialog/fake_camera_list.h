// A camera list made by hand for the settings dialog's tests: cameras with formats and
// frame rates as the test gives them, a current format and rate that the test may leave
// unset, and selections that can be made to fail.
#pragma once

#include <QString>

#include <vector>

#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "media/devices/device_interfaces.h"

namespace Zivi::Testing {

// A hand-set format: the test fills description, rates and rateIndex directly, the getters read
// those fields back, and only the rate index can be changed through the interface.
class FakeFormat : public IFormatInfo {
public:
    using Interfaces = InterfaceList<IFormatInfo>;

    const QString &GetDescription() override { return description; }
    // Any format reports a value-initialised media type with S_OK, so callers get success but no
    // real type; a null pointer is accepted and left alone.
    HRESULT GetMediaType(CaptureMediaType *type) override
    {
        if (type) *type = {};
        return S_OK;
    }
    // An index outside rates gives E_INVALIDARG and leaves *rate untouched; rate itself is not
    // checked for null.
    HRESULT GetFrameRate(int index, int *rate) override
    {
        if (index < 0 || index >= static_cast<int>(rates.size())) return E_INVALIDARG;
        *rate = rates[static_cast<std::size_t>(index)];
        return S_OK;
    }
    // Returns the stored index unchecked, so it may be -1 or past the end of rates (the frame-rate
    // tests build a two-rate format with index 7).
    int GetFrameRateIndex() override { return rateIndex; }
    // Only an index inside rates is stored, so -1 can be set through AddFormat or the field but
    // never through this call.
    HRESULT SetFrameRateIndex(int index) override
    {
        if (index < 0 || index >= static_cast<int>(rates.size())) return E_INVALIDARG;
        rateIndex = index;
        return S_OK;
    }

    QString description;
    std::vector<int> rates;
    int rateIndex = -1; // none current
};

// A hand-set camera whose name, formats, current format and tag are public fields; the interface
// calls read and change them, and refuseFormat makes format selection fail.
class FakeCamera : public IDeviceInfo {
public:
    using Interfaces = InterfaceList<IDeviceInfo>;

    HRESULT GetMoniker(Platform::CameraDevicePtr *) override { return E_FAIL; }
    const QString &GetFriendlyName() override { return name; }
    const QString &GetDevicePath() override { return path; }
    int GetWaveInId() override { return -1; }
    int GetFormatCount() override { return static_cast<int>(formats.size()); }
    int GetCurrentFormatIndex() override { return formatIndex; }
    std::optional<CaptureMediaType> GetCurrentMediaType() override { return std::nullopt; }
    // With refuseFormat set even a valid index fails, and formatIndex keeps its previous value.
    HRESULT SetCurrentFormatIndex(int index) override
    {
        if (refuseFormat || index < 0 || index >= GetFormatCount()) return E_INVALIDARG;
        formatIndex = index;
        return S_OK;
    }
    // The format handed out carries an added reference that the caller must release; formats keeps
    // its own.
    HRESULT GetFormat(int index, IFormatInfo **format) override
    {
        if (!format || index < 0 || index >= GetFormatCount()) return E_INVALIDARG;
        *format = formats[static_cast<std::size_t>(index)].Get();
        (*format)->AddRef();
        return S_OK;
    }
    // Any value is stored, so a test can read tag afterwards to see what the dialog passed in.
    HRESULT SetTag(int value) override
    {
        tag = value;
        return S_OK;
    }
    int GetTag() override { return tag; }

    // A format with its rates; rateIndex -1 leaves none current.
    FakeFormat &AddFormat(const QString &description, std::vector<int> rates, int rateIndex = 0)
    {
        ComPtr<FakeFormat> format;
        SharedObject<FakeFormat>::CreateObject(&format);
        format->description = description;
        format->rates = std::move(rates);
        format->rateIndex = rateIndex;
        formats.push_back(format);
        return *format.Get();
    }

    QString name;
    QString path;
    std::vector<ComPtr<FakeFormat>> formats;
    // Not checked against formats, so a camera with no formats still reports 0.
    int formatIndex = 0;
    int tag = -1;
    bool refuseFormat = false; // SetCurrentFormatIndex fails
};

// Lists video devices only: any other kind counts zero and GetDevice rejects it.
class FakeCameraList : public IDeviceEnumerator {
public:
    using Interfaces = InterfaceList<IDeviceEnumerator>;

    int GetDeviceCount(int kind) override
    {
        return kind == kDeviceKindVideo ? static_cast<int>(cameras.size()) : 0;
    }
    // *device is cleared before the checks, so every failure after the null test leaves it null.
    HRESULT GetDevice(int index, int kind, IDeviceInfo **device) override
    {
        if (!device) return E_POINTER;
        *device = nullptr;
        if (kind != kDeviceKindVideo || index < 0 || index >= GetDeviceCount(kind))
            return E_INVALIDARG;
        *device = cameras[static_cast<std::size_t>(index)].Get();
        (*device)->AddRef();
        return S_OK;
    }
    // Change handling and listeners do nothing and report success; nothing here tells the dialog
    // of changes.
    HRESULT HandleDeviceChange() override { return S_OK; }
    HRESULT AddListener(IDeviceChangeListener *) override { return S_OK; }
    HRESULT RemoveListener(IDeviceChangeListener *) override { return S_OK; }

    FakeCamera &AddCamera(const QString &name)
    {
        ComPtr<FakeCamera> camera;
        SharedObject<FakeCamera>::CreateObject(&camera);
        camera->name = name;
        cameras.push_back(camera);
        return *camera.Get();
    }

    // Public, so tests reach cameras by index and can clear it to make every camera disappear.
    std::vector<ComPtr<FakeCamera>> cameras;
};

} // namespace Zivi::Testing
