// The bus of a live pipeline: the text of its errors and a watch on the main context the
// program's event loop runs.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

namespace Platform {

// "element: message (last line of the details)" for an error, "element: the stream ended"
// for the end of the stream. The last line of the details holds the flow's reason
// ("not-negotiated").
std::string BusMessageText(GstMessage *message);

// A watch of the bus attached to the global default main context (not the caller's
// thread-default one), calling onMessage with data until the source is destroyed, which
// then runs destroy on data.
GSource *AttachBusWatch(GstBus *bus, GstBusFunc onMessage, gpointer data, GDestroyNotify destroy);

// The same watch calling owner->OnBusMessage(bus, message) while the owner lives; it holds
// the owner weakly.
template <class Owner> GSource *WatchBusWeakly(GstBus *bus, const std::shared_ptr<Owner> &owner)
{
    using Weak = std::weak_ptr<Owner>;
    return AttachBusWatch(
        bus,
        [](GstBus *from, GstMessage *message, gpointer data) -> gboolean {
            if (const auto held = static_cast<Weak *>(data)->lock())
                held->OnBusMessage(from, message);
            return G_SOURCE_CONTINUE;
        },
        new Weak(owner), [](gpointer data) { delete static_cast<Weak *>(data); });
}

// Destroys and releases a watch made above; nothing when *watch is null.
void DetachBusWatch(GSource **watch);

} // namespace Platform
