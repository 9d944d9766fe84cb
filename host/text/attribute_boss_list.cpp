/*
 * Keeps copies of attributes as shared values, in a list sorted by class with at most one value
 * per class. AttributeValue::Copy snapshots an attribute in one of two forms: a new object with
 * the states carried over when each persistent implementation is the host's, otherwise the bytes
 * of its stream. Queries build a fresh object through NewCopy, so a caller never gets hold of the
 * kept one, and lists can share values. The JSON functions write and read both forms.
 */
#include "host/text/attribute_boss_list.h"

#include <algorithm>

#include "host/object/host_object.h"
#include "host/session/session.h"

namespace host {
namespace {

// A new object of the class with one reference; empty when the class is not defined. Made
// directly, not through CreateObject: copying an attribute that is held already is no
// creation a test may refuse.
InterfacePtr<IPMUnknown> NewObject(ClassID attributeClass) {
  Session* session = Session::Current();
  if (!session || !session->Classes().IsDefined(attributeClass)) return InterfacePtr<IPMUnknown>();
  auto* object = new HostObject(attributeClass, &session->Classes(), &session->Registry());
  object->AddRef();
  return InterfacePtr<IPMUnknown>(object);
}

// Whether every persistent implementation of the object is the host's.
bool IsHostAttribute(const std::vector<PersistentInterface>& persistent) {
  // An attribute with no persistent implementation passes too, and is then held as an object
  // without states.
  return std::all_of(persistent.begin(), persistent.end(), [](const PersistentInterface& p) {
    return dynamic_cast<const IAttrState*>(p.implementation) != nullptr;
  });
}

// A new object of the class that reads its state from the stream form; empty when the
// class is unknown or the stream fails.
InterfacePtr<IPMUnknown> ReadStreamed(ClassID attributeClass,
                                      const std::vector<std::uint8_t>& stream) {
  InterfacePtr<IPMUnknown> object = NewObject(attributeClass);
  if (!object) return object;
  MemoryReadStream read(stream.data(), stream.size());
  // The stream holds the parts one after another with no IDs between them, so they must be read in
  // the order in which Copy wrote them.
  for (const PersistentInterface& p : PersistentInterfacesOf(object)) {
    p.implementation->ReadWrite(&read);
    // Checked after each part, so that no further implementation reads from a stream that has
    // already failed.
    if (read.GetStreamState() != IPMStream::kStreamStateGood) return InterfacePtr<IPMUnknown>();
  }
  return object;
}

}  // namespace

AttributeValue::AttributeValue(ClassID attributeClass, InterfacePtr<IPMUnknown> object)
    : class_(attributeClass), object_(std::move(object)) {
  // No object means the stream form: the bytes are set by FromStream and the states stay empty.
  if (!object_) return;
  for (const PersistentInterface& p : PersistentInterfacesOf(object_)) {
    // The pointers lead into the object, which this value keeps alive by its reference. The last
    // one is null for an implementation that is not the host's.
    states_.push_back(
        {p.interfaceID, p.implementation, dynamic_cast<const IAttrState*>(p.implementation)});
  }
}

AttributeValueRef AttributeValue::Copy(const IPMUnknown* attribute) {
  const HostObject* source = HostObject::Of(attribute);
  if (!source) return nullptr;
  const ClassID attributeClass = source->GetClass();
  const std::vector<PersistentInterface> persistent = PersistentInterfacesOf(attribute);
  // One foreign implementation is enough to send the whole attribute through the stream; the two
  // forms are not mixed.
  if (!IsHostAttribute(persistent)) {
    MemoryWriteStream write;
    for (const PersistentInterface& p : persistent) p.implementation->ReadWrite(&write);
    if (write.GetStreamState() != IPMStream::kStreamStateGood) return nullptr;
    return FromStream(attributeClass, write.Bytes());
  }
  InterfacePtr<IPMUnknown> copy = NewObject(attributeClass);
  if (!copy) return nullptr;
  for (const PersistentInterface& p : persistent) {
    InterfacePtr<IPMUnknown> target(copy->QueryInterface(p.interfaceID));
    auto* persist = dynamic_cast<IPMPersist*>(target.get());
    // Returning here drops the half-filled copy, so no value with only some of its states gets
    // out.
    if (!persist) return nullptr;
    persist->RestoreState(*p.implementation->SaveState());
  }
  return AttributeValueRef(new AttributeValue(attributeClass, std::move(copy)));
}

AttributeValueRef AttributeValue::FromStream(ClassID attributeClass,
                                             std::vector<std::uint8_t> stream) {
  // The bytes are taken unread, so the class need not be defined in the session. They are first
  // read when a copy is asked for.
  auto* value = new AttributeValue(attributeClass, InterfacePtr<IPMUnknown>());
  value->stream_ = std::move(stream);
  return AttributeValueRef(value);
}

InterfacePtr<IPMUnknown> AttributeValue::NewCopy() const {
  // The stream form is read again for each copy. The result is empty when the class is not defined
  // or the bytes cannot be read.
  if (!object_) return ReadStreamed(class_, stream_);
  InterfacePtr<IPMUnknown> copy = NewObject(class_);
  if (!copy) return copy;
  for (const State& s : states_) {
    InterfacePtr<IPMUnknown> target(copy->QueryInterface(s.interfaceID));
    auto* persist = dynamic_cast<IPMPersist*>(target.get());
    if (!persist) return InterfacePtr<IPMUnknown>();
    persist->RestoreState(*s.persist->SaveState());
  }
  return copy;
}

IPMUnknown* AttributeValue::Query(InterfaceID interfaceID) const {
  // The interface returned belongs to a new copy. The local pointer gives up its reference on
  // return, and the one added by QueryInterface keeps the copy alive until the caller releases it.
  // Changes made through it do not reach this value.
  InterfacePtr<IPMUnknown> copy = NewCopy();
  return copy ? copy->QueryInterface(interfaceID) : nullptr;
}

bool AttributeValue::Equals(const AttributeValue& other) const {
  if (this == &other) return true;
  // A streamed value and an object value are unequal even when they are of the same class and mean
  // the same.
  if (class_ != other.class_ || IsStreamed() != other.IsStreamed()) return false;
  if (IsStreamed()) return stream_ == other.stream_;
  if (states_.size() != other.states_.size()) return false;
  // States are paired by position, which relies on two objects of one class listing their
  // interfaces in the same order. A missing state on either side makes the values unequal.
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (!states_[i].state || !other.states_[i].state ||
        !states_[i].state->SameState(*other.states_[i].state))
      return false;
  }
  return true;
}

