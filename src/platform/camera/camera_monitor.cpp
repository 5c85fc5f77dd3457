#include "platform/camera/camera_monitor.h"

#include <gst/gst.h>

#include <algorithm>

#include "base/log.h"
#include "platform/camera/test_camera.h"

namespace Platform {

namespace {

std::vector<QString> PathsOf(const std::vector<CameraDevicePtr> &cameras)
{
    std::vector<QString> paths;
    for (const CameraDevicePtr &camera : cameras)
        paths.push_back(camera->path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The watch lives on the context it was added on, which need not be the global default.
void RemoveWatch(GstDeviceMonitor *monitor)
{
    GstBus *bus = gst_device_monitor_get_bus(monitor);
    gst_bus_remove_watch(bus);
    gst_object_unref(bus);
}

} // namespace

CameraMonitor::~CameraMonitor()
{
    if (!m_monitor) return;
    gst_device_monitor_stop(m_monitor);
    RemoveWatch(m_monitor);
    gst_object_unref(m_monitor);
}

bool CameraMonitor::Start()
{
    m_startTried = true;
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        Zivi::WriteLog(
            "%s:%d:GStreamer unavailable: %s", __FILE__, __LINE__, error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    RegisterTestCameraWhenAsked();

    m_monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(m_monitor, "Video/Source", nullptr);
    // A provider may hide another's devices (PipeWire hides V4L2); both are wanted here, so
    // that the V4L2 copy of a camera is the one kept.
    gst_device_monitor_set_show_all_devices(m_monitor, TRUE);
    GstBus *bus = gst_device_monitor_get_bus(m_monitor);
    gst_bus_add_watch(bus, &CameraMonitor::OnBusMessage, this);
    gst_object_unref(bus);
    if (!gst_device_monitor_start(m_monitor)) {
        Zivi::WriteLog("%s:%d:the camera monitor did not start", __FILE__, __LINE__);
        RemoveWatch(m_monitor);
        gst_object_unref(m_monitor);
        m_monitor = nullptr;
        return false;
    }
    m_knownPaths = PathsOf(Read());
    return true;
}

std::vector<CameraDevicePtr> CameraMonitor::Read() const
{
    std::vector<CameraDevice> devices;
    GList *list = gst_device_monitor_get_devices(m_monitor);
    for (GList *item = list; item; item = item->next)
        devices.push_back(DescribeCameraDevice(GST_DEVICE(item->data)));
    g_list_free_full(list, gst_object_unref);
    return MergeSameCameras(std::move(devices));
}

bool CameraMonitor::Cameras(std::vector<CameraDevicePtr> *cameras)
{
    cameras->clear();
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
    std::vector<QString> paths = PathsOf(self->Read());
    if (paths == self->m_knownPaths) return G_SOURCE_CONTINUE;
    self->m_knownPaths = std::move(paths);
    if (self->m_handler) self->m_handler();
    return G_SOURCE_CONTINUE;
}

} // namespace Platform
