// Runs the default GLib main context until a condition holds or a time limit passes, for
// tests of code that reports through that context (bus watches, timeouts). Each blocking
// iteration is bounded by a short timer, so the limit is kept without sleeping.
#pragma once

#include <glib.h>

#include <chrono>

template <class Condition>
bool RunMainContextUntil(
    Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const guint tick = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool met = condition();
    while (!met && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        met = condition();
    }
    g_source_remove(tick);
    return met;
}
