// Where the program's "Resources" folder is, found from the folder of the program file
// (never the working folder): beside the program, as in the build folder, else where
// `cmake --install` puts it, "../share/docuvio-pro/Resources" from the program's folder.
#pragma once

#include <QString>

namespace Platform {

// The "Resources" folder for a program in programFolder (given with a closing "/"), with a
// closing "/": "Resources/" inside programFolder when that folder exists, else the
// installed folder relative to it when that exists (path cleaned), else the one beside the
// program. An empty programFolder gives "Resources/", relative to the working folder.
QString ResourcesFolderFor(const QString &programFolder);

// ResourcesFolderFor the running program's folder, looked up once.
QString ProgramResourcesFolder();

} // namespace Platform
