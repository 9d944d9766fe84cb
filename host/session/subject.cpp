/*
 * Keeps a subject's observers as a list in attaching order and passes each change to those
 * attached for its protocol. An attachment is told apart by observer object, protocol and observer
 * interface together, and attaching, detaching and the attached test share one lookup for it. Each
 * attachment also carries a serial from a counter that only rises, which lets a running round find
 * it again after the list has changed.
 */
#include "host/session/subject.h"

#include <algorithm>

#include "host/ids/host_class_ids.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

HOST_REGISTER_IMPLEMENTATION(Subject, kSubjectImpl);

// Observers are told apart by their object, so that an observer detaches through any of
// its interfaces. A plain interface that is no host object stands for itself.
const void* ObjectOf(const IPMUnknown* observer) {
  const HostObject* object = HostObject::Of(observer);
  return object ? static_cast<const void*>(object) : static_cast<const void*>(observer);
}

}  // namespace

std::vector<Subject::Attachment>::const_iterator Subject::Find(const IPMUnknown* observer,
                                                               const PMIID& protocol,
                                                               const PMIID& observerIID) const {
  const void* object = ObjectOf(observer);
  return std::find_if(attachments_.begin(), attachments_.end(), [&](const Attachment& a) {
    return a.object == object && a.protocol == protocol && a.observerIID == observerIID;
  });
}

void Subject::AttachObserver(IPMUnknown* observer, const PMIID& protocol,
                             const PMIID& observerIID) {
  // One object may still be attached several times, under other protocols or other interfaces of
  // its own.
  if (!observer || Find(observer, protocol, observerIID) != attachments_.end()) return;
  attachments_.push_back(
      Attachment{ObjectOf(observer), observer, protocol, observerIID, nextSerial_++});
}

void Subject::DetachObserver(IPMUnknown* observer, const PMIID& protocol,
                             const PMIID& observerIID) {
  auto it = Find(observer, protocol, observerIID);
  if (it != attachments_.end()) attachments_.erase(it);
}

bool Subject::IsAttached(const IPMUnknown* observer, const PMIID& protocol,
                         const PMIID& observerIID) const {
  return Find(observer, protocol, observerIID) != attachments_.end();
}

void Subject::Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) {
  std::vector<std::uint64_t> serials;
  for (const Attachment& a : attachments_) {
    if (a.protocol == protocol) serials.push_back(a.serial);
  }
  // The subject's object is kept alive for the round: an observer may close the dialog
  // that owns this widget.
  InterfacePtr<ISubject> self(this, IID_ISUBJECT);
  // Each step searches afresh, since an Update may attach or detach and so invalidate iterators
  // into the vector. With serials 1, 2 and 3 collected, an observer 1 that detaches 2 and attaches
  // it again gives it serial 4, so this round goes on to 3 only.
  for (std::uint64_t serial : serials) {
    auto it = std::find_if(attachments_.begin(), attachments_.end(),
                           [serial](const Attachment& a) { return a.serial == serial; });
    if (it == attachments_.end()) continue;
    // The reference held here keeps the observer through its own Update, even if it detaches
    // there.
    InterfacePtr<IObserver> observer(it->observer, it->observerIID);
    if (observer) observer->Update(theChange, this, protocol, changedBy);
  }
}

std::int32_t Subject::CountObservers(const PMIID& protocol) const {
  return static_cast<std::int32_t>(
      std::count_if(attachments_.begin(), attachments_.end(),
                    [&protocol](const Attachment& a) { return a.protocol == protocol; }));
}

}  // namespace host
