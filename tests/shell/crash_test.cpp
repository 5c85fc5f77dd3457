// A crash writes the dump and the register line and always ends the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "build_tree_path.h"
#include "private_folders.h"

#ifndef CRASH_PROBE_PATH
#error CRASH_PROBE_PATH names the probe program below the build tree
#endif

namespace {

namespace fs = std::filesystem;
using Zivi::Testing::PrivateFolders;

// Runs the probe with the test's folders; returns the signal that ended it (0 if none).
int RunProbe(const char *how)
{
    // The child runs the probe. If exec fails it leaves through _exit, which skips the parent's
    // exit handlers and test cleanup.
    const pid_t child = fork();
    if (child == 0) {
        const std::string probe = Zivi::Testing::BuildTreePath(CRASH_PROBE_PATH);
        // execl passes the current environment on, so the probe sees the same folders as the test.
        execl(probe.c_str(), probe.c_str(), how, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit, including code 127, returns 0. Only an ending by signal returns the signal
    // number.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

std::string Read(const fs::path &path)
{
    // A missing file gives an empty string, which makes the find checks below fail.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CrashHandler, InvalidAccessWritesADumpAndTheRegisterLineAndEndsTheProcess)
{
    PrivateFolders folders;
    EXPECT_EQ(RunProbe("null"), SIGSEGV);
    const std::string dump = Read((folders.StateFolder() + "QuarvelDumpfile.dmp").toStdString());
    EXPECT_NE(dump.find("signal: 11 SIGSEGV"), std::string::npos);
    EXPECT_NE(dump.find("fault address: 0x0\n"), std::string::npos);
    EXPECT_NE(dump.find("  rip 0x"), std::string::npos);
    EXPECT_NE(dump.find("stack trace:\n"), std::string::npos);
    EXPECT_NE(dump.find("crash_probe"), std::string::npos);
    EXPECT_NE(dump.find("loaded modules:\n"), std::string::npos);
    EXPECT_NE(dump.find("libc.so"), std::string::npos);
    const std::regex registerLine("eax   [0-9a-f]+   ebx   [0-9a-f]+   ecx   [0-9a-f]+   edx   [0-9a-f]+/n\n");
    // The whole log must match, so it must hold exactly one register line.
    EXPECT_TRUE(std::regex_match(folders.ReadLog(), registerLine)) << folders.ReadLog();
}

TEST(CrashHandler, ASecondCrashReplacesTheDumpAndAddsALogLine)
{
    PrivateFolders folders;
    EXPECT_EQ(RunProbe("null"), SIGSEGV);
    // The second crash overwrites the dump and no longer mentions SIGSEGV, while the log keeps
    // both crashes: two newline-ended lines.
    EXPECT_EQ(RunProbe("abort"), SIGABRT);
    const std::string dump = Read((folders.StateFolder() + "QuarvelDumpfile.dmp").toStdString());
    EXPECT_NE(dump.find("SIGABRT"), std::string::npos);
    EXPECT_EQ(dump.find("SIGSEGV"), std::string::npos);
    const std::string log = folders.ReadLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(CrashHandler, StackOverflowIsCaughtToo)
{
    PrivateFolders folders;
    // The recursion still ends by SIGSEGV and leaves a dump and a log line.
    EXPECT_EQ(RunProbe("overflow"), SIGSEGV);
    EXPECT_TRUE(fs::exists((folders.StateFolder() + "QuarvelDumpfile.dmp").toStdString()));
    EXPECT_FALSE(folders.ReadLog().empty());
}

TEST(CrashHandler, WithoutItsFolderItWritesNothingAndStillEndsTheProcess)
{
    PrivateFolders folders;
    // The state home is a file, so the private folder cannot be made.
    const fs::path state = fs::path(folders.Root().toStdString()) / "state";
    std::ofstream(state) << "not a folder";
    EXPECT_EQ(RunProbe("null"), SIGSEGV);
    // The twelve-byte file is left untouched: the handler neither replaces it nor writes into it.
    EXPECT_TRUE(fs::is_regular_file(state));
    EXPECT_EQ(fs::file_size(state), 12u);
}

} // namespace
