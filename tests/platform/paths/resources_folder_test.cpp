// Where the program finds its Resources folder: beside it first (the build folder), else
// the installed tree's share/docuvio-pro/Resources, never the working folder.
#include "platform/paths/resources_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Platform;

namespace {

struct Layout {
    const char *name;
    bool beside;
    bool installed;
    const char *expected; // relative to the prefix
};

class ResourcesFolderLayouts : public testing::TestWithParam<Layout> { };

TEST_P(ResourcesFolderLayouts, FoundFromTheProgramFolder)
{
    const Layout &layout = GetParam();
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath("bin"));
    if (layout.beside) {
        ASSERT_TRUE(root.mkpath("bin/Resources"));
    }
    if (layout.installed) {
        ASSERT_TRUE(root.mkpath("share/docuvio-pro/Resources"));
    }
    // A Resources folder in the working folder is never taken.
    ASSERT_TRUE(root.mkpath("Resources"));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(prefix.path()));

    const QString found = ResourcesFolderFor(prefix.path() + "/bin/");
    QDir::setCurrent(cwd);
    EXPECT_EQ(found, prefix.path() + "/" + layout.expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ResourcesFolderLayouts,
    testing::Values(Layout { "BuildFolder", true, false, "bin/Resources/" },
        Layout { "BesideWinsOverInstalled", true, true, "bin/Resources/" },
        Layout { "InstalledTree", false, true, "share/docuvio-pro/Resources/" },
        Layout { "NeitherNamesTheOneBeside", false, false, "bin/Resources/" }),
    [](const testing::TestParamInfo<Layout> &tested) { return std::string(tested.param.name); });

TEST(ResourcesFolder, WithoutAProgramFolderIsRelative)
{
    EXPECT_EQ(ResourcesFolderFor(QString()), QStringLiteral("Resources/"));
}

} // namespace
