// DShowPlay: the playback page. OpenFile plays a video file through the process's playback
// engine (platform/playback/playback_engine.h) and reports to the pane its duration, its
// resolution, the position and progress as frames come, and its end. Frames of ".avi" files
// arrive as MJPG and are decoded on the page's decode thread (compressed_frame_decoder.h);
// the others arrive decoded and are drawn on the streaming thread, late ones skipped.
//
// Until a video file is open the page shows the pictures the user opens (as its background)
// and the drawing over them.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "media/capture/capture_object.h"
#include "media/playback/compressed_frame_decoder.h"
#include "platform/playback/playback_engine.h"

namespace Zivi {

class DShowPlay : public CPreview, public Platform::PlaybackTarget {
public:
    // The seek phases: the position slider pressed, released, or moved.
    enum SeekPhase { kSeekPressed = 0, kSeekReleased = 1, kSeekMoved = 2 };

    // Opens the file and starts playing it; posts notifications 7, 18 and 10. E_FAIL, with
    // the "Video not opened" tip, when the file is not a video the engine can show.
    HRESULT OpenFile(const QString &path);
    // Continues, or after the end starts again from the resume position.
    void Play();
    void Pause();
    // Stops the engine (rewound; nothing runs until the next open).
    void StopPlayback();
    // position in thousandths of the duration.
    void Seek(int phase, int position);
    // index 0..100 of the volume table; stored as the "VolumeValue" setting.
    void SetVolume(int index);
    int VolumeIndex() const { return volume_; }

    // --- the engine's calls ---
    void OnVideoFormat(Platform::PlaybackVideoKind kind, int width, int height) override;
    // At the end of the stream (on the default main context's thread) and at every open.
    void OnPlayEnd() override;
    // On the streaming thread.
    void OnFrame(const Platform::PlaybackFrame &frame) override;

protected:
    DShowPlay(HWND drawWindow, HWND notifyWindow);
    ~DShowPlay() override;

private:
    using Text = std::array<char16_t, 24>;
    void PostText(WORD code, Text &buffer, const QString &text);
    void PostPosition(std::int64_t seconds);

    Platform::PlaybackEngine &engine_;
    QString path_;
    bool avi_ = false;
    std::atomic<std::int64_t> duration_ { 0 }; // 100-ns units
    Text durationText_ {};
    Text resolutionText_ {};
    std::array<Text, 4> positionTexts_ {}; // taking turns, so the bar reads one not rewritten
    std::atomic<unsigned> nextPositionText_ { 0 };
    std::atomic<int> width_ { 0 };
    std::atomic<int> height_ { 0 };
    // The size the draw device was told, which every decoded frame it is handed must have.
    std::atomic<int> formatWidth_ { 0 };
    std::atomic<int> formatHeight_ { 0 };
    std::atomic<std::int64_t> resumePosition_ { 0 };

    // Flags the threads share.
    std::atomic<bool> ended_ { false };
    std::atomic<bool> playing_ { false };
    std::atomic<bool> delivering_ { false };
    std::atomic<bool> seeking_ { false };
    std::atomic<bool> resync_ { false };
    std::atomic<bool> resetTime_ { false };

    // The pacing clock of the streaming thread.
    std::chrono::steady_clock::time_point originClock_;
    double originTime_ = 0;
    std::atomic<std::int64_t> lastSecond_ { -1 };
    std::atomic<int> progress_ { 0 };
    int volume_ = 50;

    CompressedFrameDecoder decoder_ { lock_, Device() };
};

} // namespace Zivi
