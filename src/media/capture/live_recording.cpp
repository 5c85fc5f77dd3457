/*
 * Runs one recording. Start opens the writer, video first and then sound, starts the writer thread
 * and posts the start notification. Camera frames wake that thread through a single flag, while
 * microphone samples are handed from the microphone's handler to the page's reader call-back.
 * EndWriting is the common teardown for Stop, the destructor and the start after a failed write:
 * it clears the flag under recordingLock_, wakes and joins the thread, stops the microphone and
 * finishes the file. A failed write keeps the first message and posts the stop notification once,
 * guarded by exchanging the flag.
 */
#include "media/capture/live_recording.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

#include "base/log.h"
#include "media/capture/capture_object.h"
#include "media/capture/recording_rules.h"
#include "media/devices/audio_enumerator.h"

namespace Zivi {
namespace {

    // How long a start waits for the microphone's first samples, which carry its format.
    constexpr auto kFirstSoundTimeout = std::chrono::seconds(3);

    std::string FileName(const QString &path)
    {
        // The writer takes a std::string path, so the path is converted to Qt's local 8-bit
        // file-name encoding.
        return QFile::encodeName(path).toStdString();
    }

} // namespace

LiveRecording::LiveRecording(CPreview &page) : page_(page)
{
}

LiveRecording::~LiveRecording()
{
    EndWriting();
}

HRESULT LiveRecording::Start(const QString &folder, int quality, std::int64_t averageTimePerFrame, int audioIndex)
{
    WriteLog("StartRecord In");
    // A second press before the first start was reported changes nothing.
    if (recording_) return S_OK;
    EndWriting(); // what a failed write left

    // The file name comes from the current time through RecordingFileName.
    path_ = QDir(folder).filePath(RecordingFileName(QDateTime::currentDateTime()));
    page_.ShowTip(QStringLiteral("Start Recording"), path_, QStringLiteral("button_recordstart.png"), 211);
    // The tip text is kept rather than the path, because Stop shows the part after the text's last
    // line feed.
    tipText_ = page_.Tip().text;

    HRESULT hr = OpenVideo(path_, quality, RecordingFrameRate(averageTimePerFrame));
    if (SUCCEEDED(hr)) hr = OpenSound(audioIndex);
    // A failure in either step removes the half-made file and stops a microphone that OpenSound
    // may already have started.
    if (FAILED(hr)) {
        DiscardFile();
        return hr;
    }

    {
        std::lock_guard lock(failureLock_);
        // Cleared so that the stop tip does not repeat an earlier recording's failure.
        failure_.clear();
    }
    {
        std::lock_guard lock(frameLock_);
        // EndWriting's wake-up leaves the flag set; without this reset, the new thread would write
        // a frame before any camera sample arrives.
        frameSignalled_ = false;
    }
    // The next camera sample restarts the clock, so the video time begins at 0 on the first frame
    // after this start.
    firstFrame_ = true;
    videoTime_ = 0;
    // Set before the thread starts, because WriterLoop exits at once while the flag is false.
    recording_ = true;
    writerThread_ = std::thread([this] { WriterLoop(); });
    page_.PostNotify(kNotifyRecordingStarted, 1);
    return S_OK;
}

HRESULT LiveRecording::OpenVideo(const QString &path, int quality, int rate)
{
    DrawDevice &device = page_.Device();
    RecordingSize size = LimitRecordingSize({device.VideoWidth(), device.VideoHeight()}, quality);
    writer_ = std::make_unique<Platform::RecordingWriter>();
    for (;;) {
        // The encoder takes even sizes only; the arithmetic above can give odd ones.
        size.width &= ~1u;
        size.height &= ~1u;
        const Platform::RecordingVideoFormat format {static_cast<int>(size.width), static_cast<int>(size.height), rate,
                                                     RecordingBitRate(size)};
        const Platform::RecordingResult result = writer_->Open(FileName(path), format);
        WriteLog("RecordingWriter::Open %ux%u @ %d hr = 0x%x", size.width, size.height, rate,
                 static_cast<unsigned>(result.Status()));
        if (result.ok()) break;
        // Only a size refusal is retried, each time at the stepped-down size. Any other error, or
        // a refusal once the width is at or below kSmallestRecordingWidth, ends the start.
        if (result.error != Platform::RecordingError::SizeRefused || size.width <= kSmallestRecordingWidth) {
            WriteLog("Recording cannot start: %s", result.message.c_str());
            return result.Status();
        }
        size = StepDownRecordingSize(size);
    }
    // The draw device then renders recording frames at the size the writer accepted.
    return device.SetRecordingSize(size.width, size.height);
}

HRESULT LiveRecording::OpenSound(int audioIndex)
{
    AudioEnumerator *microphones = GetAudioEnumerator();
    const int count = microphones ? microphones->GetEndpointCount() : 0;
    // A null enumerator also counts as zero microphones.
    if (count <= 0) return S_OK; // a recording without sound
    AudioEndpoint *endpoint = nullptr;
    // An index outside the list uses microphone 0. For example, index 5 or -1 with two microphones
    // both give the first one.
    if (FAILED(microphones->GetEndpoint(audioIndex >= 0 && audioIndex < count ? audioIndex : 0, &endpoint)))
        return E_FAIL;
    std::optional<Platform::MicrophoneFormat> format;
    const AudioFormatEntry *entry = nullptr;
    // When the endpoint gives no format entry, Start receives an empty format.
    if (SUCCEEDED(endpoint->GetFormat(endpoint->GetFormatIndex(), &entry))) format = entry->mediaType;

    {
        std::lock_guard lock(soundLock_);
        soundFormat_.reset();
        // Reset under the lock the handler uses. With the time base pending, the first written
        // sample's time becomes zero.
        timeBasePending_ = true;
        timeBase_ = 0;
        soundStopped_ = false;
    }
    microphone_ = std::make_unique<Platform::MicrophoneCapture>();
    const ComPtr<SourceReaderCallback> callback = page_.ReaderCallback();
    // The lambda holds its own reference to the forwarder. Once the page releases it, samples
    // still arrive here but reach no owner.
    microphone_->SetSampleHandler([callback](const Platform::MicrophoneSamples &samples) {
        if (callback) callback->OnReadSample(S_OK, 0, 0, samples.presentationTime, &samples);
    });
    const Platform::MicrophoneDevicePtr device = endpoint->GetMicrophone();
    const HRESULT hr
        = microphone_->Start([device] { return device ? device->CreateElement(nullptr) : nullptr; }, format);
    WriteLog("MicrophoneCapture::Start %s hr = 0x%x", qUtf8Printable(endpoint->GetEndpointId()),
             static_cast<unsigned>(hr));
    if (FAILED(hr)) return hr;

    // The sound is stored as the microphone gives it: its first samples tell the format.
    std::optional<Platform::MicrophoneSampleFormat> sound;
    {
        std::unique_lock lock(soundLock_);
        // Returns as soon as OnAudioSample records the first format, or after 3 seconds. A
        // microphone that sends nothing in that time fails the start.
        soundFormatKnown_.wait_for(lock, kFirstSoundTimeout, [this] { return soundFormat_.has_value(); });
        sound = soundFormat_;
    }
    if (!sound) {
        WriteLog("Recording cannot start: the microphone sent no sound");
        return E_FAIL;
    }
    const Platform::RecordingResult result
        = writer_->AddAudioStream({sound->rate, sound->channels, sound->bits, sound->isFloat});
    WriteLog("RecordingWriter::AddAudioStream %d Hz %d ch %d bit hr = 0x%x", sound->rate, sound->channels, sound->bits,
             static_cast<unsigned>(result.Status()));
    return result.Status();
}

void LiveRecording::DiscardFile()
{
    if (microphone_) microphone_->Stop();
    microphone_.reset();
    if (writer_ && writer_->IsOpen()) {
        // Finished before removal so that the writer has closed the file first.
        writer_->Finish();
        QFile::remove(path_);
    }
    writer_.reset();
}

void LiveRecording::EndWriting()
{
    {
        // Taken so that a frame being written is written whole before the file ends.
        std::lock_guard lock(recordingLock_);
        recording_ = false;
    }
    // The wake-up lets a thread waiting for a frame see the cleared flag and return.
    SignalFrame();
    // The joinable check makes a repeated call harmless, for example the destructor running after
    // Stop.
    if (writerThread_.joinable()) writerThread_.join();
    // The microphone is stopped after the join and before Finish, so it is the last source to stop
    // writing.
    if (microphone_) microphone_->Stop();
    if (writer_) {
        const Platform::RecordingResult result = writer_->Finish();
        if (!result.ok())
            WriteLog("RecordingWriter::Finish hr = 0x%x: %s", static_cast<unsigned>(result.Status()),
                     result.message.c_str());
    }
}

HRESULT LiveRecording::Stop(const QString &reason)
{
    EndWriting();
    page_.PostNotify(kNotifyRecordingStopped, 1);
    if (!tipText_.isEmpty()) {
        // Takes the text after the last line feed, which is the file. For example, "Start
        // Recording\nfolder/rec.wmv" gives "folder/rec.wmv".
        QString detail = tipText_.mid(tipText_.lastIndexOf(u'\n') + 1);
        if (!reason.isEmpty()) detail += QStringLiteral("\n") + reason;
        std::lock_guard lock(failureLock_);
        if (!failure_.isEmpty()) detail += QStringLiteral("\n") + failure_;
        page_.ShowTip(QStringLiteral("Stop Recording"), detail, QStringLiteral("button_recordstop.png"), 210);
    }
    return S_OK;
}

void LiveRecording::OnCameraSample()
{
    // Frames arriving outside a recording are ignored.
    if (!recording_) return;
    const auto now = std::chrono::steady_clock::now();
    // The exchange makes the clock reset happen only on the first frame after each start.
    if (firstFrame_.exchange(false)) {
        start_ = now;
        lastShownSecond_ = 0;
    }
    const auto elapsed = now - start_;
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    // For example, a frame at 2.4 s gives second 2 and buffer 2; the next post comes at 3 s, in
    // buffer 3.
    if (seconds != lastShownSecond_) {
        lastShownSecond_ = seconds;
        // The bar reads the text later; the four buffers take turns so it is not rewritten
        // before then.
        std::array<char16_t, 24> &buffer = timeTexts_[static_cast<std::size_t>(seconds % 4)];
        const QString text = RecordingTimeText(seconds);
        // Cut to 23 characters, leaving room for the terminator.
        const auto length = std::min<std::size_t>(static_cast<std::size_t>(text.size()), buffer.size() - 1);
        std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), length, buffer.begin());
        buffer[length] = u'\0';
        page_.PostNotify(kNotifyRecordingTime, reinterpret_cast<LPARAM>(buffer.data()));
    }
    // Nanoseconds divided by 100 give 100-ns units. For example, 40 ms elapsed gives 400000.
    videoTime_ = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
    SignalFrame();
}

