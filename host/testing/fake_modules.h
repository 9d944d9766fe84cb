// Fake sibling modules for tests. A sibling is a plug-in of its own that registers one
// interface on the session; a fake stands in its place under the interface ID a test
// takes from the module code table, and answers messages by opcode. Where no fake is
// installed the interface is absent, as it is when the sibling is not installed.
//
//   host::testing::FakeModules modules(testSession.session());
//   modules.Install(ModuleInterfaceID(kModuleBarcode))
//       .On(kBarcodeOpPresence, [](ModuleMessage&) { return 0; });
//
// The message shape is the plug-in's, shared with its siblings, so the fakes use the
// plug-in's header for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/module_gateway.h"
#include "host/base/ids.h"

namespace host {
class Session;
}

namespace host::testing {

class FakeModule {
 public:
  // Reads and writes the message's parameter and extra blocks as the operation defines
  // them; its answer becomes the message's `result`.
  using Handler = std::function<std::int32_t(ModuleMessage& message)>;

  // A later handler for the same opcode replaces the earlier one.
  FakeModule& On(std::int32_t opcode, Handler handler);
  // The handler of every opcode that has none of its own.
  FakeModule& OnEvery(Handler handler);

  // Every opcode received, in order, those without a handler included.
  const std::vector<std::int32_t>& Received() const { return received_; }

  // A message whose opcode has no handler is left as it came: the sibling does not know
  // the operation.
  void Receive(ModuleMessage& message);

 private:
  std::map<std::int32_t, Handler> handlers_;
  Handler every_;
  std::vector<std::int32_t> received_;
};

// The fakes installed on one session. Create it after the session and let it go first:
// going, it makes the interfaces of its fakes absent again.
class FakeModules {
 public:
  explicit FakeModules(Session& session);
  ~FakeModules();
  FakeModules(const FakeModules&) = delete;
  FakeModules& operator=(const FakeModules&) = delete;

  // Installs a fresh fake under the interface ID, replacing one installed there before.
  FakeModule& Install(InterfaceID interfaceID);
  // Installs a fresh fake for a module code the gateway does not route (the rules
  // engine's): the gateway's test route takes that code's messages to the fake until it
  // is uninstalled. Production never sees such a route.
  FakeModule& InstallUnrouted(std::uint32_t moduleCode);
  // The interface ID the fake of an unrouted code is installed under.
  static InterfaceID UnroutedInterfaceID(std::uint32_t moduleCode);
  // Makes the interface absent again (and removes its test route).
  void Uninstall(InterfaceID interfaceID);
  // The fake installed under the ID; null when none is.
  FakeModule* Find(InterfaceID interfaceID);

 private:
  Session& session_;
  std::map<InterfaceID, std::unique_ptr<FakeModule>> modules_;
  std::map<InterfaceID, std::uint32_t> testRoutes_;
};

}  // namespace host::testing
