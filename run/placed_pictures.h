// The placed-picture records of a run: each picture, placed document or text proof the run
// put into a frame, with the frame's geometry, so that a later frame that matches an earlier
// one can reuse its placement. A frame placed this way keeps its record's index. The list
// lives for a run; the run's report empties it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/ids.h"
#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

// Of an item's transform: its rotation and skew in degrees and its horizontal and vertical
// scale, in that order. Matching compares them as stored.
inline constexpr int kPlacedTransformValueCount = 4;
// The item's four transform values as a record keeps them; false, writing nothing, when the
// item has no transform.
bool ReadPlacedTransformValues(const UIDRef& item, double* values);

struct PlacedPictureRecord {
  std::uint16_t placement = 0;  // the caller's: the fitting of a pull, 2 for a text proof
  std::int32_t page = 0;        // the caller's: the PDF page of a pull, -1 for none
  PMRect boundsInParent;
  PMRect boundsInPage;
  PMRect overhangBeyondPage;
  PMRect overhangBeyondInset;
  PMString path;  // the file placed, or the text of a proof
  std::uint32_t pageIndex = 0;
  ClassID frameClass;
  PMRect frameBounds;  // in the parent's coordinates; the base of childBounds
  double frameValues[kPlacedTransformValueCount] = {};
  // Zero when the frame has no child.
  ClassID childClass;
  // In the frame's parent's coordinates, its left and top taken from frameBounds' left and
  // top.
  PMRect childBounds;
  double childValues[kPlacedTransformValueCount] = {};
};

// Room for one record inside the list itself; the second moves the records to a block with
// room for 8, which grows by half when full.
class PlacedPictureList {
 public:
  std::uint32_t Count() const { return static_cast<std::uint32_t>(records_.size()); }
  std::uint32_t Capacity() const { return capacity_; }
  bool InInlineRoom() const { return capacity_ == 1; }
  PlacedPictureRecord& operator[](std::uint32_t i) { return records_[i]; }
  const PlacedPictureRecord& operator[](std::uint32_t i) const { return records_[i]; }
  // Answers the new record's index.
  std::int32_t Append(PlacedPictureRecord record);
  // Destroys the records of [first, end).
  void Destroy(std::uint32_t first, std::uint32_t end);
  // Destroys every record; the room stays.
  void Clear() { records_.clear(); }

 private:
  std::vector<PlacedPictureRecord> records_;
  std::uint32_t capacity_ = 1;
};

PlacedPictureList& PlacedPictures();

// Records the frame with the path (taken over) and the caller's two values; answers the new
// record's index, or -1, recording nothing, when the frame's database, geometry or
// hierarchy cannot be had.
std::int32_t RecordPlacedPicture(const UIDRef& frame, PMString path, std::uint16_t placement,
                                 std::int32_t page);
// The same with the file's path.
std::int32_t RecordPlacedPictureFile(const UIDRef& frame, const IDFile& file,
                                     std::uint16_t placement, std::int32_t page);

void VORAClearPlacedPictures();
void VORADestroyPlacedPictures(std::uint32_t first, std::uint32_t end);
void VORACopyPlacedPictureRecord(PlacedPictureRecord* target, const PlacedPictureRecord& source);
