/*
 * Converts a GUID to and from its four-word property-set form and the 16 guidExtensionCode bytes,
 * and walks raw USB descriptors to find an extension unit. FindExtensionUnit steps from descriptor
 * to descriptor by each bLength and tracks whether the current interface is a matching
 * video-control one. It returns the bUnitID of the first class-specific extension unit inside such
 * an interface whose GUID bytes match.
 */
#include "platform/camera_controls/extension_unit_descriptors.h"

#include <algorithm>
#include <cstddef>

namespace Platform {

namespace {

    constexpr std::uint8_t kConfigurationDescriptor = 0x02;
    constexpr std::uint8_t kInterfaceDescriptor = 0x04;
    constexpr std::uint8_t kClassSpecificInterface = 0x24;
    constexpr std::uint8_t kVideoClass = 0x0E;
    constexpr std::uint8_t kVideoControlSubclass = 0x01;
    constexpr std::uint8_t kExtensionUnitSubtype = 0x06;
    constexpr std::size_t kInterfaceDescriptorLength = 9;
    // bLength, bDescriptorType, bDescriptorSubtype, bUnitID, guidExtensionCode[16],
    // bNumControls, bNrInPins, bControlSize, iExtension: the shortest valid extension unit.
    constexpr std::size_t kExtensionUnitMinimumLength = 24;
    constexpr std::size_t kGuidOffset = 4;

} // namespace

PropertySetWords PropertySetFromGuid(const GUID &guid)
{
    // Four Data4 bytes are packed low byte first: 01 02 03 04 gives 0x04030201.
    auto word = [&](std::size_t first) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= std::uint32_t { guid.Data4[first + i] } << (8 * i);
        return value;
    };
    return { guid.Data1, std::uint32_t { guid.Data2 } | std::uint32_t { guid.Data3 } << 16, word(0),
        word(4) };
}

ExtensionUnitGuid ExtensionUnitGuidBytes(const PropertySetWords &propertySet)
{
    ExtensionUnitGuid bytes {};
    // Each word is written low byte first, so bytes 8..15 are Data4 in its own order.
    for (std::size_t w = 0; w < propertySet.size(); ++w)
        for (std::size_t i = 0; i < 4; ++i)
            bytes[4 * w + i] = static_cast<std::uint8_t>(propertySet[w] >> (8 * i));
    return bytes;
}

GUID GuidFromPropertySet(const PropertySetWords &propertySet)
{
    const ExtensionUnitGuid bytes = ExtensionUnitGuidBytes(propertySet);
    GUID guid;
    guid.Data1 = propertySet[0];
    guid.Data2 = static_cast<std::uint16_t>(propertySet[1]);
    guid.Data3 = static_cast<std::uint16_t>(propertySet[1] >> 16);
    // Copying bytes 8..15 back into Data4 undoes the packing done by PropertySetFromGuid.
    std::copy(bytes.begin() + 8, bytes.end(), guid.Data4.begin());
    return guid;
}

std::optional<std::uint8_t> FindExtensionUnit(std::span<const std::uint8_t> descriptors,
    const ExtensionUnitGuid &guid, int videoControlInterface)
{
    bool inVideoControl = false;
    std::size_t at = 0;
    // at never passes the size, so the subtraction cannot wrap; a single trailing byte is ignored.
    while (descriptors.size() - at >= 2) {
        const std::size_t length = descriptors[at];
        // A length under 2 would not advance the walk, and one that runs past the end marks a
        // truncated descriptor; both end the search.
        if (length < 2 || length > descriptors.size() - at) break;
        const auto descriptor = descriptors.subspan(at, length);
        at += length;

        const std::uint8_t type = descriptor[1];
        if (type == kConfigurationDescriptor) {
            // A new configuration leaves the interfaces of the previous one.
            inVideoControl = false;
        } else if (type == kInterfaceDescriptor) {
            // Each interface descriptor (or alternate setting) starts a new interface.
            inVideoControl = length >= kInterfaceDescriptorLength && descriptor[5] == kVideoClass
                && descriptor[6] == kVideoControlSubclass
                && (videoControlInterface < 0 || descriptor[2] == videoControlInterface);
        } else if (inVideoControl && type == kClassSpecificInterface
            && length >= kExtensionUnitMinimumLength && descriptor[2] == kExtensionUnitSubtype
            && std::equal(guid.begin(), guid.end(), descriptor.begin() + kGuidOffset)) {
            // Byte 3 of an extension unit is its bUnitID.
            return descriptor[3];
        }
    }
    return std::nullopt;
}

} // namespace Platform
