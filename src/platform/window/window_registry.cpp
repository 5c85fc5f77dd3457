/*
 * Holds the process-wide table of registered window classes and the set of live windows, every
 * access taken under one mutex; Instance returns the single shared registry.
 */
#include "platform/window/window_registry.h"

namespace Platform {

WindowRegistry &WindowRegistry::Instance()
{
    static WindowRegistry registry;
    return registry;
}

bool WindowRegistry::AddClass(const WindowClass &windowClass)
{
    std::lock_guard guard(lock_);
    // A duplicate name leaves the first class in place and answers false.
    return classes_.emplace(windowClass.name, windowClass).second;
}

bool WindowRegistry::FindClass(const std::string &name, WindowClass *out)
{
    std::lock_guard guard(lock_);
    const auto found = classes_.find(name);
    if (found == classes_.end()) return false;
    *out = found->second;
    return true;
}

void WindowRegistry::AddWindow(NativeWindow *window)
{
    std::lock_guard guard(lock_);
    live_.insert(window);
}

void WindowRegistry::RemoveWindow(NativeWindow *window)
{
    std::lock_guard guard(lock_);
    live_.erase(window);
}

} // namespace Platform
