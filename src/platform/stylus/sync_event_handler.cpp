/*
 * Forwards each stylus down, packets and stylus up notification unchanged to the handler held in
 * handler_. With no handler set, the notification is dropped with S_OK. The pointer is loaded once
 * per notification, so a single call uses one handler throughout.
 */
#include "platform/stylus/sync_event_handler.h"

#include <new>

namespace Platform {

HRESULT CSyncEventHandlerRTS::Create(ComPtr<CSyncEventHandlerRTS> *out)
{
    if (!out) return E_POINTER;
    // With nothrow new, a failed allocation returns E_OUTOFMEMORY instead of throwing.
    auto *plugin = new (std::nothrow) CSyncEventHandlerRTS;
    if (!plugin) return E_OUTOFMEMORY;
    *out = ComPtr<CSyncEventHandlerRTS>(plugin);
    return S_OK;
}

HRESULT CSyncEventHandlerRTS::DataInterest(DWORD *interest)
{
    if (!interest) return E_POINTER;
    *interest = RTSDI_StylusDown | RTSDI_Packets | RTSDI_StylusUp;
    return S_OK;
}

HRESULT CSyncEventHandlerRTS::StylusDown(
    const StylusInfo &info, ULONG packetValues, const LONG *packet)
{
    ISyncEventHandlerRTS *handler = handler_.load();
    return handler ? handler->OnStylusDown(info, packetValues, packet) : S_OK;
}

HRESULT CSyncEventHandlerRTS::Packets(
    const StylusInfo &info, ULONG packetCount, ULONG bufferLength, const LONG *buffer)
{
    ISyncEventHandlerRTS *handler = handler_.load();
    return handler ? handler->OnStylusPackets(info, packetCount, bufferLength, buffer) : S_OK;
}

HRESULT CSyncEventHandlerRTS::StylusUp(
    const StylusInfo &info, ULONG packetValues, const LONG *packet)
{
    ISyncEventHandlerRTS *handler = handler_.load();
    return handler ? handler->OnStylusUp(info, packetValues, packet) : S_OK;
}

} // namespace Platform
