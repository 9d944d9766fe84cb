// Attributes held by value. A text run, a paragraph and a table's overrides keep their
// attributes in an AttributeBossList: one attribute per class, each a value that no caller
// can change once it is held. A host attribute (a class whose persistent implementations
// are the host's) is held as a copy of its state; a plug-in attribute as its class and the
// bytes its implementations' ReadWrite writes, kept as they are until it is asked for, so
// that a host without the plug-in reads, writes and copies it unchanged. Whatever a list
// answers is a new object with a copy of the attribute.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/ids.h"
#include "host/db/persist.h"
#include "host/doc/model_persist.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

namespace host {

// The host's side of a host attribute's persistent implementation: comparing its state
// with another's of the same class. Copies go through SaveState and RestoreState.
class IAttrState {
 public:
  virtual ~IAttrState() = default;
  virtual bool SameState(const IAttrState& other) const = 0;
};

// The base of a host attribute implementation over interface T with state S (copyable and
// comparable).
template <class T, class S>
class AttributeModel : public ModelPersist<T, S>, public IAttrState {
 public:
  explicit AttributeModel(IPMUnknown* boss) : ModelPersist<T, S>(boss) {}
  bool SameState(const IAttrState& other) const override {
    const auto* same = dynamic_cast<const AttributeModel*>(&other);
    return same && same->state_ == this->state_;
  }
};

class AttributeValue;
using AttributeValueRef = std::shared_ptr<const AttributeValue>;

// One attribute held by value.
class AttributeValue {
 public:
  // A copy of the attribute object; null for what is no host object, or when the copy
  // cannot be made (a plug-in attribute whose stream fails).
  static AttributeValueRef Copy(const IPMUnknown* attribute);
  // A plug-in attribute from its class and stream bytes, kept as they are.
  static AttributeValueRef FromStream(ClassID attributeClass, std::vector<std::uint8_t> stream);

  ClassID GetClass() const { return class_; }
  // True for a plug-in attribute, held through its stream form.
  bool IsStreamed() const { return !object_; }
  const std::vector<std::uint8_t>& Stream() const { return stream_; }

  // A new object with a copy of the attribute; empty when the class is not known to this
  // host or its stream fails.
  InterfacePtr<IPMUnknown> NewCopy() const;
  // The same, answering the interface with one reference; null also when it lacks the
  // interface.
  IPMUnknown* Query(InterfaceID interfaceID) const;
  bool Equals(const AttributeValue& other) const;

  // {"class": "0x...", "model": {interface: form, ...}} for a host attribute,
  // {"class": "0x...", "stream": "hex"} for a plug-in attribute. Reading a plug-in
  // attribute whose class this host knows reads its stream once, and fails when it fails.
  void WriteJson(JsonWriter& writer) const;
  static AttributeValueRef ReadJson(const JsonValue& value, std::string& error);

 private:
  struct State {
    InterfaceID interfaceID;
    IPMPersist* persist;
    const IAttrState* state;
  };
  AttributeValue(ClassID attributeClass, InterfacePtr<IPMUnknown> object);

  ClassID class_;
  InterfacePtr<IPMUnknown> object_;  // a host attribute's copy, never changed
  std::vector<State> states_;        // its persistent implementations, in class order
  std::vector<std::uint8_t> stream_;
};

}  // namespace host

// A list of attributes, one per class, in ascending class order. Copies share the values
// they hold; changing a list never changes another.
class AttributeBossList {
 public:
  AttributeBossList() = default;

  std::int32_t CountBosses() const { return static_cast<std::int32_t>(values_.size()); }
  bool IsEmpty() const { return values_.empty(); }
  ClassID GetClassN(std::int32_t n) const;
  bool ContainsClass(ClassID attributeClass) const;
  // A new copy of the n-th attribute (or of the attribute of the class), answering the
  // interface with one reference; null when there is none or it cannot be made.
  IPMUnknown* QueryBossN(std::int32_t n, InterfaceID interfaceID) const;
  IPMUnknown* QueryByClassID(ClassID attributeClass, InterfaceID interfaceID) const;

  // Copies the attribute in, in place of the list's attribute of the same class. False
  // (the list unchanged) when it cannot be copied.
  bool ApplyAttribute(const IPMUnknown* attribute);
  // Each of the other list's attributes in place of one of the same class.
  void ApplyAttributes(const AttributeBossList& other);
  void ClearOverride(ClassID attributeClass);
  void ClearAllOverrides() { values_.clear(); }

  // The host's own access: the values, and adding one.
  const std::vector<host::AttributeValueRef>& Values() const { return values_; }
  void ApplyValue(host::AttributeValueRef value);

  friend bool operator==(const AttributeBossList& a, const AttributeBossList& b);

 private:
  std::vector<host::AttributeValueRef> values_;
};

namespace host {

// An attribute list as a JSON array of values, and back (the member key of an object).
void WriteAttributeList(JsonWriter& writer, const AttributeBossList& list);
bool ReadAttributeList(const JsonValue& object, const char* key, AttributeBossList& list,
                       std::string& error);

}  // namespace host
