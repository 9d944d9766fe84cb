// The page-item tree of a document:
//
//   document -> spreads and master spreads -> spread layers (one per document layer, in the
//   document's layer order) -> page items (frames, groups) -> their children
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

class IGeometry : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGEOMETRY;
  virtual PMRect GetInnerBounds() const = 0;
  virtual void SetInnerBounds(const PMRect& bounds) = 0;
};

class ITransform : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITRANSFORM;
  virtual PMMatrix GetInnerToParentMatrix() const = 0;
  virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
};

class ISpread : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISPREAD;
  virtual const std::vector<UID>& GetPages() const = 0;
  virtual void AddPage(UID page) = 0;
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
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
};

class ISpreadLayer : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISPREADLAYER;
  virtual UID GetDocumentLayerUID() const = 0;
  virtual void SetDocumentLayerUID(UID layer) = 0;
};

namespace PageItemUtils {

// --- building -----------------------------------------------------------------------------
// Each answers the new UID, or kInvalidUID when the parent is not of the right kind.

// A new document layer, with its spread layer on every spread and master spread.
UID NewDocumentLayer(IDocument* document, const PMString& name);
// A new spread (or master spread) at the end, with one spread layer per document layer and
// no pages.
UID NewSpread(IDocument* document, bool master);
// A new page of the size at the right of the spread's last page.
UID NewPage(const UIDRef& spread, PMReal width, PMReal height, UID masterSpread = kInvalidUID);
// A new page item of the class (kSplineItemBoss, kGroupItemBoss) as the last child of a
// spread layer or a group, with its inner bounds and inner-to-parent matrix.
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
// The document's pages in order: the pages of its spreads, spread by spread (master pages
// are not in it).
std::vector<UID> GetDocumentPages(const IDocument* document);
// The page a page item lies on: of the pages of its spread, the one whose box holds the
// centre of the item's box, else the one nearest to that centre (the first of equally near
// ones), so that an item on the pasteboard belongs to the page beside it. kInvalidUID for
// what is no page item, an item on no spread or on a spread without pages.
UID GetOwnerPageUID(const UIDRef& item);
// Whether the page lies on a master spread.
bool IsMasterPage(const UIDRef& page);
// Every page item of the document, spread by spread (spreads before master spreads), layer
// by layer, each item before its children.
UIDList GetAllPageItems(const IDocument* document);
// Calls visit for the item and every item below it, parents before children.
void WalkItem(const UIDRef& item, const std::function<void(const UIDRef&)>& visit);

}  // namespace PageItemUtils
