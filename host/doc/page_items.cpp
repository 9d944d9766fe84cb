#include "host/doc/page_items.h"

#include <algorithm>
#include <set>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/model_persist.h"
#include "host/object/host_registration.h"

namespace host {
namespace {

// --- model implementations -------------------------------------------------------------------

struct HierarchyState {
  UID parent;
  std::vector<UID> children;
};

class HierarchyImpl : public ModelPersist<IHierarchy, HierarchyState> {
 public:
  explicit HierarchyImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetParentUID() const override { return state_.parent; }
  std::int32_t GetChildCount() const override {
    return static_cast<std::int32_t>(state_.children.size());
  }
  UID GetChildUID(std::int32_t index) const override {
    return index >= 0 && index < GetChildCount() ? state_.children[index] : kInvalidUID;
  }
  const std::vector<UID>& GetChildren() const override { return state_.children; }
  IHierarchy* QueryParent() const override { return Query(state_.parent); }
  IHierarchy* QueryChild(std::int32_t index) const override { return Query(GetChildUID(index)); }

  void SetParentUID(UID parent) override {
    Modify([parent](HierarchyState& state) { state.parent = parent; });
  }
  void AddChild(UID child, std::int32_t index) override {
    Modify([&](HierarchyState& state) {
      auto& children = state.children;
      const bool atEnd = index < 0 || index >= static_cast<std::int32_t>(children.size());
      children.insert(atEnd ? children.end() : children.begin() + index, child);
    });
  }
  void RemoveChild(UID child) override {
    if (std::find(state_.children.begin(), state_.children.end(), child) == state_.children.end())
      return;
    Modify([child](HierarchyState& state) { std::erase(state.children, child); });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("parent");
    writer.Uint(state_.parent.Get());
    writer.Key("children");
    WriteUIDArray(writer, state_.children);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "parent", state_.parent, error) &&
           ReadUIDArray(value, "children", state_.children, error);
  }

 private:
  IHierarchy* Query(UID uid) const {
    IDataBase* database = GetDataBase();
    if (!database || uid == kInvalidUID) return nullptr;
    return static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY));
  }
};
HOST_REGISTER_IMPLEMENTATION(HierarchyImpl, kHierarchyImpl);

