// Selection extensions: a selection target's object may carry an ISelectionExtension,
// which its selection manager tells of its life. In order: ExtensionStart when the manager
// is made, SelectionChanged after each change of the selection, SelectionDataChanged after
// each done command on the manager's document whose notice the extension observes (the
// protocols it answered once, at the start, from GetObservedProtocols), ExtensionEnd before
// the manager goes.
//
// SelectionDataChanged is given IID_ISELECTIONMODELCHANGE as the changed protocol, the
// command's notice as the message and a broadcast list that every extension may add
// interface IDs to; the manager then tells its observers kSelectionAttributeChangedMessage
// on each listed interface ID, with the list as data.
//
// SelectionExt<T> is the extension over a suite implementation T on the same object: each
// operation hands its arguments to T's hook of the same role (OnExtensionStart,
// OnExtensionEnd, OnSelectionChanged, OnSelectionDataChanged, OnSuiteMessage,
// GetObservedProtocols). T is found as the object's interface T::kDefaultIID; an object
// whose implementation of that interface is not a T has no hooks to call.
#pragma once

#include <algorithm>

#include "host/base/k2_vector.h"
#include "host/command/command.h"
#include "host/ids/layout_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class ISubject;

// One interface ID whose observers are to hear of a change of the selection's data, with
// data of its own (none from the host).
struct SuiteBroadcastEntry {
  PMIID protocol;
  const void* data = nullptr;
  friend bool operator==(const SuiteBroadcastEntry&, const SuiteBroadcastEntry&) = default;
};
using SuiteBroadcastData = K2Vector<SuiteBroadcastEntry>;

// The protocols an extension observes; the caller owns the list.
using ProtocolCollection = K2Vector<PMIID>;

// A notice of a command: the change (the command's class), the protocol it was sent on and
// the command, whose state and item list the receiver may read.
struct CommandNotice {
  ClassID theChange;
  PMIID protocol;
  ICommand* command = nullptr;
};

class ISelectionExtension : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISELECTIONEXTENSION;

  virtual void SelectionChanged(SuiteBroadcastData* broadcastList, const PMIID& changedProtocol,
                                void* message) = 0;
  virtual void SelectionDataChanged(SuiteBroadcastData* broadcastList, const PMIID& changedProtocol,
                                    void* message) = 0;
  // A message for the suites of a target object (the last argument).
  virtual void SuiteMessage(const ClassID& theChange, ISubject* subject, const PMIID& protocol,
                            void* changedBy, IPMUnknown* target) = 0;
  // A new list of the protocols observed, which the caller deletes; null for none.
  virtual ProtocolCollection* GetObservedProtocols() const = 0;
  virtual void ExtensionStart() = 0;
  virtual void ExtensionEnd() = 0;
};

namespace host {

// Adds the protocol to the list without data, unless it is listed already, keeping the
// list sorted by interface ID. False when it was listed.
inline bool AddBroadcastProtocol(SuiteBroadcastData& list, const PMIID& protocol) {
  auto at = std::lower_bound(
      list.begin(), list.end(), protocol,
      [](const SuiteBroadcastEntry& entry, const PMIID& id) { return entry.protocol < id; });
  if (at != list.end() && at->protocol == protocol) return false;
  list.insert(at, SuiteBroadcastEntry{protocol, nullptr});
  return true;
}

}  // namespace host

template <class T>
class SelectionExt : public CPMUnknown<ISelectionExtension> {
 public:
  explicit SelectionExt(IPMUnknown* boss) : CPMUnknown<ISelectionExtension>(boss) {}

  void SelectionChanged(SuiteBroadcastData* broadcastList, const PMIID& changedProtocol,
                        void* message) override {
    Hold suite(this);
    if (suite) suite->OnSelectionChanged(broadcastList, changedProtocol, message);
  }
  void SelectionDataChanged(SuiteBroadcastData* broadcastList, const PMIID& changedProtocol,
                            void* message) override {
    Hold suite(this);
    if (suite) suite->OnSelectionDataChanged(broadcastList, changedProtocol, message);
  }
  void SuiteMessage(const ClassID& theChange, ISubject* subject, const PMIID& protocol,
                    void* changedBy, IPMUnknown* target) override {
    if (!target) return;
    Hold suite(target);
    if (suite) suite->OnSuiteMessage(theChange, subject, protocol, changedBy, target);
  }
  ProtocolCollection* GetObservedProtocols() const override {
    Hold suite(this);
    return suite ? suite->GetObservedProtocols() : nullptr;
  }
  void ExtensionStart() override {
    Hold suite(this);
    if (suite) suite->OnExtensionStart();
  }
  void ExtensionEnd() override {
    Hold suite(this);
    if (suite) suite->OnExtensionEnd();
  }

 private:
  // The object's suite for the length of one call.
  class Hold {
   public:
    explicit Hold(const IPMUnknown* object)
        : ref_(object->QueryInterface(T::kDefaultIID)), suite_(dynamic_cast<T*>(ref_.get())) {}
    explicit operator bool() const { return suite_ != nullptr; }
    T* operator->() const { return suite_; }

   private:
    InterfacePtr<IPMUnknown> ref_;
    T* suite_;
  };
};