void AttributeValue::WriteJson(JsonWriter& writer) const {
  writer.StartObject();
  writer.Key("class");
  writer.String(HexId(class_.Get()));
  if (IsStreamed()) {
    writer.Key("stream");
    writer.String(HexEncode(stream_));
  } else {
    writer.Key("model");
    writer.StartObject();
    // Sorts a copy: this method is const, and Equals depends on the order of the original. Sorting
    // by interface ID keeps the output independent of the order in which the object lists its
    // interfaces.
    std::vector<State> sorted = states_;
    std::sort(sorted.begin(), sorted.end(),
              [](const State& a, const State& b) { return a.interfaceID < b.interfaceID; });
    for (const State& s : sorted) {
      writer.Key(HexId(s.interfaceID.Get()));
      if (const auto* model = dynamic_cast<const IJsonPersist*>(s.persist)) {
        model->WriteJson(writer);
      } else {
        writer.Null();
      }
    }
    writer.EndObject();
  }
  writer.EndObject();
}

AttributeValueRef AttributeValue::ReadJson(const JsonValue& value, std::string& error) {
  PMString classText;
  std::uint32_t classID = 0;
  if (!ReadString(value, "class", classText, error)) return nullptr;
  if (!ParseHexId(classText.GetUtf8String(), classID)) {
    error = "an attribute's class is no ID";
    return nullptr;
  }
  const ClassID attributeClass(classID);
  const std::string name = HexId(classID);
  // A "stream" member decides the form; a "model" beside it is not looked at.
  if (value.HasMember("stream")) {
    bool has = false;
    std::vector<std::uint8_t> bytes;
    if (!ReadBlob(value, "stream", has, bytes, error)) return nullptr;
    // ReadBlob can succeed without finding any bytes, which is refused here.
    if (!has) {
      error = "attribute " + name + " has no stream";
      return nullptr;
    }
    // A trial read whose object is thrown away, so that bad bytes are reported now and not at the
    // first query. Without a session, or with a class it does not define, the bytes are kept
    // unchecked.
    Session* session = Session::Current();
    if (session && session->Classes().IsDefined(attributeClass) &&
        !ReadStreamed(attributeClass, bytes)) {
      error = "the stream of attribute " + name + " cannot be read";
      return nullptr;
    }
    return FromStream(attributeClass, std::move(bytes));
  }
  const JsonValue* model = nullptr;
  if (!ReadMember(value, "model", model, error)) return nullptr;
  if (!model->IsObject()) {
    error = "the model of attribute " + name + " is no object";
    return nullptr;
  }
  InterfacePtr<IPMUnknown> object = NewObject(attributeClass);
  if (!object) {
    error = "attribute class " + name + " is unknown";
    return nullptr;
  }
  const std::vector<PersistentInterface> persistent = PersistentInterfacesOf(object);
  // With the counts equal and each interface looked up by ID below, no member can be left over: a
  // model of three members for two interfaces fails here.
  if (!IsHostAttribute(persistent) || model->MemberCount() != persistent.size()) {
    error = "attribute " + name + " is not held by its model";
    return nullptr;
  }
  for (const PersistentInterface& p : persistent) {
    // The keys are the same hex IDs that WriteJson writes, so the order of the members does not
    // matter.
    const auto member = model->FindMember(HexId(p.interfaceID.Get()));
    auto* form = dynamic_cast<IJsonPersist*>(p.implementation);
    if (member == model->MemberEnd() || !form) {
      error = "attribute " + name + " lacks the form of " + HexId(p.interfaceID.Get());
      return nullptr;
    }
    std::string reason;
    if (!form->ReadJson(member->value, reason)) {
      error = "attribute " + name + ": " + reason;
      return nullptr;
    }
  }
  return AttributeValueRef(new AttributeValue(attributeClass, std::move(object)));
}

