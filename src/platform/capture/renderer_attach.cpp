/*
 * Adapts the renderer sink's frame callback to the pipeline's RendererCallback. Each raw BGRx
 * frame the sink hands over is wrapped in a GstBuffer without copying, given caps and a time
 * segment, and passed on as a GstSample, which is released when the callback returns. The heap
 * copy of the callback rides in the record's user pointer until the sink calls its release
 * function.
 */
#include "platform/capture/renderer_attach.h"

#include <gst/video/video.h>

#include "plvideor/video_renderer_control.h"

namespace Platform {

const char *const kRendererFactory = PLVIDEOR_ELEMENT_FACTORY;

namespace {

    // Returns 0 for every frame, including rejected ones. Frames with no data, a non-positive
    // size, or rows shorter than width * 4 bytes are dropped without reaching the callback.
    int DeliverFrame(void *user, double sampleTime, const unsigned char *data, long length, int width,
        int height, int stride)
    {
        if (!data || length <= 0 || width <= 0 || height <= 0 || stride < width * 4) return 0;
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
            G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
        // The rows stay the sink's: the buffer only points at them for the length of the call.
        GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY,
            const_cast<unsigned char *>(data), gsize(length), 0, gsize(length), nullptr, nullptr);
        // A padded stride is recorded as video meta with one plane at offset 0, so a reader of the
        // sample can still find each row. For example, width 640 with stride 2576 leaves 16 bytes
        // of padding per row.
        if (stride != width * 4) {
            gsize offsets[GST_VIDEO_MAX_PLANES] {};
            gint strides[GST_VIDEO_MAX_PLANES] {stride};
            gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRx,
                guint(width), guint(height), 1, offsets, strides);
        }
        // sampleTime is in seconds, so 0.5 becomes 500000000 ns, and zero or negative times give
        // PTS 0. Because the segment starts at zero, the running time equals this PTS.
        GST_BUFFER_PTS(buffer) = sampleTime > 0 ? GstClockTime(sampleTime * GST_SECOND) : 0;
        GstSegment segment;
        gst_segment_init(&segment, GST_FORMAT_TIME);
        GstSample *sample = gst_sample_new(buffer, caps, &segment, nullptr);
        (*static_cast<CameraPipeline::RendererCallback *>(user))(sample);
        // The sample holds its own references, so the local ones are dropped after the callback
        // returns. The wrapped rows are never freed here, since no destroy function was given.
        gst_sample_unref(sample);
        gst_buffer_unref(buffer);
        gst_caps_unref(caps);
        return 0;
    }

    void ReleaseCallback(void *user)
    {
        delete static_cast<CameraPipeline::RendererCallback *>(user);
    }

} // namespace

HRESULT AttachRendererCallback(GstElement *renderer, CameraPipeline::RendererCallback callback)
{
    // Any element without the frame-callback property is turned away before anything is allocated.
    if (!renderer || !callback
        || !g_object_class_find_property(G_OBJECT_GET_CLASS(renderer), PLVIDEOR_PROP_FRAME_CALLBACK))
        return E_NOINTERFACE;
    PlVideoFrameCallback frames {};
    frames.buffer = DeliverFrame;
    // The callback moves to the heap so the record can carry it as a plain pointer;
    // ReleaseCallback deletes it.
    frames.user = new CameraPipeline::RendererCallback(std::move(callback));
    frames.release = ReleaseCallback;
    // The sink copies the record and releases the callback when it lets go of it.
    g_object_set(renderer, PLVIDEOR_PROP_FRAME_CALLBACK, &frames, nullptr);
    return S_OK;
}

} // namespace Platform
