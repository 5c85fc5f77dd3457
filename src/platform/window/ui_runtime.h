// The UI thread's runtime: the toolkit application object that runs the message loop.
// Exactly one exists, made by the entry point (or a test) on the thread that will run it.
#pragma once

#include <memory>

class QApplication;

namespace Platform {

class UiRuntime {
public:
    UiRuntime(int &argc, char **argv);
    ~UiRuntime();
    UiRuntime(const UiRuntime &) = delete;
    UiRuntime &operator=(const UiRuntime &) = delete;

private:
    std::unique_ptr<QApplication> application_;
};

} // namespace Platform
