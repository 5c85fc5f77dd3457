// Finding a UVC extension unit by its GUID in a USB device's raw descriptors (the device
// descriptor followed by its configuration descriptors, as the device's "descriptors" file
// in sysfs holds them).
//
// A property set comes as four 32-bit words: the GUID's memory image read as little-endian
// words. {63610682-5070-49AB-B8CC-B3855E8D221D} is {0x63610682, 0x49AB5070, 0x85B3CCB8,
// 0x1D228D5E}. The descriptor's guidExtensionCode holds the same memory image, so its bytes
// are the four words written little-endian: 82 06 61 63 70 50 AB 49 B8 CC B3 85 5E 8D 22 1D.
#pragma once

#include "base/guid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace Platform {

using PropertySetWords = std::array<std::uint32_t, 4>;
using ExtensionUnitGuid = std::array<std::uint8_t, 16>;

// The four words of a GUID (Data1; Data2 | Data3 << 16; Data4[0..3] and Data4[4..7]
// little-endian).
PropertySetWords PropertySetFromGuid(const GUID &guid);

// The GUID the four words stand for.
GUID GuidFromPropertySet(const PropertySetWords &propertySet);

// The guidExtensionCode bytes that name the property set.
ExtensionUnitGuid ExtensionUnitGuidBytes(const PropertySetWords &propertySet);

// bUnitID of the first extension unit whose guidExtensionCode equals guid, searched in the
// video-control interfaces (class 0x0E, subclass 0x01) only; with videoControlInterface at
// 0 or above, only in the interface of that number (a device may carry several cameras).
// Truncated or malformed descriptors end the search; nothing is read past the bytes given.
std::optional<std::uint8_t> FindExtensionUnit(std::span<const std::uint8_t> descriptors,
    const ExtensionUnitGuid &guid, int videoControlInterface = -1);

} // namespace Platform
