// The root of every interface: identity by identifier and a reference count.
#pragma once

#include "base/guid.h"
#include "base/status.h"

struct IUnknown {
    static constexpr IID kIid = MakeGuid("00000000-0000-0000-C000-000000000046");

    virtual HRESULT QueryInterface(REFIID iid, void **out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// IInitializable: the second construction step that SharedObject::Create runs.
struct IInitializable : IUnknown {
    static constexpr IID kIid = MakeGuid("0B3B5912-31A9-49C2-B195-DCABB870AB59");

    virtual HRESULT Initialize() = 0;
};
