/*
 * Maps a path's extension to an image container, with BMP as the default, and tells which
 * containers keep alpha.
 */
#include "platform/imagefile/image_container.h"

namespace Platform {

ImageContainer ImageContainerForPath(const QString &path)
{
    // The last dot anywhere in the path is used, so "dir.v2/photo" yields "v2/photo", which maps
    // to BMP.
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0) return ImageContainer::Bmp;
    const QString extension = path.mid(dot + 1).toLower();
    if (extension == u"jpg" || extension == u"jpeg" || extension == u"jpe" || extension == u"jfif")
        return ImageContainer::Jpeg;
    if (extension == u"tif" || extension == u"tiff") return ImageContainer::Tiff;
    if (extension == u"gif") return ImageContainer::Gif;
    if (extension == u"png") return ImageContainer::Png;
    if (extension == u"wmp") return ImageContainer::JpegXr;
    return ImageContainer::Bmp;
}

// GIF is left out, as it keeps only fully transparent pixels.
bool ImageContainerKeepsAlpha(ImageContainer container)
{
    return container == ImageContainer::Png || container == ImageContainer::Tiff
        || container == ImageContainer::JpegXr;
}

} // namespace Platform
