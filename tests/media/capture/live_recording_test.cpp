// Recording the live page: the test camera's picture and the test microphone's tone (both
// asked for in CMakeLists.txt) recorded for a few seconds, with a private sound server so that
// nothing of the machine's is listed. The files are read back by libavformat.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

#include "../../drawing/device/device_test_support.h"
#include "../../platform/recording/media_probe.h"
#include "main_context_wait.h"
#include "media/capture/live_source.h"
#include "media/capture/recording_rules.h"
#include "media/devices/audio_enumerator.h"
#include "media/devices/device_enumerator.h"
#include "platform/camera/test_camera.h"
#include "platform/recording/recording_marker.h"
#include "private_pulse.h"

namespace Zivi::Testing {
namespace {

    // Pure rule checks, with no device involved.
    TEST(RecordingRules, SizesRatesNamesAndTimes)
    {
        // Quality 0 caps at 1920x1080 (3840x2160 becomes 1920x1080), quality 1 at 1280x720 and
        // quality 2 at 640x360. Sizes already within the cap stay as they are, and quality 3
        // leaves 1920x1080 unchanged.
        struct SizeCase {
            RecordingSize video;
            int quality;
            RecordingSize recorded;
        } limits[] = {
            {{1920, 1080}, 0, {1920, 1080}}, {{1920, 1080}, 1, {1280, 720}}, {{1920, 1080}, 2, {640, 360}},
            {{1280, 720}, 0, {1280, 720}},   {{1280, 720}, 1, {1280, 720}},  {{640, 480}, 1, {640, 480}},
            {{3840, 2160}, 0, {1920, 1080}}, {{1920, 1080}, 3, {1920, 1080}},
        };
        for (const SizeCase &c : limits)
            EXPECT_EQ(LimitRecordingSize(c.video, c.quality), c.recorded) << c.video.width << " q" << c.quality;

        // Each step gives the next smaller size: 1920x1080 goes to 1280x720, then 1024x576,
        // 960x540, 720x405, 640x360 and 320x180. 3840x2160 halves to 1920x1080, and 1366x768
        // becomes 1280x719.
        struct StepCase {
            RecordingSize from, to;
        } steps[] = {
            {{1920, 1080}, {1280, 720}}, {{1280, 720}, {1024, 576}}, {{1024, 576}, {960, 540}},
            {{960, 540}, {720, 405}},    {{720, 405}, {640, 360}},   {{640, 360}, {320, 180}},
            {{3840, 2160}, {1920, 1080}}, {{1366, 768}, {1280, 719}},
        };
        for (const StepCase &c : steps) EXPECT_EQ(StepDownRecordingSize(c.from), c.to) << c.from.width;

        // The argument is the frame interval in 100 ns units. A zero interval and a 60 fps
        // interval both give 30, 666666 (15 fps) gives 15, and 333333 gives 30.
        EXPECT_EQ(RecordingFrameRate(0), 30);
        EXPECT_EQ(RecordingFrameRate(166666), 30); // a 60 fps camera
        EXPECT_EQ(RecordingFrameRate(666666), 15);
        EXPECT_EQ(RecordingFrameRate(333333), 30);
        // The bit rate is six bits per pixel per the expression: 1280 * 720 * 6 = 5,529,600.
        EXPECT_EQ(RecordingBitRate({1280, 720}), 1280u * 720u * 6u);

        // The name is the start time as year-month-day-hhmmss with the .wmv extension.
        EXPECT_EQ(RecordingFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
                  QStringLiteral("2024-03-05-140709.wmv"));
        EXPECT_EQ(RecordingTimeText(1), QStringLiteral("00:00:01"));
        EXPECT_EQ(RecordingTimeText(3600 + 61), QStringLiteral("01:01:01"));
        // Hours are not wrapped or limited to two digits.
        EXPECT_EQ(RecordingTimeText(100 * 3600), QStringLiteral("100:00:00"));
    }

