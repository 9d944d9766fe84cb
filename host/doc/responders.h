// Service providers, responders and the document signals.
//
// A plug-in registers a responder with a class of its own that aggregates a service
// provider (IK2ServiceProvider, derived from CServiceProvider: the services it offers) and a
// responder (IResponder, derived from CResponder). For every document signal, the host
// calls Respond on each such class that offers the signal's service ID, in the order the
// classes were registered (plug-ins in load order, classes in the order of their
// resources), handing it the signal manager: ISignalMgr names the signal, and the signal
// data (IDocumentSignalData, interface 0xE1E of the signal manager) the service ID, the
// document and its file. The host makes one object of each provider class the first time
// a signal is sent and keeps it until the session's documents go.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_interface_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/ipm_unknown.h"

class IDocument;

class IK2ServiceProvider : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IK2SERVICEPROVIDER;

  virtual void GetName(PMString* name) = 0;
  // The default service: the first of GetServiceIDs.
  virtual ServiceID GetServiceID() = 0;
  virtual bool IsDefaultServiceProvider() = 0;
  virtual bool HasMultipleIDs() const = 0;
  // Every service the provider offers.
  virtual void GetServiceIDs(std::vector<ServiceID>& serviceIDs) = 0;
};

// The host's service-provider base: a provider sets its name and services in its
// constructor.
class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
 public:
  explicit CServiceProvider(IPMUnknown* boss) : CPMUnknown<IK2ServiceProvider>(boss) {}

  void GetName(PMString* name) override {
    if (name) *name = name_;
  }
  ServiceID GetServiceID() override {
    return serviceIDs_.empty() ? ServiceID() : serviceIDs_.front();
  }
  bool IsDefaultServiceProvider() override { return false; }
  bool HasMultipleIDs() const override { return serviceIDs_.size() > 1; }
  void GetServiceIDs(std::vector<ServiceID>& serviceIDs) override { serviceIDs = serviceIDs_; }

 protected:
  void SetName(const PMString& name) { name_ = name; }
  void AddServiceID(ServiceID id) { serviceIDs_.push_back(id); }

 private:
  PMString name_;
  std::vector<ServiceID> serviceIDs_;
};

class ISignalMgr : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISIGNALMGR;
  // The signal being sent.
  virtual ServiceID GetSignal() const = 0;
};

// The data of a document signal (interface 0xE1E of the signal manager).
class IDocumentSignalData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTSIGNALDATA;
  virtual ServiceID GetServiceID() const = 0;
  // The document concerned; invalid before a new document or an opened one exists and
  // after a close.
  virtual UIDRef GetDocument() const = 0;
  // Its file; empty for a document never saved.
  virtual const IDFile& GetFile() const = 0;
};

class IResponder : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IRESPONDER;
  virtual void Respond(ISignalMgr* signalMgr) = 0;
};

// The host's responder base.
class CResponder : public CPMUnknown<IResponder> {
 public:
  explicit CResponder(IPMUnknown* boss) : CPMUnknown<IResponder>(boss) {}
  void Respond(ISignalMgr*) override {}
};

namespace host {

// The session's responders to document signals.
class DocumentResponders {
 public:
  DocumentResponders() = default;
  // Releases the provider objects.
  ~DocumentResponders();
  DocumentResponders(const DocumentResponders&) = delete;
  DocumentResponders& operator=(const DocumentResponders&) = delete;

  // Adds a provider class, after those found so far (a class added twice counts once).
  // Plug-ins' classes that aggregate IK2ServiceProvider and IResponder are found on their
  // own; host code and tests add others here.
  void AddProviderClass(ClassID providerClass);

  // Sends the signal to every responder that offers it. The signal data holds the service
  // ID, the document and the file.
  void Signal(ServiceID signal, const UIDRef& document, const IDFile& file);

  // The signals sent, in order, for tests.
  struct SignalRecord {
    ServiceID signal;
    UIDRef document;
    IDFile file;
  };
  const std::vector<SignalRecord>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

  // Releases the provider objects (the session calls it before plug-in modules close).
  void Release();

 private:
  struct Provider {
    ClassID providerClass;
    IPMUnknown* object = nullptr;  // one reference held; null until first needed
    std::vector<ServiceID> services;
    bool made = false;
  };

  void FindPlugInProviders();
  Provider* Make(Provider& provider);

  std::vector<Provider> providers_;
  std::size_t plugInsSeen_ = 0;
  std::vector<SignalRecord> log_;
};

}  // namespace host
