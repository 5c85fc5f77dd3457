/*
 * Picks the image-processing variant by substring search of the vendor and identifier strings.
 * Intel is matched first. Nothing found, including a missing identity, falls back to the generic
 * variant.
 */
#include "media/mjpg/processor_selection.h"

#include "imaging/instruction_tier.h"

namespace Zivi {

int SelectProcessorVariant(const std::optional<Platform::ProcessorIdentity> &identity)
{
    if (!identity) return Imaging::kVariantGeneric;
    const auto has = [](const std::string &text, const char *word) {
        return text.find(word) != std::string::npos;
    };
    if (has(identity->vendorIdentifier, "Intel")) return Imaging::kVariantAutomatic;
    if (has(identity->vendorIdentifier, "AMD")) {
        const std::string &id = identity->identifier;
        // An AMD identifier holding both "x86" and "AMD64" with "Family 15" gets the x86 variant,
        // since it is tested first.
        if (has(id, "x86") && has(id, "Family 15")) return Imaging::kVariantAmdFamily15X86;
        if (has(id, "AMD64") && has(id, "Family 15")) return Imaging::kVariantAmdFamily15Amd64;
    }
    return Imaging::kVariantGeneric;
}

} // namespace Zivi
