// The MJPG frames of a played ".avi" file: two compressed-frame buffers (width * height * 2
// bytes each) that the streaming thread fills from a free list and hands over on a ready
// list, and the decode thread that turns each ready frame into a 32-bit picture for the
// page's draw device. The lists change under a leaf lock; the thread decodes under the
// page's lock, so the page never changes the buffers' size while a frame is being decoded.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Zivi {

class DrawDevice;

class CompressedFrameDecoder {
public:
    CompressedFrameDecoder(std::recursive_mutex &pageLock, DrawDevice &device);
    ~CompressedFrameDecoder();
    CompressedFrameDecoder(const CompressedFrameDecoder &) = delete;
    CompressedFrameDecoder &operator=(const CompressedFrameDecoder &) = delete;

    // Makes both buffers for frames of this size and puts them on the free list; with a size
    // of 0 releases them. Under the page's lock, with no frame arriving.
    void Allocate(int width, int height);
    // Copies a frame into a free buffer and puts it on the ready list. False when the frame
    // is dropped: no buffer is free, there are none, or the frame is longer than a buffer.
    bool Queue(const std::uint8_t *data, std::size_t length);
    // Starts the decode thread when it is not running (and not told to quit) and wakes it.
    void Wake();
    // Tells a running thread to end and waits for it; Wake starts none until Resume.
    void Quit();
    void Resume();

    // Frames decoded and drawn, and frames the decoder refused, since the start.
    std::size_t Decoded() const { return decoded_; }
    std::size_t Refused() const { return refused_; }

private:
    void Run();
    void DecodeReady();

    std::recursive_mutex &pageLock_;
    DrawDevice &device_;
    int width_ = 0; // of the buffers, changed under the page's lock
    int height_ = 0;
    std::array<std::vector<std::uint8_t>, 2> compressed_;
    std::array<std::size_t, 2> lengths_ {};

    std::mutex listLock_;
    std::deque<int> free_;
    std::deque<int> ready_;

    std::mutex threadLock_; // the thread object and its wake-up
    std::condition_variable wake_;
    bool signalled_ = false; // auto-reset
    std::thread thread_;
    bool running_ = false;
    std::atomic<bool> quit_ { false };

    std::vector<std::uint8_t> picture24_; // the decode thread's only
    std::vector<std::uint8_t> picture32_;
    std::atomic<std::size_t> decoded_ { 0 };
    std::atomic<std::size_t> refused_ { 0 };
};

} // namespace Zivi
