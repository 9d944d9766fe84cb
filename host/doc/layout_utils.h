// The host's layout utilities, reached through Utils<T> (host/object/utils.h): pages of
// items, bounds in a coordinate space, turning items, page-item type tests, frame paths,
// locks, master spreads and the session's UID lists.
#pragma once

#include <cstdint>

#include "host/base/pm_geometry.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;
class IDocument;
class IHierarchy;

// The coordinate spaces of the bounds utility.
enum BoundsCoordinates : std::int32_t {
  kPasteboardCoordinates = 0,
  kSpreadCoordinates = 1,
  kInnerCoordinates = 2,
  kParentCoordinates = 3,
};

// The modes of the transform utility: the matrix applies on top of each item's transform.
inline constexpr std::int32_t kTransformRelative = 2;

class ILayoutUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILAYOUTUTILS;
  // The page the item of the hierarchy lies on (PageItemUtils::GetOwnerPageUID): its spread's
  // UID for an item on the pasteboard, kInvalidUID for no hierarchy or an item on no spread.
  virtual UID GetOwnerPageUID(const IHierarchy* item) const = 0;
  virtual bool IsMasterPage(const UIDRef& page) const = 0;
};

class IBoundsUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IBOUNDSUTILS;
  // The item's stroke box in the coordinates of the kind (BoundsCoordinates), then under
  // the matrix; the empty rectangle for an item without geometry or another kind.
  virtual PMRect GetItemBounds(const UIDRef& item, std::int32_t coordinates,
                               const PMMatrix& matrix = PMMatrix()) const = 0;
};

class ITransformUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITRANSFORMUTILS;
  // Turns the items about the point by the rotation matrix, both in pasteboard
  // coordinates, with the transform command (kTransformPageItemCmdBoss); answers its error.
  // Only kTransformRelative is a mode: another fails.
  virtual ErrorCode RotateItems(const UIDList& items, const PMPoint& pasteboardCentre,
                                const PMMatrix& rotation, std::int32_t mode) const = 0;
  // 1 when an item of the list is turned, scaled or skewed otherwise than the matrix says:
  // the linear part of its inner-to-parent matrix differs from the matrix's. Only
  // kInnerCoordinates is a kind; another answers 0.
  virtual std::int32_t IsTransformedOtherwise(const UIDList& items, std::int32_t coordinates,
                                              const PMMatrix& matrix) const = 0;
  // Gives each item of the list the matrix's turn, scale and skew, its inner origin staying
  // where it lies in its parent, in a transaction of the list's database. Only
  // kInnerCoordinates is a kind: another fails, changing nothing, as does an item without a
  // transform.
  virtual ErrorCode SetTransformOf(const UIDList& items, std::int32_t coordinates,
                                   const PMMatrix& matrix) const = 0;
};

class IPageItemTypeUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPAGEITEMTYPEUTILS;
  virtual bool IsGroup(const UIDRef& item) const = 0;
  // A frame with text content (IGraphicFrameData::GetContentUID).
  virtual bool IsTextFrame(const UIDRef& item) const = 0;
  virtual bool IsTextOnPath(const UIDRef& item) const = 0;
  // A graphic: an item with clipping-path settings.
  virtual bool IsGraphic(const UIDRef& item) const = 0;
  // An item in text: a text frame's column, or an item anchored in a story.
  virtual bool IsInText(const UIDRef& item) const = 0;
};

namespace host {

// The type tests that need text are answered by the area that has it: IsTextOnPath and
// IsInText ask every registered answerer and hold when one says so; IsTextFrame holds for a
// frame with text content, or when an answerer says so. Register at namespace scope.
enum class TextTypeTest { kTextFrame, kTextOnPath, kInText };
using TextTypeTestAnswerer = bool (*)(TextTypeTest test, const UIDRef& item);
struct TextTypeTestRegistrar {
  explicit TextTypeTestRegistrar(TextTypeTestAnswerer answerer);
};

}  // namespace host

class IPathUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPATHUTILS;
  // True for a frame whose path cannot take content: one without geometry, or whose path
  // box has no area (a line).
  virtual bool RejectsPath(const UIDRef& frame) const = 0;
};

class ILockUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILOCKUTILS;
  // The item's own lock; false for an item without one.
  virtual bool IsLocked(const UIDRef& item) const = 0;
  // Locks or unlocks the items with the lock command; answers its error.
  virtual ErrorCode SetLockState(const UIDList& items, bool locked) const = 0;
};

// Master spreads are based on at most one other master spread (never, directly or not, on
// themselves).
class IMasterSpreadUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IMASTERSPREADUTILS;
  // The masters related to the master: the one it is based on directly, when it has one.
  virtual UIDList GetRelatedMasters(const UIDRef& master) const = 0;
  // The document's masters, each master based on another before the master it is based
  // on, and otherwise in list order.
  virtual UIDList GetMasterOrder(const IDocument* document) const = 0;
  // Whether candidate is based on master, directly or not.
  virtual bool IsBasedOn(IDataBase* database, UID master, UID candidate) const = 0;
  // The number of the document's pages whose master is one of the list.
  virtual std::int32_t CountPagesUsing(const IDocument* document, const UIDList& masters) const = 0;
  // A new apply-master command (kApplyMasterSpreadCmdBoss, masters.h) for the pages, with
  // one reference; null for an empty list or when it cannot be made.
  virtual ICommand* CreateApplyMasterCommand(const UIDList& pages, UID master,
                                             std::int32_t options) const = 0;
};

// Lists of UIDs the session keeps, one per database; nothing in the host fills them. A
// document's list goes when the document closes.
class ISessionUIDListUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISESSIONUIDLISTUTILS;
  // The list kept for the database; null when none is.
  virtual const UIDList* GetList(const IDataBase* database) const = 0;
  // The list for the database, made empty when there is none yet.
  virtual UIDList& ListFor(IDataBase* database) = 0;
  virtual void DropList(const IDataBase* database) = 0;
};
