// The host's reference-counted interface base. Every interface of a host object derives
// from it; QueryInterface on any of them reaches every interface of the same object, and
// the reference count is the object's, not the interface's.
#pragma once

#include "host/base/ids.h"

class IPMUnknown {
 public:
  // Answers the interface with a reference added, or null when the object lacks it.
  virtual IPMUnknown* QueryInterface(InterfaceID interfaceID) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 protected:
  virtual ~IPMUnknown() = default;
};
