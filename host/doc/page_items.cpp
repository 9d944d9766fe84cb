/*
 * Implements the tree of spreads, layers, pages and page items, and the geometry questions asked
 * of it. Small persistent implementations hold the state and change it through Modify, while
 * PageItemUtils creates whole objects from them and walks the tree. Upward walks multiply matrices
 * from an item to its spread and on to the pasteboard; downward walks follow the children lists. A
 * spread keeps its pages in its own ISpread list, apart from the spread layers that are its
 * hierarchy children. Registered tables decide which class may hold which, and where specially
 * placed objects lie.
 */
#include "host/doc/page_items.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/model_persist.h"
#include "host/ids/text_ids.h"
#include "host/object/host_registration.h"

namespace host {
namespace {

// Only ever counts up, so a holder of derived layout can compare a remembered value with
// LayoutGeneration() to learn that something changed.
std::uint64_t gLayoutGeneration = 0;

// The vector is a local static so that it exists on first use. Registrars are built during static
// initialization, whose order between source files is not fixed, and a plain global could be
// filled before its own constructor ran.
std::vector<std::pair<ClassID, ClassID>>& ParentRules() {
  static std::vector<std::pair<ClassID, ClassID>> rules;
  return rules;
}

// Built on first use for the same reason as the parent rules.
std::vector<std::pair<ClassID, ContentPlacer>>& ContentPlacers() {
  static std::vector<std::pair<ClassID, ContentPlacer>> placers;
  return placers;
}

// Building this array is what registers the rules; nothing reads it afterwards. Each pair is a
// parent and a child it may hold. A class named as a child also becomes a page item for
// IsPageItemClass, so a new pair can widen GetAllPageItems and GetOwnerPageUID as well as permit
// nesting.
const PageItemParentRegistrar kTreeRules[] = {
    {kSpreadLayerBoss, kSplineItemBoss},
    {kSpreadLayerBoss, kGroupItemBoss},
    {kGroupItemBoss, kSplineItemBoss},
    {kGroupItemBoss, kGroupItemBoss},
    {kSplineItemBoss, kContentItemBoss},
    {kAnchoredObjectBoss, kSplineItemBoss},
    {kAnchoredObjectBoss, kGroupItemBoss},
    // A graphic frame may hold a group pasted into it, as its content.
    {kSplineItemBoss, kGroupItemBoss}};

// --- model implementations -------------------------------------------------------------------

struct HierarchyState {
  UID parent;
  std::vector<UID> children;
};

// Parent and children are two separate records of one link, and no setter here updates the other
// object. Whoever moves an item must change both ends, as NewChild does.
class HierarchyImpl : public ModelPersist<IHierarchy, HierarchyState>, public IUIDRemap {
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
      // An index equal to the length also means the end: with three children, -1, 3 and 7 all
      // append, while 0 puts the child first.
      const bool atEnd = index < 0 || index >= static_cast<std::int32_t>(children.size());
      children.insert(atEnd ? children.end() : children.begin() + index, child);
    });
  }
  void RemoveChild(UID child) override {
    // Asking first avoids opening a transaction and saving undo state for a child that is not
    // there.
    if (std::find(state_.children.begin(), state_.children.end(), child) == state_.children.end())
      return;
    Modify([child](HierarchyState& state) { std::erase(state.children, child); });
  }

  void RemapUIDs(const std::function<UID(UID)>& copyOf) override {
    Modify([&copyOf](HierarchyState& state) {
      // copyOf leaves objects outside the copied set as they are, so the topmost copy still names
      // the original's parent while links within the set move to the copies.
      state.parent = copyOf(state.parent);
      for (UID& child : state.children) child = copyOf(child);
    });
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
    // A parent of 0 is accepted, which top objects such as spreads need, whereas a 0 among the
    // children is refused.
    return ReadUID(value, "parent", state_.parent, error) &&
           ReadUIDArray(value, "children", state_.children, error);
  }

 private:
  IHierarchy* Query(UID uid) const {
    IDataBase* database = GetDataBase();
    // An object outside a database, or a link to nothing, answers null, so callers of QueryParent
    // and QueryChild must test the result.
    if (!database || uid == kInvalidUID) return nullptr;
    return static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY));
  }
};
HOST_REGISTER_IMPLEMENTATION(HierarchyImpl, kHierarchyImpl);

void WriteRealArray(JsonWriter& writer, std::initializer_list<PMReal> values) {
  writer.StartArray();
  for (PMReal v : values) WriteReal(writer, v);
  writer.EndArray();
}

