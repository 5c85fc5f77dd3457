// Reading image files: the container is found from the data itself, not the name.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "base/status.h"

namespace Platform {

// Decodes the first frame into Format_ARGB32_Premultiplied (B8G8R8A8 premultiplied).
// Errors: file missing or unreadable (platform error), kImageUnknownFormat for data no reader
// knows, kImageBadImage for damaged or cut-short data.
HRESULT ReadImageFile(const QString &path, QImage *out);
HRESULT DecodeImageData(const QByteArray &data, QImage *out);

} // namespace Platform
