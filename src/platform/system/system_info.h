// What the machine is: graphics adapters and the operating-system version.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct GraphicsAdapter {
    std::string description;
    std::uint32_t deviceId = 0;
    std::uint64_t dedicatedSystemMemory = 0;
    std::uint64_t dedicatedVideoMemory = 0;
    std::uint64_t sharedSystemMemory = 0;
};

// The display adapters under root/sys/class/drm in card order, named from the PCI id
// list when it is installed, followed by the software rasteriser that draws the program's
// pictures. root is "" on a real machine.
std::vector<GraphicsAdapter> EnumerateGraphicsAdapters(const std::string &root = "");

struct OsVersion {
    std::string name; // PRETTY_NAME of os-release, empty when unknown
    int major = 0;    // kernel release numbers
    int minor = 0;
};
OsVersion GetOsVersion(const std::string &root = "");

} // namespace Platform
