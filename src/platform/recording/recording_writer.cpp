/*
 * Encodes BGR0 frames to WMV1 with libavcodec and writes them, with optional audio, through
 * Asf::Muxer into a file that a marker beside it flags as unfinished. Open checks the format, sets
 * up the encoder and creates file and marker; AddAudioStream may follow only before the first
 * write, since the header listing the streams goes out with the first object; Finish drains the
 * encoder and finalises the file. videoLock_ guards the encoder and muxLock_ the file and muxer,
 * never taken in the reverse order, so audio waits only for the muxer while a frame encodes.
 * closedBy_ keeps the first write failure, after which the file is finalised and each write
 * returns that failure.
 */
#include "platform/recording/recording_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "platform/recording/asf_muxer.h"
#include "platform/recording/recording_marker.h"

namespace Platform {

namespace {

    // The four characters packed with 'W' in the lowest byte.
    constexpr std::uint32_t kWmv1FourCC = 'W' | ('M' << 8) | ('V' << 16) | ('1' << 24);

    RecordingResult Failure(RecordingError error, std::string message, int systemError = 0)
    {
        return { error, systemError, std::move(message) };
    }

    std::string AvErrorText(int error)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(error, text, sizeof text);
        return text;
    }

    // A random identifier with the version-4 and variant bits of RFC 4122 set in Data3 and
    // Data4[0].
    GUID RandomFileId()
    {
        std::random_device random;
        GUID id;
        id.Data1 = random();
        id.Data2 = static_cast<std::uint16_t>(random());
        id.Data3 = static_cast<std::uint16_t>((random() & 0x0FFF) | 0x4000);
        for (auto &byte : id.Data4)
            byte = static_cast<std::uint8_t>(random());
        id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3F) | 0x80);
        return id;
    }

    // 100-ns units to whole milliseconds, clamped to what the container's 32-bit times hold
    // (less the preroll added to every presentation time).
    std::uint32_t ToMilliseconds(std::int64_t time)
    {
        // For example 12,345,678 units become 1234 ms; negative times become 0, and the upper
        // bound leaves room for the muxer to add kPrerollMs.
        const std::int64_t ms
            = std::clamp<std::int64_t>(time / 10'000, 0, UINT32_MAX - Asf::kPrerollMs - 1);
        return static_cast<std::uint32_t>(ms);
    }

} // namespace

// System errors are converted only when an errno was kept; otherwise the result is E_FAIL.
HRESULT RecordingResult::Status() const
{
    switch (error) {
    case RecordingError::None:
        return S_OK;
    case RecordingError::InvalidArgument:
    case RecordingError::SizeRefused:
        return E_INVALIDARG;
    case RecordingError::WrongState:
        return E_UNEXPECTED;
    case RecordingError::CannotCreate:
    case RecordingError::WriteFailed:
        return systemError != 0 ? HresultFromPlatformError(systemError) : E_FAIL;
    case RecordingError::EncoderFailed:
        return E_FAIL;
    }
    return E_FAIL;
}

RecordingWriter::RecordingWriter() = default;

RecordingWriter::~RecordingWriter()
{
    // A writer destroyed without Finish still drains the encoder and finalises its recording.
    Finish();
}

bool RecordingWriter::IsOpen() const
{
    std::lock_guard lock(muxLock_);
    return fd_ >= 0;
}

