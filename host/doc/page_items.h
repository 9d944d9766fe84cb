// The page-item tree of a document:
//
//   document -> spreads and master spreads -> spread layers (one per document layer, in the
//   document's layer order) -> page items (frames, groups) -> their children (a frame's
//   content, a group's members)
//
// Pages are items of their spread: the spread's ISpread lists them and a page's parent is
// its spread, while the spread's hierarchy children are its spread layers. Every spread,
// page and page item has its bounds in inner coordinates (IGeometry) and an inner-to-parent
// matrix (ITransform); a spread layer's coordinates are its spread's. Inner-to-spread and
// inner-to-pasteboard matrices compose along the hierarchy.
//
// Spreads lie on the pasteboard at fixed offsets: spread n of the document (from 0) has its
// origin at (0, n * kSpreadPasteboardStride), master spread n at
// (kMasterSpreadPasteboardX, n * kSpreadPasteboardStride). A spread's origin is the top left
// corner of its first page; its pages stand side by side to the right.
//
// Creating items runs in a database transaction of the document's database: inside an open
// command or sequence it joins that step, outside one it is an undo step of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class IDocument;
class ISpreadLayer;

inline constexpr double kSpreadPasteboardStride = 20000;
inline constexpr double kMasterSpreadPasteboardX = -40000;

class IHierarchy : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IHIERARCHY;

  // kInvalidUID for a spread (its parent is the document, which is no item).
  virtual UID GetParentUID() const = 0;
  virtual std::int32_t GetChildCount() const = 0;
  virtual UID GetChildUID(std::int32_t index) const = 0;
  virtual const std::vector<UID>& GetChildren() const = 0;
  // With a reference added; null when there is none.
  virtual IHierarchy* QueryParent() const = 0;
  virtual IHierarchy* QueryChild(std::int32_t index) const = 0;

  virtual void SetParentUID(UID parent) = 0;
  // At the index (at the end for -1 or an index past it).
  virtual void AddChild(UID child, std::int32_t index = -1) = 0;
  virtual void RemoveChild(UID child) = 0;
};

// An item's bounds in its inner coordinates, of two kinds: the stroke box (the path box
// grown by half the item's stroke weight on each side; the stroke weight of its graphic
// attributes, 0 without them) and the path box. Under a matrix, a box is the bounding box
// of its transformed corners.
class IGeometry : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGEOMETRY;
  virtual PMRect GetStrokeBoundingBox() const = 0;
  virtual PMRect GetStrokeBoundingBox(const PMMatrix& innerTo) const = 0;
  virtual PMRect GetPathBoundingBox() const = 0;
  virtual PMRect GetPathBoundingBox(const PMMatrix& innerTo) const = 0;
  // The path box becomes the bounds given in the space the matrix takes inner coordinates
  // to (the box of their image back in inner coordinates, when the matrix turns them).
  virtual void SetPathBoundingBox(const PMRect& bounds, const PMMatrix& innerTo = PMMatrix()) = 0;
};

class ITransform : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITRANSFORM;
  virtual PMMatrix GetInnerToParentMatrix() const = 0;
  virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
  // The angle the matrix turns by, in degrees in (-180, 180], counter-clockwise positive
  // as seen on the page.
  virtual PMReal GetRotationAngle() const = 0;
  // Moves the item in its parent's coordinates so that the left top of its path box there
  // lies at the point.
  virtual void MoveTo(const PMPoint& point) = 0;
};

class ISpread : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISPREAD;
  virtual std::int32_t GetNumPages() const = 0;
  // kInvalidUID out of range.
  virtual UID GetNthPageUID(std::int32_t index) const = 0;
  // The page's geometry with a reference added; null out of range.
  virtual IGeometry* QueryNthPage(std::int32_t index) const = 0;
  // The page's index in this spread; -1 for what is none of its pages.
  virtual std::int32_t GetPageIndex(UID page) const = 0;
  // Replaces the list's content with the items that lie on the page of the index (the
  // layout utility's owner page, IID_ILAYOUTUTILS): layer by layer in the document's layer
  // order, back to front within a layer. With includePage the page comes first; with
  // includePasteboard the items on no page of the spread follow; topLevelOnly lists only
  // the items directly on a spread layer, else each is followed by everything below it. An
  // index out of range gives an empty list.
  virtual void GetItemsOnPage(std::int32_t pageIndex, UIDList* items, bool includePage = false,
                              bool includePasteboard = false, bool topLevelOnly = true) const = 0;
  virtual const std::vector<UID>& GetPages() const = 0;
  virtual void AddPage(UID page) = 0;
  // A page the spread does not hold changes nothing.
  virtual void RemovePage(UID page) = 0;
  // The spread's content layer (or guide layer) of the document layer, with a reference
  // added; null when the spread has none.
  virtual ISpreadLayer* QueryLayer(UID documentLayer, bool guideLayer = false) const = 0;
};

// A page's master spread (kInvalidUID for none).
class IMasterPage : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMASTERPAGE;
  virtual UID GetMasterSpreadUID() const = 0;
  virtual void SetMasterSpreadUID(UID master) = 0;
};

class IDocumentLayer : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTLAYER;
  virtual UID GetUID() const = 0;
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
  // A locked layer's items cannot be changed by the user. The lock is a setting of the
  // view: changing it makes no undo step and leaves the document unmodified, and it is kept
  // in the document file.
  virtual bool IsLocked() const = 0;
  virtual void SetLocked(bool locked) = 0;
};

