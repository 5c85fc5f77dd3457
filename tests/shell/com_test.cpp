// Reference counting and interface lookup of the program's interface objects.
#include <gtest/gtest.h>

#include "base/com_base.h"
#include "base/shared_object.h"

namespace {

// The test interfaces have fixed IIDs built at compile time. IUnlisted appears in no list, so
// asking for it checks the refusal path.
struct IFirst : IUnknown {
    static constexpr IID kIid = MakeGuid("10000000-0000-0000-0000-000000000001");
    virtual int First() = 0;
};
struct ISecond : IUnknown {
    static constexpr IID kIid = MakeGuid("10000000-0000-0000-0000-000000000002");
    virtual int Second() = 0;
};
struct IUnlisted : IUnknown {
    static constexpr IID kIid = MakeGuid("10000000-0000-0000-0000-000000000003");
};

// Counts live TwoFaced and Effect objects. Every test must end back at 0, which shows that all
// references were released.
int liveObjects = 0;

// Its Interfaces list order matters: a request for IUnknown is answered with the first listed
// interface, IFirst.
class TwoFaced : public IFirst, public ISecond, public IInitializable {
public:
    using Interfaces = InterfaceList<IFirst, ISecond, IInitializable>;
    DOCUVIO_UNKNOWN_OVERRIDES

    explicit TwoFaced(HRESULT initResult = S_OK) : initResult_(initResult) { ++liveObjects; }
    ~TwoFaced() override { --liveObjects; }
    int First() override { return 1; }
    int Second() override { return 2; }
    // Counts its calls and returns the status given to the constructor. Create forwards
    // E_INVALIDARG to make it fail.
    HRESULT Initialize() override
    {
        ++initializeCalls;
        return initResult_;
    }
    int initializeCalls = 0;

private:
    HRESULT initResult_;
};

TEST(SharedObject, CreateRunsInitializeOnceAndHandsOutOneReference)
{
    ComPtr<TwoFaced> object;
    ASSERT_EQ(SharedObject<TwoFaced>::CreateObject(&object), S_OK);
    EXPECT_EQ(object->initializeCalls, 1);
    // The holder's reference is the only one: one more AddRef makes two.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    object = nullptr;
    EXPECT_EQ(liveObjects, 0);
}

TEST(SharedObject, FailingInitializeReturnsItsStatusAndFreesTheObject)
{
    ComPtr<IFirst> first;
    // The failing status is returned unchanged, the out-pointer stays empty, and the object is
    // destroyed.
    EXPECT_EQ(SharedObject<TwoFaced>::Create(&first, E_INVALIDARG), E_INVALIDARG);
    EXPECT_FALSE(first);
    EXPECT_EQ(liveObjects, 0);
}

TEST(SharedObject, QueryInterfaceAnswersTheListedInterfacesAndUnknownAsTheFirst)
{
    ComPtr<ISecond> second;
    ASSERT_EQ(SharedObject<TwoFaced>::Create(&second), S_OK);

    ComPtr<IFirst> first;
    ASSERT_EQ(second.As(&first), S_OK);
    EXPECT_EQ(first->First(), 1);

    ComPtr<IUnknown> unknown;
    ASSERT_EQ(second->QueryInterface(IUnknown::kIid, unknown.PutVoid()), S_OK);
    // The IUnknown answer has the same address as the IFirst one.
    EXPECT_EQ(static_cast<void *>(unknown.Get()), static_cast<void *>(first.Get()));

    // Pointing out at something non-null proves that a refused query clears it.
    void *out = &second;
    EXPECT_EQ(second->QueryInterface(IUnlisted::kIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(second->QueryInterface(IFirst::kIid, nullptr), E_POINTER);
}

TEST(SharedObject, CreateWithNullOutPointerFails)
{
    EXPECT_EQ(SharedObject<TwoFaced>::Create(static_cast<IFirst **>(nullptr)), E_POINTER);
    EXPECT_EQ(liveObjects, 0);
}

// Effect lists IUnknown itself. Inline's self-list adds its own kIid, which returns the Inline
// pointer, and IUnknown, being unlisted there, is refused.
class Effect : public ComBase<QiList<IUnknown>, IUnknown> {
public:
    Effect() { ++liveObjects; }
    ~Effect() override { --liveObjects; }
};

class Inline : public ComBase<QiListSelf<class Inline, QiList<IFirst>>, IFirst> {
public:
    static constexpr IID kIid = MakeGuid("1DE84D4E-1AD2-40EC-82B3-1B5B93471C65");
    int First() override { return 7; }
};

TEST(ComBase, AnswersExactlyItsListAndUnknownOnlyWhenListed)
{
    ComPtr<IUnknown> effect(new Effect);
    ComPtr<IUnknown> again;
    EXPECT_EQ(effect->QueryInterface(IUnknown::kIid, again.PutVoid()), S_OK);
    ComPtr<IFirst> first;
    EXPECT_EQ(effect.As(&first), E_NOINTERFACE);
    again = nullptr;
    effect = nullptr;
    EXPECT_EQ(liveObjects, 0);

    ComPtr<IFirst> inlineObject(new Inline);
    void *self = nullptr;
    ASSERT_EQ(inlineObject->QueryInterface(Inline::kIid, &self), S_OK);
    EXPECT_EQ(static_cast<Inline *>(self)->First(), 7);
    // The query added a reference to a raw pointer, so it is released by hand.
    static_cast<Inline *>(self)->Release();
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(inlineObject->QueryInterface(IUnknown::kIid, unknown.PutVoid()), E_NOINTERFACE);
}

TEST(StatusCodes, PlatformErrorsMapIntoTheWin32Facility)
{
    // Zero maps to S_OK and negative values pass through. Positive codes keep their low 16 bits in
    // the Win32 facility: 1400 is 0x578, giving 0x80070578, and 0x12345 gives 0x80072345.
    EXPECT_EQ(HresultFromPlatformError(0), S_OK);
    EXPECT_EQ(HresultFromPlatformError(-5), -5);
    EXPECT_EQ(static_cast<std::uint32_t>(HresultFromPlatformError(1400)), 0x80070578u);
    EXPECT_EQ(static_cast<std::uint32_t>(HresultFromPlatformError(0x12345)), 0x80072345u);
    EXPECT_TRUE(FAILED(E_NOTIMPL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Guid, ParsesAndPrintsTheRegistryForm)
{
    // Data1 comes from the first group. Data4 holds the last eight bytes, from 0x8F to 0x47, and
    // printing adds braces in upper case.
    constexpr GUID id = MakeGuid("6FE69556-704A-47A0-8F24-C28D936FDA47");
    EXPECT_EQ(id.Data1, 0x6FE69556u);
    EXPECT_EQ(id.Data4[0], 0x8F);
    EXPECT_EQ(id.Data4[7], 0x47);
    EXPECT_EQ(GuidToString(id), "{6FE69556-704A-47A0-8F24-C28D936FDA47}");
}

} // namespace
