#include "ui/widgets/widget_initialiser.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace Zivi {

void ReadyEvent::Set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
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
    return changed_.wait_for(
        lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
}

void StartInitialiserThread(std::function<void()> work)
{
    try {
        std::thread(work).detach();
    } catch (const std::system_error &) {
        work();
    }
}

} // namespace Zivi
