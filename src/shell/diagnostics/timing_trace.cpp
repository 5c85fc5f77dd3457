/*
 * Keeps a file-scope stack of counter readings so that begin/end pairs nest, innermost first; each
 * begin also refreshes the counter frequency that the end divides by.
 */
#include "shell/diagnostics/timing_trace.h"

#include <vector>

#include "platform/system/performance_counter.h"

namespace Zivi {

namespace {
std::vector<std::int64_t> startStack;
std::int64_t frequency = 1;
} // namespace

void TimingBegin()
{
    frequency = Platform::QueryPerformanceFrequency();
    startStack.push_back(Platform::QueryPerformanceCounter());
}

std::int64_t TimingEnd(const std::u16string &name)
{
    // Read before the stack is touched, so the bookkeeping is not counted in the span.
    const std::int64_t now = Platform::QueryPerformanceCounter();
    if (startStack.empty()) return -1;
    // With 25,000 ticks at 10,000,000 ticks per second: 25,000 × 1,000,000 / 10,000,000 = 2500 us.
    const std::int64_t start = startStack.back();
    startStack.pop_back();
    // Multiply first, as the counter's resolution is finer than a microsecond.
    const std::int64_t elapsed = (now - start) * 1'000'000 / frequency;
    const std::string digits = std::to_string(elapsed);
    Platform::DebugOutput(name + u":" + std::u16string(digits.begin(), digits.end()) + u"us");
    return elapsed;
}

} // namespace Zivi
