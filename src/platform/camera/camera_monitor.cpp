/*
 * Keeps one GStreamer device monitor for video sources and turns its devices into the merged
 * camera list. Cameras starts the monitor on its first call, and a failed start is never tried
 * again because m_startTried stays set. Read asks the monitor for its devices, describes each one
 * and merges the copies of one camera. Start and each device message record the sorted paths of
 * that list, and OnBusMessage calls the handler only when the paths differ from the recorded ones.
 */
#include "platform/camera/camera_monitor.h"

#include <gst/gst.h>

#include <algorithm>

#include "platform/camera/test_camera.h"
#include "platform/gstreamer/device_monitor_start.h"

namespace Platform {

namespace {

std::vector<QString> PathsOf(const std::vector<CameraDevicePtr> &cameras)
{
    std::vector<QString> paths;
    for (const CameraDevicePtr &camera : cameras)
        paths.push_back(camera->path);
    // Sorted so that the comparison in OnBusMessage ignores the order in which the monitor lists
    // its devices.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

CameraMonitor::~CameraMonitor()
{
    if (m_monitor) StopDeviceMonitor(m_monitor);
}

bool CameraMonitor::Start()
{
    m_startTried = true;
    if (!InitialiseGStreamer()) return false;
    // Done before the monitor starts, so that the test provider's device can be listed with the
    // others.
    RegisterTestCameraWhenAsked();
    // A provider may hide another's devices (PipeWire hides V4L2); both are wanted here, so
    // that the V4L2 copy of a camera is the one kept.
    m_monitor = StartDeviceMonitor("Video/Source", true, &CameraMonitor::OnBusMessage, this);
    if (!m_monitor) return false;
    // The baseline for the first change, so cameras present at start never call the handler.
    m_knownPaths = PathsOf(Read());
    return true;
}

std::vector<CameraDevicePtr> CameraMonitor::Read() const
{
    std::vector<CameraDevice> devices;
    GList *list = gst_device_monitor_get_devices(m_monitor);
    for (GList *item = list; item; item = item->next)
        devices.push_back(DescribeCameraDevice(GST_DEVICE(item->data)));
    // This frees the list and drops its references. Each CameraDevice holds its own reference to
    // its device.
    g_list_free_full(list, gst_object_unref);
    return MergeSameCameras(std::move(devices));
}

bool CameraMonitor::Cameras(std::vector<CameraDevicePtr> *cameras)
{
    cameras->clear();
    // After one failed start, every later call returns false with an empty list.
    if (!m_monitor && (m_startTried || !Start())) return false;
    *cameras = Read();
    return true;
}

void CameraMonitor::SetChangeHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

int CameraMonitor::OnBusMessage(GstBus *, GstMessage *message, void *data)
{
    auto *self = static_cast<CameraMonitor *>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_DEVICE_ADDED && type != GST_MESSAGE_DEVICE_REMOVED)
        return G_SOURCE_CONTINUE;
    // Re-reads the whole list rather than the message's device, so the comparison sees the merged
    // result.
    std::vector<QString> paths = PathsOf(self->Read());
    if (paths == self->m_knownPaths) return G_SOURCE_CONTINUE;
    self->m_knownPaths = std::move(paths);
    if (self->m_handler) self->m_handler();
    return G_SOURCE_CONTINUE;
}

} // namespace Platform
