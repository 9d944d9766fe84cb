#include "host/io/document_file.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "host/base/file_utils.h"
#include "host/base/json_text.h"
#include "host/base/pm_stream.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_file.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/ids/text_ids.h"
#include "host/layout/placement.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/text/text_check.h"
#include "platform/files.h"

namespace host {
namespace {

std::string UIDText(UID uid) {
  return std::to_string(uid.Get());
}

// The interfaces of a class by ascending ID, each once.
std::vector<InterfaceID> InterfacesOf(ClassID objectClass) {
  std::vector<InterfaceID> ids;
  Session* session = Session::Current();
  if (!session) return ids;
  for (const ClassEntry& entry : session->Classes().InterfacesOf(objectClass))
    ids.push_back(entry.interfaceID);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// --- writing ---------------------------------------------------------------------------------

bool WriteObject(const Database& database, UID uid, JsonWriter& writer, std::string& error) {
  const ClassID objectClass = database.GetClass(uid);
  writer.StartObject();
  writer.Key("uid");
  writer.Uint(uid.Get());
  writer.Key("class");
  writer.String(HexId(objectClass.Get()));

  std::vector<std::pair<InterfaceID, IJsonPersist*>> models;
  std::vector<std::pair<InterfaceID, std::vector<std::uint8_t>>> data;
  std::vector<InterfacePtr<IPMUnknown>> held;
  for (InterfaceID iid : InterfacesOf(objectClass)) {
    // The root's document data is written on its own, as the file's "document".
    if (uid == database.GetRootUID() && iid == IID_IDOCUMENT) continue;
    InterfacePtr<IPMUnknown> implementation(database.Instantiate(uid, iid));
    if (!implementation) continue;
    if (auto* model = dynamic_cast<IJsonPersist*>(implementation.get())) {
      models.emplace_back(iid, model);
    } else if (auto* persist = dynamic_cast<IPMPersist*>(implementation.get())) {
      MemoryWriteStream stream;
      persist->ReadWrite(&stream);
      if (stream.GetStreamState() == IPMStream::kStreamStateFailure) {
        error = "object " + UIDText(uid) + ", interface " + HexId(iid.Get()) +
                ": its state could not be written";
        return false;
      }
      if (!stream.Bytes().empty()) data.emplace_back(iid, stream.Bytes());
    }
    held.push_back(std::move(implementation));
  }
  writer.Key("model");
  writer.StartObject();
  for (const auto& [iid, model] : models) {
    writer.Key(HexId(iid.Get()));
    model->WriteJson(writer);
  }
  writer.EndObject();
  writer.Key("data");
  writer.StartObject();
  for (const auto& [iid, bytes] : data) {
    writer.Key(HexId(iid.Get()));
    writer.String(HexEncode(bytes));
  }
  writer.EndObject();
  writer.EndObject();
  return true;
}

// --- reading ---------------------------------------------------------------------------------

class Reader {
 public:
  Reader(Database& database, std::string& error) : db_(database), error_(error) {}

  bool Read(const rapidjson::Document& file) {
    if (!file.IsObject()) return Fail("the file holds no JSON object");
    PMString format;
    if (!ReadString(file, "format", format, error_)) return Fail("not a document file: " + error_);
    if (format.GetUtf8String() != kDocumentFileFormatName)
      return Fail("not a document file: its format is \"" + format.GetUtf8String() + "\"");
    const JsonValue* version = nullptr;
    if (!ReadMember(file, "version", version, error_)) return Fail(error_);
    if (!version->IsInt() || version->GetInt() != kDocumentFileVersion)
      return Fail("the document file has an unknown version");

    UID root;
    const JsonValue* document = nullptr;
    const JsonValue* objects = nullptr;
    if (!ReadUID(file, "root", root, error_) || !ReadMember(file, "document", document, error_) ||
        !ReadMember(file, "objects", objects, error_))
      return Fail(error_);
    if (!objects->IsArray()) return Fail("\"objects\" is not a list");

    // Every object first, so that forms may name objects later in the table.
    for (const JsonValue& object : objects->GetArray()) {
      if (!LoadObject(object)) return false;
    }
    if (db_.GetClass(root) != kDocBoss) return Fail("the root is no document");
    db_.SetRootUID(root);
    for (const JsonValue& object : objects->GetArray()) {
      if (!ReadForms(object)) return false;
    }
    if (!ReadModel(root, IID_IDOCUMENT, *document)) return false;
    std::vector<UID> anchored;
    if (!CheckTextObjects(db_, root, anchored, error_)) return false;
    return CheckTree(root, anchored);
  }

 private:
  bool Fail(const std::string& reason) {
    error_ = reason;
    return false;
  }
  bool FailAt(UID uid, const std::string& reason) {
    return Fail("object " + UIDText(uid) + ": " + reason);
  }

  bool LoadObject(const JsonValue& object) {
    UID uid;
    PMString classText;
    std::uint32_t classID = 0;
    if (!ReadUID(object, "uid", uid, error_) || !ReadString(object, "class", classText, error_))
      return Fail("in the UID table: " + error_);
    if (uid == kInvalidUID) return Fail("in the UID table: UID 0");
    if (db_.IsValidUID(uid)) return FailAt(uid, "is in the UID table twice");
    if (!ParseHexId(classText.GetUtf8String(), classID)) return FailAt(uid, "its class is no ID");
    if (!db_.LoadUID(uid, ClassID(classID)))
      return FailAt(uid, "its class " + HexId(classID) + " is unknown");
    return true;
  }

  // The interface named by a key of "model" or "data", which the class must aggregate.
  bool Interface(UID uid, const JsonValue& key, InterfaceID& iid) {
    std::uint32_t value = 0;
    const std::string text(key.GetString(), key.GetStringLength());
    if (!ParseHexId(text, value)) return FailAt(uid, "\"" + text + "\" is no interface ID");
    iid = InterfaceID(value);
    const auto ids = InterfacesOf(db_.GetClass(uid));
    if (!std::binary_search(ids.begin(), ids.end(), iid))
      return FailAt(uid, "its class has no interface " + text);
    return true;
  }

  bool ReadModel(UID uid, InterfaceID iid, const JsonValue& value) {
    InterfacePtr<IPMUnknown> implementation(db_.Instantiate(uid, iid));
    auto* model = dynamic_cast<IJsonPersist*>(implementation.get());
    if (!model) return FailAt(uid, "interface " + HexId(iid.Get()) + " has no readable form");
    std::string reason;
    if (!model->ReadJson(value, reason))
      return FailAt(uid, "interface " + HexId(iid.Get()) + ": " + reason);
    return true;
  }

  bool ReadForms(const JsonValue& object) {
    UID uid;
    ReadUID(object, "uid", uid, error_);
    const JsonValue* models = nullptr;
    const JsonValue* data = nullptr;
    if (!ReadMember(object, "model", models, error_) || !ReadMember(object, "data", data, error_))
      return FailAt(uid, error_);
    if (!models->IsObject() || !data->IsObject())
      return FailAt(uid, "\"model\" or \"data\" is no object");
    for (const auto& member : models->GetObject()) {
      InterfaceID iid;
      if (!Interface(uid, member.name, iid)) return false;
      if (uid == db_.GetRootUID() && iid == IID_IDOCUMENT)
        return FailAt(uid, "the document's data belongs in \"document\"");
      if (!ReadModel(uid, iid, member.value)) return false;
    }
    for (const auto& member : data->GetObject()) {
      InterfaceID iid;
      if (!Interface(uid, member.name, iid)) return false;
      std::vector<std::uint8_t> bytes;
      if (!member.value.IsString() ||
          !HexDecode(std::string_view(member.value.GetString(), member.value.GetStringLength()),
                     bytes))
        return FailAt(uid, "the data of " + HexId(iid.Get()) + " is not hexadecimal bytes");
      InterfacePtr<IPMUnknown> implementation(db_.Instantiate(uid, iid));
      auto* persist = dynamic_cast<IPMPersist*>(implementation.get());
      if (!persist || dynamic_cast<IJsonPersist*>(implementation.get()))
        return FailAt(uid, "interface " + HexId(iid.Get()) + " takes no data bytes");
      MemoryReadStream stream(bytes.data(), bytes.size());
      persist->ReadWrite(&stream);
      // A state whose lengths ask for more than its bytes hold is damaged.
      if (stream.GetStreamState() != IPMStream::kStreamStateGood)
        return FailAt(uid, "the data of " + HexId(iid.Get()) + " ends before its state does");
    }
    return true;
  }

  ClassID ClassOf(UID uid) const { return db_.GetClass(uid); }

  template <class T>
  InterfacePtr<T> Get(UID uid) const {
    return InstantiateUID<T>(UIDRef(&db_, uid));
  }

  // Each list must name distinct objects of the class.
  bool CheckList(UID owner, const std::vector<UID>& list, ClassID expected, const char* what) {
    std::set<UID> seen;
    for (UID uid : list) {
      if (ClassOf(uid) != expected)
        return FailAt(owner, std::string(what) + " names no such object");
      if (!seen.insert(uid).second) return FailAt(owner, std::string(what) + " names one twice");
    }
    return true;
  }

  // The page-item tree must be a tree: each object with a hierarchy is reached exactly once
  // from the document's spreads, from an anchored object in text or from the place gun, and the
  // parents agree with the children, so that every walk over it ends.
  bool CheckTree(UID root, const std::vector<UID>& anchored) {
    InterfacePtr<IDocument> document = Get<IDocument>(root);
    InterfacePtr<ISpreadList> spreadList = Get<ISpreadList>(root);
    InterfacePtr<IMasterSpreadList> masterList = Get<IMasterSpreadList>(root);
    if (ClassOf(document->GetDocWorkSpace().GetUID()) != kDocWorkspaceBoss)
      return FailAt(root, "its workspace is missing");
    if (!CheckList(root, spreadList->GetSpreads(), kSpreadBoss, "\"spreads\"") ||
        !CheckList(root, masterList->GetMasterSpreads(), kMasterSpreadBoss, "\"masterSpreads\"") ||
        !CheckList(root, document->GetLayers(), kDocumentLayerBoss, "\"layers\"") ||
        !CheckHostLayer(root, document->GetHostLayer(), document->GetLayers()) ||
        !CheckMasters(masterList->GetMasterSpreads()) ||
        !CheckSwatches(document->GetDocWorkSpace()))
      return false;

    std::set<UID> reached;
    std::vector<UID> spreads = AllSpreads(document.get());
    for (UID spread : spreads) {
      if (!CheckSpread(spread, reached)) return false;
    }
    spreads.insert(spreads.end(), anchored.begin(), anchored.end());
    // The item the place gun holds lies under no parent until it is placed.
    if (InterfacePtr<IPlaceGun> gun = Get<IPlaceGun>(root);
        gun && gun->IsLoaded() && Get<IHierarchy>(gun->GetItemUID()))
      spreads.push_back(gun->GetItemUID());
    for (UID spread : spreads) {
      if (Get<IHierarchy>(spread)->GetParentUID() != kInvalidUID)
        return FailAt(spread, "the root of its page items has a parent");
      std::vector<UID> stack{spread};
      while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        if (!reached.insert(uid).second) return FailAt(uid, "is in the page-item tree twice");
        InterfacePtr<IHierarchy> hierarchy = Get<IHierarchy>(uid);
        for (UID child : hierarchy->GetChildren()) {
          if (!CheckChild(uid, child)) return false;
          stack.push_back(child);
        }
        if (!CheckFrameContent(uid, hierarchy->GetChildren())) return false;
      }
    }
    for (UID uid : db_.GetUIDs()) {
      if (Get<IHierarchy>(uid) && !reached.count(uid))
        return FailAt(uid, "is not in the page-item tree");
    }
    return true;
  }

  bool CheckSpread(UID spread, std::set<UID>& reached) {
    InterfacePtr<IHierarchy> hierarchy = Get<IHierarchy>(spread);
    if (hierarchy->GetParentUID() != kInvalidUID) return FailAt(spread, "a spread has a parent");
    InterfacePtr<ISpread> spreadData = Get<ISpread>(spread);
    if (!CheckList(spread, spreadData->GetPages(), kPageBoss, "\"pages\"")) return false;
    for (UID page : spreadData->GetPages()) {
      if (Get<IHierarchy>(page)->GetParentUID() != spread)
        return FailAt(page, "its parent is not the spread that lists it");
      const UID master = Get<IMasterPage>(page)->GetMasterSpreadUID();
      if (master != kInvalidUID && ClassOf(master) != kMasterSpreadBoss)
        return FailAt(page, "its master is no master spread");
      if (!reached.insert(page).second) return FailAt(page, "is listed by two spreads");
    }
    return true;
  }

  // A master is based on another master spread, and never on itself, directly or not.
  bool CheckMasters(const std::vector<UID>& masters) {
    for (UID master : masters) {
      std::set<UID> chain{master};
      for (UID base = Get<IMasterSpread>(master)->GetBaseMasterUID(); base != kInvalidUID;
           base = Get<IMasterSpread>(base)->GetBaseMasterUID()) {
        if (ClassOf(base) != kMasterSpreadBoss)
          return FailAt(master, "its base is no master spread");
        if (!chain.insert(base).second) return FailAt(master, "is based on itself");
      }
    }
    return true;
  }

  bool CheckSwatches(const UIDRef& workspace) {
    InterfacePtr<ISwatchList> swatches = InstantiateUID<ISwatchList>(workspace);
    if (!CheckList(workspace.GetUID(), swatches->GetSwatches(), kSwatchBoss, "\"swatches\""))
      return false;
    for (UID uid : db_.GetUIDs()) {
      InterfacePtr<IGraphicAttributes> attributes = Get<IGraphicAttributes>(uid);
      if (!attributes) continue;
      for (UID swatch : {attributes->Get().fillColor, attributes->Get().strokeColor}) {
        if (swatch != kInvalidUID && ClassOf(swatch) != kSwatchBoss)
          return FailAt(uid, "its colour is no swatch");
      }
    }
    return true;
  }

  // A frame's text content is one of its children.
  // The host's entry of the layer list is a layer of its own, none of the document's.
  bool CheckHostLayer(UID root, UID hostLayer, const std::vector<UID>& layers) {
    if (ClassOf(hostLayer) != kDocumentLayerBoss)
      return FailAt(root, "\"hostLayer\" names no such object");
    if (std::find(layers.begin(), layers.end(), hostLayer) != layers.end())
      return FailAt(root, "\"hostLayer\" is one of its \"layers\"");
    return true;
  }

  bool CheckFrameContent(UID frame, const std::vector<UID>& children) {
    InterfacePtr<IGraphicFrameData> data = Get<IGraphicFrameData>(frame);
    const UID content = data ? data->GetContentUID() : kInvalidUID;
    if (content != kInvalidUID &&
        std::find(children.begin(), children.end(), content) == children.end())
      return FailAt(frame, "its content is not one of its children");
    return true;
  }

  bool CheckChild(UID parent, UID child) {
    const ClassID parentClass = ClassOf(parent);
    const ClassID childClass = ClassOf(child);
    const bool fits = parentClass == kSpreadBoss || parentClass == kMasterSpreadBoss
                          ? childClass == kSpreadLayerBoss
                          : PageItemUtils::CanHoldChild(parentClass, childClass);
    if (childClass == kInvalidClass)
      return FailAt(parent, "names a child " + UIDText(child) + " that does not exist");
    if (!fits) return FailAt(parent, "has a child " + UIDText(child) + " of the wrong kind");
    if (Get<IHierarchy>(child)->GetParentUID() != parent)
      return FailAt(child, "its parent is not the object that lists it");
    if (childClass == kSpreadLayerBoss &&
        ClassOf(Get<ISpreadLayer>(child)->GetDocumentLayerUID()) != kDocumentLayerBoss)
      return FailAt(child, "its document layer is missing");
    return true;
  }

  Database& db_;
  std::string& error_;
};

// The file format as the document operations use it.
class JsonDocumentFileFormat : public DocumentFileFormat {
 public:
  JsonDocumentFileFormat() { SetDocumentFileFormat(this); }
  ~JsonDocumentFileFormat() override { SetDocumentFileFormat(nullptr); }

