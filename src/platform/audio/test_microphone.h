// The test microphone, for machines without one. When the environment variable
// DOCUVIO_TEST_MICROPHONE is set, a device provider of our own is registered in the process
// and the device monitor lists "Document Camera Microphone (test)" beside the sound server's
// sources: a live 440 Hz sine tone, S16LE at 48000 Hz, mono or stereo.
#pragma once

namespace Platform {

inline constexpr char kTestMicrophoneVariable[] = "DOCUVIO_TEST_MICROPHONE";
inline constexpr char kTestMicrophoneName[] = "Document Camera Microphone (test)";
inline constexpr char kTestMicrophoneId[] = "docuvio-test-microphone";
inline constexpr int kTestMicrophoneFrequency = 440;
inline constexpr int kTestMicrophoneRate = 48000;

// Registers the provider once, when the variable is set; GStreamer must be initialised.
void RegisterTestMicrophoneWhenAsked();

} // namespace Platform
