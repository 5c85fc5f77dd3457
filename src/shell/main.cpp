// The program's entry point.
#include <cstdio>

#include "platform/window/display_check.h"
#include "platform/window/single_instance.h"
#include "platform/window/ui_runtime.h"
#include "shell/application/quarvel_application.h"
#include "shell/diagnostics/crash_handler.h"
#include "shell/diagnostics/machine_record.h"

int main(int argc, char **argv)
{
    // Without a display the toolkit would abort: an ordinary start-up failure, told as one.
    if (const std::string problem = Platform::DisplayProblem(argc, argv); !problem.empty()) {
        std::fprintf(stderr, "docuvio-pro: %s\n", problem.c_str());
        return 1;
    }
    Zivi::InstallExceptionFilter(1);
    Platform::UiRuntime runtime(argc, argv);
    // A second start brings the running copy to the front instead.
    const std::unique_ptr<Platform::SingleInstance> instance = Platform::SingleInstance::Claim();
    if (!instance) return 0;

    ComPtr<Zivi::WindowApiHelpers::IWindowApplication> application;
    const HRESULT hr = SharedObject<Zivi::QuarvelApplication>::Create(&application);
    Zivi::LogAdapters();
    Zivi::LogOsVersion();
    if (SUCCEEDED(hr)) application->RunMessageLoop();
    application = nullptr;
    return 0;
}
