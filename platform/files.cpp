#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/paths.h"

namespace platform {
namespace fs = boost::filesystem;

namespace {

std::optional<std::uint64_t>& WriteAllowance() {
  static std::optional<std::uint64_t> allowance;
  return allowance;
}

// Maps for a descriptor call: false with errno ENOENT for a missing volume.
bool MapForCall(const char16_t* path, std::string& native) {
  if (!ToNativePath(std::u16string_view(path), native)) {
    errno = ENOENT;
    return false;
  }
  return true;
}

// Maps for a Boost call: false with ec set to "no such file" for a missing volume.
bool MapForFs(std::string_view path, std::string& native, std::error_code& ec) {
  if (!ToNativePath(path, native)) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return false;
  }
  ec.clear();
  return true;
}

std::error_code ToStd(const boost::system::error_code& bec) {
  if (!bec) return {};
  // Boost reports system errors in the system category; their values are errno values.
  return std::error_code(bec.value(), std::generic_category());
}

int ToPosixFlags(int flags) {
  int posix = O_CLOEXEC;
  switch (flags & (kOpenWriteOnly | kOpenReadWrite)) {
    case kOpenWriteOnly:
      posix |= O_WRONLY;
      break;
    case kOpenReadWrite:
      posix |= O_RDWR;
      break;
    default:
      posix |= O_RDONLY;
      break;
  }
  if (flags & kOpenAppend) posix |= O_APPEND;
  if (flags & kOpenCreate) posix |= O_CREAT;
  if (flags & kOpenTruncate) posix |= O_TRUNC;
  // As in the Windows runtime, exclusive means something only together with create.
  if ((flags & kOpenExclusive) && (flags & kOpenCreate)) posix |= O_EXCL;
  return posix;
}

// Renames without replacing, on file systems that cannot do it atomically.
int RenameNoReplaceFallback(const char* from, const char* to) {
  struct stat target;
  if (lstat(to, &target) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from, to);
}

}  // namespace

int WOpen(const char16_t* path, int flags, int mode) {
  std::string native;
  if (!MapForCall(path, native)) return -1;
  // Windows files are always readable; without the write permission a created file is
  // read-only. The umask applies as usual.
  const mode_t permissions = (mode & kModeWrite) ? 0666 : 0444;
  const int fd = ::open(native.c_str(), ToPosixFlags(flags), permissions);
  if (fd < 0) {
    if (errno == EISDIR) errno = EACCES;
    return -1;
  }
  // The Windows runtime does not open folders; a descriptor on one would read as an
  // error later instead of failing here.
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

int Close(int fd) {
  return ::close(fd);
}

int Read(int fd, void* buffer, unsigned int count) {
  if (count > static_cast<unsigned int>(INT_MAX)) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(::read(fd, buffer, count));
}

int Write(int fd, const void* buffer, unsigned int count) {
  if (count > static_cast<unsigned int>(INT_MAX)) {
    errno = EINVAL;
    return -1;
  }
  if (count == 0) return 0;
  std::optional<std::uint64_t>& allowance = WriteAllowance();
  std::size_t toWrite = count;
  if (allowance) {
    if (*allowance == 0) {
      errno = ENOSPC;
      return -1;
    }
    // The write that reaches the limit is short, as on a disk that fills up.
    if (toWrite > *allowance) toWrite = static_cast<std::size_t>(*allowance);
  }
  const ssize_t written = ::write(fd, buffer, toWrite);
  if (written > 0 && allowance) *allowance -= static_cast<std::uint64_t>(written);
  return static_cast<int>(written);
}

std::int64_t LSeek(int fd, std::int64_t offset, int origin) {
  int whence;
  switch (origin) {
    case kSeekSet:
      whence = SEEK_SET;
      break;
    case kSeekCur:
      whence = SEEK_CUR;
      break;
    case kSeekEnd:
      whence = SEEK_END;
      break;
    default:
      errno = EINVAL;
      return -1;
  }
  return static_cast<std::int64_t>(::lseek(fd, static_cast<off_t>(offset), whence));
}

int ChangeSize(int fd, std::int64_t length) {
  if (length < 0) {
    errno = EINVAL;
    return -1;
  }
  return ::ftruncate(fd, static_cast<off_t>(length));
}

int WUnlink(const char16_t* path) {
  std::string native;
  if (!MapForCall(path, native)) return -1;
  if (::unlink(native.c_str()) != 0) {
    if (errno == EISDIR) errno = EACCES;  // the Windows runtime's answer for a folder
    return -1;
  }
  return 0;
}

int WRename(const char16_t* from, const char16_t* to) {
  std::string nativeFrom;
  std::string nativeTo;
  if (!MapForCall(from, nativeFrom) || !MapForCall(to, nativeTo)) return -1;
  const char* source = nativeFrom.c_str();
  const char* target = nativeTo.c_str();
  if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
  // Some file systems (and old kernels) cannot refuse to replace atomically.
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
    return RenameNoReplaceFallback(source, target);
  }
  return -1;
}

