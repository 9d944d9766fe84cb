/*
 * Stores the small records that frames and their content keep in the database, and carries the
 * command that locks items. Getters read state_ directly, while setters hand a lambda to Modify,
 * which makes the change inside a database transaction. WriteJson and ReadJson turn the same
 * state_ into JSON and back, so their keys must stay in step. Records that hold a UID can also
 * remap it, because a copied item must name the copied object. SetLockPositionCmd reaches the lock
 * records through their interface and takes the wanted state from its integer data.
 */
#include "host/doc/frames.h"

#include <vector>

#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

// The defaults describe an empty graphic frame, so a record that was never set reads as one.
struct GraphicFrameState {
  bool graphicFrame = true;
  UID content;
};

class GraphicFrameDataImpl : public ModelPersist<IGraphicFrameData, GraphicFrameState>,
                             public IUIDRemap {
 public:
  explicit GraphicFrameDataImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  bool IsGraphicFrame() const override { return state_.graphicFrame; }
  void SetGraphicFrame(bool graphicFrame) override {
    Modify([graphicFrame](GraphicFrameState& state) { state.graphicFrame = graphicFrame; });
  }
  UID GetContentUID() const override { return state_.content; }
  void SetContentUID(UID content) override {
    Modify([content](GraphicFrameState& state) { state.content = content; });
  }
  // After a copy the stored UID still names the original's content, and copyOf gives the UID to
  // use instead. Comparing first keeps an unchanged UID from causing a modification: with content
  // 210 mapped to 310 SetContentUID runs, with 210 mapped to 210 nothing is written.
  void RemapUIDs(const std::function<UID(UID)>& copyOf) override {
    if (copyOf(state_.content) != state_.content) SetContentUID(copyOf(state_.content));
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("graphicFrame");
    writer.Bool(state_.graphicFrame);
    writer.Key("content");
    writer.Uint(state_.content.Get());
    writer.EndObject();
  }
  // Fills state_ directly instead of going through Modify, as loading is not an edit. The first
  // member that cannot be read ends the chain, so the later one is then not looked at.
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadBool(value, "graphicFrame", state_.graphicFrame, error) &&
           ReadUID(value, "content", state_.content, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(GraphicFrameDataImpl, kGraphicFrameDataImpl);

class ItemLockDataImpl : public ModelPersist<IItemLockData, bool> {
 public:
  explicit ItemLockDataImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  bool GetLock() const override { return state_; }
  void SetLock(bool locked) override {
    Modify([locked](bool& state) { state = locked; });
  }

  // The state is a bare bool, but the JSON wraps it in an object so that the value is found by its
  // key, like those of the other records.
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("locked");
    writer.Bool(state_);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadBool(value, "locked", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(ItemLockDataImpl, kItemLockDataImpl);

class ClipSettingsImpl : public ModelPersist<IClipSettings, ClipSettings> {
 public:
  explicit ClipSettingsImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  std::uint32_t GetType() const override { return state_.type; }
  double GetThreshold() const override { return state_.threshold; }
  double GetInset() const override { return state_.inset; }
  std::uint8_t GetInvert() const override { return state_.invert; }
  // The index picks one of four stored bytes, and the whole byte is the answer. The range test has
  // to come before the cast, because a negative index would turn into a huge std::size_t.
  std::uint8_t GetOptionBit(std::int32_t bit) const override {
    return bit >= 0 && bit < 4 ? state_.optionBits[static_cast<std::size_t>(bit)] : 0;
  }
  std::uint16_t GetAlphaIndex() const override { return state_.alphaIndex; }
  std::uint16_t GetPathIndex() const override { return state_.pathIndex; }
  const ClipSettings& Get() const override { return state_; }
  void Set(const ClipSettings& settings) override {
    // The lambda borrows settings by reference, so it must run before Set returns and must not be
    // kept.
    Modify([&settings](ClipSettings& state) { state = settings; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("type");
    writer.Uint(state_.type);
    writer.Key("threshold");
    WriteReal(writer, state_.threshold);
    writer.Key("inset");
    WriteReal(writer, state_.inset);
    writer.Key("invert");
    writer.Uint(state_.invert);
    writer.Key("optionBits");
    writer.StartArray();
    for (std::uint8_t bit : state_.optionBits) writer.Uint(bit);
    writer.EndArray();
    writer.Key("alphaIndex");
    writer.Uint(state_.alphaIndex);
    writer.Key("pathIndex");
    writer.Uint(state_.pathIndex);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    std::int64_t type = 0, invert = 0, alpha = 0, path = 0;
    PMReal threshold, inset;
    const JsonValue* bits = nullptr;
    // ReadInt delivers 64-bit values checked against the range of the field they are meant for, so
    // the narrowing casts further down lose nothing: an alphaIndex of 70000 is refused here
    // instead of wrapping to 4464.
    if (!ReadInt(value, "type", 0, UINT32_MAX, type, error) ||
        !ReadReal(value, "threshold", threshold, error) ||
        !ReadReal(value, "inset", inset, error) ||
        !ReadInt(value, "invert", 0, UINT8_MAX, invert, error) ||
        !ReadMember(value, "optionBits", bits, error) ||
        !ReadInt(value, "alphaIndex", 0, UINT16_MAX, alpha, error) ||
        !ReadInt(value, "pathIndex", 0, UINT16_MAX, path, error))
      return false;
    // RapidJSON allows Size only on an array, so the type test comes first. The count must be
    // exactly four, as the loop indexes 0 to 3 without looking again.
    if (!bits->IsArray() || bits->Size() != 4) {
      error = "\"optionBits\" is not a list of four bytes";
      return false;
    }
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
      const JsonValue& bit = (*bits)[i];
      // IsUint refuses negative numbers, fractions and strings, and must pass before GetUint may
      // be called. The list [0, 1, 255, 256] fails at its last entry.
      if (!bit.IsUint() || bit.GetUint() > UINT8_MAX) {
        error = "\"optionBits\" is not a list of four bytes";
        return false;
      }
      state_.optionBits[i] = static_cast<std::uint8_t>(bit.GetUint());
    }
    state_.type = static_cast<std::uint32_t>(type);
    state_.threshold = threshold.Value();
    state_.inset = inset.Value();
    state_.invert = static_cast<std::uint8_t>(invert);
    state_.alphaIndex = static_cast<std::uint16_t>(alpha);
    state_.pathIndex = static_cast<std::uint16_t>(path);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(ClipSettingsImpl, kClipSettingsImpl);

class PasteIntoFrameImpl : public CPMUnknown<IPasteIntoFrame> {
 public:
  explicit PasteIntoFrameImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  std::int16_t CanPasteInto(const UIDRef& item) const override {
    IDataBase* database = item.GetDataBase();
    // The comparison is between whole references, database and UID together. For a frame with UID
    // 200, an item with UID 200 in another database is therefore not the frame itself and goes on
    // to the class test.
    if (!database || item == ::GetUIDRef(this)) return 0;
    return PageItemUtils::IsPageItemClass(database->GetClass(item.GetUID())) ? 1 : 0;
  }
};
HOST_REGISTER_IMPLEMENTATION(PasteIntoFrameImpl, kPasteIntoFrameImpl);

class FrameContainerImpl : public ModelPersist<IFrameContainer, UID>, public IUIDRemap {
 public:
  explicit FrameContainerImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetContainerUID() const override { return state_; }
  void SetContainerUID(UID container) override {
    Modify([container](UID& state) { state = container; });
  }
  // The container is held as a UID, so a copied item has to be pointed at the copied container;
  // when copyOf gives the same UID back, the record stays untouched.
  void RemapUIDs(const std::function<UID(UID)>& copyOf) override {
    if (copyOf(state_) != state_) SetContainerUID(copyOf(state_));
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("container");
    writer.Uint(state_.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "container", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(FrameContainerImpl, kFrameContainerImpl);

// An item without a lock, or a command without its data, fails and changes nothing.
class SetLockPositionCmd : public Command {
 public:
  explicit SetLockPositionCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IIntData> data(this, IID_IINTDATA);
    std::vector<InterfacePtr<IItemLockData>> locks;
    // The locks are fetched before the first one is changed, so an item without a lock stops the
    // command while nothing has been touched.
    if (!data || !InstantiateEach(GetItemList(), locks)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // Any nonzero number locks the items and 0 unlocks them.
    for (const auto& lock : locks) lock->SetLock(data->Get() != 0);
  }
};
HOST_REGISTER_IMPLEMENTATION(SetLockPositionCmd, kSetLockPositionCmdImpl);

// The command object carries its integer data beside ICommand; without that second entry Do would
// find no data and fail.
void DefineFrameCommands(ClassTable& classes) {
  classes.Define(
      ClassDefinition{kSetLockPositionCmdBoss,
                      kInvalidClass,
                      "kSetLockPositionCmdBoss",
                      {{IID_ICOMMAND, kSetLockPositionCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineFrameCommands);

}  // namespace
}  // namespace host
