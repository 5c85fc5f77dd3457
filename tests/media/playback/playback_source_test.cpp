// The playback page over short files made by GStreamer, with a sound server of the test's
// own: what opening posts, progress and position from frame times, the end and playing again,
// the position slider, the volume table and its setting, files it refuses; and the
// compressed-frame buffers of ".avi" playback with their decode thread.
#include <gst/gst.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "../../drawing/device/device_test_support.h"
#include "main_context_wait.h"
#include "media/playback/playback_source.h"
#include "playback_files.h"
#include "private_pulse.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

namespace Zivi::Testing {
namespace {

    // The page, with the times of the frames that reach it.
    class WatchedPlay : public DShowPlay {
    public:
        using DShowPlay::DShowPlay;
        void OnFrame(const Platform::PlaybackFrame &frame) override
        {
            {
                std::lock_guard guard(timesLock);
                times.push_back(frame.time);
            }
            DShowPlay::OnFrame(frame);
        }
        std::vector<double> Times()
        {
            std::lock_guard guard(timesLock);
            return times;
        }
        void ClearTimes()
        {
            std::lock_guard guard(timesLock);
            times.clear();
        }

        std::mutex timesLock;
        std::vector<double> times;
    };

    std::size_t DistinctTimes(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        return static_cast<std::size_t>(std::unique(times.begin(), times.end()) - times.begin());
    }

    double Factor(int level)
    {
        return level <= -10000 ? 0.0 : std::pow(10.0, level / 2000.0);
    }

    class PlaybackSourceTest : public DeviceFixture {
    protected:
        static void SetUpTestSuite()
        {
            pulse_ = new PrivatePulseAudio;
            if (pulse_->IsRunning())
                pulse_->LoadModule(
                    QStringLiteral("module-null-sink"), { QStringLiteral("sink_name=out") });
        }
        static void TearDownTestSuite()
        {
            delete pulse_;
            pulse_ = nullptr;
        }
        void SetUp() override
        {
            ASSERT_TRUE(pulse_->IsRunning());
            MakePage();
        }
        void TearDown() override
        {
            if (page) page->StopPlayback();
            page = nullptr;
        }
        void MakePage()
        {
            page = nullptr;
            surface = std::make_shared<TestSurface>(QSize(320, 240));
            ASSERT_EQ(CreateCaptureObject(notes.Handle(), &page, surface), S_OK);
            const Platform::ColorF black { 0, 0, 0, 1 };
            ASSERT_EQ(page->SetVideoMode(1, &black, 0), S_OK);
            notes.Clear();
        }
        QString File(const QString &name, const VideoFileRecipe &recipe)
        {
            const QString path = files_.filePath(name);
            EXPECT_TRUE(MakeVideoFile(path, recipe));
            return path;
        }
        static QString TextOf(LPARAM value)
        {
            return QString::fromUtf16(reinterpret_cast<const char16_t *>(value));
        }
        // The codes received so far, in order.
        std::vector<WORD> Codes()
        {
            std::vector<WORD> codes;
            for (const Notification &n : notes.Take())
                codes.push_back(n.code);
            return codes;
        }
        bool WaitFor(WORD code, LPARAM value)
        {
            return RunMainContextUntil([&] {
                for (const Notification &n : notes.Take())
                    if (n.code == code && n.value == value) return true;
                return false;
            });
        }
        bool Contains(WORD code, LPARAM value)
        {
            for (const LPARAM v : notes.Values(code))
                if (v == value) return true;
            return false;
        }

        static PrivatePulseAudio *pulse_;
        QTemporaryDir files_;
        ComPtr<WatchedPlay> page;
        Platform::PlaybackEngine &engine_ = Platform::PlaybackEngine::Instance();
    };

    PrivatePulseAudio *PlaybackSourceTest::pulse_ = nullptr;

    TEST_F(PlaybackSourceTest, OpeningPostsTheDurationTheResolutionAndThenOpened)
    {
        struct Case {
            const char *name;
            VideoContainer container;
            int height;
        } cases[] = { { "long.avi", VideoContainer::AviMjpg, 48 },
            { "long.mp4", VideoContainer::Mp4H264, 32 } };
        for (const Case &c : cases) {
            // 2 min 5 s: 125 frames, one a second.
            const QString path
                = File(QString::fromLatin1(c.name), { c.container, 32, c.height, 125, 1, false });
            notes.Clear();
            ASSERT_EQ(page->OpenFile(path), S_OK) << c.name;
            std::vector<Notification> opened;
            for (const Notification &n : notes.Take())
                if (n.code == kNotifyDuration || n.code == kNotifyResolution
                    || n.code == kNotifyFileOpened)
                    opened.push_back(n);
            ASSERT_EQ(opened.size(), 3u) << c.name;
            EXPECT_EQ(opened[0].code, kNotifyDuration);
            EXPECT_EQ(TextOf(opened[0].value), QStringLiteral("00:02:05")) << c.name;
            EXPECT_EQ(opened[1].code, kNotifyResolution);
            EXPECT_EQ(TextOf(opened[1].value), QStringLiteral("%1p").arg(c.height)) << c.name;
            EXPECT_EQ(opened[2].code, kNotifyFileOpened);
            EXPECT_EQ(opened[2].value, 0);
            // Frames flow at once: the first posts its second.
            EXPECT_TRUE(WaitFor(kNotifyProgress, 0)) << c.name;
        }
    }

