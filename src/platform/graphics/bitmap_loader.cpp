/*
 * Loads a picture from a file path, a numbered resource or the resources folder, and makes it a
 * Bitmap of the given render target. Along the way the picture is optionally resized with cubic
 * filtering. The three entry points differ only in how they find and decode the bytes; all three
 * end in the same scale-and-create step. Each one clears the output before any later check can
 * fail, so an early failure leaves it null.
 */
#include "platform/graphics/bitmap_loader.h"

#include <QFile>
#include <cerrno>

#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/cubic_resize.h"
#include "platform/imagefile/image_file_reader.h"

namespace Platform {

namespace {

HRESULT ScaleAndCreate(RenderTarget *target, const QImage &frame, std::uint32_t width,
                       std::uint32_t height, ComPtr<Bitmap> *out)
{
    QImage picture = frame;
    // When both sides are 0, the decoded size is kept and no resize happens.
    if (width != 0 || height != 0) {
        const int sourceWidth = frame.width();
        const int sourceHeight = frame.height();
        // When one side is 0, the aspect ratio is kept and the result is truncated. A 300 by 200
        // picture asked for height 50 gets a width of 300 × 0.25 = 75.
        if (width == 0) {
            const float ratio = static_cast<float>(height) / static_cast<float>(sourceHeight);
            width = static_cast<std::uint32_t>(static_cast<float>(sourceWidth) * ratio);
        } else if (height == 0) {
            const float ratio = static_cast<float>(width) / static_cast<float>(sourceWidth);
            height = static_cast<std::uint32_t>(static_cast<float>(sourceHeight) * ratio);
        }
        // Truncation can give 0 for a very small request, as with a 1-pixel height on a picture
        // ten times wider than tall. That, and any side above 65535, is rejected.
        if (width == 0 || height == 0 || width > 65535 || height > 65535) return E_INVALIDARG;
        picture = ResizeCubic(frame, static_cast<int>(width), static_cast<int>(height));
        // A null result from the resize is reported as out of memory.
        if (picture.isNull()) return E_OUTOFMEMORY;
    }
    return target->CreateBitmapFromImage(picture, out);
}

} // namespace

HRESULT LoadBitmapFromFile(RenderTarget *target, const QString &path, std::uint32_t width,
                           std::uint32_t height, ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // A null output pointer gives E_POINTER and a null target gives E_INVALIDARG; decoding errors
    // come back as ReadImageFile returns them.
    if (!target) return E_INVALIDARG;
    QImage frame;
    const HRESULT hr = ReadImageFile(path, &frame);
    if (FAILED(hr)) return hr;
    return ScaleAndCreate(target, frame, width, height, out);
}

HRESULT LoadBitmapFromResource(RenderTarget *target, int number, const QString &type,
                               std::uint32_t width, std::uint32_t height, ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!target) return E_INVALIDARG;
    // An empty location, an unreadable file and an empty file all give E_FAIL, before any
    // decoding.
    const QString location = FindBitmapResource(number, type);
    if (location.isEmpty()) return E_FAIL;
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly)) return E_FAIL;
    const QByteArray data = file.readAll();
    if (data.isEmpty()) return E_FAIL;
    QImage frame;
    // Resource bytes are decoded from memory, so only the lookup touches the file system.
    const HRESULT hr = DecodeImageData(data, &frame);
    if (FAILED(hr)) return hr;
    return ScaleAndCreate(target, frame, width, height, out);
}

HRESULT LoadBitmapFromResourceFolder(RenderTarget *target, const QString &fileName,
                                     std::uint32_t width, std::uint32_t height, ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // An empty path from ResourceFilePath gives E_INVALIDARG. The target is checked afterwards by
    // LoadBitmapFromFile, which clears the output again.
    const QString path = ResourceFilePath(fileName);
    if (path.isEmpty()) return E_INVALIDARG;
    return LoadBitmapFromFile(target, path, width, height, out);
}

} // namespace Platform
