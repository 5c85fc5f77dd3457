// An appsink handing each sample to a stream object on the streaming thread.
#pragma once

#include <gst/app/gstappsink.h>

#include <memory>

namespace Platform {

// Calls stream->Deliver(sink element, sample) with every sample the sink receives; the
// callbacks hold a reference to the stream, so a late call never meets a freed object.
template <class Stream> void DeliverSamplesTo(GstAppSink *sink, std::shared_ptr<Stream> stream)
{
    using Ref = std::shared_ptr<Stream>;
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = [](GstAppSink *from, gpointer data) -> GstFlowReturn {
        GstSample *sample = gst_app_sink_pull_sample(from);
        if (!sample) return GST_FLOW_FLUSHING;
        (*static_cast<Ref *>(data))->Deliver(GST_ELEMENT(from), sample);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(sink, &callbacks, new Ref(std::move(stream)),
        [](gpointer data) { delete static_cast<Ref *>(data); });
}

} // namespace Platform
