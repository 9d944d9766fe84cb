// The run's asset table: every asset file a run resolves for a link, entered once under the
// name the data gave it (a file name, a path or a URL), in the order first met. The asset
// location fills it and uses it as a memory of earlier answers, hits and misses alike; the
// preflight results and reports read it. Process-wide; emptied when a run begins.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"

// A record's source details. For an asset fetched over HTTP they are the transfer's
// status: the transfer error number or the HTTP status, its text, the file the fetch wrote
// to and a value kept with them.
struct AssetSourceInfo {
  // -1 for a record made without details; 200 with an empty path marks a remote asset that
  // still has to be fetched.
  std::int32_t sourceKind = -1;
  PMString data;
  IDFile file;
  // 0 not verified, 1 verified, 2 damaged.
  std::uint32_t verificationState = 0;
};

// AssetRecord::fileType values that the table itself knows.
inline constexpr std::uint32_t kAssetFileGeneric = 0;
inline constexpr std::uint32_t kAssetFileGroupPicture = 1;
inline constexpr std::uint32_t kAssetFileGroupPictureMaster = 2;

inline constexpr std::uint32_t kAssetVerified = 1;
inline constexpr std::uint32_t kAssetDamaged = 2;

// The encoding of a name: 1 UTF-8, anything else the platform's 8-bit encoding.
inline constexpr std::uint16_t kAssetNameUtf8 = 1;

// Room for a path that comes back from the table, terminator included.
inline constexpr std::int32_t kAssetPathSize = 1024;

struct AssetRecord {
  PMString name;  // the key
  PMString path;  // the local file; empty while the asset is missing
  std::uint32_t fileType = kAssetFileGeneric;
  std::uint16_t nameEncoding = kAssetNameUtf8;
  AssetSourceInfo source;
};

// The add-or-update: the record whose name equals name without regard to case gets the
// path and, when given, the source details (its name, type and encoding stay); without one,
// a record with every given field is appended. index, when not null, receives the record's
// position.
void UpdateAssetRecord(const PMString& name, const PMString& path, std::uint16_t nameEncoding,
                       std::uint32_t fileType, const AssetSourceInfo* source, std::uint32_t* index);
// The same from NUL-terminated texts: name in its encoding, path in UTF-8. A null name adds
// nothing.
void AddAssetRecord(const char* name, const char* path, std::uint16_t nameEncoding,
                    std::uint32_t fileType, const AssetSourceInfo* source, std::uint32_t* index);
// Whether a record of the name (in its encoding) exists; then its path as UTF-8 into path
// (kAssetPathSize bytes; a path that does not fit comes back empty, never cut), its type,
// details and position, each where its output is not null.
bool FindAssetRecord(const char* name, char* path, std::uint16_t nameEncoding,
                     std::uint32_t* fileType, AssetSourceInfo* source, std::uint32_t* index);
// The record at the position; false when there is none. Null outputs are skipped.
bool GetAssetRecord(std::uint32_t index, PMString* name, PMString* path,
                    std::uint16_t* nameEncoding, std::uint32_t* fileType, AssetSourceInfo* source);
std::uint32_t AssetRecordCount();
// A record is missing when its path is empty or it was found damaged, else found. Either
// output may be null.
void CountAssets(std::uint32_t* found, std::uint32_t* missing);
// Destroys every record.
void ClearAssetTable();
