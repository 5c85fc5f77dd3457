/*
 * Keeps the outcome of starting a pipeline as mutex-guarded state that leaves Waiting only once
 * per Begin, with a condition variable waking the thread in Wait. FailStartOnBusError installs a
 * synchronous bus handler, run on whichever thread posts a message, that fails the start on an
 * error or end of stream and records missing plug-ins. Begin must run before the pipeline starts,
 * because Settle ignores a start that is not Waiting.
 */
#include "platform/gstreamer/stream_start.h"

#include <gst/pbutils/missing-plugins.h>

#include <algorithm>

#include "base/log.h"
#include "platform/gstreamer/pipeline_bus.h"

namespace Platform {

namespace {

using StartRef = std::shared_ptr<StreamStart>;

GstBusSyncReply OnSyncMessage(GstBus *, GstMessage *message, gpointer data)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    // Data is the heap shared_ptr from FailStartOnBusError, alive until the handler's destroy
    // notify deletes it.
    StreamStart &start = **static_cast<StartRef *>(data);
    if (type == GST_MESSAGE_ELEMENT && gst_is_missing_plugin_message(message)) {
        gchar *description = gst_missing_plugin_message_get_description(message);
        const std::string what = description ? description : "a GStreamer plug-in";
        g_free(description);
        Zivi::WriteLog("missing GStreamer plug-in: %s", what.c_str());
        start.NoteMissingPlugin(what);
    }
    if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS)
        start.Settle(StreamStart::Outcome::Failed, BusMessageText(message));
    // GST_BUS_PASS leaves every message on the bus, so asynchronous watches still receive it.
    return GST_BUS_PASS;
}

} // namespace

void StreamStart::Begin()
{
    std::lock_guard guard(lock_);
    outcome_ = Outcome::Waiting;
    reason_.clear();
    missing_.clear();
}

void StreamStart::NoteMissingPlugin(const std::string &description)
{
    std::lock_guard guard(lock_);
    if (std::find(missing_.begin(), missing_.end(), description) == missing_.end())
        missing_.push_back(description);
}

std::string StreamStart::MissingPlugins()
{
    std::lock_guard guard(lock_);
    std::string joined;
    for (const std::string &description : missing_)
        joined += (joined.empty() ? "" : ", ") + description;
    return joined;
}

void StreamStart::Settle(
    Outcome outcome, std::string reason, const std::function<void()> &alsoUnderLock)
{
    std::lock_guard guard(lock_);
    // The first settle wins; later ones, such as a bus error after streaming has begun, are
    // dropped.
    if (outcome_ != Outcome::Waiting) return;
    if (alsoUnderLock) alsoUnderLock();
    outcome_ = outcome;
    reason_ = std::move(reason);
    changed_.notify_all();
}

StreamStart::Outcome StreamStart::Wait(
    std::chrono::milliseconds limit, const char *lateReason, std::string *reason)
{
    std::unique_lock guard(lock_);
    // On timeout the start is marked Failed under the lock, so a Settle arriving afterwards finds
    // it no longer Waiting and does nothing.
    if (!changed_.wait_for(guard, limit, [this] { return outcome_ != Outcome::Waiting; })) {
        outcome_ = Outcome::Failed;
        reason_ = lateReason;
    }
    *reason = reason_;
    return outcome_;
}

void FailStartOnBusError(GstBus *bus, std::shared_ptr<StreamStart> start)
{
    gst_bus_set_sync_handler(bus, OnSyncMessage, new StartRef(std::move(start)),
        [](gpointer data) { delete static_cast<StartRef *>(data); });
}

} // namespace Platform
