#include "host/testing/fake_modules.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "host/ids/host_class_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/session/session.h"

namespace host::testing {
namespace {

// The session creates implementations through a plain create function that is not told
// which interface it serves, so each interface ID a fake is installed under gets a slot of
// its own, with its own create function and ImplementationID. A slot keeps its interface
// ID for the whole process; it serves whichever fake is installed there now.
constexpr std::size_t kSlotCount = 64;
constexpr std::uint32_t kFirstFakeImplementation = 0x00FFF000;
// Mixed with a module code into the interface ID of an unrouted code's fake.
constexpr std::uint32_t kFirstUnroutedInterface = 0x7E000000;

std::vector<InterfaceID>& SlotInterfaces() {
  static std::vector<InterfaceID> interfaces;
  return interfaces;
}
std::array<FakeModule*, kSlotCount> gInstalled{};

std::size_t SlotFor(InterfaceID interfaceID) {
  auto& interfaces = SlotInterfaces();
  for (std::size_t slot = 0; slot < interfaces.size(); ++slot) {
    if (interfaces[slot] == interfaceID) return slot;
  }
  if (interfaces.size() == kSlotCount) {
    throw std::length_error("fake modules: too many interface IDs in one test run");
  }
  interfaces.push_back(interfaceID);
  return interfaces.size() - 1;
}

ImplementationID SlotImplementation(std::size_t slot) {
  return ImplementationID{kFirstFakeImplementation + static_cast<std::uint32_t>(slot)};
}

class FakeModuleImpl : public CPMUnknown<IVORAModule> {
 public:
  FakeModuleImpl(IPMUnknown* boss, std::size_t slot) : CPMUnknown<IVORAModule>(boss), slot_(slot) {}

  std::int32_t HandleMessage(ModuleMessage* message) override {
    if (FakeModule* module = gInstalled[slot_]) module->Receive(*message);
    return 0;
  }

 private:
  std::size_t slot_;
};

template <std::size_t Slot>
IPMUnknown* CreateFakeModule(IPMUnknown* boss) {
  return new FakeModuleImpl(boss, Slot);
}

template <std::size_t... Slots>
constexpr std::array<CreateImplementationProc, sizeof...(Slots)> MakeCreators(
    std::index_sequence<Slots...>) {
  return {&CreateFakeModule<Slots>...};
}
constexpr auto kCreators = MakeCreators(std::make_index_sequence<kSlotCount>());

// The session object is the host's own; tests change which interfaces it shows.
HostObject& SessionHostObject(Session& session) {
  return *HostObject::Of(session.SessionObject());
}

}  // namespace

FakeModule& FakeModule::On(std::int32_t opcode, Handler handler) {
  handlers_[opcode] = std::move(handler);
  return *this;
}

FakeModule& FakeModule::OnEvery(Handler handler) {
  every_ = std::move(handler);
  return *this;
}

void FakeModule::Receive(ModuleMessage& message) {
  received_.push_back(message.opcode);
  auto it = handlers_.find(message.opcode);
  if (it != handlers_.end()) {
    message.result = it->second(message);
  } else if (every_) {
    message.result = every_(message);
  }
}

FakeModules::FakeModules(Session& session) : session_(session) {}

FakeModules::~FakeModules() {
  while (!modules_.empty()) Uninstall(modules_.begin()->first);
}

FakeModule& FakeModules::Install(InterfaceID interfaceID) {
  std::size_t slot = SlotFor(interfaceID);
  ImplementationID implementation = SlotImplementation(slot);
  if (!session_.Registry().Find(implementation)) {
    session_.Registry().Register(kHostPluginID, implementation, kCreators[slot],
                                 &DestroyImplementationOf<FakeModuleImpl>,
                                 &SizeOfImplementation<FakeModuleImpl>);
  }
  session_.Classes().AddIn(kSessionBoss, ClassEntry{interfaceID, implementation});
  SessionHostObject(session_).SetInterfaceAbsent(interfaceID, false);

  auto& module = modules_[interfaceID];
  module = std::make_unique<FakeModule>();
  gInstalled[slot] = module.get();
  return *module;
}

InterfaceID FakeModules::UnroutedInterfaceID(std::uint32_t moduleCode) {
  // Outside the plug-in's and the host's ranges; one per code, so that fakes of two
  // unrouted codes stay apart.
  return InterfaceID{kFirstUnroutedInterface ^ moduleCode};
}

FakeModule& FakeModules::InstallUnrouted(std::uint32_t moduleCode) {
  const InterfaceID interfaceID = UnroutedInterfaceID(moduleCode);
  FakeModule& module = Install(interfaceID);
  testRoutes_[interfaceID] = moduleCode;
  SetModuleTestRoute(moduleCode, interfaceID);
  return module;
}

void FakeModules::Uninstall(InterfaceID interfaceID) {
  auto route = testRoutes_.find(interfaceID);
  if (route != testRoutes_.end()) {
    SetModuleTestRoute(route->second, kInvalidInterfaceID);
    testRoutes_.erase(route);
  }
  auto it = modules_.find(interfaceID);
  if (it == modules_.end()) return;
  std::size_t slot = SlotFor(interfaceID);
  if (gInstalled[slot] == it->second.get()) {
    gInstalled[slot] = nullptr;
    SessionHostObject(session_).SetInterfaceAbsent(interfaceID, true);
  }
  modules_.erase(it);
}

FakeModule* FakeModules::Find(InterfaceID interfaceID) {
  auto it = modules_.find(interfaceID);
  return it == modules_.end() ? nullptr : it->second.get();
}

}  // namespace host::testing
