#include "host/doc/document.h"

#include <algorithm>

#include "host/base/json_text.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/object/host_registration.h"
#include "host/session/session.h"

namespace host {
namespace {

struct DocumentState {
  DocumentSettings settings;
  UID workspace;
  std::vector<UID> spreads;
  std::vector<UID> masterSpreads;
  std::vector<UID> layers;
};

void Insert(std::vector<UID>& list, UID uid, std::int32_t index) {
  const bool atEnd = index < 0 || index >= static_cast<std::int32_t>(list.size());
  list.insert(atEnd ? list.end() : list.begin() + index, uid);
}

class DocumentImpl : public ModelPersist<IDocument, DocumentState> {
 public:
  explicit DocumentImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  void GetName(PMString& name) const override { name = name_; }
  PMString GetName() const override { return name_; }
  const IDFile& GetFile() const override { return file_; }
  IDataBase* GetDocumentDataBase() const override { return GetDataBase(); }
  UIDRef GetDocWorkSpace() const override { return UIDRef(GetDataBase(), state_.workspace); }
  const DocumentSettings& GetSettings() const override { return state_.settings; }
  const std::vector<UID>& GetSpreads() const override { return state_.spreads; }
  const std::vector<UID>& GetMasterSpreads() const override { return state_.masterSpreads; }
  const std::vector<UID>& GetLayers() const override { return state_.layers; }

  void SetWorkSpace(UID workspace) override {
    Modify([workspace](DocumentState& state) { state.workspace = workspace; });
  }
  void InsertSpread(UID spread, std::int32_t index) override {
    Modify([=](DocumentState& state) { Insert(state.spreads, spread, index); });
  }
  void InsertMasterSpread(UID spread, std::int32_t index) override {
    Modify([=](DocumentState& state) { Insert(state.masterSpreads, spread, index); });
  }
  void InsertLayer(UID layer, std::int32_t index) override {
    Modify([=](DocumentState& state) { Insert(state.layers, layer, index); });
  }
  void SetSettings(const DocumentSettings& settings) override {
    Modify([&settings](DocumentState& state) { state.settings = settings; });
  }

  // A document's name is shown as it is, never looked up as a string key.
  void SetName(const PMString& name) override {
    name_ = name;
    name_.SetTranslatable(false);
  }
  void SetFile(const IDFile& file) override { file_ = file; }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("settings");
    writer.StartObject();
    writer.Key("pageWidth");
    WriteReal(writer, state_.settings.pageWidth);
    writer.Key("pageHeight");
    WriteReal(writer, state_.settings.pageHeight);
    writer.EndObject();
    writer.Key("workspace");
    writer.Uint(state_.workspace.Get());
    writer.Key("spreads");
    WriteUIDArray(writer, state_.spreads);
    writer.Key("masterSpreads");
    WriteUIDArray(writer, state_.masterSpreads);
    writer.Key("layers");
    WriteUIDArray(writer, state_.layers);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    const JsonValue* settings = nullptr;
    if (!ReadMember(value, "settings", settings, error) ||
        !ReadReal(*settings, "pageWidth", state_.settings.pageWidth, error) ||
        !ReadReal(*settings, "pageHeight", state_.settings.pageHeight, error) ||
        !ReadUID(value, "workspace", state_.workspace, error) ||
        !ReadUIDArray(value, "spreads", state_.spreads, error) ||
        !ReadUIDArray(value, "masterSpreads", state_.masterSpreads, error) ||
        !ReadUIDArray(value, "layers", state_.layers, error))
      return false;
    return true;
  }

 private:
  PMString name_;
  IDFile file_;
};
HOST_REGISTER_IMPLEMENTATION(DocumentImpl, kDocumentImpl);

void DefineDocumentClasses(ClassTable& classes) {
  classes.Define(
      ClassDefinition{kDocBoss, kInvalidClass, "kDocBoss", {{IID_IDOCUMENT, kDocumentImpl}}});
  classes.Define(ClassDefinition{kDocWorkspaceBoss,
                                 kInvalidClass,
                                 "kDocWorkspaceBoss",
                                 {{IID_IDOCUMENTDISPLAYDATA, kDocumentDisplayDataImpl},
                                  {IID_IEARLIERDOCSLUGDATA, kDocSlugDataImpl},
                                  {IID_IEARLIERPRICINGDOCSLUGDATA, kDocSlugDataImpl},
                                  {IID_ITEXTPREFERENCE, kTextPreferenceImpl}}});
}
HOST_DEFINE_CLASSES(DefineDocumentClasses);

void WriteHierarchy(JsonWriter& writer, UID parent, const std::vector<UID>& children) {
  writer.StartObject();
  writer.Key("parent");
  writer.Uint(parent.Get());
  writer.Key("children");
  WriteUIDArray(writer, children);
  writer.EndObject();
}

void WriteRect(JsonWriter& writer, PMReal width, PMReal height) {
  writer.StartObject();
  writer.Key("bounds");
  writer.StartArray();
  for (PMReal v : {PMReal(0), PMReal(0), width, height}) WriteReal(writer, v);
  writer.EndArray();
  writer.EndObject();
}

// A translation by (x, 0).
void WriteShift(JsonWriter& writer, PMReal x) {
  writer.StartObject();
  writer.Key("matrix");
  writer.StartArray();
  for (PMReal v : {PMReal(1), PMReal(0), PMReal(0), PMReal(1), x, PMReal(0)}) WriteReal(writer, v);
  writer.EndArray();
  writer.EndObject();
}

std::vector<NewDocumentPart>& NewDocumentParts() {
  static std::vector<NewDocumentPart> parts;
  return parts;
}

}  // namespace

