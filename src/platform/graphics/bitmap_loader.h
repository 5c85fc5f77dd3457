// Loading pictures into device bitmaps of a render target: frame 0 of the file, scaled when a
// destination size is given, converted to 32-bit premultiplied BGRA.
//
// Scaling: with both sizes 0 the picture keeps its size; with only the width, the height is
// source height × (width ÷ source width) truncated (the ratio in single precision), and the
// other way round with only the height; the picture is scaled with cubic interpolation.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/render_target.h"
#include "base/com_ptr.h"

namespace Platform {

HRESULT LoadBitmapFromFile(RenderTarget *target, const QString &path, std::uint32_t width,
                           std::uint32_t height, ComPtr<Bitmap> *out);

// A picture registered under the number and type (RegisterBitmapResource); E_FAIL when none
// is registered or its data cannot be read.
HRESULT LoadBitmapFromResource(RenderTarget *target, int number, const QString &type,
                               std::uint32_t width, std::uint32_t height, ComPtr<Bitmap> *out);

// A picture file of the "Resources" folder, by name ("button_freeze.png").
HRESULT LoadBitmapFromResourceFolder(RenderTarget *target, const QString &fileName,
                                     std::uint32_t width, std::uint32_t height, ComPtr<Bitmap> *out);

} // namespace Platform
