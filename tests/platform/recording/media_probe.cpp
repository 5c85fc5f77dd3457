/*
 * Reads media files back through FFmpeg's demuxers and decoders. Input owns an AVFormatContext and
 * closes it when it goes out of scope; Decoder owns a codec context, a packet and a frame.
 * ProbeFile copies each stream's parameters, takes index entries from a second Input through
 * ReadIndex, then reads every packet on the first Input, recording its time in milliseconds, size,
 * key flag, byte position and payload. DecodeAfterSeek and DecodeFirstPicture both pick the best
 * video stream and decode a single picture, the second converting it to BGR0 pixels.
 */
#include "media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

struct Input {
    AVFormatContext *format = nullptr;
    ~Input() { avformat_close_input(&format); }
    bool Open(const std::string &path)
    {
        // True only when the header opens and stream information is found.
        return avformat_open_input(&format, path.c_str(), nullptr, nullptr) == 0
            && avformat_find_stream_info(format, nullptr) >= 0;
    }
};

struct Decoder {
    AVCodecContext *context = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    ~Decoder()
    {
        avcodec_free_context(&context);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    bool Open(const AVStream *stream)
    {
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        context = avcodec_alloc_context3(codec);
        return codec != nullptr && avcodec_parameters_to_context(context, stream->codecpar) >= 0
            && avcodec_open2(context, codec, nullptr) == 0;
    }
    // The next decoded picture of the stream.
    bool Next(AVFormatContext *format, int streamIndex)
    {
        while (av_read_frame(format, packet) >= 0) {
            const bool ours = packet->stream_index == streamIndex;
            if (ours) avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            if (ours && avcodec_receive_frame(context, frame) == 0) return true;
        }
        // At the end of the file a null packet drains the decoder, so a decoder that holds
        // pictures back still yields one.
        avcodec_send_packet(context, nullptr);
        return avcodec_receive_frame(context, frame) == 0;
    }
};

int VideoStream(AVFormatContext *format)
{
    // Returns the stream index, or a negative value when the file has no video stream.
    return av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
}

// The ASF demuxer reads the file's index at the first seek to a time other than 0, so the
// entries are taken from a second reader that has seeked and read nothing else.
void ReadIndex(const std::string &path, ProbedFile &file)
{
    Input input;
    if (!input.Open(path)) return;
    // The bound on file.streams keeps the writes in range even if this second reader sees more
    // streams.
    for (unsigned i = 0; i < input.format->nb_streams && i < file.streams.size(); ++i) {
        AVStream *stream = input.format->streams[i];
        // Seeking to timestamp 1 backwards is what makes the demuxer load the index; streams that
        // are not video, or whose seek fails, are skipped.
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO
            || av_seek_frame(input.format, int(i), 1, AVSEEK_FLAG_BACKWARD) < 0)
            continue;
        for (int e = 0; e < avformat_index_get_entries_count(stream); ++e) {
            const AVIndexEntry *entry = avformat_index_get_entry(stream, e);
            file.streams[i].index.push_back(
                { av_rescale_q(entry->timestamp, stream->time_base, { 1, 1000 }), entry->pos });
        }
    }
}

} // namespace

std::optional<ProbedFile> ProbeFile(const std::string &path)
{
    Input input;
    if (!input.Open(path)) return std::nullopt;
    ProbedFile file;
    // The name of the demuxer libavformat chose for the file.
    file.format = input.format->iformat->name;
    // AV_TIME_BASE counts microseconds, so a stated duration of 2500000 becomes 2.5 seconds.
    file.durationSeconds = input.format->duration == AV_NOPTS_VALUE
        ? -1
        : static_cast<double>(input.format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < input.format->nb_streams; ++i) {
        const AVCodecParameters *par = input.format->streams[i]->codecpar;
        ProbedStream stream;
        stream.codec = avcodec_get_name(par->codec_id);
        stream.video = par->codec_type == AVMEDIA_TYPE_VIDEO;
        stream.width = par->width;
        stream.height = par->height;
        stream.sampleRate = par->sample_rate;
        stream.channels = par->ch_layout.nb_channels;
        file.streams.push_back(stream);
    }
    // The index is read on its own Input, so the packet loop below still starts from the first
    // packet.
    ReadIndex(path, file);
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(input.format, packet) >= 0) {
        const AVStream *st = input.format->streams[packet->stream_index];
        ProbedStream &stream = file.streams[static_cast<std::size_t>(packet->stream_index)];
        // When a packet has no presentation time its decoding time is used instead.
        const std::int64_t pts = packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts;
        stream.packets.push_back({ av_rescale_q(pts, st->time_base, { 1, 1000 }), packet->size,
            (packet->flags & AV_PKT_FLAG_KEY) != 0, packet->pos });
        // Payloads are appended in read order, which lets a test compare two files' content byte
        // for byte.
        stream.bytes.insert(stream.bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return file;
}

std::optional<double> DecodeAfterSeek(const std::string &path, double seconds)
{
    Input input;
    if (!input.Open(path)) return std::nullopt;
    const int index = VideoStream(input.format);
    if (index < 0) return std::nullopt;
    const AVStream *stream = input.format->streams[index];
    Decoder decoder;
    if (!decoder.Open(stream)) return std::nullopt;
    // Seconds are converted to the stream's time base and truncated: 2.5 s in a 1/1000 base is
    // 2500.
    const auto target = static_cast<std::int64_t>(seconds / av_q2d(stream->time_base));
    if (av_seek_frame(input.format, index, target, AVSEEK_FLAG_BACKWARD) < 0) return std::nullopt;
    if (!decoder.Next(input.format, index)) return std::nullopt;
    // The decoded picture's best-effort timestamp is converted back to seconds.
    return static_cast<double>(decoder.frame->best_effort_timestamp) * av_q2d(stream->time_base);
}

std::optional<std::vector<std::uint8_t>> DecodeFirstPicture(
    const std::string &path, int &width, int &height)
{
    Input input;
    if (!input.Open(path)) return std::nullopt;
    const int index = VideoStream(input.format);
    Decoder decoder;
    if (index < 0 || !decoder.Open(input.format->streams[index])
        || !decoder.Next(input.format, index))
        return std::nullopt;
    const AVFrame *frame = decoder.frame;
    width = frame->width;
    height = frame->height;
    // Four bytes a pixel for BGR0, with no row padding.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Source and destination sizes match, so the scaler only changes the pixel format.
    SwsContext *scaler = sws_getContext(width, height, static_cast<AVPixelFormat>(frame->format),
        width, height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::uint8_t *planes[] = { pixels.data() };
    // Rows are packed at width * 4 bytes, matching the vector's size.
    const int strides[] = { width * 4 };
    sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
    sws_freeContext(scaler);
    return pixels;
}
