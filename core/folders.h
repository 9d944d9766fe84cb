// The plug-in's folders. Everything the plug-in keeps for itself lives under one maker
// folder, chosen once at start-up: beside the host's plug-ins when the installation carries
// a shared configuration there, otherwise in the user's roaming application-data folder.
//
//   maker folder     application folder\Plug-Ins\Quorvel, or roaming folder\Quorvel
//   preferences      maker folder\Config
//   product folder   maker folder\Voltrane Tag Display
//   index files      product folder\Index Files
//   work folders     product folder\<name>, such as TempFiles
//   Options          application folder\Plug-Ins\Quorvel\Options\VDP or \Catalog, always
//
// Folder creation failures are not reported: a later file operation in the folder fails
// with its own code.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"

inline constexpr const char* kPlugInsFolderName = "Plug-Ins";
inline constexpr const char* kMakerFolderName = "Quorvel";
inline constexpr const char* kConfigFolderName = "Config";
inline constexpr const char* kProductFolderName = "Voltrane Tag Display";
inline constexpr const char* kIndexFilesFolderName = "Index Files";
inline constexpr const char* kTempFilesFolderName = "TempFiles";
inline constexpr const char* kOptionsFolderName = "Options";
inline constexpr const char* kVdpOptionsFolderName = "VDP";
inline constexpr const char* kCatalogOptionsFolderName = "Catalog";

// Sets Globals().dataFolderIsApp: whether application folder\Plug-Ins\Quorvel\Config is a
// folder. Called once at start-up, before anything asks for a folder; a Config folder added
// or removed later is noticed at the next start.
void InitDataFolderMode();

// The maker folder; creates nothing.
void GetMakerFolder(IDFile& folder);
// The scripted Options menus, always under the application's plug-ins folder: "VDP" for
// product mode 0, "Catalog" for 1, the "Options" folder itself for any other mode. Creates
// nothing.
void GetOptionsFolder(std::int16_t productMode, IDFile& folder);
// product folder\Index Files, creating each level from the maker folder on that is missing.
void GetIndexFilesFolder(IDFile& folder);
// product folder\name, creating each level from the maker folder on that is missing (and
// the application's Plug-Ins folder, when the maker folder lies in it). Answers 0.
std::int16_t VORAGetWorkFolder(IDFile& folder, const char* name);

// Copies the files of source into destination (created when missing), and with recurse
// set its folders too, each into destination\its name. Files whose names begin with '.'
// are skipped; a file that already exists at the destination is a failure. A symbolic link
// to a folder is not followed: the copy stays inside the tree it was given. Answers 1 when
// the source does not exist, and 1 with the file system's description of the failure in
// errorText at the first failure (files copied before it stay); else 0.
std::int16_t CopyFolderRecursive(const IDFile& source, const IDFile& destination,
                                 std::int16_t recurse, PMString& errorText);
