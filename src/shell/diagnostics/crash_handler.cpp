/*
 * Installs a fatal-signal handler that writes a dump file and a register line into the private
 * temporary folder. The three paths are copied into fixed static buffers at install time, so the
 * handler only reads them. An empty folder path makes the handler write nothing.
 */
#include "shell/diagnostics/crash_handler.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crash/fatal_signals.h"
#include "base/private_folder.h"
#include "base/log.h"

namespace Zivi {

namespace {

char folderPath[4096];
char dumpPath[4096];
char logPath[4096];

// Checked at crash time: the path must be set, must name a real directory rather than a link, and
// must belong to the process's effective user.
bool FolderStillThere()
{
    struct stat info {};
    return folderPath[0] != '\0' && lstat(folderPath, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

void OnCrash(const Platform::CrashContext &crash)
{
    if (!FolderStillThere()) return;
    const int dump = open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (dump >= 0) {
        Platform::WriteCrashDump(dump, crash);
        close(dump);
    }
    std::uint32_t registers[4];
    Platform::GetLegacyRegisters(crash, registers);
    Platform::SignalSafeText line;
    line.Append("eax   ").AppendHex(registers[0]).Append("   ebx   ").AppendHex(registers[1])
        .Append("   ecx   ").AppendHex(registers[2]).Append("   edx   ").AppendHex(registers[3]).Append("/n\n");
    const int log = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (log >= 0) {
        line.WriteTo(log);
        close(log);
    }
}

bool CopyPath(char *target, const std::string &text)
{
    // All three buffers have one size, so checking against folderPath holds for every target.
    if (text.size() + 1 > sizeof folderPath) return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

void InstallExceptionFilter(std::uint32_t flags)
{
    if ((flags & 1u) == 0) return;
    if (const auto folder = Zivi::PrivateTempFolder()) {
        // If any path does not fit, the folder path is emptied, which makes the handler a no-op;
        // the handler is installed either way.
        if (!CopyPath(folderPath, *folder) || !CopyPath(dumpPath, *folder + kDumpFileName)
            || !CopyPath(logPath, *folder + kLogFileName))
            folderPath[0] = '\0';
    }
    Platform::InstallFatalSignalHandler(&OnCrash);
}

} // namespace Zivi
