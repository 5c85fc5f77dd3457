// The test camera's source element: a bin that draws SMPTE colour bars with a red square
// moving along the bottom band, in the size and rate downstream asks for, encoded as JPEG
// for image/jpeg and converted for raw video. The inner pipeline is built when the element
// goes to PAUSED (from its peer's caps, or its first format when unlinked) and taken down
// when it returns to READY, so each start may choose another format. While the camera is
// unplugged a streaming source fails as a real camera's does: an error on the bus.
#pragma once

#include <glib-object.h>

namespace Platform {

// The formats the test camera offers, in the order it reports them.
extern const char kTestCameraCaps[];

GType TestCameraSourceType();

// Whether the test camera is plugged in (true at first); its provider sets it.
void SetTestCameraPlugged(bool plugged);

} // namespace Platform