    // The power of one frequency in 16-bit samples of the first channel (Goertzel).
    double PowerAt(const std::vector<std::uint8_t> &bytes, int channels, double rate, double frequency)
    {
        // Each frame holds one 16-bit sample per channel, interleaved, so frames = bytes / (2 *
        // channels). A trailing partial frame is ignored.
        const std::size_t frames = bytes.size() / (2 * std::size_t(channels));
        const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
        double previous = 0, beforePrevious = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const auto *sample = bytes.data() + i * 2 * std::size_t(channels);
            // Little-endian signed 16-bit, scaled to the range -1 up to just under 1.
            const double value = std::int16_t(sample[0] | (sample[1] << 8)) / 32768.0;
            const double next = value + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = next;
        }
        // Squared magnitude of the last two filter states. It grows with both the amplitude of the
        // tone and the number of frames, so it only means something when compared with another
        // frequency over the same samples.
        return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    }

    // Overwrites the file named by the test camera's environment variable with one state word. The
    // tests use "plugged" and "unplugged".
    void WriteControlFile(const char *state)
    {
        std::ofstream(std::getenv(Platform::kTestCameraVariable)) << state << "\n";
    }

    // The sound server every test of the process shares: the microphone list is made once.
    PrivatePulseAudio &Pulse()
    {
        // Started on the first call and kept for the rest of the process, so every test in this
        // file shares one server.
        static PrivatePulseAudio pulse;
        return pulse;
    }

    class LiveRecordingTest : public DeviceFixture {
    protected:
        void SetUp() override
        {
            // SetUp makes sure the server is running and the temporary folder exists, plugs the
            // camera back, waits until the enumerator lists a video device, and expects one
            // microphone exactly when DOCUVIO_TEST_MICROPHONE is set. Only then does it create the
            // capture object on a 640x360 surface and set mode 1 with a black background.
            ASSERT_TRUE(Pulse().IsRunning());
            ASSERT_TRUE(folder.isValid());
            WriteControlFile("plugged");
            ASSERT_TRUE(RunMainContextUntil(
                [] { return GetDeviceEnumerator()->GetDeviceCount(kDeviceKindVideo) > 0; }));
            ASSERT_EQ(GetAudioEnumerator()->GetEndpointCount(), std::getenv("DOCUVIO_TEST_MICROPHONE") ? 1 : 0);
            surface = std::make_shared<TestSurface>(QSize(640, 360));
            ASSERT_EQ(CreateCaptureObject(notes.Handle(), &live, surface), S_OK);
            const Platform::ColorF black {0, 0, 0, 1};
            ASSERT_EQ(live->SetVideoMode(1, &black, 0), S_OK);
        }
        // After closing the device and releasing the reader callbacks, the camera is plugged back
        // in, so a test that unplugged it does not leave the next one without a camera.
        void TearDown() override
        {
            if (live) {
                live->CloseDevice();
                live->ReleaseReaderCallbacks();
            }
            WriteControlFile("plugged");
        }

        // Opens the test camera in its format of that size and rate.
        void OpenCamera(int width, int height, int rate)
        {
            ComPtr<IDeviceInfo> camera;
            ASSERT_EQ(GetDeviceEnumerator()->GetDevice(0, kDeviceKindVideo, camera.Put()), S_OK);
            bool found = false;
            // Walks the formats until one has the requested size. Within it, rate indices are
            // tried until GetFrameRate fails, and the first exact rate match is selected.
            for (int index = 0; index < camera->GetFormatCount() && !found; ++index) {
                ComPtr<IFormatInfo> format;
                ASSERT_EQ(camera->GetFormat(index, format.Put()), S_OK);
                CaptureMediaType type;
                format->GetMediaType(&type);
                if (type.width != width || type.height != height) continue;
                for (int r = 0;; ++r) {
                    int each = 0;
                    if (FAILED(format->GetFrameRate(r, &each))) break;
                    if (each != rate) continue;
                    // The rate index is chosen on the format and the format index on the device
                    // before OpenCamera, which opens with that choice.
                    format->SetFrameRateIndex(r);
                    camera->SetCurrentFormatIndex(index);
                    found = true;
                    break;
                }
            }
            ASSERT_TRUE(found) << width << "x" << height << " @ " << rate;
            ASSERT_EQ(live->OpenCamera(0, audioIndex), S_OK);
            // Waits until the draw device reports the requested width, then clears the notes so
            // the test sees only what comes after opening.
            ASSERT_TRUE(RunMainContextUntil([&] { return live->Device().VideoWidth() == std::uint32_t(width); }));
            notes.Clear();
        }

