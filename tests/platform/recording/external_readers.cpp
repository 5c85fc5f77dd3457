/*
 * Runs two outside readers over a recording and fills an ExternalCheck from each, so a test can
 * see whether other programs accept the file. CheckWithFfprobe goes through the shell: it first
 * asks whether ffprobe is on the path, then runs it and parses its duration= and nb_streams=
 * lines. CheckWithGStreamer works in-process: it looks for the asfdemux factory, builds a decode
 * pipeline, takes it to paused, reads the duration, seeks to the middle and counts the decoder's
 * source pads. In both, available is set only once the reader is found, so a missing reader can be
 * told apart from a file it refused.
 */
#include "external_readers.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <gst/gst.h>

#include "decode_pipeline.h"

namespace {

// Wraps the path in single quotes for the shell and turns each quote inside it into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string &path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Collects everything the command writes to standard output; status gets pclose's wait status, or
// -1 when popen fails. Standard error is captured only when the command redirects it, as the
// ffprobe call does with 2>&1.
std::string Run(const std::string &command, int &status)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// Waits for the pipeline to settle after a state change or seek; false on an error.
bool WaitSettled(GstElement *pipeline, std::string &detail)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    // Takes only ASYNC_DONE or ERROR and waits at most ten seconds; a null message means the wait
    // timed out.
    GstMessage *message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    bool ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
    if (message != nullptr && !ok) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        detail = error != nullptr ? error->message : "error";
        g_clear_error(&error);
    } else if (message == nullptr) {
        detail = "timed out";
    }
    if (message != nullptr) gst_message_unref(message);
    gst_object_unref(bus);
    return ok;
}

} // namespace

ExternalCheck CheckWithFfprobe(const std::string &path)
{
    ExternalCheck check;
    int status = 0;
    // command -v exits non-zero when ffprobe is not found, and available then stays false.
    Run("command -v ffprobe >/dev/null 2>&1", status);
    if (status != 0) return check;
    check.available = true;
    const std::string output = Run("ffprobe -v error -show_entries format=duration,nb_streams "
                                   "-of default=noprint_wrappers=1 "
            + Quoted(path) + " 2>&1",
        status);
    // The whole output, error lines included through 2>&1, is kept so a failing test can print it.
    check.detail = output;
    if (status != 0) return check;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind at position 0 is a prefix test; the offsets 9 and 11 are the lengths of
        // "duration=" and "nb_streams=".
        if (line.rfind("duration=", 0) == 0) check.durationSeconds = std::atof(line.c_str() + 9);
        if (line.rfind("nb_streams=", 0) == 0) check.streams = std::atoi(line.c_str() + 11);
    }
    // Opened counts only when at least one stream is reported.
    check.opened = check.streams > 0;
    return check;
}

ExternalCheck CheckWithGStreamer(const std::string &path)
{
    ExternalCheck check;
    // Called here because this check may be the first use of GStreamer in the process; repeated
    // calls are harmless.
    gst_init(nullptr, nullptr);
    // Only the presence of asfdemux decides whether the reader counts as installed.
    GstElementFactory *demuxer = gst_element_factory_find("asfdemux");
    if (demuxer == nullptr) return check;
    gst_object_unref(demuxer);
    check.available = true;

    // Every decoded stream ends in its own fakesink.
    const Zivi::Testing::DecodePipeline made = Zivi::Testing::MakeDecodePipeline(path);
    GstElement *pipeline = made.pipeline;
    GstElement *decode = made.decoder;

    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (WaitSettled(pipeline, check.detail)) {
        check.opened = true;
        gint64 duration = -1;
        // The seek is tried only when a positive duration is known, so seeked stays false for a
        // file without one.
        if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
            check.durationSeconds = static_cast<double>(duration) / GST_SECOND;
            // A flushing key-unit seek to half the duration, followed by another wait for the
            // pipeline to settle.
            check.seeked
                = gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                      static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                      duration / 2)
                && WaitSettled(pipeline, check.detail);
        }
        // Each source pad of the decoder is one decoded stream, so the pads are counted to get the
        // stream total.
        GstIterator *pads = gst_element_iterate_src_pads(decode);
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
            ++check.streams;
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(pads);
    }
    // The pipeline goes to NULL before the last reference is dropped, which releases its elements'
    // resources.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return check;
}
