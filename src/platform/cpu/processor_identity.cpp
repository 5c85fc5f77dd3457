/*
 * Builds the processor identity from cpuinfo text. The key and value lines of the first block are
 * scanned for vendor, family, model, stepping and flags, and the identifier is assembled from
 * whichever of the last four were found. Reading a file only loads its whole text and hands it to
 * the parser.
 */
#include "platform/cpu/processor_identity.h"

#include <fstream>
#include <sstream>

namespace Platform {

namespace {

// Strips spaces, tabs and carriage returns from both ends; all-blank text gives an empty string.
std::string Trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Matches whole whitespace-separated words only, so "lm" is not found inside "lahf_lm".
bool HasWord(const std::string &list, const std::string &word)
{
    std::istringstream words(list);
    std::string item;
    while (words >> item)
        if (item == word) return true;
    return false;
}

} // namespace

std::optional<ProcessorIdentity> ParseProcessorIdentity(const std::string &cpuinfoText)
{
    std::istringstream lines(cpuinfoText);
    std::string line;
    std::string vendor, family, model, stepping, flags;
    bool inFirstBlock = false;
    while (std::getline(lines, line)) {
        // Blank lines before the first key line are skipped; the first blank line after it ends
        // the scan.
        if (Trim(line).empty()) {
            if (inFirstBlock) break; // only processor 0 counts
            continue;
        }
        inFirstBlock = true;
        const auto colon = line.find(':');
        // A non-blank line without a colon still marks the block as started but is otherwise
        // ignored.
        if (colon == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (key == "vendor_id") vendor = value;
        else if (key == "cpu family") family = value;
        else if (key == "model") model = value;
        else if (key == "stepping") stepping = value;
        else if (key == "flags") flags = value;
    }
    // A block without vendor_id gives nullopt even when the other keys were found.
    if (vendor.empty()) return std::nullopt;

    ProcessorIdentity identity;
    identity.vendorIdentifier = vendor;
    // The lm flag (long mode) marks a 64-bit capable processor. For example, family 6, model 158
    // and stepping 10 with lm give "AMD64 Family 6 Model 158 Stepping 10", and missing keys simply
    // drop their part.
    identity.identifier = HasWord(flags, "lm") ? "AMD64" : "x86";
    if (!family.empty()) identity.identifier += " Family " + family;
    if (!model.empty()) identity.identifier += " Model " + model;
    if (!stepping.empty()) identity.identifier += " Stepping " + stepping;
    return identity;
}

std::optional<ProcessorIdentity> ReadProcessorIdentity(const std::string &cpuinfoPath)
{
    std::ifstream file(cpuinfoPath);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return ParseProcessorIdentity(text.str());
}

} // namespace Platform
