/*
 * Keeps the list of microphones for MicrophoneMonitor. The first call of Microphones starts a
 * GStreamer device monitor on "Audio/Source" and reads its current devices into m_known. After
 * that, OnBusMessage keeps m_known in step with device-added and device-removed messages and
 * reports each real change to the handler. m_startTried makes a failed start final.
 */
#include "platform/audio/microphone_monitor.h"

#include <gst/gst.h>

#include <algorithm>

#include "platform/audio/test_microphone.h"
#include "platform/gstreamer/device_monitor_start.h"

namespace Platform {

MicrophoneMonitor::~MicrophoneMonitor()
{
    if (m_monitor) StopDeviceMonitor(m_monitor);
}

bool MicrophoneMonitor::Start()
{
    // Set before anything can fail, so after a failed start later Microphones calls return false
    // without trying again.
    m_startTried = true;
    if (!InitialiseGStreamer()) return false;
    // Must follow InitialiseGStreamer, since registering a provider needs GStreamer, and precede
    // the monitor's start so the test device is in the first list.
    RegisterTestMicrophoneWhenAsked();
    // Without showing all: a provider that hides another's devices (PipeWire hides
    // PulseAudio's) lists the same sources itself, and each is wanted once.
    m_monitor = StartDeviceMonitor("Audio/Source", false, &MicrophoneMonitor::OnBusMessage, this);
    if (!m_monitor) return false;
    GList *list = gst_device_monitor_get_devices(m_monitor);
    for (GList *item = list; item; item = item->next) {
        GstDevice *device = GST_DEVICE(item->data);
        // Output monitors are dropped here and in OnBusMessage alike, so they never enter m_known
        // or reach the handler.
        if (!IsOutputMonitor(device))
            m_known.push_back(std::make_shared<MicrophoneDevice>(DescribeMicrophoneDevice(device)));
    }
    // The list owns a reference to each device; each MicrophoneDevice keeps its own hold on the
    // one it describes.
    g_list_free_full(list, gst_object_unref);
    return true;
}

bool MicrophoneMonitor::Microphones(std::vector<MicrophoneDevicePtr> *microphones)
{
    microphones->clear();
    // Not yet tried: Start runs; running: the known list is copied; tried and failed: false with
    // the list already cleared.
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
    // Other message types carry no device and are ignored; returning G_SOURCE_CONTINUE keeps the
    // watch installed.
    if (!device) return G_SOURCE_CONTINUE;

    // Matching on the device object is what lets an arrival of a device already read at start
    // count as no change.
    const auto known = std::find_if(self->m_known.begin(), self->m_known.end(),
        [&](const MicrophoneDevicePtr &microphone) { return microphone->device.get() == device; });
    MicrophoneDevicePtr changed;
    MicrophoneChange change = MicrophoneChange::Added;
    // An arrival already known or of an output monitor, and a removal of a device never listed,
    // leave changed null, so no handler call follows.
    if (type == GST_MESSAGE_DEVICE_ADDED && known == self->m_known.end()
        && !IsOutputMonitor(device)) {
        changed = std::make_shared<MicrophoneDevice>(DescribeMicrophoneDevice(device));
        self->m_known.push_back(changed);
    } else if (type == GST_MESSAGE_DEVICE_REMOVED && known != self->m_known.end()) {
        changed = *known;
        change = MicrophoneChange::Removed;
        self->m_known.erase(known);
    }
    // The parse calls hand over a reference of their own, released here whether or not the device
    // was kept.
    gst_object_unref(device);
    // Called after m_known is updated, so a handler that reads Microphones already sees the
    // change.
    if (changed && self->m_handler) self->m_handler(change, changed);
    return G_SOURCE_CONTINUE;
}

} // namespace Platform
