#include "platform/imagefile/jpeg_xr_codec.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" {
#include <JXRGlue.h>
}

#include "platform/graphics/graphics_status.h"

// jxrlib's headers define these as macros; they clash with names of the C++ library.
#undef min
#undef max

namespace Platform {

namespace {

// A jxrlib stream over a Qt device: the encoder writes and seeks through it.
QIODevice *DeviceOf(WMPStream *stream) { return static_cast<QIODevice *>(stream->state.pvObj); }

ERR DeviceClose(WMPStream **stream)
{
    if (stream && *stream) {
        std::free(*stream);
        *stream = nullptr;
    }
    return WMP_errSuccess;
}
Bool DeviceEnd(WMPStream *stream) { return DeviceOf(stream)->atEnd(); }
ERR DeviceRead(WMPStream *stream, void *buffer, size_t count)
{
    const qint64 got = DeviceOf(stream)->read(static_cast<char *>(buffer), static_cast<qint64>(count));
    return got == static_cast<qint64>(count) ? WMP_errSuccess : WMP_errFileIO;
}
ERR DeviceWrite(WMPStream *stream, const void *buffer, size_t count)
{
    if (count == 0) return WMP_errSuccess;
    const qint64 put
        = DeviceOf(stream)->write(static_cast<const char *>(buffer), static_cast<qint64>(count));
    return put == static_cast<qint64>(count) ? WMP_errSuccess : WMP_errFileIO;
}
ERR DeviceSetPos(WMPStream *stream, size_t position)
{
    return DeviceOf(stream)->seek(static_cast<qint64>(position)) ? WMP_errSuccess : WMP_errFileIO;
}
ERR DeviceGetPos(WMPStream *stream, size_t *position)
{
    *position = static_cast<size_t>(DeviceOf(stream)->pos());
    return WMP_errSuccess;
}

WMPStream *CreateDeviceStream(QIODevice *device)
{
    auto *stream = static_cast<WMPStream *>(std::calloc(1, sizeof(WMPStream)));
    if (!stream) return nullptr;
    stream->state.pvObj = device;
    stream->fMem = FALSE;
    stream->Close = DeviceClose;
    stream->EOS = DeviceEnd;
    stream->Read = DeviceRead;
    stream->Write = DeviceWrite;
    stream->SetPos = DeviceSetPos;
    stream->GetPos = DeviceGetPos;
    return stream;
}

struct DecoderRelease {
    void operator()(PKImageDecode *decoder) const { decoder->Release(&decoder); }
};
struct ConverterRelease {
    void operator()(PKFormatConverter *converter) const { converter->Release(&converter); }
};
struct EncoderRelease {
    void operator()(PKImageEncode *encoder) const { encoder->Release(&encoder); }
};
struct CodecFactoryRelease {
    void operator()(PKCodecFactory *factory) const { factory->Release(&factory); }
};

} // namespace

bool LooksLikeJpegXr(const QByteArray &head)
{
    return head.size() >= 4 && static_cast<unsigned char>(head[0]) == 0x49
        && static_cast<unsigned char>(head[1]) == 0x49 && static_cast<unsigned char>(head[2]) == 0xBC;
}

HRESULT DecodeJpegXr(const QByteArray &data, QImage *out)
{
    if (!out) return E_POINTER;
    *out = QImage();
    if (!LooksLikeJpegXr(data)) return kImageUnknownFormat;

    // jxrlib reads through a memory stream that does not own the bytes.
    QByteArray bytes = data;
    WMPStream *stream = nullptr;
    if (CreateWS_Memory(&stream, bytes.data(), static_cast<size_t>(bytes.size())) != WMP_errSuccess)
        return E_OUTOFMEMORY;

    PKImageDecode *rawDecoder = nullptr;
    if (PKImageDecode_Create_WMP(&rawDecoder) != WMP_errSuccess) {
        CloseWS_Memory(&stream);
        return E_OUTOFMEMORY;
    }
    std::unique_ptr<PKImageDecode, DecoderRelease> decoder(rawDecoder);
    // From Initialize on, the decoder owns the stream and closes it when released.
    decoder->fStreamOwner = TRUE;
    if (decoder->Initialize(decoder.get(), stream) != WMP_errSuccess) return kImageBadImage;

    I32 width = 0;
    I32 height = 0;
    if (decoder->GetSize(decoder.get(), &width, &height) != WMP_errSuccess || width <= 0
        || height <= 0 || width > 65535 || height > 65535)
        return kImageBadImage;

    // The decoder reads past the end of cut-short data without noticing: compare the
    // planes' places in the container with the data's size first.
    const WmpDEMisc &places = decoder->WMP.wmiDEMisc;
    const auto size = static_cast<quint64>(data.size());
    if (places.uImageByteCount == 0 || quint64(places.uImageOffset) + places.uImageByteCount > size)
        return kImageBadImage;
    // jxrlib writes the alpha plane's byte count unreliably; its start must be inside.
    if (decoder->WMP.bHasAlpha && places.uAlphaOffset >= size) return kImageBadImage;

    // Whole picture, full size, colour and (when there is one) the alpha plane.
    decoder->WMP.wmiI.cThumbnailWidth = static_cast<size_t>(width);
    decoder->WMP.wmiI.cThumbnailHeight = static_cast<size_t>(height);
    decoder->WMP.wmiI.cROILeftX = 0;
    decoder->WMP.wmiI.cROITopY = 0;
    decoder->WMP.wmiI.cROIWidth = static_cast<size_t>(width);
    decoder->WMP.wmiI.cROIHeight = static_cast<size_t>(height);
    const bool hasAlpha = decoder->WMP.bHasAlpha;
    decoder->WMP.wmiSCP.uAlphaMode = hasAlpha ? 2 : 0;

    PKCodecFactory *rawFactory = nullptr;
    if (PKCreateCodecFactory(&rawFactory, WMP_SDK_VERSION) != WMP_errSuccess) return E_OUTOFMEMORY;
    std::unique_ptr<PKCodecFactory, CodecFactoryRelease> factory(rawFactory);
    PKFormatConverter *rawConverter = nullptr;
    if (factory->CreateFormatConverter(&rawConverter) != WMP_errSuccess) return E_OUTOFMEMORY;
    std::unique_ptr<PKFormatConverter, ConverterRelease> converter(rawConverter);

    const PKPixelFormatGUID wanted = hasAlpha ? GUID_PKPixelFormat32bppBGRA : GUID_PKPixelFormat24bppBGR;
    char extension[] = ".bmp";
    if (converter->Initialize(converter.get(), decoder.get(), extension, wanted) != WMP_errSuccess)
        return kImageUnknownFormat;

    QImage image(width, height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    if (image.isNull()) return E_OUTOFMEMORY;
    // Both layouts arrive in B, G, R order: ARGB32 is that in memory, RGB888 needs a swap.
    PKRect rect {0, 0, width, height};
    if (converter->Copy(converter.get(), &rect, image.bits(), static_cast<U32>(image.bytesPerLine()))
        != WMP_errSuccess)
        return kImageBadImage;
    if (!hasAlpha) image = image.rgbSwapped();
    *out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out->isNull() ? E_OUTOFMEMORY : S_OK;
}

HRESULT EncodeJpegXr(const QImage &image, QIODevice *device)
{
    if (!device) return E_POINTER;
    if (image.isNull()) return kGraphicsInvalidCall;
    // The encoder takes straight (not premultiplied) BGRA, which is Qt's ARGB32 in memory.
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) return E_OUTOFMEMORY;

    PKImageEncode *rawEncoder = nullptr;
    if (PKImageEncode_Create_WMP(&rawEncoder) != WMP_errSuccess) return E_OUTOFMEMORY;
    std::unique_ptr<PKImageEncode, EncoderRelease> encoder(rawEncoder);

    WMPStream *stream = CreateDeviceStream(device);
    if (!stream) return E_OUTOFMEMORY;

    CWMIStrCodecParam params;
    std::memset(&params, 0, sizeof(params));
    params.bVerbose = FALSE;
    params.cfColorFormat = YUV_444;
    params.bdBitDepth = BD_LONG;
    params.bfBitstreamFormat = FREQUENCY;
    params.bProgressiveMode = TRUE;
    params.olOverlap = OL_ONE;
    params.cNumOfSliceMinus1H = 0;
    params.cNumOfSliceMinus1V = 0;
    params.sbSubband = SB_ALL;
    params.uAlphaMode = 2; // alpha as its own plane
    params.uiDefaultQPIndex = 1; // lossless
    // From Initialize on, the encoder owns the stream and closes it when released.
    if (encoder->Initialize(encoder.get(), stream, &params, sizeof(params)) != WMP_errSuccess)
        return kImageEncodeFailed;
    encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = 1;

    if (encoder->SetPixelFormat(encoder.get(), GUID_PKPixelFormat32bppBGRA) != WMP_errSuccess
        || encoder->SetSize(encoder.get(), source.width(), source.height()) != WMP_errSuccess
        || encoder->SetResolution(encoder.get(), 96.0f, 96.0f) != WMP_errSuccess)
        return kImageEncodeFailed;
    if (encoder->WritePixels(encoder.get(), static_cast<U32>(source.height()), source.bits(),
                             static_cast<U32>(source.bytesPerLine()))
        != WMP_errSuccess)
        return kImageEncodeFailed;
    return S_OK;
}

} // namespace Platform
