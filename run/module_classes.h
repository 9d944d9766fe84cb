// The plug-in's two module interfaces, one per product mode, which it adds to the host
// session. A sibling module asks the session for either and hands it a ModuleMessage; both
// pass every message to the engine API's one dispatcher (run/engine_api.h), whatever the
// mode: the dispatcher itself switches to the mode an opcode belongs to.
#pragma once

#include <cstdint>

#include "core/module_gateway.h"
#include "core/plugin_ids.h"
#include "host/object/cpm_unknown.h"

// The same shape as every module interface: the message operation is the first after the
// reference-counted base's three.
class IVORARastelmoModule : public IVORAModule {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORARASTELMOMODULE;
};

class IVORATallivoModule : public IVORAModule {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORATALLIVOMODULE;
};

// The variable-data mode's module interface. It keeps no state of its own.
class VORARastelmoModule : public CPMUnknown<IVORARastelmoModule> {
 public:
  explicit VORARastelmoModule(IPMUnknown* boss) : CPMUnknown<IVORARastelmoModule>(boss) {}
  // Dispatches the message; the answer is in the message. Always 0.
  std::int32_t HandleMessage(ModuleMessage* message) override;
  ~VORARastelmoModule() override = default;
};

// The pricing mode's module interface, identical to the variable-data one.
class VORATallivoModule : public CPMUnknown<IVORATallivoModule> {
 public:
  explicit VORATallivoModule(IPMUnknown* boss) : CPMUnknown<IVORATallivoModule>(boss) {}
  std::int32_t HandleMessage(ModuleMessage* message) override;
  ~VORATallivoModule() override = default;
};