        // Lets the main loop run (and the camera stream) for a while.
        void RunFor(std::chrono::milliseconds time)
        {
            // The predicate is true only after the deadline, so this just keeps the main loop
            // turning for that long.
            const auto end = std::chrono::steady_clock::now() + time;
            RunMainContextUntil([&] { return std::chrono::steady_clock::now() >= end; });
        }

        QStringList Recordings() const
        {
            // Only .wmv files are listed. Other files in the folder are not counted here.
            return QDir(folder.path()).entryList({QStringLiteral("*.wmv")}, QDir::Files);
        }

        // Records about a second at the quality and reads back the one file it made.
        std::optional<ProbedFile> RecordASecond(int quality)
        {
            // Gives nothing when the start fails or when the folder does not end up with exactly
            // one recording. Otherwise it probes the single file.
            if (FAILED(live->StartRecord(folder.path(), quality))) return std::nullopt;
            RunFor(std::chrono::milliseconds(1200));
            live->StopRecord();
            const QStringList files = Recordings();
            if (files.size() != 1) return std::nullopt;
            return ProbeFile(QDir(folder.path()).filePath(files[0]).toStdString());
        }

        QTemporaryDir folder;
        ComPtr<DShowPreview> live;
        int audioIndex = 0;
    };

    // The camera runs at 1920x1080, and quality 1 caps the recording at 1280x720, which the probe
    // checks below.
    TEST_F(LiveRecordingTest, RecordsThePictureAndTheSoundAtTheQualitysSize)
    {
        OpenCamera(1920, 1080, 30);
        ASSERT_EQ(live->StartRecord(folder.path(), 1), S_OK);
        EXPECT_TRUE(live->Tip().text.startsWith(QStringLiteral("Start Recording\n") + folder.path()));
        EXPECT_EQ(live->Tip().resourceId, 211);
        EXPECT_EQ(notes.Values(kNotifyRecordingStarted), std::vector<LPARAM> {1});
        // The running time, read as each notification arrives.
        std::vector<QString> times;
        // A running-time notification carries a pointer to UTF-16 text, which is read as it
        // arrives. The loop ends once two times have been collected.
        RunMainContextUntil([&] {
            for (const Notification &n : notes.Take())
                if (n.code == kNotifyRecordingTime)
                    times.push_back(QString::fromUtf16(reinterpret_cast<const char16_t *>(n.value)));
            notes.Clear();
            return times.size() >= 2;
        });
        ASSERT_EQ(live->StopRecord(), S_OK);
        ASSERT_GE(times.size(), 2u);
        EXPECT_EQ(times[0], QStringLiteral("00:00:01")); // 0 seconds is never posted
        EXPECT_EQ(times[1], QStringLiteral("00:00:02"));
        EXPECT_EQ(notes.Values(kNotifyRecordingStopped), std::vector<LPARAM> {1});

        const QStringList files = Recordings();
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.wmv$")).match(files[0]).hasMatch());
        EXPECT_EQ(live->Tip().text, QStringLiteral("Stop Recording\n") + QDir(folder.path()).filePath(files[0]));
        EXPECT_EQ(live->Tip().resourceId, 210);
        // Nothing is left to repair.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);

        const std::optional<ProbedFile> probed = ProbeFile(QDir(folder.path()).filePath(files[0]).toStdString());
        ASSERT_TRUE(probed);
        ASSERT_EQ(probed->streams.size(), 2u);
        // The probe does not promise any stream order, so each stream is picked by its video flag.
        const ProbedStream &video = probed->streams[0].video ? probed->streams[0] : probed->streams[1];
        const ProbedStream &sound = probed->streams[0].video ? probed->streams[1] : probed->streams[0];
        EXPECT_EQ(video.codec, "wmv1");
        EXPECT_EQ(video.width, 1280);
        EXPECT_EQ(video.height, 720);
        EXPECT_EQ(sound.codec, "pcm_s16le");
        EXPECT_EQ(sound.sampleRate, 48000);
        EXPECT_GT(probed->durationSeconds, 1.5);
        EXPECT_LT(probed->durationSeconds, 4.0);
        // Frames came at the camera's pace, less whatever the encoder dropped.
        EXPECT_GE(video.packets.size(), 20u);
        // About as much sound as picture, and the sound is the microphone's 440 Hz tone.
        const double soundSeconds = double(sound.bytes.size()) / (48000.0 * 2 * sound.channels);
        EXPECT_NEAR(soundSeconds, probed->durationSeconds, 0.6);
        // The tone at 440 Hz must outweigh 300 Hz and 1000 Hz by more than a thousand times.
        const double tone = PowerAt(sound.bytes, sound.channels, 48000, 440);
        EXPECT_GT(tone, 1000 * PowerAt(sound.bytes, sound.channels, 48000, 1000));
        EXPECT_GT(tone, 1000 * PowerAt(sound.bytes, sound.channels, 48000, 300));

        // A second stop only reports again.
        notes.Clear();
        // Stopping when nothing is recording still succeeds and posts the stop notification again,
        // without making a new file.
        EXPECT_EQ(live->StopRecord(), S_OK);
        EXPECT_EQ(notes.Values(kNotifyRecordingStopped), std::vector<LPARAM> {1});
        EXPECT_EQ(Recordings().size(), 1);
    }

