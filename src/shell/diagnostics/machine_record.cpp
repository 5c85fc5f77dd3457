/*
 * Writes the machine record to the log: one block per graphics adapter and one line for the
 * operating system. Both are read through the platform layer, which receives the given root.
 */
#include "shell/diagnostics/machine_record.h"

#include "platform/system/system_info.h"
#include "base/log.h"

namespace Zivi {

void LogAdapters(const std::string &root)
{
    for (const Platform::GraphicsAdapter &adapter : Platform::EnumerateGraphicsAdapters(root)) {
        WriteLog("Device Desc:%s", adapter.description.c_str());
        WriteLog("Device Id:%d", static_cast<int>(adapter.deviceId));
        // Shifting by 20 turns bytes into whole mebibytes, rounded down: 2,147,483,648 bytes are
        // logged as 2048.
        WriteLog("System memory:%d M", static_cast<int>(adapter.dedicatedSystemMemory >> 20));
        WriteLog("Video memory:%d M", static_cast<int>(adapter.dedicatedVideoMemory >> 20));
        WriteLog("Share memory:%d M", static_cast<int>(adapter.sharedSystemMemory >> 20));
    }
}

void LogOsVersion(const std::string &root)
{
    const Platform::OsVersion version = Platform::GetOsVersion(root);
    WriteLog("Os name:%s;\tMajorVersion:%d;\tMinorVersion%d", version.name.c_str(), version.major, version.minor);
}

} // namespace Zivi
