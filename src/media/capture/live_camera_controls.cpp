/*
 * Routes each control request to one of two back ends: the opened V4L2 node when Attach found a
 * node path, or else the camera's own control object. The node wins in every call. Attach detaches
 * first, so at most one back end is set, and a failed attach leaves none.
 */
#include "media/capture/live_camera_controls.h"

namespace Zivi {

LiveCameraControls::LiveCameraControls() = default;
LiveCameraControls::~LiveCameraControls() = default;

HRESULT LiveCameraControls::Attach(const Platform::CameraDevice &camera)
{
    Detach();
    if (!camera.nodePath.isEmpty()) {
        // The node is stored only once it opens, so a failed open leaves nothing attached.
        auto node = std::make_unique<Platform::CameraControls>(camera.nodePath.toStdString());
        const HRESULT hr = node->Open();
        if (FAILED(hr)) return hr;
        node_ = std::move(node);
        return S_OK;
    }
    // Reached only without a node path. A camera whose node fails to open never falls back to its
    // own controls.
    self_ = camera.selfControls;
    return self_ ? S_OK : E_FAIL;
}

void LiveCameraControls::Detach()
{
    node_.reset();
    self_.reset();
}

HRESULT LiveCameraControls::QueryControl(
    Platform::CameraControl control, Platform::CameraControlRange *range) const
{
    if (node_) return node_->QueryControl(control, range);
    if (self_) return self_->QueryControl(control, range);
    return E_FAIL;
}

HRESULT LiveCameraControls::GetControl(Platform::CameraControl control, std::int32_t *value) const
{
    if (node_) return node_->GetControl(control, value);
    if (self_) return self_->GetControl(control, value);
    return E_FAIL;
}

HRESULT LiveCameraControls::SetControl(Platform::CameraControl control, std::int32_t value)
{
    if (node_) return node_->SetControl(control, value);
    if (self_) return self_->SetControl(control, value);
    return E_FAIL;
}

HRESULT LiveCameraControls::SetAutoFocus(bool on)
{
    if (node_) return node_->SetAutoFocus(on);
    if (!self_) return E_FAIL;
    // A camera answering itself may have automatic focus without a focus position; the
    // position, when it has one, is kept as the manual focus first, as the node does it.
    std::int32_t position = 0;
    // A camera without an absolute focus position skips straight to setting the automatic flag.
    if (SUCCEEDED(self_->GetControl(Platform::CameraControl::FocusAbsolute, &position))) {
        // For example, a read position of 120 gives: auto 0, position 120, then auto set to 1 or 0
        // as asked. Any failure on the way returns before the final write.
        HRESULT hr = self_->SetControl(Platform::CameraControl::FocusAuto, 0);
        if (SUCCEEDED(hr)) hr = self_->SetControl(Platform::CameraControl::FocusAbsolute, position);
        if (FAILED(hr)) return hr;
    }
    return self_->SetControl(Platform::CameraControl::FocusAuto, on ? 1 : 0);
}

HRESULT LiveCameraControls::SetPowerLineFrequency(int flickerSetting)
{
    if (node_) return node_->SetPowerLineFrequency(flickerSetting);
    if (!self_) return E_FAIL;
    // The flicker setting is turned into the camera's menu value before it is written.
    return self_->SetControl(Platform::CameraControl::PowerLineFrequency,
        Platform::PowerLineFrequencyMenuValue(flickerSetting));
}

HRESULT LiveCameraControls::ExtensionUnitRequest(const Platform::PropertySetWords &propertySet,
    std::uint32_t property, std::uint32_t node, void *data, std::uint32_t size, bool get)
{
    // With a node, the request and its buffer pass through unchanged, for a get or a set alike.
    if (node_) return node_->ExtensionUnitRequest(propertySet, property, node, data, size, get);
    // A camera without a node has no extension units.
    return self_ ? Platform::E_PROP_ID_UNSUPPORTED : E_FAIL;
}

} // namespace Zivi
