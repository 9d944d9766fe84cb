// The host's file utilities. Paths are Windows paths (IDFile, or UTF-8 text); the
// platform maps them to this machine's paths. Both '\' and '/' separate components, as they
// do at the system-call edge; the utilities themselves add '\'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"

namespace FileUtils {

// Reads a whole file into bytes; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view windowsPath, std::string& bytes);

// The host's application folder (with its "Plug-Ins" folder) and the user's roaming
// application-data folder, without a trailing separator.
void GetAppFolder(IDFile* folder);
void GetRoamingAppDataFolder(IDFile* folder);

// Appends one component: a '\' goes between when the path is non-empty and does not
// already end with a separator.
void AppendPath(IDFile* file, const PMString& component);

// A file or a folder exists at the path (a symbolic link counts for what it leads to).
bool DoesFileExist(const IDFile& file);
bool IsDirectory(const IDFile& file);

// Creates the folder when it is missing, with its missing parents when asked; true when
// the folder exists afterwards.
bool CreateFolderIfNeeded(const IDFile& folder, bool createParents = false);

// The modification time in whole seconds since 1970; a later change gives a greater value.
// False when the file does not exist.
bool GetModificationDate(const IDFile& file, std::uint32_t* time);

// The folder that holds the file or folder: the path before its last component (separators
// that end the path are not a component). With keepSeparator the separator before the
// component stays. A root keeps its separator either way ("C:\x" gives "C:\"), since "C:"
// alone would mean the drive's current folder. A bare name has no folder: empty.
void GetParentDirectory(const IDFile& file, IDFile& parent, bool keepSeparator = false);
// The last component (separators that end the path are not a component).
PMString GetFileName(const IDFile& file);

PMString IDFileToPMString(const IDFile& file);
IDFile PMStringToIDFile(const PMString& path);

}  // namespace FileUtils
