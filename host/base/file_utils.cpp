/*
 * Answers questions about files and folders named by Windows paths and takes such paths apart. The
 * functions that touch the disk first convert the path strictly to UTF-8 or UTF-16, and report
 * failure when that cannot be done. Those that split a path work on its text alone: they measure
 * the root, drop the trailing separators and then look for the last separator, in that order, as
 * each step needs the result of the one before.
 */
#include "host/base/file_utils.h"

#include <system_error>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace FileUtils {
namespace {

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

// A path with an unpaired surrogate names no file: the lenient conversion would name a
// different one.
bool ToUtf8Path(const IDFile& file, std::string& utf8) {
  return platform::Utf16ToUtf8Strict(file.GetPath().Text(), utf8);
}

// The length of the path's root: "C:\" 3, "C:" 2, "\" 1, none 0.
std::size_t RootLength(const std::u16string& path) {
  if (path.size() >= 2 && path[1] == u':') {
    return (path.size() > 2 && IsSeparator(path[2])) ? 3 : 2;
  }
  return (!path.empty() && IsSeparator(path[0])) ? 1 : 0;
}

// The end of the path without the separators that end it, never inside the root.
std::size_t EndWithoutTrailingSeparators(const std::u16string& path, std::size_t root) {
  // "C:\a\\" has root 3 and length 6, and ends at 4; "C:\" stays at 3.
  std::size_t end = path.size();
  while (end > root && IsSeparator(path[end - 1])) --end;
  return end;
}

// The position of the separator before the last component, or npos.
std::size_t LastSeparator(const std::u16string& path, std::size_t root, std::size_t end) {
  // i stands one past the character tested, so the unsigned count never drops below zero. The
  // root's own separator is not found: "C:\a\b" gives 4, "C:\a" gives npos.
  for (std::size_t i = end; i > root; --i) {
    if (IsSeparator(path[i - 1])) return i - 1;
  }
  return std::u16string::npos;
}

// A path is shown as it is, never looked up as a string key.
PMString Untranslated(PMString text) {
  text.SetTranslatable(false);
  return text;
}

}  // namespace

// bytes keeps its old content when the path does not convert or the file does not open. After a
// failed read it holds what was read up to then, and the answer is false.
bool ReadWholeFile(std::string_view windowsPath, std::string& bytes) {
  std::u16string wide;
  if (!platform::Utf8ToUtf16Strict(windowsPath, wide)) return false;
  int fd = platform::WOpen(wide.c_str(), platform::kOpenReadOnly | platform::kOpenBinary);
  if (fd < 0) return false;
  bytes.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    int n = platform::Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    // Only a count of zero means the end of the file; a short read is appended and the loop goes
    // on.
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  platform::Close(fd);
  return ok;
}

void GetAppFolder(IDFile* folder) {
  *folder = IDFile::FromUtf8(platform::kApplicationFolder);
}

void GetRoamingAppDataFolder(IDFile* folder) {
  *folder = IDFile::FromUtf8(platform::kRoamingAppDataFolder);
}

// An empty path gets no separator, so the component alone becomes the path. "C:\a" and "C:\a\"
// both give "C:\a\b" for "b".
void AppendPath(IDFile* file, const PMString& component) {
  std::u16string path = file->GetPath().Text();
  if (!path.empty() && !IsSeparator(path.back())) path.push_back(u'\\');
  path += component.Text();
  file->SetPath(WideString(std::move(path)));
}

bool DoesFileExist(const IDFile& file) {
  std::string path;
  return ToUtf8Path(file, path) && platform::Exists(path);
}

bool IsDirectory(const IDFile& file) {
  std::string path;
  return ToUtf8Path(file, path) && platform::IsFolder(path);
}

bool CreateFolderIfNeeded(const IDFile& folder, bool createParents) {
  std::string path;
  if (!ToUtf8Path(folder, path)) return false;
  // A folder that is already there counts as success, whether or not parents may be created.
  if (platform::IsFolder(path)) return true;
  if (!createParents) return platform::CreateFolder(path);
  std::error_code ec;
  return platform::CreateFolders(path, ec);
}

// time is written only when the answer is true.
bool GetModificationDate(const IDFile& file, std::uint32_t* time) {
  std::string path;
  if (!ToUtf8Path(file, path)) return false;
  const std::optional<std::uint32_t> modTime = platform::ModificationTime(path);
  if (!modTime) return false;
  *time = *modTime;
  return true;
}

void GetParentDirectory(const IDFile& file, IDFile& parent, bool keepSeparator) {
  const std::u16string& path = file.GetPath().Text();
  const std::size_t root = RootLength(path);
  const std::size_t end = EndWithoutTrailingSeparators(path, root);
  const std::size_t separator = LastSeparator(path, root, end);
  // Nothing but the root lies above the last component: "C:\a" gives "C:\", and a bare name gives
  // an empty path. keepSeparator makes no difference here.
  if (separator == std::u16string::npos) {
    parent.SetPath(WideString(path.substr(0, root)));
    return;
  }
  if (keepSeparator) {
    // Keeps every separator before the last component: "C:\a\\b" gives "C:\a\\".
    parent.SetPath(WideString(path.substr(0, separator + 1)));
    return;
  }
  // "C:\a\\b" holds two separators before b: neither belongs to the folder.
  std::size_t folderEnd = separator;
  while (folderEnd > root && IsSeparator(path[folderEnd - 1])) --folderEnd;
  // The root is never cut into: for "C:\\a" the separator is at 3, which is also the root's
  // length, and the parent is "C:\".
  parent.SetPath(WideString(path.substr(0, folderEnd > root ? folderEnd : root)));
}

PMString GetFileName(const IDFile& file) {
  const std::u16string& path = file.GetPath().Text();
  const std::size_t root = RootLength(path);
  const std::size_t end = EndWithoutTrailingSeparators(path, root);
  const std::size_t separator = LastSeparator(path, root, end);
  // Without a separator the name starts after the root, so "C:a.txt" gives "a.txt" and "C:\" gives
  // an empty name. "C:\a\b\" gives "b".
  const std::size_t start = separator == std::u16string::npos ? root : separator + 1;
  return Untranslated(PMString(path.substr(start, end - start)));
}

PMString IDFileToPMString(const IDFile& file) {
  return Untranslated(PMString(file.GetPath()));
}

IDFile PMStringToIDFile(const PMString& path) {
  return IDFile(path.GetWideString());
}

}  // namespace FileUtils
