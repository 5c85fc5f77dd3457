// DShowPreview: the live camera page. It shows camera frames (video mode 1) and will record
// them. The camera path and recording are not built yet: until then the page is its draw
// device alone, a black page to draw on, and no camera is ever open.
#pragma once

#include "media/capture/capture_object.h"

namespace Zivi {

class DShowPreview : public CPreview {
protected:
    using CPreview::CPreview;
    ~DShowPreview() override = default;
};

} // namespace Zivi
