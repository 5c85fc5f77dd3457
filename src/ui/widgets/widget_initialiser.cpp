/*
 * Runs widget start-up work on detached threads and signals the end of that work through a
 * mutex-guarded flag and a condition variable.
 */
#include "ui/widgets/widget_initialiser.h"

#include <chrono>
#include <system_error>
#include <thread>

#include <QCoreApplication>

namespace Zivi {

void ReadyEvent::Set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // Notifying after unlocking lets woken waiters take the mutex at once.
    changed_.notify_all();
}

bool ReadyEvent::IsSet() const
{
    std::lock_guard lock(mutex_);
    return set_;
}

bool ReadyEvent::Wait(int milliseconds) const
{
    std::unique_lock lock(mutex_);
    // The predicate makes the result the flag's value on return, so a timeout gives false and
    // spurious wakeups are ignored.
    return changed_.wait_for(
        lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
}

void StartInitialiserThread(ComPtr<IUnknown> keepAlive, std::function<void()> work)
{
    auto run = [keepAlive, work]() mutable {
        work();
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) return;
        // The last reference may be this one: drop it where the widget's window lives.
        QMetaObject::invokeMethod(
            application, [held = std::move(keepAlive)]() mutable { held = nullptr; },
            Qt::QueuedConnection);
        keepAlive = nullptr;
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error &) {
        run();
    }
}

} // namespace Zivi
