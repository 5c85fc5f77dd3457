// The outcome of starting a live pipeline: the streaming thread settles it when the first
// format arrives, the bus's sync handler when an error or the end of the stream comes first,
// and the thread that starts the pipeline waits for it. The sync handler also notes the
// plug-ins the pipeline found missing (a decoder or demuxer that is not installed).
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class StreamStart {
public:
    enum class Outcome { Waiting, Streaming, Failed };

    // A new start waits (the outcome is Failed before the first).
    void Begin();
    // Settles a waiting start and wakes the waiter; alsoUnderLock runs first, under the lock,
    // for what the waiter reads with the outcome. Nothing when the start is not waiting.
    void Settle(
        Outcome outcome, std::string reason = {}, const std::function<void()> &alsoUnderLock = {});
    // Waits for the outcome; a start still waiting after the limit fails with lateReason.
    Outcome Wait(std::chrono::milliseconds limit, const char *lateReason, std::string *reason);

    // Notes a missing plug-in by GStreamer's description of it ("ASF demuxer"), once each.
    void NoteMissingPlugin(const std::string &description);
    // The missing plug-ins noted since Begin, joined by ", "; empty when none was.
    std::string MissingPlugins();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    Outcome outcome_ = Outcome::Failed;
    std::string reason_;
    std::vector<std::string> missing_;
};

// Makes the bus settle the start as failed, with BusMessageText, on an error or the end of
// the stream, and note each missing plug-in (with a log line), on the thread that posts it;
// the handler holds a reference to the start.
void FailStartOnBusError(GstBus *bus, std::shared_ptr<StreamStart> start);

} // namespace Platform
