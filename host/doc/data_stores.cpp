/*
 * Keeps opaque blobs in model objects, some with display switches or a name beside them. Each
 * store has one state struct, which the setters change through Modify and which WriteJson and
 * ReadJson turn into a readable form and back. The slug commands carry their input in an item
 * store on the command object itself, copy it into the chosen store of each listed item, and then
 * notify through the subject on the database's root object.
 */
#include "host/doc/data_stores.h"

#include <cstring>
#include <utility>

#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/model_persist.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/memory_service.h"
#include "host/session/session.h"
#include "host/session/subject.h"

namespace host {
namespace {

// The flag is separate from the bytes so that a blob of 0 bytes differs from no blob: the first is
// written as a string, the second as null.
struct BlobState {
  bool has = false;
  std::vector<std::uint8_t> bytes;
};

struct DisplayState : BlobState {
  std::int16_t dataTagsDisplayed = 0;
  std::int16_t dataTagsHilited = 0;
  std::int16_t chartTagsDisplayed = 0;
};

struct ItemState : BlobState {
  PMString name;
};

// The blob half of every store.
template <class T, class S>
class SlugStoreImpl : public ModelPersist<T, S> {
 public:
  explicit SlugStoreImpl(IPMUnknown* boss) : ModelPersist<T, S>(boss) {}

  // state_ is reached through this-> here because the base class depends on the template
  // parameters, so the bare name would not be looked up in it.
  bool HasBlob() const override { return this->state_.has; }
  std::int32_t GetBlobSize() const override {
    return static_cast<std::int32_t>(this->state_.bytes.size());
  }
  void* CopyBlob() const override {
    Session* session = Session::Current();
    if (!this->state_.has || !session) return nullptr;
    // A blob of 0 bytes still asks for a block, so that null keeps its meaning of no blob. Only
    // the copy is skipped then, as an empty vector may have no data pointer.
    void* block = session->Memory().Allocate(this->state_.bytes.size(), false);
    if (block && !this->state_.bytes.empty())
      std::memcpy(block, this->state_.bytes.data(), this->state_.bytes.size());
    return block;
  }
  void SetBlob(const void* data, std::int32_t size) override {
    // The bytes are copied before Modify touches the state, so data may point into this store's
    // own blob.
    std::vector<std::uint8_t> bytes;
    if (data && size > 0) {
      const auto* first = static_cast<const std::uint8_t*>(data);
      bytes.assign(first, first + size);
    }
    this->Modify([&](S& state) {
      // The flag follows the pointer, not the size: a non-null pointer with size 0 keeps a blob of
      // 0 bytes, while null with size 5 keeps none.
      state.has = data != nullptr;
      state.bytes = std::move(bytes);
    });
  }
  const std::vector<std::uint8_t>& Blob() const override { return this->state_.bytes; }

