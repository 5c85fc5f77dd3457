/*
 * Makes a test video either with the program's own RecordingWriter or by building a GStreamer
 * launch line and running it to the end. MakeVideoFile hands WmvRecording to Recorded, which
 * writes one still frame of a single colour over and over, with a tone if asked. Every other
 * container builds a description from a test picture, an encoder and muxer chosen by the switch,
 * and an optional audiotestsrc branch joined to the same muxer. That description is then played
 * until end of stream or an error. Both paths report a failure on standard error and return false.
 */
#include "playback_files.h"

#include <gst/gst.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/recording/recording_writer.h"

namespace Zivi::Testing {

namespace {

    bool Recorded(const QString &path, const VideoFileRecipe &recipe)
    {
        // Opened with the recipe's size and rate; each later step runs only while the previous
        // result is ok, so the first failure is the one printed.
        Platform::RecordingWriter writer;
        Platform::RecordingResult result = writer.Open(
            path.toStdString(), { recipe.width, recipe.height, recipe.framesPerSecond, 2'000'000 });
        constexpr int kRate = 44100;
        if (result.ok() && recipe.sound) result = writer.AddAudioStream({ kRate, 1, 16, false });
        // A recipe colour of 0 means grey, so 0 can never ask for a fully transparent black.
        const unsigned colour = recipe.colour ? recipe.colour : 0xFF808080u;
        std::vector<std::uint8_t> pixels(
            static_cast<std::size_t>(recipe.width) * recipe.height * 4);
        // Bytes are laid out blue, green, red, alpha from 0xAARRGGBB, and alpha is always forced
        // to 0xFF, whatever the recipe gives.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = colour & 0xFF;
            pixels[i + 1] = (colour >> 8) & 0xFF;
            pixels[i + 2] = (colour >> 16) & 0xFF;
            pixels[i + 3] = 0xFF;
        }
        // Whole samples of sound per picture, truncated: at 5 frames per second this is 8820; at
        // 24 it is 1837, a little short of 1837.5.
        const int samplesPerFrame = kRate / recipe.framesPerSecond;
        std::vector<std::int16_t> tone(static_cast<std::size_t>(samplesPerFrame));
        for (int frame = 0; result.ok() && frame < recipe.frames; ++frame) {
            // Time in ten-millionths of a second: frame 3 at 5 frames per second gives 3 *
            // 10'000'000 / 5 = 6'000'000.
            const std::int64_t time = std::int64_t { frame } * 10'000'000 / recipe.framesPerSecond;
            if (recipe.sound) {
                for (int i = 0; i < samplesPerFrame; ++i) {
                    // The sample count runs on across frames, so the sine keeps its phase from one
                    // frame's buffer to the next.
                    const double t = static_cast<double>(frame * samplesPerFrame + i) / kRate;
                    tone[static_cast<std::size_t>(i)]
                        = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
                }
                result = writer.WriteAudio(reinterpret_cast<const std::uint8_t *>(tone.data()),
                    tone.size() * sizeof(std::int16_t), time);
            }
            if (result.ok())
                result = writer.WriteVideoFrame(pixels.data(), recipe.width, recipe.height, time);
        }
        // Finish runs only after every frame was written without error.
        if (result.ok()) result = writer.Finish();
        if (!result.ok())
            std::fprintf(
                stderr, "cannot record %s: %s\n", qPrintable(path), result.message.c_str());
        return result.ok();
    }

} // namespace

bool MakeVideoFile(const QString &path, const VideoFileRecipe &recipe)
{
    // The recording writer needs no GStreamer set up here.
    if (recipe.container == VideoContainer::WmvRecording) return Recorded(path, recipe);
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    // A colour becomes the solid-color pattern, written as a decimal number; 0 gives the moving
    // ball.
    const QString pattern = recipe.colour
        ? QStringLiteral("solid-color foreground-color=%1").arg(recipe.colour)
        : QStringLiteral("ball");
    // QString::arg fills the lowest placeholder first, so the chained calls fill %1 to %5 in turn,
    // and the pattern, coming last, fills %5.
    const QString video
        = QStringLiteral("videotestsrc num-buffers=%1 pattern=%5 ! "
                         "video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1 ! ")
              .arg(recipe.frames)
              .arg(recipe.width)
              .arg(recipe.height)
              .arg(recipe.framesPerSecond)
              .arg(pattern);
    QString encoder;
    QString muxer;
    QString soundEncoder;
    switch (recipe.container) {
    case VideoContainer::AviMjpg:
        encoder = QStringLiteral("jpegenc");
        muxer = QStringLiteral("avimux");
        soundEncoder = QStringLiteral("audioconvert ! audio/x-raw,format=S16LE");
        break;
    case VideoContainer::Mp4H264:
        encoder
            = QStringLiteral("x264enc key-int-max=5 ! video/x-h264,stream-format=avc,alignment=au");
        muxer = QStringLiteral("mp4mux");
        soundEncoder = QStringLiteral("audioconvert ! avenc_aac");
        break;
    case VideoContainer::WmvAsf:
        encoder = QStringLiteral("avenc_wmv1");
        muxer = QStringLiteral("avmux_asf");
        soundEncoder = QStringLiteral("audioconvert ! avenc_wmav2");
        break;
    case VideoContainer::MpegPs:
        // (libav's MPEG-2 encoder refuses the frame rates GStreamer hands it.)
        encoder = QStringLiteral("mpeg2enc format=3");
        muxer = QStringLiteral("mpegpsmux");
        soundEncoder = QStringLiteral("audioconvert ! avenc_mp2");
        break;
    // Already handed to Recorded at the top; this case keeps the switch complete.
    case VideoContainer::WmvRecording:
        return false;
    }
    // The encoder's branch and the sound branch both end in "mux.", the muxer named "mux", which
    // writes to the file.
    QString description = video + encoder + QStringLiteral(" ! queue ! mux. ") + muxer
        + QStringLiteral(" name=mux ! filesink location=\"%1\"").arg(path);
    if (recipe.sound) {
        // Tenths of a second of sound, as long as the picture.
        const int buffers = recipe.frames * 10 / recipe.framesPerSecond;
        description
            += QStringLiteral(" audiotestsrc num-buffers=%1 samplesperbuffer=4410 freq=440 ! "
                              "audio/x-raw,rate=44100,channels=1 ! %2 ! queue ! mux.")
                   .arg(buffers)
                   .arg(soundEncoder);
    }

    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // gst_parse_launch can return a pipeline and set an error together, so it is dropped here too.
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), error->message);
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Waits up to a minute. A null message, when that time runs out, leaves made false and prints
    // nothing.
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool made = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message && !made) {
        GError *failure = nullptr;
        gst_message_parse_error(message, &failure, nullptr);
        std::fprintf(
            stderr, "cannot make %s: %s\n", qPrintable(path), failure ? failure->message : "?");
        if (failure) g_error_free(failure);
    }
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline is brought to NULL before its last reference is dropped, as GStreamer requires.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made;
}

} // namespace Zivi::Testing
