// A path inside the build tree, found from the running program's own folder (build/tests or
// build/bench), so that no build folder is compiled into a test and a build in another folder
// compiles to the same objects.
#pragma once

#include <climits>
#include <string>

#include <unistd.h>

namespace Zivi::Testing {

// `relative` below the build tree's top, for example "bin/Resources".
inline std::string BuildTreePath(const std::string &relative)
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    std::string top = length > 0 ? std::string(program, static_cast<std::size_t>(length)) : ".";
    for (int level = 0; level < 2; ++level) {
        const std::size_t slash = top.rfind('/');
        top = slash == std::string::npos ? "." : top.substr(0, slash);
    }
    return top + "/" + relative;
}

} // namespace Zivi::Testing
