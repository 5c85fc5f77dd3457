// The test camera, for machines without one. When the environment variable
// DOCUVIO_TEST_CAMERA is set, a device provider of our own is registered in the process
// and the device monitor lists "Docuvio Test Camera" beside any real camera: USB
// identifiers 1D6B:0102, MJPG 1920 x 1080, 1280 x 720 and 640 x 480 and YUY2 640 x 480,
// each at 30 and 15 frames per second, showing SMPTE colour bars with a red square
// moving along the bottom band. It answers brightness (0..255, 128 at first) and automatic
// focus (on at first) itself (camera_self_controls.h).
//
// Plugging: when the variable's value contains a "/", it names a control file that the
// provider reads every 200 ms on the main context: a file whose first word is "unplugged"
// removes the camera, anything else (or no file) plugs it in again. Any other value (for
// example 1) keeps the camera plugged in.
#pragma once

#include <memory>

#include "platform/camera/camera_self_controls.h"

typedef struct _GstDevice GstDevice;

namespace Platform {

inline constexpr char kTestCameraVariable[] = "DOCUVIO_TEST_CAMERA";
inline constexpr char kTestCameraName[] = "Docuvio Test Camera";
inline constexpr unsigned kTestCameraPollMilliseconds = 200;

// Registers the provider and its source element once, when the variable is set; GStreamer
// must be initialised.
void RegisterTestCameraWhenAsked();

// The controls of a test camera device; null for any other device.
std::shared_ptr<CameraSelfControls> TestCameraControls(GstDevice *device);

} // namespace Platform
