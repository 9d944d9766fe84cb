// The implementation registry (interface 260 on the session): the host creates every
// implementation by its ImplementationID through the records that plug-ins register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/ids/host_interface_ids.h"
#include "host/object/ipm_unknown.h"

using CreateImplementationProc = IPMUnknown* (*)(IPMUnknown* boss);
using DestroyImplementationProc = void (*)(IPMUnknown* implementation);
using SizeOfImplementationProc = std::size_t (*)();

class IImplementationRegistry : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIMPLEMENTATIONREGISTRY;

  // Records one implementation. A repeated registration of an ImplementationID replaces
  // the earlier one (a plug-in that registers twice ends with its second records).
  virtual void RegisterImplementation(PluginID plugin, ImplementationID id,
                                      CreateImplementationProc create,
                                      DestroyImplementationProc destroy,
                                      SizeOfImplementationProc sizeOf, void* reserved1,
                                      void* reserved2, void* reserved3) = 0;
  virtual bool IsRegistered(ImplementationID id) const = 0;
  // The plug-in that registered the implementation; kInvalidPlugin when none did.
  virtual PluginID OwnerOf(ImplementationID id) const = 0;
  virtual std::int32_t CountRegistered(PluginID plugin) const = 0;
  // How many registration calls have been made, repeats included.
  virtual std::int32_t CountRegistrationCalls(PluginID plugin) const = 0;
};

// The host's own registry. Host code creates and destroys implementations through it.
class ImplementationRegistry {
 public:
  struct Record {
    PluginID plugin;
    CreateImplementationProc create = nullptr;
    DestroyImplementationProc destroy = nullptr;
    SizeOfImplementationProc sizeOf = nullptr;
  };

  void Register(PluginID plugin, ImplementationID id, CreateImplementationProc create,
                DestroyImplementationProc destroy, SizeOfImplementationProc sizeOf);
  const Record* Find(ImplementationID id) const;
  // Null when the ImplementationID is not registered or its creator answers null.
  IPMUnknown* Create(ImplementationID id, IPMUnknown* boss) const;
  void Destroy(ImplementationID id, IPMUnknown* implementation) const;
  std::int32_t CountRegistered(PluginID plugin) const;
  std::int32_t CountRegistrationCalls(PluginID plugin) const;
  // Drops every record of a plug-in whose module is closing.
  void Forget(PluginID plugin);

 private:
  std::unordered_map<ImplementationID, Record> records_;
  std::unordered_map<PluginID, std::int32_t> calls_;
};
