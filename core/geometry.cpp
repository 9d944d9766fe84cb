#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/engine_globals.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_utils.h"
#include "host/ui/layout_windows.h"

namespace {

constexpr double kTolerance = kPMRealTolerance;
constexpr double kFixedToPoints = 1.52587890625e-5;  // 1 / 65,536
constexpr const char* kLeftPasteboardKey = "0x1B9E00kVORALeftPasteboardString";
constexpr const char* kRightPasteboardKey = "0x1B9E00kVORARightPasteboardString";

bool IsValidRef(const UIDRef& ref) {
  IDataBase* database = ref.GetDataBase();
  return database && ref.GetUID() != kInvalidUID && database->IsValidUID(ref.GetUID());
}

ClassID ClassOfRef(const UIDRef& ref) {
  return IsValidRef(ref) ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

InterfacePtr<IDocument> DocumentOf(IDataBase* database) {
  if (!database) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
}

// The item's box of the first kind (stroke) or the second (path) in inner coordinates.
enum class BoxKind { kStroke, kPath };
bool InnerBounds(const UIDRef& item, PMRect* bounds, BoxKind kind) {
  if (!IsValidRef(item)) return false;
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(item);
  if (!geometry) return false;
  *bounds =
      kind == BoxKind::kStroke ? geometry->GetStrokeBoundingBox() : geometry->GetPathBoundingBox();
  return true;
}

// The page utility's answer for the item: a page, or its spread's UID when the item lies on
// the pasteboard; kInvalidUID without a hierarchy or the utility.
UID OwnerPageUID(const UIDRef& item) {
  if (!IsValidRef(item)) return kInvalidUID;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  Utils<ILayoutUtils> layout;
  return hierarchy && layout ? layout->GetOwnerPageUID(hierarchy) : kInvalidUID;
}

bool HasHierarchy(const UIDRef& item) {
  return IsValidRef(item) && InstantiateUID<IHierarchy>(item);
}

// The page the item lies on; none for an item on the pasteboard.
UIDRef OwnerPage(const UIDRef& item) {
  const UIDRef page(item.GetDataBase(), OwnerPageUID(item));
  return ClassOfRef(page) == kPageBoss ? page : UIDRef();
}

// From the item's inner coordinates to those of its page; false without a page.
bool InnerToPageMatrix(const UIDRef& item, PMMatrix* matrix) {
  const UIDRef page = OwnerPage(item);
  if (page.GetUID() == kInvalidUID) return false;
  const PMMatrix pageToPasteboard = PageItemUtils::GetInnerToPasteboardMatrix(page);
  if (!pageToPasteboard.IsInvertible()) return false;
  *matrix = PageItemUtils::GetInnerToPasteboardMatrix(item).Concat(pageToPasteboard.Inverse());
  return true;
}

// The page's box in its spread's coordinates, from the bounds utility.
bool PageBounds(const UIDRef& page, PMRect* bounds) {
  Utils<IBoundsUtils> boundsUtils;
  if (!boundsUtils || !InstantiateUID<IGeometry>(page)) return false;
  *bounds = boundsUtils->GetItemBounds(page, kSpreadCoordinates, PMMatrix());
  return true;
}

double LimitPoints(int index) {
  return Globals().overhangLimits[index] * kFixedToPoints;
}

PMRect OverhangBeyond(const PMRect& item, const PMRect& box) {
  double left = 0, top = 0, right = 0, bottom = 0;
  if (box.Top().Value() - kTolerance > item.Top().Value())
    top = box.Top().Value() - item.Top().Value();
  if (box.Left().Value() - kTolerance > item.Left().Value())
    left = box.Left().Value() - item.Left().Value();
  if (item.Right().Value() > box.Right().Value() + kTolerance)
    right = item.Right().Value() - box.Right().Value();
  if (item.Bottom().Value() > box.Bottom().Value() + kTolerance)
    bottom = item.Bottom().Value() - box.Bottom().Value();
  return PMRect(left, top, right, bottom);
}

enum class OverhangBox { kPage, kInset };

void ItemOverhang(PMRect* overhang, const UIDRef& item, OverhangBox kind) {
  *overhang = PMRect();
  PMRect itemBox;
  GetItemBoundsInParent(&itemBox, item);
  const UIDRef page = OwnerPage(item);
  PMRect box;
  if (page.GetUID() == kInvalidUID || !PageBounds(page, &box)) return;
  if (kind == OverhangBox::kPage) {
    // The host rectangle's resizing keeps the left top corner where it is.
    box.SetWidth(box.Width() + LimitPoints(0) + LimitPoints(1));
    box.SetHeight(box.Height() + LimitPoints(2) + LimitPoints(3));
  } else {
    // A limit larger than the page insets by a negative amount and so grows the box.
    box.Inset((box.Width() - LimitPoints(4)) / 2, (box.Height() - LimitPoints(5)) / 2);
  }
  *overhang = OverhangBeyond(itemBox, box);
}

UID DocumentPageUID(const IDocument* document, std::int32_t pageNumber) {
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  return pages ? pages->GetNthPageUID(pageNumber) : kInvalidUID;
}

bool HasFrameData(const UIDRef& item) {
  return IsValidRef(item) && InstantiateUID<IGraphicFrameData>(item);
}

// The first ancestor, the item itself not counted, that has graphic-frame data.
UIDRef FirstFrameAncestor(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  UIDRef current = item;
  for (std::size_t steps = 0; IsValidRef(current) && steps <= database->Count(); ++steps) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(current);
    if (!hierarchy) break;
    current = UIDRef(database, hierarchy->GetParentUID());
    if (HasFrameData(current)) return current;
  }
  return UIDRef();
}

// The item itself when it has frame data, a text column's frame, else its first ancestor
// with frame data; the item when none is found.
UIDRef ResolveFrameItem(const UIDRef& item) {
  if (HasFrameData(item)) return item;
  UIDRef frame;
  if (GetGraphicFrameOfItem(item, &frame) == 0) return frame;
  return item;
}

}  // namespace

