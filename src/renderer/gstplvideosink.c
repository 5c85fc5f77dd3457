/* plvideosink: a video sink that draws nothing itself. It takes 32-bit BGRx frames, waits for
 * each one's presentation time on the pipeline clock like any video sink, and then hands the
 * frame to the call-back the program has set (see plvideor/video_renderer_control.h). The
 * program draws the frames.
 *
 *   gst-launch-1.0 videotestsrc ! videoconvert ! plvideosink
 */
#include "gstplvideosink.h"

#include "plvideor/video_renderer_control.h"

#include <gst/video/video.h>

GST_DEBUG_CATEGORY_STATIC (gst_pl_video_sink_debug);
#define GST_CAT_DEFAULT gst_pl_video_sink_debug

struct _GstPlVideoSink
{
  GstVideoSink parent;

  /* Guards callback, and is held while the call-back runs, so that whoever replaces the
   * call-back waits until the streaming thread has left it. A leaf lock: nothing else is
   * taken under it apart from what the call-back itself takes. */
  GMutex callback_lock;
  PlVideoFrameCallback callback;        /* buffer == NULL: none */

  /* Under the object lock. */
  GstCaps *connected_caps;
  GstVideoInfo info;
  gpointer video_window;
};

enum
{
  PROP_0,
  PROP_FRAME_CALLBACK,
  PROP_CONNECTED_CAPS,
  PROP_VIDEO_WINDOW,
  N_PROPERTIES
};

static GParamSpec *properties[N_PROPERTIES];

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE ("sink",
    GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS (GST_VIDEO_CAPS_MAKE ("BGRx")));

static void gst_pl_video_sink_set_property (GObject * object, guint prop_id,
    const GValue * value, GParamSpec * pspec);
static void gst_pl_video_sink_get_property (GObject * object, guint prop_id,
    GValue * value, GParamSpec * pspec);
static void gst_pl_video_sink_constructed (GObject * object);
static void gst_pl_video_sink_finalize (GObject * object);
static gboolean gst_pl_video_sink_stop (GstBaseSink * base_sink);
static gboolean gst_pl_video_sink_set_info (GstVideoSink * video_sink,
    GstCaps * caps, const GstVideoInfo * info);
static GstFlowReturn gst_pl_video_sink_show_frame (GstVideoSink * video_sink,
    GstBuffer * buffer);
static gboolean gst_pl_video_sink_reserved_slot_1 (GstPlVideoSink * self,
    gpointer argument);
static gboolean gst_pl_video_sink_reserved_slot_2 (GstPlVideoSink * self);

#define gst_pl_video_sink_parent_class parent_class
G_DEFINE_TYPE (GstPlVideoSink, gst_pl_video_sink, GST_TYPE_VIDEO_SINK);
/* Rank none: the rank stands for "never use for automatic pipeline building". autovideosink,
 * playbin and decodebin consider only elements of marginal rank and above, so they never pick
 * this sink; the program asks for it by name. */
GST_ELEMENT_REGISTER_DEFINE (plvideosink, PLVIDEOR_ELEMENT_FACTORY, GST_RANK_NONE,
    GST_TYPE_PL_VIDEO_SINK);

