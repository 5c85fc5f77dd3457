#include "platform/window/ui_runtime.h"

#include <QApplication>

namespace Platform {

UiRuntime::UiRuntime(int &argc, char **argv)
{
    // One name for the desktop: the installed desktop entry docuvio-pro.desktop (whose Icon
    // and StartupWMClass are docuvio-pro too) and the window class the toolkit derives from
    // the application name, so the desktop puts the window under its launcher.
    QApplication::setApplicationName(QStringLiteral("docuvio-pro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Docuvio Pro"));
    QApplication::setDesktopFileName(QStringLiteral("docuvio-pro"));
    application_ = std::make_unique<QApplication>(argc, argv);
    // The program ends when its main window is destroyed, not when the toolkit sees the
    // last window close.
    QApplication::setQuitOnLastWindowClosed(false);
}

UiRuntime::~UiRuntime() = default;

} // namespace Platform
