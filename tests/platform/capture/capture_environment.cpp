// The capture tests run GStreamer, and write the program's log into a folder of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gst/gst.h>

namespace {

class CaptureEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        char folder[] = "/tmp/docuvio-capture-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        setenv("XDG_STATE_HOME", folder, 1);
        gst_init(nullptr, nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

private:
    std::string folder_;
};

[[maybe_unused]] testing::Environment *const kEnvironment
    = testing::AddGlobalTestEnvironment(new CaptureEnvironment);

} // namespace
