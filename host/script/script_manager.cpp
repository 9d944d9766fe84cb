#include "host/script/script_manager.h"

#include <utility>

#include "host/command/command_processor.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"

namespace host {
namespace {

class ScriptObjectImpl : public CPMUnknown<IScript> {
 public:
  explicit ScriptObjectImpl(IPMUnknown* boss) : CPMUnknown<IScript>(boss) {}
  ScriptID GetObjectType() const override { return type_; }
  UIDRef GetObjectRef() const override { return ref_; }

  void Name(ScriptID type, const UIDRef& ref) {
    type_ = type;
    ref_ = ref;
  }

 private:
  ScriptID type_;
  UIDRef ref_;
};
HOST_REGISTER_IMPLEMENTATION(ScriptObjectImpl, kScriptObjectImpl);

class ScriptRequestDataImpl : public CPMUnknown<IScriptRequestData> {
 public:
  explicit ScriptRequestDataImpl(IPMUnknown* boss) : CPMUnknown<IScriptRequestData>(boss) {}

  bool IsPropertyGet() const override { return !put_; }
  bool IsPropertyPut() const override { return put_; }
  ScriptID GetProperty() const override { return property_; }
  ErrorCode ExtractRequestData(ScriptID property, ScriptData& value) const override {
    if (!value_ || property != property_) return kScriptMissingValueError;
    value = *value_;
    return kSuccess;
  }
  void AppendReturnData(ScriptID, const ScriptData& value) override { results_.push_back(value); }
  const ScriptListData& GetReturnData() const override { return results_; }
  void RecordError(const ScriptError& error) override { errors_.push_back(error); }
  const std::vector<ScriptError>& GetErrors() const override { return errors_; }

  void Ask(bool put, ScriptID property, std::optional<ScriptData> value) {
    put_ = put;
    property_ = property;
    value_ = std::move(value);
  }

 private:
  bool put_ = false;
  ScriptID property_;
  std::optional<ScriptData> value_;
  ScriptListData results_;
  std::vector<ScriptError> errors_;
};
HOST_REGISTER_IMPLEMENTATION(ScriptRequestDataImpl, kScriptRequestDataImpl);

void DefineScriptClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{
      kScriptObjectBoss, kInvalidClass, "kScriptObjectBoss", {{IID_ISCRIPT, kScriptObjectImpl}}});
  classes.Define(ClassDefinition{kScriptRequestBoss,
                                 kInvalidClass,
                                 "kScriptRequestBoss",
                                 {{IID_ISCRIPTREQUESTDATA, kScriptRequestDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineScriptClasses);

ScriptResult Run(IScript* object, ScriptID property, bool put, std::optional<ScriptData> value) {
  ScriptResult result;
  Session* session = Session::Current();
  if (!session || !object) {
    result.error = kFailure;
    return result;
  }
  const ClassID providerClass = session->Scripts().FindProvider(object->GetObjectType(), property);
  if (providerClass == kInvalidClass) {
    result.error = kScriptPropertyNotSupportedError;
    return result;
  }
  InterfacePtr<IScriptProvider> provider(
      static_cast<IScriptProvider*>(session->CreateObject(providerClass, IID_ISCRIPTPROVIDER)));
  InterfacePtr<IScriptRequestData> request(static_cast<IScriptRequestData*>(
      session->CreateObject(kScriptRequestBoss, IID_ISCRIPTREQUESTDATA)));
  if (!provider || !request) {
    result.error = kFailure;
    return result;
  }
  static_cast<ScriptRequestDataImpl*>(request.get())->Ask(put, property, std::move(value));
  result.error = provider->AccessProperty(property, request, object);
  result.results = request->GetReturnData();
  result.errors = request->GetErrors();
  CommandProcessor& commands = session->Commands();
  if (commands.SequenceDepth() == 0) commands.SetGlobalErrorCode(kSuccess);
  return result;
}

}  // namespace

void ScriptManager::AddProvider(ScriptID objectType, ScriptID property, ClassID providerClass) {
  // Plug-ins loaded before this call registered before it.
  FindPlugInProviders();
  providers_.push_back(ScriptProviderEntry{objectType, property, providerClass});
}

ClassID ScriptManager::FindProvider(ScriptID objectType, ScriptID property) {
  FindPlugInProviders();
  for (auto it = providers_.rbegin(); it != providers_.rend(); ++it) {
    if (it->objectType == objectType && it->property == property) return it->providerClass;
  }
  return kInvalidClass;
}

void ScriptManager::FindPlugInProviders() {
  Session* session = Session::Current();
  if (!session) return;
  const auto& plugIns = session->PlugIns().PlugIns();
  for (; plugInsSeen_ < plugIns.size(); ++plugInsSeen_) {
    const auto& found = plugIns[plugInsSeen_].scriptProviders;
    providers_.insert(providers_.end(), found.begin(), found.end());
  }
}

IScript* CreateScriptObject(ScriptID objectType, const UIDRef& object) {
  Session* session = Session::Current();
  auto* script = session
                     ? static_cast<IScript*>(session->CreateObject(kScriptObjectBoss, IID_ISCRIPT))
                     : nullptr;
  if (script) static_cast<ScriptObjectImpl*>(script)->Name(objectType, object);
  return script;
}

ScriptResult GetScriptProperty(IScript* object, ScriptID property) {
  return Run(object, property, false, std::nullopt);
}

ScriptResult PutScriptProperty(IScript* object, ScriptID property,
                               std::optional<ScriptData> value) {
  return Run(object, property, true, std::move(value));
}

}  // namespace host
