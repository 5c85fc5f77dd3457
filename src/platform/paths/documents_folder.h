// The user's documents folder (XDG_DOCUMENTS_DIR from the user's folder settings, else
// ~/Documents), without a closing "/".
#pragma once

#include <QString>

namespace Platform {

QString DocumentsFolder();

} // namespace Platform
