// DShowPlay: the playback page. Video playback is not built yet: until then the page shows
// the pictures the user opens (as its background) and the drawing over them.
#pragma once

#include "media/capture/capture_object.h"

namespace Zivi {

class DShowPlay : public CPreview {
protected:
    using CPreview::CPreview;
    ~DShowPlay() override = default;
};

} // namespace Zivi
