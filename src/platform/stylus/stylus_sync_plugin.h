// IStylusSyncPlugin: what a real-time stylus calls, on the thread that delivers input, for
// the notifications the plug-in asked for in its data interest.
#pragma once

#include "platform/stylus/stylus_info.h"
#include "platform/window/messages.h"
#include "base/unknown.h"

namespace Platform {

// Data interest bits; a plug-in is told only of the notifications whose bit it sets.
inline constexpr DWORD RTSDI_None = 0;
inline constexpr DWORD RTSDI_StylusDown = 0x0080;
inline constexpr DWORD RTSDI_Packets = 0x0100;
inline constexpr DWORD RTSDI_StylusUp = 0x0200;

struct IStylusSyncPlugin : IUnknown {
    static constexpr IID kIid = MakeGuid("3134F262-2C60-4F1C-A18A-9E7D0EC1CD2B");

    virtual HRESULT DataInterest(DWORD *interest) = 0;
    // One packet of packetValues values.
    virtual HRESULT StylusDown(const StylusInfo &info, ULONG packetValues, const LONG *packet) = 0;
    // packetCount packets in bufferLength values, each bufferLength / packetCount long.
    virtual HRESULT Packets(
        const StylusInfo &info, ULONG packetCount, ULONG bufferLength, const LONG *buffer)
        = 0;
    virtual HRESULT StylusUp(const StylusInfo &info, ULONG packetValues, const LONG *packet) = 0;
};

} // namespace Platform
