/*
 * Implements a text attribute made of four names, a stamp and an optional block of bytes, all kept
 * in one state struct that the AttributeModel base compares. Getters read that state, setters
 * change it through Modify, and the JSON methods write and read it whole. Data crosses the
 * interface as blocks of the session's memory: CopyData hands out a new one and SetData takes one
 * over. Two classes are defined on the same implementation.
 */
#include "host/text/data_tag_attr.h"

#include <cstring>
#include <vector>

#include "host/object/host_registration.h"
#include "host/session/memory_service.h"
#include "host/session/session.h"
#include "host/text/attribute_boss_list.h"

namespace host {
namespace {

struct DataTagState {
  PMString owner;
  PMString hilite;
  PMString colour;
  PMString spare;
  std::uint32_t stamp = 0;
  bool hasData = false;
  std::vector<std::uint8_t> data;
  // Compares all fields, so a new field counts in SameState by itself, but it has to be added to
  // WriteJson and ReadJson by hand.
  friend bool operator==(const DataTagState&, const DataTagState&) = default;
};

class DataTagTextAttr : public AttributeModel<IVORADataTagAttr, DataTagState> {
 public:
  explicit DataTagTextAttr(IPMUnknown* boss) : AttributeModel(boss) {}

  const PMString& GetOwnerName() const override { return state_.owner; }
  void SetOwnerName(const PMString& name) override { Set(&DataTagState::owner, name); }
  const PMString& GetHiliteName() const override { return state_.hilite; }
  void SetHiliteName(const PMString& name) override { Set(&DataTagState::hilite, name); }
  const PMString& GetColorName() const override { return state_.colour; }
  void SetColorName(const PMString& name) override { Set(&DataTagState::colour, name); }
  const PMString& GetSpareName() const override { return state_.spare; }
  void SetSpareName(const PMString& name) override { Set(&DataTagState::spare, name); }

  // Empty names keep their underscore, so each part keeps its place: owner A, highlight B, colour
  // C and no spare give "<A_B_C_>".
  PMString GetDescription() const override {
    PMString description("<");
    description.Append(state_.owner);
    for (const PMString* part : {&state_.hilite, &state_.colour, &state_.spare}) {
      description.Append(u'_');
      description.Append(*part);
    }
    description.Append(u'>');
    description.SetTranslatable(false);
    return description;
  }

  void SetStamp(std::uint32_t stamp) override {
    Modify([stamp](DataTagState& state) { state.stamp = stamp; });
  }
  const std::uint32_t& GetStamp() const override { return state_.stamp; }

  // Zero stands for no data as well as for an empty block; GetData tells them apart.
  std::int32_t GetDataSize() const override {
    return static_cast<std::int32_t>(state_.data.size());
  }
  // An empty block is still data, so it answers an address of its own.
  const void* GetData() const override {
    static const std::uint8_t kEmpty = 0;
    if (!state_.hasData) return nullptr;
    // The pointer leads into the attribute's own bytes and ends with them when the data is
    // replaced. CopyData gives a block that does not depend on the attribute.
    return state_.data.empty() ? &kEmpty : static_cast<const void*>(state_.data.data());
  }
  // Null when there is no data, no current session or no memory for the block.
  void* CopyData() const override {
    Session* session = Session::Current();
    if (!state_.hasData || !session) return nullptr;
    void* block = session->Memory().Allocate(state_.data.size(), false);
    if (block && !state_.data.empty()) std::memcpy(block, state_.data.data(), state_.data.size());
    return block;
  }
  // Takes the block over: its bytes are copied and the block is freed, so the caller must not use
  // it afterwards. It has to come from the session's memory, which is asked for its size. Null
  // removes the data.
  void SetData(void* block) override {
    std::vector<std::uint8_t> bytes;
    Session* session = Session::Current();
    if (block && session) {
      const std::int32_t size = session->Memory().SizeOf(block);
      const auto* first = static_cast<const std::uint8_t*>(block);
      if (size > 0) bytes.assign(first, first + size);
      session->Memory().Free(block);
    }
    Modify([&](DataTagState& state) {
      state.hasData = block != nullptr;
      state.data = std::move(bytes);
    });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("owner");
    WriteString(writer, state_.owner);
    writer.Key("highlight");
    WriteString(writer, state_.hilite);
    writer.Key("colour");
    WriteString(writer, state_.colour);
    writer.Key("spare");
    WriteString(writer, state_.spare);
    writer.Key("stamp");
    writer.Uint(state_.stamp);
    writer.Key("data");
    // No data is written as null, which keeps it apart from an empty block, written as a string.
    if (state_.hasData) {
      writer.String(HexEncode(state_.data));
    } else {
      writer.Null();
    }
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Read in 64 bits, because stamps go up to 4294967295, more than a signed 32-bit integer
    // holds.
    std::int64_t stamp = 0;
    // Everything is read into a local state first, so a failure at any field leaves the attribute
    // as it was.
    DataTagState read;
    if (!ReadString(value, "owner", read.owner, error) ||
        !ReadString(value, "highlight", read.hilite, error) ||
        !ReadString(value, "colour", read.colour, error) ||
        !ReadString(value, "spare", read.spare, error) ||
        !ReadInt(value, "stamp", 0, UINT32_MAX, stamp, error) ||
        !ReadBlob(value, "data", read.hasData, read.data, error))
      return false;
    read.stamp = static_cast<std::uint32_t>(stamp);
    state_ = std::move(read);
    return true;
  }

 private:
  void Set(PMString DataTagState::*field, const PMString& name) {
    // Setting the name already held does not reach Modify.
    if (state_.*field == name) return;
    Modify([&](DataTagState& state) { state.*field = name; });
  }
};
HOST_REGISTER_IMPLEMENTATION(DataTagTextAttr, kDataTagTextAttrImpl);

void DefineDataTagAttrClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kDataTagTextAttrBoss,
                                 kInvalidClass,
                                 "kDataTagTextAttrBoss",
                                 {{IID_IVORADATATAGATTR, kDataTagTextAttrImpl}}});
  // A class of its own lets one attribute list hold both tags at once, since a list keeps one
  // attribute per class.
  classes.Define(ClassDefinition{kPricingDataTagTextAttrBoss,
                                 kInvalidClass,
                                 "kPricingDataTagTextAttrBoss",
                                 {{IID_IVORADATATAGATTR, kDataTagTextAttrImpl}}});
}
HOST_DEFINE_CLASSES(DefineDataTagAttrClasses);

}  // namespace
}  // namespace host
