// Windows paths and this machine's paths.
//
// The plug-in and the host see only Windows paths. They are mapped to this machine's
// paths at the system-call edge, the way Wine does: Z: is the root of this machine
// (Z:\home\ann\x.ddf is /home/ann/x.ddf) and C: is the session's user folder. Other drives
// and UNC paths fail as a missing volume (ENOENT). Letter case is kept; drive letters
// ignore case. '\' and '/' are both separators here. A path without a drive is relative
// to the process's current folder; one that begins with a separator is rooted on Z:.
// With one current folder for the process, a drive-relative path (C:x) is taken from the
// drive's root. Nothing else is resolved: '.', '..' and symbolic links are the kernel's.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The native folder that drive C: stands for. Set by the session before anything reaches
// the file system (vtd's user-folder option; a fresh temporary folder in each test). It is
// held absolute and lexically normal (a relative folder is taken from the current folder;
// '.', '..' and repeated separators are resolved as text, links are not); until it is set,
// drive C: is a missing volume.
void SetUserFolder(const std::string& nativeFolder);
const std::string& UserFolder();

// Windows path (UTF-8) to native path; false when the path names a missing volume
// (another drive, a UNC path), is empty or holds a NUL (or, in UTF-16, an unpaired
// surrogate). A relative path stays relative, for the kernel to take from the current
// folder.
bool ToNativePath(std::string_view windowsPath, std::string& nativePath);
bool ToNativePath(std::u16string_view windowsPath, std::string& nativePath);

// Native path to Windows path (UTF-8): a path inside the user folder becomes a C: path,
// any other absolute path a Z: path; a relative native path is taken from the current
// folder first.
std::string FromNativePath(std::string_view nativePath);

// Fixed places on drive C:, as Windows paths without a trailing separator.
inline constexpr const char* kApplicationFolder = "C:\\Program Files\\Host";
inline constexpr const char* kRoamingAppDataFolder = "C:\\Users\\User\\AppData\\Roaming";

}  // namespace platform
