// The window's stylus plug-in: what it answers and what it asks for.
#include <gtest/gtest.h>

#include "platform/stylus/sync_event_handler.h"

namespace {

using Platform::CSyncEventHandlerRTS;
using Platform::IStylusSyncPlugin;

// An interface with its own IID that the plug-in does not implement, used to check that the
// plug-in refuses it.
struct OtherInterface : IUnknown {
    static constexpr IID kIid = MakeGuid("6B1F4F0C-5D55-4C3B-9B8E-2C1D0E7A9F31");
};

TEST(SyncEventHandler, AnswersThePluginInterfaceAndIUnknownWithItselfAndNothingElse)
{
    ComPtr<CSyncEventHandlerRTS> plugin;
    ASSERT_EQ(CSyncEventHandlerRTS::Create(&plugin), S_OK);

    ComPtr<IStylusSyncPlugin> asPlugin;
    ASSERT_EQ(plugin->QueryInterface(IStylusSyncPlugin::kIid, asPlugin.PutVoid()), S_OK);
    // Both answers must be the plug-in object itself, seen through the matching base.
    EXPECT_EQ(asPlugin.Get(), static_cast<IStylusSyncPlugin *>(plugin.Get()));
    ComPtr<IUnknown> asUnknown;
    ASSERT_EQ(plugin->QueryInterface(IUnknown::kIid, asUnknown.PutVoid()), S_OK);
    EXPECT_EQ(asUnknown.Get(), static_cast<IUnknown *>(plugin.Get()));

    ComPtr<OtherInterface> other;
    EXPECT_EQ(plugin->QueryInterface(OtherInterface::kIid, other.PutVoid()), E_NOINTERFACE);
    // A refused interface leaves the out pointer null.
    EXPECT_FALSE(other);
    // A null out pointer gives E_POINTER rather than a crash or S_OK.
    EXPECT_EQ(plugin->QueryInterface(IUnknown::kIid, nullptr), E_POINTER);
}

TEST(SyncEventHandler, AsksForStylusDownPacketsAndUp)
{
    ComPtr<CSyncEventHandlerRTS> plugin;
    ASSERT_EQ(CSyncEventHandlerRTS::Create(&plugin), S_OK);
    DWORD interest = 0;
    ASSERT_EQ(plugin->DataInterest(&interest), S_OK);
    // The interest mask must match exactly, with no extra bits set.
    EXPECT_EQ(interest, 0x380u);
    EXPECT_EQ(plugin->DataInterest(nullptr), E_POINTER);
}

// Each callback returns a different error, so each status the plug-in gives back can be traced to
// the callback that produced it.
class FailingHandler final : public Platform::ISyncEventHandlerRTS {
public:
    HRESULT OnStylusDown(const Platform::StylusInfo &, ULONG, const LONG *) override
    {
        return E_INVALIDARG;
    }
    HRESULT OnStylusPackets(const Platform::StylusInfo &, ULONG, ULONG, const LONG *) override
    {
        return E_ABORT;
    }
    HRESULT OnStylusUp(const Platform::StylusInfo &, ULONG, const LONG *) override
    {
        return E_ACCESSDENIED;
    }
};

TEST(SyncEventHandler, GivesBackTheHandlersStatusAndSOkWithoutAHandler)
{
    ComPtr<CSyncEventHandlerRTS> plugin;
    ASSERT_EQ(CSyncEventHandlerRTS::Create(&plugin), S_OK);
    const LONG packet[2] = { 1, 2 };
    const Platform::StylusInfo info;

    // With no handler set, each callback answers S_OK.
    EXPECT_EQ(plugin->StylusDown(info, 2, packet), S_OK);
    EXPECT_EQ(plugin->Packets(info, 1, 2, packet), S_OK);
    EXPECT_EQ(plugin->StylusUp(info, 2, packet), S_OK);

    FailingHandler handler;
    plugin->SetEventHandler(&handler);
    EXPECT_EQ(plugin->StylusDown(info, 2, packet), E_INVALIDARG);
    EXPECT_EQ(plugin->Packets(info, 1, 2, packet), E_ABORT);
    EXPECT_EQ(plugin->StylusUp(info, 2, packet), E_ACCESSDENIED);

    plugin->SetEventHandler(nullptr);
    // Clearing the handler brings back the S_OK answer.
    EXPECT_EQ(plugin->StylusUp(info, 2, packet), S_OK);
}

} // namespace
