#include "platform/audio/microphone_monitor.h"

#include <gst/gst.h>

#include <algorithm>

#include "base/log.h"
#include "platform/audio/test_microphone.h"

namespace Platform {

namespace {

// The watch lives on the context it was added on, which need not be the global default.
void RemoveWatch(GstDeviceMonitor *monitor)
{
    GstBus *bus = gst_device_monitor_get_bus(monitor);
    gst_bus_remove_watch(bus);
    gst_object_unref(bus);
}

} // namespace

MicrophoneMonitor::~MicrophoneMonitor()
{
    if (!m_monitor) return;
    gst_device_monitor_stop(m_monitor);
    RemoveWatch(m_monitor);
    gst_object_unref(m_monitor);
}

bool MicrophoneMonitor::Start()
{
    m_startTried = true;
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        Zivi::WriteLog(
            "%s:%d:GStreamer unavailable: %s", __FILE__, __LINE__, error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    RegisterTestMicrophoneWhenAsked();

    m_monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(m_monitor, "Audio/Source", nullptr);
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    gst_bus_add_watch(bus, &MicrophoneMonitor::OnBusMessage, this);
    gst_object_unref(bus);
    if (!gst_device_monitor_start(m_monitor)) {
        Zivi::WriteLog("%s:%d:the microphone monitor did not start", __FILE__, __LINE__);
        RemoveWatch(m_monitor);
        gst_object_unref(m_monitor);
        m_monitor = nullptr;
        return false;
    }
    GList *list = gst_device_monitor_get_devices(m_monitor);
    for (GList *item = list; item; item = item->next) {
        GstDevice *device = GST_DEVICE(item->data);
        if (!IsOutputMonitor(device))
            m_known.push_back(std::make_shared<MicrophoneDevice>(DescribeMicrophoneDevice(device)));
    }
    g_list_free_full(list, gst_object_unref);
    return true;
}

bool MicrophoneMonitor::Microphones(std::vector<MicrophoneDevicePtr> *microphones)
{
    microphones->clear();
    if (!m_monitor && (m_startTried || !Start())) return false;
    *microphones = m_known;
    return true;
}

void MicrophoneMonitor::SetChangeHandler(ChangeHandler handler)
{
    m_handler = std::move(handler);
}

int MicrophoneMonitor::OnBusMessage(GstBus *, GstMessage *message, void *data)
{
    auto *self = static_cast<MicrophoneMonitor *>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    GstDevice *device = nullptr;
    if (type == GST_MESSAGE_DEVICE_ADDED)
        gst_message_parse_device_added(message, &device);
    else if (type == GST_MESSAGE_DEVICE_REMOVED)
        gst_message_parse_device_removed(message, &device);
    if (!device) return G_SOURCE_CONTINUE;

    const auto known = std::find_if(self->m_known.begin(), self->m_known.end(),
        [&](const MicrophoneDevicePtr &microphone) { return microphone->device.get() == device; });
    MicrophoneDevicePtr changed;
    MicrophoneChange change = MicrophoneChange::Added;
    if (type == GST_MESSAGE_DEVICE_ADDED && known == self->m_known.end()
        && !IsOutputMonitor(device)) {
        changed = std::make_shared<MicrophoneDevice>(DescribeMicrophoneDevice(device));
        self->m_known.push_back(changed);
    } else if (type == GST_MESSAGE_DEVICE_REMOVED && known != self->m_known.end()) {
        changed = *known;
        change = MicrophoneChange::Removed;
        self->m_known.erase(known);
    }
    gst_object_unref(device);
    if (changed && self->m_handler) self->m_handler(change, changed);
    return G_SOURCE_CONTINUE;
}

} // namespace Platform