void LiveRecording::SignalFrame()
{
    {
        std::lock_guard lock(frameLock_);
        frameSignalled_ = true;
    }
    frameEvent_.notify_one();
}

void LiveRecording::WriterLoop()
{
    while (recording_) {
        {
            std::unique_lock lock(frameLock_);
            // Several signals before this wakes count as one, and the flag is reset on waking.
            frameEvent_.wait(lock, [this] { return frameSignalled_; });
            frameSignalled_ = false;
        }
        // Holding the lock for the whole write makes EndWriting's flag change wait until this
        // frame is written.
        std::lock_guard lock(recordingLock_);
        // EndWriting's wake-up arrives with the flag already false, so the loop ends here without
        // writing.
        if (!recording_) return;
        std::uint32_t width = 0, height = 0;
        const std::uint8_t *pixels = page_.Device().RenderRecordingFrame(&width, &height);
        // videoTime_ is read now, so the frame carries the latest camera sample's time.
        const Platform::RecordingResult result = writer_->WriteVideoFrame(pixels, static_cast<int>(width),
                                                                          static_cast<int>(height), videoTime_);
        if (!result.ok()) {
            // WriteFailed cleared the flag. Returning ends the thread, which EndWriting later
            // joins.
            WriteFailed(result, "RecordingWriter::WriteVideoFrame");
            return;
        }
    }
}

