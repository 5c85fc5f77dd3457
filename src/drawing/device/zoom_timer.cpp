/*
 * Keeps a registry from timer id to a QTimer and its tick callback, guarded by one mutex. Each
 * timeout looks its id up, so once StopZoomTimer erases the entry a late timeout does nothing. Ids
 * count up from 1, so 0 never names a timer.
 */
#include "drawing/device/zoom_timer.h"

#include <QTimer>
#include <map>
#include <mutex>

namespace Zivi {

namespace {

struct Entry {
    QTimer *timer = nullptr;
    std::function<void()> tick;
};

std::mutex g_lock;
std::map<ZoomTimerId, Entry> g_timers;
ZoomTimerId g_nextId = 1;

void Tick(ZoomTimerId id)
{
    std::function<void()> tick;
    {
        std::lock_guard lock(g_lock);
        const auto found = g_timers.find(id);
        if (found == g_timers.end()) return;
        tick = found->second.tick;
    }
    // The callback is copied and the lock released before it runs, so a tick may start or stop
    // timers without waiting on g_lock.
    tick();
}

} // namespace

ZoomTimerId StartZoomTimer(int intervalMs, std::function<void()> tick)
{
    auto *timer = new QTimer();
    ZoomTimerId id = 0;
    {
        std::lock_guard lock(g_lock);
        id = g_nextId++;
        g_timers[id] = Entry {timer, std::move(tick)};
    }
    // The timer is the connection's context, so the lambda runs in the timer's own thread.
    QObject::connect(timer, &QTimer::timeout, timer, [id] { Tick(id); });
    timer->start(intervalMs);
    return id;
}

void StopZoomTimer(ZoomTimerId id)
{
    QTimer *timer = nullptr;
    {
        std::lock_guard lock(g_lock);
        const auto found = g_timers.find(id);
        if (found == g_timers.end()) return;
        timer = found->second.timer;
        g_timers.erase(found);
    }
    // Deleted by its own thread's loop, so a stop from any thread is safe.
    QMetaObject::invokeMethod(timer, [timer] { timer->stop(); timer->deleteLater(); }, Qt::QueuedConnection);
}

bool ZoomTimerRunning(ZoomTimerId id)
{
    std::lock_guard lock(g_lock);
    return g_timers.count(id) != 0;
}

} // namespace Zivi
