// Subjects and observers. An observer attaches to a subject for a protocol (the interface
// whose changes it wants to hear of) under an interface of its own object; the subject
// tells each attached observer of every change on that protocol, in the order they
// attached. Subjects hold no reference to their observers: an observer detaches before its
// object goes, as AutoDetach does.
#pragma once

#include <cstdint>
#include <vector>

#include "host/ids/host_interface_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/ipm_unknown.h"

class ISubject;

class IObserver : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IOBSERVER;

  // theChange names the change (a message class), protocol is the interface attached for,
  // changedBy the data the change passes (often null).
  virtual void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
                      void* changedBy) = 0;
  // Attaches to the subjects the observer follows, and detaches from the same ones.
  virtual void AutoAttach() = 0;
  virtual void AutoDetach() = 0;
};

class ISubject : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISUBJECT;

  // Attaching an observer that is attached already for the protocol changes nothing.
  virtual void AttachObserver(IPMUnknown* observer, const PMIID& protocol,
                              const PMIID& observerIID = IID_IOBSERVER) = 0;
  // Detaching an observer that is not attached changes nothing.
  virtual void DetachObserver(IPMUnknown* observer, const PMIID& protocol,
                              const PMIID& observerIID = IID_IOBSERVER) = 0;
  virtual bool IsAttached(const IPMUnknown* observer, const PMIID& protocol,
                          const PMIID& observerIID = IID_IOBSERVER) const = 0;
  // Tells every observer attached for the protocol. Observers that attach while it runs
  // hear of the next change; observers that detach while it runs are not told.
  virtual void Change(const ClassID& theChange, const PMIID& protocol,
                      void* changedBy = nullptr) = 0;
  virtual std::int32_t CountObservers(const PMIID& protocol) const = 0;
};

// The host's observer base: attaching and detaching do nothing until a class says what it
// follows.
class CObserver : public CPMUnknown<IObserver> {
 public:
  explicit CObserver(IPMUnknown* boss) : CPMUnknown<IObserver>(boss) {}

  void Update(const ClassID&, ISubject*, const PMIID&, void*) override {}
  void AutoAttach() override {}
  void AutoDetach() override {}
};

namespace host {

// The host's subject implementation (kSubjectImpl).
class Subject : public CPMUnknown<ISubject> {
 public:
  explicit Subject(IPMUnknown* boss) : CPMUnknown<ISubject>(boss) {}

  void AttachObserver(IPMUnknown* observer, const PMIID& protocol,
                      const PMIID& observerIID) override;
  void DetachObserver(IPMUnknown* observer, const PMIID& protocol,
                      const PMIID& observerIID) override;
  bool IsAttached(const IPMUnknown* observer, const PMIID& protocol,
                  const PMIID& observerIID) const override;
  void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) override;
  std::int32_t CountObservers(const PMIID& protocol) const override;

 private:
  struct Attachment {
    const void* object;  // the observer's host object: any of its interfaces finds it
    IPMUnknown* observer;
    PMIID protocol;
    PMIID observerIID;
    std::uint64_t serial;
  };

  std::vector<Attachment>::const_iterator Find(const IPMUnknown* observer, const PMIID& protocol,
                                               const PMIID& observerIID) const;

  std::vector<Attachment> attachments_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace host
