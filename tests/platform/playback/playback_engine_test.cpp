// The playback engine over short files made by GStreamer: formats and frames of each kind of
// file, the end of the stream from the bus, the volume element, files it must refuse.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "main_context_wait.h"
#include "platform/playback/playback_engine.h"
#include "playback_files.h"
#include "private_pulse.h"

namespace Platform {
namespace {

    using Zivi::Testing::VideoContainer;
    using Zivi::Testing::VideoFileRecipe;

    // One callback as recorded: a frame, or a format stored with time and length zero and no
    // markers, so both lists share one shape.
    struct SeenFrame {
        double time;
        std::size_t length;
        int width;
        int height;
        PlaybackVideoKind kind;
        bool jpegMarkers; // starts with SOI and ends with EOI
    };

    // Collects what the engine reports. OnFrame records under the lock and wakes waiters, so a
    // test can block in WaitForFrames until enough frames have come; formats are read straight
    // after Open returns.
    class RecordingTarget : public PlaybackTarget {
    public:
        void OnVideoFormat(PlaybackVideoKind kind, int width, int height) override
        {
            std::lock_guard guard(lock);
            formats.push_back({ 0, 0, width, height, kind, false });
        }
        void OnPlayEnd() override { ++ends; }
        void OnFrame(const PlaybackFrame &frame) override
        {
            // A frame counts as JPEG when it is longer than four bytes and starts FF D8 and ends
            // FF D9; the length test keeps the last two indices in range.
            const bool markers = frame.length > 4 && frame.data[0] == 0xFF && frame.data[1] == 0xD8
                && frame.data[frame.length - 2] == 0xFF && frame.data[frame.length - 1] == 0xD9;
            std::lock_guard guard(lock);
            frames.push_back(
                { frame.time, frame.length, frame.width, frame.height, frame.kind, markers });
            // Wakes WaitForFrames after every frame; its predicate rechecks the count.
            changed.notify_all();
        }
        // Blocks for at most ten seconds; true once at least count frames have been recorded,
        // false on timeout. It does not run the main context, so it cannot wait for ends.
        bool WaitForFrames(std::size_t count)
        {
            std::unique_lock guard(lock);
            return changed.wait_for(
                guard, std::chrono::seconds(10), [&] { return frames.size() >= count; });
        }
        // Returns a copy taken under the lock, so the caller can loop over it while frames keep
        // arriving.
        std::vector<SeenFrame> Frames()
        {
            std::lock_guard guard(lock);
            return frames;
        }
        // Only frames are cleared: formats and ends keep accumulating, which is why a later check
        // waits for ends to reach 2.
        void Clear()
        {
            std::lock_guard guard(lock);
            frames.clear();
        }

        std::mutex lock;
        std::condition_variable changed;
        std::vector<SeenFrame> formats;
        std::vector<SeenFrame> frames;
        int ends = 0; // on the main context's thread, which is the test's
    };

    // One private PulseAudio server per suite, with a null sink named out for the sound to play
    // on. Each test connects its own target to the engine singleton and disconnects it afterwards.
    class PlaybackEngineTest : public ::testing::Test {
    protected:
        static void SetUpTestSuite()
        {
            pulse_ = new Zivi::Testing::PrivatePulseAudio;
            if (pulse_->IsRunning())
                pulse_->LoadModule(
                    QStringLiteral("module-null-sink"), { QStringLiteral("sink_name=out") });
        }
        static void TearDownTestSuite()
        {
            // The engine is a singleton that outlives the suite, so its graph is stopped before
            // the private sound server is deleted.
            PlaybackEngine::Instance().StopGraph();
            delete pulse_;
            pulse_ = nullptr;
        }
        void SetUp() override
        {
            // Every test needs the sound server; when it did not start, each test fails here.
            ASSERT_TRUE(pulse_->IsRunning());
            PlaybackEngine::Instance().Connect(&target_);
        }
        void TearDown() override { PlaybackEngine::Instance().Disconnect(&target_); }

        // Writes a generated video into the temporary folder. A failure to make it is recorded,
        // but the path is still returned, and Open on it then fails.
        std::string File(const QString &name, const VideoFileRecipe &recipe)
        {
            const QString path = folder_.filePath(name);
            EXPECT_TRUE(Zivi::Testing::MakeVideoFile(path, recipe));
            return path.toStdString();
        }

        static Zivi::Testing::PrivatePulseAudio *pulse_;
        QTemporaryDir folder_;
        RecordingTarget target_;
        // The same singleton the fixture connects the target to.
        PlaybackEngine &engine_ = PlaybackEngine::Instance();
    };

    Zivi::Testing::PrivatePulseAudio *PlaybackEngineTest::pulse_ = nullptr;

