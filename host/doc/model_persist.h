// The persistence of the host's own model objects. A model implementation keeps its state in
// one plain struct: undo saves and restores a copy of it, and the document file holds it in
// a readable JSON form (IJsonPersist), so that a person can read and diff a document. A
// plug-in implementation persists through ReadWrite instead, and the file holds its bytes.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/ids.h"
#include "host/base/json_text.h"
#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/database.h"
#include "host/db/persist.h"

namespace host {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
using JsonValue = rapidjson::Value;

// The readable form of a model implementation.
class IJsonPersist {
 public:
  virtual ~IJsonPersist() = default;
  // Writes the state as one JSON value, keys always in the same order.
  virtual void WriteJson(JsonWriter& writer) const = 0;
  // Takes the state from a value WriteJson wrote, outside undo (the object is being
  // loaded). False with a reason when the value is not such a form.
  virtual bool ReadJson(const JsonValue& value, std::string& error) = 0;
};

// A model implementation whose state names other objects of its database. Copying page
// items (item_commands.h) gives every copy the original's state and then has it name the
// copies: copyOf answers the copy of an object that was copied, and any other UID as it is.
class IUIDRemap {
 public:
  virtual ~IUIDRemap() = default;
  virtual void RemapUIDs(const std::function<UID(UID)>& copyOf) = 0;
};

// The base of a model implementation over interface T with state S (a copyable struct).
// Modify() opens a transaction on the object's database and saves the state for undo
// before the caller changes it.
template <class T, class S>
class ModelPersist : public CPMPersist<T>, public IJsonPersist {
 public:
  explicit ModelPersist(IPMUnknown* boss) : CPMPersist<T>(boss) {}

  std::unique_ptr<PersistState> SaveState() override {
    return std::make_unique<ValueState<S>>(state_);
  }
  void RestoreState(const PersistState& saved) override {
    if (const auto* value = dynamic_cast<const ValueState<S>*>(&saved)) state_ = value->value;
  }

 protected:
  // Changes the state in a transaction of the object's database (none when no database
  // holds the object, as for a command's data).
  template <class Change>
  void Modify(Change&& change) {
    DatabaseTransaction transaction(this->GetDataBase());
    this->PreDirty();
    change(state_);
  }

  S state_{};
};

// Gives an object loaded outside undo (Database::LoadUID) the state a writer describes,
// through the readable form of its implementation.
template <class Write>
bool LoadForm(Database& database, UID uid, InterfaceID interfaceID, Write&& write) {
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  write(writer);
  rapidjson::Document form;
  std::string error;
  if (!ParseJsonText(std::string_view(buffer.GetString(), buffer.GetSize()), form, error))
    return false;
  InterfacePtr<IPMUnknown> implementation(database.Instantiate(uid, interfaceID));
  auto* persist = dynamic_cast<IJsonPersist*>(implementation.get());
  return persist && persist->ReadJson(form, error);
}

// A model implementation whose state is a name: interface T's GetName and SetName, kept
// as {"name": text}.
template <class T>
class NameModel : public ModelPersist<T, PMString> {
 public:
  explicit NameModel(IPMUnknown* boss) : ModelPersist<T, PMString>(boss) {}

  PMString GetName() const override { return this->state_; }
  void SetName(const PMString& name) override {
    this->Modify([&name](PMString& state) { state = name; });
  }

  void WriteJson(JsonWriter& writer) const override;
  bool ReadJson(const JsonValue& value, std::string& error) override;
};

// A model implementation whose state is a list of UIDs kept as {key: [...]}.
template <class T>
class UIDListModel : public ModelPersist<T, std::vector<UID>> {
 public:
  UIDListModel(IPMUnknown* boss, const char* key)
      : ModelPersist<T, std::vector<UID>>(boss), key_(key) {}

  void RestoreState(const PersistState& saved) override {
    ModelPersist<T, std::vector<UID>>::RestoreState(saved);
    Changed();
  }
  void WriteJson(JsonWriter& writer) const override;
  bool ReadJson(const JsonValue& value, std::string& error) override;

