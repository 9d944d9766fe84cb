#include "host/object/implementation_registry.h"

void ImplementationRegistry::Register(PluginID plugin, ImplementationID id,
                                      CreateImplementationProc create,
                                      DestroyImplementationProc destroy,
                                      SizeOfImplementationProc sizeOf) {
  records_[id] = Record{plugin, create, destroy, sizeOf};
  ++calls_[plugin];
}

const ImplementationRegistry::Record* ImplementationRegistry::Find(ImplementationID id) const {
  auto it = records_.find(id);
  return it == records_.end() ? nullptr : &it->second;
}

IPMUnknown* ImplementationRegistry::Create(ImplementationID id, IPMUnknown* boss) const {
  const Record* record = Find(id);
  if (!record || !record->create) return nullptr;
  return record->create(boss);
}

void ImplementationRegistry::Destroy(ImplementationID id, IPMUnknown* implementation) const {
  if (!implementation) return;
  const Record* record = Find(id);
  if (record && record->destroy) record->destroy(implementation);
}

std::int32_t ImplementationRegistry::CountRegistered(PluginID plugin) const {
  std::int32_t n = 0;
  for (const auto& [id, record] : records_) {
    if (record.plugin == plugin) ++n;
  }
  return n;
}

std::int32_t ImplementationRegistry::CountRegistrationCalls(PluginID plugin) const {
  auto it = calls_.find(plugin);
  return it == calls_.end() ? 0 : it->second;
}

void ImplementationRegistry::Forget(PluginID plugin) {
  std::erase_if(records_, [&](const auto& item) { return item.second.plugin == plugin; });
  calls_.erase(plugin);
}