// Leaves encoder_, frame_ and packet_ null, which is how the other methods tell that no encoder is
// set up, and drops pending frame times.
void RecordingWriter::FreeEncoder()
{
    avcodec_free_context(&encoder_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    frameTimes_.clear();
}

RecordingResult RecordingWriter::Open(const std::string &path, const RecordingVideoFormat &video)
{
    // Both locks, because Open sets up the encoder and the file together.
    std::scoped_lock lock(videoLock_, muxLock_);
    if (fd_ >= 0 || encoder_ != nullptr)
        return Failure(RecordingError::WrongState, "the recording writer is already open");
    // Capping the rate at 1000 keeps 1000 / framesPerSecond, used as the frame interval, at least
    // 1 ms.
    if (video.width <= 0 || video.height <= 0 || video.framesPerSecond <= 0
        || video.framesPerSecond > 1000 || video.bitRate == 0)
        return Failure(RecordingError::InvalidArgument, "invalid video format");

    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMV1);
    if (codec == nullptr)
        return Failure(RecordingError::EncoderFailed, "no WMV1 encoder is available");
    encoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (encoder_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        FreeEncoder();
        return Failure(RecordingError::EncoderFailed, "out of memory");
    }
    encoder_->width = video.width;
    encoder_->height = video.height;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder_->time_base = { 1, video.framesPerSecond };
    encoder_->framerate = { video.framesPerSecond, 1 };
    encoder_->bit_rate = video.bitRate;
    encoder_->gop_size = video.framesPerSecond; // a key frame every second, for seeking
    encoder_->max_b_frames = 0;
    // Holds the average to the asked rate over about a quarter of a second (the encoder's
    // default tolerance is several megabits, which lets small recordings run far over).
    encoder_->bit_rate_tolerance = static_cast<int>(
        std::max<std::int64_t>(video.bitRate / 4, video.bitRate / video.framesPerSecond + 1));
    // With 1,000,000 bit/s at 25 fps the tolerance above is max(250000, 40001) = 250000. Any
    // failure to open is reported as SizeRefused.
    const int opened = avcodec_open2(encoder_, codec, nullptr);
    if (opened < 0) {
        FreeEncoder();
        return Failure(RecordingError::SizeRefused,
            "the WMV1 encoder refuses frames of " + std::to_string(video.width) + "x"
                + std::to_string(video.height) + ": " + AvErrorText(opened));
    }
    frame_->format = encoder_->pix_fmt;
    frame_->width = video.width;
    frame_->height = video.height;
    if (av_frame_get_buffer(frame_, 0) < 0) {
        FreeEncoder();
        return Failure(RecordingError::EncoderFailed, "out of memory");
    }

    // An existing file at path is truncated.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        FreeEncoder();
        return Failure(RecordingError::CannotCreate,
            "cannot create " + path + ": " + std::strerror(error), error);
    }
    // The interval is whole milliseconds: 30 fps gives 33.
    const RecordingMarker marker
        = RecordingMarker::ForThisProcess(static_cast<std::uint32_t>(1000 / video.framesPerSecond));
    // Without its marker the file could not be repaired after a crash, so the file is removed too.
    if (const int error = marker.Write(RecordingMarker::PathFor(path)); error != 0) {
        close(fd);
        unlink(path.c_str());
        FreeEncoder();
        return Failure(RecordingError::CannotCreate,
            "cannot create " + RecordingMarker::PathFor(path) + ": " + std::strerror(error), error);
    }

    // State is set only after every step has succeeded, so a failed Open leaves the writer closed.
    fd_ = fd;
    path_ = path;
    video_ = video;
    audio_.reset();
    muxer_ = std::make_unique<Asf::Muxer>(fd_, Asf::kPacketSize);
    fileId_ = RandomFileId();
    // The header is not written yet so audio can still be added; clearing closedBy_ keeps an
    // earlier failure from blocking the new file.
    writing_ = false;
    closedBy_ = {};
    framesSent_ = 0;
    lastVideoMs_.reset();
    return {};
}

RecordingResult RecordingWriter::AddAudioStream(const RecordingAudioFormat &audio)
{
    std::lock_guard lock(muxLock_);
    if (fd_ < 0) return Failure(RecordingError::WrongState, "the recording writer is not open");
    // The header lists the streams and goes out with the first object, so audio can be added only
    // before that and only once.
    if (writing_ || audio_)
        return Failure(RecordingError::WrongState,
            "the audio stream must be added once, before writing starts");
    // Accepted: integer samples of 8, 16, 24 or 32 bits, or 32-bit float, with 1 to 8 channels at
    // up to 768 kHz.
    const bool integer = !audio.isFloat
        && (audio.bitsPerSample == 8 || audio.bitsPerSample == 16 || audio.bitsPerSample == 24
            || audio.bitsPerSample == 32);
    const bool floating = audio.isFloat && audio.bitsPerSample == 32;
    if ((!integer && !floating) || audio.sampleRate <= 0 || audio.sampleRate > 768'000
        || audio.channels <= 0 || audio.channels > 8)
        return Failure(RecordingError::InvalidArgument, "unsupported audio format");
    audio_ = audio;
    return {};
}