// The state is the path's box in the object's own inner coordinates. The overloads taking a matrix
// answer the box in whatever space that matrix leads to.
class GeometryImpl : public ModelPersist<IGeometry, PMRect> {
 public:
  explicit GeometryImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  PMRect GetStrokeBoundingBox() const override {
    PMRect box = state_;
    InterfacePtr<IGraphicAttributes> attributes(this, IID_IGRAPHICATTRIBUTES);
    if (attributes) {
      // Half of the stroke lies outside the path, and a negative inset enlarges the box: a weight
      // of 4 moves each side out by 2. Classes without graphic attributes, such as groups and
      // pages, keep the path box.
      const PMReal half = attributes->Get().strokeWeight / 2;
      box.Inset(-half, -half);
    }
    return box;
  }
  PMRect GetStrokeBoundingBox(const PMMatrix& innerTo) const override {
    return innerTo.Transform(GetStrokeBoundingBox());
  }
  PMRect GetPathBoundingBox() const override { return state_; }
  PMRect GetPathBoundingBox(const PMMatrix& innerTo) const override {
    return innerTo.Transform(state_);
  }
  void SetPathBoundingBox(const PMRect& bounds, const PMMatrix& innerTo) override {
    // The bounds arrive in the outer space and are taken back through the inverse. A matrix
    // without an inverse, such as a scale of 0, leaves no way back, so the bounds are then stored
    // as given.
    const PMRect inner = innerTo.IsInvertible() ? innerTo.Inverse().Transform(bounds) : bounds;
    Modify([&inner](PMRect& state) { state = inner; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("bounds");
    WriteRealArray(writer, {state_.Left(), state_.Top(), state_.Right(), state_.Bottom()});
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Read into a scratch array because ReadReals may fill part of it before it fails; the state
    // changes only when all four numbers are good.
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
  PMReal GetRotationAngle() const override {
    // Counter-clockwise on the page takes +x towards -y, so b is minus the sine.
    const double degrees =
        std::atan2(-state_.B().Value(), state_.A().Value()) * 180.0 / std::numbers::pi;
    // atan2 can answer either end of the half turn, and both mean the same rotation. With A = -1
    // and B = 0 the negated zero gives -180, which is reported as 180, so results lie above -180
    // and up to 180.
    return PMReal(degrees) <= -180 ? PMReal(180) : PMReal(degrees);
  }
  void MoveTo(const PMPoint& point) override {
    InterfacePtr<IGeometry> geometry(this, IID_IGEOMETRY);
    if (!geometry) return;
    // The point is in parent coordinates and names where the left top corner of the transformed
    // path box goes, stroke not counted. With that corner at (10, 20), a move to (15, 20) gives a
    // delta of (5, 0).
    const PMPoint delta = point - geometry->GetPathBoundingBox(state_).LeftTop();
    // Concat applies its argument after the existing matrix, so the shift happens in parent space
    // and is neither rotated nor scaled by the item's own transform.
    SetInnerToParentMatrix(state_.Concat(PMMatrix::Translation(delta.X(), delta.Y())));
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("matrix");
    WriteRealArray(writer,
                   {state_.A(), state_.B(), state_.C(), state_.D(), state_.Tx(), state_.Ty()});
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Scratch values again, in the order WriteJson lists them: A, B, C, D, Tx, Ty. Changing the
    // order on one side alone would load a different transform.
    PMReal v[6];
    if (!ReadReals(value, "matrix", 6, v, error)) return false;
    state_ = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(TransformImpl, kTransformImpl);

// Answers kInvalidClass for a reference without a database, so callers can test the class before
// they touch the database pointer.
ClassID ClassOf(const UIDRef& ref) {
  return ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

// Every change of a spread's pages moves the layout generation on.
class SpreadImpl : public UIDListModel<ISpread> {
 public:
  explicit SpreadImpl(IPMUnknown* boss) : UIDListModel(boss, "pages") {}

  std::int32_t GetNumPages() const override { return Count(); }
  UID GetNthPageUID(std::int32_t index) const override { return At(index); }
  IGeometry* QueryNthPage(std::int32_t index) const override {
    const UID page = GetNthPageUID(index);
    if (page == kInvalidUID || !GetDataBase()) return nullptr;
    return static_cast<IGeometry*>(GetDataBase()->Instantiate(page, IID_IGEOMETRY));
  }
  std::int32_t GetPageIndex(UID page) const override { return IndexOf(page); }
  void GetItemsOnPage(std::int32_t pageIndex, UIDList* items, bool includePage,
                      bool includePasteboard, bool topLevelOnly) const override;
  const std::vector<UID>& GetPages() const override { return state_; }
  // Pages are appended, so the list is in order of creation, and the index used by GetNthPageUID
  // and GetItemsOnPage follows it.
  void AddPage(UID page) override { InsertAt(page, -1); }
  void RemovePage(UID page) override { Remove(page); }
  // One document layer has two spread layers on a spread, one for content and one for guides, so
  // the UID alone does not pick one; the guide flag decides.
  ISpreadLayer* QueryLayer(UID documentLayer, bool guideLayer) const override {
    IDataBase* database = GetDataBase();
    InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
    if (!database || !hierarchy || documentLayer == kInvalidUID) return nullptr;
    for (UID child : hierarchy->GetChildren()) {
      InterfacePtr<ISpreadLayer> layer = InstantiateUID<ISpreadLayer>(UIDRef(database, child));
      if (layer && layer->GetDocumentLayerUID() == documentLayer &&
          layer->IsGuideLayer() == guideLayer)
        return layer.forget();
    }
    return nullptr;
  }

 protected:
  // The base calls this after edits, undo and loading alike, so restoring an old page list also
  // counts as a new layout.
  void Changed() override { NoteLayoutChange(); }
};
HOST_REGISTER_IMPLEMENTATION(SpreadImpl, kSpreadImpl);

void SpreadImpl::GetItemsOnPage(std::int32_t pageIndex, UIDList* items, bool includePage,
                                bool includePasteboard, bool topLevelOnly) const {
  // The caller's list is replaced before any check, so a bad page index answers an empty list and
  // not the former contents.
  IDataBase* database = GetDataBase();
  *items = UIDList(database);
  const UID page = GetNthPageUID(pageIndex);
  if (!database || page == kInvalidUID) return;
  if (includePage) items->Append(page);
  const UID spread = GetUID();
  InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
  InterfacePtr<IDocument> document =
      InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
  if (!hierarchy || !document) return;
  // The document's layers drive the outer loop, so items come out in document layer order even if
  // the spread holds its layers in another. Both the content and the guide spread layer of a
  // document layer match the inner test.
  for (UID layer : document->GetLayers()) {
    for (UID spreadLayer : hierarchy->GetChildren()) {
      InterfacePtr<ISpreadLayer> data = InstantiateUID<ISpreadLayer>(UIDRef(database, spreadLayer));
      InterfacePtr<IHierarchy> layerItems =
          InstantiateUID<IHierarchy>(UIDRef(database, spreadLayer));
      if (!data || !layerItems || data->GetDocumentLayerUID() != layer) continue;
      for (UID item : layerItems->GetChildren()) {
        // The owner is worked out from geometry, not stored. It is the spread itself when the item
        // touches no page, which is how pasteboard items are told apart here.
        const UID owner = PageItemUtils::GetOwnerPageUID(UIDRef(database, item));
        if (owner != page && !(includePasteboard && owner == spread)) continue;
        if (topLevelOnly) {
          items->Append(item);
        } else {
          // Only the top item is tested against the page; what lies inside comes along even where
          // it reaches over another page.
          PageItemUtils::WalkItem(UIDRef(database, item),
                                  [items](const UIDRef& ref) { items->Append(ref.GetUID()); });
        }
      }
    }
  }
}

// The state is a bare UID. ReadUID accepts 0, so a page that follows no master loads like any
// other.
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

// The lock lies outside the undoable state: undo neither saves nor restores it.
class DocumentLayerImpl : public ModelPersist<IDocumentLayer, PMString> {
 public:
  explicit DocumentLayerImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  // The qualified call reaches the base's method; a plain GetUID() here would call itself without
  // end.
  UID GetUID() const override { return ModelPersist::GetUID(); }
  PMString GetName() const override { return state_; }
  void SetName(const PMString& name) override {
    Modify([&name](PMString& state) { state = name; });
  }
  bool IsLocked() const override { return locked_; }
  void SetLocked(bool locked) override { locked_ = locked; }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("name");
    WriteString(writer, state_);
    writer.Key("locked");
    writer.Bool(locked_);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadString(value, "name", state_, error) && ReadBool(value, "locked", locked_, error);
  }

 private:
  bool locked_ = false;
};
HOST_REGISTER_IMPLEMENTATION(DocumentLayerImpl, kDocumentLayerImpl);

struct SpreadLayerState {
  UID layer;
  bool guide = false;
  bool visible = true;
};

// Ties one document layer to one spread. The document layer is named by UID only and is no
// hierarchy relative, so finding a spread's part of a layer takes a search such as QueryLayer.
class SpreadLayerImpl : public ModelPersist<ISpreadLayer, SpreadLayerState> {
 public:
  explicit SpreadLayerImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetDocumentLayerUID() const override { return state_.layer; }
  void SetDocumentLayerUID(UID layer) override {
    Modify([layer](SpreadLayerState& state) { state.layer = layer; });
  }
  bool IsGuideLayer() const override { return state_.guide; }
  void SetGuideLayer(bool guide) override {
    Modify([guide](SpreadLayerState& state) { state.guide = guide; });
  }
  bool IsVisible() const override { return state_.visible; }
  void SetVisible(bool visible) override {
    Modify([visible](SpreadLayerState& state) { state.visible = visible; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("layer");
    writer.Uint(state_.layer.Get());
    writer.Key("guide");
    writer.Bool(state_.guide);
    writer.Key("visible");
    writer.Bool(state_.visible);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "layer", state_.layer, error) &&
           ReadBool(value, "guide", state_.guide, error) &&
           ReadBool(value, "visible", state_.visible, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(SpreadLayerImpl, kSpreadLayerImpl);

// An item list that is not one document fails and changes nothing.
class NewLayerCmd : public Command {
 public:
  explicit NewLayerCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<INewLayerCmdData> data(this, IID_INEWLAYERCMDDATA);
    std::vector<InterfacePtr<IDocument>> documents;
    // The length is tested along with the conversion, so front() below has exactly one document to
    // answer.
    if (!data || GetItemList().Length() != 1 || !InstantiateEach(GetItemList(), documents)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    const UID layer = PageItemUtils::NewDocumentLayer(documents.front().get(), data->GetName());
    // The command's result replaces its input: after success the item list holds the new layer
    // where the document was, so a caller reads the UID from there.
    SetItemList(UIDList(GetItemList().GetDataBase(), layer));
  }
};
HOST_REGISTER_IMPLEMENTATION(NewLayerCmd, kNewLayerCmdImpl);

class NewLayerCmdData : public CPMUnknown<INewLayerCmdData> {
 public:
  explicit NewLayerCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(const PMString& name, const Options& options) override {
    name_ = name;
    options_ = options;
  }
  const PMString& GetName() const override { return name_; }
  const Options& GetOptions() const override { return options_; }

 private:
  PMString name_;
  Options options_{};
};
HOST_REGISTER_IMPLEMENTATION(NewLayerCmdData, kNewLayerCmdDataImpl);

// The interfaces listed for a class decide what the generic code does with it. Spreads and spread
// layers have no ITransform, so GeometryParentOf gives them a plain PMMatrix. Groups and content
// items have no IGraphicAttributes, so their stroke box equals their path box. Adding or dropping
// an entry therefore changes geometry as well as storage.
void DefinePageItemClasses(ClassTable& classes) {
  const ClassEntry hierarchy{IID_IHIERARCHY, kHierarchyImpl};
  const ClassEntry geometry{IID_IGEOMETRY, kGeometryImpl};
  const ClassEntry transform{IID_ITRANSFORM, kTransformImpl};
  const ClassEntry lock{IID_IITEMLOCKDATA, kItemLockDataImpl};
  // Frame tag data and the item data store name the same implementation, so the two interfaces are
  // served by one kind of object.
  const ClassEntry frameTagData{IID_IFRAMETAGDATA, kItemSlugDataImpl};
  const ClassEntry itemDataStore{IID_IPAGEITEMDATASTORE, kItemSlugDataImpl};
  const ClassEntry spread{IID_ISPREAD, kSpreadImpl};
  classes.Define(
      ClassDefinition{kSpreadBoss, kInvalidClass, "kSpreadBoss", {hierarchy, geometry, spread}});
  classes.Define(
      ClassDefinition{kMasterSpreadBoss,
                      kInvalidClass,
                      "kMasterSpreadBoss",
                      {hierarchy, geometry, spread, {IID_IMASTERSPREAD, kMasterSpreadImpl}}});
  classes.Define(ClassDefinition{kSpreadLayerBoss,
                                 kInvalidClass,
                                 "kSpreadLayerBoss",
                                 {hierarchy, {IID_ISPREADLAYER, kSpreadLayerImpl}}});
  classes.Define(ClassDefinition{
      kNewLayerCmdBoss,
      kInvalidClass,
      "kNewLayerCmdBoss",
      {{IID_ICOMMAND, kNewLayerCmdImpl}, {IID_INEWLAYERCMDDATA, kNewLayerCmdDataImpl}}});
  classes.Define(ClassDefinition{kDocumentLayerBoss,
                                 kInvalidClass,
                                 "kDocumentLayerBoss",
                                 {{IID_IDOCUMENTLAYER, kDocumentLayerImpl}}});
  classes.Define(
      ClassDefinition{kPageBoss,
                      kInvalidClass,
                      "kPageBoss",
                      {hierarchy, geometry, transform, {IID_IMASTERPAGE, kMasterPageImpl}}});
  classes.Define(ClassDefinition{kSplineItemBoss,
                                 kInvalidClass,
                                 "kSplineItemBoss",
                                 {hierarchy,
                                  geometry,
                                  transform,
                                  lock,
                                  frameTagData,
                                  itemDataStore,
                                  {IID_IGRAPHICFRAMEDATA, kGraphicFrameDataImpl},
                                  {IID_IGRAPHICATTRIBUTES, kGraphicAttributesImpl},
                                  {IID_IPASTEINTOFRAME, kPasteIntoFrameImpl}}});
  classes.Define(
      ClassDefinition{kGroupItemBoss,
                      kInvalidClass,
                      "kGroupItemBoss",
                      {hierarchy, geometry, transform, lock, frameTagData, itemDataStore}});
  classes.Define(ClassDefinition{
      kContentItemBoss,
      kInvalidClass,
      "kContentItemBoss",
      {hierarchy, geometry, transform, lock, {IID_ICLIPSETTINGS, kClipSettingsImpl}}});
}
HOST_DEFINE_CLASSES(DefinePageItemClasses);

bool IsSpreadClass(ClassID c) {
  return c == kSpreadBoss || c == kMasterSpreadBoss;
}

UID ParentOf(const UIDRef& ref) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref);
  return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// The object whose inner coordinates hold the object's parent coordinates, and the matrix
// between them: its hierarchy's parent, or where the placer of its class puts it. Spread
// layers have no matrix of their own: they share their spread's coordinates.
UID GeometryParentOf(const UIDRef& ref, PMMatrix* innerToParent) {
  const ClassID objectClass = ClassOf(ref);
  // A registered placer takes precedence over the object's own transform and hierarchy parent. The
  // first entry for a class settles the matter, so a second registration for that class has no
  // effect.
  for (const auto& [placedClass, placer] : ContentPlacers()) {
    if (placedClass != objectClass) continue;
    ContentPlacement placement;
    // The object is not placed anywhere at present. The caller's matrix stays untouched and the
    // upward walk ends, so GetSpreadUID answers kInvalidUID.
    if (!placer(ref, &placement)) return kInvalidUID;
    *innerToParent = placement.innerToParent;
    return placement.parent;
  }
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(ref);
  *innerToParent = transform ? transform->GetInnerToParentMatrix() : PMMatrix();
  return ParentOf(ref);
}

// Creates an object and puts it under its parent's hierarchy, at the index (at the end for
// -1).
UID NewChild(IDataBase* database, ClassID itemClass, UID parent, std::int32_t index = -1) {
  const UID uid = database->NewUID(itemClass);
  if (uid == kInvalidUID) return uid;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, uid));
  if (hierarchy) hierarchy->SetParentUID(parent);
  if (parent != kInvalidUID) {
    InterfacePtr<IHierarchy> parentHierarchy = InstantiateUID<IHierarchy>(UIDRef(database, parent));
    if (parentHierarchy) parentHierarchy->AddChild(uid, index);
  }
  return uid;
}

// The layer's content spread layer goes after the spread's last content layer, its guide
// layer last.
void NewSpreadLayers(IDataBase* database, UID spread, UID layer) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, spread));
  if (!hierarchy) return;
  // Counted before anything is added, the number of content layers is also the index just past the
  // last one, provided content layers precede guide layers. From [C1, G1] the count is 1: content
  // goes in at 1 and the guide at the end, giving [C1, C2, G1, G2], which keeps that order for the
  // next layer.
  std::int32_t contentCount = 0;
  for (UID child : hierarchy->GetChildren()) {
    InterfacePtr<ISpreadLayer> data = InstantiateUID<ISpreadLayer>(UIDRef(database, child));
    if (data && !data->IsGuideLayer()) ++contentCount;
  }
  for (const bool guide : {false, true}) {
    const UID uid = NewChild(database, kSpreadLayerBoss, spread, guide ? -1 : contentCount);
    InterfacePtr<ISpreadLayer> spreadLayer = InstantiateUID<ISpreadLayer>(UIDRef(database, uid));
    if (!spreadLayer) continue;
    spreadLayer->SetDocumentLayerUID(layer);
    spreadLayer->SetGuideLayer(guide);
  }
}

// The item's box, and the box of each page of its spread, in spread coordinates.
PMRect SpreadBox(const UIDRef& ref, bool stroke) {
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(ref);
  if (!geometry) return PMRect();
  const PMMatrix toSpread = PageItemUtils::GetInnerToSpreadMatrix(ref);
  return stroke ? geometry->GetStrokeBoundingBox(toSpread) : geometry->GetPathBoundingBox(toSpread);
}

}  // namespace

PageItemParentRegistrar::PageItemParentRegistrar(ClassID parent, ClassID child) {
  ParentRules().emplace_back(parent, child);
}

ContentPlacerRegistrar::ContentPlacerRegistrar(ClassID objectClass, ContentPlacer placer) {
  ContentPlacers().emplace_back(objectClass, placer);
}

std::uint64_t LayoutGeneration() {
  return gLayoutGeneration;
}

void NoteLayoutChange() {
  ++gLayoutGeneration;
}

}  // namespace host

void TransformInnerPolyToPasteboard(const IGeometry* geometry, PMPolygon4* polygon) {
  const UIDRef item = GetUIDRef(geometry);
  if (!polygon || !item.IsValid()) return;
  // Changes the caller's polygon in place, so calling it twice on one polygon would transform it
  // twice.
  polygon->Transform(PageItemUtils::GetInnerToPasteboardMatrix(item));
}

namespace PageItemUtils {

using host::ClassOf;

// Looks for the exact pair, so each permitted combination of classes needs a rule of its own.
bool CanHoldChild(ClassID parent, ClassID child) {
  const auto& rules = host::ParentRules();
  return std::find(rules.begin(), rules.end(), std::make_pair(parent, child)) != rules.end();
}

// A page item is whatever class some rule names as a child. Spreads, spread layers and pages do
// not appear as children in kTreeRules.
bool IsPageItemClass(ClassID itemClass) {
  const auto& rules = host::ParentRules();
  return std::any_of(rules.begin(), rules.end(),
                     [itemClass](const auto& rule) { return rule.second == itemClass; });
}

UID NewDocumentLayer(IDocument* document, const PMString& name) {
  if (!document) return kInvalidUID;
  IDataBase* database = document->GetDocumentDataBase();
  // Stays open until the return, so the layer object, its place in the document and its spread
  // layers are made within one transaction. The setters called below open theirs inside it.
  host::DatabaseTransaction transaction(database);
  const UID layer = database->NewUID(kDocumentLayerBoss);
  InterfacePtr<IDocumentLayer> layerData = InstantiateUID<IDocumentLayer>(UIDRef(database, layer));
  layerData->SetName(name);
  document->InsertLayer(layer);
  // Existing spreads receive their pair of spread layers here, and NewSpread does the same for
  // existing layers. Between them each spread has both parts of each document layer, whichever was
  // made first.
  for (UID spread : host::AllSpreads(document)) host::NewSpreadLayers(database, spread, layer);
  return layer;
}

UID NewSpread(IDocument* document, bool master) {
  if (!document) return kInvalidUID;
  IDataBase* database = document->GetDocumentDataBase();
  host::DatabaseTransaction transaction(database);
  // A spread has no hierarchy parent, which makes it the top of the tree; the document knows it
  // only through the list it is inserted into below.
  const UID spread =
      host::NewChild(database, master ? kMasterSpreadBoss : kSpreadBoss, kInvalidUID);
  for (UID layer : document->GetLayers()) host::NewSpreadLayers(database, spread, layer);
  if (master) {
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    InterfacePtr<IMasterSpread> name = InstantiateUID<IMasterSpread>(UIDRef(database, spread));
    // The count is taken before the insertion, so the first master is named from 0 and the second
    // from 1.
    name->SetName(host::MasterSpreadName(masters->GetMasterSpreadCount()));
    masters->InsertMasterSpread(spread);
  } else {
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    spreads->InsertSpread(spread);
  }
  return spread;
}

UID NewPage(const UIDRef& spreadRef, PMReal width, PMReal height, UID masterSpread) {
  if (!host::IsSpreadClass(ClassOf(spreadRef))) return kInvalidUID;
  IDataBase* database = spreadRef.GetDataBase();
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(spreadRef);
  InterfacePtr<IGeometry> spreadGeometry = InstantiateUID<IGeometry>(spreadRef);
  host::DatabaseTransaction transaction(database);

  // The new page goes against the right edge of the rightmost page. With pages at 0 to 200 and 200
  // to 400 the next starts at 400; the first starts at 0.
  PMReal left = 0;
  for (UID page : spread->GetPages()) {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(UIDRef(database, page));
    InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(UIDRef(database, page));
    // A page's own box starts at its inner origin, so its matrix is needed to learn where it lies
    // on the spread.
    const PMRect placed = geometry->GetPathBoundingBox(transform->GetInnerToParentMatrix());
    left = std::max(left.Value(), placed.Right().Value());
  }
  const UID page = database->NewUID(kPageBoss);
  const UIDRef pageRef(database, page);
  // The page names the spread as its parent but is not added to the spread's children. Upward
  // walks therefore reach the spread from a page, while WalkItem, started at a spread, does not
  // meet pages through the hierarchy.
  InstantiateUID<IHierarchy>(pageRef)->SetParentUID(spreadRef.GetUID());
  InstantiateUID<IGeometry>(pageRef)->SetPathBoundingBox(PMRect(0, 0, width, height));
  InstantiateUID<ITransform>(pageRef)->SetInnerToParentMatrix(PMMatrix::Translation(left, 0));
  InstantiateUID<IMasterPage>(pageRef)->SetMasterSpreadUID(masterSpread);
  spread->AddPage(page);

  // The spread's bounds take in all of its pages.
  const PMRect old = spreadGeometry->GetPathBoundingBox();
  // Asked after AddPage, so 1 means that the page just made is the only one. Its box then replaces
  // the old bounds, which describe no other page. Otherwise the union is taken: old bounds of 200
  // by 300 and a 200 by 250 page placed at 200 give 400 by 300.
  const bool first = spread->GetNumPages() == 1;
  const PMRect placed(left, 0, left + width, height);
  spreadGeometry->SetPathBoundingBox(
      first ? placed
            : PMRect(std::min(old.Left().Value(), placed.Left().Value()),
                     std::min(old.Top().Value(), placed.Top().Value()),
                     std::max(old.Right().Value(), placed.Right().Value()),
                     std::max(old.Bottom().Value(), placed.Bottom().Value())));
  return page;
}

UID NewPageItem(const UIDRef& parent, ClassID itemClass, const PMRect& innerBounds,
                const PMMatrix& innerToParent) {
  // Tested before the transaction, so a forbidden pairing creates no object and leaves the parent
  // alone.
  if (!CanHoldChild(ClassOf(parent), itemClass)) return kInvalidUID;
  IDataBase* database = parent.GetDataBase();
  host::DatabaseTransaction transaction(database);
  // The item goes to the end of the parent's children. Its bounds are in its own inner
  // coordinates, and only the matrix set afterwards places it in the parent.
  const UID item = host::NewChild(database, itemClass, parent.GetUID());
  const UIDRef itemRef(database, item);
  if (InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(itemRef))
    geometry->SetPathBoundingBox(innerBounds);
  if (InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(itemRef))
    transform->SetInnerToParentMatrix(innerToParent);
  return item;
}

// Climbs by GeometryParentOf, so the path of an object with a placer leads through the place it is
// shown in. A spread answers itself, and a path that breaks off answers kInvalidUID.
UID GetSpreadUID(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  UID uid = item.GetUID();
  // A damaged tree cannot make this loop: no path is longer than the database is large.
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    if (host::IsSpreadClass(ClassOf(ref))) return uid;
    PMMatrix toParent;
    uid = host::GeometryParentOf(ref, &toParent);
  }
  return kInvalidUID;
}

// Climbs by the stored hierarchy parent alone and ignores placers. An item may therefore have a
// spread by GetSpreadUID and still no spread layer here, when its hierarchy path reaches a class
// that is neither a page item nor a spread layer.
UID GetSpreadLayerUID(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  UID uid = item.GetUID();
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    const ClassID itemClass = ClassOf(ref);
    if (itemClass == kSpreadLayerBoss) return uid;
    if (!IsPageItemClass(itemClass)) return kInvalidUID;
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
  // This early return also covers a reference without a database, whose class is kInvalidClass,
  // before the root is asked for below.
  if (!host::IsSpreadClass(spreadClass)) return PMMatrix();
  const bool master = spreadClass == kMasterSpreadBoss;
  std::int32_t index = -1;
  const UIDRef root(database, database->GetRootUID());
  if (master) {
    if (InterfacePtr<IMasterSpreadList> list = InstantiateUID<IMasterSpreadList>(root))
      index = list->GetMasterSpreadIndex(spread.GetUID());
  } else if (InterfacePtr<ISpreadList> list = InstantiateUID<ISpreadList>(root)) {
    index = list->GetSpreadIndex(spread.GetUID());
  }
  return PMMatrix::Translation(master ? kMasterSpreadPasteboardX : 0,
                               std::max(index, 0) * kSpreadPasteboardStride);
}

PMMatrix GetInnerToSpreadMatrix(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  PMMatrix matrix;
  UID uid = item.GetUID();
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    if (host::IsSpreadClass(ClassOf(ref))) break;
    PMMatrix toParent;
    uid = host::GeometryParentOf(ref, &toParent);
    // The step nearest the item comes first and each outer step is applied after it. An item moved
    // by (10, 5) in a group moved by (100, 0) takes its origin to (10, 5) and then to (110, 5).
    // The order matters once a step rotates or scales.
    matrix = matrix.Concat(toParent);
  }
  return matrix;
}

