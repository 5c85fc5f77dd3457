// The recording writer's files as libavformat reads them back: streams, sizes, times, bit
// rate, the sound bytes unchanged, and the results of sizes and paths it cannot use.
#include <cerrno>
#include <cstring>
#include <numeric>
#include <thread>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "media_probe.h"
#include "platform/recording/recording_marker.h"
#include "platform/recording/recording_writer.h"
#include "recording_test_support.h"

using Platform::RecordingAudioFormat;
using Platform::RecordingError;
using Platform::RecordingMarker;
using Platform::RecordingVideoFormat;
using Platform::RecordingWriter;

namespace {

// One second in the writer's unit of 100 ns; frame i at 30 fps is at i * kSecond / 30.
constexpr std::int64_t kSecond = 10'000'000;

// The first picture decodes at 640x360 with TestPicture's red block top left and blue block
// top right (swapped colour channels would show here).
void ExpectFirstPictureIs640x360WithItsColours(const std::string &path)
{
    int width = 0, height = 0;
    const auto picture = DecodeFirstPicture(path, width, height);
    ASSERT_TRUE(picture);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 360);
    // (80, 45) lies inside TestPicture's red block and (560, 45) inside its blue one. The decoded
    // picture is read with TestPicture's byte order: blue, green, red, padding.
    const std::uint8_t *red = &(*picture)[(45 * 640 + 80) * 4];
    const std::uint8_t *blue = &(*picture)[(45 * 640 + 560) * 4];
    // The loose bounds leave room for lossy coding but still fail if red and blue were exchanged.
    EXPECT_GT(red[2], 180);
    EXPECT_LT(red[0], 80);
    EXPECT_GT(blue[0], 180);
    EXPECT_LT(blue[2], 80);
}

class RecordingWriterTest : public ::testing::Test {
protected:
    std::string PathOf(const char *name) const { return folder_.filePath(name).toStdString(); }
    // Each test gets a fresh QTemporaryDir, which is removed with its files when the fixture is
    // destroyed.
    QTemporaryDir folder_;
};

TEST_F(RecordingWriterTest, ThreeSecondsWithSoundFromTwoThreads)
{
    const std::string path = PathOf("three.wmv");
    // 640 × 360 × 6 = 1,382,400 bits per second, compared with the packet sizes below.
    const std::uint32_t bitRate = 640 * 360 * 6;
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, { 640, 360, 30, bitRate }).ok());
    ASSERT_TRUE(writer.AddAudioStream({ 48000, 2, 16, false }).ok());
    // The marker file exists from Open until Finish, and a clean Finish removes it.
    EXPECT_TRUE(FileExists(RecordingMarker::PathFor(path)));

    // 10 ms chunks of sound on their own thread while the frames are written.
    std::vector<std::uint8_t> sound;
    // This thread calls WriteAudio while the main thread calls WriteVideoFrame, so the writer
    // takes both at once. The sound vector is touched only here until the join.
    std::thread audio([&] {
        for (int k = 0; k < 300; ++k) {
            // 1920 bytes is 10 ms of 48 kHz stereo 16-bit sound (48000 × 4 / 100). 300 chunks make
            // 3 s, matching 90 frames at 30 fps.
            const std::vector<std::uint8_t> chunk = TestSound(1920, k);
            sound.insert(sound.end(), chunk.begin(), chunk.end());
            EXPECT_TRUE(writer.WriteAudio(chunk.data(), chunk.size(), k * kSecond / 100).ok());
        }
    });
    for (int i = 0; i < 90; ++i) {
        const auto picture = TestPicture(640, 360, i);
        ASSERT_TRUE(writer.WriteVideoFrame(picture.data(), 640, 360, i * kSecond / 30).ok());
    }
    audio.join();
    ASSERT_TRUE(writer.Finish().ok());
    EXPECT_FALSE(FileExists(RecordingMarker::PathFor(path)));

    const auto file = ProbeFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->format, "asf");
    ASSERT_EQ(file->streams.size(), 2u);
    const ProbedStream &video = file->streams[0];
    const ProbedStream &pcm = file->streams[1];
    EXPECT_EQ(video.codec, "wmv1");
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 360);
    EXPECT_EQ(video.packets.size(), 90u);
    EXPECT_EQ(pcm.codec, "pcm_s16le");
    EXPECT_EQ(pcm.sampleRate, 48000);
    EXPECT_EQ(pcm.channels, 2);
    // The sound comes back byte for byte, in the order written, across all 300 chunks.
    EXPECT_EQ(pcm.bytes, sound);
    EXPECT_NEAR(file->durationSeconds, 3.0, 0.15);
    ExpectIndexPointsAtKeyFrames(video);

    // Sums the packet sizes over the 3 s of video and checks the rate against the target to within
    // 15 %.
    const double videoBits = std::accumulate(video.packets.begin(), video.packets.end(), 0.0,
                                 [](double sum, const ProbedPacket &p) { return sum + p.size; })
        * 8;
    EXPECT_NEAR(videoBits / 3.0 / bitRate, 1.0, 0.15) << "video bit rate " << videoBits / 3.0;

    ExpectFirstPictureIs640x360WithItsColours(path);
}