void WriteAttributeList(JsonWriter& writer, const AttributeBossList& list) {
  writer.StartArray();
  for (const AttributeValueRef& value : list.Values()) value->WriteJson(writer);
  writer.EndArray();
}

bool ReadAttributeList(const JsonValue& object, const char* key, AttributeBossList& list,
                       std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (!member->IsArray()) {
    error = std::string("\"") + key + "\" is not a list of attributes";
    return false;
  }
  // Filled aside and moved over only at the end, so the caller's list is unchanged when any item
  // fails.
  AttributeBossList result;
  for (const JsonValue& item : member->GetArray()) {
    AttributeValueRef value = AttributeValue::ReadJson(item, error);
    if (!value) return false;
    // ApplyValue would quietly replace the earlier value, so a repeated class has to be caught
    // before it.
    if (result.ContainsClass(value->GetClass())) {
      error = std::string("\"") + key + "\" holds two attributes of class " +
              HexId(value->GetClass().Get());
      return false;
    }
    result.ApplyValue(std::move(value));
  }
  list = std::move(result);
  return true;
}

}  // namespace host

namespace {

// Gives the first value whose class is not less than the one sought, which may be another class or
// the end; callers must compare. In a list of classes 10 and 30, looking for 20 gives the place of
// 30, which is where 20 would be inserted.
auto Find(const std::vector<host::AttributeValueRef>& values, ClassID attributeClass) {
  return std::lower_bound(
      values.begin(), values.end(), attributeClass,
      [](const host::AttributeValueRef& value, ClassID c) { return value->GetClass() < c; });
}

}  // namespace

ClassID AttributeBossList::GetClassN(std::int32_t n) const {
  // An index below 0 or past the last value gives the invalid class, not an error.
  return n >= 0 && n < CountBosses() ? values_[n]->GetClass() : kInvalidClass;
}

bool AttributeBossList::ContainsClass(ClassID attributeClass) const {
  const auto it = Find(values_, attributeClass);
  return it != values_.end() && (*it)->GetClass() == attributeClass;
}

IPMUnknown* AttributeBossList::QueryBossN(std::int32_t n, InterfaceID interfaceID) const {
  return n >= 0 && n < CountBosses() ? values_[n]->Query(interfaceID) : nullptr;
}

IPMUnknown* AttributeBossList::QueryByClassID(ClassID attributeClass,
                                              InterfaceID interfaceID) const {
  const auto it = Find(values_, attributeClass);
  if (it == values_.end() || (*it)->GetClass() != attributeClass) return nullptr;
  return (*it)->Query(interfaceID);
}

bool AttributeBossList::ApplyAttribute(const IPMUnknown* attribute) {
  // The list keeps its own copy, so later changes to the attribute do not reach it. If the copy
  // fails, the list stays as it was.
  host::AttributeValueRef value = host::AttributeValue::Copy(attribute);
  if (!value) return false;
  ApplyValue(std::move(value));
  return true;
}

void AttributeBossList::ApplyAttributes(const AttributeBossList& other) {
  // The values themselves are shared between the lists, not copied. Where both hold a class, the
  // other list's value wins.
  for (const host::AttributeValueRef& value : other.values_) ApplyValue(value);
}

void AttributeBossList::ApplyValue(host::AttributeValueRef value) {
  if (!value) return;
  const auto it = Find(values_, value->GetClass());
  if (it != values_.end() && (*it)->GetClass() == value->GetClass()) {
    // Find gives a const iterator, which cannot be assigned through, so the slot is reached by its
    // index.
    values_[static_cast<std::size_t>(it - values_.begin())] = std::move(value);
  } else {
    // Inserting at the place found keeps the values sorted, on which each binary search here
    // depends.
    values_.insert(it, std::move(value));
  }
}

void AttributeBossList::ClearOverride(ClassID attributeClass) {
  const auto it = Find(values_, attributeClass);
  // A class that is not in the list is left at that; without the comparison, the next higher class
  // would be erased.
  if (it != values_.end() && (*it)->GetClass() == attributeClass) values_.erase(it);
}

bool operator==(const AttributeBossList& a, const AttributeBossList& b) {
  if (a.values_.size() != b.values_.size()) return false;
  for (std::size_t i = 0; i < a.values_.size(); ++i) {
    // Both lists are sorted with no class twice, so equal lists line up by index whatever order
    // they were filled in. A value shared by both is equal without a look at its contents.
    if (a.values_[i] != b.values_[i] && !a.values_[i]->Equals(*b.values_[i])) return false;
  }
  return true;
}