    // Every kind of file the open dialog offers plays through the page, with its sound: its
    // picture of one colour reaches the draw device in that colour (swapped red and blue, or
    // a picture left black, show). (GStreamer's WMA encoder fails on the test tone, so the
    // ".wmv" made by GStreamer is silent; the recording writer's has sound.)
    TEST_F(PlaybackSourceTest, EveryOfferedKindOfFileDrawsItsPicture)
    {
        constexpr QRgb kOrange = 0xFFE67828;
        const struct {
            const char *name;
            VideoContainer container;
            int framesPerSecond;
            int frames;
            bool sound;
        } cases[] = {
            // Three seconds each (MPEG-2 has no 10 fps rate): a clip shorter than the time
            // a busy machine takes to open it could end before its first frame is shown.
            { "clip.avi", VideoContainer::AviMjpg, 10, 30, true },
            { "recorded.wmv", VideoContainer::WmvRecording, 10, 30, true },
            { "clip.wmv", VideoContainer::WmvAsf, 10, 30, false },
            { "clip.mpg", VideoContainer::MpegPs, 25, 75, true },
            { "clip.mp4", VideoContainer::Mp4H264, 10, 30, true },
        };
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24
                && std::abs(qBlue(a) - qBlue(b)) < 24;
        };
        for (const auto &c : cases) {
            MakePage();
            const QString path = File(QString::fromLatin1(c.name),
                { c.container, 64, 48, c.frames, c.framesPerSecond, c.sound, kOrange });
            ASSERT_EQ(page->OpenFile(path), S_OK) << c.name;
            page->Play();
            QRgb centre = 0;
            EXPECT_TRUE(RunMainContextUntil([&] {
                const QImage frame = surface->Frame();
                centre = frame.isNull() ? 0 : frame.pixel(frame.width() / 2, frame.height() / 2);
                return near(centre, kOrange);
            })) << c.name
                << ": " << std::hex << centre;
            page->StopPlayback();
        }
    }

    TEST_F(PlaybackSourceTest, AFrameTimePostsProgressAndPositionUnlessTheSliderIsHeld)
    {
        const QString path
            = File(QStringLiteral("mid.mp4"), { VideoContainer::Mp4H264, 16, 16, 123, 1, false });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        // The next frame is a second away.
        ASSERT_TRUE(WaitFor(kNotifyProgress, 0));
        page->Pause();
        // The frames from here on are the test's own: stopped, the engine delivers none (a
        // move of a paused file would show the frame it lands on).
        engine_.StopGraph();
        notes.Clear();

        std::vector<std::uint8_t> pixels(16 * 16 * 4, 0x40);
        Platform::PlaybackFrame frame { pixels.data(), pixels.size(), 16, 16,
            Platform::PlaybackVideoKind::Bgrx, 61.7 };
        page->OnFrame(frame);
        std::vector<QString> positions;
        for (const Notification &n : notes.Take())
            if (n.code == kNotifyPosition) positions.push_back(TextOf(n.value));
        EXPECT_EQ(notes.Values(kNotifyProgress), std::vector<LPARAM> { 495 });
        EXPECT_EQ(positions, std::vector<QString> { QStringLiteral("00:01:01") });

        // Held: the slider's own position is shown, frames post nothing.
        page->Seek(DShowPlay::kSeekPressed, 800);
        notes.Clear();
        frame.time = 98.5;
        page->OnFrame(frame);
        EXPECT_TRUE(notes.Values(kNotifyProgress).empty());
        EXPECT_TRUE(notes.Values(kNotifyPosition).empty());
        page->Seek(DShowPlay::kSeekReleased, 800);
        notes.Clear();
        page->OnFrame(frame);
        EXPECT_EQ(notes.Values(kNotifyProgress), std::vector<LPARAM> { 98 * 1000 / 123 });
    }

