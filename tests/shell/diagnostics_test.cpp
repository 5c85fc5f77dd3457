// The log, the machine record, the timing trace and the private folder they live in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include "base/private_folder.h"
#include "private_folders.h"
#include "base/log.h"
#include "shell/diagnostics/machine_record.h"
#include "shell/diagnostics/timing_trace.h"

namespace {

using Zivi::Testing::PrivateFolders;
namespace fs = std::filesystem;

// Splits text at each '\n' with std::getline, so a final newline adds no empty entry: "a\nb\n"
// gives {"a", "b"}.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Each thread t writes the lines "t:" and 200 times the letter 'a' + t, all at once.
void WriteFromThreads(int threads, int lines)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t, lines] {
            // Each thread repeats its own letter, so t = 2 writes "2:" and then 200 'c'. A line
            // that mixed two writes would show another letter or a wrong length.
            const std::string body(200, static_cast<char>('a' + t));
            // All threads write at the same time and are joined only at the end, so the log must
            // take concurrent calls.
            for (int i = 0; i < lines; ++i) Zivi::WriteLog("%d:%s", t, body.c_str());
        });
    // Joining before returning means every line is written before the caller reads the log.
    for (auto &writer : writers) writer.join();
}

TEST(Log, LinesAreAppendedAcrossCallsWithNothingAdded)
{
    PrivateFolders folders;
    Zivi::WriteLog("%s:%d:first", "Unit", 12);
    Zivi::WriteLog("second %x", 255u);
    // Each call becomes exactly one line. The format is expanded printf-style (255u with %x gives
    // "ff"), one '\n' is appended, and nothing such as a time is put in front.
    EXPECT_EQ(folders.ReadLog(), "Unit:12:first\nsecond ff\n");
}

