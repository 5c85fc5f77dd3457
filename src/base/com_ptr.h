// ComPtr: holds one reference to an interface object and releases it when it goes.
#pragma once

#include <utility>

#include "base/unknown.h"

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    explicit ComPtr(T *p) : ptr_(p) { AddRefIfAny(); }
    ComPtr(const ComPtr &other) : ptr_(other.ptr_) { AddRefIfAny(); }
    ComPtr(ComPtr &&other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    ComPtr(const ComPtr<U> &other) : ptr_(other.Get()) { AddRefIfAny(); }
    ~ComPtr() { Reset(); }

    ComPtr &operator=(const ComPtr &other)
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr &operator=(ComPtr &&other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr &operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // Wraps a pointer that already carries the reference this holder takes over.
    static ComPtr Adopt(T *p)
    {
        ComPtr result;
        result.ptr_ = p;
        return result;
    }

    T *Get() const { return ptr_; }
    T *operator->() const { return ptr_; }
    T &operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    // Releases the current reference and gives the slot for an out-parameter.
    T **Put()
    {
        Reset();
        return &ptr_;
    }
    void **PutVoid() { return reinterpret_cast<void **>(Put()); }

    // Hands the reference to the caller.
    T *Detach() { return std::exchange(ptr_, nullptr); }

    void Reset()
    {
        if (T *p = std::exchange(ptr_, nullptr)) p->Release();
    }
    void Swap(ComPtr &other) noexcept { std::swap(ptr_, other.ptr_); }

    // Copies a new reference into an out-parameter; E_POINTER when out is null.
    HRESULT CopyTo(T **out) const
    {
        if (!out) return E_POINTER;
        *out = ptr_;
        if (ptr_) ptr_->AddRef();
        return S_OK;
    }

    template <class U>
    HRESULT As(ComPtr<U> *out) const
    {
        if (!ptr_) return E_POINTER;
        return ptr_->QueryInterface(U::kIid, out->PutVoid());
    }

    friend bool operator==(const ComPtr &a, const ComPtr &b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const ComPtr &a, std::nullptr_t) { return a.ptr_ == nullptr; }

private:
    void AddRefIfAny()
    {
        if (ptr_) ptr_->AddRef();
    }

    T *ptr_ = nullptr;
};
