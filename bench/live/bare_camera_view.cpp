// The reference of the live view's CPU bench: the test camera shown by a bare GStreamer
// pipeline, in a process of its own, as a user might watch the camera without the program.
//   bare_camera_view view     test camera 1080p30 MJPG ! jpegdec ! videoconvert ! xvimagesink,
//                             else ximagesink. Where GStreamer has neither (they come with
//                             Debian's gstreamer1.0-x), the frames go from an appsink into an
//                             X window through shared memory as ximagesink does ("xshm_appsink",
//                             which adds one copy of each frame into the shared image).
//   bare_camera_view encode   test camera 1080p30 MJPG ! fakesink: the camera's own JPEG
//                             encoding, which both views include
// Prints "sink: NAME" and then "playing" once the pipeline plays, and runs until SIGTERM or
// SIGINT, or until the pipeline fails (exit 1).
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <glib-unix.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include "platform/camera/test_camera.h"

namespace {

constexpr char kCamera[]
    = "docuviotestcamerasrc ! image/jpeg,width=1920,height=1080,framerate=30/1 ! ";

// Plays the pipeline; null when it fails to start within five seconds or fails in the second
// after.
GstElement *Play(const std::string &description)
{
    GError *missing = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &missing);
    if (missing) { // an element that is not installed
        g_error_free(missing);
        if (pipeline) gst_object_unref(pipeline);
        return nullptr;
    }
    if (!pipeline) return nullptr;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        GstBus *bus = gst_element_get_bus(pipeline);
        bool playing = false;
        while (GstMessage *message = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND,
                   GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_STATE_CHANGED))) {
            const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
            GstState state = GST_STATE_NULL;
            if (!error && GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline))
                gst_message_parse_state_changed(message, nullptr, &state, nullptr);
            gst_message_unref(message);
            if (error) break;
            if (state == GST_STATE_PLAYING) {
                playing = true;
                break;
            }
        }
        // A sink that cannot show the frames (an XVideo extension without ports) fails on
        // the first ones.
        if (GstMessage *error
            = playing ? gst_bus_timed_pop_filtered(bus, GST_SECOND, GST_MESSAGE_ERROR) : nullptr) {
            playing = false;
            gst_message_unref(error);
        }
        gst_object_unref(bus);
        if (playing) return pipeline;
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return nullptr;
}

// A window showing BGRx frames through a shared-memory image, on the streaming thread.
class SharedMemoryWindow {
public:
    ~SharedMemoryWindow()
    {
        if (!display_) return;
        if (image_) {
            XShmDetach(display_, &segment_);
            XDestroyImage(image_);
            shmdt(segment_.shmaddr);
        }
        XCloseDisplay(display_);
    }

    void Show(const GstVideoFrame &frame)
    {
        const int width = GST_VIDEO_FRAME_WIDTH(&frame);
        const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
        if (!image_ && !Open(width, height)) return;
        const auto *pixels = static_cast<const guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
        const int rowBytes = std::min(width * 4, image_->bytes_per_line);
        for (int row = 0; row < std::min(height, image_->height); ++row)
            std::memcpy(image_->data + row * image_->bytes_per_line, pixels + row * stride,
                std::size_t(rowBytes));
        XShmPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, unsigned(image_->width),
            unsigned(image_->height), False);
        XSync(display_, False);
    }

private:
    bool Open(int width, int height)
    {
        if (!display_) display_ = XOpenDisplay(nullptr);
        if (!display_ || !XShmQueryExtension(display_)) return false;
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, unsigned(width),
            unsigned(height), 0, 0, 0);
        XMapWindow(display_, window_);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
            unsigned(DefaultDepth(display_, screen)), ZPixmap, nullptr, &segment_, unsigned(width),
            unsigned(height));
        if (!image_) return false;
        segment_.shmid
            = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char *>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(display_, &segment_);
        XSync(display_, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr); // freed once both sides let go
        return true;
    }

    Display *display_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage *image_ = nullptr;
    XShmSegmentInfo segment_ {};
};

GstFlowReturn OnSample(GstAppSink *sink, gpointer window)
{
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    GstVideoInfo info;
    GstVideoFrame frame;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        && gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        static_cast<SharedMemoryWindow *>(window)->Show(frame);
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstElement *PlayIntoSharedMemoryWindow(const std::string &description, SharedMemoryWindow *window)
{
    GstElement *pipeline = Play(description);
    if (!pipeline) return nullptr;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, window, nullptr);
    gst_object_unref(sink);
    return pipeline;
}

gboolean Quit(gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop *>(loop));
    return G_SOURCE_REMOVE;
}

struct Running {
    GMainLoop *loop = nullptr;
    bool failed = false;
};

gboolean OnBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *running = static_cast<Running *>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        running->failed = true;
        g_main_loop_quit(running->loop);
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char **argv)
{
    const bool encodeOnly = argc > 1 && std::strcmp(argv[1], "encode") == 0;
    setenv(Platform::kTestCameraVariable, "1", 0);
    gst_init(&argc, &argv);
    Platform::RegisterTestCameraWhenAsked();

    GstElement *pipeline = nullptr;
    const char *sink = nullptr;
    const std::vector<const char *> sinks = encodeOnly
        ? std::vector<const char *> { "fakesink" }
        : std::vector<const char *> { "xvimagesink", "ximagesink" };
    const std::string chain = encodeOnly ? "" : "jpegdec ! videoconvert ! ";
    for (const char *candidate : sinks) {
        pipeline = Play(std::string(kCamera) + chain + candidate);
        if (pipeline) {
            sink = candidate;
            break;
        }
    }
    SharedMemoryWindow window;
    if (!pipeline && !encodeOnly) {
        // The appsink's callbacks are set once it plays: the frames before are dropped.
        pipeline = PlayIntoSharedMemoryWindow(std::string(kCamera) + chain
                + "video/x-raw,format=BGRx ! appsink name=out max-buffers=2 drop=true",
            &window);
        sink = "xshm_appsink";
    }
    if (!pipeline) {
        std::fprintf(stderr, "the test camera cannot be shown\n");
        return 1;
    }
    std::printf("sink: %s\nplaying\n", sink);
    std::fflush(stdout);

    Running running { g_main_loop_new(nullptr, FALSE) };
    g_unix_signal_add(SIGTERM, Quit, running.loop);
    g_unix_signal_add(SIGINT, Quit, running.loop);
    GstBus *bus = gst_element_get_bus(pipeline);
    gst_bus_add_watch(bus, OnBusMessage, &running);
    g_main_loop_run(running.loop);
    gst_bus_remove_watch(bus);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    g_main_loop_unref(running.loop);
    return running.failed ? 1 : 0;
}
