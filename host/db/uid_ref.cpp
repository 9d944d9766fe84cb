/*
 * Answers whether a reference names a living object, and edits a UID list by index.
 */
#include "host/db/uid_ref.h"

#include <algorithm>

#include "host/db/database.h"

bool UIDRef::ExistsInDB() const {
  return IsValid() && database_->IsValidUID(uid_);
}

UIDList::UIDList(const UIDRef& ref) : database_(ref.GetDataBase()) {
  if (ref.IsValid()) uids_.push_back(ref.GetUID());
}

std::int32_t UIDList::Location(UID uid) const {
  auto it = std::find(uids_.begin(), uids_.end(), uid);
  return it == uids_.end() ? -1 : static_cast<std::int32_t>(it - uids_.begin());
}

void UIDList::Insert(UID uid, std::int32_t index) {
  // Out-of-range indexes are pulled in: with 3 UIDs, -1 inserts at the front and 9 at the end.
  // Remove ignores such indexes instead.
  index = std::clamp(index, 0, Length());
  uids_.insert(uids_.begin() + index, uid);
}

void UIDList::Remove(std::int32_t index) {
  if (index < 0 || index >= Length()) return;
  uids_.erase(uids_.begin() + index);
}
