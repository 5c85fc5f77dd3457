/*
 * Creates imaging bitmaps, either blank or read from a file, writes them back through the image
 * file writer, and hands out one shared factory. The factory lives in a global reference guarded
 * by a mutex: GetImagingFactory makes it on first use and ReleaseImagingFactory drops that
 * reference. A later Get then makes a new factory, while older references keep theirs.
 */
#include "platform/graphics/imaging_factory.h"

#include <mutex>

#include "platform/imagefile/image_file_reader.h"
#include "platform/imagefile/image_file_writer.h"

namespace Platform {

namespace {

std::mutex g_factoryMutex;
ComPtr<ImagingFactory> g_factory;

} // namespace

HRESULT ImagingFactory::CreateBitmap(SizeU size, ComPtr<ImagingBitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each side must be in 1..65535; the new pixels start fully transparent.
    if (size.width == 0 || size.height == 0 || size.width > 65535 || size.height > 65535)
        return E_INVALIDARG;
    auto pixels = std::make_shared<QImage>(static_cast<int>(size.width), static_cast<int>(size.height),
                                           QImage::Format_ARGB32_Premultiplied);
    if (pixels->isNull()) return E_OUTOFMEMORY;
    pixels->fill(Qt::transparent);
    *out = ComPtr<ImagingBitmap>(new (std::nothrow) SharedObject<ImagingBitmap>(std::move(pixels)));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ImagingFactory::CreateBitmapFromFile(const QString &path, ComPtr<ImagingBitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    QImage image;
    const HRESULT hr = ReadImageFile(path, &image);
    if (FAILED(hr)) return hr;
    *out = ComPtr<ImagingBitmap>(
        new (std::nothrow) SharedObject<ImagingBitmap>(std::make_shared<QImage>(std::move(image))));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ImagingFactory::WriteBitmapToFile(const QString &path, ImagingBitmap *bitmap)
{
    if (!bitmap) return E_INVALIDARG;
    // The writer gets a QImage taken from the shared pixels at the time of this call.
    return WriteImageFile(path, bitmap->Image());
}

HRESULT GetImagingFactory(ComPtr<ImagingFactory> *out)
{
    if (!out) return E_POINTER;
    std::lock_guard lock(g_factoryMutex);
    // A failed allocation leaves g_factory null, so the next call tries again.
    if (!g_factory) g_factory = ComPtr<ImagingFactory>(new (std::nothrow) SharedObject<ImagingFactory>());
    *out = g_factory;
    return *out ? S_OK : E_OUTOFMEMORY;
}

void ReleaseImagingFactory()
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = nullptr;
}

} // namespace Platform
