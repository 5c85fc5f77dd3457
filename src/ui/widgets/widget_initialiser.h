// The start-up of a widget's device resources: a short-lived thread per widget and the
// event that tells painting and the icon setters that the resources exist.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/window/messages.h"
#include "base/com_ptr.h"

namespace Zivi {

// A manual-reset event, clear at start.
class ReadyEvent {
public:
    void Set();
    bool IsSet() const;
    // Waits at most the given milliseconds; whether the event is set.
    bool Wait(int milliseconds) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

// Posted by an initialiser thread to its widget's window once the device resources exist:
// what needs the user-interface thread (text formats and layouts) is done on receipt.
inline constexpr UINT kWidgetReadyMessage = WM_USER + 0x301;

// Runs work on a detached thread; when no thread can be started, runs it on the caller.
// keepAlive holds the widget while the thread runs and is released on the user-interface
// thread afterwards, so that a widget whose window went away meanwhile is never destroyed
// on the initialiser thread.
void StartInitialiserThread(ComPtr<IUnknown> keepAlive, std::function<void()> work);

} // namespace Zivi
