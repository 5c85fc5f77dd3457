/*
 * Hands compressed frames from the streaming thread to a decode thread through two fixed buffers
 * whose indices move between a free list and a ready list. Allocate sizes the buffers under the
 * page lock. Queue copies a frame into a free buffer, and Wake starts or signals the thread.
 * DecodeReady drains the ready list, decoding each frame to BGR, widening it to 32 bits with
 * opaque alpha and drawing it. Quit stops the thread, and Wake starts none until Resume.
 */
#include "media/playback/compressed_frame_decoder.h"

#include <cstring>
#include <memory>

#include "drawing/device/draw_device.h"
#include "media/mjpg/jpeg_decoder.h"

namespace Zivi {

namespace {

    constexpr int kBgrOutput = 1; // 24-bit B, G, R rows

} // namespace

CompressedFrameDecoder::CompressedFrameDecoder(std::recursive_mutex &pageLock, DrawDevice &device)
    : pageLock_(pageLock)
    , device_(device)
{
}

CompressedFrameDecoder::~CompressedFrameDecoder()
{
    Quit();
}

void CompressedFrameDecoder::Allocate(int width, int height)
{
    std::lock_guard pageGuard(pageLock_);
    std::lock_guard guard(listLock_);
    free_.clear();
    ready_.clear();
    // Both sides must be positive. Allocate(640, 0) leaves 0x0 and no free buffer, so every Queue
    // returns false. 640x480 gives 614400 bytes per buffer.
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width_ ? height : 0;
    const std::size_t size = static_cast<std::size_t>(width_) * height_ * 2;
    for (int i = 0; i < 2; ++i) {
        compressed_[i].assign(size, 0);
        compressed_[i].shrink_to_fit();
        lengths_[i] = 0;
        if (size) free_.push_back(i);
    }
}

bool CompressedFrameDecoder::Queue(const std::uint8_t *data, std::size_t length)
{
    int index;
    {
        std::lock_guard guard(listLock_);
        if (free_.empty()) return false;
        index = free_.front();
        // A frame that does not fit is dropped rather than cut.
        if (length > compressed_[index].size()) return false;
        // Once off the free list the index belongs to this caller alone, so the copy below runs
        // without the list lock.
        free_.pop_front();
    }
    std::memcpy(compressed_[index].data(), data, length);
    lengths_[index] = length;
    std::lock_guard guard(listLock_);
    ready_.push_back(index);
    return true;
}

void CompressedFrameDecoder::Wake()
{
    std::lock_guard guard(threadLock_);
    if (quit_) return;
    if (!running_) {
        if (thread_.joinable()) thread_.join(); // one that ended on its own
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }
    signalled_ = true;
    wake_.notify_one();
}

void CompressedFrameDecoder::Quit()
{
    std::thread ending;
    {
        std::lock_guard guard(threadLock_);
        quit_ = true;
        signalled_ = true;
        wake_.notify_one();
        // The thread is moved out and joined after the lock is released, because Run needs
        // threadLock_ to see quit_ and end.
        ending = std::move(thread_);
    }
    if (ending.joinable()) ending.join();
}

void CompressedFrameDecoder::Resume()
{
    quit_ = false;
}

void CompressedFrameDecoder::Run()
{
    for (;;) {
        {
            std::unique_lock guard(threadLock_);
            wake_.wait(guard, [this] { return signalled_; });
            // Cleared before decoding, so a Wake that arrives during DecodeReady causes one more
            // pass instead of being lost.
            signalled_ = false;
            if (quit_) {
                running_ = false;
                return;
            }
        }
        DecodeReady();
    }
}

void CompressedFrameDecoder::DecodeReady()
{
    // The page lock keeps Allocate from resizing or clearing the buffers mid-decode. Entries left
    // on the ready list at a Quit wait there until the next pass or Allocate.
    std::lock_guard pageGuard(pageLock_);
    const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
    if (picture24_.size() != pixels * 3) picture24_.assign(pixels * 3, 0);
    if (picture32_.size() != pixels * 4) picture32_.assign(pixels * 4, 0);
    while (!quit_) {
        int index;
        {
            std::lock_guard guard(listLock_);
            if (ready_.empty()) break;
            index = ready_.front();
            ready_.pop_front();
        }
        auto context = std::make_unique<JpegDecoderContext>();
        int width = 0;
        int height = 0;
        const int failed = DecodeJpegFrame(compressed_[index].data(),
            static_cast<std::ptrdiff_t>(lengths_[index]), picture24_.data(), picture24_.size(),
            &width, &height, kBgrOutput, context.get());
        // A frame whose decoded size differs from the buffers' size, say 320x240 into 640x480
        // buffers, is not drawn.
        if (!failed && width == width_ && height == height_) {
            for (std::size_t i = 0; i < pixels; ++i) {
                picture32_[i * 4] = picture24_[i * 3];
                picture32_[i * 4 + 1] = picture24_[i * 3 + 1];
                picture32_[i * 4 + 2] = picture24_[i * 3 + 2];
                picture32_[i * 4 + 3] = 255;
            }
            device_.DrawFrameData(picture32_.data(), width_ * 4);
            ++decoded_;
        } else {
            ++refused_; // skipped; the buffer goes back all the same
        }
        std::lock_guard guard(listLock_);
        // Both drawn and refused frames return their buffer, so the two indices never leave
        // circulation.
        free_.push_back(index);
    }
}

} // namespace Zivi
