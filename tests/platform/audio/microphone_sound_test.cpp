// Microphones through GStreamer's real device monitor and capture pipeline, against a
// PulseAudio daemon of the test's own and the test microphone (DOCUVIO_TEST_MICROPHONE is
// set, see CMakeLists.txt): the list, its arrivals and removals, and the sound captured.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "main_context_wait.h"
#include "platform/audio/microphone_capture.h"
#include "platform/audio/microphone_monitor.h"
#include "platform/audio/test_microphone.h"
#include "private_pulse.h"

namespace Platform {
namespace {

using Zivi::Testing::PrivatePulseAudio;

// A module loaded for one test and unloaded when it ends.
class LoadedModule {
public:
    // index_ holds what LoadModule returned, and IsLoaded treats a negative value as a failed
    // load.
    LoadedModule(PrivatePulseAudio &pulse, const QString &name, const QStringList &arguments)
        : pulse_(pulse)
        , index_(pulse.LoadModule(name, arguments))
    {
    }
    ~LoadedModule() { Unload(); }
    bool IsLoaded() const { return index_ >= 0; }
    void Unload()
    {
        // std::exchange sets index_ to -1 before unloading, so an early Unload followed by the
        // destructor unloads only once.
        if (index_ >= 0) pulse_.UnloadModule(std::exchange(index_, -1));
    }

private:
    PrivatePulseAudio &pulse_;
    int index_;
};

// Returns the shared entry whose id matches, or null when none does.
MicrophoneDevicePtr FindById(const std::vector<MicrophoneDevicePtr> &list, const QString &id)
{
    const auto found = std::find_if(list.begin(), list.end(),
        [&](const MicrophoneDevicePtr &microphone) { return microphone->id == id; });
    return found == list.end() ? nullptr : *found;
}

bool HasFormat(const MicrophoneDevice &microphone, const char *subtype)
{
    return std::any_of(microphone.formats.begin(), microphone.formats.end(),
        [&](const MicrophoneFormat &format) { return format.subtype == subtype; });
}

// What a capture delivered, gathered on the streaming thread.
struct Recorded {
    std::mutex lock;
    std::vector<std::int16_t> samples;
    std::vector<std::int64_t> times;
    std::vector<std::int64_t> captureTimes;
    std::vector<MicrophoneSampleFormat> formats;