RecordingResult RecordingWriter::StartWritingLocked()
{
    // writing_ is set before the write, so the header is tried once per file.
    if (writing_) return {};
    writing_ = true;
    Asf::VideoLayout video { video_.width, video_.height, kWmv1FourCC, video_.bitRate, {} };
    std::optional<Asf::AudioLayout> audio;
    if (audio_)
        audio = Asf::AudioLayout { audio_->sampleRate, audio_->channels, audio_->bitsPerSample,
            audio_->isFloat };
    const int error
        = muxer_->WriteHeader(Asf::BuildHeader(fileId_, Asf::kPacketSize, video, audio));
    if (error != 0)
        return Failure(RecordingError::WriteFailed,
            "cannot write to " + path_ + ": " + std::strerror(error), error);
    return {};
}

RecordingResult RecordingWriter::MuxLocked(std::uint8_t stream, bool keyFrame, std::uint32_t timeMs,
    std::uint32_t durationMs, const std::uint8_t *data, std::size_t size)
{
    // After a failure every write returns that same result.
    if (!closedBy_.ok()) return closedBy_;
    if (fd_ < 0) return Failure(RecordingError::WrongState, "the recording writer is not open");
    RecordingResult result = StartWritingLocked();
    if (result.ok()) {
        const int error = muxer_->WriteObject(stream, keyFrame, timeMs, durationMs, data, size);
        if (error == 0) return {};
        result = Failure(RecordingError::WriteFailed,
            "cannot write to " + path_ + ": " + std::strerror(error), error);
    }
    // Keep what was written: finalise the file as it stands and stay closed.
    CloseLocked();
    // The close result is dropped; the first failure is what later calls report.
    closedBy_ = result;
    return result;
}

RecordingResult RecordingWriter::DrainEncoderLocked()
{
    // Takes every packet the encoder has ready. With no B-frames packets come out in input order,
    // so each takes the oldest queued frame time.
    for (;;) {
        const int received = avcodec_receive_packet(encoder_, packet_);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
        if (received < 0)
            return Failure(
                RecordingError::EncoderFailed, "WMV1 encoding failed: " + AvErrorText(received));
        const std::uint32_t timeMs = frameTimes_.empty() ? 0 : frameTimes_.front();
        if (!frameTimes_.empty()) frameTimes_.pop_front();
        const bool key = packet_->flags & AV_PKT_FLAG_KEY;
        RecordingResult result;
        {
            // muxLock_ is held per packet only, so audio can be muxed between video packets.
            std::lock_guard lock(muxLock_);
            result = MuxLocked(Asf::kVideoStreamNumber, key, timeMs,
                static_cast<std::uint32_t>(1000 / video_.framesPerSecond), packet_->data,
                static_cast<std::size_t>(packet_->size));
        }
        // Released before any early return so packet_ is empty for the next receive.
        av_packet_unref(packet_);
        if (!result.ok()) return result;
    }
}

RecordingResult RecordingWriter::WriteVideoFrame(
    const std::uint8_t *pixels, int width, int height, std::int64_t time)
{
    std::lock_guard lock(videoLock_);
    // With no encoder the writer was either closed by a failure, reported as that failure, or is
    // not open.
    if (encoder_ == nullptr) {
        std::lock_guard muxLock(muxLock_);
        if (!closedBy_.ok()) return closedBy_;
        return Failure(RecordingError::WrongState, "the recording writer is not open");
    }
    if (pixels == nullptr || width <= 0 || height <= 0)
        return Failure(RecordingError::InvalidArgument, "no frame");

    // The scaler is reused while the input size is unchanged; any input size is scaled to the
    // encoder's size.
    scaler_ = sws_getCachedContext(scaler_, width, height, AV_PIX_FMT_BGR0, encoder_->width,
        encoder_->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr || av_frame_make_writable(frame_) < 0)
        return Failure(RecordingError::EncoderFailed, "cannot convert the frame");
    const std::uint8_t *source[] = { pixels };
    // Four bytes per pixel with no row padding.
    const int stride[] = { width * 4 };
    sws_scale(scaler_, source, stride, 0, height, frame_->data, frame_->linesize);

    std::uint32_t timeMs = ToMilliseconds(time);
    // Frame times must rise: two frames both at 40 ms get 40 and 41.
    if (lastVideoMs_ && timeMs <= *lastVideoMs_) timeMs = *lastVideoMs_ + 1;
    lastVideoMs_ = timeMs;
    // The pts counts frames in the 1/framesPerSecond time base; the real time travels in
    // frameTimes_.
    frame_->pts = framesSent_++;
    frameTimes_.push_back(timeMs);
    const int sent = avcodec_send_frame(encoder_, frame_);
    if (sent < 0) {
        // A frame the encoder did not take must not leave its time queued, or later packets would
        // take the wrong times.
        frameTimes_.pop_back();
        return Failure(RecordingError::EncoderFailed, "WMV1 encoding failed: " + AvErrorText(sent));
    }
    return DrainEncoderLocked();
}

