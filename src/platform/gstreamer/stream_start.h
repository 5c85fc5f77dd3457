// The outcome of starting a live pipeline: the streaming thread settles it when the first
// format arrives, the bus's sync handler when an error or the end of the stream comes first,
// and the thread that starts the pipeline waits for it.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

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

private:
    std::mutex lock_;
    std::condition_variable changed_;
    Outcome outcome_ = Outcome::Failed;
    std::string reason_;
};

// Makes the bus settle the start as failed, with BusMessageText, on an error or the end of
// the stream, on the thread that posts it; the handler holds a reference to the start.
void FailStartOnBusError(GstBus *bus, std::shared_ptr<StreamStart> start);

} // namespace Platform
