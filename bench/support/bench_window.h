// A shown top-level window of the preview pane's size (900 x 500), for the benches that
// present pages on the screen.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace BenchSupport {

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
    QEventLoop shown;
    QTimer::singleShot(std::chrono::milliseconds(500), &shown, &QEventLoop::quit);
    shown.exec();
    return window;
}

} // namespace BenchSupport
