// The private per-user folders: every folder the program finds through the environment lies
// in a fresh folder while they live, and the environment is as before once they end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/paths/documents_folder.h"
#include "private_folders.h"

namespace {

using Zivi::Testing::PrivateFolders;
using Zivi::Testing::ScopedEnvironment;

TEST(PrivateFolders, PointStateSettingsAndDocumentsIntoAFreshFolder)
{
    PrivateFolders folders;
    ASSERT_TRUE(QFileInfo(folders.Root()).isDir());
    EXPECT_TRUE(
        QDir(folders.Root()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(qEnvironmentVariable("XDG_STATE_HOME") + "/docuvio-pro/", folders.StateFolder());
    EXPECT_EQ(qEnvironmentVariable("XDG_CONFIG_HOME"), folders.ConfigFolder());
    EXPECT_EQ(Platform::DocumentsFolder(), folders.Root() + "/Documents");
}

TEST(PrivateFolders, PutBackEveryVariableAsItWasAndRemoveTheFolder)
{
    // One variable set, one set but empty, one unset.
    ScopedEnvironment before;
    before.Set("XDG_STATE_HOME", "/before/state");
    before.Set("HOME", "");
    before.Unset("XDG_CONFIG_HOME");

    QString root;
    {
        PrivateFolders folders;
        root = folders.Root();
        qputenv("XDG_CONFIG_HOME", "changed/by/the/test");
    }
    EXPECT_EQ(qgetenv("XDG_STATE_HOME"), QByteArray("/before/state"));
    EXPECT_TRUE(qEnvironmentVariableIsSet("HOME"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("HOME"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    EXPECT_FALSE(QFileInfo::exists(root));
}

} // namespace
