// The synchronous stylus plug-in of a window: it passes stylus down, packets and stylus up
// on to an ISyncEventHandlerRTS (the preview pane).
#pragma once

#include <atomic>

#include "platform/stylus/stylus_sync_plugin.h"
#include "base/com_base.h"

namespace Platform {

// Implemented by the window that takes stylus input. Called on the thread that delivers
// input (the UI thread), synchronously with the input.
class ISyncEventHandlerRTS {
public:
    virtual HRESULT OnStylusDown(const StylusInfo &info, ULONG packetValues, const LONG *packet)
        = 0;
    virtual HRESULT OnStylusPackets(
        const StylusInfo &info, ULONG packetCount, ULONG bufferLength, const LONG *buffer)
        = 0;
    virtual HRESULT OnStylusUp(const StylusInfo &info, ULONG packetValues, const LONG *packet) = 0;

protected:
    virtual ~ISyncEventHandlerRTS() = default;
};

// Answers IStylusSyncPlugin and IUnknown. There is no cross-apartment marshalling here: the
// plug-in is called directly on the delivering thread, so no marshaler is aggregated.
class CSyncEventHandlerRTS final
    : public ComBase<QiList<IStylusSyncPlugin, QiList<IUnknown>>, IStylusSyncPlugin> {
public:
    static HRESULT Create(ComPtr<CSyncEventHandlerRTS> *out);

    // The handler is not held: its owner clears it (null) before it goes away, or outlives
    // the window the stylus is attached to. Safe to set from any thread.
    void SetEventHandler(ISyncEventHandlerRTS *handler) { handler_.store(handler); }
    ISyncEventHandlerRTS *EventHandler() const { return handler_.load(); }

    // Stylus down, packets and stylus up.
    HRESULT DataInterest(DWORD *interest) override;
    HRESULT StylusDown(const StylusInfo &info, ULONG packetValues, const LONG *packet) override;
    HRESULT Packets(
        const StylusInfo &info, ULONG packetCount, ULONG bufferLength, const LONG *buffer) override;
    HRESULT StylusUp(const StylusInfo &info, ULONG packetValues, const LONG *packet) override;

private:
    CSyncEventHandlerRTS() = default;
    ~CSyncEventHandlerRTS() override = default;

    std::atomic<ISyncEventHandlerRTS *> handler_ { nullptr };
};

} // namespace Platform
