/* The renderer plug-in's video sink: hands every frame to the program's call-back. */
#ifndef GST_PL_VIDEO_SINK_H
#define GST_PL_VIDEO_SINK_H

#include <gst/video/gstvideosink.h>

G_BEGIN_DECLS

#define GST_TYPE_PL_VIDEO_SINK (gst_pl_video_sink_get_type ())
G_DECLARE_FINAL_TYPE (GstPlVideoSink, gst_pl_video_sink, GST, PL_VIDEO_SINK, GstVideoSink)

GST_ELEMENT_REGISTER_DECLARE (plvideosink);

G_END_DECLS

#endif /* GST_PL_VIDEO_SINK_H */