    TEST_F(PlaybackSourceTest, AFileShorterThanASecondShowsItsEnd)
    {
        const QString path
            = File(QStringLiteral("short.avi"), { VideoContainer::AviMjpg, 16, 16, 3, 10, false });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        EXPECT_TRUE(WaitFor(kNotifyProgress, 1000));
    }

    TEST_F(PlaybackSourceTest, PlayAfterTheEndStartsAgainFromTheBeginning)
    {
        const QString path
            = File(QStringLiteral("end.avi"), { VideoContainer::AviMjpg, 32, 32, 5, 10, false });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        page->Play();
        ASSERT_TRUE(WaitFor(kNotifyPlaybackEnded, 0));
        // (Play right after opening may start over once more: an open counts as an end.)
        EXPECT_EQ(DistinctTimes(page->Times()), 5u);
        // The frames were decoded and drawn.
        EXPECT_GT(surface->Presents(), 0);

        page->ClearTimes();
        page->Play();
        ASSERT_TRUE(RunMainContextUntil([&] { return !page->Times().empty(); }));
        EXPECT_NEAR(page->Times().front(), 0.0, 0.01);
        EXPECT_TRUE(WaitFor(kNotifyPlaybackEnded, 0));
    }

    TEST_F(PlaybackSourceTest, ReleasingTheSliderResumesOnlyWhatWasPlaying)
    {
        const QString path
            = File(QStringLiteral("seek.avi"), { VideoContainer::AviMjpg, 32, 32, 60, 2, false });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        page->Play();
        page->Seek(DShowPlay::kSeekPressed, 100);
        EXPECT_FALSE(engine_.Playing());
        page->Seek(DShowPlay::kSeekMoved, 300);
        EXPECT_FALSE(engine_.Playing());
        page->Seek(DShowPlay::kSeekReleased, 500);
        EXPECT_TRUE(engine_.Playing());
        // The position shown is the slider's: 500 thousandths of 30 s.
        std::vector<QString> positions;
        for (const Notification &n : notes.Take())
            if (n.code == kNotifyPosition) positions.push_back(TextOf(n.value));
        ASSERT_FALSE(positions.empty());

        page->Pause();
        page->Seek(DShowPlay::kSeekPressed, 200);
        page->Seek(DShowPlay::kSeekReleased, 200);
        EXPECT_FALSE(engine_.Playing());
    }

    TEST_F(PlaybackSourceTest, TheVolumeFollowsTheTableAndIsStored)
    {
        ASSERT_EQ(WriteSettingDword(SettingNames::kVolumeValue, 30), kSettingsOk);
        MakePage();
        EXPECT_EQ(page->VolumeIndex(), 30);
        const QString path
            = File(QStringLiteral("sound.avi"), { VideoContainer::AviMjpg, 32, 32, 20, 10, true });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        ASSERT_TRUE(engine_.Volume().has_value());
        EXPECT_NEAR(*engine_.Volume(), Factor(-2170), 1e-6);

        const struct {
            int index;
            int level;
        } cases[] = { { 50, -1408 }, { 0, -10000 }, { 7, -9017 }, { 66, -784 }, { 100, 0 } };
        for (const auto &c : cases) {
            page->SetVolume(c.index);
            EXPECT_NEAR(*engine_.Volume(), Factor(c.level), 1e-6) << c.index;
            std::uint32_t stored = 0;
            ASSERT_EQ(ReadSettingDword(SettingNames::kVolumeValue, &stored), kSettingsOk);
            EXPECT_EQ(stored, static_cast<std::uint32_t>(c.index));
        }
    }

    // A file plays from its open; its end is told without Play having been pressed.
    TEST_F(PlaybackSourceTest, AFileThatPlaysFromItsOpenTellsItsEnd)
    {
        const QString path
            = File(QStringLiteral("opened.wmv"), { VideoContainer::WmvAsf, 32, 32, 3, 4, false });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        ASSERT_TRUE(WaitFor(kNotifyPlaybackEnded, 0));
        EXPECT_EQ(DistinctTimes(page->Times()), 3u);
    }

    TEST_F(PlaybackSourceTest, AFileWithoutSoundPlaysAndTheVolumeChangesNothing)
    {
        const QString path
            = File(QStringLiteral("silent.mp4"), { VideoContainer::Mp4H264, 32, 32, 4, 10, false });
        ASSERT_EQ(page->OpenFile(path), S_OK);
        page->Play();
        page->SetVolume(80);
        EXPECT_FALSE(engine_.Volume().has_value());
        EXPECT_EQ(page->VolumeIndex(), 80);
        ASSERT_TRUE(WaitFor(kNotifyPlaybackEnded, 0));
        EXPECT_EQ(DistinctTimes(page->Times()), 4u);
    }

