// The image container that a file name asks for, by its extension.
#pragma once

#include <QString>

namespace Platform {

enum class ImageContainer { Bmp, Png, Jpeg, Tiff, Gif, JpegXr };

// The text after the last "." of the path, lower-cased: "jpg", "jpeg", "jpe", "jfif" give JPEG,
// "tif", "tiff" TIFF, "gif" GIF, "png" PNG, "wmp" JPEG XR, anything else (or none) BMP.
ImageContainer ImageContainerForPath(const QString &path);

// Whether the container stores an alpha channel that a written file keeps.
bool ImageContainerKeepsAlpha(ImageContainer container);

} // namespace Platform
