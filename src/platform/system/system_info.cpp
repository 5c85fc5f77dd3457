/*
 * Reads hardware and operating-system facts from files under an optional root directory, which
 * lets a fake tree stand in for the machine. Adapters come from the DRM card directories in sysfs.
 * Their numeric vendor and device ids are named through the PCI id list, and a software rasterizer
 * entry is appended after them. The OS version joins the kernel release, from uname or the
 * osrelease file under root, with os-release's PRETTY_NAME.
 */
#include "platform/system/system_info.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace Platform {

namespace {

// A missing or unreadable file gives an empty string, since getline on a failed stream leaves line
// empty.
std::string ReadFirstLine(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::uint64_t ReadNumber(const std::filesystem::path &path)
{
    const std::string text = ReadFirstLine(path);
    try {
        // Base 0 lets stoull read sysfs's "0x..." hex as well as decimal; text that does not parse
        // or is out of range gives 0 through the catch.
        return text.empty() ? 0 : std::stoull(text, nullptr, 0);
    } catch (...) {
        return 0;
    }
}

// Looks the vendor and device up in the PCI id list ("vvvv  Vendor" then "\tdddd  Device").
std::string PciName(const std::string &root, unsigned vendor, unsigned device)
{
    char vendorKey[8], deviceKey[8];
    std::snprintf(vendorKey, sizeof vendorKey, "%04x", vendor);
    std::snprintf(deviceKey, sizeof deviceKey, "%04x", device);
    for (const char *list : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        std::ifstream ids(root + list);
        if (!ids) continue;
        std::string line, vendorName;
        bool inVendor = false;
        while (std::getline(ids, line)) {
            if (line.empty() || line[0] == '#') continue;
            // A line without a leading tab starts a vendor; once the wanted vendor's block has
            // been entered, the next vendor line ends the search in this file.
            if (line[0] != '\t') {
                if (inVendor) break;
                inVendor = line.compare(0, 4, vendorKey) == 0;
                // The name starts after the four hex digits and two spaces, hence offset 6.
                if (inVendor && line.size() > 6) vendorName = line.substr(6);
            } else if (inVendor && line.size() > 7 && line[1] != '\t' && line.compare(1, 4, deviceKey) == 0) {
                return vendorName + " " + line.substr(7);
            }
        }
        // The vendor is known but the device is not: the result is the vendor name, "device" and
        // the hex id; a vendor not found in this list sends the search on to the next list.
        if (!vendorName.empty()) return vendorName + " device " + deviceKey;
    }
    char fallback[32];
    // Neither list knows the vendor: vendor 0x1234 with device 0xabcd becomes "PCI 1234:abcd".
    std::snprintf(fallback, sizeof fallback, "PCI %s:%s", vendorKey, deviceKey);
    return fallback;
}

} // namespace

std::vector<GraphicsAdapter> EnumerateGraphicsAdapters(const std::string &root)
{
    namespace fs = std::filesystem;
    std::vector<GraphicsAdapter> adapters;
    std::vector<fs::path> cards;
    std::error_code error;
    // The error_code overload keeps a missing drm directory from throwing; the loop then simply
    // has no entries.
    for (const auto &entry : fs::directory_iterator(root + "/sys/class/drm", error)) {
        const std::string name = entry.path().filename().string();
        // card0, card1 ... but not their connectors (card0-HDMI-A-1).
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos) cards.push_back(entry.path());
    }
    // Length first gives numeric order, so card2 sorts before card10, which plain string order
    // would reverse.
    std::sort(cards.begin(), cards.end(), [](const fs::path &a, const fs::path &b) {
        const std::string x = a.filename().string(), y = b.filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    for (const fs::path &card : cards) {
        const fs::path device = card / "device";
        // Cards with no vendor file under device are skipped.
        if (!fs::exists(device / "vendor", error)) continue;
        GraphicsAdapter adapter;
        const auto vendorId = static_cast<unsigned>(ReadNumber(device / "vendor"));
        adapter.deviceId = static_cast<std::uint32_t>(ReadNumber(device / "device"));
        adapter.description = PciName(root, vendorId, adapter.deviceId);
        // These attributes exist only for some drivers; a missing file reads as 0.
        adapter.dedicatedVideoMemory = ReadNumber(device / "mem_info_vram_total");
        adapter.sharedSystemMemory = ReadNumber(device / "mem_info_gtt_total");
        adapters.push_back(adapter);
    }
    // The software entry keeps zero id and memory sizes.
    GraphicsAdapter software;
    software.description = "Software rasterizer";
    adapters.push_back(software);
    return adapters;
}

OsVersion GetOsVersion(const std::string &root)
{
    OsVersion version;
    std::string release;
    if (root.empty()) {
        utsname names {};
        if (uname(&names) == 0) release = names.release;
    } else {
        release = ReadFirstLine(root + "/proc/sys/kernel/osrelease");
    }
    // Fields stay 0 when the release does not start with numbers; "6.8.0-31-generic" gives major 6
    // and minor 8.
    std::sscanf(release.c_str(), "%d.%d", &version.major, &version.minor);

    // The first file with a PRETTY_NAME line wins; /usr/lib is tried only when /etc has none.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(root + path);
        std::string line;
        while (std::getline(file, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string value = line.substr(12);
            // One leading quote and the last character are dropped: "My OS 1" in double quotes
            // becomes My OS 1.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
            version.name = value;
            return version;
        }
    }
    return version;
}

} // namespace Platform
