/*
 * Two process-wide atomics: g_running counts resets in progress, and g_pending records a reset
 * asked for meanwhile, which only the outermost Leave clears and reports.
 */
#include "drawing/device/reset_guard.h"

#include <atomic>

namespace Zivi {

namespace {
std::atomic<int> g_running {0};
std::atomic<bool> g_pending {false};
} // namespace

bool ResetGuard::TryEnter()
{
    int expected = 0;
    if (g_running.compare_exchange_strong(expected, 1)) return true;
    g_pending.store(true);
    return false;
}

bool ResetGuard::Leave()
{
    bool rerun = false;
    if (g_running.load() == 1) rerun = g_pending.exchange(false);
    g_running.fetch_sub(1);
    return rerun;
}

} // namespace Zivi
