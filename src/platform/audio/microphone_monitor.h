// The microphones of the system: GStreamer's device monitor for "Audio/Source" devices
// (PulseAudio's or PipeWire's provider, and the test microphone when asked for), without the
// monitors of output devices. Arrivals and removals come from the monitor's bus through a
// watch on the thread-default GLib main context of the thread that first asks for the list
// (the UI thread, whose Qt event loop runs that context).
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/microphone_device.h"

typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace Platform {

enum class MicrophoneChange { Added, Removed };

// What the microphone list needs of a source of microphones.
class MicrophoneList {
public:
    using ChangeHandler
        = std::function<void(MicrophoneChange change, const MicrophoneDevicePtr &microphone)>;

    virtual ~MicrophoneList() = default;

    // The microphones present now, in the system's order. False when the system's list
    // cannot be read (the list is then empty).
    virtual bool Microphones(std::vector<MicrophoneDevicePtr> *microphones) = 0;

    // Called on the UI thread with each microphone that came or went after the first read;
    // a removed one is the same object the list or an earlier call gave. An empty function
    // stops the calls.
    virtual void SetChangeHandler(ChangeHandler handler) = 0;
};

class MicrophoneMonitor final : public MicrophoneList {
public:
    MicrophoneMonitor() = default;
    ~MicrophoneMonitor() override;
    MicrophoneMonitor(const MicrophoneMonitor &) = delete;
    MicrophoneMonitor &operator=(const MicrophoneMonitor &) = delete;

    // The first call starts the monitor (and offers the test microphone when asked for).
    bool Microphones(std::vector<MicrophoneDevicePtr> *microphones) override;
    void SetChangeHandler(ChangeHandler handler) override;

private:
    bool Start();
    static int OnBusMessage(GstBus *bus, GstMessage *message, void *self);

    GstDeviceMonitor *m_monitor = nullptr;
    bool m_startTried = false;
    // The microphones reported so far, each with the monitor's device it was read from: a
    // provider announces the devices it lists at start as arrivals too, and those are no
    // change.
    std::vector<MicrophoneDevicePtr> m_known;
    ChangeHandler m_handler;
};

} // namespace Platform