bool FindPageInSpreads(const IDocument* document, UID page, std::int32_t* spreadIndex,
                       std::int32_t* pageIndex) {
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  if (!spreads) return false;
  IDataBase* database = document->GetDocumentDataBase();
  const auto found = [&](std::int32_t s, const ISpread& spread) {
    const std::int32_t index = spread.GetPageIndex(page);
    if (index < 0) return false;
    *spreadIndex = s;
    *pageIndex = index;
    return true;
  };
  // The page's own spread first: asking every spread in turn grows with the document.
  const UID own = PageItemUtils::GetSpreadUID(UIDRef(database, page));
  const std::int32_t ownIndex = own == kInvalidUID ? -1 : spreads->GetSpreadIndex(own);
  if (ownIndex >= 0) {
    InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(UIDRef(database, own));
    if (spread && found(ownIndex, *spread)) return true;
  }
  for (std::int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
    InterfacePtr<ISpread> spread =
        InstantiateUID<ISpread>(UIDRef(database, spreads->GetNthSpreadUID(s)));
    if (spread && found(s, *spread)) return true;
  }
  return false;
}

void GetItemPasteboardBounds(const UIDRef& item, PMRect* bounds) {
  PMRect inner;
  if (!InnerBounds(item, &inner, BoxKind::kStroke)) return;
  *bounds = PageItemUtils::GetInnerToPasteboardMatrix(item).Transform(inner);
}

void GetItemBoundsInParent(PMRect* bounds, const UIDRef& item) {
  *bounds = PMRect();
  PMRect inner;
  if (!InnerBounds(item, &inner, BoxKind::kPath)) return;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!hierarchy || !IsValidRef(UIDRef(item.GetDataBase(), hierarchy->GetParentUID()))) return;
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item);
  if (!transform) return;
  *bounds = transform->GetInnerToParentMatrix().Transform(inner);
}

void GetItemBoundsInPage(PMRect* bounds, const UIDRef& item) {
  *bounds = PMRect();
  PMRect inner;
  PMMatrix toPage;
  if (!InnerBounds(item, &inner, BoxKind::kPath) || !InnerToPageMatrix(item, &toPage)) return;
  *bounds = toPage.Transform(inner);
}

std::int16_t TransformItemRect(std::int32_t space, const UIDRef& item, PMRect* rect, PMRect* copy,
                               double* left, double* right, double* top, double* bottom) {
  if (space == kItemRectSpaceNone) return 0;
  if (space < kItemRectSpaceNone || space > kItemRectSpacePasteboard) return 1;
  if (!HasHierarchy(item)) return 1;
  PMRect result = *rect;
  switch (space) {
    case kItemRectSpacePage: {
      PMRect inner;
      PMMatrix toPage;
      if (!InnerBounds(item, &inner, BoxKind::kPath) || !InnerToPageMatrix(item, &toPage)) return 1;
      result = toPage.Transform(result);
      break;
    }
    case kItemRectSpaceSpread:
      result = PageItemUtils::GetInnerToSpreadMatrix(item).Transform(result);
      break;
    case kItemRectSpacePasteboard:
      result = PageItemUtils::GetInnerToPasteboardMatrix(item).Transform(result);
      break;
    default:
      break;
  }
  *rect = result;
  *copy = result;
  if (left) *left = result.Left().Value();
  if (right) *right = result.Right().Value();
  if (top) *top = result.Top().Value();
  if (bottom) *bottom = result.Bottom().Value();
  return 0;
}

