// The runtime library's file calls, over Windows paths. Every call that reaches the file
// system goes through here, so that no code outside platform/ sees a native path.
//
// The descriptor calls follow the Windows runtime (_wopen, _read, _write, _lseek, _chsize,
// _wunlink, _wrename): they answer -1 and set errno on failure. A missing drive or a UNC
// path fails with ENOENT; a rename fails with EEXIST when its target exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

// Open flags, with the Windows runtime's values.
enum OpenFlag : int {
  kOpenReadOnly = 0x0000,
  kOpenWriteOnly = 0x0001,
  kOpenReadWrite = 0x0002,
  kOpenAppend = 0x0008,
  kOpenCreate = 0x0100,
  kOpenTruncate = 0x0200,
  kOpenExclusive = 0x0400,
  kOpenBinary = 0x8000,
};
// Permission modes for a created file.
enum : int { kModeRead = 0x0100, kModeWrite = 0x0080 };
// Seek origins.
enum : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

// Every descriptor is binary (no text-mode translation) and closed on exec. A folder
// cannot be opened (EACCES, as on Windows).
int WOpen(const char16_t* path, int flags, int mode = kModeRead | kModeWrite);
int Close(int fd);
// Reads or writes at most count bytes; answers the count done or -1.
int Read(int fd, void* buffer, unsigned int count);
int Write(int fd, const void* buffer, unsigned int count);
// Answers the new position or -1.
std::int64_t LSeek(int fd, std::int64_t offset, int origin);
// Sets the file's length, cutting or zero-extending; 0 or -1.
int ChangeSize(int fd, std::int64_t length);
int WUnlink(const char16_t* path);
int WRename(const char16_t* from, const char16_t* to);

// Tests can make writes stop: after `bytes` more bytes have been written by Write, every
// further write fails with ENOSPC; the write that reaches the limit is short (it answers
// the bytes that still fitted). nullopt lifts the limit.
void SetWriteLimit(std::optional<std::uint64_t> bytes);

// What the file system says of a path. Paths are Windows paths in UTF-8.
// A symbolic link is followed for everything but isSymlink; a dangling one does not exist.
struct FileStatus {
  bool exists = false;
  bool isFolder = false;
  bool isSymlink = false;
  std::uint64_t size = 0;
  std::uint32_t modTime = 0;  // whole seconds since 1970, as a u32
};
FileStatus Status(std::string_view path);
bool Exists(std::string_view path);
bool IsFolder(std::string_view path);
bool IsFile(std::string_view path);  // a regular file only: no device, pipe or socket
std::optional<std::uint32_t> ModificationTime(std::string_view path);
// Tests that need a later modification time set it here.
bool SetModificationTime(std::string_view path, std::uint32_t secondsSince1970);

// Creates the folder (not its parents); true when it exists afterwards.
bool CreateFolder(std::string_view path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolders(std::string_view path, std::error_code& ec);

// isFolder follows a symbolic link; isSymlink tells that it is one, so that a walk can
// refuse to descend through it.
struct FolderEntry {
  std::string name;  // the entry's own name, UTF-8
  std::string path;  // its Windows path
  bool isFolder = false;
  bool isSymlink = false;
};
// The entries of a folder in the order the file system gives them.
std::vector<FolderEntry> ListFolder(std::string_view path, std::error_code& ec);

// Copies one file; fails when the target exists and overwrite is false.
bool CopyFile(std::string_view from, std::string_view to, bool overwrite, std::error_code& ec);
// Removes a file or an empty folder; removing everything below a folder too with
// RemoveAll. Both answer false (RemoveAll: 0) with ec set on failure; a missing path is no
// failure (Remove answers true, RemoveAll 0). RemoveAll answers the number of entries
// removed and removes a symbolic link itself, never what it leads to.
bool Remove(std::string_view path, std::error_code& ec);
std::uintmax_t RemoveAll(std::string_view path, std::error_code& ec);
// Unlike WRename, replaces an existing file at the target, as Boost's rename does.
bool Rename(std::string_view from, std::string_view to, std::error_code& ec);

// The process's current folder, as a Windows path.
std::string CurrentFolder();

}  // namespace platform
