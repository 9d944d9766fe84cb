/*
 * Captures the geometry of a frame and its first child at placing time and keeps it in one list
 * shared by the whole program. RecordPlacedPicture fills a record completely before appending it,
 * so a refused frame leaves the list untouched. The index it answers is a position in that list
 * and holds until records before it are destroyed or the list is cleared.
 */
#include "run/placed_pictures.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "core/geometry.h"
#include "core/item_page_info.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/object/interface_ptr.h"

bool ReadPlacedTransformValues(const UIDRef& item, double* values) {
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item);
  if (!transform) return false;
  const PMMatrix m = transform->GetInnerToParentMatrix();
  const double a = m.A().Value();
  const double b = m.B().Value();
  const double c = m.C().Value();
  const double d = m.D().Value();
  // The scales and the skew come from the matrix, the rotation from the transform itself. For a =
  // 2, b = 0, c = 1, d = 1 the horizontal scale is 2, the determinant 2, the skew atan2(2, 2) = 45
  // degrees and the vertical scale 2 / 2 = 1.
  const double xScale = std::hypot(a, b);
  const double determinant = a * d - b * c;
  values[0] = transform->GetRotationAngle().Value();
  values[1] = std::atan2(a * c + b * d, determinant) * 180 / std::numbers::pi;
  values[2] = xScale;
  // A mirrored item has a negative determinant and so a negative vertical scale. A horizontal
  // scale of 0 would divide by zero and gives 0 instead.
  values[3] = xScale == 0 ? 0 : determinant / xScale;
  return true;
}

std::int32_t PlacedPictureList::Append(PlacedPictureRecord record) {
  if (records_.size() == capacity_) {
    // The room goes 1, 8, 12, 18. Growing moves the records, so a reference to one must not be
    // kept across an append.
    capacity_ = capacity_ < 4 ? 8 : capacity_ + capacity_ / 2;
    records_.reserve(capacity_);
  }
  records_.push_back(std::move(record));
  return static_cast<std::int32_t>(records_.size() - 1);
}

void PlacedPictureList::Destroy(std::uint32_t first, std::uint32_t end) {
  if (end > Count()) end = Count();
  if (first >= end) return;
  // Later records move down: destroying [1, 3) of five turns record 3 into record 1.
  records_.erase(records_.begin() + first, records_.begin() + end);
}

PlacedPictureList& PlacedPictures() {
  static PlacedPictureList list;
  return list;
}

std::int32_t RecordPlacedPicture(const UIDRef& frame, PMString path, std::uint16_t placement,
                                 std::int32_t page) {
  IDataBase* database = frame.GetDataBase();
  if (database == nullptr || !database->IsValidUID(frame.GetUID())) return -1;
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(frame);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!geometry || !hierarchy) return -1;

  PlacedPictureRecord record;
  record.placement = placement;
  record.page = page;
  record.path = std::move(path);
  GetItemBoundsInParent(&record.boundsInParent, frame);
  GetItemBoundsInPage(&record.boundsInPage, frame);
  GetItemOverhangBeyondPage(&record.overhangBeyondPage, frame);
  GetItemOverhangBeyondInset(&record.overhangBeyondInset, frame);
  record.frameClass = database->GetClass(frame.GetUID());
  record.frameBounds = record.boundsInParent;
  // The answer is not needed: without a transform the four values keep their zeros.
  ReadPlacedTransformValues(frame, record.frameValues);
  if (hierarchy->GetChildCount() > 0) {
    const UIDRef child(database, hierarchy->GetChildUID(0));
    record.childClass = database->GetClass(child.GetUID());
    PMRect bounds;
    GetItemBoundsInParent(&bounds, child);
    record.childBounds =
        PMRect(bounds.Left() - record.frameBounds.Left(), bounds.Top() - record.frameBounds.Top(),
               bounds.Right(), bounds.Bottom());
    ReadPlacedTransformValues(child, record.childValues);
  }
  UIDRef item = frame;
  std::uint32_t pageIndex = 0;
  VORAGetItemPageInfo(&item, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
  record.pageIndex = pageIndex;
  return PlacedPictures().Append(std::move(record));
}

std::int32_t RecordPlacedPictureFile(const UIDRef& frame, const IDFile& file,
                                     std::uint16_t placement, std::int32_t page) {
  return RecordPlacedPicture(frame, PMString(file.GetUtf8Path()), placement, page);
}

void VORAClearPlacedPictures() {
  PlacedPictures().Clear();
}

void VORADestroyPlacedPictures(std::uint32_t first, std::uint32_t end) {
  PlacedPictures().Destroy(first, end);
}

void VORACopyPlacedPictureRecord(PlacedPictureRecord* target, const PlacedPictureRecord& source) {
  if (target != nullptr) *target = source;
}
