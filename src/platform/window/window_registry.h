// Process-wide bookkeeping of the window layer: registered classes and live windows.
// Handles of windows that were destroyed are recognised as invalid, as the platform does.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/window/window_api.h"

namespace Platform {

class WindowRegistry {
public:
    static WindowRegistry &Instance();

    bool AddClass(const WindowClass &windowClass);
    bool FindClass(const std::string &name, WindowClass *out);

    void AddWindow(NativeWindow *window);
    void RemoveWindow(NativeWindow *window);

    // Runs action(window) with the registry locked when window is alive, so that the window
    // cannot be deleted meanwhile. False when the handle is not a live window.
    template <class Action>
    bool WithLiveWindow(NativeWindow *window, Action &&action)
    {
        std::lock_guard guard(lock_);
        if (!window || !live_.contains(window)) return false;
        action(window);
        return true;
    }

private:
    std::mutex lock_; // guards classes_ and live_
    std::map<std::string, WindowClass> classes_;
    std::set<NativeWindow *> live_;
};

} // namespace Platform
