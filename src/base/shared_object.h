// SharedObject<T> makes a class concrete: an atomic reference count and a QueryInterface
// that answers the interfaces T lists in T::Interfaces, in that order.
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "base/com_ptr.h"

// The interfaces a class answers, first to last; the first also answers IUnknown.
template <class... Interfaces>
struct InterfaceList {};

namespace com_detail {
template <class Object>
HRESULT FindInterface(Object *, REFIID, void **, InterfaceList<>)
{
    return E_NOINTERFACE;
}

template <class Object, class First, class... Rest>
HRESULT FindInterface(Object *object, REFIID iid, void **out, InterfaceList<First, Rest...>)
{
    if (iid == First::kIid || iid == IUnknown::kIid) {
        First *answer = static_cast<First *>(object);
        answer->AddRef();
        *out = answer;
        return S_OK;
    }
    return FindInterface(object, iid, out, InterfaceList<Rest...> {});
}
} // namespace com_detail

// A class with more than one interface puts this in its body so that its own pointer can
// be held in a ComPtr (the three calls are otherwise ambiguous between its bases).
#define DOCUVIO_UNKNOWN_OVERRIDES                                       \
    HRESULT QueryInterface(REFIID iid, void **out) override = 0;       \
    ULONG AddRef() override = 0;                                       \
    ULONG Release() override = 0;

template <class T>
class SharedObject final : public T {
public:
    template <class... Args>
    explicit SharedObject(Args &&...args) : T(std::forward<Args>(args)...)
    {
    }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        return com_detail::FindInterface(static_cast<T *>(this), iid, out,
                                         typename T::Interfaces {});
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // Allocates the object, runs IInitializable::Initialize when T has it, and hands out
    // the interface I with one reference.
    template <class I, class... Args>
    static HRESULT Create(I **out, Args &&...args)
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<T> object;
        const HRESULT hr = CreateObject(&object, std::forward<Args>(args)...);
        if (FAILED(hr)) return hr;
        return object->QueryInterface(I::kIid, reinterpret_cast<void **>(out));
    }

    template <class I, class... Args>
    static HRESULT Create(ComPtr<I> *out, Args &&...args)
    {
        return Create(out->Put(), std::forward<Args>(args)...);
    }

    // The same, giving back the concrete class, for owners that call more than one of its
    // interfaces.
    template <class... Args>
    static HRESULT CreateObject(ComPtr<T> *out, Args &&...args)
    {
        if (!out) return E_POINTER;
        *out = nullptr;
        auto *object = new (std::nothrow) SharedObject(std::forward<Args>(args)...);
        if (!object) return E_FAIL;
        ComPtr<T> held(object);
        ComPtr<IInitializable> initializable;
        if (SUCCEEDED(object->QueryInterface(IInitializable::kIid, initializable.PutVoid()))) {
            const HRESULT hr = initializable->Initialize();
            if (FAILED(hr)) return hr;
        }
        *out = std::move(held);
        return S_OK;
    }

private:
    std::atomic<ULONG> refs_ {0};
};
