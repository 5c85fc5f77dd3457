#include "playback_files.h"

#include <gst/gst.h>

#include <cstdio>

namespace Zivi::Testing {

bool MakeVideoFile(const QString &path, const VideoFileRecipe &recipe)
{
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    const QString video
        = QStringLiteral("videotestsrc num-buffers=%1 pattern=ball ! "
                         "video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1 ! ")
              .arg(recipe.frames)
              .arg(recipe.width)
              .arg(recipe.height)
              .arg(recipe.framesPerSecond);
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
    }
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
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(path), error->message);
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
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
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made;
}

} // namespace Zivi::Testing