class GeometryImpl : public ModelPersist<IGeometry, PMRect> {
 public:
  explicit GeometryImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  PMRect GetInnerBounds() const override { return state_; }
  void SetInnerBounds(const PMRect& bounds) override {
    Modify([&bounds](PMRect& state) { state = bounds; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("bounds");
    writer.StartArray();
    for (PMReal v : {state_.Left(), state_.Top(), state_.Right(), state_.Bottom()})
      WriteReal(writer, v);
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMReal v[4];
    if (!ReadReals(value, "bounds", 4, v, error)) return false;
    state_ = PMRect(v[0], v[1], v[2], v[3]);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(GeometryImpl, kGeometryImpl);

class TransformImpl : public ModelPersist<ITransform, PMMatrix> {
 public:
  explicit TransformImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  PMMatrix GetInnerToParentMatrix() const override { return state_; }
  void SetInnerToParentMatrix(const PMMatrix& matrix) override {
    Modify([&matrix](PMMatrix& state) { state = matrix; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("matrix");
    writer.StartArray();
    for (PMReal v : {state_.A(), state_.B(), state_.C(), state_.D(), state_.Tx(), state_.Ty()})
      WriteReal(writer, v);
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMReal v[6];
    if (!ReadReals(value, "matrix", 6, v, error)) return false;
    state_ = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(TransformImpl, kTransformImpl);

struct SpreadState {
  std::vector<UID> pages;
};

class SpreadImpl : public ModelPersist<ISpread, SpreadState> {
 public:
  explicit SpreadImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  const std::vector<UID>& GetPages() const override { return state_.pages; }
  void AddPage(UID page) override {
    Modify([page](SpreadState& state) { state.pages.push_back(page); });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("pages");
    WriteUIDArray(writer, state_.pages);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUIDArray(value, "pages", state_.pages, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(SpreadImpl, kSpreadImpl);

class MasterPageImpl : public ModelPersist<IMasterPage, UID> {
 public:
  explicit MasterPageImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetMasterSpreadUID() const override { return state_; }
  void SetMasterSpreadUID(UID master) override {
    Modify([master](UID& state) { state = master; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("master");
    writer.Uint(state_.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "master", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(MasterPageImpl, kMasterPageImpl);

class DocumentLayerImpl : public NameModel<IDocumentLayer> {
 public:
  explicit DocumentLayerImpl(IPMUnknown* boss) : NameModel(boss) {}
};
HOST_REGISTER_IMPLEMENTATION(DocumentLayerImpl, kDocumentLayerImpl);

class SpreadLayerImpl : public ModelPersist<ISpreadLayer, UID> {
 public:
  explicit SpreadLayerImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetDocumentLayerUID() const override { return state_; }
  void SetDocumentLayerUID(UID layer) override {
    Modify([layer](UID& state) { state = layer; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("layer");
    writer.Uint(state_.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "layer", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(SpreadLayerImpl, kSpreadLayerImpl);

void DefinePageItemClasses(ClassTable& classes) {
  const ClassEntry hierarchy{IID_IHIERARCHY, kHierarchyImpl};
  const ClassEntry geometry{IID_IGEOMETRY, kGeometryImpl};
  const ClassEntry transform{IID_ITRANSFORM, kTransformImpl};
  for (ClassID spread : {kSpreadBoss, kMasterSpreadBoss}) {
    classes.Define(ClassDefinition{spread,
                                   kInvalidClass,
                                   spread == kSpreadBoss ? "kSpreadBoss" : "kMasterSpreadBoss",
                                   {hierarchy, geometry, {IID_ISPREAD, kSpreadImpl}}});
  }
  classes.Define(ClassDefinition{kSpreadLayerBoss,
                                 kInvalidClass,
                                 "kSpreadLayerBoss",
                                 {hierarchy, {IID_ISPREADLAYER, kSpreadLayerImpl}}});
  classes.Define(ClassDefinition{kDocumentLayerBoss,
                                 kInvalidClass,
                                 "kDocumentLayerBoss",
                                 {{IID_IDOCUMENTLAYER, kDocumentLayerImpl}}});
  classes.Define(
      ClassDefinition{kPageBoss,
                      kInvalidClass,
                      "kPageBoss",
                      {hierarchy, geometry, transform, {IID_IMASTERPAGE, kMasterPageImpl}}});
  for (ClassID item : {kSplineItemBoss, kGroupItemBoss}) {
    classes.Define(ClassDefinition{item,
                                   kInvalidClass,
                                   item == kSplineItemBoss ? "kSplineItemBoss" : "kGroupItemBoss",
                                   {hierarchy,
                                    geometry,
                                    transform,
                                    {IID_IFRAMETAGDATA, kItemSlugDataImpl},
                                    {IID_IPAGEITEMDATASTORE, kItemSlugDataImpl}}});
  }
}
HOST_DEFINE_CLASSES(DefinePageItemClasses);

bool IsPageItemClass(ClassID c) {
  return c == kSplineItemBoss || c == kGroupItemBoss;
}
bool IsSpreadClass(ClassID c) {
  return c == kSpreadBoss || c == kMasterSpreadBoss;
}

ClassID ClassOf(const UIDRef& ref) {
  return ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

UID ParentOf(const UIDRef& ref) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref);
  return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// Creates an object and puts it under its parent's hierarchy.
UID NewChild(IDataBase* database, ClassID itemClass, UID parent) {
  const UID uid = database->NewUID(itemClass);
  if (uid == kInvalidUID) return uid;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, uid));
  if (hierarchy) hierarchy->SetParentUID(parent);
  if (parent != kInvalidUID) {
    InterfacePtr<IHierarchy> parentHierarchy = InstantiateUID<IHierarchy>(UIDRef(database, parent));
    if (parentHierarchy) parentHierarchy->AddChild(uid);
  }
  return uid;
}

UID NewSpreadLayer(IDataBase* database, UID spread, UID layer) {
  const UID uid = NewChild(database, kSpreadLayerBoss, spread);
  InterfacePtr<ISpreadLayer> spreadLayer = InstantiateUID<ISpreadLayer>(UIDRef(database, uid));
  if (spreadLayer) spreadLayer->SetDocumentLayerUID(layer);
  return uid;
}

}  // namespace
}  // namespace host

namespace PageItemUtils {

using host::ClassOf;

UID NewDocumentLayer(IDocument* document, const PMString& name) {
  if (!document) return kInvalidUID;
  IDataBase* database = document->GetDocumentDataBase();
  host::DatabaseTransaction transaction(database);
  const UID layer = database->NewUID(kDocumentLayerBoss);
  InterfacePtr<IDocumentLayer> layerData = InstantiateUID<IDocumentLayer>(UIDRef(database, layer));
  layerData->SetName(name);
  document->InsertLayer(layer);
  std::vector<UID> spreads = document->GetSpreads();
  for (UID master : document->GetMasterSpreads()) spreads.push_back(master);
  for (UID spread : spreads) host::NewSpreadLayer(database, spread, layer);
  return layer;
}

UID NewSpread(IDocument* document, bool master) {
  if (!document) return kInvalidUID;
  IDataBase* database = document->GetDocumentDataBase();
  host::DatabaseTransaction transaction(database);
  const UID spread =
      host::NewChild(database, master ? kMasterSpreadBoss : kSpreadBoss, kInvalidUID);
  for (UID layer : document->GetLayers()) host::NewSpreadLayer(database, spread, layer);
  if (master) {
    document->InsertMasterSpread(spread);
  } else {
    document->InsertSpread(spread);
  }
  return spread;
}

UID NewPage(const UIDRef& spreadRef, PMReal width, PMReal height, UID masterSpread) {
  if (!host::IsSpreadClass(ClassOf(spreadRef))) return kInvalidUID;
  IDataBase* database = spreadRef.GetDataBase();
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(spreadRef);
  InterfacePtr<IGeometry> spreadGeometry = InstantiateUID<IGeometry>(spreadRef);
  host::DatabaseTransaction transaction(database);

  PMReal left = 0;
  for (UID page : spread->GetPages()) {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(UIDRef(database, page));
    InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(UIDRef(database, page));
    const PMRect placed = transform->GetInnerToParentMatrix().Transform(geometry->GetInnerBounds());
    left = std::max(left.Value(), placed.Right().Value());
  }
  const UID page = database->NewUID(kPageBoss);
  const UIDRef pageRef(database, page);
  InstantiateUID<IHierarchy>(pageRef)->SetParentUID(spreadRef.GetUID());
  InstantiateUID<IGeometry>(pageRef)->SetInnerBounds(PMRect(0, 0, width, height));
  InstantiateUID<ITransform>(pageRef)->SetInnerToParentMatrix(PMMatrix::Translation(left, 0));
  InstantiateUID<IMasterPage>(pageRef)->SetMasterSpreadUID(masterSpread);
  spread->AddPage(page);

  // The spread's bounds take in all of its pages.
  const PMRect old = spreadGeometry->GetInnerBounds();
  const bool first = spread->GetPages().size() == 1;
  const PMRect placed(left, 0, left + width, height);
  spreadGeometry->SetInnerBounds(
      first ? placed
            : PMRect(std::min(old.Left().Value(), placed.Left().Value()),
                     std::min(old.Top().Value(), placed.Top().Value()),
                     std::max(old.Right().Value(), placed.Right().Value()),
                     std::max(old.Bottom().Value(), placed.Bottom().Value())));
  return page;
}

UID NewPageItem(const UIDRef& parent, ClassID itemClass, const PMRect& innerBounds,
                const PMMatrix& innerToParent) {
  const ClassID parentClass = ClassOf(parent);
  if (parentClass != kSpreadLayerBoss && parentClass != kGroupItemBoss) return kInvalidUID;
  if (!host::IsPageItemClass(itemClass)) return kInvalidUID;
  IDataBase* database = parent.GetDataBase();
  host::DatabaseTransaction transaction(database);
  const UID item = host::NewChild(database, itemClass, parent.GetUID());
  const UIDRef itemRef(database, item);
  InstantiateUID<IGeometry>(itemRef)->SetInnerBounds(innerBounds);
  InstantiateUID<ITransform>(itemRef)->SetInnerToParentMatrix(innerToParent);
  return item;
}

UID GetSpreadUID(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  UID uid = item.GetUID();
  // A damaged tree cannot make this loop: no path is longer than the database is large.
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    if (host::IsSpreadClass(ClassOf(ref))) return uid;
    uid = host::ParentOf(ref);
  }
  return kInvalidUID;
}

UID GetSpreadLayerUID(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  UID uid = item.GetUID();
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    const ClassID itemClass = ClassOf(ref);
    if (itemClass == kSpreadLayerBoss) return uid;
    if (!host::IsPageItemClass(itemClass)) return kInvalidUID;
    uid = host::ParentOf(ref);
  }
  return kInvalidUID;
}

bool IsMasterSpread(const UIDRef& spread) {
  return ClassOf(spread) == kMasterSpreadBoss;
}

PMMatrix GetSpreadToPasteboardMatrix(const UIDRef& spread) {
  IDataBase* database = spread.GetDataBase();
  const ClassID spreadClass = ClassOf(spread);
  if (!host::IsSpreadClass(spreadClass)) return PMMatrix();
  InterfacePtr<IDocument> document =
      InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
  if (!document) return PMMatrix();
  const bool master = spreadClass == kMasterSpreadBoss;
  const std::vector<UID>& list = master ? document->GetMasterSpreads() : document->GetSpreads();
  const auto it = std::find(list.begin(), list.end(), spread.GetUID());
  const double index = it == list.end() ? 0 : static_cast<double>(it - list.begin());
  return PMMatrix::Translation(master ? kMasterSpreadPasteboardX : 0,
                               index * kSpreadPasteboardStride);
}

PMMatrix GetInnerToSpreadMatrix(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  PMMatrix matrix;
  UID uid = item.GetUID();
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    if (host::IsSpreadClass(ClassOf(ref))) break;
    // Spread layers have no matrix of their own: they share their spread's coordinates.
    if (InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(ref))
      matrix = matrix.Concat(transform->GetInnerToParentMatrix());
    uid = host::ParentOf(ref);
  }
  return matrix;
}

PMMatrix GetInnerToPasteboardMatrix(const UIDRef& item) {
  const UID spread = GetSpreadUID(item);
  const PMMatrix toSpread = GetInnerToSpreadMatrix(item);
  if (spread == kInvalidUID) return toSpread;
  return toSpread.Concat(GetSpreadToPasteboardMatrix(UIDRef(item.GetDataBase(), spread)));
}

std::vector<UID> GetDocumentPages(const IDocument* document) {
  std::vector<UID> pages;
  if (!document) return pages;
  IDataBase* database = document->GetDocumentDataBase();
  for (UID spread : document->GetSpreads()) {
    InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(UIDRef(database, spread));
    if (!spreadData) continue;
    const auto& list = spreadData->GetPages();
    pages.insert(pages.end(), list.begin(), list.end());
  }
  return pages;
}

UID GetOwnerPageUID(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  if (!database || !host::IsPageItemClass(ClassOf(item))) return kInvalidUID;
  const UID spread = GetSpreadUID(item);
  if (spread == kInvalidUID) return kInvalidUID;
  InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(UIDRef(database, spread));
  if (!spreadData) return kInvalidUID;

  PMPoint centre;
  if (InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(item)) {
    const PMRect box = GetInnerToSpreadMatrix(item).Transform(geometry->GetInnerBounds());
    centre = PMPoint((box.Left() + box.Right()) / 2, (box.Top() + box.Bottom()) / 2);
  }
  UID nearest = kInvalidUID;
  double nearestDistance = 0;
  for (UID page : spreadData->GetPages()) {
    const UIDRef pageRef(database, page);
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(pageRef);
    InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(pageRef);
    if (!geometry || !transform) continue;
    const PMRect box = transform->GetInnerToParentMatrix().Transform(geometry->GetInnerBounds());
    if (box.Contains(centre)) return page;
    const double dx = std::max(
        {box.Left().Value() - centre.X().Value(), 0.0, centre.X().Value() - box.Right().Value()});
    const double dy = std::max(
        {box.Top().Value() - centre.Y().Value(), 0.0, centre.Y().Value() - box.Bottom().Value()});
    const double distance = dx * dx + dy * dy;
    if (nearest == kInvalidUID || distance < nearestDistance) {
      nearest = page;
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool IsMasterPage(const UIDRef& page) {
  if (ClassOf(page) != kPageBoss) return false;
  return IsMasterSpread(UIDRef(page.GetDataBase(), GetSpreadUID(page)));
}

void WalkItem(const UIDRef& item, const std::function<void(const UIDRef&)>& visit) {
  IDataBase* database = item.GetDataBase();
  if (!database || !database->IsValidUID(item.GetUID())) return;
  // Depth first, parents first; an item met twice (a damaged tree) is not walked again.
  std::set<UID> seen;
  std::vector<UID> stack{item.GetUID()};
  while (!stack.empty()) {
    const UID uid = stack.back();
    stack.pop_back();
    if (!seen.insert(uid).second || !database->IsValidUID(uid)) continue;
    const UIDRef ref(database, uid);
    visit(ref);
    if (InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref)) {
      const auto& children = hierarchy->GetChildren();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  }
}

UIDList GetAllPageItems(const IDocument* document) {
  if (!document) return UIDList();
  IDataBase* database = document->GetDocumentDataBase();
  UIDList items(database);
  std::vector<UID> spreads = document->GetSpreads();
  for (UID master : document->GetMasterSpreads()) spreads.push_back(master);
  for (UID spread : spreads) {
    WalkItem(UIDRef(database, spread), [&items](const UIDRef& ref) {
      if (host::IsPageItemClass(ClassOf(ref))) items.Append(ref.GetUID());
    });
  }
  return items;
}

}  // namespace PageItemUtils
