/*
 * Registers both interface classes with the host under their implementation IDs; either one's
 * HandleMessage hands the message to ModuleApiDispatch and returns 0, so callers must read the
 * outcome from the message.
 */
#include "run/module_classes.h"

#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "run/engine_api.h"

CREATE_PMINTERFACE(VORARastelmoModule, kVORARastelmoModuleImpl)
CREATE_PMINTERFACE(VORATallivoModule, kVORATallivoModuleImpl)

// A table of operations and the owning object: nothing else.
static_assert(sizeof(VORARastelmoModule) == 16);
static_assert(sizeof(VORATallivoModule) == 16);

std::int32_t VORARastelmoModule::HandleMessage(ModuleMessage* message) {
  ModuleApiDispatch(message);
  return 0;
}

std::int32_t VORATallivoModule::HandleMessage(ModuleMessage* message) {
  ModuleApiDispatch(message);
  return 0;
}
