/*
 * Checks the conversion between a property set's four 32-bit words, a Windows GUID and the 16
 * guidExtensionCode bytes of a UVC extension unit. It also checks how FindExtensionUnit picks a
 * unit id out of a device's raw descriptor bytes. Each table row pairs built descriptor bytes, and
 * the interface to search, with the unit id expected or nullopt. The truncation test feeds every
 * prefix of one device's descriptors.
 */
#include "platform/camera_controls/extension_unit_descriptors.h"

#include "uvc_descriptors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace UvcDescriptors;
using Platform::ExtensionUnitGuid;
using Platform::FindExtensionUnit;

ExtensionUnitGuid AsGuid(const Bytes &bytes)
{
    // Value-initialised, so any position the copied bytes do not reach stays zero.
    ExtensionUnitGuid guid {};
    std::copy(bytes.begin(), bytes.end(), guid.begin());
    return guid;
}

struct GuidCase {
    const char *text;
    Platform::PropertySetWords words;
    Bytes usbBytes;
};

TEST(PropertySetGuid, WordsAndDescriptorBytesFollowTheGuidsMemoryImage)
{
    // The second row uses a counting pattern so each byte's place can be followed: Data1
    // 0x00112233 is stored 33 22 11 00 and is word 0 as it stands; Data2 0x4455 and Data3 0x6677
    // stored little-endian read back as 0x66774455; the last eight bytes, kept in text order, read
    // back as 0xBBAA9988 and 0xFFEEDDCC.
    const GuidCase cases[] = {
        { "63610682-5070-49AB-B8CC-B3855E8D221D",
            { 0x63610682u, 0x49AB5070u, 0x85B3CCB8u, 0x1D228D5Eu }, kZoomGuid },
        { "00112233-4455-6677-8899-AABBCCDDEEFF",
            { 0x00112233u, 0x66774455u, 0xBBAA9988u, 0xFFEEDDCCu },
            { 0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                0xEE, 0xFF } },
    };
    for (const GuidCase &c : cases) {
        SCOPED_TRACE(c.text);
        GUID guid = Platform::GuidFromPropertySet(c.words);
        // The expected string is the row's text in capitals inside braces, so GuidToString must
        // produce exactly that form.
        EXPECT_EQ(GuidToString(guid), "{" + std::string(c.text) + "}");
        EXPECT_EQ(Platform::PropertySetFromGuid(guid), c.words);
        EXPECT_EQ(Platform::ExtensionUnitGuidBytes(c.words), AsGuid(c.usbBytes));
    }
}

TEST(PropertySetGuid, ParsedTextGivesTheSameWords)
{
    constexpr GUID zoom = MakeGuid("63610682-5070-49AB-B8CC-B3855E8D221D");
    EXPECT_EQ(Platform::PropertySetFromGuid(zoom),
        (Platform::PropertySetWords { 0x63610682u, 0x49AB5070u, 0x85B3CCB8u, 0x1D228D5Eu }));
}

struct FindCase {
    const char *name;
    Bytes descriptors;
    int controlInterface;
    std::optional<std::uint8_t> unit;
};

TEST(FindExtensionUnit, Table)
{
    // The audio feature unit's bytes read as the zoom GUID, while the camera holds only another
    // GUID, so a match here would mean the audio interface was searched.
    const Bytes zoomInAudioOnly = Join({ Device(), Configuration(2), AudioControlInterface(0),
        AudioFeatureUnit(9), CameraControlInterface(1, { ExtensionUnit(3, kOtherGuid) }) });
    // The shortened unit still holds its whole GUID but not its control-size byte and control
    // bits, and its own length byte says 23, so the row expects it to be refused.
    Bytes shortUnit = ExtensionUnit(4, kZoomGuid);
    shortUnit.resize(23);
    shortUnit[0] = 23;
    // A controlInterface of -1 accepts any video-control interface, as the -1 rows with
    // DocumentCamera and TwoCameras show. The last six rows describe malformed input: a zero
    // length that would never advance, a length past the end, a 7-byte interface, a configuration
    // ending the camera, empty and one-byte input.
    const FindCase cases[] = {
        { "document camera", DocumentCamera(), -1, 4 },
        { "the node's interface", DocumentCamera(), 1, 4 },
        { "the microphone's interface", DocumentCamera(), 0, std::nullopt },
        { "the streaming interface", DocumentCamera(), 2, std::nullopt },
        { "only another GUID",
            Join({ Device(), Configuration(2),
                CameraControlInterface(0, { ExtensionUnit(3, kOtherGuid) }) }),
            -1, std::nullopt },
        { "look-alike in the microphone only", zoomInAudioOnly, -1, std::nullopt },
        { "camera without extension units",
            Join({ Device(), Configuration(2), CameraControlInterface(0, {}) }), -1, std::nullopt },
        { "second camera of two", TwoCameras(), 3, 6 },
        { "first camera of two", TwoCameras(), 1, 4 },
        { "either camera of two", TwoCameras(), -1, 4 },
        { "unit shorter than its fields",
            Join({ Device(), Configuration(1), CameraControlInterface(0, { shortUnit }) }), -1,
            std::nullopt },
        { "zero length before the unit",
            Join({ Device(), Configuration(1), VideoControlInterface(0), { 0, 0x24 },
                ExtensionUnit(4, kZoomGuid) }),
            -1, std::nullopt },
        { "length running past the end",
            Join({ Device(), Configuration(1), VideoControlInterface(0), { 200, 0x24, 0x06 },
                ExtensionUnit(4, kZoomGuid) }),
            -1, std::nullopt },
        { "interface descriptor too short",
            Join({ Device(), Configuration(1), { 7, 0x04, 0, 0, 1, 0x0E, 0x01 },
                ExtensionUnit(4, kZoomGuid) }),
            -1, std::nullopt },
        { "second configuration is not the camera",
            Join({ Device(), Configuration(1), VideoControlInterface(0), Configuration(1),
                ExtensionUnit(4, kZoomGuid) }),
            -1, std::nullopt },
        { "nothing", {}, -1, std::nullopt },
        { "one byte", { 18 }, -1, std::nullopt },
    };
    for (const FindCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindExtensionUnit(c.descriptors, AsGuid(kZoomGuid), c.controlInterface), c.unit);
    }
}

// Every cut of the file is read without going past its end (the copies are exactly as long
// as the cut, so the address sanitizer sees any overrun), and the unit is found exactly
// when the cut holds all of its descriptor.
TEST(FindExtensionUnit, EveryTruncationIsSafe)
{
    std::size_t zoomUnitEnd = 0;
    const Bytes whole = DocumentCamera(&zoomUnitEnd);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        // The unit is expected once the cut reaches zoomUnitEnd, the offset just past unit 4's 27
        // bytes; a cut one byte shorter must give nullopt.
        const auto expected = length >= zoomUnitEnd ? std::optional<std::uint8_t>(4) : std::nullopt;
        EXPECT_EQ(FindExtensionUnit(cut, AsGuid(kZoomGuid)), expected);
    }
}

} // namespace
