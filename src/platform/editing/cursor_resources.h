// The program's cursors by resource number: a picture in the "Cursors" folder of the
// resources with its hotspot, as listed in Cursors/Cursors.ini.
#pragma once

#include "platform/window/window_api.h"

namespace Platform {

// The cursor, loaded once and kept; null (with ERROR_FILE_NOT_FOUND) when the number is
// not listed or its picture cannot be read.
HCURSOR LoadCursorResource(int number);

} // namespace Platform