void GetItemRotation(double* angle, const UIDRef& item) {
  *angle = 0;
  if (!IsValidRef(item)) return;
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item);
  if (!transform) return;
  double degrees = transform->GetRotationAngle().Value();
  if (degrees > kTolerance) degrees = 360.0 - degrees;
  *angle = degrees;
}

void GetItemOverhangBeyondPage(PMRect* overhang, const UIDRef& item) {
  ItemOverhang(overhang, item, OverhangBox::kPage);
}

void GetItemOverhangBeyondInset(PMRect* overhang, const UIDRef& item) {
  ItemOverhang(overhang, item, OverhangBox::kInset);
}

std::int16_t GetSpreadAndPageIndex(const IDocument* document, std::int32_t pageNumber,
                                   std::int32_t* spreadIndex, std::int32_t* pageIndex) {
  *spreadIndex = -1;
  if (!document) return 0;
  const UID page = DocumentPageUID(document, pageNumber);
  if (page == kInvalidUID) return 0;
  std::int32_t spread = -1, index = -1;
  if (!FindPageInSpreads(document, page, &spread, &index)) return 0;
  *spreadIndex = spread;
  *pageIndex = index;
  return 1;
}

std::int16_t GetSpreadIndexOfPage(const IDocument* document, std::int32_t pageNumber,
                                  std::int32_t* spreadIndex) {
  std::int32_t pageIndex = -1;
  return GetSpreadAndPageIndex(document, pageNumber, spreadIndex, &pageIndex);
}

std::int16_t FindPageInMasterSpreads(const IDocument* document, UID page, std::int32_t* masterIndex,
                                     std::int32_t* pageIndex) {
  if (!document) return 0;
  IDataBase* database = document->GetDocumentDataBase();
  InterfacePtr<IMasterSpreadList> list(document, IID_IMASTERSPREADLIST);
  if (!list) return 0;
  const auto& masters = list->GetMasterSpreads();
  for (std::size_t m = 0; m < masters.size(); ++m) {
    InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(UIDRef(database, masters[m]));
    if (!spread) continue;
    const auto& pages = spread->GetPages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (pages[p] != page) continue;
      *masterIndex = static_cast<std::int32_t>(m);
      *pageIndex = static_cast<std::int32_t>(p);
      return 1;
    }
  }
  return 0;
}

// The outermost item holding an anchored or inline item: the climb stops where the inline
// utility gives no valid owner, or after as many steps as the database has objects.
UIDRef GetOutermostInlineOwner(const UIDRef& item) {
  UIDRef current = item;
  Utils<IInlineItemUtils> inlines;
  if (!inlines || !IsValidRef(item)) return current;
  for (std::size_t steps = 0; steps <= item.GetDataBase()->Count(); ++steps) {
    UIDRef owner;
    if (inlines->GetOwningItem(current, &owner) != 1 || !IsValidRef(owner) || owner == current)
      break;
    current = owner;
  }
  return current;
}

void GetItemPageUID(UID* page, const UIDRef& item) {
  *page = OwnerPageUID(GetOutermostInlineOwner(item));
}

void GetItemOwnerRef(UIDRef* owner, const UIDRef& item) {
  *owner = UIDRef();
  if (!IsValidRef(item)) return;
  IDataBase* database = item.GetDataBase();
  UIDRef working = item;
  // An item in text (a column, an anchored item) is owned through the text frame whose story
  // holds it.
  Utils<IPageItemTypeUtils> types;
  if (types && types->IsInText(working)) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(working);
    Utils<ITextFrameUtils> textFrames;
    const UIDRef frame =
        hierarchy && textFrames ? textFrames->GetTextFrame(hierarchy.get()) : UIDRef();
    if (IsValidRef(frame)) working = frame;
  }
  if (ClassOfRef(working) != kGroupItemBoss) working = ResolveFrameItem(working);
  const ClassID workingClass = ClassOfRef(working);
  if (workingClass == kSpreadBoss || workingClass == kPageBoss ||
      workingClass == kSpreadLayerBoss || workingClass == kMasterSpreadBoss) {
    *owner = working;
    return;
  }
  UID current = working.GetUID();
  // A damaged tree cannot make this loop: no path is longer than the database is large.
  for (std::size_t steps = 0; steps <= database->Count(); ++steps) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, current));
    const UID parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    const UIDRef parentRef(database, parent);
    if (!IsValidRef(parentRef) || ClassOfRef(parentRef) == kSpreadLayerBoss) break;
    current = parent;
  }
  *owner = UIDRef(database, current);
}

