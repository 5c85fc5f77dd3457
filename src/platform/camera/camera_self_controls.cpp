/*
 * Keeps a current value beside each control's range, starting at the range's default. Each public
 * call takes the mutex, finds the entry by a linear search and then reads or writes it.
 */
#include "platform/camera/camera_self_controls.h"

#include <algorithm>

namespace Platform {

CameraSelfControls::CameraSelfControls(std::vector<Control> controls)
{
    for (const Control &control : controls)
        m_entries.push_back({ control, control.range.defaultValue });
}

const CameraSelfControls::Entry *CameraSelfControls::Find(CameraControl control) const
{
    for (const Entry &entry : m_entries)
        if (entry.control.control == control) return &entry;
    return nullptr;
}

HRESULT CameraSelfControls::QueryControl(CameraControl control, CameraControlRange *range) const
{
    const std::lock_guard guard(m_lock);
    const Entry *entry = Find(control);
    if (!entry) return E_PROP_ID_UNSUPPORTED;
    // Checked after the lookup, so an unknown control reports unsupported even when the pointer is
    // null.
    if (!range) return E_POINTER;
    *range = entry->control.range;
    return S_OK;
}

HRESULT CameraSelfControls::GetControl(CameraControl control, std::int32_t *value) const
{
    const std::lock_guard guard(m_lock);
    const Entry *entry = Find(control);
    if (!entry) return E_PROP_ID_UNSUPPORTED;
    if (!value) return E_POINTER;
    *value = entry->value;
    return S_OK;
}

HRESULT CameraSelfControls::SetControl(CameraControl control, std::int32_t value)
{
    const std::lock_guard guard(m_lock);
    // Find only reads, so the entry it returns belongs to this non-const object and may be written
    // under the lock.
    auto *entry = const_cast<Entry *>(Find(control));
    if (!entry) return E_PROP_ID_UNSUPPORTED;
    const CameraControlRange &range = entry->control.range;
    // Out-of-range values are clamped, not refused: with a range of 0..255, 300 is stored as 255
    // and S_OK is returned.
    entry->value = std::clamp(value, range.minimum, range.maximum);
    return S_OK;
}

} // namespace Platform