    TEST_F(PlaybackSourceTest, ARenamedTextFileIsNotOpened)
    {
        const QString path = files_.filePath(QStringLiteral("notes.mp4"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("Minutes of the meeting.\n").repeated(100));
        }
        EXPECT_EQ(page->OpenFile(path), E_FAIL);
        EXPECT_EQ(page->Tip().text, QStringLiteral("Video not opened\nnotes.mp4"));
        const std::vector<WORD> codes = Codes();
        for (const WORD code : { kNotifyDuration, kNotifyResolution, kNotifyFileOpened })
            EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << code;
        page->Play();
        EXPECT_TRUE(page->Times().empty());
    }

    // Damaged and hostile files: each is refused, or plays without reading outside a buffer
    // (the lead's AddressSanitizer run sees to that); nothing hangs, and the page plays the
    // next file as before.
    // A file whose demuxer is not installed (hidden here by taking its rank, so decodebin
    // passes it over as it would a missing one) names what is missing in the tip.
    TEST_F(PlaybackSourceTest, AFileWhosePlugInIsMissingNamesItInTheTip)
    {
        const QString path = File(QStringLiteral("lesson.wmv"),
            { VideoContainer::WmvRecording, 64, 48, 10, 5, false, 0xFF2040C0u });
        gst_init(nullptr, nullptr);
        GstPluginFeature *demuxer
            = GST_PLUGIN_FEATURE(gst_element_factory_find("asfdemux"));
        ASSERT_NE(demuxer, nullptr);
        const guint rank = gst_plugin_feature_get_rank(demuxer);
        gst_plugin_feature_set_rank(demuxer, GST_RANK_NONE);
        const HRESULT opened = page->OpenFile(path);
        gst_plugin_feature_set_rank(demuxer, rank);
        gst_object_unref(demuxer);

        EXPECT_EQ(opened, E_FAIL);
        const QString tip = page->Tip().text;
        EXPECT_TRUE(tip.startsWith(QStringLiteral("Missing GStreamer plug-in\n"))) << qPrintable(tip);
        EXPECT_TRUE(tip.contains(QStringLiteral("ASF"))) << qPrintable(tip);
        EXPECT_TRUE(tip.endsWith(QStringLiteral("(lesson.wmv)"))) << qPrintable(tip);
        // With the demuxer back, the same file plays.
        EXPECT_EQ(page->OpenFile(path), S_OK);
    }

