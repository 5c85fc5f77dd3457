// The renderer plug-in's video sink in real GStreamer pipelines. The plug-in is loaded from the
// build tree (GST_PLUGIN_PATH, set by the test's environment) into a registry of the test's own.
#include <gtest/gtest.h>

#include <glib/gstdio.h>
#include <gst/gst.h>

#include "plvideor/video_renderer_control.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Zivi {
namespace {

    // GStreamer once per test program, with its registry in a private temporary folder.
    void StartGstreamer()
    {
        // The lambda runs once, on the first call, because it initialises a function-local static;
        // later calls do nothing. GST_REGISTRY has to be set before gst_init, or GStreamer would
        // read and write its usual registry cache instead of the temporary one.
        static const bool started = [] {
            // Both strings are static so that the captureless atexit lambda, which must convert to
            // a plain function pointer, can still reach them; they are never freed.
            static gchar *folder = g_dir_make_tmp("renderer-test-XXXXXX", nullptr);
            static gchar *registry = g_build_filename(folder, "registry.bin", nullptr);
            g_setenv("GST_REGISTRY", registry, TRUE);
            // The registry file is removed before the folder because g_rmdir only removes an empty
            // folder.
            std::atexit([] {
                g_remove(registry);
                g_rmdir(folder);
            });
            // Null argc and argv: no command-line options are parsed.
            gst_init(nullptr, nullptr);
            return true;
        }();
        (void)started;
    }

    // The unsigned literal has its top bit set, so the cast gives a negative int of large
    // magnitude; with -1 it shows that any negative result stops the stream, not just -1.
    constexpr int kFailure = static_cast<int>(0x80004005u); // a failure status (negative)

    // The colour videotestsrc paints with pattern=solid-color foreground-color=0xff336699, as
    // the bytes of a BGRx pixel.
    constexpr unsigned char kBlue = 0x99, kGreen = 0x66, kRed = 0x33;

    // One call of the call-back. runningTimeAtCall stays GST_CLOCK_TIME_NONE unless TimeCallsOn
    // was given an element that has a clock at the time of the call; bytes holds a copy of the
    // data, kept after the call returns.
    struct Frame {
        double sampleTime = 0;
        GstClockTime runningTimeAtCall = GST_CLOCK_TIME_NONE;
        long length = 0;
        int width = 0, height = 0, stride = 0;
        std::vector<unsigned char> bytes;
    };

    // The largest difference of a B, G or R byte of the frame from the solid test colour.
    int ColourDeviation(const Frame &frame)
    {
        // A frame with zero width or height gives 0.
        int deviation = 0;
        for (int y = 0; y < frame.height; ++y) {
            // Rows are reached through the stride, not width * 4, so any padding at the end of a
            // row is never compared. Each pixel is four bytes in B, G, R, x order, and the fourth
            // byte is ignored.
            const unsigned char *pixel = frame.bytes.data() + std::size_t(y) * frame.stride;
            for (int x = 0; x < frame.width; ++x, pixel += 4) {
                // The bytes are promoted to int before the subtraction, so it can go negative
                // before std::abs; a blue byte of 0x97 gives 2.
                deviation = std::max({ deviation, std::abs(pixel[0] - kBlue),
                    std::abs(pixel[1] - kGreen), std::abs(pixel[2] - kRed) });
            }
        }
        return deviation;
    }

    // A frame call-back that keeps a copy of every frame it gets and counts its releases. With a
    // clock element set, it also notes the pipeline's running time at each call. A test declares it
    // before the pipeline, so that it outlives the element that releases it.
    class FrameRecorder {
    public:
        // result_ is what every OnBuffer call returns; 0 by default.
        explicit FrameRecorder(int result = 0)
            : result_(result)
        {
        }

        PlVideoFrameCallback Callback()
        {
            // The fields are the buffer function, the user pointer and the release function.
            // `this` is the user pointer, so the recorder has to outlive every holder of the
            // call-back.
            return { &FrameRecorder::OnBuffer, this, &FrameRecorder::OnRelease };
        }

