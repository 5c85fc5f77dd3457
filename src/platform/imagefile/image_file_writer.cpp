/*
 * Writes a QImage to a path through QSaveFile, picking the encoder by container: giflib for GIF,
 * the JPEG XR codec for JPEG XR, and QImageWriter for the rest. Any encoder failure or file error
 * cancels the save, so a file is committed only when fully written.
 */
#include "platform/imagefile/image_file_writer.h"

#include <QImageWriter>
#include <QSaveFile>
#include <cerrno>

#include "platform/graphics/graphics_status.h"
#include "platform/imagefile/gif_encoder.h"
#include "platform/imagefile/jpeg_xr_codec.h"

namespace Platform {

namespace {

HRESULT EncodeWithQt(const QImage &image, ImageContainer container, QIODevice *device)
{
    // "bmp" is the format for every container the switch does not name, Bmp among them.
    const char *format = "bmp";
    QImage picture;
    switch (container) {
    case ImageContainer::Png:
        format = "png";
        // PNG and TIFF get straight alpha; JPEG and BMP get RGB32, which drops it.
        picture = image.convertToFormat(QImage::Format_ARGB32);
        break;
    case ImageContainer::Tiff:
        format = "tiff";
        picture = image.convertToFormat(QImage::Format_ARGB32);
        break;
    case ImageContainer::Jpeg:
        format = "jpeg";
        picture = image.convertToFormat(QImage::Format_RGB32);
        break;
    default:
        picture = image.convertToFormat(QImage::Format_RGB32);
        break;
    }
    if (picture.isNull()) return E_OUTOFMEMORY;
    QImageWriter writer(device, format);
    if (!writer.canWrite()) return kImageEncodeFailed;
    return writer.write(picture) ? S_OK : kImageEncodeFailed;
}

} // namespace

HRESULT WriteImageFile(const QString &path, const QImage &image)
{
    return WriteImageFile(path, image, ImageContainerForPath(path));
}

HRESULT WriteImageFile(const QString &path, const QImage &image, ImageContainer container)
{
    if (path.isEmpty() || image.isNull()) return E_INVALIDARG;
    QSaveFile file(path);
    // Without the direct-write fallback, the save fails when no temporary file can be made,
    // instead of writing into the destination itself.
    file.setDirectWriteFallback(false);
    // Every open failure is reported as permission denied.
    if (!file.open(QIODevice::WriteOnly)) return HresultFromPlatformError(EACCES);

    HRESULT hr = S_OK;
    switch (container) {
    case ImageContainer::Gif:
        hr = EncodeGif(image, &file);
        break;
    case ImageContainer::JpegXr:
        hr = EncodeJpegXr(image, &file);
        break;
    default:
        hr = EncodeWithQt(image, container, &file);
        break;
    }
    if (FAILED(hr)) {
        file.cancelWriting();
        return hr;
    }
    // The file's own error state is checked as well as the encoder's result; either one cancels
    // the save.
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return HresultFromPlatformError(EIO);
    }
    return file.commit() ? S_OK : HresultFromPlatformError(EIO);
}

} // namespace Platform