    TEST_F(PlaybackEngineTest, AviFramesArriveAsJpegImagesWithTheirTimesAndTheEndIsReported)
    {
        // Six frames at ten a second: 0.6 s. Positions and durations here are in 100-ns units, so
        // the duration should be near 6e6.
        const std::string path
            = File(QStringLiteral("clip.AVI"), { VideoContainer::AviMjpg, 64, 48, 6, 10, false });
        ASSERT_TRUE(engine_.Open(path));
        // Open reports the format before it returns: exactly one entry is already there.
        ASSERT_EQ(target_.formats.size(), 1u);
        EXPECT_EQ(target_.formats[0].kind, PlaybackVideoKind::Jpeg);
        EXPECT_EQ(target_.formats[0].width, 64);
        EXPECT_EQ(target_.formats[0].height, 48);
        EXPECT_NEAR(static_cast<double>(engine_.GetDuration()), 6e6, 1e5);

        // The end of the stream arrives through the main context, so the test pumps it until ends
        // reaches 1.
        ASSERT_TRUE(RunMainContextUntil([&] { return target_.ends == 1; }));
        const auto frames = target_.Frames();
        ASSERT_EQ(frames.size(), 6u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(frames[i].jpegMarkers) << i;
            EXPECT_EQ(frames[i].kind, PlaybackVideoKind::Jpeg);
            // Frame i is stamped i / 10 seconds, within 10 ms.
            EXPECT_NEAR(frames[i].time, i * 0.1, 0.01) << i;
        }

        // At the end the pipeline stays there; a move back to the start plays it again.
        target_.Clear();
        // After the end the test moves to 0 and runs again; a first new frame at 0 shows playback
        // restarted at the start rather than staying at the end.
        engine_.SetPosition(0);
        engine_.Run();
        ASSERT_TRUE(target_.WaitForFrames(2));
        EXPECT_NEAR(target_.Frames()[0].time, 0.0, 0.01);
        // ends is not cleared, so the second end makes it 2.
        EXPECT_TRUE(RunMainContextUntil([&] { return target_.ends == 2; }));
    }

    // The file name's extension chooses the engine's path, and the part after "clip." names the
    // test.
    struct DecodedCase {
        const char *name;
        VideoContainer container;
        int framesPerSecond;
    };

    class DecodedFileTest : public PlaybackEngineTest,
                            public ::testing::WithParamInterface<DecodedCase> { };

