// LiveRecording: the live camera page recorded to a ".wmv" file with the microphone's sound.
//
// For every camera frame the streaming thread stamps the time, posts the running time once a
// second (notification 13) and wakes the writer thread, which asks the page's draw device for
// the recording picture (the camera picture with the drawing, at the recording size) and hands
// it to the file writer. The wake-up is one flag, not a queue: frames that come while one is
// being written collapse into the next write, stamped with the latest frame's time, so a slow
// encoder drops frames instead of falling behind. The microphone's samples reach the file from
// the capture's streaming thread, through the page's reader call-back, unconverted.
//
// A write that fails (a full disk, say) ends the recording: the file keeps what was written,
// the writer thread stops, and notification 15 tells the pane, which stops the recording and
// so shows why.
//
// Threads and locks: Start and Stop run on the UI thread; OnCameraSample on the camera's
// streaming thread; the writer thread composes and writes under recordingLock_; the
// microphone's thread writes sound without it (the file writer serialises its own calls).
// Stop joins the writer thread and stops the microphone before it finishes the file.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/audio/microphone_capture.h"
#include "platform/recording/recording_writer.h"

namespace Zivi {

class CPreview;
class SourceReaderCallback;

class LiveRecording {
public:
    explicit LiveRecording(CPreview &page);
    ~LiveRecording();
    LiveRecording(const LiveRecording &) = delete;
    LiveRecording &operator=(const LiveRecording &) = delete;

    // Starts a recording in folder (which exists) at quality 0, 1 or 2: the video at the
    // page's video size limited by the quality, the frame rate from the camera's frame
    // interval (100-ns units, 0 when unknown), the sound of the microphone at audioIndex of
    // the microphone list (the first when that index is not in the list; none without
    // microphones). On success notification 14 has been posted. A failure leaves no file.
    HRESULT Start(const QString &folder, int quality, std::int64_t averageTimePerFrame, int audioIndex);
    // Ends the recording and finalises the file; posts notification 15 and shows the stop tip
    // (with `reason` on a line of its own when given, and the reason a write failed, if one
    // did). Always S_OK; a second call only posts and shows again.
    HRESULT Stop(const QString &reason = QString());
    bool IsRecording() const { return recording_; }

    // On the camera's streaming thread, for every frame, before it is drawn.
    void OnCameraSample();
    // The microphone's samples, as the page's reader call-back hands them on.
    HRESULT OnAudioSample(const Platform::MicrophoneSamples &samples);

private:
    HRESULT OpenVideo(const QString &path, int quality, int rate);
    HRESULT OpenSound(int audioIndex);
    // Ends the writer thread and the microphone and finishes the file, without a word.
    void EndWriting();
    void WriterLoop();
    void SignalFrame();
    void WriteFailed(const Platform::RecordingResult &result, const char *call);
    void DiscardFile();

    CPreview &page_;
    std::mutex recordingLock_;
    std::atomic<bool> recording_ {false};

    // Set by Start on the UI thread before the flag; read by the streaming thread after it.
    std::unique_ptr<Platform::RecordingWriter> writer_;
    std::unique_ptr<Platform::MicrophoneCapture> microphone_;
    QString path_;
    QString tipText_; // the start tip's text: title, a line feed, the file

    // The streaming thread's.
    std::atomic<bool> firstFrame_ {true};
    std::chrono::steady_clock::time_point start_;
    std::int64_t lastShownSecond_ = 0;
    std::array<std::array<char16_t, 24>, 4> timeTexts_ {}; // posted by address, in turn
    std::atomic<std::int64_t> videoTime_ {0}; // 100-ns units since the first frame

    // The writer thread and its wake-up (auto-reset: one flag).
    std::thread writerThread_;
    std::mutex frameLock_;
    std::condition_variable frameEvent_;
    bool frameSignalled_ = false;

    // The microphone's, and Start's while it waits for the first samples.
    std::mutex soundLock_;
    std::condition_variable soundFormatKnown_;
    std::optional<Platform::MicrophoneSampleFormat> soundFormat_;
    bool timeBasePending_ = true;
    std::int64_t timeBase_ = 0;
    bool soundStopped_ = false;

    std::mutex failureLock_;
    QString failure_; // why a write failed
};

} // namespace Zivi