TEST_F(RecordingWriterTest, WithoutSoundTheFileHasOneStream)
{
    const std::string path = PathOf("silent.wmv");
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, { 320, 180, 15, 320 * 180 * 6 }).ok());
    // 15 frames at 15 fps from time 0, so about one second.
    ASSERT_TRUE(WriteFrames(writer, 320, 180, 15, 15));
    ASSERT_TRUE(writer.Finish().ok());
    const auto file = ProbeFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->streams.size(), 1u);
    EXPECT_EQ(file->streams[0].codec, "wmv1");
    EXPECT_EQ(file->streams[0].packets.size(), 15u);
    EXPECT_NEAR(file->durationSeconds, 1.0, 0.15);
}

TEST_F(RecordingWriterTest, SoundIsStoredUnconvertedInItsOwnFormat)
{
    struct Case {
        RecordingAudioFormat format;
        const char *codec;
    };
    const Case cases[] = {
        { { 8000, 1, 8, false }, "pcm_u8" },
        { { 48000, 2, 16, false }, "pcm_s16le" },
        { { 44100, 2, 24, false }, "pcm_s24le" },
        { { 48000, 1, 32, false }, "pcm_s32le" },
        { { 48000, 2, 32, true }, "pcm_f32le" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codec);
        const std::string path = PathOf((std::string(c.codec) + ".wmv").c_str());
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(path, { 160, 90, 10, 160 * 90 * 6 }).ok());
        ASSERT_TRUE(writer.AddAudioStream(c.format).ok());
        // Bytes per sample frame. For 44.1 kHz stereo 24-bit it is 6, so each 100 ms chunk is 4410
        // × 6 = 26,460 bytes; for 8 kHz mono 8-bit a chunk is 800 bytes.
        const int blockAlign = c.format.channels * c.format.bitsPerSample / 8;
        std::vector<std::uint8_t> sound;
        for (int i = 0; i < 10; ++i) {
            const auto chunk
                = TestSound(static_cast<std::size_t>(c.format.sampleRate / 10 * blockAlign), i);
            sound.insert(sound.end(), chunk.begin(), chunk.end());
            // Each sound chunk goes with a frame of the same time: ten of each over one second.
            ASSERT_TRUE(writer.WriteAudio(chunk.data(), chunk.size(), i * kSecond / 10).ok());
            ASSERT_TRUE(
                writer.WriteVideoFrame(TestPicture(160, 90, i).data(), 160, 90, i * kSecond / 10)
                    .ok());
        }
        ASSERT_TRUE(writer.Finish().ok());
        const auto file = ProbeFile(path);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->streams.size(), 2u);
        // 32 bits with the float flag gives pcm_f32le; 32 bits without it gives pcm_s32le.
        EXPECT_EQ(file->streams[1].codec, c.codec);
        EXPECT_EQ(file->streams[1].sampleRate, c.format.sampleRate);
        EXPECT_EQ(file->streams[1].channels, c.format.channels);
        EXPECT_EQ(file->streams[1].bytes, sound);
    }
}

TEST_F(RecordingWriterTest, FramesKeepTheirOwnTimes)
{
    // Dropped frames leave irregular gaps; a time that does not move forward is moved 1 ms on.
    const std::string path = PathOf("irregular.wmv");
    const std::int64_t times[]
        = { 0, 400'000, 2'000'000, 2'100'000, 9'000'000, 9'000'000, 8'000'000, 15'000'000 };
    // Times are in 100 ns, so 400,000 is 40 ms. The repeated 9,000,000 becomes 901 ms. 8,000,000
    // goes backwards and becomes 902, one after the previous packet.
    const std::int64_t expectedMs[] = { 0, 40, 200, 210, 900, 901, 902, 1500 };
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, { 320, 180, 30, 320 * 180 * 6 }).ok());
    for (std::size_t i = 0; i < std::size(times); ++i)
        ASSERT_TRUE(
            writer.WriteVideoFrame(TestPicture(320, 180, int(i)).data(), 320, 180, times[i]).ok());
    ASSERT_TRUE(writer.Finish().ok());
    const auto file = ProbeFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->streams.size(), 1u);
    const auto &packets = file->streams[0].packets;
    ASSERT_EQ(packets.size(), std::size(expectedMs));
    for (std::size_t i = 0; i < packets.size(); ++i)
        EXPECT_EQ(packets[i].ptsMs, expectedMs[i]) << i;
}

