/*
 * Holds the document model and builds the database of a new document. Settings, layers, spread
 * lists and master spreads are states changed through Modify, while the page list is a cache
 * derived from the spreads and the layer list is a view of the document interface on the same
 * object. NewDocumentDatabase loads objects under consecutive UIDs and fills them from JSON forms.
 * Those forms use the same keys as the WriteJson and ReadJson methods, so a key changed on one
 * side has to change on the other.
 */
#include "host/doc/document.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "host/base/json_text.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/doc/sections.h"
#include "host/object/host_registration.h"
#include "host/session/session.h"

namespace host {
namespace {

// What Modify changes and WriteJson writes of a document. The name and the active layer are kept
// outside it, in the class.
struct DocumentState {
  DocumentSettings settings;
  UID workspace;
  // Kept apart from layers; LayerListImpl puts it in front of them as index 0.
  UID hostLayer;
  std::vector<UID> layers;
};

// Any index outside the list appends: with 3 entries, -1, 3 and 9 all add at the end, and 1 makes
// the UID the second entry. UIDList::Insert differs, as it puts a negative index at the front.
void Insert(std::vector<UID>& list, UID uid, std::int32_t index) {
  const bool atEnd = index < 0 || index >= static_cast<std::int32_t>(list.size());
  list.insert(atEnd ? list.end() : list.begin() + index, uid);
}

class DocumentImpl : public ModelPersist<IDocument, DocumentState> {
 public:
  explicit DocumentImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  void GetName(PMString& name) const override { name = name_; }
  PMString GetName() const override { return name_; }
  // The document's file is its database's system file.
  const IDFile& GetFile() const override {
    // The method returns a reference, so there has to be a lasting empty file to refer to when no
    // database holds the document.
    static const IDFile kNone;
    const IDataBase* database = GetDataBase();
    return database ? database->GetSysFile() : kNone;
  }
  IDataBase* GetDocumentDataBase() const override { return GetDataBase(); }
  UIDRef GetDocWorkSpace() const override { return UIDRef(GetDataBase(), state_.workspace); }
  const DocumentSettings& GetSettings() const override { return state_.settings; }
  const std::vector<UID>& GetLayers() const override { return state_.layers; }
  UID GetHostLayer() const override { return state_.hostLayer; }

  // The remembered layer is checked against the list on every call, because undoing InsertLayer
  // takes a layer out of state_ and leaves activeLayer_ alone. The answer then falls back to the
  // first layer, or to kInvalidUID when there are none.
  UID GetActiveLayer() const override {
    const std::vector<UID>& layers = state_.layers;
    if (std::find(layers.begin(), layers.end(), activeLayer_) != layers.end()) return activeLayer_;
    return layers.empty() ? kInvalidUID : layers.front();
  }
  // Only UIDs in layers are accepted, so the host layer is refused unless it is listed there too.
  // The choice bypasses Modify: it makes no undo step and is not written by WriteJson.
  bool SetActiveLayer(UID layer) override {
    const std::vector<UID>& layers = state_.layers;
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) return false;
    activeLayer_ = layer;
    return true;
  }

  void SetWorkSpace(UID workspace) override {
    Modify([workspace](DocumentState& state) { state.workspace = workspace; });
  }
  void InsertLayer(UID layer, std::int32_t index) override {
    Modify([=](DocumentState& state) { Insert(state.layers, layer, index); });
  }
  void SetHostLayer(UID layer) override {
    Modify([layer](DocumentState& state) { state.hostLayer = layer; });
  }
  void SetSettings(const DocumentSettings& settings) override {
    Modify([&settings](DocumentState& state) { state.settings = settings; });
  }

  // A document's name is shown as it is, never looked up as a string key.
  void SetName(const PMString& name) override {
    name_ = name;
    name_.SetTranslatable(false);
  }
  void SetFile(const IDFile& file) override {
    // The file is kept by the database, where GetFile reads it back. A document without a database
    // keeps nothing here.
    if (IDataBase* database = GetDataBase()) database->SetSysFile(file);
  }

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
    writer.Key("hostLayer");
    writer.Uint(state_.hostLayer.Get());
    writer.Key("layers");
    WriteUIDArray(writer, state_.layers);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    const JsonValue* settings = nullptr;
    // ReadMember has to come first, because it sets the pointer that the next two reads
    // dereference; && stops before them when it fails.
    return ReadMember(value, "settings", settings, error) &&
           ReadReal(*settings, "pageWidth", state_.settings.pageWidth, error) &&
           ReadReal(*settings, "pageHeight", state_.settings.pageHeight, error) &&
           ReadUID(value, "workspace", state_.workspace, error) &&
           ReadUID(value, "hostLayer", state_.hostLayer, error) &&
           ReadUIDArray(value, "layers", state_.layers, error);
  }

