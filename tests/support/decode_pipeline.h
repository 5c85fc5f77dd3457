// A pipeline that decodes a file as a player would, with nothing shown: filesrc ! decodebin,
// each decoded stream ending in a fakesink of its own that does not wait for the clock.
#pragma once

#include <gst/gst.h>

#include <string>

namespace Zivi::Testing {

struct DecodePipeline {
    GstElement *pipeline = nullptr; // owned by the caller
    GstElement *decoder = nullptr; // the decodebin inside it
};

inline DecodePipeline MakeDecodePipeline(const std::string &path)
{
    DecodePipeline made;
    made.pipeline = gst_pipeline_new(nullptr);
    GstElement *source = gst_element_factory_make("filesrc", nullptr);
    made.decoder = gst_element_factory_make("decodebin", nullptr);
    g_object_set(source, "location", path.c_str(), nullptr);
    gst_bin_add_many(GST_BIN(made.pipeline), source, made.decoder, nullptr);
    gst_element_link(source, made.decoder);
    g_signal_connect(made.decoder, "pad-added",
        G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer bin) {
            GstElement *sink = gst_element_factory_make("fakesink", nullptr);
            g_object_set(sink, "sync", FALSE, nullptr);
            gst_bin_add(GST_BIN(bin), sink);
            gst_element_sync_state_with_parent(sink);
            GstPad *sinkPad = gst_element_get_static_pad(sink, "sink");
            gst_pad_link(pad, sinkPad);
            gst_object_unref(sinkPad);
        }),
        made.pipeline);
    return made;
}

} // namespace Zivi::Testing
