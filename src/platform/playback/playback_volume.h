// The playback volume: a slider index 0..100 picks a level in hundredths of a decibel from a
// fixed table of 100 entries, which the sound path applies as a linear factor.
#pragma once

namespace Platform {

inline constexpr int kPlaybackVolumeEntries = 100;

// The table's entry for index; indexes past the last entry (the slider's 100) take the last,
// those below 0 the first.
int PlaybackVolumeLevel(int index);

// The linear factor of a level in hundredths of a decibel: 10^(level / 2000); -10000 and
// below are silence (0).
double VolumeFactor(int hundredthsOfDecibel);

} // namespace Platform