NewDocumentPartRegistrar::NewDocumentPartRegistrar(NewDocumentPart part) {
  NewDocumentParts().push_back(part);
}

std::unique_ptr<Database> NewDocumentDatabase(const DocumentSettings& settings,
                                              std::int32_t pageCount, const std::string& label,
                                              std::int32_t pagesPerSpread) {
  auto database = std::make_unique<Database>(label);
  Database& db = *database;
  std::uint32_t next = 1;
  auto load = [&](ClassID objectClass) {
    const UID uid(next++);
    db.LoadUID(uid, objectClass);
    return uid;
  };
  const UID document = load(kDocBoss);
  const UID workspace = load(kDocWorkspaceBoss);
  const UID layer = load(kDocumentLayerBoss);
  db.SetRootUID(document);

  bool ok = LoadForm(db, layer, IID_IDOCUMENTLAYER, [](JsonWriter& w) {
    w.StartObject();
    w.Key("name");
    w.String("Layer 1");
    w.EndObject();
  });

  // Every spread: one spread layer and its pages side by side; the pages of document
  // spreads have the master spread.
  auto loadSpread = [&](ClassID spreadClass, UID master, std::int32_t pages) {
    const UID spread = load(spreadClass);
    const UID spreadLayer = load(kSpreadLayerBoss);
    std::vector<UID> pageUIDs;
    for (std::int32_t i = 0; i < pages; ++i) pageUIDs.push_back(load(kPageBoss));
    ok = ok && LoadForm(db, spread, IID_IHIERARCHY,
                        [&](JsonWriter& w) { WriteHierarchy(w, kInvalidUID, {spreadLayer}); });
    ok = ok && LoadForm(db, spread, IID_IGEOMETRY, [&](JsonWriter& w) {
           WriteRect(w, settings.pageWidth * pages, settings.pageHeight);
         });
    ok = ok && LoadForm(db, spread, IID_ISPREAD, [&](JsonWriter& w) {
           w.StartObject();
           w.Key("pages");
           WriteUIDArray(w, pageUIDs);
           w.EndObject();
         });
    ok = ok && LoadForm(db, spreadLayer, IID_IHIERARCHY,
                        [&](JsonWriter& w) { WriteHierarchy(w, spread, {}); });
    ok = ok && LoadForm(db, spreadLayer, IID_ISPREADLAYER, [&](JsonWriter& w) {
           w.StartObject();
           w.Key("layer");
           w.Uint(layer.Get());
           w.EndObject();
         });
    for (std::int32_t i = 0; i < pages; ++i) {
      const UID page = pageUIDs[static_cast<std::size_t>(i)];
      ok = ok && LoadForm(db, page, IID_IHIERARCHY,
                          [&](JsonWriter& w) { WriteHierarchy(w, spread, {}); });
      ok = ok && LoadForm(db, page, IID_IGEOMETRY, [&](JsonWriter& w) {
             WriteRect(w, settings.pageWidth, settings.pageHeight);
           });
      ok = ok && LoadForm(db, page, IID_ITRANSFORM,
                          [&](JsonWriter& w) { WriteShift(w, settings.pageWidth * i); });
      ok = ok && LoadForm(db, page, IID_IMASTERPAGE, [&](JsonWriter& w) {
             w.StartObject();
             w.Key("master");
             w.Uint(master.Get());
             w.EndObject();
           });
    }
    return spread;
  };
  const UID master = loadSpread(kMasterSpreadBoss, kInvalidUID, 1);
  std::vector<UID> spreads;
  const std::int32_t perSpread = std::max(pagesPerSpread, 1);
  for (std::int32_t left = std::max(pageCount, 1); left > 0; left -= perSpread)
    spreads.push_back(loadSpread(kSpreadBoss, master, std::min(left, perSpread)));

  ok = ok && LoadForm(db, document, IID_IDOCUMENT, [&](JsonWriter& w) {
         w.StartObject();
         w.Key("settings");
         w.StartObject();
         w.Key("pageWidth");
         WriteReal(w, settings.pageWidth);
         w.Key("pageHeight");
         WriteReal(w, settings.pageHeight);
         w.EndObject();
         w.Key("workspace");
         w.Uint(workspace.Get());
         w.Key("spreads");
         WriteUIDArray(w, spreads);
         w.Key("masterSpreads");
         WriteUIDArray(w, {master});
         w.Key("layers");
         WriteUIDArray(w, {layer});
         w.EndObject();
       });
  for (NewDocumentPart part : NewDocumentParts()) ok = ok && part(db, document, workspace);
  if (!ok) return nullptr;
  db.ClearUndoHistory();
  db.SetModified(false);
  return database;
}

}  // namespace host
