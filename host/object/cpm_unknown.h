// CPMUnknown<T>: the base of every implementation. It knows its owning host object and
// forwards the reference counting and queries to it.
#pragma once

#include "host/object/ipm_unknown.h"

template <class T>
class CPMUnknown : public T {
 public:
  explicit CPMUnknown(IPMUnknown* boss) : boss_(boss) {}
  CPMUnknown(const CPMUnknown&) = delete;
  CPMUnknown& operator=(const CPMUnknown&) = delete;

  IPMUnknown* QueryInterface(InterfaceID interfaceID) const override {
    return boss_->QueryInterface(interfaceID);
  }
  void AddRef() const override { boss_->AddRef(); }
  void Release() const override { boss_->Release(); }

  // The host object this implementation belongs to.
  IPMUnknown* GetBoss() const { return boss_; }

  ~CPMUnknown() override = default;

 private:
  IPMUnknown* boss_;
};

// Helpers for the registration records: create, destroy and size-of for one class.
template <class Impl>
IPMUnknown* CreateImplementationOf(IPMUnknown* boss) {
  return new Impl(boss);
}
template <class Impl>
void DestroyImplementationOf(IPMUnknown* impl) {
  delete static_cast<Impl*>(impl);
}
template <class Impl>
std::size_t SizeOfImplementation() {
  return sizeof(Impl);
}
