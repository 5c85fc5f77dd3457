/*
 * Implements the test camera as a GstBin subclass whose ghost src pad offers kTestCameraCaps. On
 * READY to PAUSED, ChangeState calls Build. Build picks a format from the peer, then makes and
 * links videotestsrc, a capsfilter for I420 at that size and rate, jpegenc or videoconvert, and a
 * capsfilter for the chosen caps, and points the ghost pad at the last of these. PAUSED to READY
 * tears that chain down. A buffer probe after the raw capsfilter draws the moving square into each
 * I420 frame, and it fails the stream while the shared plugged flag is false. Until the pad has a
 * target, QuerySourcePad answers caps queries from the template.
 */
#include "platform/camera/test_camera_source.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Platform {

const char kTestCameraCaps[]
    = "video/x-raw, format=YUY2, width=640, height=480, framerate={ 30/1, 15/1 }; "
      "image/jpeg, width=1920, height=1080, framerate={ 30/1, 15/1 }; "
      "image/jpeg, width=1280, height=720, framerate={ 30/1, 15/1 }; "
      "image/jpeg, width=640, height=480, framerate={ 30/1, 15/1 }";

namespace {

// The square crosses the picture in this time.
constexpr guint64 kCrossingMilliseconds = 4000;
// Pure red, a colour the bottom band of the bars does not have.
constexpr guint8 kSquareY = 81;
constexpr guint8 kSquareU = 90;
constexpr guint8 kSquareV = 240;

// GstBin comes first, so the instance can be cast both ways.
struct TestCameraSource {
    GstBin bin;
    GstPad *ghost;
    GstVideoInfo raw; // the I420 pictures the square is drawn into
};

// One flag for every test camera source in the process. The provider's poll sets it on the main
// context and streaming threads read it, hence it is atomic.
std::atomic<bool> g_plugged {true};

GstElementClass *g_parentClass = nullptr;
// Taken from the ghost pad when an instance initialises, and used for forwarding once the pad has
// a target.
GstPadQueryFunction g_proxyQuery = nullptr; // the ghost pad's own query function

TestCameraSource *SourceOf(gpointer object)
{
    return reinterpret_cast<TestCameraSource *>(object);
}

void FillRectangle(
    GstVideoFrame *frame, int plane, int left, int top, int width, int height, guint8 value)
{
    auto *data = static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(frame, plane));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, plane);
    // Rows are stride bytes apart, so each row is set separately. No bounds are checked here.
    for (int row = top; row < top + height; ++row)
        std::memset(data + row * stride + left, value, width);
}

GstPadProbeReturn DrawMovingSquare(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    TestCameraSource *self = SourceOf(data);
    // While unplugged, posts an element error as a camera that went away would, and drops the
    // buffer so that nothing more flows.
    if (!g_plugged) {
        GST_ELEMENT_ERROR(self, RESOURCE, READ, ("the test camera was unplugged"), (nullptr));
        return GST_PAD_PROBE_DROP;
    }
    // The buffer may be shared. Making it writable can give a copy, which must replace the buffer
    // in the probe info or the drawing would be lost.
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    // A frame that cannot be mapped passes through without the square.
    if (!gst_video_frame_map(&frame, &self->raw, buffer, GST_MAP_WRITE)) return GST_PAD_PROBE_OK;
    const int width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
    // The side is a twelfth of the height, at least 2, and made even so the half-size chroma
    // planes line up. At 480 lines the side is 40.
    const int side = std::max(2, height / 12) & ~1;
    // Leaves a twenty-fourth of the height below the square. At 480 lines the top is 480 - 40 - 20
    // = 420, already even.
    const int top = std::max(0, height - side - height / 24) & ~1;
    // The position comes from the timestamp, so it is the same at any frame rate. A buffer with no
    // timestamp keeps the square at the left.
    const guint64 ms = GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) / GST_MSECOND : 0;
    const guint64 travel = static_cast<guint64>(std::max(2, width - side));
    // The square moves the picture width every kCrossingMilliseconds and wraps over width - side.
    // At 640 wide with a side of 40, 1000 ms gives 1000 * 640 / 4000 = 160, and 160 % 600 = 160.
    const int left
        = static_cast<int>(ms * static_cast<guint64>(width) / kCrossingMilliseconds % travel) & ~1;
    FillRectangle(&frame, 0, left, top, side, side, kSquareY);
    // In I420 the U and V planes are half size in both directions, so every coordinate is halved;
    // the even values above keep them exact.
    FillRectangle(&frame, 1, left / 2, top / 2, side / 2, side / 2, kSquareU);
    FillRectangle(&frame, 2, left / 2, top / 2, side / 2, side / 2, kSquareV);
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