    TEST_F(PlaybackSourceTest, DamagedAndHostileFilesAreRefusedOrPlayedSafely)
    {
        const auto bytesOf = [](const QString &path) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
            return file.readAll();
        };
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            const QString path = files_.filePath(name);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return path;
        };
        const auto truncated = [&](const char *name, VideoContainer container, int rate) {
            const QString whole = File(QStringLiteral("whole-") + QString::fromLatin1(name),
                { container, 64, 48, 20, rate, container != VideoContainer::WmvAsf });
            const QByteArray bytes = bytesOf(whole);
            return write(QString::fromLatin1(name), bytes.left(bytes.size() * 2 / 5));
        };
        const auto random = [&](const char *name) {
            QByteArray bytes(64 * 1024, Qt::Uninitialized);
            std::uint32_t seed = 12345;
            for (char &b : bytes) {
                seed = seed * 1664525u + 1013904223u;
                b = static_cast<char>(seed >> 24);
            }
            return write(QString::fromLatin1(name), bytes);
        };
        // A real MJPG ".avi" whose main header and stream format declare 60000 x 60000.
        const auto huge = [&] {
            QByteArray bytes = bytesOf(File(
                QStringLiteral("small.avi"), { VideoContainer::AviMjpg, 64, 48, 20, 10, false }));
            const auto put = [&](qsizetype at, std::uint32_t value) {
                for (int i = 0; i < 4; ++i)
                    bytes[at + i] = static_cast<char>(value >> (8 * i));
            };
            const qsizetype avih = bytes.indexOf("avih");
            const qsizetype strf = bytes.indexOf("strf");
            EXPECT_GT(avih, 0);
            EXPECT_GT(strf, 0);
            put(avih + 8 + 32, 60000); // dwWidth, dwHeight
            put(avih + 8 + 36, 60000);
            put(strf + 8 + 4, 60000); // biWidth, biHeight
            put(strf + 8 + 8, 60000);
            return write(QStringLiteral("huge.avi"), bytes);
        };

        const struct {
            QString path;
            bool refused; // must be; the others may open and play what there is of them
        } cases[] = {
            { truncated("cut.avi", VideoContainer::AviMjpg, 10), false },
            { truncated("cut.wmv", VideoContainer::WmvAsf, 10), false },
            { truncated("cut-recorded.wmv", VideoContainer::WmvRecording, 10), false },
            { truncated("cut.mpg", VideoContainer::MpegPs, 25), false },
            { truncated("cut.mp4", VideoContainer::Mp4H264, 10), false },
            { random("noise.avi"), true },
            { random("noise.mp4"), true },
            { random("noise.wmv"), true },
            { random("noise.mpg"), true },
            { huge(), true },
        };
        const QString good = File(QStringLiteral("good.avi"),
            { VideoContainer::AviMjpg, 64, 48, 30, 10, false, 0xFF2050E0 });
        for (const auto &[path, refused] : cases) {
            MakePage();
            const HRESULT opened = page->OpenFile(path);
            if (refused)
                EXPECT_EQ(opened, E_FAIL) << qPrintable(path);
            else
                EXPECT_TRUE(opened == S_OK || opened == E_FAIL) << qPrintable(path);
            if (opened == S_OK) {
                page->Play();
                // What there is of it plays (a damaged file need not come to an end).
                RunMainContextUntil(
                    [&] { return Contains(kNotifyPlaybackEnded, 0); }, std::chrono::seconds(3));
            }
            ASSERT_EQ(page->OpenFile(good), S_OK) << "after " << qPrintable(path);
            page->Play();
            EXPECT_TRUE(RunMainContextUntil([&] {
                const QImage frame = surface->Frame();
                return !frame.isNull()
                    && qBlue(frame.pixel(frame.width() / 2, frame.height() / 2)) > 180;
            })) << "after "
                << qPrintable(path);
            page->StopPlayback();
        }
    }

    // The buffers and the decode thread on their own.
    class CompressedFrameDecoderTest : public DeviceFixture {
    protected:
        void SetUp() override { MakeDevice(QSize(64, 64), 64, 64); }

        static std::vector<std::uint8_t> Jpeg(int width, int height)
        {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(qRgb(200, 30, 30));
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            EXPECT_TRUE(image.save(&buffer, "JPG"));
            const QByteArray bytes = buffer.data();
            return { bytes.begin(), bytes.end() };
        }

        std::recursive_mutex pageLock_;
    };

    TEST_F(CompressedFrameDecoderTest, FramesThatDoNotFitOrFindNoFreeBufferAreDropped)
    {
        CompressedFrameDecoder decoder(pageLock_, *device);
        decoder.Allocate(4, 4); // two buffers of 32 bytes
        const std::vector<std::uint8_t> data(33, 0xAB);
        EXPECT_FALSE(decoder.Queue(data.data(), 33));
        EXPECT_TRUE(decoder.Queue(data.data(), 32));
        EXPECT_TRUE(decoder.Queue(data.data(), 1));
        EXPECT_FALSE(decoder.Queue(data.data(), 1)); // both wait for the decoder
        decoder.Allocate(0, 0);
        EXPECT_FALSE(decoder.Queue(data.data(), 1));
    }

    TEST_F(CompressedFrameDecoderTest, RefusedFramesAreSkippedAndTheirBuffersReturn)
    {
        CompressedFrameDecoder decoder(pageLock_, *device);
        decoder.Allocate(64, 64);
        const std::vector<std::uint8_t> garbage(100, 0x11);
        const std::vector<std::uint8_t> wrongSize = Jpeg(32, 32);
        const std::vector<std::uint8_t> good = Jpeg(64, 64);
        ASSERT_LE(good.size(), 64u * 64u * 2u);
        ASSERT_TRUE(decoder.Queue(garbage.data(), garbage.size()));
        ASSERT_TRUE(decoder.Queue(wrongSize.data(), wrongSize.size()));
        decoder.Wake();
        ASSERT_TRUE(RunMainContextUntil([&] { return decoder.Refused() == 2; }));
        ASSERT_TRUE(decoder.Queue(good.data(), good.size()));
        decoder.Wake();
        ASSERT_TRUE(RunMainContextUntil([&] { return decoder.Decoded() == 1; }));
        EXPECT_EQ(decoder.Refused(), 2u);

        // A thread told to quit is not started again until resumed.
        decoder.Quit();
        ASSERT_TRUE(decoder.Queue(good.data(), good.size()));
        decoder.Wake();
        decoder.Resume();
        decoder.Wake();
        EXPECT_TRUE(RunMainContextUntil([&] { return decoder.Decoded() == 2; }));
    }

} // namespace
} // namespace Zivi::Testing
