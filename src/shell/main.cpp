// The program's entry point.
#include "platform/window/ui_runtime.h"
#include "shell/application/quarvel_application.h"
#include "shell/diagnostics/crash_handler.h"
#include "shell/diagnostics/machine_record.h"

int main(int argc, char **argv)
{
    Zivi::InstallExceptionFilter(1);
    Platform::UiRuntime runtime(argc, argv);

    ComPtr<Zivi::WindowApiHelpers::IWindowApplication> application;
    const HRESULT hr = SharedObject<Zivi::QuarvelApplication>::Create(&application);
    Zivi::LogAdapters();
    Zivi::LogOsVersion();
    if (SUCCEEDED(hr)) application->RunMessageLoop();
    application = nullptr;
    return 0;
}
