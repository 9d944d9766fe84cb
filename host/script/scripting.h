// Scripting: script objects, script requests and script providers.
//
// A script object (IScript) stands for a host object that scripts reach, such as a table;
// its kind and a property ID pick the provider that answers a request for that property
// (host/script/script_manager.h). A provider is a class of its own that aggregates
// IScriptProvider, derived from CScriptProvider; a plug-in registers it for (kind of script
// object, property ID) in its resources. The host makes one provider object per request.
//
// A request (IScriptRequestData) is a property get or put: a put carries the value, a get
// collects the results the provider appends. Errors that the script is to see in detail are
// recorded on the request through ScriptErrorUtils.
#pragma once

#include <vector>

#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/script_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/ipm_unknown.h"
#include "host/script/script_data.h"

class IScript : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISCRIPT;

  // The kind of script object (kTableScriptObject, ...).
  virtual ScriptID GetObjectType() const = 0;
  // The persistent object it stands for, in its database; invalid when it names none.
  virtual UIDRef GetObjectRef() const = 0;
};

// An error recorded for the script: its code, the property and the text the script shows.
struct ScriptError {
  ErrorCode code = kSuccess;
  ScriptID property;
  PMString text;
  friend bool operator==(const ScriptError&, const ScriptError&) = default;
};

class IScriptRequestData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISCRIPTREQUESTDATA;

  virtual bool IsPropertyGet() const = 0;
  virtual bool IsPropertyPut() const = 0;
  // The property the request is for.
  virtual ScriptID GetProperty() const = 0;
  // The value a put gives the property: kSuccess with it, or kScriptMissingValueError (value
  // unchanged) when the request holds no value for that property, as a get never does.
  virtual ErrorCode ExtractRequestData(ScriptID property, ScriptData& value) const = 0;
  // A result for the script: the value of the property that a get answers.
  virtual void AppendReturnData(ScriptID property, const ScriptData& value) = 0;
  virtual const ScriptListData& GetReturnData() const = 0;
  // The errors recorded for the script, in order.
  virtual void RecordError(const ScriptError& error) = 0;
  virtual const std::vector<ScriptError>& GetErrors() const = 0;
};

class IScriptProvider : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISCRIPTPROVIDER;

  // Answers a get or put of the property of the script object: kSuccess, or the error the
  // script sees.
  virtual ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request,
                                   IScript* object) = 0;
  virtual ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* object) = 0;
};

// The host's script-provider base: its answers are the host's default access.
class CScriptProvider : public CPMUnknown<IScriptProvider> {
 public:
  explicit CScriptProvider(IPMUnknown* boss) : CPMUnknown<IScriptProvider>(boss) {}

  // The host's default access: the provider offers no such property.
  ErrorCode AccessProperty(ScriptID, IScriptRequestData*, IScript*) override {
    return kScriptPropertyNotSupportedError;
  }
  ErrorCode HandleMethod(ScriptID, IScriptRequestData*, IScript*) override {
    return kScriptMethodNotSupportedError;
  }
};

namespace ScriptErrorUtils {

// Record on the request that the value put into the property has the wrong type, or that
// the property was given no value (or an empty one where it needs one). Each answers the
// error's code, which the provider answers in turn.
ErrorCode SetWrongValueTypeError(IScriptRequestData* request, ScriptID property);
ErrorCode SetMissingValueError(IScriptRequestData* request, ScriptID property);

}  // namespace ScriptErrorUtils