 private:
  // Neither this nor the active layer belongs to DocumentState, so undo does not bring back an
  // earlier value of either.
  PMString name_;
  UID activeLayer_;
};
HOST_REGISTER_IMPLEMENTATION(DocumentImpl, kDocumentImpl);

// The spread list and the master-spread list: every change of either moves the layout
// generation on, so the page list sees it.
template <class T>
class SpreadListModel : public UIDListModel<T> {
 public:
  // The key names the list in its JSON form and has to match the one that NewDocumentDatabase
  // passes to loadList for the same interface.
  SpreadListModel(IPMUnknown* boss, const char* key) : UIDListModel<T>(boss, key) {}

 protected:
  // PageListImpl compares the generation with the one it was built at. A list change that did not
  // come through here would leave it answering old pages and indexes.
  void Changed() override { NoteLayoutChange(); }
};

class SpreadListImpl : public SpreadListModel<ISpreadList> {
 public:
  explicit SpreadListImpl(IPMUnknown* boss) : SpreadListModel(boss, "spreads") {}

  std::int32_t GetSpreadCount() const override { return Count(); }
  UID GetNthSpreadUID(std::int32_t index) const override { return At(index); }
  std::int32_t GetSpreadIndex(UID spread) const override { return IndexOf(spread); }
  const std::vector<UID>& GetSpreads() const override { return state_; }
  void InsertSpread(UID spread, std::int32_t index) override { InsertAt(spread, index); }
  void RemoveSpread(UID spread) override { Remove(spread); }
};
HOST_REGISTER_IMPLEMENTATION(SpreadListImpl, kSpreadListImpl);

class MasterSpreadListImpl : public SpreadListModel<IMasterSpreadList> {
 public:
  explicit MasterSpreadListImpl(IPMUnknown* boss) : SpreadListModel(boss, "masterSpreads") {}

  std::int32_t GetMasterSpreadCount() const override { return Count(); }
  UID GetNthMasterSpreadUID(std::int32_t index) const override { return At(index); }
  std::int32_t GetMasterSpreadIndex(UID spread) const override { return IndexOf(spread); }
  const std::vector<UID>& GetMasterSpreads() const override { return state_; }
  void InsertMasterSpread(UID spread, std::int32_t index) override { InsertAt(spread, index); }
};
HOST_REGISTER_IMPLEMENTATION(MasterSpreadListImpl, kMasterSpreadListImpl);

// Numbers the pages of the document spreads through, spread by spread: spreads holding [p1] and
// [p2, p3] give p3 the index 2. Master pages are not in it, since only ISpreadList is walked.
// Nothing here is persistent; the whole content can be rebuilt from the spreads.
class PageListImpl : public CPMUnknown<IPageList> {
 public:
  explicit PageListImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  std::int32_t GetPageCount() const override { return static_cast<std::int32_t>(Pages().size()); }
  UID GetNthPageUID(std::int32_t index) const override {
    const std::vector<UID>& pages = Pages();
    return index >= 0 && index < static_cast<std::int32_t>(pages.size()) ? pages[index]
                                                                         : kInvalidUID;
  }
  std::int32_t GetPageIndex(UID page) const override {
    // Called for its rebuild, not its result: index_ is up to date only after Pages() has run.
    Pages();
    const auto it = index_.find(page);
    return it == index_.end() ? -1 : it->second;
  }
  // A document page gets its name from the section list, a master page gets the name of its master
  // spread, such as "A-Master", and any other UID gets an empty string. The three flags have no
  // effect.
  void GetPageString(UID page, PMString* name, bool, bool, bool) const override {
    if (!name) return;
    *name = PMString();
    name->SetTranslatable(false);
    // A page in the list is settled here and never reaches the master test, even when the object
    // has no section list; its name is then empty.
    if (GetPageIndex(page) >= 0) {
      if (InterfacePtr<ISectionList> sections{this, IID_ISECTIONLIST})
        *name = sections->GetPageName(page);
      return;
    }
    IDataBase* database = ::GetDataBase(this);
    if (!database || !PageItemUtils::IsMasterPage(UIDRef(database, page))) return;
    const UID master = PageItemUtils::GetSpreadUID(UIDRef(database, page));
    if (InterfacePtr<IMasterSpread> spread =
            InstantiateUID<IMasterSpread>(UIDRef(database, master))) {
      *name = spread->GetName();
      // Set again because the assignment above replaced the string that was marked earlier.
      name->SetTranslatable(false);
    }
  }

