#include "reports/preflight_objects.h"

#include <utility>

void PreflightCloneEntries::Append(const PreflightCloneEntry& entry) {
  if (count_ == 0) {
    first_ = entry;
  } else {
    more_.push_back(entry);
  }
  ++count_;
}

void PreflightObjectList::Append(PreflightObjectRecord record) {
  if (records_.size() == capacity_) {
    capacity_ = capacity_ == 0 ? 8 : capacity_ + capacity_ / 2;
    records_.reserve(capacity_);
  }
  firstOfFrame_.emplace(record.frameUID.Get(), static_cast<std::uint32_t>(records_.size()));
  records_.push_back(std::move(record));
}

PreflightObjectRecord* PreflightObjectList::Find(UID frame) {
  const auto found = firstOfFrame_.find(frame.Get());
  return found == firstOfFrame_.end() ? nullptr : &records_[found->second];
}

void PreflightObjectList::Clear() {
  records_ = {};
  firstOfFrame_ = {};
  capacity_ = 0;
}

void PreflightObjectList::RemoveAt(std::uint32_t i) {
  if (i >= records_.size()) return;
  records_.erase(records_.begin() + i);
  firstOfFrame_.clear();
  for (std::uint32_t n = 0; n < records_.size(); ++n)
    firstOfFrame_.emplace(records_[n].frameUID.Get(), n);
}

PreflightObjectList& PreflightObjects() {
  static PreflightObjectList list;
  return list;
}

PreflightObjectRecord* FindPreflightObjectRecord(UID frame) {
  return PreflightObjects().Find(frame);
}

void AddPreflightAssetUse(UID frame, std::uint32_t assetIndex, std::int32_t page) {
  PreflightCloneEntry use;
  use.assetIndex = assetIndex;
  use.useCount = 1;
  use.page = page;
  PreflightObjectRecord* record = FindPreflightObjectRecord(frame);
  if (record == nullptr) {
    PreflightObjectRecord added;
    added.frameUID = frame;
    added.clones.Append(use);
    PreflightObjects().Append(std::move(added));
    return;
  }
  for (std::uint32_t i = 0; i < record->clones.Count(); ++i) {
    PreflightCloneEntry& entry = record->clones[i];
    if (entry.assetIndex == assetIndex && entry.page == page) {
      ++entry.useCount;
      return;
    }
  }
  record->clones.Append(use);
}

bool IsPreflightCloneUID(UID uid) {
  if (uid == kInvalidUID) return false;
  const PreflightObjectList& list = PreflightObjects();
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    const PreflightCloneEntries& clones = list[i].clones;
    for (std::uint32_t j = 0; j < clones.Count(); ++j) {
      if (clones[j].cloneUID == uid) return true;
    }
  }
  return false;
}

std::vector<PreflightAssetEntry>& PreflightAssetEntries() {
  static std::vector<PreflightAssetEntry> entries;
  return entries;
}

void ClearPreflightLists() {
  PreflightAssetEntries() = {};
  PreflightObjects().Clear();
}