    // Files other than ".avi" arrive decoded, in packed BGRx rows, stamped by the file's own
    // times (an ASF file declares 25 frames a second whatever its rate).
    TEST_P(DecodedFileTest, FramesArriveAsBgrxAtTheirOwnTimes)
    {
        const DecodedCase &c = GetParam();
        // 80 by 60 pixels, four frames, at the case's frame rate, without sound.
        const std::string path = File(
            QString::fromLatin1(c.name), { c.container, 80, 60, 4, c.framesPerSecond, false });
        ASSERT_TRUE(engine_.Open(path));
        ASSERT_EQ(target_.formats.size(), 1u);
        EXPECT_EQ(target_.formats[0].kind, PlaybackVideoKind::Bgrx);
        EXPECT_EQ(target_.formats[0].width, 80);
        EXPECT_EQ(target_.formats[0].height, 60);
        ASSERT_TRUE(RunMainContextUntil([&] { return target_.ends == 1; }));
        const auto frames = target_.Frames();
        ASSERT_EQ(frames.size(), 4u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Packed BGRx is four bytes a pixel with no padding: 80 * 60 * 4 = 19200 bytes.
            EXPECT_EQ(frames[i].length, 80u * 60u * 4u);
            // For the four-a-second WMV case, frame 2 is expected at 0.5 s, within 20 ms.
            EXPECT_NEAR(frames[i].time, static_cast<double>(i) / c.framesPerSecond, 0.02) << i;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Files, DecodedFileTest,
        ::testing::Values(DecodedCase { "clip.mp4", VideoContainer::Mp4H264, 10 },
            DecodedCase { "clip.wmv", VideoContainer::WmvAsf, 4 },
            DecodedCase { "clip.mpg", VideoContainer::MpegPs, 25 }),
        [](const auto &test) { return std::string(test.param.name).substr(5); });

    TEST_F(PlaybackEngineTest, TheVolumeElementTakesTheTableEntryAsALinearFactor)
    {
        const std::string path
            = File(QStringLiteral("sound.avi"), { VideoContainer::AviMjpg, 32, 32, 20, 10, true });
        ASSERT_TRUE(engine_.Open(path));
        // A volume exists only when the file has sound; the silent test shows the other case.
        ASSERT_TRUE(engine_.Volume().has_value());
        const struct {
            int index;
            double factor;
        } cases[] = {
            { 50, std::pow(10.0, -1408.0 / 2000.0) },
            { 7, std::pow(10.0, -9017.0 / 2000.0) },
            { 66, std::pow(10.0, -784.0 / 2000.0) },
            { 0, 0.0 },
            { 99, 1.0 },
            { 100, 1.0 },
        };
        for (const auto &c : cases) {
            engine_.SetVolumeIndex(c.index);
            EXPECT_NEAR(*engine_.Volume(), c.factor, 1e-6) << c.index;
        }
        // Three frames show the file is playing while the volume changes.
        EXPECT_TRUE(target_.WaitForFrames(3));
        // The sound plays on the sound server's output.
        EXPECT_TRUE(RunMainContextUntil([&] {
            // pactl is polled through the main context until the private server lists at least one
            // sink input.
            const auto inputs = pulse_->Pactl(
                { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs") });
            return inputs && !inputs->trimmed().isEmpty();
        }));
        engine_.StopGraph();
    }

    TEST_F(PlaybackEngineTest, AFileWithoutSoundPlaysAndHasNoVolume)
    {
        const std::string path
            = File(QStringLiteral("silent.wmv"), { VideoContainer::WmvAsf, 32, 32, 3, 10, false });
        ASSERT_TRUE(engine_.Open(path));
        // Setting the volume of a file without sound leaves Volume empty.
        engine_.SetVolumeIndex(50);
        EXPECT_FALSE(engine_.Volume().has_value());
        ASSERT_TRUE(RunMainContextUntil([&] { return target_.ends == 1; }));
        EXPECT_EQ(target_.Frames().size(), 3u);
    }

    TEST_F(PlaybackEngineTest, StopRewindsAndLeavesNothingToRunUntilTheNextOpen)
    {
        const std::string path
            = File(QStringLiteral("long.avi"), { VideoContainer::AviMjpg, 32, 32, 100, 10, false });
        ASSERT_TRUE(engine_.Open(path));
        ASSERT_TRUE(target_.WaitForFrames(1));
        engine_.StopGraph();
        target_.Clear();
        // After a stop, neither Run nor a move to half a second (5'000'000) may start playback or
        // deliver frames.
        engine_.Run();
        engine_.SetPosition(5'000'000);
        EXPECT_FALSE(engine_.Playing());
        EXPECT_TRUE(target_.Frames().empty());
    }

    // Paused, a move shows the frame it lands on; stopped, it shows nothing.
    TEST_F(PlaybackEngineTest, AMoveOfAPausedFileDeliversTheFrameItLandsOn)
    {
        // The same check for an AVI, whose frames pass through as JPEG, and an MP4, whose frames
        // are decoded.
        for (const auto &[name, container] : { std::pair { "paused.avi", VideoContainer::AviMjpg },
                 std::pair { "paused.mp4", VideoContainer::Mp4H264 } }) {
            const std::string path
                = File(QString::fromLatin1(name), { container, 32, 32, 100, 10, false });
            ASSERT_TRUE(engine_.Open(path)) << name;
            engine_.PausePlayback();
            target_.Clear();
            // 50'000'000 is 5 s; the wait succeeds on any frame stamped 5.0 within 10 ms.
            engine_.SetPosition(50'000'000);
            // (The frame the pause stopped at may come first.)
            EXPECT_TRUE(RunMainContextUntil([&] {
                for (const SeenFrame &frame : target_.Frames())
                    if (std::abs(frame.time - 5.0) < 0.01) return true;
                return false;
            })) << name;
            // The move delivers a frame but leaves the engine paused.
            EXPECT_FALSE(engine_.Playing());
        }
    }

    // Four inputs: text named .avi, an MP4 cut to its first third, an empty file, and a path that
    // does not exist.
    TEST_F(PlaybackEngineTest, FilesWithoutVideoAreRefusedWithoutHanging)
    {
        const QString text = folder_.filePath(QStringLiteral("notes.avi"));
        {
            QFile file(text);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("These are notes, not a film.\n").repeated(200));
        }
        const std::string whole
            = File(QStringLiteral("whole.mp4"), { VideoContainer::Mp4H264, 64, 48, 10, 10, false });
        const QString truncated = folder_.filePath(QStringLiteral("truncated.mp4"));
        {
            QFile in(QString::fromStdString(whole));
            QFile out(truncated);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(in.read(in.size() / 3));
        }
        const QString empty = folder_.filePath(QStringLiteral("empty.wmv"));
        QFile(empty).open(QIODevice::WriteOnly);

        for (const QString &path :
            { text, truncated, empty, folder_.filePath(QStringLiteral("missing.mp4")) }) {
            const auto before = std::chrono::steady_clock::now();
            EXPECT_FALSE(engine_.Open(path.toStdString())) << qPrintable(path);
            // Open must not sit on a file it cannot play: each refusal has to come back within
            // twelve seconds.
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(12))
                << qPrintable(path);
            // Run after a failed Open must not start anything.
            engine_.Run();
            EXPECT_FALSE(engine_.Playing());
        }
        // None of the refused files reported a format or a frame.
        EXPECT_TRUE(target_.formats.empty());
        EXPECT_TRUE(target_.Frames().empty());
    }

} // namespace
} // namespace Platform