 private:
  // Rebuilds the cache when the layout has changed since the last call and otherwise answers it as
  // it is. The reference shows the new content after a later rebuild, so a caller should not hold
  // an iterator or element of it across a layout change.
  const std::vector<UID>& Pages() const {
    // built_ covers the first call, when generation_ is still 0 and could equal the current
    // generation although nothing was collected.
    if (built_ && generation_ == LayoutGeneration()) return pages_;
    pages_.clear();
    index_.clear();
    IDataBase* database = ::GetDataBase(this);
    InterfacePtr<ISpreadList> spreads(this, IID_ISPREADLIST);
    if (database && spreads) {
      for (UID spread : spreads->GetSpreads()) {
        InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(UIDRef(database, spread));
        // A spread that cannot be had as an ISpread adds no pages, and the pages after it close up
        // without a gap in the numbering.
        if (!spreadData) continue;
        for (UID page : spreadData->GetPages()) {
          // The size is taken before the page is pushed, so it is the index the page is about to
          // get. Should a page occur twice, emplace keeps its first index.
          index_.emplace(page, static_cast<std::int32_t>(pages_.size()));
          pages_.push_back(page);
        }
      }
    }
    // Also reached without a database or spread list, so an empty result is cached until the
    // layout generation moves.
    built_ = true;
    generation_ = LayoutGeneration();
    return pages_;
  }

  // The cache fields are mutable because the const getters fill them on demand.
  mutable bool built_ = false;
  mutable std::uint64_t generation_ = 0;
  mutable std::vector<UID> pages_;
  mutable std::unordered_map<UID, std::int32_t> index_;
};
HOST_REGISTER_IMPLEMENTATION(PageListImpl, kPageListImpl);

// Presents the host layer and the document's layers as one list. With 2 layers the count is 3:
// index 0 is the host layer, 1 is GetLayers()[0] and 2 is GetLayers()[1]. Indexes here are
// therefore one higher than those in IDocument's own list.
class LayerListImpl : public CPMUnknown<ILayerList> {
 public:
  explicit LayerListImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  std::int32_t GetCount() const override {
    InterfacePtr<IDocument> document(this, IID_IDOCUMENT);
    return document ? static_cast<std::int32_t>(document->GetLayers().size()) + 1 : 0;
  }
  IDocumentLayer* QueryLayer(std::int32_t index) const override {
    const UID layer = LayerAt(index);
    IDataBase* database = ::GetDataBase(this);
    if (!database || layer == kInvalidUID) return nullptr;
    return static_cast<IDocumentLayer*>(database->Instantiate(layer, IID_IDOCUMENTLAYER));
  }
  std::int32_t GetLayerIndex(const IDocumentLayer* layer) const override {
    // A UID means something only within its database, so a layer of another document is turned
    // away before its UID could match one here by coincidence.
    if (!layer || ::GetDataBase(layer) != ::GetDataBase(this)) return -1;
    const UID uid = ::GetUID(layer);
    for (std::int32_t index = 0; index < GetCount(); ++index) {
      if (LayerAt(index) == uid) return index;
    }
    return -1;
  }

 private:
  UID LayerAt(std::int32_t index) const {
    InterfacePtr<IDocument> document(this, IID_IDOCUMENT);
    // GetCount() includes the host layer, so this check is what keeps index - 1 inside GetLayers()
    // below.
    if (!document || index < 0 || index >= GetCount()) return kInvalidUID;
    return index == 0 ? document->GetHostLayer()
                      : document->GetLayers()[static_cast<std::size_t>(index - 1)];
  }
};
HOST_REGISTER_IMPLEMENTATION(LayerListImpl, kLayerListImpl);