// The format to make: the first the peer accepts among ours, fixed.
GstCaps *ChooseFormat(TestCameraSource *self)
{
    GstCaps *offered = gst_pad_get_pad_template_caps(self->ghost);
    GstCaps *wanted = gst_pad_peer_query_caps(self->ghost, offered);
    // A missing, empty or ANY answer falls back to our own list, whose first entry is YUY2 640 x
    // 480.
    if (!wanted || gst_caps_is_empty(wanted) || gst_caps_is_any(wanted))
        gst_caps_replace(&wanted, offered);
    gst_caps_unref(offered);
    // Takes the first structure in the peer's order; fixating a list such as framerate { 30/1,
    // 15/1 } picks 30/1.
    GstCaps *chosen = gst_caps_fixate(gst_caps_copy_nth(wanted, 0));
    gst_caps_unref(wanted);
    return chosen;
}

void TearDown(TestCameraSource *self)
{
    // The target is cleared first, so that queries fall back to QuerySourcePad and nothing is
    // forwarded to children while they are removed.
    gst_ghost_pad_set_target(GST_GHOST_PAD(self->ghost), nullptr);
    while (GST_BIN(self)->children) {
        // The loop always takes the head because removal shortens the list. The extra reference
        // keeps the child alive for the unref after gst_bin_remove.
        auto *child = GST_ELEMENT(gst_object_ref(GST_BIN(self)->children->data));
        gst_element_set_state(child, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(self), child);
        gst_object_unref(child);
    }
}

bool Build(TestCameraSource *self)
{
    GstCaps *chosen = ChooseFormat(self);
    const GstStructure *format = gst_caps_get_structure(chosen, 0);
    // Defaults in case the fixed caps lack a field; the frame rate falls back to 30/1.
    int width = 0, height = 0, numerator = 30, denominator = 1;
    gst_structure_get_int(format, "width", &width);
    gst_structure_get_int(format, "height", &height);
    gst_structure_get_fraction(format, "framerate", &numerator, &denominator);
    const bool jpeg = gst_structure_has_name(format, "image/jpeg");

    // The square is always drawn in I420 at the chosen size and rate. The third element then turns
    // it into JPEG or the raw format that was asked for.
    GstCaps *raw = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width",
        G_TYPE_INT, width, "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, numerator,
        denominator, nullptr);
    gst_video_info_from_caps(&self->raw, raw);

    GstElement *bars = gst_element_factory_make("videotestsrc", nullptr);
    GstElement *rawFilter = gst_element_factory_make("capsfilter", nullptr);
    GstElement *convert = gst_element_factory_make(jpeg ? "jpegenc" : "videoconvert", nullptr);
    GstElement *outFilter = gst_element_factory_make("capsfilter", nullptr);
    const bool made = bars && rawFilter && convert && outFilter;
    if (made) {
        g_object_set(bars, "is-live", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(bars), "pattern", "smpte");
        g_object_set(rawFilter, "caps", raw, nullptr);
        g_object_set(outFilter, "caps", chosen, nullptr);
        gst_bin_add_many(GST_BIN(self), bars, rawFilter, convert, outFilter, nullptr);
    } else {
        // Elements that were made but never added to the bin are released here.
        for (GstElement *element : { bars, rawFilter, convert, outFilter })
            if (element) gst_object_unref(element);
    }
    gst_caps_unref(raw);
    gst_caps_unref(chosen);
    // On a link failure the added elements are torn down, so the next READY to PAUSED starts again
    // from an empty bin.
    if (!made || !gst_element_link_many(bars, rawFilter, convert, outFilter, nullptr)) {
        GST_ELEMENT_ERROR(
            self, CORE, MISSING_PLUGIN, ("the test camera's elements are missing"), (nullptr));
        if (made) TearDown(self);
        return false;
    }
    GstPad *rawPad = gst_element_get_static_pad(rawFilter, "src");
    // The probe sits on the raw capsfilter's output, where buffers are I420 as self->raw
    // describes, before any encoding.
    gst_pad_add_probe(rawPad, GST_PAD_PROBE_TYPE_BUFFER, DrawMovingSquare, self, nullptr);
    gst_object_unref(rawPad);
    GstPad *out = gst_element_get_static_pad(outFilter, "src");
    gst_ghost_pad_set_target(GST_GHOST_PAD(self->ghost), out);
    gst_object_unref(out);
    return true;
}