 protected:
  // Writes just the "blob" member, so the caller must have an object open in the writer and may
  // put its own members before or after it.
  void WriteBlob(JsonWriter& writer) const {
    writer.Key("blob");
    if (this->state_.has) {
      writer.String(HexEncode(this->state_.bytes));
    } else {
      writer.Null();
    }
  }
  // Fills state_ directly instead of through Modify, unlike SetBlob: this is the loading path, not
  // an edit.
  bool ReadBlobOf(const JsonValue& value, std::string& error) {
    return ReadBlob(value, "blob", this->state_.has, this->state_.bytes, error);
  }
};

class DocSlugDataImpl : public SlugStoreImpl<IDocSlugData, BlobState> {
 public:
  explicit DocSlugDataImpl(IPMUnknown* boss) : SlugStoreImpl(boss) {}

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    WriteBlob(writer);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadBlobOf(value, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(DocSlugDataImpl, kDocSlugDataImpl);

class DocumentDisplayDataImpl : public SlugStoreImpl<IDocumentDisplayData, DisplayState> {
 public:
  explicit DocumentDisplayDataImpl(IPMUnknown* boss) : SlugStoreImpl(boss) {}

  std::int16_t GetDataTagsDisplayed() const override { return state_.dataTagsDisplayed; }
  // Every setter here is a Modify of its own, so three switches set outside a command make three
  // undo steps; wrap them in one command or sequence to undo them together.
  void SetDataTagsDisplayed(std::int16_t on) override {
    Modify([on](DisplayState& state) { state.dataTagsDisplayed = on; });
  }
  std::int16_t GetDataTagsHilited() const override { return state_.dataTagsHilited; }
  void SetDataTagsHilited(std::int16_t on) override {
    Modify([on](DisplayState& state) { state.dataTagsHilited = on; });
  }
  std::int16_t GetChartTagsDisplayed() const override { return state_.chartTagsDisplayed; }
  void SetChartTagsDisplayed(std::int16_t on) override {
    Modify([on](DisplayState& state) { state.chartTagsDisplayed = on; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    WriteBlob(writer);
    writer.Key("dataTagsDisplayed");
    writer.Int(state_.dataTagsDisplayed);
    writer.Key("dataTagsHilited");
    writer.Int(state_.dataTagsHilited);
    writer.Key("chartTagsDisplayed");
    writer.Int(state_.chartTagsDisplayed);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // The switches are read into 64-bit locals within the 16-bit range, so the casts below lose
    // nothing, and none of the three is assigned unless all of them were read.
    std::int64_t displayed = 0, hilited = 0, chart = 0;
    if (!ReadBlobOf(value, error) ||
        !ReadInt(value, "dataTagsDisplayed", INT16_MIN, INT16_MAX, displayed, error) ||
        !ReadInt(value, "dataTagsHilited", INT16_MIN, INT16_MAX, hilited, error) ||
        !ReadInt(value, "chartTagsDisplayed", INT16_MIN, INT16_MAX, chart, error))
      return false;
    state_.dataTagsDisplayed = static_cast<std::int16_t>(displayed);
    state_.dataTagsHilited = static_cast<std::int16_t>(hilited);
    state_.chartTagsDisplayed = static_cast<std::int16_t>(chart);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(DocumentDisplayDataImpl, kDocumentDisplayDataImpl);

// A page item's store, and the slug commands' data, which no database holds: its setters
// then simply keep their own copy.
class ItemSlugDataImpl : public SlugStoreImpl<IItemSlugData, ItemState> {
 public:
  explicit ItemSlugDataImpl(IPMUnknown* boss) : SlugStoreImpl(boss) {}

  PMString GetName() const override { return state_.name; }
  void SetName(const PMString& name) override {
    Modify([&name](ItemState& state) { state.name = name; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("name");
    WriteString(writer, state_.name);
    WriteBlob(writer);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadString(value, "name", state_.name, error) && ReadBlobOf(value, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(ItemSlugDataImpl, kItemSlugDataImpl);

// The slug commands: the data's name, and its blob when it has one, go into the store of
// each item of the list. An item without the store fails the command, which then changes
// nothing.
template <std::uint32_t kStore>
class ItemSlugCmd : public Command {
 public:
  explicit ItemSlugCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    // The command's input is under IID_IFRAMETAGDATA whichever store kStore names; kStore chooses
    // only the target on the items.
    InterfacePtr<IItemSlugData> data(this, IID_IFRAMETAGDATA);
    std::vector<InterfacePtr<IItemSlugData>> stores;
    // Every store is fetched before the first write. With three items of which the last has no
    // store, the command fails while the first two are still untouched.
    if (!data || !InstantiateEach(GetItemList(), stores, InterfaceID(kStore))) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (const auto& store : stores) {
      store->SetName(data->GetName());
      // A command without a blob changes only the name, and the item keeps the blob it had. This
      // command therefore cannot empty a store.
      if (data->HasBlob()) store->SetBlob(data->Blob().data(), data->GetBlobSize());
    }
  }
  // Tells the document's observers of the store's protocol, with the command (done) as the
  // change's data.
  void DoNotify() override {
    IDataBase* database = GetItemList().GetDataBase();
    // An item list without a database has no root object to notify through, so the command ends
    // silently.
    if (!database) return;
    InterfacePtr<ISubject> subject(
        static_cast<ISubject*>(database->Instantiate(database->GetRootUID(), IID_ISUBJECT)));
    if (subject) {
      subject->Change(GetClass(this), InterfaceID(kStore), static_cast<ICommand*>(this));
    }
  }
};
using FrameTagCmd = ItemSlugCmd<IID_IFRAMETAGDATA.Get()>;
using PageItemDataCmd = ItemSlugCmd<IID_IPAGEITEMDATASTORE.Get()>;
HOST_REGISTER_IMPLEMENTATION(FrameTagCmd, kFrameTagCmdImpl);
HOST_REGISTER_IMPLEMENTATION(PageItemDataCmd, kPageItemDataCmdImpl);

// Both classes carry the item store under IID_IFRAMETAGDATA, where Do looks for its input. They
// differ in the command implementation, and so in the store that gets written.
void DefineSlugCommandClasses(ClassTable& classes) {
  classes.Define(
      ClassDefinition{kFrameTagCmdBoss,
                      kInvalidClass,
                      "kFrameTagCmdBoss",
                      {{IID_ICOMMAND, kFrameTagCmdImpl}, {IID_IFRAMETAGDATA, kItemSlugDataImpl}}});
  classes.Define(ClassDefinition{
      kPageItemDataCmdBoss,
      kInvalidClass,
      "kPageItemDataCmdBoss",
      {{IID_ICOMMAND, kPageItemDataCmdImpl}, {IID_IFRAMETAGDATA, kItemSlugDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineSlugCommandClasses);

}  // namespace
}  // namespace host