struct MasterSpreadState {
  PMString name;
  UID base;
};

class MasterSpreadImpl : public ModelPersist<IMasterSpread, MasterSpreadState> {
 public:
  explicit MasterSpreadImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  PMString GetName() const override { return state_.name; }
  void SetName(const PMString& name) override {
    Modify([&name](MasterSpreadState& state) { state.name = name; });
  }
  UID GetBaseMasterUID() const override { return state_.base; }
  void SetBaseMasterUID(UID base) override {
    Modify([base](MasterSpreadState& state) { state.base = base; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("name");
    WriteString(writer, state_.name);
    writer.Key("base");
    writer.Uint(state_.base.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadString(value, "name", state_.name, error) &&
           ReadUID(value, "base", state_.base, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(MasterSpreadImpl, kMasterSpreadImpl);

// Interfaces listed in one class sit on one object, which is how the page list finds the spread
// list and the layer list finds the document by querying themselves. The order also matters:
// PersistentInterfacesOf answers in it.
void DefineDocumentClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kDocBoss,
                                 kInvalidClass,
                                 "kDocBoss",
                                 {{IID_IDOCUMENT, kDocumentImpl},
                                  {IID_ISPREADLIST, kSpreadListImpl},
                                  {IID_IMASTERSPREADLIST, kMasterSpreadListImpl},
                                  {IID_IPAGELIST, kPageListImpl},
                                  {IID_ILAYERLIST, kLayerListImpl}}});
  classes.Define(ClassDefinition{kDocWorkspaceBoss,
                                 kInvalidClass,
                                 "kDocWorkspaceBoss",
                                 {{IID_IDOCUMENTDISPLAYDATA, kDocumentDisplayDataImpl},
                                  {IID_IEARLIERDOCSLUGDATA, kDocSlugDataImpl},
                                  {IID_IEARLIERPRICINGDOCSLUGDATA, kDocSlugDataImpl},
                                  {IID_ITEXTPREFERENCE, kTextPreferenceImpl},
                                  {IID_ISWATCHLIST, kSwatchListImpl}}});
}
HOST_DEFINE_CLASSES(DefineDocumentClasses);

// A parent of kInvalidUID is written as 0, which is how a spread, the top of its hierarchy, is
// given.
void WriteHierarchy(JsonWriter& writer, UID parent, const std::vector<UID>& children) {
  writer.StartObject();
  writer.Key("parent");
  writer.Uint(parent.Get());
  writer.Key("children");
  WriteUIDArray(writer, children);
  writer.EndObject();
}

// The rectangle starts at the origin: a width of 612 and a height of 792 give the bounds [0, 0,
// 612, 792].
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
  // A static inside the function is built on first use, so a registrar that is itself a static
  // object finds a working list whatever the order of initialization.
  static std::vector<NewDocumentPart> parts;
  return parts;
}

}  // namespace

NewDocumentPartRegistrar::NewDocumentPartRegistrar(NewDocumentPart part) {
  NewDocumentParts().push_back(part);
}

// Document spreads come first and master spreads after them, each in its list's order. A list that
// the object does not have adds nothing.
std::vector<UID> AllSpreads(const IDocument* document) {
  std::vector<UID> spreads;
  if (InterfacePtr<ISpreadList> list{document, IID_ISPREADLIST}) spreads = list->GetSpreads();
  if (InterfacePtr<IMasterSpreadList> masters{document, IID_IMASTERSPREADLIST})
    spreads.insert(spreads.end(), masters->GetMasterSpreads().begin(),
                   masters->GetMasterSpreads().end());
  return spreads;
}

// Letters count like spreadsheet columns, with no digit for zero: index 0 gives A, 25 gives Z, 26
// gives AA and 27 gives AB. For 27, n starts at 28 and yields B, then (28 - 1) / 26 = 1 yields A,
// which goes in front. A negative index counts as 0.
PMString MasterSpreadName(std::int32_t index) {
  std::string prefix;
  for (std::int32_t n = std::max(index, 0) + 1; n > 0; n = (n - 1) / 26)
    prefix.insert(prefix.begin(), static_cast<char>('A' + (n - 1) % 26));
  PMString name(prefix + "-Master");
  name.SetTranslatable(false);
  return name;
}

// UIDs follow the order of the load calls. For 3 pages at 2 per spread, the document is 1, the
// workspace 2, the host layer 3, the layer 4, the master spread 5 with layers 6 and 7 and page 8,
// the first spread 9 with pages 12 and 13, the second 14 with page 17, and the swatches 18 to 24.
// Moving a load call renumbers everything after it.
std::unique_ptr<Database> NewDocumentDatabase(const DocumentSettings& settings,
                                              std::int32_t pageCount, const std::string& label,
                                              std::int32_t pagesPerSpread, ChangeTracker* changes) {
  auto database =
      changes ? std::make_unique<Database>(changes, label) : std::make_unique<Database>(label);
  Database& db = *database;
  std::uint32_t next = 1;
  // All objects made in this function take their UID from this one counter, which the lambda
  // advances by reference, so no UID is given twice.
  auto load = [&](ClassID objectClass) {
    const UID uid(next++);
    db.LoadUID(uid, objectClass);
    return uid;
  };
  const UID document = load(kDocBoss);
  const UID workspace = load(kDocWorkspaceBoss);
  const UID hostLayer = load(kDocumentLayerBoss);
  const UID layer = load(kDocumentLayerBoss);
  db.SetRootUID(document);

  // Once a form fails, && skips every later form and part, while the load calls go on. The result
  // is checked in one place at the end.
  bool ok = true;
  for (const auto& [uid, name] : {std::pair{hostLayer, "[Host]"}, std::pair{layer, "Layer 1"}}) {
    ok = ok && LoadForm(db, uid, IID_IDOCUMENTLAYER, [layerName = name](JsonWriter& w) {
           w.StartObject();
           w.Key("name");
           w.String(layerName);
           w.Key("locked");
           w.Bool(false);
           w.EndObject();
         });
  }

  // Every spread: the layer's content and guide spread layers and its pages side by side;
  // the pages of document spreads have the master spread.
  auto loadList = [&](UID uid, InterfaceID iid, const char* key, const std::vector<UID>& uids) {
    ok = ok && LoadForm(db, uid, iid, [&](JsonWriter& w) {
           w.StartObject();
           w.Key(key);
           WriteUIDArray(w, uids);
           w.EndObject();
         });
  };
  auto loadSpread = [&](ClassID spreadClass, UID master, std::int32_t pages) {
    // All UIDs of the spread are taken before any form is written, because the forms refer to each
    // other: the spread names its layers as children and they name it as parent.
    const UID spread = load(spreadClass);
    const UID contentLayer = load(kSpreadLayerBoss);
    const UID guideLayer = load(kSpreadLayerBoss);
    std::vector<UID> pageUIDs;
    for (std::int32_t i = 0; i < pages; ++i) pageUIDs.push_back(load(kPageBoss));
    // Only the two spread layers are children. The pages are listed in the spread's IID_ISPREAD
    // form instead, though each page names the spread as its parent.
    ok = ok && LoadForm(db, spread, IID_IHIERARCHY, [&](JsonWriter& w) {
           WriteHierarchy(w, kInvalidUID, {contentLayer, guideLayer});
         });
    ok = ok && LoadForm(db, spread, IID_IGEOMETRY, [&](JsonWriter& w) {
           // Two pages 612 wide make a spread 1224 wide, which matches the shifts given to the
           // pages below.
           WriteRect(w, settings.pageWidth * pages, settings.pageHeight);
         });
    ok = ok && LoadForm(db, spread, IID_ISPREAD, [&](JsonWriter& w) {
           w.StartObject();
           w.Key("pages");
           WriteUIDArray(w, pageUIDs);
           w.EndObject();
         });
    for (const UID spreadLayer : {contentLayer, guideLayer}) {
      ok = ok && LoadForm(db, spreadLayer, IID_IHIERARCHY,
                          [&](JsonWriter& w) { WriteHierarchy(w, spread, {}); });
      ok = ok && LoadForm(db, spreadLayer, IID_ISPREADLAYER, [&](JsonWriter& w) {
             w.StartObject();
             w.Key("layer");
             // Both spread layers belong to the same document layer; the guide flag is what tells
             // them apart.
             w.Uint(layer.Get());
             w.Key("guide");
             w.Bool(spreadLayer == guideLayer);
             w.Key("visible");
             w.Bool(true);
             w.EndObject();
           });
    }
    for (std::int32_t i = 0; i < pages; ++i) {
      const UID page = pageUIDs[static_cast<std::size_t>(i)];
      ok = ok && LoadForm(db, page, IID_IHIERARCHY,
                          [&](JsonWriter& w) { WriteHierarchy(w, spread, {}); });
      ok = ok && LoadForm(db, page, IID_IGEOMETRY, [&](JsonWriter& w) {
             WriteRect(w, settings.pageWidth, settings.pageHeight);
           });
      // Page i starts i page widths from the left: at a width of 612, the pages begin at 0, 612
      // and 1224.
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
  // Built before the document spreads because their pages need its UID. Its own page has no
  // master, so 0 is written there.
  const UID master = loadSpread(kMasterSpreadBoss, kInvalidUID, 1);
  ok = ok && LoadForm(db, master, IID_IMASTERSPREAD, [](JsonWriter& w) {
         w.StartObject();
         w.Key("name");
         WriteString(w, MasterSpreadName(0));
         w.Key("base");
         w.Uint(0);
         w.EndObject();
       });
  std::vector<UID> spreads;
  const std::int32_t perSpread = std::max(pagesPerSpread, 1);
  // The last spread takes what is left: 5 pages at 2 per spread make spreads of 2, 2 and 1. Both
  // limits of at least 1 matter: a page count of 0 still gives one page, and a step of 0 would
  // never end the loop.
  for (std::int32_t left = std::max(pageCount, 1); left > 0; left -= perSpread)
    spreads.push_back(loadSpread(kSpreadBoss, master, std::min(left, perSpread)));
  loadList(document, IID_ISPREADLIST, "spreads", spreads);
  loadList(document, IID_IMASTERSPREADLIST, "masterSpreads", {master});

  std::vector<UID> swatches;
  // The order of the entries is the order of the document's swatch list.
  const struct {
    const char* name;
    const char* model;
    int cmyk[4];
  } kSwatches[] = {
      {"None", "none", {0, 0, 0, 0}},        {"Registration", "registration", {100, 100, 100, 100}},
      {"Paper", "process", {0, 0, 0, 0}},    {"Black", "process", {0, 0, 0, 100}},
      {"Cyan", "process", {100, 0, 0, 0}},   {"Magenta", "process", {0, 100, 0, 0}},
      {"Yellow", "process", {0, 0, 100, 0}},
  };
  for (const auto& swatch : kSwatches) {
    swatches.push_back(load(kSwatchBoss));
    ok = ok && LoadForm(db, swatches.back(), IID_ISWATCHINFO, [&swatch](JsonWriter& w) {
           w.StartObject();
           w.Key("name");
           w.String(swatch.name);
           w.EndObject();
         });
    ok = ok && LoadForm(db, swatches.back(), IID_ISWATCHCOLOR, [&swatch](JsonWriter& w) {
           w.StartObject();
           w.Key("model");
           w.String(swatch.model);
           w.Key("cmyk");
           w.StartArray();
           for (int value : swatch.cmyk) w.Int(value);
           w.EndArray();
           w.EndObject();
         });
  }
  loadList(workspace, IID_ISWATCHLIST, "swatches", swatches);

  // This has the shape DocumentImpl::ReadJson expects. The host layer goes into its own member and
  // stays out of layers, or the layer list would show it twice.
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
         w.Key("hostLayer");
         w.Uint(hostLayer.Get());
         w.Key("layers");
         WriteUIDArray(w, {layer});
         w.EndObject();
       });
  // Parts run in the order they registered, once the built-in content is in place, so they can
  // rely on the spreads, layers and swatches but not on each other's order across source files.
  for (NewDocumentPart part : NewDocumentParts()) ok = ok && part(db, document, workspace);
  if (!ok) return nullptr;
  // Has to follow the parts, so that whatever building the document recorded is dropped and it
  // starts unmodified with nothing to undo.
  db.ClearUndoHistory();
  db.SetModified(false);
  return database;
}

}  // namespace host
