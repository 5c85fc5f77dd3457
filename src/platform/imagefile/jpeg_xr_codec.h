// JPEG XR (".wmp") through jxrlib: 32-bit BGRA pictures with their alpha, lossless.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include "base/status.h"

namespace Platform {

// True when the bytes start like a JPEG XR file.
bool LooksLikeJpegXr(const QByteArray &head);

// Decodes frame 0 into Format_ARGB32_Premultiplied.
HRESULT DecodeJpegXr(const QByteArray &data, QImage *out);

// Encodes the picture (any format; converted to premultiplied BGRA) into the device, which
// must be writable and seekable: the encoder comes back to fill in offsets.
HRESULT EncodeJpegXr(const QImage &image, QIODevice *device);

} // namespace Platform
