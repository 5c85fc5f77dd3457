/* The renderer plug-in: one video sink, plvideosink, that the program finds through
 * GStreamer's registry once plvideor-register has installed the plug-in for the user. */
#include "gstplvideosink.h"

#include "plvideor/video_renderer_control.h"

static gboolean
plugin_init (GstPlugin * plugin)
{
  return GST_ELEMENT_REGISTER (plvideosink, plugin);
}

GST_PLUGIN_DEFINE (GST_VERSION_MAJOR, GST_VERSION_MINOR, plvideor,
    "Video sink handing the frames of the program's capture pipeline to its call-back",
    plugin_init, PLVIDEOR_VERSION, "Proprietary", "Docuvio Pro", "Docuvio Pro")
