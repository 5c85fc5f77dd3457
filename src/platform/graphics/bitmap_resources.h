// Pictures of the program by resource number and type ("PNG", "ICON", ...), and the
// program's "Resources" folder.
#pragma once

#include <QString>

namespace Platform {

// The "Resources" folder: $DOCUVIO_RESOURCES_DIR when set (the tests point it at the build's
// folder), else the program's own (platform/paths/resources_folder.h). No closing "/".
QString ResourcesFolder();

// Registers where resource (number, type) lives: a Qt resource path (":/..."), an absolute
// path, or a file name inside the "Resources" folder. A later registration replaces an
// earlier one. Thread-safe.
void RegisterBitmapResource(int number, const QString &type, const QString &location);

// The registered location resolved to a readable path; empty when not registered. The type
// is compared without regard to case.
QString FindBitmapResource(int number, const QString &type);

// The path of a file name inside the "Resources" folder; empty for names that would leave
// the folder (absolute, or with a ".." part).
QString ResourceFilePath(const QString &fileName);

} // namespace Platform