    // Microphone index 7 lies past the list, yet the file still has a sound stream. The 640x480
    // camera at 15 fps keeps its size at quality 2, and the log shows the writer opened with those
    // values.
    TEST_F(LiveRecordingTest, AMicrophoneIndexPastTheListTakesTheFirst)
    {
        audioIndex = 7;
        OpenCamera(640, 480, 15);
        const std::optional<ProbedFile> probed = RecordASecond(2);
        ASSERT_TRUE(probed);
        ASSERT_EQ(probed->streams.size(), 2u);
        const ProbedStream &video = probed->streams[0].video ? probed->streams[0] : probed->streams[1];
        // 640 wide is at the quality's limit: the video size stays.
        EXPECT_EQ(video.width, 640);
        EXPECT_EQ(video.height, 480);
        EXPECT_NE(folders.ReadLog().find("RecordingWriter::Open 640x480 @ 15"), std::string::npos);
    }

    // The start fails when the file cannot be made. No start is posted, the object is not
    // recording, the log shows the writer's open result, and the missing folder is not created.
    TEST_F(LiveRecordingTest, AFolderWhereNoFileCanBeMadeFailsTheStart)
    {
        OpenCamera(640, 480, 30);
        const QString missing = folder.path() + QStringLiteral("/not/there");
        EXPECT_TRUE(FAILED(live->StartRecord(missing, 0)));
        RunFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(notes.Values(kNotifyRecordingStarted).empty());
        EXPECT_FALSE(live->IsRecording());
        EXPECT_NE(folders.ReadLog().find("RecordingWriter::Open 640x480 @ 30 hr = 0x"), std::string::npos);
        EXPECT_FALSE(QDir(missing).exists());
    }