TEST(Log, LongLinesAreCutAt255Characters)
{
    PrivateFolders folders;
    const std::string longText(1000, 'x');
    // Only the first 255 of the 1000 characters are kept, and the cut line still ends with its own
    // newline, since "next" lands on a second line.
    Zivi::WriteLog("%s", longText.c_str());
    Zivi::WriteLog("next");
    const auto lines = Lines(folders.ReadLog());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST(Log, LinesFromManyThreadsNeverMix)
{
    PrivateFolders folders;
    constexpr int kThreads = 8, kLines = 200;
    WriteFromThreads(kThreads, kLines);
    // Each thread index here is one digit (0 to 7), so line[0] - '0' recovers it. The count of 8 ×
    // 200 = 1600 lines shows that no line was lost or split.
    const auto lines = Lines(folders.ReadLog());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    for (const std::string &line : lines) {
        // 202 is the two-character "t:" prefix plus the 200-letter body.
        ASSERT_EQ(line.size(), 202u);
        const int t = line[0] - '0';
        EXPECT_EQ(line.substr(2), std::string(200, static_cast<char>('a' + t)));
    }
}

// A log file of the given size made of whole lines of 'o', as an earlier run would leave it.
void FillLog(const PrivateFolders &folders, long size)
{
    // std::ofstream truncates the file, so each call replaces whatever the log held before.
    std::ofstream file((folders.StateFolder() + QString::fromLatin1(Zivi::kLogFileName)).toStdString());
    const std::string line(99, 'o');
    // Writes 100-byte lines (99 'o' plus '\n') until at least size bytes exist. The file is
    // therefore size rounded up to a multiple of 100: size 250 gives three lines, or 300 bytes.
    for (long written = 0; written < size; written += 100) file << line << '\n';
}

std::string ReadOldLog(const PrivateFolders &folders)
{
    // The rotated-out log has the log's name with kOldLogSuffix added. A missing file reads as an
    // empty string.
    const QString path = folders.StateFolder() + QString::fromLatin1(Zivi::kLogFileName)
                         + QString::fromLatin1(Zivi::kOldLogSuffix);
    std::ifstream file(path.toStdString());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Log, AFullLogIsMovedAsideAndOnlyOneOlderPartIsKept)
{
    PrivateFolders folders;
    // PrivateTempFolder makes the state folder. FillLog's std::ofstream cannot create that folder
    // itself.
    ASSERT_TRUE(Zivi::PrivateTempFolder());
    // A log 200 bytes under the cap is not moved aside. The new line is appended after the last
    // 'o' line, and no older part appears.
    FillLog(folders, Zivi::kLogFileCap - 200);
    Zivi::WriteLog("below the cap");
    EXPECT_TRUE(ReadOldLog(folders).empty());
    EXPECT_TRUE(folders.ReadLog().ends_with("o\nbelow the cap\n"));

    // The file now holds at least kLogFileCap bytes. The next write first moves it aside whole,
    // then starts a fresh log that holds only the new line.
    FillLog(folders, Zivi::kLogFileCap);
    Zivi::WriteLog("first of a new file");
    EXPECT_EQ(folders.ReadLog(), "first of a new file\n");
    const std::string old = ReadOldLog(folders);
    // The older part is the full file unchanged, so it is at least the cap in size and starts with
    // a filler line.
    EXPECT_GE(static_cast<long>(old.size()), Zivi::kLogFileCap);
    EXPECT_TRUE(old.starts_with(std::string(99, 'o') + '\n'));

    // The next rotation replaces the older part: there is never a second one.
    FillLog(folders, Zivi::kLogFileCap + 1000);
    Zivi::WriteLog("after the second turn");
    EXPECT_EQ(folders.ReadLog(), "after the second turn\n");
    // The older part now holds the second, larger fill instead of the first, so it was overwritten
    // rather than kept beside the first.
    EXPECT_GE(static_cast<long>(ReadOldLog(folders).size()), Zivi::kLogFileCap + 1000);
    // After two rotations there is neither a numbered second part nor a file with the suffix added
    // twice.
    EXPECT_FALSE(fs::exists(folders.StateFolder().toStdString() + Zivi::kLogFileName + ".2"));
    EXPECT_FALSE(fs::exists(folders.StateFolder().toStdString() + Zivi::kLogFileName + ".1.1"));
}

TEST(Log, ThreadsCrossingTheCapTogetherLoseNoLine)
{
    PrivateFolders folders;
    ASSERT_TRUE(Zivi::PrivateTempFolder());
    // Just below the cap: the threads' first lines fill it, and every thread meets the full
    // file at about the same moment.
    FillLog(folders, Zivi::kLogFileCap - 2000);
    constexpr int kThreads = 8, kLines = 200;
    // Eight threads write 200 lines of 202 bytes each, which goes far past the cap, so the
    // rotation happens while the threads are writing.
    WriteFromThreads(kThreads, kLines);

    const std::string old = ReadOldLog(folders);
    // The full file was moved aside once: the older part still starts with it.
    EXPECT_TRUE(old.starts_with(std::string(99, 'o') + '\n'));
    int written = 0;
    // Lines are counted across both files, because some landed before the rotation and the rest in
    // the new log.
    for (const std::string &text : {old, folders.ReadLog()})
        for (const std::string &line : Lines(text)) {
            // Filler lines from FillLog are skipped. Every other line must be a whole 202-byte
            // thread line whose letter matches its digit.
            if (line == std::string(99, 'o')) continue;
            ASSERT_EQ(line.size(), 202u);
            EXPECT_EQ(line.substr(2), std::string(200, static_cast<char>(line[0] - '0' + 'a')));
            ++written;
        }
    // 1600 lines in all: none was lost at the rotation and none was written twice.
    EXPECT_EQ(written, kThreads * kLines);
}

TEST(PrivateFolder, IsCreatedForTheUserAlone)
{
    PrivateFolders folders;
    const auto folder = Zivi::PrivateTempFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, folders.StateFolder().toStdString());
    struct stat info {};
    // lstat is used rather than stat, so a symbolic link in the folder's place is reported as a
    // link and not as what it points to.
    ASSERT_EQ(lstat(folder->c_str(), &info), 0);
    // Only the permission bits are compared: read, write and search for the owner, and nothing for
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(PrivateFolder, ALinkPlantedInItsPlaceIsRefusedAndNothingIsWrittenThere)
{
    PrivateFolders folders;
    const fs::path state = fs::path(folders.Root().toStdString()) / "state";
    const fs::path elsewhere = fs::path(folders.Root().toStdString()) / "elsewhere";
    fs::create_directories(state);
    fs::create_directories(elsewhere);
    // Before PrivateTempFolder runs, the folder's own name under state is made a link to another
    // folder.
    fs::create_directory_symlink(elsewhere, state / "docuvio-pro");
    // PrivateTempFolder gives an empty result for the link. The log write that follows must not
    // follow the link either.
    EXPECT_FALSE(Zivi::PrivateTempFolder());
    Zivi::WriteLog("must not appear");
    // The link's target is checked for the log file: finding it there would mean the write went
    // through the link.
    EXPECT_FALSE(fs::exists(elsewhere / "QuarvelSoftLog.txt"));
}

TEST(PrivateFolder, WiderRightsOnOurOwnFolderAreNarrowed)
{
    PrivateFolders folders;
    const fs::path folder = fs::path(folders.Root().toStdString()) / "state" / "docuvio-pro";
    fs::create_directories(folder);
    // The folder already exists with rights for everyone. PrivateTempFolder must accept it and
    // narrow the rights to 0700 rather than fail.
    chmod(folder.c_str(), 0777);
    ASSERT_TRUE(Zivi::PrivateTempFolder());
    struct stat info {};
    lstat(folder.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

void WriteFile(const fs::path &path, const std::string &text)
{
    // Creates every missing parent folder, so a file can be placed deep under a fake system root
    // in one call. The temporary stream closes at the end of the next statement, so the file is
    // complete when WriteFile returns.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(MachineRecord, EachAdapterGivesFiveLinesInCardOrderThenTheSoftwareRasterizer)
{
    PrivateFolders folders;
    const fs::path root = fs::path(folders.Root().toStdString()) / "machine";
    // card1 is written before card0, yet the record lists card0 first, so adapters follow card
    // number and not the order the files were made.
    WriteFile(root / "sys/class/drm/card1/device/vendor", "0x10de\n");
    WriteFile(root / "sys/class/drm/card1/device/device", "0x1c82\n");
    WriteFile(root / "sys/class/drm/card0/device/vendor", "0x1002\n");
    WriteFile(root / "sys/class/drm/card0/device/device", "0x73bf\n");
    // 17163091968 bytes divided by 1048576 is 16368, which gives "Video memory:16368 M". card1 has
    // no such file and reports 0 M.
    WriteFile(root / "sys/class/drm/card0/device/mem_info_vram_total", "17163091968\n");
    // A connector folder named after card0 is present, yet the expected lines still show only two
    // adapters besides the software rasterizer.
    WriteFile(root / "sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    // A small pci.ids with vendor lines and tab-indented device lines. Each description joins the
    // vendor name and the device name with a space.
    WriteFile(root / "usr/share/misc/pci.ids",
              "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n\t73bf  Navi 21\n10de  NVIDIA Corporation\n\t1c82  GP107\n");
    Zivi::LogAdapters(root.string());
    // Device Id is the device file's hex number written in decimal: 0x73bf is 29631 and 0x1c82 is
    // 7298. The software rasterizer comes last, with every value 0.
    const std::vector<std::string> expected {
        "Device Desc:Advanced Micro Devices, Inc. [AMD/ATI] Navi 21", "Device Id:29631", "System memory:0 M",
        "Video memory:16368 M", "Share memory:0 M",
        "Device Desc:NVIDIA Corporation GP107", "Device Id:7298", "System memory:0 M", "Video memory:0 M",
        "Share memory:0 M",
        "Device Desc:Software rasterizer", "Device Id:0", "System memory:0 M", "Video memory:0 M",
        "Share memory:0 M"};
    EXPECT_EQ(Lines(folders.ReadLog()), expected);
}

TEST(MachineRecord, TwoStartsLeaveBothRecordsInOrder)
{
    PrivateFolders folders;
    const fs::path root = fs::path(folders.Root().toStdString()) / "machine";
    // "10.0.19045" gives major 10 and minor 0. Parts after the second are not logged.
    WriteFile(root / "proc/sys/kernel/osrelease", "10.0.19045\n");
    // The logged name is PRETTY_NAME with its quotes removed. NAME is not used.
    WriteFile(root / "etc/os-release", "NAME=Example\nPRETTY_NAME=\"Example Linux 3\"\n");
    Zivi::LogOsVersion(root.string());
    WriteFile(root / "proc/sys/kernel/osrelease", "6.3.1\n");
    Zivi::LogOsVersion(root.string());
    // The second call appends to the log rather than replacing it, and it reads osrelease again:
    // "6.3.1" gives 6 and 3, while the name stays the same.
    EXPECT_EQ(Lines(folders.ReadLog()),
              (std::vector<std::string> {"Os name:Example Linux 3;\tMajorVersion:10;\tMinorVersion0",
                                         "Os name:Example Linux 3;\tMajorVersion:6;\tMinorVersion3"}));
}

TEST(MachineRecord, UnknownSystemLogsAnEmptyName)
{
    PrivateFolders folders;
    const fs::path root = fs::path(folders.Root().toStdString()) / "bare";
    WriteFile(root / "proc/sys/kernel/osrelease", "5.10\n");
    Zivi::LogOsVersion(root.string());
    // Without etc/os-release the name is empty. "5.10" still gives major 5 and minor 10.
    EXPECT_EQ(Lines(folders.ReadLog()), std::vector<std::string> {"Os name:;\tMajorVersion:5;\tMinorVersion10"});
}

TEST(TimingTrace, PairsNestAndAnEndWithoutABeginIsRefused)
{
    // TimingEnd returns -1 when no TimingBegin is open.
    EXPECT_EQ(Zivi::TimingEnd(u"nothing open"), -1);
    Zivi::TimingBegin();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Begins nest like a stack: this second begin is closed by the first end.
    Zivi::TimingBegin();
    const std::int64_t inner = Zivi::TimingEnd(u"inner");
    const std::int64_t outer = Zivi::TimingEnd(u"outer");
    // The outer pair spans the 20 ms sleep, so a result of at least 20000 means each unit is a
    // microsecond or finer.
    EXPECT_GE(outer, 20000);
    EXPECT_GE(outer, inner);
    EXPECT_LT(inner, outer);
    // Both pairs are closed by now, so a third end is refused again.
    EXPECT_EQ(Zivi::TimingEnd(u"again"), -1);
}

} // namespace
