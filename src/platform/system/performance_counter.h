// A monotonic high-resolution counter and the debugger output channel.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

std::int64_t QueryPerformanceCounter();
std::int64_t QueryPerformanceFrequency(); // counts per second

// Short developer traces. They go to the "docuvio.trace" logging category, which is off
// unless enabled, e.g. QT_LOGGING_RULES="docuvio.trace.debug=true".
void DebugOutput(const std::u16string &text);

} // namespace Platform