// The document's layer list: the host's own entry first (it has no spread layers, holds no
// page items and is never walked), then the document's layers (IDocument::GetLayers) in
// order.
class ILayerList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILAYERLIST;
  virtual std::int32_t GetCount() const = 0;
  // With a reference added; null out of range.
  virtual IDocumentLayer* QueryLayer(std::int32_t index) const = 0;
  // -1 for a layer that is not in the list.
  virtual std::int32_t GetLayerIndex(const IDocumentLayer* layer) const = 0;
};

// The new-layer command's data: the name, and seven options the host records with the
// command (they choose nothing here).
class INewLayerCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_INEWLAYERCMDDATA;
  using Options = std::array<std::int16_t, 7>;
  virtual void Set(const PMString& name, const Options& options) = 0;
  virtual const PMString& GetName() const = 0;
  virtual const Options& GetOptions() const = 0;
};

// Each document layer has two spread layers on every spread: its content layer and its
// guide layer. The spread's hierarchy lists the content layers in the document's layer
// order, then the guide layers in that order.
class ISpreadLayer : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISPREADLAYER;
  virtual UID GetDocumentLayerUID() const = 0;
  virtual void SetDocumentLayerUID(UID layer) = 0;
  virtual bool IsGuideLayer() const = 0;
  virtual void SetGuideLayer(bool guide) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

// The item's path box as four corners, moved to pasteboard coordinates; nothing for a
// null geometry or one that no database holds.
void TransformInnerPolyToPasteboard(const IGeometry* geometry, PMPolygon4* polygon);

namespace host {

// Which classes the page-item tree takes under which: spread layers and groups hold frames
// and groups, frames hold their content item, and anchored objects in text hold frames and
// groups. An area above the documents adds the classes it puts in the tree (the text area:
// a text frame's content) with a registrar at namespace scope.
struct PageItemParentRegistrar {
  PageItemParentRegistrar(ClassID parent, ClassID child);
};

// Where an object that lies in another's content (an anchored object in text) lies for
// geometry: the page item whose inner coordinates hold it and its place there. The area that
// owns such objects registers, at namespace scope, the placer of their class; a placer answers
// false for an object that lies nowhere (an anchor in overset text, or in a story no frame
// shows).
struct ContentPlacement {
  UID parent = kInvalidUID;
  PMMatrix innerToParent;
};
using ContentPlacer = bool (*)(const UIDRef& object, ContentPlacement* placement);
struct ContentPlacerRegistrar {
  ContentPlacerRegistrar(ClassID objectClass, ContentPlacer placer);
};

// Grows with every change of a spread's pages or of the document's spread list, undo and
// loading included, so that what is worked out from them can be kept until it does.
std::uint64_t LayoutGeneration();
void NoteLayoutChange();

}  // namespace host

namespace PageItemUtils {

// --- the tree -------------------------------------------------------------------------------
// Whether the tree takes an object of the child class under one of the parent class.
bool CanHoldChild(ClassID parent, ClassID child);
// Whether objects of the class are page items: what the tree takes below spread layers.
bool IsPageItemClass(ClassID itemClass);

// --- building -----------------------------------------------------------------------------
// Each answers the new UID, or kInvalidUID when the parent is not of the right kind.

// A new document layer, last in the list, with its content and guide spread layers on every
// spread and master spread.
UID NewDocumentLayer(IDocument* document, const PMString& name);
// A new spread (or master spread) at the end, with the content and guide spread layers of
// every document layer and no pages. A new master spread is named after its place in the list:
// "A-Master", "B-Master" and so on.
UID NewSpread(IDocument* document, bool master);
// A new page of the size at the right of the spread's last page.
UID NewPage(const UIDRef& spread, PMReal width, PMReal height, UID masterSpread = kInvalidUID);
// A new page item of the class as the last child of a parent that can hold it, with its
// path box and inner-to-parent matrix.
UID NewPageItem(const UIDRef& parent, ClassID itemClass, const PMRect& innerBounds,
                const PMMatrix& innerToParent = PMMatrix());

// --- walking ------------------------------------------------------------------------------
// The spread an item (a spread layer, page, page item or the spread itself) lies on;
// kInvalidUID when there is none.
UID GetSpreadUID(const UIDRef& item);
// The spread layer a page item lies on; kInvalidUID for other items.
UID GetSpreadLayerUID(const UIDRef& item);
bool IsMasterSpread(const UIDRef& spread);
// The spread's place on the pasteboard (see above); the identity for what is no spread.
PMMatrix GetSpreadToPasteboardMatrix(const UIDRef& spread);
// From the item's inner coordinates to its spread's, and to the pasteboard.
PMMatrix GetInnerToSpreadMatrix(const UIDRef& item);
PMMatrix GetInnerToPasteboardMatrix(const UIDRef& item);
// The page a page item lies on, as the layout utility answers it: of the pages of its
// spread, the one that holds the centre of the item's stroke box in spread coordinates,
// else the one nearest to that centre among those the box touches (the first of equally
// near ones); an item that touches no page lies on the pasteboard and gets its spread's
// UID. kInvalidUID for what is no page item and for an item on no spread.
UID GetOwnerPageUID(const UIDRef& item);
// Whether the page lies on a master spread.
bool IsMasterPage(const UIDRef& page);
// Every page item of the document, spread by spread (spreads before master spreads), layer
// by layer, each item before its children.
UIDList GetAllPageItems(const IDocument* document);
// Calls visit for the item and every item below it, parents before children.
void WalkItem(const UIDRef& item, const std::function<void(const UIDRef&)>& visit);
// The items below the item (not the item itself) that have the interface, depth first,
// parents before children: a group's frames are those with IID_IGRAPHICFRAMEDATA.
std::vector<UID> GetDescendants(const UIDRef& item, InterfaceID interfaceID);

}  // namespace PageItemUtils
