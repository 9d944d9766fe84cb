#include "host/doc/responders.h"

#include <algorithm>

#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"

namespace host {
namespace {

struct SignalState {
  ServiceID signal;
  UIDRef document;
  IDFile file;
};

class SignalMgrImpl : public CPMUnknown<ISignalMgr> {
 public:
  explicit SignalMgrImpl(IPMUnknown* boss) : CPMUnknown<ISignalMgr>(boss) {}
  ServiceID GetSignal() const override { return state.signal; }
  SignalState state;
};
HOST_REGISTER_IMPLEMENTATION(SignalMgrImpl, kSignalMgrImpl);

class DocumentSignalDataImpl : public CPMUnknown<IDocumentSignalData> {
 public:
  explicit DocumentSignalDataImpl(IPMUnknown* boss) : CPMUnknown<IDocumentSignalData>(boss) {}
  ServiceID GetServiceID() const override { return State().signal; }
  UIDRef GetDocument() const override { return State().document; }
  const IDFile& GetFile() const override { return State().file; }

 private:
  const SignalState& State() const {
    // The manager's interface lives as long as this one: both are the same object's.
    InterfacePtr<ISignalMgr> manager(this, IID_ISIGNALMGR);
    return static_cast<SignalMgrImpl*>(manager.get())->state;
  }
};
HOST_REGISTER_IMPLEMENTATION(DocumentSignalDataImpl, kDocumentSignalDataImpl);

void DefineSignalClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{
      kDocSignalMgrBoss,
      kInvalidClass,
      "kDocSignalMgrBoss",
      {{IID_ISIGNALMGR, kSignalMgrImpl}, {IID_IDOCUMENTSIGNALDATA, kDocumentSignalDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineSignalClasses);

bool Offers(const ClassDefinition& definition, InterfaceID interfaceID) {
  return std::any_of(definition.entries.begin(), definition.entries.end(),
                     [interfaceID](const ClassEntry& e) { return e.interfaceID == interfaceID; });
}

}  // namespace

DocumentResponders::~DocumentResponders() {
  Release();
}

void DocumentResponders::AddProviderClass(ClassID providerClass) {
  for (const Provider& provider : providers_) {
    if (provider.providerClass == providerClass) return;
  }
  Provider provider;
  provider.providerClass = providerClass;
  providers_.push_back(std::move(provider));
}

void DocumentResponders::FindPlugInProviders() {
  Session* session = Session::Current();
  if (!session) return;
  const auto& plugIns = session->PlugIns().PlugIns();
  // Of the plug-ins' classes, those that offer both a service provider and a responder
  // answer document signals.
  for (; plugInsSeen_ < plugIns.size(); ++plugInsSeen_) {
    for (ClassID id : plugIns[plugInsSeen_].classes) {
      const ClassDefinition* definition = session->Classes().Find(id);
      if (definition && Offers(*definition, IID_IK2SERVICEPROVIDER) &&
          Offers(*definition, IID_IRESPONDER))
        AddProviderClass(id);
    }
  }
}

DocumentResponders::Provider* DocumentResponders::Make(Provider& provider) {
  if (!provider.made) {
    provider.made = true;
    Session* session = Session::Current();
    provider.object =
        session ? session->CreateObject(provider.providerClass, IID_IK2SERVICEPROVIDER) : nullptr;
    if (provider.object)
      static_cast<IK2ServiceProvider*>(provider.object)->GetServiceIDs(provider.services);
  }
  return provider.object ? &provider : nullptr;
}

void DocumentResponders::Signal(ServiceID signal, const UIDRef& document, const IDFile& file) {
  log_.push_back(SignalRecord{signal, document, file});
  Session* session = Session::Current();
  if (!session) return;
  FindPlugInProviders();
  InterfacePtr<ISignalMgr> manager(
      static_cast<ISignalMgr*>(session->CreateObject(kDocSignalMgrBoss, IID_ISIGNALMGR)));
  if (!manager) return;
  static_cast<SignalMgrImpl*>(manager.get())->state = SignalState{signal, document, file};
  // A responder may add providers (by loading a plug-in); those hear the next signal.
  const std::size_t count = providers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Provider* provider = Make(providers_[i]);
    if (!provider) continue;
    const auto& services = provider->services;
    if (std::find(services.begin(), services.end(), signal) == services.end()) continue;
    InterfacePtr<IResponder> responder(provider->object, IID_IRESPONDER);
    if (responder) responder->Respond(manager);
  }
}

void DocumentResponders::Release() {
  for (Provider& provider : providers_) {
    if (provider.object) provider.object->Release();
    provider.object = nullptr;
    provider.made = false;
    provider.services.clear();
  }
}

}  // namespace host