HRESULT LiveRecording::OnAudioSample(const Platform::MicrophoneSamples &samples)
{
    std::unique_lock lock(soundLock_);
    // The format is recorded even before recording_ is set, because OpenSound waits for it while
    // the flag is still false.
    if (!soundFormat_) {
        soundFormat_ = samples.format;
        soundFormatKnown_.notify_all();
    }
    // Until Start sets the flag, samples only supply the format. After a failed audio write, every
    // later sample is dropped.
    if (!recording_ || soundStopped_ || !writer_) return S_OK;
    if (timeBasePending_) {
        // For example, a first sample at 5000000 is written at 0, and the next at 5100000 is
        // written at 100000.
        timeBase_ = samples.presentationTime;
        timeBasePending_ = false;
    }
    const Platform::RecordingResult result
        = writer_->WriteAudio(samples.bytes, samples.length, samples.presentationTime - timeBase_);
    if (result.ok()) return S_OK;
    soundStopped_ = true;
    // The sound lock is released before WriteFailed, which takes failureLock_ and posts.
    lock.unlock();
    WriteFailed(result, "RecordingWriter::WriteAudio");
    return result.Status();
}

void LiveRecording::WriteFailed(const Platform::RecordingResult &result, const char *call)
{
    WriteLog("%s hr = 0x%x: %s", call, static_cast<unsigned>(result.Status()), result.message.c_str());
    {
        std::lock_guard lock(failureLock_);
        // Only the first failure is kept. If a video write fails and then an audio write fails,
        // the video message stays.
        if (failure_.isEmpty()) failure_ = QString::fromStdString(result.message);
    }
    // The writer has finalised the file with what it holds; the pane stops the recording
    // when it hears of the end, and the stop tip says why.
    if (recording_.exchange(false)) page_.PostNotify(kNotifyRecordingStopped, 1);
}

} // namespace Zivi