void SetWriteLimit(std::optional<std::uint64_t> bytes) {
  WriteAllowance() = bytes;
}

FileStatus Status(std::string_view path) {
  FileStatus status;
  std::string native;
  if (!ToNativePath(path, native)) return status;
  struct stat link;
  if (lstat(native.c_str(), &link) != 0) return status;
  status.isSymlink = S_ISLNK(link.st_mode);
  struct stat target = link;
  // A link tells what it leads to; a dangling link leads to nothing that exists.
  if (status.isSymlink && stat(native.c_str(), &target) != 0) return status;
  status.exists = true;
  status.isFolder = S_ISDIR(target.st_mode);
  status.size = status.isFolder ? 0 : static_cast<std::uint64_t>(target.st_size);
  status.modTime = static_cast<std::uint32_t>(target.st_mtim.tv_sec);
  return status;
}

bool Exists(std::string_view path) {
  return Status(path).exists;
}

bool IsFolder(std::string_view path) {
  return Status(path).isFolder;
}

bool IsFile(std::string_view path) {
  // Only a regular file: a device or a pipe would block or never end when read.
  std::string native;
  struct stat st;
  return ToNativePath(path, native) && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint32_t> ModificationTime(std::string_view path) {
  const FileStatus status = Status(path);
  if (!status.exists) return std::nullopt;
  return status.modTime;
}

bool SetModificationTime(std::string_view path, std::uint32_t secondsSince1970) {
  std::string native;
  if (!ToNativePath(path, native)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(secondsSince1970);
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

bool CreateFolder(std::string_view path) {
  std::string native;
  if (!ToNativePath(path, native)) return false;
  if (::mkdir(native.c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(std::string_view path, std::error_code& ec) {
  std::string native;
  if (!MapForFs(path, native, ec)) return false;
  boost::system::error_code bec;
  fs::create_directories(fs::path(native), bec);
  if (bec) {
    ec = ToStd(bec);
    return false;
  }
  return true;
}

std::vector<FolderEntry> ListFolder(std::string_view path, std::error_code& ec) {
  std::vector<FolderEntry> entries;
  std::string native;
  if (!MapForFs(path, native, ec)) return entries;
  boost::system::error_code bec;
  fs::directory_iterator it(fs::path(native), bec);
  const fs::directory_iterator end;
  while (!bec && it != end) {
    const fs::directory_entry& entry = *it;
    FolderEntry item;
    item.name = entry.path().filename().string();
    item.path = FromNativePath(entry.path().string());
    boost::system::error_code statusError;
    item.isSymlink = fs::is_symlink(entry.symlink_status(statusError));
    item.isFolder = fs::is_directory(entry.status(statusError));
    entries.push_back(std::move(item));
    it.increment(bec);
  }
  if (bec) {
    ec = ToStd(bec);
    entries.clear();
  }
  return entries;
}

bool CopyFile(std::string_view from, std::string_view to, bool overwrite, std::error_code& ec) {
  std::string nativeFrom;
  std::string nativeTo;
  if (!MapForFs(from, nativeFrom, ec) || !MapForFs(to, nativeTo, ec)) return false;
  boost::system::error_code bec;
  fs::copy_file(fs::path(nativeFrom), fs::path(nativeTo),
                overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, bec);
  ec = ToStd(bec);
  return !bec;
}

bool Remove(std::string_view path, std::error_code& ec) {
  std::string native;
  if (!MapForFs(path, native, ec)) return false;
  boost::system::error_code bec;
  fs::remove(fs::path(native), bec);
  ec = ToStd(bec);
  return !bec;
}

std::uintmax_t RemoveAll(std::string_view path, std::error_code& ec) {
  std::string native;
  if (!MapForFs(path, native, ec)) return 0;
  boost::system::error_code bec;
  const std::uintmax_t removed = fs::remove_all(fs::path(native), bec);
  ec = ToStd(bec);
  return bec ? 0 : removed;
}

bool Rename(std::string_view from, std::string_view to, std::error_code& ec) {
  std::string nativeFrom;
  std::string nativeTo;
  if (!MapForFs(from, nativeFrom, ec) || !MapForFs(to, nativeTo, ec)) return false;
  boost::system::error_code bec;
  fs::rename(fs::path(nativeFrom), fs::path(nativeTo), bec);
  ec = ToStd(bec);
  return !bec;
}

std::string CurrentFolder() {
  return FromNativePath("");
}

}  // namespace platform
