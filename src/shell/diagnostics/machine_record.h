// The machine record written to the log at every start.
#pragma once

#include <string>

namespace Zivi {

// Five lines per graphics adapter: description, device id and the three memory sizes.
void LogAdapters(const std::string &root = "");
// "Os name:%s;\tMajorVersion:%d;\tMinorVersion%d" with the distribution's name and the
// kernel's version numbers.
void LogOsVersion(const std::string &root = "");

} // namespace Zivi
