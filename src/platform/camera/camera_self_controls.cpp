#include "platform/camera/camera_self_controls.h"

namespace Platform {

CameraSelfControls::CameraSelfControls(std::vector<Control> controls)
{
    for (Control &control : controls) {
        const int value = control.range.defaultValue;
        m_entries.push_back({ std::move(control), value });
    }
}

const CameraSelfControls::Entry *CameraSelfControls::Find(std::string_view name) const
{
    for (const Entry &entry : m_entries)
        if (entry.control.name == name) return &entry;
    return nullptr;
}

bool CameraSelfControls::QueryRange(std::string_view name, CameraControlRange *range) const
{
    const std::lock_guard guard(m_lock);
    const Entry *entry = Find(name);
    if (!entry) return false;
    *range = entry->control.range;
    return true;
}

bool CameraSelfControls::Get(std::string_view name, int *value) const
{
    const std::lock_guard guard(m_lock);
    const Entry *entry = Find(name);
    if (!entry) return false;
    *value = entry->value;
    return true;
}

bool CameraSelfControls::Set(std::string_view name, int value)
{
    const std::lock_guard guard(m_lock);
    auto *entry = const_cast<Entry *>(Find(name));
    if (!entry || value < entry->control.range.minimum || value > entry->control.range.maximum)
        return false;
    entry->value = value;
    return true;
}

} // namespace Platform