PMMatrix GetInnerToPasteboardMatrix(const UIDRef& item) {
  const UID spread = GetSpreadUID(item);
  const PMMatrix toSpread = GetInnerToSpreadMatrix(item);
  // Without a spread there is no pasteboard position to add, so the answer covers only the steps
  // that could be climbed.
  if (spread == kInvalidUID) return toSpread;
  return toSpread.Concat(GetSpreadToPasteboardMatrix(UIDRef(item.GetDataBase(), spread)));
}

// Prefers the first page that contains the centre of the item's stroke box, then the page nearest
// that centre among those the box touches. If no page is touched it answers the spread's UID, so a
// caller must not take a valid UID for a page.
UID GetOwnerPageUID(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  if (!database || !IsPageItemClass(ClassOf(item))) return kInvalidUID;
  const UID spread = GetSpreadUID(item);
  if (spread == kInvalidUID) return kInvalidUID;
  InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(UIDRef(database, spread));
  if (!spreadData) return kInvalidUID;

  const PMRect box = host::SpreadBox(item, true);
  const PMPoint centre = box.Centre();
  UID nearest = spread;
  double nearestDistance = 0;
  for (UID page : spreadData->GetPages()) {
    const PMRect pageBox = host::SpreadBox(UIDRef(database, page), false);
    if (pageBox.Contains(centre)) return page;
    // Being near is not enough: an item lying wholly beside a page stays with the pasteboard.
    if (!pageBox.Touches(box)) continue;
    const double dx = std::max({pageBox.Left().Value() - centre.X().Value(), 0.0,
                                centre.X().Value() - pageBox.Right().Value()});
    const double dy = std::max({pageBox.Top().Value() - centre.Y().Value(), 0.0,
                                centre.Y().Value() - pageBox.Bottom().Value()});
    // The squared distance is enough for comparing. For pages at x 0 to 200 and 200 to 400, both
    // 300 high, a box with centre (210, 320) that touches both is 10 and 20 from the first, or
    // 500, and 0 and 20 from the second, or 400, so the second page owns it.
    const double distance = dx * dx + dy * dy;
    // The spread's UID stands for no page found yet, which lets the first touching page in
    // whatever its distance. On a tie the earlier page stays.
    if (nearest == spread || distance < nearestDistance) {
      nearest = page;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Relies on the parent that NewPage sets: the climb from the page leads to its spread, whose class
// gives the answer.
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
    // A child UID that no longer names an object is passed over, so visit receives only references
    // the database holds at that moment.
    if (!seen.insert(uid).second || !database->IsValidUID(uid)) continue;
    const UIDRef ref(database, uid);
    visit(ref);
    // The children are read after visit returns, so changes that visit makes to this item's
    // children are followed by the walk.
    if (InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref)) {
      const auto& children = hierarchy->GetChildren();
      // Pushed in reverse because the stack gives back the last one first. Children [A, B] are
      // pushed as B, A, so A and everything below it is visited before B.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
  }
}

std::vector<UID> GetDescendants(const UIDRef& item, InterfaceID interfaceID) {
  std::vector<UID> found;
  WalkItem(item, [&](const UIDRef& below) {
    // The walk begins with the item itself, which is no descendant of its own. Asking for the
    // interface serves as the filter, and the results keep the walk's order, parents before
    // children.
    if (below != item && InstantiateUID<IPMUnknown>(below, interfaceID))
      found.push_back(below.GetUID());
  });
  return found;
}

UIDList GetAllPageItems(const IDocument* document) {
  if (!document) return UIDList();
  IDataBase* database = document->GetDocumentDataBase();
  UIDList items(database);
  for (UID spread : host::AllSpreads(document)) {
    WalkItem(UIDRef(database, spread), [&items](const UIDRef& ref) {
      // The walk also meets the spread and its spread layers, which this test drops. Nested items
      // are listed along with top-level ones, each after the item that holds it.
      if (IsPageItemClass(ClassOf(ref))) items.Append(ref.GetUID());
    });
  }
  return items;
}

}  // namespace PageItemUtils
