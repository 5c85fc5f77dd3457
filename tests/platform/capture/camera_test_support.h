// Shared pieces of the camera pipeline tests: test-pattern cameras, bounded waits that run the
// default main context, a recorder of what the handlers receive, and the log.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gst/gst.h>

#include "main_context_wait.h"

#include "base/log.h"
#include "base/private_folder.h"
#include "platform/capture/camera_pipeline.h"

namespace CaptureTesting {

using namespace std::chrono_literals;

// A camera made of a launch description in a bin with a ghost source pad.
inline Platform::CameraPipeline::SourceFactory Camera(std::string description)
{
    return [description]() -> GstElement * {
        GError *error = nullptr;
        GstElement *bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
        if (error) {
            ADD_FAILURE() << "cannot make " << description << ": " << error->message;
            g_error_free(error);
        }
        return bin;
    };
}

// SMPTE colour bars, MJPG at whatever size and rate the pipeline asks for.
inline Platform::CameraPipeline::SourceFactory BarsCamera(const std::string &after = {})
{
    return Camera("videotestsrc is-live=true pattern=smpte ! jpegenc" + after);
}

// Runs the default main context until done() or the deadline; true when done.
inline bool RunUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 5s)
{
    return RunMainContextUntil(done, limit);
}

// Runs the default main context for a while, so that late calls have their chance.
inline void RunFor(std::chrono::milliseconds span)
{
    RunUntil([] { return false; }, span);
}

inline std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the handlers of a pipeline received, safe to read while frames arrive. Declare it
// before the pipeline: the streaming thread calls it until the pipeline is destroyed.
class Recorder {
public:
    void Attach(Platform::CameraPipeline &camera)
    {
        camera.SetFrameHandler([this](const Platform::CameraFrame &frame) { OnFrame(frame); });
        camera.SetFormatHandler([this](const Platform::CameraStreamFormat &format) {
            std::lock_guard guard(lock_);
            formats_.push_back(format);
            formatThreads_.push_back(std::this_thread::get_id());
        });
    }

    void OnFrame(const Platform::CameraFrame &frame)
    {
        std::lock_guard guard(lock_);
        ++frames_;
        last_ = frame;
        pixels_.assign(frame.pixels, frame.pixels + frame.length);
        last_.pixels = nullptr;
        frameThread_ = std::this_thread::get_id();
    }

    int Frames() const
    {
        std::lock_guard guard(lock_);
        return frames_;
    }
    std::vector<Platform::CameraStreamFormat> Formats() const
    {
        std::lock_guard guard(lock_);
        return formats_;
    }
    std::vector<std::thread::id> FormatThreads() const
    {
        std::lock_guard guard(lock_);
        return formatThreads_;
    }
    // The last frame (pixels cleared) and a copy of its pixels.
    Platform::CameraFrame LastFrame(std::vector<std::uint8_t> *pixels = nullptr) const
    {
        std::lock_guard guard(lock_);
        if (pixels) *pixels = pixels_;
        return last_;
    }
    std::thread::id FrameThread() const
    {
        std::lock_guard guard(lock_);
        return frameThread_;
    }

    // Waits for count frames more than there are now.
    bool WaitForMoreFrames(int count, std::chrono::milliseconds limit = 5s) const
    {
        const int target = Frames() + count;
        return RunUntil([&] { return Frames() >= target; }, limit);
    }

private:
    mutable std::mutex lock_;
    int frames_ = 0;
    Platform::CameraFrame last_;
    std::vector<std::uint8_t> pixels_;
    std::thread::id frameThread_;
    std::vector<Platform::CameraStreamFormat> formats_;
    std::vector<std::thread::id> formatThreads_;
};

// The program's log, from a given length on.
inline std::string ReadLog()
{
    const auto folder = Zivi::PrivateTempFolder();
    if (!folder) return {};
    std::ifstream file(*folder + Zivi::kLogFileName);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LogMark {
public:
    LogMark()
        : start_(ReadLog().size())
    {
    }
    std::string Since() const { return ReadLog().substr(start_); }

private:
    std::size_t start_;
};

inline HRESULT Open(Platform::CameraPipeline &camera,
    const Platform::CameraPipeline::SourceFactory &source,
    std::optional<Platform::CameraFormat> format)
{
    HRESULT hr = camera.Initialise(source, format);
    if (SUCCEEDED(hr)) hr = camera.BuildPreview();
    if (SUCCEEDED(hr)) hr = camera.Start();
    return hr;
}

} // namespace CaptureTesting
