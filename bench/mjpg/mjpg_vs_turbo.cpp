// Decodes the same 1920 x 1080 4:2:0 frames, and the same pictures as 4:2:2 frames, with the
// program's decoder and with libjpeg-turbo (tjDecompress2 to BGR) in one run and prints the
// time ratios.
//
// Figures: mjpg_vs_turbo (4:2:0, reused context, processor's primitives), mjpg_422_vs_turbo
// (the same for 4:2:2), mjpg_portable_vs_turbo (portable primitives),
// mjpg_fresh_context_vs_turbo (a new context per frame, as the playback path decodes), and
// the largest sample difference between the two decoders.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <turbojpeg.h>

#include "bench_jpeg_frames.h"
#include "media/mjpg/jpeg_decoder.h"

namespace {

// The frame size fixes outputSize below: 1920 × 1080 × 3 = 6,220,800 bytes per decoded frame, for
// both decoders.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 6;
// Only the fastest of the fifteen passes of each kind is kept, so a stray slow pass does not move
// the figures.
constexpr int kRounds = 15;

using Clock = std::chrono::steady_clock;

// A camera-like picture: gradients, text-like strokes and sensor noise, shifted per frame.
std::vector<unsigned char> MakeFrame(int index)
{
    std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
    unsigned state = 12345u + unsigned(index) * 7919u;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // One linear congruential step per pixel; the top three bits taken next give 0..7, so
            // noise lies in -4..3.
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 29) - 4;
            // Strokes fall on one in every seven 9-column groups, shifted 13 columns per frame,
            // and only in two of every three 21-row bands; for frame 0, column 0 is a stroke in
            // rows 21..62 but not in rows 0..20.
            const bool stroke = ((x + index * 13) / 9 % 7 == 0) && (y / 21 % 3 != 0);
            unsigned char *p = &rgb[(std::size_t(y) * kWidth + x) * 3];
            // Background rises from 200 at the left edge to 239 at the right (1919 × 40 / 1920 =
            // 39); strokes sit at 30.
            const int base = stroke ? 30 : 200 + (x * 40) / kWidth;
            p[0] = (unsigned char)std::clamp(base + noise + (y * 20) / kHeight, 0, 255);
            p[1] = (unsigned char)std::clamp(base + noise - 10, 0, 255);
            // The third channel adds a diagonal ramp of 0..31 that moves 50 steps per frame, so
            // consecutive frames differ.
            p[2] = (unsigned char)std::clamp(base + noise + ((x + y + index * 50) % 256) / 8, 0, 255);
        }
    }
    return rgb;
}

