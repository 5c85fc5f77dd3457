/* Control of the renderer plug-in's video sink, for the program that puts the sink in its
 * capture pipeline. The program never links the plug-in: it creates the element by its
 * factory name through GStreamer's registry and drives it with the GObject properties and
 * action signals named here. Plain C, so that both the plug-in and the program include it. */
#ifndef PLVIDEOR_VIDEO_RENDERER_CONTROL_H
#define PLVIDEOR_VIDEO_RENDERER_CONTROL_H

/* The element: gst_element_factory_make (PLVIDEOR_ELEMENT_FACTORY, name). Its sink pad takes
 * only video/x-raw, format=BGRx (32-bit RGB, bytes B, G, R, unused), any size and rate, so a
 * pipeline puts videoconvert in front of it. Its rank keeps automatic pipeline building from
 * ever choosing it. */
#define PLVIDEOR_ELEMENT_FACTORY "plvideosink"
#define PLVIDEOR_ELEMENT_LONG_NAME "PLIT Video Render For Docuvio Pro"
/* The plug-in's name and the file GStreamer loads it from. */
#define PLVIDEOR_PLUGIN_NAME "plvideor"
#define PLVIDEOR_PLUGIN_FILE_NAME "libgstplvideor.so"

/* The program's frame call-back.
 *
 * buffer is called on the pipeline's streaming thread, once per frame at the frame's
 * presentation time (the sink waits on the pipeline clock), never on the program's UI thread.
 * data holds height rows of width 4-byte B, G, R, X pixels, top row first, rows stride bytes
 * apart (width * 4 for the buffers a standard upstream element makes); length is
 * stride * height. The bytes belong to the pipeline: copy or process them before returning.
 * sample_time is the frame's running time in seconds (0.0 for a frame without a time stamp).
 * A negative result (a failure status) stops the stream with an error on the bus; zero or a
 * positive value goes on.
 *
 * release, when not NULL, is called with user once the element lets go of the call-back:
 * when a different call-back replaces it, when it is cleared, or when the element is
 * destroyed. By then buffer is not running and will not be called again. */
typedef struct PlVideoFrameCallback {
    int (*buffer)(void *user, double sample_time, const unsigned char *data, long length,
                  int width, int height, int stride);
    void *user;
    void (*release)(void *user);
} PlVideoFrameCallback;

/* Write-only pointer property: a PlVideoFrameCallback *, whose contents the element copies.
 * A NULL pointer, or a call-back whose buffer is NULL, clears the stored one. Setting a
 * call-back equal to the stored one (same buffer, user and release) changes nothing; setting
 * another releases the stored one first. Without a call-back, frames are consumed silently.
 * Setting it waits while the streaming thread is inside the stored call-back, so a call-back
 * must not set it, nor wait for a thread that does. */
#define PLVIDEOR_PROP_FRAME_CALLBACK "frame-callback"

/* Read-only GstCaps property: the format the sink pad is connected with (format, width,
 * height, framerate), NULL before negotiation and after the element stops. Each change is
 * notified ("notify::connected-caps"): on the streaming thread when the format is set, on the
 * thread that stops the pipeline when it is cleared. */
#define PLVIDEOR_PROP_CONNECTED_CAPS "connected-caps"

/* Pointer property: the program's video window. It is only stored and read back: the program
 * draws the frames itself, so the element neither shows nor draws into the window. */
#define PLVIDEOR_PROP_VIDEO_WINDOW "video-window"

/* Two action signals kept for the control interface's unused slots. Both do nothing and
 * return TRUE:
 *   gboolean ok; g_signal_emit_by_name (sink, PLVIDEOR_SIGNAL_RESERVED_1, argument, &ok);
 *   g_signal_emit_by_name (sink, PLVIDEOR_SIGNAL_RESERVED_2, &ok); */
#define PLVIDEOR_SIGNAL_RESERVED_1 "reserved-slot-1"
#define PLVIDEOR_SIGNAL_RESERVED_2 "reserved-slot-2"

#endif /* PLVIDEOR_VIDEO_RENDERER_CONTROL_H */
