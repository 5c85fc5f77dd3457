// Starting and stopping a GStreamer device monitor for one device class, with a watch on its
// bus on the thread-default GLib main context of the calling thread.
#pragma once

#include <gst/gst.h>

namespace Platform {

// Initialises GStreamer when needed; false, with the reason in the log, when it cannot be.
bool InitialiseGStreamer();

// Makes and starts the monitor (GStreamer initialised); showAll lists the devices a provider
// would hide as another's. Null, with the reason in the log, when it does not start.
GstDeviceMonitor *StartDeviceMonitor(
    const char *deviceClass, bool showAll, GstBusFunc onMessage, gpointer data);

// Stops the monitor, removes its bus watch and releases it.
void StopDeviceMonitor(GstDeviceMonitor *monitor);

} // namespace Platform
