// UIDRef and UIDList: how the host names persistent objects. A UIDRef is a database and a
// UID in it; the invalid reference has a null database and UID 0, and a reference with
// either half missing names nothing. A UIDList is one database and UIDs in it, copied by
// value.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/ids.h"

namespace host {
class Database;
}
using IDataBase = host::Database;

class UIDRef {
 public:
  constexpr UIDRef() = default;
  constexpr UIDRef(IDataBase* database, UID uid) : database_(database), uid_(uid) {}

  IDataBase* GetDataBase() const { return database_; }
  UID GetUID() const { return uid_; }
  // Both halves set. Whether the object exists is the database's question (ExistsInDB).
  bool IsValid() const { return database_ != nullptr && uid_ != kInvalidUID; }
  // Names an object that the database holds now.
  bool ExistsInDB() const;

  friend bool operator==(const UIDRef&, const UIDRef&) = default;

 private:
  IDataBase* database_ = nullptr;
  UID uid_ = kInvalidUID;
};

inline constexpr UIDRef kInvalidUIDRef{};

class UIDList {
 public:
  UIDList() = default;
  explicit UIDList(IDataBase* database) : database_(database) {}
  UIDList(IDataBase* database, UID uid) : database_(database), uids_{uid} {}
  // A list of the one object (empty when the reference is invalid).
  explicit UIDList(const UIDRef& ref);

  IDataBase* GetDataBase() const { return database_; }
  std::int32_t Length() const { return static_cast<std::int32_t>(uids_.size()); }
  bool IsEmpty() const { return uids_.empty(); }
  UID At(std::int32_t index) const { return uids_.at(static_cast<std::size_t>(index)); }
  UID operator[](std::int32_t index) const { return At(index); }
  UIDRef GetRef(std::int32_t index) const { return UIDRef(database_, At(index)); }
  // The index of the UID, or -1.
  std::int32_t Location(UID uid) const;
  bool Contains(UID uid) const { return Location(uid) >= 0; }

  void Append(UID uid) { uids_.push_back(uid); }
  void Insert(UID uid, std::int32_t index);
  void Remove(std::int32_t index);
  void Clear() { uids_.clear(); }

  const std::vector<UID>& UIDs() const { return uids_; }
  std::vector<UID>::const_iterator begin() const { return uids_.begin(); }
  std::vector<UID>::const_iterator end() const { return uids_.end(); }

  friend bool operator==(const UIDList&, const UIDList&) = default;

 private:
  IDataBase* database_ = nullptr;
  std::vector<UID> uids_;
};