GstStateChangeReturn ChangeState(GstElement *element, GstStateChange transition)
{
    TestCameraSource *self = SourceOf(element);
    // Built before chaining up, so the new children change state together with the bin in the same
    // transition.
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED && !Build(self))
        return GST_STATE_CHANGE_FAILURE;
    const GstStateChangeReturn result = g_parentClass->change_state(element, transition);
    // Torn down after the parent has moved the children to READY, and also after a failed start,
    // so no half-built chain is left.
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY
        || (transition == GST_STATE_CHANGE_READY_TO_PAUSED && result == GST_STATE_CHANGE_FAILURE))
        TearDown(self);
    return result;
}

// Before the inner pipeline exists the pad answers for all the formats it may make.
gboolean QuerySourcePad(GstPad *pad, GstObject *parent, GstQuery *query)
{
    GstPad *target = gst_ghost_pad_get_target(GST_GHOST_PAD(pad));
    if (target) {
        gst_object_unref(target);
        return g_proxyQuery(pad, parent, query);
    }
    switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_CAPS: {
        GstCaps *filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps *offered = gst_pad_get_pad_template_caps(pad);
        // With a filter, the answer keeps the filter's order, so the peer's preference decides
        // which format comes first.
        GstCaps *answer = filter
            ? gst_caps_intersect_full(filter, offered, GST_CAPS_INTERSECT_FIRST)
            : gst_caps_ref(offered);
        gst_query_set_caps_result(query, answer);
        gst_caps_unref(answer);
        gst_caps_unref(offered);
        return TRUE;
    }
    case GST_QUERY_ACCEPT_CAPS: {
        GstCaps *caps = nullptr;
        gst_query_parse_accept_caps(query, &caps);
        GstCaps *offered = gst_pad_get_pad_template_caps(pad);
        gst_query_set_accept_caps_result(query, gst_caps_is_subset(caps, offered));
        gst_caps_unref(offered);
        return TRUE;
    }
    default:
        return gst_pad_query_default(pad, parent, query);
    }
}

void InitInstance(GTypeInstance *instance, gpointer klass)
{
    TestCameraSource *self = SourceOf(instance);
    GstPadTemplate *templ = gst_element_class_get_pad_template(GST_ELEMENT_CLASS(klass), "src");
    self->ghost = gst_ghost_pad_new_no_target_from_template("src", templ);
    // Saved before it is replaced, so that QuerySourcePad can hand queries to the ghost pad's own
    // handler once a target exists.
    g_proxyQuery = GST_PAD_QUERYFUNC(self->ghost);
    gst_pad_set_query_function(self->ghost, QuerySourcePad);
    gst_element_add_pad(GST_ELEMENT(self), self->ghost);
    gst_video_info_init(&self->raw);
    // Flagged as a source, which a bin is not by default.
    GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_SOURCE);
}

void InitClass(gpointer klass, gpointer)
{
    g_parentClass = GST_ELEMENT_CLASS(g_type_class_peek_parent(klass));
    GstElementClass *elementClass = GST_ELEMENT_CLASS(klass);
    elementClass->change_state = ChangeState;
    GstCaps *caps = gst_caps_from_string(kTestCameraCaps);
    gst_element_class_add_pad_template(
        elementClass, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
    gst_caps_unref(caps);
    gst_element_class_set_static_metadata(elementClass, "Docuvio test camera source",
        "Source/Video", "Colour bars with a moving square, as JPEG or raw video", "Docuvio Pro");
}

} // namespace

void SetTestCameraPlugged(bool plugged)
{
    g_plugged = plugged;
}

GType TestCameraSourceType()
{
    static const GType type = g_type_register_static_simple(GST_TYPE_BIN, "DocuvioTestCameraSource",
        sizeof(GstBinClass), InitClass, sizeof(TestCameraSource), InitInstance,
        static_cast<GTypeFlags>(0));
    return type;
}

} // namespace Platform