  std::unique_ptr<Database> Read(const IDFile& file, const std::string& label,
                                 std::string& error) override {
    return ReadDocumentFile(file, label, error);
  }
  bool Write(const Database& database, const IDFile& file, std::string& error) override {
    return WriteDocumentFile(database, file, error);
  }
};
JsonDocumentFileFormat gJsonDocumentFileFormat;

}  // namespace

bool WriteDocumentJson(const Database& database, std::string& text, std::string& error) {
  InterfacePtr<IPMUnknown> root(database.Instantiate(database.GetRootUID(), IID_IDOCUMENT));
  auto* document = dynamic_cast<IJsonPersist*>(root.get());
  if (!document) {
    error = "the database's root is no document";
    return false;
  }
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  writer.SetIndent(' ', 2);
  writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
  writer.StartObject();
  writer.Key("format");
  writer.String(kDocumentFileFormatName);
  writer.Key("version");
  writer.Int(kDocumentFileVersion);
  writer.Key("root");
  writer.Uint(database.GetRootUID().Get());
  writer.Key("document");
  document->WriteJson(writer);
  writer.Key("objects");
  writer.StartArray();
  for (UID uid : database.GetUIDs()) {
    if (!WriteObject(database, uid, writer, error)) return false;
  }
  writer.EndArray();
  writer.EndObject();
  text.assign(buffer.GetString(), buffer.GetSize());
  text.push_back('\n');
  return true;
}

std::unique_ptr<Database> ReadDocumentJson(std::string_view text, const std::string& label,
                                           std::string& error) {
  rapidjson::Document file;
  std::string reason;
  if (!ParseJsonText(text, file, reason)) {
    error = "not a document file: " + reason;
    return nullptr;
  }
  auto database = std::make_unique<Database>(label);
  Reader reader(*database, error);
  if (!reader.Read(file)) return nullptr;
  database->ClearUndoHistory();
  database->SetModified(false);
  return database;
}

bool WriteDocumentFile(const Database& database, const IDFile& file, std::string& error) {
  std::string text;
  if (!WriteDocumentJson(database, text, error)) return false;
  const std::string path = file.GetUtf8Path();
  const std::string temporary = path + ".tmp";
  const std::u16string temporaryWide = WideString::FromUtf8(temporary).Text();
  const int fd =
      platform::WOpen(temporaryWide.c_str(), platform::kOpenWriteOnly | platform::kOpenCreate |
                                                 platform::kOpenTruncate | platform::kOpenBinary);
  if (fd < 0) {
    error = "cannot write " + path + " (error " + std::to_string(errno) + ")";
    return false;
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const int n = platform::Write(fd, text.data() + written,
                                  static_cast<unsigned int>(text.size() - written));
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool closed = platform::Close(fd) == 0;
  std::error_code ec;
  if (written != text.size() || !closed || !platform::Rename(temporary, path, ec)) {
    error = "cannot write " + path + " (the file was left as it was)";
    platform::Remove(temporary, ec);
    return false;
  }
  return true;
}

std::unique_ptr<Database> ReadDocumentFile(const IDFile& file, const std::string& label,
                                           std::string& error) {
  std::string text;
  if (!FileUtils::ReadWholeFile(file.GetUtf8Path(), text)) {
    error = "cannot read " + file.GetUtf8Path();
    return nullptr;
  }
  auto database = ReadDocumentJson(text, label, error);
  if (!database) error = file.GetUtf8Path() + ": " + error;
  return database;
}

}  // namespace host
