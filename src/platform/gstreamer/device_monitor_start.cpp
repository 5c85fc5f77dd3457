/*
 * Brings GStreamer up and runs a device monitor filtered to one device class. Its bus messages
 * reach the caller's callback through a watch added on the calling thread's thread-default main
 * context. Each monitor that StartDeviceMonitor returns must later go to StopDeviceMonitor, which
 * stops it, removes that watch and drops the reference taken at creation.
 */
#include "platform/gstreamer/device_monitor_start.h"

#include "base/log.h"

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

bool InitialiseGStreamer()
{
    GError *error = nullptr;
    if (gst_init_check(nullptr, nullptr, &error)) return true;
    Zivi::WriteLog(
        "%s:%d:GStreamer unavailable: %s", __FILE__, __LINE__, error ? error->message : "");
    g_clear_error(&error);
    return false;
}

GstDeviceMonitor *StartDeviceMonitor(
    const char *deviceClass, bool showAll, GstBusFunc onMessage, gpointer data)
{
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, deviceClass, nullptr);
    gst_device_monitor_set_show_all_devices(monitor, showAll);
    GstBus *bus = gst_device_monitor_get_bus(monitor);
    gst_bus_add_watch(bus, onMessage, data);
    gst_object_unref(bus);
    // On a failed start the watch is removed before the unref, so the callback can no longer be
    // called with data for a monitor that is gone.
    if (!gst_device_monitor_start(monitor)) {
        Zivi::WriteLog("%s:%d:the %s monitor did not start", __FILE__, __LINE__, deviceClass);
        RemoveWatch(monitor);
        gst_object_unref(monitor);
        return nullptr;
    }
    return monitor;
}

void StopDeviceMonitor(GstDeviceMonitor *monitor)
{
    gst_device_monitor_stop(monitor);
    RemoveWatch(monitor);
    gst_object_unref(monitor);
}

} // namespace Platform
