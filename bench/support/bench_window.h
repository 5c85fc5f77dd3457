// A shown top-level window of the preview pane's size (900 x 500), for the benches that
// present pages on the screen, and running the event loop for a while.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace BenchSupport {

inline void RunEvents(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

inline HWND MakePaneWindow(const char *className)
{
    Platform::WindowClass windowClass;
    windowClass.name = className;
    windowClass.procedure = &Platform::DefWindowProc;
    windowClass.background = Qt::black;
    Platform::RegisterWindowClass(windowClass);
    Platform::CreateWindowParams params;
    params.className = windowClass.name;
    params.width = 900;
    params.height = 500;
    HWND window = Platform::CreateNativeWindow(params);
    Platform::ShowWindow(window, true);
    RunEvents(std::chrono::milliseconds(500));
    return window;
}

} // namespace BenchSupport