std::vector<std::vector<unsigned char>> EncodeFrames(int subsampling)
{
    // The callback must return a reference, so each picture is kept in rgb, which outlives the
    // lambda; every call overwrites the previous picture.
    std::vector<unsigned char> rgb;
    return BenchSupport::EncodeJpegFrames(kFrames, kWidth, kHeight, TJPF_RGB, subsampling,
        [&](int i) -> const std::vector<unsigned char> & { return rgb = MakeFrame(i); });
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main()
{
    const auto frames = EncodeFrames(TJSAMP_420);
    const auto frames422 = EncodeFrames(TJSAMP_422);
    const std::size_t outputSize = std::size_t(kWidth) * kHeight * 3;
    std::vector<unsigned char> ours(outputSize), theirs(outputSize);

    tjhandle turbo = tjInitDecompress();
    Zivi::JpegDecoderContext context{};
    int w = 0, h = 0;
    // The context is an argument so one call serves the reused, portable and fresh-context cases;
    // a nonzero result is a failure, with the error left in that context's lastError.
    const auto decodeOurs = [&](const std::vector<unsigned char> &frame, Zivi::JpegDecoderContext &on) {
        return Zivi::DecodeJpegFrame(frame.data(), std::ptrdiff_t(frame.size()), ours.data(), outputSize, &w, &h, 1,
                                     &on);
    };
    const auto decodeTurbo = [&](const std::vector<unsigned char> &frame) {
        // Rows are kWidth × 3 bytes apart, so theirs is filled to exactly outputSize bytes; the
        // result is not checked.
        tjDecompress2(turbo, frame.data(), frame.size(), theirs.data(), kWidth, kWidth * 3, kHeight, TJPF_BGR, 0);
    };
    // The variable is set only around the first decode on portableContext and cleared before any
    // other decode, so the portable timings rely on that context keeping what it chose here.
    setenv("DOCUVIO_PORTABLE_PRIMITIVES", "1", 1);
    Zivi::JpegDecoderContext portableContext{};
    decodeOurs(frames[0], portableContext);
    unsetenv("DOCUVIO_PORTABLE_PRIMITIVES");

    // Agreement first.
    int worst = 0;
    // worst ends as the largest absolute byte difference over all twelve frames; a failed decode
    // stops the run with exit status 1.
    for (const auto *set : {&frames, &frames422}) {
        for (const auto &frame : *set) {
            if (decodeOurs(frame, context) != 0) {
                std::fprintf(stderr, "decode failed: %s\n", Zivi::JpegErrorText(context.lastError));
                return 1;
            }
            decodeTurbo(frame);
            for (std::size_t i = 0; i < outputSize; ++i) worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
        }
    }

    // One pass of a decoder over a set of frames, in seconds.
    const auto timed = [](const auto &set, const auto &decode) {
        const auto start = Clock::now();
        for (const auto &frame : set) decode(frame);
        return Seconds(Clock::now() - start);
    };
    // Best round of each decoder, rounds interleaved so that both see the same machine load.
    double bestOurs = 1e9, bestTurbo = 1e9, bestPortable = 1e9, bestFresh = 1e9, bestOurs422 = 1e9,
           bestTurbo422 = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        bestOurs = std::min(bestOurs, timed(frames, [&](const auto &frame) { decodeOurs(frame, context); }));
        bestTurbo = std::min(bestTurbo, timed(frames, decodeTurbo));
        bestPortable = std::min(bestPortable, timed(frames, [&](const auto &frame) { decodeOurs(frame, portableContext); }));
        bestFresh = std::min(bestFresh, timed(frames, [&](const auto &frame) {
                                 // Built inside the timed lambda, so its setup cost counts in the
                                 // fresh-context figure.
                                 Zivi::JpegDecoderContext fresh{};
                                 decodeOurs(frame, fresh);
                             }));
        bestOurs422 = std::min(bestOurs422, timed(frames422, [&](const auto &frame) { decodeOurs(frame, context); }));
        bestTurbo422 = std::min(bestTurbo422, timed(frames422, decodeTurbo));
    }
    tjDestroy(turbo);

    std::printf("frames: %d of %dx%d 4:2:0, %zu bytes on average\n", kFrames, kWidth, kHeight,
                [&] { std::size_t s = 0; for (const auto &f : frames) s += f.size(); return s / frames.size(); }());
    // Seconds for six frames become milliseconds per frame: a best pass of 0.030 s prints 5.000.
    std::printf("mjpg_ms_per_frame: %.3f\n", bestOurs * 1000 / kFrames);
    std::printf("turbo_ms_per_frame: %.3f\n", bestTurbo * 1000 / kFrames);
    std::printf("mjpg_portable_ms_per_frame: %.3f\n", bestPortable * 1000 / kFrames);
    std::printf("max_sample_difference: %d\n", worst);
    // Ratios above 1 mean the program's decoder is slower than libjpeg-turbo.
    std::printf("mjpg_portable_vs_turbo: %.2fx\n", bestPortable / bestTurbo);
    std::printf("mjpg_fresh_context_vs_turbo: %.2fx\n", bestFresh / bestTurbo);
    std::printf("mjpg_422_ms_per_frame: %.3f\n", bestOurs422 * 1000 / kFrames);
    std::printf("turbo_422_ms_per_frame: %.3f\n", bestTurbo422 * 1000 / kFrames);
    std::printf("mjpg_422_vs_turbo: %.2fx\n", bestOurs422 / bestTurbo422);
    std::printf("mjpg_vs_turbo: %.2fx\n", bestOurs / bestTurbo);
    return 0;
}
