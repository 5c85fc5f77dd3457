// The playback engine: one GStreamer pipeline for the whole process that plays a video file.
// ".avi" files are demultiplexed and their MJPG video reaches the target still compressed
// (one JPEG image a frame); other files are decoded by GStreamer to 32-bit BGRx. Sound, when
// the file has some, goes through a `volume` element to the default audio output.
//
// The target (PlaybackTarget) hears of the format at the end of every Open on the opening
// thread, of every frame on the pipeline's streaming thread, and of the end of the stream on
// the thread that runs the default GLib main context (the engine's bus watch).
//
// After StopGraph, Run, PausePlayback and SetPosition do nothing until the next Open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/playback/playback_volume.h"

namespace Platform {

enum class PlaybackVideoKind { None, Bgrx, Jpeg };

// One video frame: a complete JPEG image (Jpeg) or BGRx rows of width * 4 bytes, the top row
// first (Bgrx).
struct PlaybackFrame {
    const std::uint8_t *data = nullptr;
    std::size_t length = 0;
    int width = 0;
    int height = 0;
    PlaybackVideoKind kind = PlaybackVideoKind::None;
    double time = 0; // seconds from the start of the file
};

class PlaybackTarget {
public:
    virtual void OnVideoFormat(PlaybackVideoKind kind, int width, int height) = 0;
    virtual void OnPlayEnd() = 0;
    virtual void OnFrame(const PlaybackFrame &frame) = 0;
    virtual ~PlaybackTarget() = default;
};

class PlaybackEngine {
public:
    static PlaybackEngine &Instance();

    PlaybackEngine(const PlaybackEngine &) = delete;
    PlaybackEngine &operator=(const PlaybackEngine &) = delete;

    // Makes target the one the engine calls; it replaces the previous one.
    void Connect(PlaybackTarget *target);
    // Forgets target when it is the one connected (true then); returns after any call into it
    // has ended.
    bool Disconnect(PlaybackTarget *target);

    // Tears down the previous pipeline, builds one for the file, waits (a few seconds at most)
    // for its first video frame, reports the format and runs it. False, with the reason in the
    // log and nothing left running, when the file has no video the engine can show (or video
    // it declares wider or taller than 8192 pixels).
    bool Open(const std::string &path);
    void Run();
    void PausePlayback();
    // Rewinds to the start, stops, and gives up control until the next Open.
    void StopGraph();
    // Moves to time (100-ns units from the start); paused, the frame it lands on is delivered.
    void SetPosition(std::int64_t time);
    // The volume table's entry for index (PlaybackVolumeLevel) as the volume element's
    // linear factor; nothing when the file has no sound.
    void SetVolumeIndex(int index);
    // The factor set on the volume element; nothing when the file has no sound.
    std::optional<double> Volume() const;
    // 100-ns units; 0 when unknown.
    std::int64_t GetDuration() const;
    void GetConnectedFormat(PlaybackVideoKind *kind, int *width, int *height) const;
    // Whether the pipeline was last told to play.
    bool Playing() const;
    // GStreamer's descriptions of the plug-ins the last Open found missing (a decoder or
    // demuxer that is not installed), joined by ", "; empty when none was.
    std::string MissingPlugins() const;

private:
    PlaybackEngine();
    ~PlaybackEngine();

    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace Platform
