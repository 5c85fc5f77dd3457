// The renderer plug-in's sink at the end of a camera pipeline: the pipeline's frame callback
// handed to the sink through its control properties.
#pragma once

#include "platform/capture/camera_pipeline.h"

namespace Platform {

// The factory name of the renderer plug-in's sink element.
extern const char *const kRendererFactory;

// Gives the sink the callback to call with every frame. The sink hands raw BGRx rows with
// their running time; they reach the callback as a sample with the frame's caps, a time
// segment starting at zero and the running time as its time stamp, so the capture time is
// computed as for the appsink. E_NOINTERFACE when the element is not the renderer's sink.
HRESULT AttachRendererCallback(GstElement *renderer, CameraPipeline::RendererCallback callback);

} // namespace Platform