    // Unplugging after 1.5 s closes the camera and ends the recording. The tip gives the
    // disconnect reason, and the one file left is readable with more than 0.8 s in it.
    TEST_F(LiveRecordingTest, UnpluggingTheCameraFinishesTheFileAndSaysSo)
    {
        OpenCamera(640, 480, 30);
        ASSERT_EQ(live->StartRecord(folder.path(), 0), S_OK);
        RunFor(std::chrono::milliseconds(1500));
        WriteControlFile("unplugged");
        ASSERT_TRUE(RunMainContextUntil([&] { return !live->CameraOpen(); }));
        EXPECT_FALSE(live->IsRecording());
        EXPECT_TRUE(live->Tip().text.contains(QStringLiteral("The camera was disconnected."))) << qPrintable(live->Tip().text);
        const QStringList files = Recordings();
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1); // the marker is gone
        const std::optional<ProbedFile> probed = ProbeFile(QDir(folder.path()).filePath(files[0]).toStdString());
        ASSERT_TRUE(probed);
        EXPECT_GT(probed->durationSeconds, 0.8);
    }

    // A disk that fills while recording: the recording ends by itself, the file keeps what
    // fitted, and the stop says why. Needs a small file system of its own (root only).
    TEST_F(LiveRecordingTest, AFullDiskEndsTheRecordingWithTheFileReadable)
    {
        const QString disk = folder.path() + QStringLiteral("/disk");
        QDir().mkpath(disk);
        // A 600 KiB tmpfs, which needs root and a successful mount. Otherwise the test is skipped.
        if (geteuid() != 0 || mount("tmpfs", disk.toLocal8Bit().constData(), "tmpfs", 0, "size=600k") != 0)
            GTEST_SKIP() << "a small file system cannot be mounted here";
        // Unmounts when the test body leaves, including after a failed ASSERT.
        struct Unmount {
            QString path;
            ~Unmount() { umount(path.toLocal8Bit().constData()); }
        } unmount {disk};

        // Full 1920x1080 at quality 0 fills the small disk quickly. The recording is then expected
        // to end by itself within 20 s.
        OpenCamera(1920, 1080, 30);
        ASSERT_EQ(live->StartRecord(disk, 0), S_OK);
        ASSERT_TRUE(RunMainContextUntil([&] { return !live->IsRecording(); }, std::chrono::seconds(20)));
        EXPECT_FALSE(notes.Values(kNotifyRecordingStopped).empty());
        live->StopRecord(); // what the pane does when it hears of the end
        EXPECT_TRUE(live->Tip().text.startsWith(QStringLiteral("Stop Recording\n")));
        // Beyond the header and the path, the tip carries at least one more line.
        EXPECT_GE(live->Tip().text.count(u'\n'), 2) << qPrintable(live->Tip().text); // the reason
        EXPECT_NE(folders.ReadLog().find("RecordingWriter::Write"), std::string::npos);
        const QStringList files = QDir(disk).entryList({QStringLiteral("*.wmv")}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const std::optional<ProbedFile> probed = ProbeFile(QDir(disk).filePath(files[0]).toStdString());
        ASSERT_TRUE(probed);
        EXPECT_FALSE(probed->streams.empty());
    }

    // Run by a test registration of its own without the test microphone (CMakeLists.txt): no
    // microphone is listed, and the file holds the picture alone.
    TEST_F(LiveRecordingTest, WithoutMicrophonesTheFileHasThePictureAlone)
    {
        // Only meaningful in the run without the test microphone. The file must then hold a single
        // video stream.
        if (std::getenv("DOCUVIO_TEST_MICROPHONE")) GTEST_SKIP() << "the test microphone is listed in this run";
        ASSERT_EQ(GetAudioEnumerator()->GetEndpointCount(), 0);
        OpenCamera(640, 480, 30);
        const std::optional<ProbedFile> probed = RecordASecond(0);
        ASSERT_TRUE(probed);
        ASSERT_EQ(probed->streams.size(), 1u);
        EXPECT_TRUE(probed->streams[0].video);
    }

} // namespace
} // namespace Zivi::Testing
