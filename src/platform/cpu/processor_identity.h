// The first processor's vendor and model line, in the two strings the program's processor
// selection looks at: the vendor identifier ("GenuineIntel", "AuthenticAMD", ...) and an
// identifier of the form "<architecture> Family <n> Model <n> Stepping <n>", where the
// architecture is "AMD64" for a 64-bit capable x86 processor and "x86" otherwise.
#pragma once

#include <optional>
#include <string>

namespace Platform {

struct ProcessorIdentity {
    std::string vendorIdentifier;
    std::string identifier;
};

// Reads the first processor block of a cpuinfo file (default /proc/cpuinfo). nullopt when
// the file cannot be read or names no vendor.
std::optional<ProcessorIdentity> ReadProcessorIdentity(const std::string &cpuinfoPath = "/proc/cpuinfo");

// Same, from cpuinfo text already in memory.
std::optional<ProcessorIdentity> ParseProcessorIdentity(const std::string &cpuinfoText);

} // namespace Platform
