/*
 * Maps a volume slider index to a level in hundredths of a decibel through a fixed lookup table,
 * and turns such a level into a linear gain factor. The two functions are independent, so a caller
 * can pass the first's result straight to the second.
 */
#include "platform/playback/playback_volume.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform {

namespace {

    // Used exactly as listed: the entries are not monotonic (index 7, index 66).
    constexpr std::array<int, kPlaybackVolumeEntries> kLevels = {
        -10000,
        -6418,
        -6147,
        -6000,
        -5892,
        -4826,
        -4647,
        -9017,
        -4162,
        -3876,
        -3614,
        -3500,
        -3492,
        -3374,
        -3261,
        -3100,
        -3153,
        -3048,
        -2947,
        -2849,
        -2755,
        -2700,
        -2663,
        -2575,
        -2520,
        -2489,
        -2406,
        -2325,
        -2280,
        -2246,
        -2170,
        -2095,
        -2050,
        -2023,
        -1952,
        -1900,
        -1884,
        -1834,
        -1820,
        -1800,
        -1780,
        -1757,
        -1695,
        -1636,
        -1579,
        -1521,
        -1500,
        -1464,
        -1436,
        -1420,
        -1408,
        -1353,
        -1299,
        -1246,
        -1195,
        -1144,
        -1096,
        -1060,
        -1049,
        -1020,
        -1003,
        -957,
        -912,
        -868,
        -800,
        -774,
        -784,
        -760,
        -744,
        -705,
        -667,
        -630,
        -610,
        -594,
        -570,
        -558,
        -525,
        -493,
        -462,
        -432,
        -403,
        -375,
        -348,
        -322,
        -297,
        -285,
        -273,
        -250,
        -228,
        -207,
        -187,
        -176,
        -168,
        -150,
        -102,
        -75,
        -19,
        -10,
        0,
        0,
    };

} // namespace

int PlaybackVolumeLevel(int index)
{
    // Clamping before the cast keeps every index inside the table. The slider's top value of 100
    // reads entry 99, and -5 reads entry 0, so no input reads outside the 100 entries.
    return kLevels[static_cast<std::size_t>(std::clamp(index, 0, kPlaybackVolumeEntries - 1))];
}

double VolumeFactor(int hundredthsOfDecibel)
{
    // The table's floor of -10000 is treated as exact silence rather than the tiny 10^-5 the
    // formula would give, so index 0 mutes completely.
    if (hundredthsOfDecibel <= -10000) return 0.0;
    // Hundredths of a decibel over 2000 is decibels over 20, the amplitude convention. For
    // example, -2000 gives 10^-1 = 0.1 and 0 gives 1.0.
    return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

} // namespace Platform
