// USB descriptors of document cameras, byte for byte as a device's sysfs "descriptors" file
// holds them: the device descriptor, then the configuration with its interfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace UvcDescriptors {

using Bytes = std::vector<std::uint8_t>;

// {63610682-5070-49AB-B8CC-B3855E8D221D} as guidExtensionCode stores it.
inline const Bytes kZoomGuid = { 0x82, 0x06, 0x61, 0x63, 0x70, 0x50, 0xAB, 0x49, 0xB8, 0xCC, 0xB3,
    0x85, 0x5E, 0x8D, 0x22, 0x1D };
inline const Bytes kOtherGuid = { 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78, 0x87, 0x96, 0xA5,
    0xB4, 0xC3, 0xD2, 0xE1, 0xF0 };

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Device()
{
    return { 18, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 64, 0x6B, 0x1D, 0x02, 0x01, 0x00, 0x01, 1, 2,
        0, 1 };
}
inline Bytes Configuration(std::uint8_t interfaces)
{
    return { 9, 0x02, 0x00, 0x00, interfaces, 1, 0, 0x80, 250 };
}
inline Bytes Association(std::uint8_t first, std::uint8_t count, std::uint8_t interfaceClass)
{
    return { 8, 0x0B, first, count, interfaceClass, 0x03, 0x00, 0 };
}
inline Bytes Interface(std::uint8_t number, std::uint8_t interfaceClass, std::uint8_t subclass)
{
    return { 9, 0x04, number, 0, 1, interfaceClass, subclass, 0, 0 };
}
inline Bytes VideoControlInterface(std::uint8_t number)
{
    return Interface(number, 0x0E, 0x01);
}
inline Bytes VideoStreamingInterface(std::uint8_t number)
{
    return Interface(number, 0x0E, 0x02);
}
inline Bytes AudioControlInterface(std::uint8_t number)
{
    return Interface(number, 0x01, 0x01);
}

inline Bytes ControlHeader()
{
    return { 13, 0x24, 0x01, 0x00, 0x01, 0x50, 0x00, 0x80, 0x8D, 0x5B, 0x00, 1, 1 };
}
inline Bytes CameraTerminal()
{
    return { 18, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0x0E, 0x00, 0x00 };
}
inline Bytes ProcessingUnit()
{
    return { 11, 0x24, 0x05, 2, 1, 0x00, 0x00, 2, 0x7F, 0x15, 0 };
}
// An extension unit with one input pin and two bytes of control bits: 27 bytes.
inline Bytes ExtensionUnit(std::uint8_t unit, const Bytes &guid)
{
    return Join({ { 27, 0x24, 0x06, unit }, guid, { 8, 1, 2, 2, 0xFF, 0x00, 0 } });
}
inline Bytes OutputTerminal()
{
    return { 9, 0x24, 0x03, 5, 0x01, 0x01, 0, 4, 0 };
}
inline Bytes InterruptEndpoint()
{
    return Join({ { 7, 0x05, 0x83, 0x03, 0x10, 0x00, 0x08 }, { 5, 0x25, 0x03, 0x10, 0x00 } });
}
inline Bytes StreamingHeader()
{
    return { 14, 0x24, 0x01, 1, 0x00, 0x00, 0x81, 0, 5, 0, 0, 0, 1, 0 };
}
// Subtype 6 in a streaming interface is an MJPG format, not an extension unit.
inline Bytes MjpgFormat()
{
    return { 11, 0x24, 0x06, 1, 1, 0x01, 1, 0, 0, 0, 0 };
}
// Subtype 6 in an audio-control interface is a feature unit; this one is long enough, and
// its bytes 4..19 happen to read as the zoom GUID.
inline Bytes AudioFeatureUnit(std::uint8_t unit)
{
    return Join({ { 24, 0x24, 0x06, unit }, kZoomGuid, { 0, 0, 0, 0 } });
}

// The video-control interface of one camera: terminals, a processing unit and the given
// extension units.
inline Bytes CameraControlInterface(
    std::uint8_t number, std::initializer_list<Bytes> extensionUnits)
{
    Bytes units = Join(extensionUnits);
    return Join({ Association(number, 2, 0x0E), VideoControlInterface(number), ControlHeader(),
        CameraTerminal(), ProcessingUnit(), units, OutputTerminal(), InterruptEndpoint() });
}

inline Bytes CameraStreamingInterface(std::uint8_t number)
{
    return Join({ VideoStreamingInterface(number), StreamingHeader(), MjpgFormat() });
}

// A microphone first (interface 0, with the look-alike feature unit 9), then the camera:
// video control interface 1 with extension units 3 (another GUID) and 4 (zoom), streaming
// interface 2. zoomUnitEnd receives the offset just past unit 4.
inline Bytes DocumentCamera(std::size_t *zoomUnitEnd = nullptr)
{
    const Bytes head = Join({ Device(), Configuration(3), Association(0, 1, 0x01),
        AudioControlInterface(0), AudioFeatureUnit(9), Association(1, 2, 0x0E),
        VideoControlInterface(1), ControlHeader(), CameraTerminal(), ProcessingUnit(),
        ExtensionUnit(3, kOtherGuid), ExtensionUnit(4, kZoomGuid) });
    if (zoomUnitEnd) *zoomUnitEnd = head.size();
    return Join({ head, OutputTerminal(), InterruptEndpoint(), CameraStreamingInterface(2) });
}

// Two cameras in one device, each with the zoom unit: unit 4 in interface 1, unit 6 in
// interface 3.
inline Bytes TwoCameras()
{
    return Join({ Device(), Configuration(4),
        CameraControlInterface(1, { ExtensionUnit(4, kZoomGuid) }), CameraStreamingInterface(2),
        CameraControlInterface(3, { ExtensionUnit(6, kZoomGuid) }), CameraStreamingInterface(4) });
}

} // namespace UvcDescriptors
