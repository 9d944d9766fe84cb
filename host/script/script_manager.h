// The session's script providers, by kind of script object and property ID, and what a
// script does: get or put a property of a script object.
//
//   InterfacePtr<IScript> table(host::CreateScriptObject(kTableScriptObject, tableRef));
//   host::ScriptResult got = host::GetScriptProperty(table, ScriptID{FourCharCode("QVta")});
//
// A request goes to the provider registered for the object's kind and the property, in a
// provider object made for it. A script's request is a top-level operation: its failure
// goes back to the script in the result and is never an alert, so a global error code left
// by the provider is cleared when no command sequence is open around the request.
#pragma once

#include <optional>
#include <vector>

#include "host/resources/plugin_resources.h"
#include "host/script/scripting.h"

namespace host {

class ScriptManager {
 public:
  // Registers the provider class for the property of a kind of script object; a later
  // registration of the same pair replaces an earlier one. Plug-ins' registrations, from
  // their resources, are found on their own, in load order.
  void AddProvider(ScriptID objectType, ScriptID property, ClassID providerClass);
  // The provider class; kInvalidClass when none is registered.
  ClassID FindProvider(ScriptID objectType, ScriptID property);

 private:
  void FindPlugInProviders();

  std::vector<ScriptProviderEntry> providers_;  // in registration order
  std::size_t plugInsSeen_ = 0;
};

struct ScriptResult {
  // The provider's answer; kScriptPropertyNotSupportedError when no provider is registered,
  // kFailure without a script object or when the provider cannot be made.
  ErrorCode error = kSuccess;
  // What a get answered, in order.
  ScriptListData results;
  // The errors recorded for the script.
  std::vector<ScriptError> errors;
};

// A new script object of the kind standing for the object (one reference); the object may
// be invalid, for a script object that names nothing.
IScript* CreateScriptObject(ScriptID objectType, const UIDRef& object);

ScriptResult GetScriptProperty(IScript* object, ScriptID property);
// A put of the value; without one, the request holds no value (which a script cannot send,
// but a provider must refuse).
ScriptResult PutScriptProperty(IScript* object, ScriptID property, std::optional<ScriptData> value);

}  // namespace host
