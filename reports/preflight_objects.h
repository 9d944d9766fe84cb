// The preflight object list: per frame that a preflight pass met, which assets (and which
// page of each) it would use, and the clones made for them ahead of a merge. Process-wide;
// the frame pull fills it, the preflight results store and read it, the walker skips the
// clone groups it lists.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_string.h"

// One asset and asset page used by a frame.
struct PreflightCloneEntry {
  std::uint32_t assetIndex = 0;  // into the run's asset table, or the read asset entries
  UID cloneUID = kInvalidUID;    // the clone frame; none until a clone is made
  std::uint32_t useCount = 0;
  std::int32_t page = 0;  // the page of a multi-page asset such as a PDF file
  std::uint32_t groupPictureFlag = 0;
  UID placedItemUID = kInvalidUID;  // what the placement made inside the clone
  std::uint16_t linksFlag = 0;      // the placed item itself carries links

  friend bool operator==(const PreflightCloneEntry&, const PreflightCloneEntry&) = default;
};

// The clone entries of a record: the first lives in the record itself, so that the common
// frame with one asset takes no block of its own.
class PreflightCloneEntries {
 public:
  std::uint32_t Count() const { return count_; }
  PreflightCloneEntry& operator[](std::uint32_t i) { return i == 0 ? first_ : more_[i - 1]; }
  const PreflightCloneEntry& operator[](std::uint32_t i) const {
    return i == 0 ? first_ : more_[i - 1];
  }
  void Append(const PreflightCloneEntry& entry);
  // Whether the entries have left the record for a block of their own.
  bool OutsideRecord() const { return count_ > 1; }

 private:
  PreflightCloneEntry first_;
  std::vector<PreflightCloneEntry> more_;
  std::uint32_t count_ = 0;
};

struct PreflightObjectRecord {
  UID frameUID = kInvalidUID;
  // The untouched copy of the frame made before cloning; none while there is none.
  UID referenceCopyUID = kInvalidUID;
  PreflightCloneEntries clones;
};

// The list's room starts at 8 records and grows by half (8, 12, 18, 27, ...).
class PreflightObjectList {
 public:
  std::uint32_t Count() const { return static_cast<std::uint32_t>(records_.size()); }
  std::uint32_t Capacity() const { return capacity_; }
  PreflightObjectRecord& operator[](std::uint32_t i) { return records_[i]; }
  const PreflightObjectRecord& operator[](std::uint32_t i) const { return records_[i]; }
  // A record's frame UID stays as it was appended.
  void Append(PreflightObjectRecord record);
  // Frees every record with its clone entries; the room goes too.
  void Clear();
  // Frees the record at the index with its clone entries; later records move up one.
  void RemoveAt(std::uint32_t i);
  // The first record of the frame, or null.
  PreflightObjectRecord* Find(UID frame);

 private:
  std::vector<PreflightObjectRecord> records_;
  std::unordered_map<UID::ValueType, std::uint32_t> firstOfFrame_;
  std::uint32_t capacity_ = 0;
};

PreflightObjectList& PreflightObjects();

// The record of the frame, or null.
PreflightObjectRecord* FindPreflightObjectRecord(UID frame);

// Counts one use of the asset's page by the frame: the frame's entry for that asset and page
// counts one more, or a new entry with one use is added (and a new record for a frame met
// for the first time).
void AddPreflightAssetUse(UID frame, std::uint32_t assetIndex, std::int32_t page);

// Whether the UID is the clone frame of some record's entry: a clone group, which walks
// outside the clone pass leave alone.
bool IsPreflightCloneUID(UID uid);

// One asset of preflight results read back from a document: the asset table's record as
// it was stored, the clone entries' asset indexes pointing into this list once read.
struct PreflightAssetEntry {
  PMString path;  // empty for an asset that was missing
  PMString data;  // the name the data gave
  PMString status;
  std::int32_t fileType = 0;
};

// Rebuilt by every read of stored results.
std::vector<PreflightAssetEntry>& PreflightAssetEntries();

// Frees the asset entries and the object list with its clone entries.
void ClearPreflightLists();