        // Returns a copy under lock_, since the streaming thread may append while the test reads.
        std::vector<Frame> Frames() const
        {
            std::lock_guard guard(lock_);
            return frames_;
        }
        int Releases() const { return releases_; }
        // Releases that came while the call-back was running.
        int ReleasesDuringCall() const { return releasesDuringCall_; }

        // The element is not referenced here; it has to stay alive while calls are timed.
        void TimeCallsOn(GstElement *element) { clockElement_ = element; }

        // Holds the next call inside the call-back until Open; WaitEntered returns once it is
        // there.
        void Close()
        {
            // Only calls that reach the gate after this are held. entered_ is never reset, so once
            // a call has entered, later WaitEntered calls return at once.
            std::lock_guard guard(gateLock_);
            gateOpen_ = false;
        }
        // Returns false after 30 s with no call inside, so the caller can open the gate and fail
        // instead of hanging.
        bool WaitEntered()
        {
            std::unique_lock guard(gateLock_);
            return gateChanged_.wait_for(
                guard, std::chrono::seconds(30), [this] { return entered_; });
        }
        void Open()
        {
            // notify_all wakes a call held at the gate, and also any WaitEntered, which rechecks
            // entered_ and keeps waiting.
            std::lock_guard guard(gateLock_);
            gateOpen_ = true;
            gateChanged_.notify_all();
        }

    private:
        // Runs on the streaming thread. The call is counted active first, then the frame is copied
        // and stored, then the gate is waited at, and only then is the count lowered. A release
        // that arrives while a call is held at the gate therefore counts as during the call.
        static int OnBuffer(void *user, double sampleTime, const unsigned char *data, long length,
            int width, int height, int stride)
        {
            auto *self = static_cast<FrameRecorder *>(user);
            // Raised before anything else, so a release that races with the copy still counts as
            // during the call.
            ++self->activeCalls_;
            // Copies data up to data + length; a length of 0 gives an empty vector.
            Frame frame { sampleTime, GST_CLOCK_TIME_NONE, length, width, height, stride,
                std::vector<unsigned char>(data, data + length) };
            if (self->clockElement_ != nullptr) {
                if (GstClock *clock = gst_element_get_clock(self->clockElement_)) {
                    // Running time is the clock time minus the element's base time; the timing
                    // test compares it with each frame's presentation time.
                    frame.runningTimeAtCall = gst_clock_get_time(clock)
                        - gst_element_get_base_time(self->clockElement_);
                    // gst_element_get_clock returns a new reference, which is dropped here.
                    gst_object_unref(clock);
                }
            }
            {
                // The frame is stored before the gate, so another thread calling Frames() sees a
                // held frame; the clearing test depends on this to get framesWhenCleared of at
                // least 1.
                std::lock_guard guard(self->lock_);
                self->frames_.push_back(std::move(frame));
            }
            {
                // entered_ is set and announced before the wait. The wait gives up gateLock_ while
                // it blocks, so Open can take the lock.
                std::unique_lock guard(self->gateLock_);
                self->entered_ = true;
                self->gateChanged_.notify_all();
                self->gateChanged_.wait(guard, [self] { return self->gateOpen_; });
            }
            // Lowered only after the gate, so the whole time a call is held counts as active.
            --self->activeCalls_;
            // What the element gets back; the tests expect a negative value to stop the stream.
            return self->result_;
        }

        // Runs on whatever thread lets go of the call-back, such as the clearer thread or the one
        // that destroys the pipeline.
        static void OnRelease(void *user)
        {
            auto *self = static_cast<FrameRecorder *>(user);
            // Counts releases that overlap an OnBuffer still in progress; the clearing test
            // expects none.
            if (self->activeCalls_ > 0) ++self->releasesDuringCall_;
            ++self->releases_;
        }

        const int result_;
        GstElement *clockElement_ = nullptr;
        // Mutable so that the const Frames() can lock it.
        mutable std::mutex lock_;
        std::vector<Frame> frames_;
        // Atomic because the streaming thread and the test thread both touch them without a lock.
        std::atomic<int> activeCalls_ { 0 }, releases_ { 0 }, releasesDuringCall_ { 0 };
        // Guards gateOpen_ and entered_. It is kept apart from lock_ so that Frames() still works
        // while a call is held at the gate.
        std::mutex gateLock_;
        std::condition_variable gateChanged_;
        // The gate starts open, so calls pass through unless Close was called.
        bool gateOpen_ = true, entered_ = false;
    };

