// InterfacePtr<T>: queries an interface of a host object and releases it when it goes.
#pragma once

#include <utility>

#include "host/object/ipm_unknown.h"

template <class T>
class InterfacePtr {
 public:
  InterfacePtr() = default;
  // Adopts a reference already added (a QueryInterface or CreateObject result).
  explicit InterfacePtr(T* adopted) : p_(adopted) {}
  // Queries `interfaceID` of the object that `object` belongs to.
  InterfacePtr(const IPMUnknown* object, InterfaceID interfaceID)
      : p_(object ? static_cast<T*>(object->QueryInterface(interfaceID)) : nullptr) {}
  // Queries the interface's default ID.
  explicit InterfacePtr(const IPMUnknown* object) : InterfacePtr(object, T::kDefaultIID) {}
  InterfacePtr(const InterfacePtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  InterfacePtr(InterfacePtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  InterfacePtr& operator=(InterfacePtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~InterfacePtr() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }
  // Gives up the reference to the caller.
  T* forget() { return std::exchange(p_, nullptr); }
  void reset(T* adopted = nullptr) {
    if (p_) p_->Release();
    p_ = adopted;
  }

 private:
  T* p_ = nullptr;
};
