// The process-wide imaging factory: imaging bitmaps, decoding image files into them and
// writing them to files (the container by extension, written atomically).
#pragma once

#include <QString>

#include "platform/graphics/imaging_bitmap.h"
#include "base/com_ptr.h"

namespace Platform {

class ImagingFactory : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("E4A27C98-1D5B-4E3F-A6C0-8F2B5D9E3A1D");
    using Interfaces = InterfaceList<ImagingFactory>;

    // A transparent bitmap of 32-bit premultiplied BGRA.
    HRESULT CreateBitmap(SizeU size, ComPtr<ImagingBitmap> *out);
    // Frame 0 of the file, converted to premultiplied BGRA.
    HRESULT CreateBitmapFromFile(const QString &path, ComPtr<ImagingBitmap> *out);
    // One frame of the bitmap's size; see WriteImageFile for containers and alpha.
    HRESULT WriteBitmapToFile(const QString &path, ImagingBitmap *bitmap);
};

// Made on first use and kept until ReleaseImagingFactory (which the application calls at
// shutdown); a later call makes a new one.
HRESULT GetImagingFactory(ComPtr<ImagingFactory> *out);
void ReleaseImagingFactory();

} // namespace Platform
