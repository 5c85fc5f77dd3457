/*
 * Encodes a QImage as a single-frame GIF89a through giflib, writing to a QIODevice by a callback.
 * Pixels with alpha below 128 count as transparent. When any exist, the palette is held to 255
 * colours and one extra black entry becomes the transparent index, named in a graphics control
 * extension. The screen descriptor, optional extension, image descriptor and rows are written in
 * that order, and the file is closed even after a failed step.
 */
#include "platform/imagefile/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/graphics_status.h"

namespace Platform {

namespace {

int WriteToDevice(GifFileType *gif, const GifByteType *bytes, int count)
{
    // UserData is the device handed to EGifOpen; giflib gets back the device's byte count, or -1
    // when the write fails.
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char *>(bytes), count));
}

// The picture as 8-bit indices into at most 256 colours (255 when one is kept for
// transparency); Qt's quantiser picks the palette.
QImage ToIndexed(const QImage &straight, bool needTransparent)
{
    // Quantising from RGB32 ignores alpha, so transparent pixels still get a colour here;
    // EncodeGif overwrites them later.
    const QImage opaque = straight.convertToFormat(QImage::Format_RGB32);
    QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    // Without transparency, or with 255 or fewer colours, the first quantisation already fits.
    if (!needTransparent || indexed.colorCount() <= 255 || indexed.isNull()) return indexed;
    // The quantiser fills all 256 entries: drop the colour fewest opaque pixels use and map
    // the picture onto the other 255.
    std::vector<qint64> uses(static_cast<std::size_t>(indexed.colorCount()), 0);
    for (int y = 0; y < straight.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        const uchar *index = indexed.constScanLine(y);
        for (int x = 0; x < straight.width(); ++x)
            if (qAlpha(source[x]) >= 128 && index[x] < uses.size()) ++uses[index[x]];
    }
    QList<QRgb> table = indexed.colorTable();
    table.removeAt(std::min_element(uses.begin(), uses.end()) - uses.begin());
    while (table.size() > 255) table.removeLast();
    // Requantising against the fixed 255-entry table maps pixels of the dropped colour onto the
    // remaining entries.
    return opaque.convertToFormat(QImage::Format_Indexed8, table, Qt::DiffuseDither);
}

} // namespace

HRESULT EncodeGif(const QImage &image, QIODevice *device)
{
    if (!device) return E_POINTER;
    // GIF stores width and height in 16 bits, hence the 65535 limit.
    if (image.isNull() || image.width() > 65535 || image.height() > 65535) return kGraphicsInvalidCall;

    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    bool needTransparent = false;
    for (int y = 0; y < straight.height() && !needTransparent; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            if (qAlpha(row[x]) < 128) {
                needTransparent = true;
                break;
            }
        }
    }
    QImage indexed = ToIndexed(straight, needTransparent);
    if (indexed.isNull() || indexed.colorCount() == 0 || indexed.colorCount() > 256)
        return kImageEncodeFailed;

    QList<QRgb> colours = indexed.colorTable();
    if (needTransparent && colours.size() > 255) return kImageEncodeFailed;
    int transparentIndex = -1;
    if (needTransparent) {
        // The transparent entry goes after the picture's colours, e.g. 255 colours give index 255
        // and 256 entries.
        transparentIndex = static_cast<int>(colours.size());
        colours.append(qRgb(0, 0, 0));
        for (int y = 0; y < straight.height(); ++y) {
            const auto *source = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
            uchar *target = indexed.scanLine(y);
            for (int x = 0; x < straight.width(); ++x)
                if (qAlpha(source[x]) < 128) target[x] = static_cast<uchar>(transparentIndex);
        }
    }

    // giflib wants a power-of-two palette size.
    int paletteSize = 2;
    while (paletteSize < colours.size()) paletteSize *= 2;
    // For example, 200 colours give paletteSize 256, 3 give 4, and one colour still gives 2;
    // entries past colours.size() stay zero, which is black.
    std::vector<GifColorType> entries(static_cast<std::size_t>(paletteSize));
    for (qsizetype i = 0; i < colours.size(); ++i) {
        entries[static_cast<std::size_t>(i)]
            = {static_cast<GifByteType>(qRed(colours[i])), static_cast<GifByteType>(qGreen(colours[i])),
               static_cast<GifByteType>(qBlue(colours[i]))};
    }

    int error = 0;
    GifFileType *gif = EGifOpen(device, WriteToDevice, &error);
    if (!gif) return kImageEncodeFailed;
    ColorMapObject *map = GifMakeMapObject(paletteSize, entries.data());
    bool ok = map != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        // 8 is the colour resolution, 0 the background colour index, and map becomes the global
        // colour table.
        ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK;
    }
    if (ok && transparentIndex >= 0) {
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    // False means not interlaced; nullptr means the rows use the global colour map.
    if (ok) ok = EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, indexed.scanLine(y), indexed.width()) == GIF_OK;
    if (map) GifFreeMapObject(map);
    // Closing runs even after a failed step, so the GifFileType is released; a failed close also
    // fails the encode.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    return ok && closed ? S_OK : kImageEncodeFailed;
}

} // namespace Platform
