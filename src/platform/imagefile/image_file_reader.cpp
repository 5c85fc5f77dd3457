/*
 * Decodes image bytes into premultiplied ARGB32, sending JPEG XR to its own codec and everything
 * else to QImageReader, which picks the format from the content. The format, completeness and
 * declared pixel count are checked before any decoding. ReadImageFile reads the whole file and
 * passes the bytes on.
 */
#include "platform/imagefile/image_file_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cerrno>

#include "platform/graphics/graphics_status.h"
#include "platform/imagefile/container_completeness.h"
#include "platform/imagefile/jpeg_xr_codec.h"

namespace Platform {

namespace {

// Pictures beyond this many pixels are refused before decoding (a damaged header could ask
// for gigabytes).
constexpr qint64 kMaxPixels = qint64(1) << 28;

HRESULT StatusForFileError(const QFile &file)
{
    // A failed open maps to permission denied when the file exists and to not found otherwise;
    // every other error is an I/O error.
    switch (file.error()) {
    case QFileDevice::OpenError:
        return HresultFromPlatformError(file.exists() ? EACCES : ENOENT);
    default:
        return HresultFromPlatformError(EIO);
    }
}

} // namespace

HRESULT DecodeImageData(const QByteArray &data, QImage *out)
{
    if (!out) return E_POINTER;
    *out = QImage();
    if (data.isEmpty()) return kImageUnknownFormat;
    if (LooksLikeJpegXr(data)) return DecodeJpegXr(data, out);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead()) return kImageUnknownFormat;
    // Checked after canRead, so unknown data still reports kImageUnknownFormat rather than
    // kImageBadImage.
    if (!LooksComplete(data)) return kImageBadImage;
    const QSize size = reader.size();
    // A size the reader cannot tell is invalid and skips this limit; for example, 20000 by 20000
    // is 4e8 pixels, over 2^28 (about 2.7e8).
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) return kImageBadImage;

    QImage frame;
    if (!reader.read(&frame) || frame.isNull()) {
        return reader.error() == QImageReader::UnsupportedFormatError ? kImageUnknownFormat
                                                                      : kImageBadImage;
    }
    *out = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out->isNull() ? E_OUTOFMEMORY : S_OK;
}

HRESULT ReadImageFile(const QString &path, QImage *out)
{
    if (!out) return E_POINTER;
    *out = QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return StatusForFileError(file);
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return StatusForFileError(file);
    return DecodeImageData(data, out);
}

} // namespace Platform
