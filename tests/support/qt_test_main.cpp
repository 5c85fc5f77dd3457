// Runs GoogleTest inside the program's UI runtime, so tests can make windows and pictures.
// Without a display chosen, windows are made offscreen.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/window/ui_runtime.h"

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    Platform::UiRuntime runtime(argc, argv);
    return RUN_ALL_TESTS();
}