static void
gst_pl_video_sink_class_init (GstPlVideoSinkClass * klass)
{
  GObjectClass *gobject_class = G_OBJECT_CLASS (klass);
  GstElementClass *element_class = GST_ELEMENT_CLASS (klass);
  GstBaseSinkClass *base_sink_class = GST_BASE_SINK_CLASS (klass);
  GstVideoSinkClass *video_sink_class = GST_VIDEO_SINK_CLASS (klass);

  gobject_class->set_property = gst_pl_video_sink_set_property;
  gobject_class->get_property = gst_pl_video_sink_get_property;
  gobject_class->constructed = gst_pl_video_sink_constructed;
  gobject_class->finalize = gst_pl_video_sink_finalize;

  /**
   * plvideosink:frame-callback:
   *
   * A PlVideoFrameCallback * whose contents the element copies; NULL clears. The element
   * calls its release function when it lets go of it. Frames reach it on the streaming
   * thread at their presentation time.
   */
  properties[PROP_FRAME_CALLBACK] =
      g_param_spec_pointer (PLVIDEOR_PROP_FRAME_CALLBACK, "Frame call-back",
      "The program's call-back that receives every frame (PlVideoFrameCallback *)",
      G_PARAM_WRITABLE | G_PARAM_STATIC_STRINGS);

  /**
   * plvideosink:connected-caps:
   *
   * The caps the sink pad is connected with; NULL before negotiation and after stopping.
   * Notified on the streaming thread.
   */
  properties[PROP_CONNECTED_CAPS] =
      g_param_spec_boxed (PLVIDEOR_PROP_CONNECTED_CAPS, "Connected caps",
      "The format of the frames the call-back receives", GST_TYPE_CAPS,
      G_PARAM_READABLE | G_PARAM_STATIC_STRINGS);

  /**
   * plvideosink:video-window:
   *
   * The program's video window, only stored: the program draws the frames itself, so the
   * element never shows or touches the window.
   */
  properties[PROP_VIDEO_WINDOW] =
      g_param_spec_pointer (PLVIDEOR_PROP_VIDEO_WINDOW, "Video window",
      "The program's video window (stored only)",
      G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);

  g_object_class_install_properties (gobject_class, N_PROPERTIES, properties);

  /**
   * plvideosink::reserved-slot-1:
   * @sink: the element
   * @argument: ignored
   *
   * An unused slot of the control interface: does nothing.
   *
   * Returns: TRUE
   */
  g_signal_new_class_handler (PLVIDEOR_SIGNAL_RESERVED_1,
      G_TYPE_FROM_CLASS (klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
      G_CALLBACK (gst_pl_video_sink_reserved_slot_1), NULL, NULL, NULL,
      G_TYPE_BOOLEAN, 1, G_TYPE_POINTER);

  /**
   * plvideosink::reserved-slot-2:
   * @sink: the element
   *
   * An unused slot of the control interface: does nothing.
   *
   * Returns: TRUE
   */
  g_signal_new_class_handler (PLVIDEOR_SIGNAL_RESERVED_2,
      G_TYPE_FROM_CLASS (klass), G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
      G_CALLBACK (gst_pl_video_sink_reserved_slot_2), NULL, NULL, NULL,
      G_TYPE_BOOLEAN, 0);

  gst_element_class_set_static_metadata (element_class,
      PLVIDEOR_ELEMENT_LONG_NAME, "Sink/Video",
      "Hands every 32-bit BGRx frame, at its presentation time, to the program's call-back",
      "Docuvio Pro");
  gst_element_class_add_static_pad_template (element_class, &sink_template);

  base_sink_class->stop = GST_DEBUG_FUNCPTR (gst_pl_video_sink_stop);
  video_sink_class->set_info = GST_DEBUG_FUNCPTR (gst_pl_video_sink_set_info);
  video_sink_class->show_frame =
      GST_DEBUG_FUNCPTR (gst_pl_video_sink_show_frame);

  GST_DEBUG_CATEGORY_INIT (gst_pl_video_sink_debug, PLVIDEOR_ELEMENT_FACTORY, 0,
      "Video sink handing frames to the program's call-back");
}

static void
gst_pl_video_sink_init (GstPlVideoSink * self)
{
  g_mutex_init (&self->callback_lock);
  gst_video_info_init (&self->info);
}

static void
gst_pl_video_sink_constructed (GObject * object)
{
  G_OBJECT_CLASS (parent_class)->constructed (object);

  /* Each frame reaches the call-back once, when it is played: not a second time as the
   * picture shown while paused. (A construct property of the base class, so it is set
   * here, after construction, rather than in init.) */
  g_object_set (object, "show-preroll-frame", FALSE, NULL);
}

/* Stores a copy of callback (NULL or no buffer function: none) and releases the one it
 * replaces, after the streaming thread has left it. */
static void
gst_pl_video_sink_replace_callback (GstPlVideoSink * self,
    const PlVideoFrameCallback * callback)
{
  PlVideoFrameCallback next = { NULL, NULL, NULL };
  PlVideoFrameCallback previous;

  if (callback != NULL && callback->buffer != NULL)
    next = *callback;

  g_mutex_lock (&self->callback_lock);
  previous = self->callback;
  if (previous.buffer == next.buffer && previous.user == next.user
      && previous.release == next.release) {
    g_mutex_unlock (&self->callback_lock);
    return;
  }
  self->callback = next;
  g_mutex_unlock (&self->callback_lock);

  GST_DEBUG_OBJECT (self, "frame call-back %p (user %p) replaces %p (user %p)",
      next.buffer, next.user, previous.buffer, previous.user);
  if (previous.buffer != NULL && previous.release != NULL)
    previous.release (previous.user);
}

static void
gst_pl_video_sink_set_property (GObject * object, guint prop_id,
    const GValue * value, GParamSpec * pspec)
{
  GstPlVideoSink *self = GST_PL_VIDEO_SINK (object);

  switch (prop_id) {
    case PROP_FRAME_CALLBACK:
      gst_pl_video_sink_replace_callback (self, g_value_get_pointer (value));
      break;
    case PROP_VIDEO_WINDOW:
      GST_OBJECT_LOCK (self);
      self->video_window = g_value_get_pointer (value);
      GST_OBJECT_UNLOCK (self);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID (object, prop_id, pspec);
      break;
  }
}

static void
gst_pl_video_sink_get_property (GObject * object, guint prop_id,
    GValue * value, GParamSpec * pspec)
{
  GstPlVideoSink *self = GST_PL_VIDEO_SINK (object);

  switch (prop_id) {
    case PROP_CONNECTED_CAPS:
      GST_OBJECT_LOCK (self);
      g_value_set_boxed (value, self->connected_caps);
      GST_OBJECT_UNLOCK (self);
      break;
    case PROP_VIDEO_WINDOW:
      GST_OBJECT_LOCK (self);
      g_value_set_pointer (value, self->video_window);
      GST_OBJECT_UNLOCK (self);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID (object, prop_id, pspec);
      break;
  }
}

static void
gst_pl_video_sink_finalize (GObject * object)
{
  GstPlVideoSink *self = GST_PL_VIDEO_SINK (object);

  gst_pl_video_sink_replace_callback (self, NULL);
  gst_caps_replace (&self->connected_caps, NULL);
  g_mutex_clear (&self->callback_lock);

  G_OBJECT_CLASS (parent_class)->finalize (object);
}

static void
gst_pl_video_sink_set_connected_caps (GstPlVideoSink * self, GstCaps * caps,
    const GstVideoInfo * info)
{
  GST_OBJECT_LOCK (self);
  gst_caps_replace (&self->connected_caps, caps);
  if (info != NULL)
    self->info = *info;
  else
    gst_video_info_init (&self->info);
  GST_OBJECT_UNLOCK (self);

  g_object_notify_by_pspec (G_OBJECT (self), properties[PROP_CONNECTED_CAPS]);
}

static gboolean
gst_pl_video_sink_stop (GstBaseSink * base_sink)
{
  gst_pl_video_sink_set_connected_caps (GST_PL_VIDEO_SINK (base_sink), NULL,
      NULL);
  if (GST_BASE_SINK_CLASS (parent_class)->stop != NULL)
    return GST_BASE_SINK_CLASS (parent_class)->stop (base_sink);
  return TRUE;
}

static gboolean
gst_pl_video_sink_set_info (GstVideoSink * video_sink, GstCaps * caps,
    const GstVideoInfo * info)
{
  GstPlVideoSink *self = GST_PL_VIDEO_SINK (video_sink);

  GST_INFO_OBJECT (self, "connected with %" GST_PTR_FORMAT, caps);
  gst_pl_video_sink_set_connected_caps (self, caps, info);
  return TRUE;
}

/* The frame's running time in seconds, 0.0 without a time stamp. */
static gdouble
gst_pl_video_sink_sample_time (GstPlVideoSink * self, GstBuffer * buffer)
{
  GstClockTime running_time;

  if (!GST_BUFFER_PTS_IS_VALID (buffer))
    return 0.0;
  running_time = gst_segment_to_running_time (&GST_BASE_SINK (self)->segment,
      GST_FORMAT_TIME, GST_BUFFER_PTS (buffer));
  if (!GST_CLOCK_TIME_IS_VALID (running_time))
    return 0.0;
  return (gdouble) running_time / GST_SECOND;
}

/* Called by the base class on the streaming thread once the clock has reached the frame's
 * presentation time. */
static GstFlowReturn
gst_pl_video_sink_show_frame (GstVideoSink * video_sink, GstBuffer * buffer)
{
  GstPlVideoSink *self = GST_PL_VIDEO_SINK (video_sink);
  GstVideoInfo info;
  GstVideoFrame frame;
  int result;

  g_mutex_lock (&self->callback_lock);
  if (self->callback.buffer == NULL) {
    g_mutex_unlock (&self->callback_lock);
    GST_LOG_OBJECT (self, "no call-back: frame %" GST_PTR_FORMAT " consumed",
        buffer);
    return GST_FLOW_OK;
  }

  GST_OBJECT_LOCK (self);
  info = self->info;
  GST_OBJECT_UNLOCK (self);
  if (!gst_video_frame_map (&frame, &info, buffer, GST_MAP_READ)) {
    g_mutex_unlock (&self->callback_lock);
    GST_ELEMENT_ERROR (self, RESOURCE, READ, ("Could not read a video frame."),
        ("mapping %" GST_PTR_FORMAT " failed", buffer));
    return GST_FLOW_ERROR;
  }

  result = self->callback.buffer (self->callback.user,
      gst_pl_video_sink_sample_time (self, buffer),
      GST_VIDEO_FRAME_PLANE_DATA (&frame, 0),
      (long) GST_VIDEO_FRAME_PLANE_STRIDE (&frame, 0) * GST_VIDEO_FRAME_HEIGHT (&frame),
      GST_VIDEO_FRAME_WIDTH (&frame), GST_VIDEO_FRAME_HEIGHT (&frame),
      GST_VIDEO_FRAME_PLANE_STRIDE (&frame, 0));
  g_mutex_unlock (&self->callback_lock);
  gst_video_frame_unmap (&frame);

  if (result < 0) {
    GST_ELEMENT_ERROR (self, STREAM, FAILED,
        ("The program's frame call-back failed."),
        ("result 0x%08x", (unsigned int) result));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

static gboolean
gst_pl_video_sink_reserved_slot_1 (GstPlVideoSink * self, gpointer argument)
{
  GST_DEBUG_OBJECT (self, "reserved slot 1 (%p): nothing to do", argument);
  return TRUE;
}

static gboolean
gst_pl_video_sink_reserved_slot_2 (GstPlVideoSink * self)
{
  GST_DEBUG_OBJECT (self, "reserved slot 2: nothing to do");
  return TRUE;
}