std::int16_t GetGraphicFrameOfItem(const UIDRef& item, UIDRef* frame) {
  if (!IsValidRef(item)) return 1;
  if (InterfacePtr<ITextColumnOwner> column = InstantiateUID<ITextColumnOwner>(item)) {
    const UIDRef owner(item.GetDataBase(), column->GetFrameUID());
    if (IsValidRef(owner)) {
      *frame = owner;
      return 0;
    }
  }
  const UIDRef ancestor = FirstFrameAncestor(item);
  if (ancestor.GetUID() == kInvalidUID) return 1;
  *frame = ancestor;
  return 0;
}

bool IsEmptyGraphicFrame(const UIDRef& item) {
  if (!IsValidRef(item)) return false;
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(item);
  return data && data->IsGraphicFrame() && data->GetContentUID() == kInvalidUID;
}

std::int16_t FindNamedDocumentEntry(const IDocument* document, const char* name,
                                    std::int32_t* index) {
  if (index) *index = -1;
  if (!document || !name) return 0;
  InterfacePtr<IMasterSpreadList> list(document, IID_IMASTERSPREADLIST);
  if (!list) return 0;
  const PMString wanted(name);
  IDataBase* database = document->GetDocumentDataBase();
  for (std::int32_t m = 0; m < list->GetMasterSpreadCount(); ++m) {
    InterfacePtr<IMasterSpread> master =
        InstantiateUID<IMasterSpread>(UIDRef(database, list->GetNthMasterSpreadUID(m)));
    if (!master || !(master->GetName() == wanted)) continue;
    if (index) *index = m;
    return 1;
  }
  return 0;
}

std::int16_t IsFrontPageMaster(const IDocument* document, std::int16_t* flag) {
  *flag = 0;
  if (!document) return 1;
  Utils<ILayoutUIUtils> layoutUI;
  InterfacePtr<ILayoutControlData> front(layoutUI ? layoutUI->QueryFrontLayoutData() : nullptr);
  if (!front) return 1;
  Utils<ILayoutUtils> layout;
  *flag = layout && layout->IsMasterPage(front->GetPageRef()) ? 1 : 0;
  return 0;
}

bool IsSplineItem(const UIDRef& item) {
  return ClassOfRef(item) == kSplineItemBoss;
}

std::int32_t GetPasteboardSideKey(const UIDRef& item, StringPtr key) {
  if (key) key[0] = 0;
  // The page utility gives the spread: the page's, or the spread itself for an item on the
  // pasteboard.
  IDataBase* database = item.GetDataBase();
  const UIDRef owner(database, OwnerPageUID(item));
  if (owner.GetUID() == kInvalidUID) return -1;
  const UID spreadUID = PageItemUtils::GetSpreadUID(owner);
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(UIDRef(database, spreadUID));
  if (!spread || spread->GetPages().empty()) return -1;
  const UIDRef firstPage(database, spread->GetPages().front());
  const UIDRef lastPage(database, spread->GetPages().back());
  PMRect first, last, box;
  GetItemPasteboardBounds(firstPage, &first);
  GetItemPasteboardBounds(lastPage, &last);
  GetItemPasteboardBounds(item, &box);

  UIDRef taken;
  const char* sideKey = nullptr;
  if (first.Left().Value() - kTolerance > box.Left().Value()) {
    taken = firstPage;
    sideKey = kLeftPasteboardKey;
  } else if (box.Left().Value() > last.Right().Value() + kTolerance) {
    taken = lastPage;
    sideKey = kRightPasteboardKey;
  } else {
    return -1;
  }
  if (key) PStrCatCStr(key, sideKey);
  InterfacePtr<IDocument> document = DocumentOf(database);
  InterfacePtr<IPageList> pages(document.get(), IID_IPAGELIST);
  return pages ? pages->GetPageIndex(taken.GetUID()) : -1;
}
