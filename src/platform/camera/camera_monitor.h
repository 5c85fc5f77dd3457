// The cameras of the system: GStreamer's device monitor for "Video/Source" devices, each
// physical camera once. Arrivals and removals come from the monitor's bus through a watch on
// the thread-default GLib main context of the thread that first asks for the list (the UI
// thread, whose Qt event loop runs that context).
#pragma once

#include <functional>
#include <vector>

#include "platform/camera/camera_device.h"

typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace Platform {

// What the device list needs of a source of cameras.
class CameraList {
public:
    virtual ~CameraList() = default;

    // The cameras present now. False when the system's list cannot be read (the list is
    // then empty).
    virtual bool Cameras(std::vector<CameraDevicePtr> *cameras) = 0;

    // Called on the UI thread each time a video source came or went, once the list above
    // shows it. An empty function stops the calls.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

class CameraMonitor final : public CameraList {
public:
    CameraMonitor() = default;
    ~CameraMonitor() override;
    CameraMonitor(const CameraMonitor &) = delete;
    CameraMonitor &operator=(const CameraMonitor &) = delete;

    // The first call starts the monitor (and offers the test camera when asked for).
    bool Cameras(std::vector<CameraDevicePtr> *cameras) override;
    void SetChangeHandler(std::function<void()> handler) override;

private:
    bool Start();
    std::vector<CameraDevicePtr> Read() const;
    static int OnBusMessage(GstBus *bus, GstMessage *message, void *self);

    GstDeviceMonitor *m_monitor = nullptr;
    bool m_startTried = false;
    // The paths the last change was judged against: a device message that leaves them as
    // they were (another provider's copy of a listed camera, a non-camera source) is no
    // change.
    std::vector<QString> m_knownPaths;
    std::function<void()> m_handler;
};

} // namespace Platform