    // A null pointer clears the call-back, as does one whose buffer function is null (see the
    // release test).
    void SetCallback(GstElement *sink, const PlVideoFrameCallback *callback)
    {
        g_object_set(sink, PLVIDEOR_PROP_FRAME_CALLBACK, callback, nullptr);
    }

    // At most one of eos and error is set; a timeout sets error.
    struct Outcome {
        bool eos = false;
        std::string error; // message and debug text of the first error
    };

    // A pipeline from a gst-launch description whose sink is named "sink"; it stops when dropped.
    class Pipeline {
    public:
        // A parse error is reported as a non-fatal test failure, and pipeline_ keeps whatever
        // gst_parse_launch returned.
        explicit Pipeline(const std::string &description)
        {
            // GStreamer has to be started before any parsing.
            StartGstreamer();
            GError *error = nullptr;
            pipeline_ = gst_parse_launch(description.c_str(), &error);
            if (error != nullptr) {
                ADD_FAILURE() << description << ": " << error->message;
                g_error_free(error);
            }
        }
        // Takes over a pipeline made by hand.
        explicit Pipeline(GstElement *pipeline)
            : pipeline_(pipeline)
        {
        }
        // Not copyable: each copy's destructor would unref the same pipeline.
        Pipeline(const Pipeline &) = delete;
        Pipeline &operator=(const Pipeline &) = delete;
        // The pipeline is brought to NULL first, which stops its streaming threads, so no
        // call-back runs after this; GStreamer expects an element in NULL before its last
        // reference goes.
        ~Pipeline()
        {
            if (pipeline_ == nullptr) return;
            gst_element_set_state(pipeline_, GST_STATE_NULL);
            gst_object_unref(pipeline_);
        }

