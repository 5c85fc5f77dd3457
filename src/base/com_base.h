// ComBase: reference counting for objects that name their answers with a QiList chain
// instead of SharedObject's interface list.
#pragma once

#include <atomic>

#include "base/com_ptr.h"

// Answers nothing.
struct QiListNil {
    template <class Object>
    static HRESULT Query(Object *, REFIID, void **)
    {
        return E_NOINTERFACE;
    }
};

// Answers exactly I's identifier (IUnknown only when I is IUnknown), then asks Rest.
template <class I, class Rest = QiListNil>
struct QiList {
    template <class Object>
    static HRESULT Query(Object *object, REFIID iid, void **out)
    {
        if (iid == I::kIid) {
            *out = static_cast<I *>(object);
            return S_OK;
        }
        return Rest::template Query(object, iid, out);
    }
};

// Answers C's own identifier with the object itself, then asks Rest.
template <class C, class Rest = QiListNil>
struct QiListSelf {
    template <class Object>
    static HRESULT Query(Object *object, REFIID iid, void **out)
    {
        if (iid == C::kIid) {
            *out = static_cast<C *>(object);
            return S_OK;
        }
        return Rest::template Query(object, iid, out);
    }
};

// Derive from ComBase<List, Interfaces...>; the count starts at 0 and the first ComPtr
// taken of the object owns it.
template <class List, class... Interfaces>
class ComBase : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        const HRESULT hr = List::Query(this, iid, out);
        if (SUCCEEDED(hr)) AddRef();
        return hr;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComBase() = default;
    ~ComBase() override = default;

private:
    std::atomic<ULONG> refs_ {0};
};
