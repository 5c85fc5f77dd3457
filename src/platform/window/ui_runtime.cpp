#include "platform/window/ui_runtime.h"

#include <QApplication>

namespace Platform {

UiRuntime::UiRuntime(int &argc, char **argv)
{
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