 protected:
  // Called after every change of the list, undo and loading included.
  virtual void Changed() {}
  std::int32_t Count() const { return static_cast<std::int32_t>(this->state_.size()); }
  // kInvalidUID out of range.
  UID At(std::int32_t index) const {
    return index >= 0 && index < Count() ? this->state_[static_cast<std::size_t>(index)]
                                         : kInvalidUID;
  }
  // -1 for a UID the list does not hold.
  std::int32_t IndexOf(UID uid) const;
  // At the index; at the end for -1 or an index past it.
  void InsertAt(UID uid, std::int32_t index);
  // A UID the list does not hold changes nothing.
  void Remove(UID uid);

 private:
  const char* key_;
};

// --- JSON helpers --------------------------------------------------------------------------

// Upper-case hexadecimal text of bytes, and back (false for odd length or a non-hex digit).
std::string HexEncode(const std::uint8_t* bytes, std::size_t size);
inline std::string HexEncode(const std::vector<std::uint8_t>& bytes) {
  return HexEncode(bytes.data(), bytes.size());
}
bool HexDecode(std::string_view text, std::vector<std::uint8_t>& bytes);
// "0x" and upper-case hexadecimal, as IDs are written; and back (false unless the whole text
// is such a number of at most 32 bits).
std::string HexId(std::uint32_t value);
bool ParseHexId(std::string_view text, std::uint32_t& value);

void WriteUIDArray(JsonWriter& writer, const std::vector<UID>& uids);
void WriteString(JsonWriter& writer, const PMString& text);
// A real as the shortest text that reads back to the same double; a value that is not
// finite (which no reader takes) is written as 0, so that every file written can be read.
void WriteReal(JsonWriter& writer, PMReal value);

// Readers of one member of an object; each answers false and sets error (naming the key)
// when the member is missing or of the wrong kind.
bool ReadMember(const JsonValue& object, const char* key, const JsonValue*& member,
                std::string& error);
bool ReadUID(const JsonValue& object, const char* key, UID& uid, std::string& error);
bool ReadUIDArray(const JsonValue& object, const char* key, std::vector<UID>& uids,
                  std::string& error);
bool ReadReal(const JsonValue& object, const char* key, PMReal& value, std::string& error);
bool ReadInt(const JsonValue& object, const char* key, std::int64_t minimum, std::int64_t maximum,
             std::int64_t& value, std::string& error);
bool ReadString(const JsonValue& object, const char* key, PMString& text, std::string& error);
bool ReadBool(const JsonValue& object, const char* key, bool& value, std::string& error);
// A blob member: hex text, or null for no blob.
bool ReadBlob(const JsonValue& object, const char* key, bool& has, std::vector<std::uint8_t>& bytes,
              std::string& error);
bool ReadReals(const JsonValue& object, const char* key, std::size_t count, PMReal* values,
               std::string& error);

template <class T>
void UIDListModel<T>::WriteJson(JsonWriter& writer) const {
  writer.StartObject();
  writer.Key(key_);
  WriteUIDArray(writer, this->state_);
  writer.EndObject();
}

template <class T>
bool UIDListModel<T>::ReadJson(const JsonValue& value, std::string& error) {
  const bool read = ReadUIDArray(value, key_, this->state_, error);
  Changed();
  return read;
}

template <class T>
std::int32_t UIDListModel<T>::IndexOf(UID uid) const {
  const auto& list = this->state_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == uid) return static_cast<std::int32_t>(i);
  }
  return -1;
}

template <class T>
void UIDListModel<T>::InsertAt(UID uid, std::int32_t index) {
  this->Modify([=](std::vector<UID>& list) {
    const bool atEnd = index < 0 || index >= static_cast<std::int32_t>(list.size());
    list.insert(atEnd ? list.end() : list.begin() + index, uid);
  });
  Changed();
}

template <class T>
void UIDListModel<T>::Remove(UID uid) {
  if (IndexOf(uid) < 0) return;
  this->Modify([uid](std::vector<UID>& list) { std::erase(list, uid); });
  Changed();
}

template <class T>
void NameModel<T>::WriteJson(JsonWriter& writer) const {
  writer.StartObject();
  writer.Key("name");
  WriteString(writer, this->state_);
  writer.EndObject();
}

template <class T>
bool NameModel<T>::ReadJson(const JsonValue& value, std::string& error) {
  return ReadString(value, "name", this->state_, error);
}

}  // namespace host
