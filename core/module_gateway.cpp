/*
 * Resolves a module code to an interface ID, through the fixed table first and the test routes
 * second, and passes the message to whatever is registered under that ID on the session. A sender
 * builds the block with MakeModuleMessage, sends it with VORACallModule and reads the answer with
 * ModuleResultError. The test routes are the only state kept between calls.
 */
#include "core/module_gateway.h"

#include <map>

#include "core/sibling_modules.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"

// A new route needs kRoutedModuleCount raised with it: too many entries do not compile, while too
// few leave zero-filled routes at the end.
const ModuleRoute ModuleCodeTable[kRoutedModuleCount] = {
    {kModuleVersionListener, InterfaceID{0x1BD400}},
    {kModuleGroupPicture, InterfaceID{0x129A00}},
    {kModuleCopyFit, InterfaceID{0xF4B06}},
    {kModuleHttpData, InterfaceID{0x1DB100}},
    {kModuleScripting, InterfaceID{0x12D800}},
    {kModuleReport, InterfaceID{0x12E100}},
    {kModuleZRKf, InterfaceID{0x101E06}},
    {kModuleZRKh, InterfaceID{0x10FD06}},
    {kModuleOdbcData, InterfaceID{0x126B00}},
    {kModuleBarcode, InterfaceID{0x122100}},
    {kModuleHttpTransfer, InterfaceID{0xFA406}},
    {kModuleZRKp, InterfaceID{0x14D100}},
    {kModuleIndexBuilder, InterfaceID{0x13C700}},
    {kModuleVersionListenerAlt, InterfaceID{0x1BD300}},
    {kModule2DBarcode, InterfaceID{0x169B00}},
    {kModuleStylesEnabler, InterfaceID{0x16EE00}},
    {kModuleZrkC, InterfaceID{0xF1D06}},
    {kModuleZrkD, InterfaceID{0x183706}},
    {kModuleZrkF, InterfaceID{0x178C06}},
    {kModuleFrameTagger, InterfaceID{0x182900}},
    {kModuleZrkW, InterfaceID{0xE6506}},
};

InterfaceID ModuleInterfaceID(std::uint32_t moduleCode) {
  for (const ModuleRoute& route : ModuleCodeTable) {
    if (route.moduleCode == moduleCode) return route.interfaceID;
  }
  return kInvalidInterfaceID;
}

namespace {
// The map is built on first use, so a route set during another file's static initialisation
// already finds it.
std::map<std::uint32_t, InterfaceID>& TestRoutes() {
  static std::map<std::uint32_t, InterfaceID> routes;
  return routes;
}
}  // namespace

void SetModuleTestRoute(std::uint32_t moduleCode, InterfaceID interfaceID) {
  if (interfaceID == kInvalidInterfaceID) {
    TestRoutes().erase(moduleCode);
  } else {
    TestRoutes()[moduleCode] = interfaceID;
  }
}

std::int32_t VORACallModule(std::uint32_t moduleCode, ModuleMessage* message) {
  InterfaceID interfaceID = ModuleInterfaceID(moduleCode);
  // Test routes are consulted only after the table has failed, which is why they cannot redirect a
  // routed code.
  if (interfaceID == kInvalidInterfaceID) {
    auto route = TestRoutes().find(moduleCode);
    if (route != TestRoutes().end()) interfaceID = route->second;
  }
  if (interfaceID == kInvalidInterfaceID) return -1;
  // Asked anew every time: a sibling may be loaded after the first message.
  InterfacePtr<IVORAModule> module(GetExecutionContextSession(), interfaceID);
  if (!module) return -1;
  module->HandleMessage(message);
  return 0;
}

ModuleMessage MakeModuleMessage(std::int32_t opcode, void* params, void* extra,
                                std::int32_t preset) {
  ModuleMessage message{};
  message.result = preset;
  message.opcode = opcode;
  message.params = params;
  message.extra = extra;
  return message;
}

std::uint16_t ModuleResultError(const ModuleMessage& message) {
  // The high half is dropped, so a result of 0x10000 reads as 0.
  return static_cast<std::uint16_t>(message.result);
}
