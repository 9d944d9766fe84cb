#include "platform/paths.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/text.h"

namespace platform {
namespace {

std::string& UserFolderSlot() {
  static std::string folder;
  return folder;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The kernel's current folder; empty when it cannot be had (removed, or not reachable).
std::string NativeCurrentFolder() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Appends a Windows path tail as native text: every separator becomes '/'.
void AppendNative(std::string_view tail, std::string& out) {
  for (char c : tail) out.push_back(c == '\\' ? '/' : c);
}

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// An absolute folder without '.', '..' or repeated separators, so that the native paths
// the file system gives back under it begin with it.
std::string LexicallyNormal(std::string_view absolute) {
  std::vector<std::string_view> parts;
  while (!absolute.empty()) {
    const std::size_t slash = absolute.find('/');
    const std::string_view part = absolute.substr(0, slash);
    absolute.remove_prefix(slash == std::string_view::npos ? absolute.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string folder;
  for (std::string_view part : parts) {
    folder.push_back('/');
    folder.append(part);
  }
  return folder.empty() ? "/" : folder;
}

}  // namespace

void SetUserFolder(const std::string& nativeFolder) {
  if (nativeFolder.empty()) {
    UserFolderSlot().clear();
    return;
  }
  // Held absolute, so that native paths coming back from the file system can be
  // recognised as inside it whatever the current folder is later.
  std::string folder = nativeFolder;
  if (folder.front() != '/') folder = NativeCurrentFolder() + "/" + folder;
  UserFolderSlot() = LexicallyNormal(folder);
}

const std::string& UserFolder() {
  return UserFolderSlot();
}

bool ToNativePath(std::string_view windowsPath, std::string& nativePath) {
  // A NUL would silently cut the name at the system call; no Windows name holds one.
  if (windowsPath.empty() || windowsPath.find('\0') != std::string_view::npos) return false;

  std::string native;
  if (windowsPath.size() >= 2 && windowsPath[1] == ':' && IsAsciiLetter(windowsPath[0])) {
    const char drive = windowsPath[0];
    // With one current folder for the process, a drive-relative path ("C:x") is taken
    // from the root of its drive.
    std::string_view tail = windowsPath.substr(2);
    while (!tail.empty() && IsSeparator(tail.front())) tail.remove_prefix(1);
    if (drive == 'z' || drive == 'Z') {
      native = "/";
    } else if (drive == 'c' || drive == 'C') {
      const std::string& user = UserFolder();
      if (user.empty()) return false;  // no user folder: drive C: is a missing volume
      native = user;
      if (!tail.empty() && native.back() != '/') native.push_back('/');
    } else {
      return false;
    }
    AppendNative(tail, native);
  } else if (IsSeparator(windowsPath[0])) {
    // Two separators begin a UNC name (\\server\share, \\?\..., \\.\...): no such volume.
    if (windowsPath.size() >= 2 && IsSeparator(windowsPath[1])) return false;
    AppendNative(windowsPath, native);
  } else {
    // Relative to the current folder: the kernel resolves it there.
    AppendNative(windowsPath, native);
  }
  nativePath = std::move(native);
  return true;
}

bool ToNativePath(std::u16string_view windowsPath, std::string& nativePath) {
  std::string utf8;
  if (!Utf16ToUtf8Strict(windowsPath, utf8)) return false;
  return ToNativePath(std::string_view(utf8), nativePath);
}

std::string FromNativePath(std::string_view nativePath) {
  std::string absolute;
  if (!nativePath.empty() && nativePath.front() == '/') {
    absolute = nativePath;
  } else {
    absolute = WithoutTrailingSlashes(NativeCurrentFolder());
    if (absolute.empty()) absolute = "/";
    if (!nativePath.empty()) {
      if (absolute.back() != '/') absolute.push_back('/');
      absolute.append(nativePath);
    }
  }

  std::string windows;
  std::string_view tail = absolute;
  const std::string& user = UserFolder();
  const bool inUserFolder = !user.empty() && user != "/" && tail.substr(0, user.size()) == user &&
                            (tail.size() == user.size() || tail[user.size()] == '/');
  if (inUserFolder) {
    windows = "C:";
    tail.remove_prefix(user.size());
  } else {
    windows = "Z:";
  }
  if (tail.empty()) windows.push_back('\\');
  for (char c : tail) windows.push_back(c == '/' ? '\\' : c);
  return windows;
}

}  // namespace platform
