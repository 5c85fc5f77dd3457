// The capture tests run GStreamer with a registry of their own that also holds the renderer
// plug-in built with them, and write the program's log into a folder of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gst/gst.h>

#include "build_tree_path.h"

namespace {

class CaptureEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        char folder[] = "/tmp/docuvio-capture-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        setenv("XDG_STATE_HOME", folder, 1);
        setenv("GST_REGISTRY", (folder_ + "/registry.bin").c_str(), 1);
        setenv("GST_PLUGIN_PATH", Zivi::Testing::BuildTreePath(DOCUVIO_RENDERER_PLUGIN_DIR).c_str(), 1);
        gst_init(nullptr, nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

private:
    std::string folder_;
};

[[maybe_unused]] testing::Environment *const kEnvironment
    = testing::AddGlobalTestEnvironment(new CaptureEnvironment);

} // namespace