    // The handler captures this, so the Recorded must stay alive for as long as samples can
    // arrive. Its lock is shared with Count, which the main-context wait polls, and with the test
    // body, which reads the vectors while holding it.
    MicrophoneCapture::SampleHandler Handler()
    {
        return [this](const MicrophoneSamples &buffer) {
            std::lock_guard guard(lock);
            const auto *first = reinterpret_cast<const std::int16_t *>(buffer.bytes);
            // Bytes are read as 16-bit samples, so length / 2 samples are appended and an odd
            // trailing byte is ignored.
            samples.insert(samples.end(), first, first + buffer.length / 2);
            times.push_back(buffer.presentationTime);
            captureTimes.push_back(buffer.captureTime);
            formats.push_back(buffer.format);
        };
    }
    std::size_t Count()
    {
        std::lock_guard guard(lock);
        return samples.size();
    }
};

// The power of one frequency in the samples (Goertzel's filter).
double PowerAt(const std::vector<std::int16_t> &samples, double frequency, double rate)
{
    // Returns the squared magnitude of the single DFT bin at frequency. For 440 Hz at 48000 Hz the
    // coefficient is 2cos(0.0576), about 1.9967. An empty vector gives 0.
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
    double previous = 0, beforePrevious = 0;
    for (const std::int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious
        - coefficient * previous * beforePrevious;
}

// Gives the current time on the same clock that the captureTime assertions compare against.
std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class MicrophoneSoundTest : public ::testing::Test {
protected:
    // Setup stops early unless the test microphone variable is set. A single private daemon serves
    // every test in the suite, and it is deleted after the last one.
    static void SetUpTestSuite()
    {
        ASSERT_NE(std::getenv(kTestMicrophoneVariable), nullptr);
        pulse_ = new PrivatePulseAudio;
        gst_init(nullptr, nullptr);
    }
    static void TearDownTestSuite()
    {
        delete pulse_;
        pulse_ = nullptr;
    }
    // Each test checks first that the daemon is still running.
    void SetUp() override { ASSERT_TRUE(pulse_->IsRunning()); }

    static PrivatePulseAudio *pulse_;
};

PrivatePulseAudio *MicrophoneSoundTest::pulse_ = nullptr;

TEST_F(MicrophoneSoundTest, ListsSourcesAndTheTestMicrophoneButNoOutputsMonitor)
{
    LoadedModule source(*pulse_, "module-null-source",
        { "source_name=deskmic", "description=\"Desk Microphone\"" });
    LoadedModule sink(*pulse_, "module-null-sink",
        { "sink_name=speakers", "sink_properties=device.description=Speakers" });
    ASSERT_TRUE(source.IsLoaded() && sink.IsLoaded());

    MicrophoneMonitor monitor;
    std::vector<MicrophoneDevicePtr> microphones;
    ASSERT_TRUE(monitor.Microphones(&microphones));
    // Exactly two entries are expected: deskmic and the test microphone. The null sink's monitor
    // must not be listed.
    ASSERT_EQ(microphones.size(), 2u);

    const MicrophoneDevicePtr desk = FindById(microphones, "deskmic");
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->friendlyName, "Desk Microphone");
    EXPECT_TRUE(HasFormat(*desk, "S16LE"));
    EXPECT_TRUE(HasFormat(*desk, "F32LE"));

    const MicrophoneDevicePtr test = FindById(microphones, kTestMicrophoneId);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->friendlyName, kTestMicrophoneName);
    EXPECT_EQ(test->formats,
        (std::vector<MicrophoneFormat> {
            { "S16LE", 48000, 1, 16, false }, { "S16LE", 48000, 2, 16, false } }));
}

TEST_F(MicrophoneSoundTest, ReportsASourceThatArrivesAndGoesButNotAnOutputsMonitor)
{
    MicrophoneMonitor monitor;
    std::vector<MicrophoneDevicePtr> microphones;
    ASSERT_TRUE(monitor.Microphones(&microphones));
    const std::size_t before = microphones.size();
    std::vector<std::pair<MicrophoneChange, MicrophoneDevicePtr>> changes;
    // The handler is installed after the first listing, so only later changes are recorded.
    monitor.SetChangeHandler([&](MicrophoneChange change, const MicrophoneDevicePtr &microphone) {
        changes.emplace_back(change, microphone);
    });

    LoadedModule sink(*pulse_, "module-null-sink", { "sink_name=later_speakers" });
    LoadedModule source(
        *pulse_, "module-null-source", { "source_name=latemic", "description=Late" });
    ASSERT_TRUE(RunMainContextUntil([&] { return !changes.empty(); }));
    // The sink is loaded first, but only the source is reported, because its monitor is filtered
    // out.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, MicrophoneChange::Added);
    EXPECT_EQ(changes[0].second->id, "latemic");
    EXPECT_EQ(changes[0].second->friendlyName, "Late");
    ASSERT_TRUE(monitor.Microphones(&microphones));
    EXPECT_EQ(microphones.size(), before + 1);
    // The new microphone is expected at the end of the list, as the same object the change
    // carried.
    EXPECT_EQ(microphones.back(), changes[0].second);

    source.Unload();
    ASSERT_TRUE(RunMainContextUntil([&] { return changes.size() >= 2; }));
    EXPECT_EQ(changes[1].first, MicrophoneChange::Removed);
    // The removal carries the same object the arrival did.
    EXPECT_EQ(changes[1].second, changes[0].second);
    ASSERT_TRUE(monitor.Microphones(&microphones));
    EXPECT_EQ(microphones.size(), before);
    EXPECT_EQ(FindById(microphones, "latemic"), nullptr);
}

TEST_F(MicrophoneSoundTest, TheTestMicrophoneSoundsA440HzToneWithRisingTimes)
{
    MicrophoneMonitor monitor;
    std::vector<MicrophoneDevicePtr> microphones;
    ASSERT_TRUE(monitor.Microphones(&microphones));
    const MicrophoneDevicePtr test = FindById(microphones, kTestMicrophoneId);
    ASSERT_NE(test, nullptr);

    Recorded recorded;
    MicrophoneCapture capture;
    capture.SetSampleHandler(recorded.Handler());
    const std::int64_t started = SteadyNanoseconds();
    ASSERT_EQ(capture.Start([&] { return test->CreateElement(nullptr); }, test->formats[0]), S_OK);
    EXPECT_TRUE(capture.IsRunning());
    // 24000 mono samples at 48000 Hz is half a second of sound.
    ASSERT_TRUE(RunMainContextUntil([&] { return recorded.Count() >= 24000; }));
    capture.Stop();
    const std::int64_t stopped = SteadyNanoseconds();
    EXPECT_FALSE(capture.IsRunning());

    std::lock_guard guard(recorded.lock);
    for (const MicrophoneSampleFormat &format : recorded.formats)
        EXPECT_EQ(format, (MicrophoneSampleFormat { 48000, 1, 16, false }));
    ASSERT_GE(recorded.times.size(), 2u);
    EXPECT_TRUE(std::is_sorted(recorded.times.begin(), recorded.times.end()));
    EXPECT_LT(recorded.times.front(), recorded.times.back());
    // The sample times run on the monotonic clock the camera's frames use.
    EXPECT_GE(recorded.captureTimes.front(), started - 1'000'000'000);
    EXPECT_LE(recorded.captureTimes.back(), stopped);

    const double tone = PowerAt(recorded.samples, kTestMicrophoneFrequency, 48000);
    for (const double other : { 220.0, 330.0, 550.0, 880.0, 1000.0 })
        EXPECT_GT(tone, 100 * PowerAt(recorded.samples, other, 48000)) << other;
}

// Writes a counting sequence of 16-bit mono samples at 48000 Hz into a pipe source's pipe
// until told to stop: the sample after v is v + 7 (wrapping). The writing keeps pace with
// the clock, a tenth of a second ahead: a source fed faster than real time overruns the
// recording stream, which then drops samples.
class PipeFeeder {
public:
    // Opening a FIFO for non-blocking writing fails when nothing reads it, so the pipe source must
    // already be loaded. The thread starts only if the open succeeded.
    explicit PipeFeeder(const QString &path)
        : fd_(::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK))
    {
        if (fd_ >= 0) thread_ = std::thread([this] { Run(); });
    }
    ~PipeFeeder()
    {
        // Stopping and joining before closing ensures the thread never writes to a closed
        // descriptor.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }

private:
    void Run()
    {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t queued = 0; // samples made so far
        std::int16_t next = 0;
        std::vector<char> pending; // bytes not yet written
        while (!stop_) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            // due is the number of samples the elapsed time calls for, plus 4800. At 0.5 s that is
            // 500000 × 48 / 1000 + 4800 = 28800. The int16 cast makes 32765 + 7 wrap to -32764.
            for (const std::int64_t due = elapsed.count() * 48 / 1000 + 4800; queued < due;
                 ++queued, next = std::int16_t(next + 7)) {
                char bytes[2];
                std::memcpy(bytes, &next, 2);
                pending.insert(pending.end(), bytes, bytes + 2);
            }
            pollfd writable { fd_, POLLOUT, 0 };
            // After a 10 ms wait without room to write, the loop recomputes due before trying
            // again.
            if (::poll(&writable, 1, 10) <= 0) continue;
            const ssize_t written = ::write(fd_, pending.data(), pending.size());
            // A partial write removes only the bytes that were written. A failed write waits 5 ms
            // before retrying.
            if (written > 0)
                pending.erase(pending.begin(), pending.begin() + written);
            else
                ::poll(nullptr, 0, 5);
        }
    }

    int fd_;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
};

TEST_F(MicrophoneSoundTest, ThePipeSourcesBytesArriveUnchanged)
{
    // The FIFO lives in the daemon's own folder, and module-pipe-source reads from it as the
    // source "piped".
    const QString pipe = pulse_->Folder() + "/feed";
    LoadedModule source(*pulse_, "module-pipe-source",
        { "source_name=piped", "file=" + pipe, "format=s16le", "rate=48000", "channels=1" });
    ASSERT_TRUE(source.IsLoaded());
    MicrophoneMonitor monitor;
    std::vector<MicrophoneDevicePtr> microphones;
    ASSERT_TRUE(monitor.Microphones(&microphones));
    const MicrophoneDevicePtr piped = FindById(microphones, "piped");
    ASSERT_NE(piped, nullptr);

    PipeFeeder feeder(pipe);
    ASSERT_TRUE(feeder.IsOpen());
    Recorded recorded;
    MicrophoneCapture capture;
    capture.SetSampleHandler(recorded.Handler());
    const std::int64_t started = SteadyNanoseconds();
    ASSERT_EQ(capture.Start([&] { return piped->CreateElement(nullptr); },
                  MicrophoneFormat { "S16LE", 48000, 1, 16, false }),
        S_OK);
    // 48000 samples is about one second.
    ASSERT_TRUE(RunMainContextUntil([&] { return recorded.Count() >= 48000; }));
    capture.Stop();
    const std::int64_t stopped = SteadyNanoseconds();

    // The longest run that follows the fed sequence: the stream may start with silence, but
    // what was fed comes through sample for sample.
    std::lock_guard guard(recorded.lock);
    std::size_t longest = 0, run = 0;
    for (std::size_t i = 1; i < recorded.samples.size(); ++i) {
        // run counts consecutive pairs that step by 7 after the int16 wrap. For 0, 7, 14, run
        // reaches 2.
        run = static_cast<std::int16_t>(recorded.samples[i - 1] + 7) == recorded.samples[i]
            ? run + 1
            : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 24000u);
    // The server's source would bring its own clock; the pipeline keeps the monotonic one.
    // The feeder runs a little ahead of real time, and so may the last times.
    ASSERT_FALSE(recorded.captureTimes.empty());
    EXPECT_GE(recorded.captureTimes.front(), started - 1'000'000'000);
    EXPECT_LE(recorded.captureTimes.back(), stopped + 1'000'000'000);
    EXPECT_TRUE(std::is_sorted(recorded.times.begin(), recorded.times.end()));
}

TEST_F(MicrophoneSoundTest, ASourceRemovedWhileCapturingIsReportedAsAnError)
{
    LoadedModule source(*pulse_, "module-null-source", { "source_name=leaving" });
    LoadedModule other(*pulse_, "module-null-source", { "source_name=staying" });
    ASSERT_TRUE(source.IsLoaded() && other.IsLoaded());
    MicrophoneCapture capture;
    std::vector<std::string> errors;
    capture.SetErrorHandler([&](const std::string &reason) { errors.push_back(reason); });
    Recorded recorded;
    capture.SetSampleHandler(recorded.Handler());
    // The element is a pulsesrc pointed directly at "leaving" rather than one made from the
    // monitor, and no format is requested.
    ASSERT_EQ(capture.Start(
                  [] {
                      GstElement *element = gst_element_factory_make("pulsesrc", nullptr);
                      g_object_set(element, "device", "leaving", nullptr);
                      return element;
                  },
                  std::nullopt),
        S_OK);
    // Waiting for the first samples ensures the stream is live before its source is removed.
    ASSERT_TRUE(RunMainContextUntil([&] { return recorded.Count() > 0; }));

    source.Unload();
    ASSERT_TRUE(RunMainContextUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.size(), 1u);
    // Exactly one error is expected, and it must name the removed source.
    EXPECT_NE(errors[0].find("leaving"), std::string::npos) << errors[0];
    EXPECT_FALSE(capture.IsRunning());
}

TEST_F(MicrophoneSoundTest, AStartWithoutASourceOrRawFormatFails)
{
    MicrophoneCapture capture;
    const auto missing = [] {
        GstElement *element = gst_element_factory_make("pulsesrc", nullptr);
        g_object_set(element, "device", "no_such_source", nullptr);
        return element;
    };
    // Two cases fail with E_FAIL: a source the server does not have, and a factory that returns no
    // element.
    EXPECT_EQ(capture.Start(missing, std::nullopt), E_FAIL);
    EXPECT_EQ(
        capture.Start([] { return static_cast<GstElement *>(nullptr); }, std::nullopt), E_FAIL);
    // A compressed format is rejected with E_INVALIDARG even though the source is also missing.
    EXPECT_EQ(capture.Start(missing, MicrophoneFormat { "MP3", 44100, 2, 0, false }), E_INVALIDARG);
    EXPECT_FALSE(capture.IsRunning());
}

} // namespace
} // namespace Platform
