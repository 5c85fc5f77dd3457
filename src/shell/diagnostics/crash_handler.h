// The crash handler: on a fatal signal it writes "QuarvelDumpfile.dmp" and the register
// line of the log into the private temporary folder, then the process ends.
#pragma once

#include <cstdint>

namespace Zivi {

inline constexpr const char *kDumpFileName = "QuarvelDumpfile.dmp";

// Bit 0 set installs the handler. The folder is looked up now, so that the handler itself
// needs no allocation.
void InstallExceptionFilter(std::uint32_t flags);

} // namespace Zivi
