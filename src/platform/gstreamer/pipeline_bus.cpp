/*
 * Turns a pipeline's bus messages into one line of text, and attaches or detaches a bus watch as a
 * GSource on the global default main context. DetachBusWatch undoes AttachBusWatch, whose destroy
 * notify then releases data.
 */
#include "platform/gstreamer/pipeline_bus.h"

#include <cstring>

namespace Platform {

std::string BusMessageText(GstMessage *message)
{
    // A message with no source element is named "pipeline"; any type other than an error reads as
    // the end of the stream.
    const char *from = GST_MESSAGE_SRC(message) ? GST_MESSAGE_SRC_NAME(message) : "pipeline";
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return std::string(from) + ": the stream ended";
    GError *error = nullptr;
    gchar *details = nullptr;
    gst_message_parse_error(message, &error, &details);
    std::string text = std::string(from) + ": " + (error ? error->message : "error");
    if (details) {
        const char *lastLine = std::strrchr(details, '\n');
        text += std::string(" (") + (lastLine ? lastLine + 1 : details) + ")";
    }
    if (error) g_error_free(error);
    g_free(details);
    return text;
}

GSource *AttachBusWatch(GstBus *bus, GstBusFunc onMessage, gpointer data, GDestroyNotify destroy)
{
    GSource *watch = gst_bus_create_watch(bus);
    // The watch calls back with the bus function's signature (GLib's G_SOURCE_FUNC cast).
    g_source_set_callback(watch,
        reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(onMessage)), data, destroy);
    g_source_attach(watch, nullptr);
    return watch;
}

void DetachBusWatch(GSource **watch)
{
    if (!*watch) return;
    g_source_destroy(*watch);
    // Destroy removes the source from its context; unref drops the reference gst_bus_create_watch
    // returned.
    g_source_unref(*watch);
    *watch = nullptr;
}

} // namespace Platform
