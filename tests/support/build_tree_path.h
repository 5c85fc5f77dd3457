// A path inside the build tree, found from the running program's own folder (build/tests or
// build/bench), so that no build folder is compiled into a test and a build in another folder
// compiles to the same objects.
#pragma once

#include <string>

#include <QDir>

#include "platform/filesystem/program_folder.h"

namespace Zivi::Testing {

// `relative` below the build tree's top, for example "bin/Resources" (a closing "/" stays).
inline std::string BuildTreePath(const std::string &relative)
{
    std::string path = QDir::cleanPath(
        Platform::ProgramFolder() + QStringLiteral("../") + QString::fromStdString(relative))
                           .toStdString();
    if (!relative.empty() && relative.back() == '/') path += '/';
    return path;
}

} // namespace Zivi::Testing