RecordingResult RecordingWriter::WriteAudio(
    const std::uint8_t *bytes, std::size_t count, std::int64_t time)
{
    std::lock_guard lock(muxLock_);
    if (!closedBy_.ok()) return closedBy_;
    if (fd_ < 0 || !audio_) return Failure(RecordingError::WrongState, "no audio stream is open");
    if (bytes == nullptr && count > 0)
        return Failure(RecordingError::InvalidArgument, "no samples");
    // For 48 kHz stereo 16-bit this is 192000 bytes per second, so 3840 bytes last 20 ms.
    const auto bytesPerSecond = static_cast<std::uint64_t>(audio_->sampleRate)
        * static_cast<std::uint64_t>(audio_->channels * audio_->bitsPerSample / 8);
    const auto durationMs = static_cast<std::uint32_t>(count * 1000 / bytesPerSecond);
    // Audio objects go in as key objects; only video key frames enter the index.
    return MuxLocked(Asf::kAudioStreamNumber, true, ToMilliseconds(time), durationMs, bytes, count);
}

RecordingResult RecordingWriter::CloseLocked()
{
    if (fd_ < 0) return {};
    RecordingResult result;
    // Unless a failure closed it, the header is written even if nothing was recorded, so the check
    // below finds it.
    if (closedBy_.ok()) result = StartWritingLocked();
    int error = muxer_->Flush();
    // The header read back from the file decides whether the file is kept.
    const std::optional<Asf::HeaderFields> header = Asf::ReadHeader(fd_);
    const std::string markerPath = RecordingMarker::PathFor(path_);
    if (!header) {
        // Not even the header made it: the file holds nothing worth keeping.
        unlink(path_.c_str());
        unlink(markerPath.c_str());
    } else {
        const int finalised = Asf::FinaliseFile(fd_, *header, muxer_->Totals(), muxer_->Index());
        if (finalised == 0) unlink(markerPath.c_str()); // else the repair tries again later
        // A flush error comes first; a finalise error is reported only when the flush succeeded.
        if (error == 0) error = finalised;
    }
    close(fd_);
    fd_ = -1;
    // fd_ at -1 marks the writer closed for the other methods.
    muxer_.reset();
    if (result.ok() && error != 0)
        result = Failure(RecordingError::WriteFailed,
            "cannot write to " + path_ + ": " + std::strerror(error), error);
    return result;
}

RecordingResult RecordingWriter::Finish()
{
    std::lock_guard lock(videoLock_);
    RecordingResult result;
    if (encoder_ != nullptr) {
        bool open = false;
        {
            std::lock_guard muxLock(muxLock_);
            open = fd_ >= 0;
        }
        // A null frame makes the encoder return its remaining packets; they are muxed only while
        // the file is still open.
        if (open && avcodec_send_frame(encoder_, nullptr) == 0) result = DrainEncoderLocked();
        // The encoder is freed whether or not the drain succeeded.
        FreeEncoder();
    }
    std::lock_guard muxLock(muxLock_);
    // A writer closed by a failure reports that failure again; its file was finalised at that
    // point.
    if (!closedBy_.ok()) return closedBy_;
    const RecordingResult closed = CloseLocked();
    // An encoder error takes precedence over a close error.
    return result.ok() ? closed : result;
}

} // namespace Platform
