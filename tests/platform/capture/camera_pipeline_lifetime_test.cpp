// Frames and reports never outlive what they are for: a camera lost while streaming is
// reported once on the main context's thread with the pipeline stopped, and no frame reaches
// a handler after it was cleared, after a stop returned, or after the pipeline was destroyed.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <ostream>

#include "camera_test_support.h"

namespace {

using namespace CaptureTesting;
using Platform::CameraFormat;
using Platform::CameraPipeline;

const CameraFormat kVga { 640, 480, 30, 1 };

struct LossCase {
    const char *name;
    const char *camera; // streams a little over half a second, then fails or ends
};

void PrintTo(const LossCase &c, std::ostream *out)
{
    *out << c.name;
}

class CameraPipelineLoss : public testing::TestWithParam<LossCase> { };

TEST_P(CameraPipelineLoss, IsReportedOnceOnTheMainContextWithThePipelineStopped)
{
    struct Lost {
        int count = 0;
        std::thread::id thread;
        CameraPipeline::State state = CameraPipeline::State::Empty;
        int frames = -1;
    } lost;
    Recorder recorder;
    CameraPipeline camera;
    recorder.Attach(camera);
    camera.SetLostHandler([&] {
        ++lost.count;
        lost.thread = std::this_thread::get_id();
        lost.state = camera.CurrentState();
        lost.frames = recorder.Frames();
        // The handler may free the pipeline, as the capture object closes the camera here.
        camera.Free();
    });
    const LogMark log;

    ASSERT_EQ(Open(camera, Camera(GetParam().camera), kVga), S_OK);
    ASSERT_TRUE(RunUntil([&] { return lost.count > 0; }));
    EXPECT_EQ(lost.thread, std::this_thread::get_id());
    EXPECT_EQ(lost.state, CameraPipeline::State::PreviewBuilt);
    EXPECT_GT(lost.frames, 0);
    RunFor(200ms);
    EXPECT_EQ(lost.count, 1);
    EXPECT_EQ(recorder.Frames(), lost.frames);
    EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::Empty);
    EXPECT_NE(log.Since().find("Camera lost: "), std::string::npos) << log.Since();
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPipelineLoss,
    testing::Values(
        // An element error, as a camera unplugged while streaming posts one.
        LossCase { "error",
            "videotestsrc is-live=true pattern=smpte ! jpegenc ! "
            "identity error-after=20" },
        LossCase {
            "end_of_stream", "videotestsrc is-live=true pattern=smpte num-buffers=20 ! jpegenc" }),
    [](const testing::TestParamInfo<LossCase> &row) { return row.param.name; });

// A frame waits in the handler on a lock that another thread holds for a moment (as the draw
// device's lock can be held) while one thread clears the handler and another stops the
// pipeline: neither deadlocks, and no call is still running, or begins, once clearing or
// stopping has returned.
TEST(CameraPipelineClosing, NoFrameReachesAHandlerAfterClearingOrStoppingReturns)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> cleared { false }, stopped { false };
        std::atomic<int> entered { 0 }, left { 0 }, callsAfterClear { 0 }, callsAfterStop { 0 };
        std::mutex deviceLock;
        CameraPipeline camera;
        camera.SetFrameHandler([&](const Platform::CameraFrame &) {
            ++entered;
            {
                std::lock_guard guard(deviceLock);
            }
            // Checked on the way out: a call still running when clearing or stopping
            // returned counts as well as one begun after.
            if (cleared) ++callsAfterClear;
            if (stopped) ++callsAfterStop;
            ++left;
        });
        ASSERT_EQ(Open(camera, BarsCamera(), kVga), S_OK);
        ASSERT_TRUE(RunUntil([&] { return entered >= 2; }));

        std::promise<void> holding, closing;
        std::thread holder([&] {
            std::lock_guard guard(deviceLock);
            holding.set_value();
            closing.get_future().wait();
            // Held a moment longer, while the clearing and the stop are under way.
            std::this_thread::sleep_for(30ms);
        });
        holding.get_future().wait();
        // A frame waits in the handler.
        if (!RunUntil([&] { return entered > left; })) {
            closing.set_value();
            holder.join();
            FAIL() << "no frame came while the lock was held";
        }
        // Odd rounds stop on the other thread and clear on this one.
        const bool stopElsewhere = round % 2;
        std::thread closer([&] {
            if (stopElsewhere) {
                EXPECT_EQ(camera.Stop(), S_OK);
                stopped = true;
            } else {
                camera.SetFrameHandler(nullptr);
                cleared = true;
            }
        });
        closing.set_value();
        if (stopElsewhere) {
            camera.SetFrameHandler(nullptr);
            cleared = true;
        } else {
            EXPECT_EQ(camera.Stop(), S_OK);
            stopped = true;
        }
        closer.join();
        holder.join();

        RunFor(50ms);
        EXPECT_EQ(callsAfterClear, 0);
        EXPECT_EQ(callsAfterStop, 0);
    }
}

// A pipeline destroyed while it streams calls its handler no more.
TEST(CameraPipelineClosing, DestroyedWhileStreamingCallsNothingAfterwards)
{
    std::atomic<int> frames { 0 }, lost { 0 };
    auto camera = std::make_unique<CameraPipeline>();
    camera->SetFrameHandler([&](const Platform::CameraFrame &) { ++frames; });
    camera->SetLostHandler([&] { ++lost; });
    ASSERT_EQ(Open(*camera, BarsCamera(), kVga), S_OK);
    ASSERT_TRUE(RunUntil([&] { return frames >= 1; }));
    camera.reset();
    const int framesAtDestruction = frames;
    RunFor(150ms);
    EXPECT_EQ(frames, framesAtDestruction);
    EXPECT_EQ(lost, 0);
}

} // namespace
