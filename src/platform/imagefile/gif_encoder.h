// GIF writing through giflib: one frame, a palette of at most 256 colours, fully transparent
// pixels kept as the transparent colour.
#pragma once

#include <QIODevice>
#include <QImage>

#include "base/status.h"

namespace Platform {

HRESULT EncodeGif(const QImage &image, QIODevice *device);

} // namespace Platform
