/*
 * Keeps one process-wide list of asset records and a map from each case-folded name to a position
 * in it. Records enter through UpdateAssetRecord, which keeps list and map in step; name lookups
 * go through the map, reads by position straight to the list. Records are never removed singly, so
 * a position holds until ClearAssetTable empties both.
 */
#include "reports/asset_table.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/name_fold.h"

namespace {

struct AssetTable {
  std::vector<AssetRecord> records;
  // The folded name of every record to its position: the table never holds two records
  // of one folded name, so the first match is the only one.
  std::unordered_map<std::u16string, std::uint32_t> byName;
};

AssetTable& Table() {
  static AssetTable table;
  return table;
}

// Decodes the name before it is folded, so the key depends on the text and not on its bytes; an
// encoding of 0 or 2 takes the 8-bit path.
PMString NameText(const char* name, std::uint16_t encoding) {
  return encoding == kAssetNameUtf8 ? PMString(name) : PMString::FromPlatform(name);
}

// A miss leaves *position alone. The answer points into the vector, so it must be used before the
// next append or clear, either of which can invalidate it.
const AssetRecord* Find(const PMString& name, std::uint32_t* position) {
  AssetTable& table = Table();
  const auto found = table.byName.find(FoldNameCase(name));
  if (found == table.byName.end()) return nullptr;
  if (position != nullptr) *position = found->second;
  return &table.records[found->second];
}

}  // namespace

void UpdateAssetRecord(const PMString& name, const PMString& path, std::uint16_t nameEncoding,
                       std::uint32_t fileType, const AssetSourceInfo* source,
                       std::uint32_t* index) {
  AssetTable& table = Table();
  std::u16string key = FoldNameCase(name);
  const auto found = table.byName.find(key);
  // With "Logo.tif" at position 0, an update for "LOGO.TIF" lands here: record 0 gets the new
  // path, keeps its spelling, and no second record appears.
  if (found != table.byName.end()) {
    AssetRecord& record = table.records[found->second];
    record.path = path;
    if (source != nullptr) record.source = *source;
    if (index != nullptr) *index = found->second;
    return;
  }
  AssetRecord record;
  record.name = name;
  record.path = path;
  record.fileType = fileType;
  record.nameEncoding = nameEncoding;
  if (source != nullptr) record.source = *source;
  // Taken before the append, the size is the new record's position: 3 when three records exist.
  const auto position = static_cast<std::uint32_t>(table.records.size());
  table.records.push_back(std::move(record));
  table.byName.emplace(std::move(key), position);
  if (index != nullptr) *index = position;
}

void AddAssetRecord(const char* name, const char* path, std::uint16_t nameEncoding,
                    std::uint32_t fileType, const AssetSourceInfo* source, std::uint32_t* index) {
  if (name == nullptr) return;
  UpdateAssetRecord(NameText(name, nameEncoding), PMString(path != nullptr ? path : ""),
                    nameEncoding, fileType, source, index);
}

bool FindAssetRecord(const char* name, char* path, std::uint16_t nameEncoding,
                     std::uint32_t* fileType, AssetSourceInfo* source, std::uint32_t* index) {
  if (name == nullptr) return false;
  const AssetRecord* record = Find(NameText(name, nameEncoding), index);
  if (record == nullptr) return false;
  if (path != nullptr) {
    const std::string text = record->path.GetUtf8String();
    // The strict comparison leaves a byte for the terminator: 1023 bytes fit, 1024 do not and come
    // back as an empty path, with the answer still true.
    const bool fits = text.size() < static_cast<std::size_t>(kAssetPathSize);
    std::memcpy(path, text.c_str(), fits ? text.size() + 1 : 1);
    if (!fits) path[0] = 0;
  }
  if (fileType != nullptr) *fileType = record->fileType;
  if (source != nullptr) *source = record->source;
  return true;
}

bool GetAssetRecord(std::uint32_t index, PMString* name, PMString* path,
                    std::uint16_t* nameEncoding, std::uint32_t* fileType, AssetSourceInfo* source) {
  const AssetTable& table = Table();
  if (index >= table.records.size()) return false;
  const AssetRecord& record = table.records[index];
  if (name != nullptr) *name = record.name;
  if (path != nullptr) *path = record.path;
  if (nameEncoding != nullptr) *nameEncoding = record.nameEncoding;
  if (fileType != nullptr) *fileType = record.fileType;
  if (source != nullptr) *source = record.source;
  return true;
}

std::uint32_t AssetRecordCount() {
  return static_cast<std::uint32_t>(Table().records.size());
}

void CountAssets(std::uint32_t* found, std::uint32_t* missing) {
  std::uint32_t hits = 0;
  std::uint32_t misses = 0;
  for (const AssetRecord& record : Table().records) {
    // A path not verified yet counts as found; a remote asset waiting to be fetched has no path
    // and counts as missing.
    if (record.path.IsEmpty() || record.source.verificationState == kAssetDamaged) {
      ++misses;
    } else {
      ++hits;
    }
  }
  if (found != nullptr) *found = hits;
  if (missing != nullptr) *missing = misses;
}

void ClearAssetTable() {
  Table() = AssetTable();
}