        GstElement *Get() const { return pipeline_; }
        // The sink, owned by the pipeline.
        GstElement *Sink() const
        {
            // gst_bin_get_by_name returns a new reference. It is dropped at once because the
            // pipeline still holds the sink, so the pointer stays valid while this object lives.
            GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline_), "sink");
            if (sink == nullptr) {
                ADD_FAILURE() << "the pipeline has no sink";
                return nullptr;
            }
            gst_object_unref(sink);
            return sink;
        }

        // Plays until the end of the stream or the first error; the pipeline stays playing.
        Outcome Run() const
        {
            Outcome outcome;
            // The state change may finish asynchronously; waiting on the bus covers it.
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
            GstBus *bus = gst_element_get_bus(pipeline_);
            // Waits up to 30 s for end of stream or an error; any other messages on the bus are
            // skipped.
            GstMessage *message = gst_bus_timed_pop_filtered(
                bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            if (message == nullptr) {
                outcome.error = "neither the end of the stream nor an error within 30 s";
            } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                outcome.eos = true;
            } else {
                GError *error = nullptr;
                gchar *debug = nullptr;
                gst_message_parse_error(message, &error, &debug);
                // The message and the debug text are joined, so the tests' searches, such as for
                // "not-negotiated", match either part.
                outcome.error = std::string(error->message) + " | " + (debug ? debug : "");
                g_error_free(error);
                g_free(debug);
            }
            // Only a popped message is owned and has to be unreffed.
            if (message != nullptr) gst_message_unref(message);
            gst_object_unref(bus);
            return outcome;
        }

    private:
        GstElement *pipeline_ = nullptr;
    };

    // A video sink drops frames later than its max-lateness; these pipelines count every frame, so
    // none may count as late on a busy machine. The sink still waits for each frame's time.
    std::string SolidColourPipeline(const std::string &format, int width, int height, int frames,
        const std::string &between = "", int rate = 30)
    {
        // For ("BGRx", 16, 16, 5) this gives "videotestsrc num-buffers=5 pattern=solid-color
        // foreground-color=0xff336699 ! video/x-raw,format=BGRx,width=16,height=16,framerate=30/1
        // ! " followed by the factory name and " name=sink max-lateness=-1". A non-empty `between`
        // has to end in " ! ".
        return "videotestsrc num-buffers=" + std::to_string(frames)
            + " pattern=solid-color foreground-color=0xff336699 ! video/x-raw,format=" + format
            + ",width=" + std::to_string(width) + ",height=" + std::to_string(height)
            + ",framerate=" + std::to_string(rate) + "/1 ! " + between + PLVIDEOR_ELEMENT_FACTORY
            + " name=sink max-lateness=-1";
    }

    TEST(RendererElement, IsFoundByNameFromTheBuildButNeverAutoplugged)
    {
        StartGstreamer();
        GstElementFactory *factory = gst_element_factory_find(PLVIDEOR_ELEMENT_FACTORY);
        ASSERT_NE(factory, nullptr);
        GstPlugin *plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory));
        ASSERT_NE(plugin, nullptr);
        // The plug-in must be the build's own file, in the folder GST_PLUGIN_PATH names, and not
        // another copy installed elsewhere.
        EXPECT_STREQ(gst_plugin_get_name(plugin), PLVIDEOR_PLUGIN_NAME);
        gchar *built
            = g_build_filename(g_getenv("GST_PLUGIN_PATH"), PLVIDEOR_PLUGIN_FILE_NAME, nullptr);
        EXPECT_STREQ(gst_plugin_get_filename(plugin), built);
        g_free(built);
        gst_object_unref(plugin);

        EXPECT_STREQ(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME),
            PLVIDEOR_ELEMENT_LONG_NAME);
        // A video sink by class, yet absent from the lists autovideosink and playbin choose from.
        EXPECT_TRUE(gst_element_factory_list_is_type(
            factory, GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO));
        // Lists video sinks of at least marginal rank; the factory's absence from it shows its
        // rank is below that.
        GList *candidates = gst_element_factory_list_get_elements(
            GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO,
            GST_RANK_MARGINAL);
        EXPECT_EQ(g_list_find(candidates, factory), nullptr);
        gst_plugin_feature_list_free(candidates);
        // gst_element_factory_find returned a reference, released here.
        gst_object_unref(factory);
    }

    TEST(RendererNegotiation, TheSinkPadAcceptsOnlyBgrx)
    {
        StartGstreamer();
        GstElement *sink = gst_element_factory_make(PLVIDEOR_ELEMENT_FACTORY, nullptr);
        ASSERT_NE(sink, nullptr);
        // Sinks the floating reference, so the unref at the end destroys the element.
        gst_object_ref_sink(sink);
        GstPad *pad = gst_element_get_static_pad(sink, "sink");
        const struct {
            const char *caps;
            bool accepted;
        } cases[] = {
            { "video/x-raw,format=BGRx,width=640,height=480,framerate=30/1", true },
            { "video/x-raw,format=BGRx,width=1,height=1,framerate=0/1", true },
            { "video/x-raw,format=BGRx,width=1920,height=1080,framerate=15/1", true },
            { "video/x-raw,format=RGB,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=BGR,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=NV12,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=I420,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=BGRA,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=RGBx,width=640,height=480,framerate=30/1", false },
            { "video/x-raw,format=xRGB,width=640,height=480,framerate=30/1", false },
            { "image/jpeg,width=640,height=480,framerate=30/1", false },
        };
        for (const auto &c : cases) {
            GstCaps *caps = gst_caps_from_string(c.caps);
            // An accept-caps query on the lone pad, with no pipeline around it. The accepted rows
            // include 1x1 at framerate 0/1, so only the format is restricted, not the size or the
            // rate.
            EXPECT_EQ(gst_pad_query_accept_caps(pad, caps) != FALSE, c.accepted) << c.caps;
            gst_caps_unref(caps);
        }
        gst_object_unref(pad);
        gst_object_unref(sink);
    }

    class RendererRefusedFormat : public testing::TestWithParam<const char *> { };

    // Linked straight to the sink, the format fails at negotiation; with videoconvert in front, the
    // frames arrive as BGRx in the same colour.
    TEST_P(RendererRefusedFormat, FailsToNegotiateUntilConvertedInFront)
    {
        // Copied into a std::string so it can be joined into the caps text.
        const std::string format = GetParam();
        StartGstreamer();
        {
            // Linked without the link's own caps check, so that negotiation itself has to refuse.
            FrameRecorder recorder;
            Pipeline pipeline(gst_pipeline_new(nullptr));
            GstElement *source = gst_element_factory_make("videotestsrc", nullptr);
            GstElement *filter = gst_element_factory_make("capsfilter", nullptr);
            GstElement *sink = gst_element_factory_make(PLVIDEOR_ELEMENT_FACTORY, "sink");
            ASSERT_TRUE(source && filter && sink);
            // Three buffers are enough; negotiation fails before the first one.
            g_object_set(source, "num-buffers", 3, nullptr);
            GstCaps *caps = gst_caps_from_string(
                ("video/x-raw,format=" + format + ",width=64,height=48,framerate=30/1").c_str());
            g_object_set(filter, "caps", caps, nullptr);
            gst_caps_unref(caps);
            // The bin takes over the new elements' floating references.
            gst_bin_add_many(GST_BIN(pipeline.Get()), source, filter, sink, nullptr);
            ASSERT_TRUE(gst_element_link(source, filter));
            GstPad *out = gst_element_get_static_pad(filter, "src");
            GstPad *in = gst_element_get_static_pad(sink, "sink");
            // GST_PAD_LINK_CHECK_NOTHING skips the caps check when linking, so the link succeeds
            // even though the sink would refuse the format.
            ASSERT_EQ(gst_pad_link_full(out, in, GST_PAD_LINK_CHECK_NOTHING), GST_PAD_LINK_OK);
            gst_object_unref(out);
            gst_object_unref(in);
            const PlVideoFrameCallback callback = recorder.Callback();
            SetCallback(sink, &callback);

            const Outcome outcome = pipeline.Run();
            EXPECT_FALSE(outcome.eos);
            // The refusal shows up as an error with "not-negotiated" in its text, and no frame
            // reaches the call-back.
            EXPECT_NE(outcome.error.find("not-negotiated"), std::string::npos) << outcome.error;
            EXPECT_TRUE(recorder.Frames().empty());
        }
        {
            FrameRecorder recorder;
            // videoconvert in front turns the same format into BGRx before the sink.
            Pipeline pipeline(SolidColourPipeline(format, 64, 48, 3, "videoconvert ! "));
            const PlVideoFrameCallback callback = recorder.Callback();
            SetCallback(pipeline.Sink(), &callback);

            const Outcome outcome = pipeline.Run();
            EXPECT_TRUE(outcome.eos) << outcome.error;
            const std::vector<Frame> frames = recorder.Frames();
            // All three frames arrive.
            ASSERT_EQ(frames.size(), 3u);
            for (const Frame &frame : frames) {
                EXPECT_EQ(frame.width, 64);
                EXPECT_EQ(frame.height, 48);
                // Through YUV the colour may move by a step or two of rounding.
                EXPECT_LE(ColourDeviation(frame), 4);
            }
        }
    }

    // The third argument names each case after its format, so a case shows up as .../NV12.
    INSTANTIATE_TEST_SUITE_P(Formats, RendererRefusedFormat,
        testing::Values("RGB", "YUY2", "NV12", "BGRA"),
        [](const testing::TestParamInfo<const char *> &row) { return std::string(row.param); });

    struct FrameSize {
        int width, height;
    };

    // "33x17"
    std::string Name(const FrameSize &size)
    {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    }

    // googletest finds this by argument-dependent lookup and uses it to print a size in failure
    // messages, instead of raw bytes.
    void PrintTo(const FrameSize &size, std::ostream *out)
    {
        *out << Name(size);
    }

    class RendererFrames : public testing::TestWithParam<FrameSize> { };

    TEST_P(RendererFrames, EveryFrameReachesTheCallBackWithItsBytes)
    {
        const auto [width, height] = GetParam();
        constexpr int count = 5;
        FrameRecorder recorder;
        Pipeline pipeline(SolidColourPipeline("BGRx", width, height, count));
        const PlVideoFrameCallback callback = recorder.Callback();
        SetCallback(pipeline.Sink(), &callback);

        const Outcome outcome = pipeline.Run();
        EXPECT_TRUE(outcome.eos) << outcome.error;
        const std::vector<Frame> frames = recorder.Frames();
        ASSERT_EQ(frames.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const Frame &frame = frames[i];
            EXPECT_EQ(frame.width, width);
            EXPECT_EQ(frame.height, height);
            // Four bytes a pixel already keep every row a multiple of four, so no padding is
            // expected: width 33 gives a stride of 132.
            EXPECT_EQ(frame.stride, width * 4);
            // Widened to long before multiplying; 33x17 gives 33 * 17 * 4 = 2244 bytes.
            EXPECT_EQ(frame.length, long(width) * height * 4);
            EXPECT_EQ(ColourDeviation(frame), 0);
            // sampleTime is in seconds: frame i at i/30, so frame 3 at 0.1 s.
            EXPECT_NEAR(frame.sampleTime, i / 30.0, 1e-6);
        }
    }

    // The sizes become the case names "1x1", "33x17" and "640x480".
    INSTANTIATE_TEST_SUITE_P(Sizes, RendererFrames,
        testing::Values(FrameSize { 1, 1 }, FrameSize { 33, 17 }, FrameSize { 640, 480 }),
        [](const testing::TestParamInfo<FrameSize> &row) { return Name(row.param); });

    TEST(RendererTiming, EachFrameIsHandedOverNoEarlierThanItsPresentationTime)
    {
        FrameRecorder recorder;
        // 20 frames a second, so frames are 50 ms apart.
        Pipeline pipeline(SolidColourPipeline("BGRx", 32, 24, 4, "", 20));
        GstElement *sink = pipeline.Sink();
        gboolean sync = FALSE;
        // The sink has to synchronise to the clock by default, or the timing check would mean
        // nothing.
        g_object_get(sink, "sync", &sync, nullptr);
        EXPECT_TRUE(sync);
        recorder.TimeCallsOn(sink);
        const PlVideoFrameCallback callback = recorder.Callback();
        SetCallback(sink, &callback);

        const Outcome outcome = pipeline.Run();
        EXPECT_TRUE(outcome.eos) << outcome.error;
        const std::vector<Frame> frames = recorder.Frames();
        ASSERT_EQ(frames.size(), 4u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            // Frame 2 carries 2 * 0.05 = 0.1 s.
            EXPECT_NEAR(frames[i].sampleTime, i * 0.05, 1e-6);
            ASSERT_TRUE(GST_CLOCK_TIME_IS_VALID(frames[i].runningTimeAtCall));
            // Frame i is handed over at a running time of at least i * 50 ms, so frame 3 no
            // earlier than 150 ms.
            EXPECT_GE(frames[i].runningTimeAtCall, GstClockTime(i * 50 * GST_MSECOND));
        }
    }

    TEST(RendererFrames, WithoutACallBackFramesAreConsumed)
    {
        Pipeline pipeline(SolidColourPipeline("BGRx", 64, 48, 5));
        const Outcome outcome = pipeline.Run();
        EXPECT_TRUE(outcome.eos) << outcome.error;
        // The sink took the last frame of the stream.
        GstSample *last = nullptr;
        // last-sample holds the buffer the sink took last.
        g_object_get(pipeline.Sink(), "last-sample", &last, nullptr);
        ASSERT_NE(last, nullptr);
        // The last of 5 frames is index 4, with PTS 4 s / 30, which gst_util_uint64_scale rounds
        // down to 133333333 ns.
        EXPECT_EQ(
            GST_BUFFER_PTS(gst_sample_get_buffer(last)), gst_util_uint64_scale(4, GST_SECOND, 30));
        gst_sample_unref(last);
    }

    TEST(RendererFrames, ANegativeCallBackResultStopsTheStreamWithAnError)
    {
        const struct {
            int result;
            bool stops;
        } cases[] = { { 0, false }, { 1, false }, { -1, true }, { kFailure, true } };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.result);
            FrameRecorder recorder(c.result);
            Pipeline pipeline(SolidColourPipeline("BGRx", 16, 16, 5));
            const PlVideoFrameCallback callback = recorder.Callback();
            SetCallback(pipeline.Sink(), &callback);

            const Outcome outcome = pipeline.Run();
            if (c.stops) {
                EXPECT_FALSE(outcome.eos);
                EXPECT_NE(outcome.error.find("call-back failed"), std::string::npos)
                    << outcome.error;
                // Exactly one frame: the stream stops at the first call.
                EXPECT_EQ(recorder.Frames().size(), 1u);
            } else {
                EXPECT_TRUE(outcome.eos) << outcome.error;
                EXPECT_EQ(recorder.Frames().size(), 5u);
            }
        }
    }

    TEST(RendererCallBack, TheElementReleasesEachCallBackItLetsGoOfOnce)
    {
        FrameRecorder first, second, third, unused;
        // Kept in an optional so the test can destroy the pipeline partway through with reset().
        std::optional<Pipeline> pipeline(std::in_place, SolidColourPipeline("BGRx", 16, 16, 3));
        GstElement *sink = pipeline->Sink();

        PlVideoFrameCallback callback = first.Callback();
        SetCallback(sink, &callback);
        // Same contents at a different address count as no change, so nothing is released.
        const PlVideoFrameCallback same = first.Callback(); // an equal copy
        SetCallback(sink, &same);
        EXPECT_EQ(first.Releases(), 0);

        // The same variable is reused with new contents; the old call-back is released exactly
        // once.
        callback = second.Callback();
        SetCallback(sink, &callback);
        EXPECT_EQ(first.Releases(), 1);
        EXPECT_EQ(second.Releases(), 0);

        // A call-back with no buffer function clears, and is not taken over.
        const PlVideoFrameCallback empty { nullptr, &unused, callback.release };
        SetCallback(sink, &empty);
        EXPECT_EQ(second.Releases(), 1);
        // Clearing when nothing is set releases nothing.
        SetCallback(sink, nullptr);
        EXPECT_EQ(unused.Releases(), 0);

        callback = third.Callback();
        SetCallback(sink, &callback);
        EXPECT_TRUE(pipeline->Run().eos);
        // Only the call-back set last while streaming gets frames.
        EXPECT_TRUE(first.Frames().empty());
        EXPECT_TRUE(second.Frames().empty());
        EXPECT_EQ(third.Frames().size(), 3u);

        pipeline.reset(); // the last reference: the element goes, and lets go of its call-back
        // Over the whole test, each recorder is released exactly once.
        EXPECT_EQ(third.Releases(), 1);
        EXPECT_EQ(first.Releases(), 1);
        EXPECT_EQ(second.Releases(), 1);
    }

    TEST(RendererCallBack, ClearingWhileAFrameIsInTheCallBackWaitsForItToReturn)
    {
        FrameRecorder recorder;
        Pipeline pipeline(SolidColourPipeline("BGRx", 16, 16, 5));
        GstElement *sink = pipeline.Sink();
        const PlVideoFrameCallback callback = recorder.Callback();
        SetCallback(sink, &callback);
        // Closed before playing, so the first frame stops at the gate.
        recorder.Close();

        gst_element_set_state(pipeline.Get(), GST_STATE_PLAYING);
        // If no frame arrives within 30 s, the gate is opened so the streaming thread cannot stay
        // stuck, and the test fails.
        if (!recorder.WaitEntered()) {
            recorder.Open();
            FAIL() << "no frame reached the call-back";
        }
        std::atomic<bool> cleared { false };
        std::size_t framesWhenCleared = 0;
        // Clearing happens on another thread because it is expected to block until the held call
        // returns.
        std::thread clearer([&] {
            SetCallback(sink, nullptr);
            // Read once clearing has returned; no frame should be added after this point.
            framesWhenCleared = recorder.Frames().size();
            cleared = true;
        });
        // Give the clearer a moment to reach the element; it must not come back while the
        // streaming thread is still inside the call-back.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(cleared);
        // Releasing the held call lets it return, and the clearer then finishes.
        recorder.Open();
        clearer.join();

        // One release in total, none of it while the call was still inside.
        EXPECT_EQ(recorder.Releases(), 1);
        EXPECT_EQ(recorder.ReleasesDuringCall(), 0);
        // The streaming thread may have handed over a few more frames before the clearer got in;
        // none after.
        EXPECT_TRUE(pipeline.Run().eos);
        EXPECT_GE(framesWhenCleared, 1u);
        EXPECT_EQ(recorder.Frames().size(), framesWhenCleared);
    }

    void CountNotification(GObject *, GParamSpec *, gpointer count)
    {
        // count is the int the test passed as user data.
        ++*static_cast<int *>(count);
    }

    TEST(RendererControl, TheConnectedCapsAreThoseNegotiatedWhileTheSinkRuns)
    {
        Pipeline pipeline(SolidColourPipeline("BGRx", 320, 240, 2));
        GstElement *sink = pipeline.Sink();
        int notifications = 0;
        // String-literal concatenation: the property macro has to be a string literal.
        g_signal_connect(sink, "notify::" PLVIDEOR_PROP_CONNECTED_CAPS,
            G_CALLBACK(CountNotification), &notifications);
        GstCaps *caps = nullptr;
        // Before any negotiation there are no caps.
        g_object_get(sink, PLVIDEOR_PROP_CONNECTED_CAPS, &caps, nullptr);
        EXPECT_EQ(caps, nullptr);

        EXPECT_TRUE(pipeline.Run().eos);
        // g_object_get returns a new reference to the caps, dropped at the end.
        g_object_get(sink, PLVIDEOR_PROP_CONNECTED_CAPS, &caps, nullptr);
        ASSERT_NE(caps, nullptr);
        GstCaps *expected
            = gst_caps_from_string("video/x-raw,format=BGRx,width=320,height=240,framerate=30/1");
        // The negotiated caps may carry further fields, such as pixel-aspect-ratio, and still be a
        // subset of the expected ones.
        EXPECT_TRUE(gst_caps_is_subset(caps, expected)) << gst_caps_to_string(caps);
        EXPECT_TRUE(gst_caps_is_fixed(caps));
        gst_caps_unref(expected);
        gst_caps_unref(caps);
        EXPECT_GE(notifications, 1);

        // Run leaves the pipeline playing, so it is stopped explicitly; in NULL the caps are
        // cleared.
        gst_element_set_state(pipeline.Get(), GST_STATE_NULL);
        g_object_get(sink, PLVIDEOR_PROP_CONNECTED_CAPS, &caps, nullptr);
        EXPECT_EQ(caps, nullptr);
    }

    TEST(RendererControl, TheVideoWindowIsOnlyStoredAndTheSpareSlotsAnswerTrue)
    {
        Pipeline pipeline(SolidColourPipeline("BGRx", 16, 16, 2));
        GstElement *sink = pipeline.Sink();
        // Not a window at all: the element must never use it.
        int notAWindow = 0;
        // The address of an int is passed as the window pointer.
        g_object_set(sink, PLVIDEOR_PROP_VIDEO_WINDOW, &notAWindow, nullptr);
        EXPECT_TRUE(pipeline.Run().eos);
        gpointer window = nullptr;
        // The same pointer comes back.
        g_object_get(sink, PLVIDEOR_PROP_VIDEO_WINDOW, &window, nullptr);
        EXPECT_EQ(window, &notAWindow);
        g_object_set(sink, PLVIDEOR_PROP_VIDEO_WINDOW, nullptr, nullptr);
        g_object_get(sink, PLVIDEOR_PROP_VIDEO_WINDOW, &window, nullptr);
        EXPECT_EQ(window, nullptr);

        gboolean answer = FALSE;
        // answer starts FALSE, so TRUE can only come from the element's handler.
        g_signal_emit_by_name(sink, PLVIDEOR_SIGNAL_RESERVED_1, &notAWindow, &answer);
        EXPECT_TRUE(answer);
        answer = FALSE;
        g_signal_emit_by_name(sink, PLVIDEOR_SIGNAL_RESERVED_2, &answer);
        EXPECT_TRUE(answer);
    }

} // namespace
} // namespace Zivi
