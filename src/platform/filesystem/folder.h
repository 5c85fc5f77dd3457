// Single-level folder operations on "/"-separated paths.
#pragma once

#include <QStringView>

namespace Platform {

// The longest path the file system accepts, in bytes of its encoded form (PATH_MAX
// without the terminating zero).
qsizetype PathLimit();

// True when the path names an existing folder (following symbolic links).
bool IsFolder(QStringView path);

// Creates one folder (its parent must exist). True when the folder exists afterwards,
// also when another thread or process made it first.
bool CreateFolder(QStringView path);

} // namespace Platform
