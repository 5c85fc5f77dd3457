// Checks that image data is not cut short, for containers whose decoders accept a truncated
// file without an error (they fill the missing part with grey or black): JPEG, BMP and GIF.
#pragma once

#include <QByteArray>

namespace Platform {

// False when the data is a JPEG without an end marker after its last scan, an uncompressed
// BMP shorter than its rows, or a GIF without its trailer. True for anything else.
bool LooksComplete(const QByteArray &data);

} // namespace Platform