TEST_F(RecordingWriterTest, FramesOfAnotherSizeAreScaledToTheRecordingSize)
{
    const std::string path = PathOf("scaled.wmv");
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path, { 640, 360, 30, 640 * 360 * 6 }).ok());
    // Frames a quarter of the recording's area still decode at 640x360 with both blocks in place.
    ASSERT_TRUE(WriteFrames(writer, 320, 180, 3, 30));
    ASSERT_TRUE(writer.Finish().ok());
    ExpectFirstPictureIs640x360WithItsColours(path);
}

TEST_F(RecordingWriterTest, SizeTheEncoderRefusesLeavesNoFile)
{
    // The WMV1 encoder takes only even widths and heights.
    const std::string path = PathOf("odd.wmv");
    RecordingWriter writer;
    const auto result = writer.Open(path, { 641, 361, 30, 641 * 361 * 6 });
    // The message names the refused size.
    EXPECT_EQ(result.error, RecordingError::SizeRefused);
    EXPECT_NE(result.message.find("641x361"), std::string::npos) << result.message;
    // A refused Open leaves neither the recording nor its marker behind.
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(RecordingMarker::PathFor(path)));
    EXPECT_FALSE(writer.IsOpen());
    // The caller steps the size down and tries again with the same writer.
    EXPECT_TRUE(writer.Open(path, { 640, 360, 30, 640 * 360 * 6 }).ok());
    EXPECT_TRUE(writer.Finish().ok());
    EXPECT_TRUE(ProbeFile(path));
}

TEST_F(RecordingWriterTest, FileThatCannotBeCreatedGivesTheSystemsReason)
{
    const std::string path = PathOf("missing/folder.wmv");
    RecordingWriter writer;
    const auto result = writer.Open(path, { 640, 360, 30, 640 * 360 * 6 });
    EXPECT_EQ(result.error, RecordingError::CannotCreate);
    // The errno of the failed create is kept in systemError, and its text appears in the message.
    EXPECT_EQ(result.systemError, ENOENT);
    EXPECT_NE(result.message.find(std::strerror(ENOENT)), std::string::npos) << result.message;
    EXPECT_FALSE(FileExists(RecordingMarker::PathFor(path)));
}

TEST_F(RecordingWriterTest, SoundIsAddedOnlyBeforeWritingStarts)
{
    RecordingWriter writer;
    // Before Open there is no recording to add sound to.
    EXPECT_EQ(writer.AddAudioStream({ 48000, 2, 16, false }).error, RecordingError::WrongState);
    ASSERT_TRUE(writer.Open(PathOf("late.wmv"), { 160, 90, 30, 100000 }).ok());
    // 12 bits per sample is refused. The failed call adds no stream, so the WriteAudio below is
    // refused for want of one.
    EXPECT_EQ(
        writer.AddAudioStream({ 48000, 2, 12, false }).error, RecordingError::InvalidArgument);
    EXPECT_EQ(writer.WriteAudio(TestSound(4, 0).data(), 4, 0).error, RecordingError::WrongState);
    ASSERT_TRUE(writer.WriteVideoFrame(TestPicture(160, 90, 0).data(), 160, 90, 0).ok());
    // Once a video frame is written, the set of streams is fixed.
    EXPECT_EQ(writer.AddAudioStream({ 48000, 2, 16, false }).error, RecordingError::WrongState);
}

TEST_F(RecordingWriterTest, FinishingTwiceOrByDestructionFinalisesOnce)
{
    const std::string finished = PathOf("twice.wmv");
    const std::string destroyed = PathOf("destroyed.wmv");
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(finished, { 320, 180, 10, 320 * 180 * 6 }).ok());
        ASSERT_TRUE(WriteFrames(writer, 320, 180, 20, 10));
        ASSERT_TRUE(writer.Finish().ok());
        const auto bytes = ReadWholeFile(finished);
        // A second Finish succeeds without touching the file, as the byte comparison shows.
        EXPECT_TRUE(writer.Finish().ok());
        EXPECT_EQ(ReadWholeFile(finished), bytes);
        // After Finish, writes are refused.
        EXPECT_EQ(
            writer.WriteVideoFrame(TestPicture(320, 180, 0).data(), 320, 180, 3 * kSecond).error,
            RecordingError::WrongState);
    }
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.Open(destroyed, { 320, 180, 10, 320 * 180 * 6 }).ok());
        // This writer is left open, so its destructor finishes the file at the end of the block.
        // The removed marker and the probe below show that it did.
        ASSERT_TRUE(WriteFrames(writer, 320, 180, 20, 10));
    }
    EXPECT_FALSE(FileExists(RecordingMarker::PathFor(destroyed)));
    for (const std::string &path : { finished, destroyed }) {
        SCOPED_TRACE(path);
        const auto file = ProbeFile(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->streams[0].packets.size(), 20u);
        EXPECT_NEAR(file->durationSeconds, 2.0, 0.15);
    }
}

} // namespace
