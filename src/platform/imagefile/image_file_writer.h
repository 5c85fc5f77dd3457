// Writing image files. The picture goes to a temporary file beside the destination and is
// renamed over it only once complete, so a failed or interrupted write leaves any existing
// file as it was.
#pragma once

#include <QImage>
#include <QString>

#include "platform/imagefile/image_container.h"
#include "base/status.h"

namespace Platform {

// Writes one frame in the container that the path's extension names. The picture is
// usually Format_ARGB32_Premultiplied; PNG, TIFF and JPEG XR keep its alpha, GIF keeps fully
// transparent pixels, JPEG and BMP drop the alpha (transparent parts become black).
HRESULT WriteImageFile(const QString &path, const QImage &image);
HRESULT WriteImageFile(const QString &path, const QImage &image, ImageContainer container);

} // namespace Platform
