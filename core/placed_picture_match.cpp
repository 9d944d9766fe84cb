/*
 * Looks through the run's list of placed pictures for the first record that a frame repeats, and
 * reports its index. The file variant only turns a path into a name; the search then tries the
 * records one by one, and each trial compares name and page key before it measures the frame. An
 * engine-wide switch then chooses between the full geometry comparison and the shorter one of
 * bounds and template page.
 */
#include "core/placed_picture_match.h"

#include <cmath>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/item_page_info.h"
#include "core/name_fold.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "run/placed_pictures.h"
#include "run/run_queries.h"

namespace {

// A difference must lie below this limit, so coordinates that differ by rounding alone still
// agree.
constexpr double kTolerance = 1e-8;
constexpr std::uint16_t kKindWithChild = 4;

bool Near(double a, double b) {
  return std::fabs(a - b) < kTolerance;
}
bool Near(PMReal a, PMReal b) {
  return Near(a.Value(), b.Value());
}

bool SameValues(const double* a, const double* b) {
  // One value outside the tolerance settles the answer. A NaN on either side fails the comparison
  // and so counts as a mismatch.
  for (int i = 0; i < kPlacedTransformValueCount; ++i)
    if (!Near(a[i], b[i])) return false;
  return true;
}

// No side of the entry's overhang lies above the item's.
bool OverhangWithin(const PMRect& entry, const PMRect& item) {
  // The test works one way only: an entry's side of 5 passes against the item's 7, but 7 against 5
  // fails.
  return entry.Top() <= item.Top() + kTolerance && entry.Left() <= item.Left() + kTolerance &&
         entry.Bottom() <= item.Bottom() + kTolerance && entry.Right() <= item.Right() + kTolerance;
}

bool GeometryMatches(const PlacedPictureRecord& entry, const UIDRef& item, const PMRect& bounds,
                     const double* values, std::uint16_t kind) {
  IDataBase* database = item.GetDataBase();
  PMRect page;
  PMRect inset;
  GetItemOverhangBeyondPage(&page, item);
  GetItemOverhangBeyondInset(&inset, item);
  if (!Near(entry.boundsInParent.Height(), bounds.Height()) ||
      !Near(entry.boundsInParent.Width(), bounds.Width()) ||
      !OverhangWithin(entry.overhangBeyondPage, page) ||
      !OverhangWithin(entry.overhangBeyondInset, inset) ||
      entry.frameClass != database->GetClass(item.GetUID()) ||
      !SameValues(entry.frameValues, values) || entry.placement != kind)
    return false;
  // Kinds other than 4 are decided by the frame's own values; the child is not looked at.
  if (kind != kKindWithChild) return true;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return false;
  const UIDRef child(database, hierarchy->GetChildUID(0));
  double childValues[kPlacedTransformValueCount] = {};
  if (entry.childClass != database->GetClass(child.GetUID()) ||
      !ReadPlacedTransformValues(child, childValues) || !SameValues(entry.childValues, childValues))
    return false;
  PMRect childBounds;
  GetItemBoundsInParent(&childBounds, child);
  // The entry's child corner is relative to the frame, so a moved pair still agrees here: frame
  // top 100 with child top 110 gives 10, as does 300 with 310.
  return Near(childBounds.Top() - bounds.Top(), entry.childBounds.Top()) &&
         Near(childBounds.Left() - bounds.Left(), entry.childBounds.Left());
}

// The item's page within the template: its page index modulo the template's page count, the
// index itself while the count is 0.
std::uint32_t TemplatePagePosition(const UIDRef& item) {
  // The call takes the reference by pointer, so it gets a copy and the caller's constant item is
  // not exposed to it.
  UIDRef owner = item;
  std::uint32_t pageIndex = 0;
  VORAGetItemPageInfo(&owner, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
  std::int32_t count = 0;
  VORARunGetTemplatePageCount(&count);
  // With 3 template pages, page index 7 gives 7 % 3 = 1. The test on the count keeps zero out of
  // the modulo.
  return count > 0 ? pageIndex % static_cast<std::uint32_t>(count) : pageIndex;
}

}  // namespace

bool VORAMatchGroupPictureEntry(std::uint32_t entry, const UIDRef& item, const PMString& name,
                                std::uint16_t kind, std::uint32_t pageKey) {
  const PlacedPictureList& list = PlacedPictures();
  // The index must be checked before the record is fetched, and the geometry tests below read
  // through the item's database.
  if (entry >= list.Count() || !item.GetDataBase()) return false;
  const PlacedPictureRecord& record = list[entry];
  if (!SameNameWithoutCase(record.path, name) || static_cast<std::uint32_t>(record.page) != pageKey)
    return false;
  PMRect bounds;
  GetItemBoundsInParent(&bounds, item);
  double values[kPlacedTransformValueCount] = {};
  if (!ReadPlacedTransformValues(item, values)) return false;
  if (Globals().matchPlacedGeometry) return GeometryMatches(record, item, bounds, values, kind);
  return record.boundsInParent == bounds && TemplatePagePosition(item) == record.pageIndex;
}

bool VORAFindGroupPictureEntry(const UIDRef& item, const PMString& name, std::uint16_t kind,
                               std::int32_t* index, std::uint32_t pageKey) {
  const std::uint32_t count = PlacedPictures().Count();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (VORAMatchGroupPictureEntry(i, item, name, kind, pageKey)) {
      // A caller that needs only the yes or no may pass null for index.
      if (index) *index = static_cast<std::int32_t>(i);
      return true;
    }
  }
  if (index) *index = -1;
  return false;
}

bool VORAFindGroupPictureEntryForFile(const UIDRef& item, const IDFile& file, std::uint16_t kind,
                                      std::int32_t* index, std::uint32_t pageKey) {
  return VORAFindGroupPictureEntry(item, PMString(file.GetUtf8Path().c_str()), kind, index,
                                   pageKey);
}
