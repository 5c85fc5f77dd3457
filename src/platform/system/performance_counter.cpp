/*
 * Builds the counter on the monotonic clock in nanoseconds, so the frequency is fixed at one
 * billion. Traces are sent at debug level to a Qt logging category.
 */
#include "platform/system/performance_counter.h"

#include <ctime>

#include <QLoggingCategory>
#include <QString>

namespace Platform {

Q_LOGGING_CATEGORY(lcTrace, "docuvio.trace", QtInfoMsg)

std::int64_t QueryPerformanceCounter()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 500 ns give 2'000'000'500.
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t QueryPerformanceFrequency()
{
    return 1'000'000'000;
}

void DebugOutput(const std::u16string &text)
{
    qCDebug(lcTrace).noquote() << QString::fromStdU16String(text);
}

} // namespace Platform
