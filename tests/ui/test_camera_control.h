// For the pane tests with the test camera: plugging and unplugging it through its control
// file (DOCUVIO_TEST_CAMERA), running the event loop (Qt's and the GLib main context's)
// until what follows has happened, and a main-window fixture that starts with the camera
// plugged, the built-in English texts and private per-user folders.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdlib>
#include <fstream>

#include "platform/camera/test_camera.h"
#include "private_folders.h"
#include "settings/localisation.h"
#include "ui_test_support.h"

namespace Zivi::Testing {

// "plugged" or "unplugged".
inline void WriteControlFile(const char *state)
{
    std::ofstream(std::getenv(Platform::kTestCameraVariable)) << state << "\n";
}

// Runs the event loop until the condition holds, for ten seconds at the most.
template <class Condition> bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class TestCameraFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv(Platform::kTestCameraVariable), nullptr);
        WriteControlFile("plugged");
        LoadLanguageTables(QStringLiteral("/nonexistent/"), 1033); // the built-in English texts
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        WriteControlFile("plugged");
        MainWindowFixture::TearDown();
    }

    PrivateFolders folders;
};

} // namespace Zivi::Testing
