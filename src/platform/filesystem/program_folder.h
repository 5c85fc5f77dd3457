// The folder of the running program file.
#pragma once

#include <QString>

namespace Platform {

// The folder that holds the program file, from /proc/self/exe, with a closing "/";
// empty when it cannot be found. Independent of the working folder.
QString ProgramFolder();

} // namespace Platform
