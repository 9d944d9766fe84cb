/*
 * Wraps the platform's descriptor calls and the host's file utilities behind one calling
 * convention, and adds string work on paths. Most descriptor functions return an incoming error
 * untouched, so a chain of calls can be checked once at its end; a failure gives a layer code,
 * with the system's errno in the optional sys. Paths arrive as UTF-8 and are widened before they
 * reach the system. The CPath functions own heap blocks and replace them as a whole, while the
 * splitting and converting functions write into buffers that the caller has made large enough.
 */
#include "core/file_layer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/memory.h"
#include "core/text_conversion.h"
#include "host/base/file_utils.h"
#include "host/base/pm_stream.h"
#include "host/ui/choosers.h"
#include "platform/files.h"

namespace {

// Lets callers pass null when they do not care about the system code.
inline void SetSys(std::int16_t* sys, int value) {
  if (sys) *sys = static_cast<std::int16_t>(value);
}

// The wide form of a path for the system calls. A path that does not convert cannot name
// a file: the caller fails as the system would for a bad name.
bool ToWidePath(const char* path, std::u16string& wide) {
  bool ok = true;
  Utf8ToWide(wide, std::string(path), &ok);
  // Setting errno lets callers report a failed conversion through the same errno path as a failed
  // system call.
  if (!ok) errno = EINVAL;
  return ok;
}

bool ToIDFile(const char* path, IDFile& file) {
  std::u16string wide;
  if (!ToWidePath(path, wide)) return false;
  file = IDFile(WideString(std::move(wide)));
  return true;
}

// An unknown permission falls back to read-only, the choice that cannot change a file.
int OpenFlags(std::int16_t permission) {
  switch (permission) {
    case kFilePermCurrent:
    case kFilePermReadWrite:
      return platform::kOpenReadWrite;
    case kFilePermWrite:
      return platform::kOpenWriteOnly;
    default:
      return platform::kOpenReadOnly;
  }
}

// Answers 0 on success, which FileExchange relies on.
int Rename(const std::u16string& from, const std::u16string& to) {
  return platform::WRename(from.c_str(), to.c_str());
}

// The drive and folder of a path, as the runtime's path splitter gives them: a drive
// letter with its colon, then everything up to and including the last separator.
std::string DriveAndFolder(const std::string& path) {
  // "C:\a\b" gives "C:\a\", "C:b" gives "C:", and "b" gives an empty string, which leaves a name
  // added to it relative to the current folder.
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

// A fresh NUL-terminated block holding the first length bytes of text.
char* NewPathBlock(const char* text, std::size_t length) {
  // Keeps length + 1 within the 32-bit size that NewPtr takes. With length 0 the text is not
  // touched and may be null.
  if (length >= static_cast<std::size_t>(INT32_MAX)) return nullptr;
  char* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(length + 1)));
  if (!block) return nullptr;
  if (length > 0) std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

}  // namespace

// --- Files by reference ----------------------------------------------------------------

std::int16_t FileOpen(const char* path, std::int16_t permission, FileRefNum* ref, std::int16_t* sys,
                      std::int16_t err) {
  if (err != 0) return err;
  // A null path or ref answers 0 without opening anything, so success alone does not prove that
  // *ref was set.
  if (!path || !ref) return 0;
  std::u16string wide;
  int fd = -1;
  if (ToWidePath(path, wide)) {
    // Binary mode keeps the runtime from translating line ends, so byte counts and positions match
    // the file.
    fd = platform::WOpen(wide.c_str(), OpenFlags(permission) | platform::kOpenBinary);
  }
  // A descriptor that does not fit the 16-bit reference could not be used or closed.
  if (fd > INT16_MAX) {
    platform::Close(fd);
    fd = -1;
    // Set after Close, which could otherwise overwrite errno before it is reported below.
    errno = EMFILE;
  }
  if (fd < 0) {
    *ref = kNoFileRef;
    SetSys(sys, errno);
    return kFileOpenErr;
  }
  *ref = static_cast<FileRefNum>(fd);
  SetSys(sys, 0);
  return 0;
}

// Creates an empty file and closes it again; the caller opens it separately with FileOpen.
// Exclusive creation makes an existing file an error instead of emptying it. The creator and type
// codes are ignored.
std::int16_t FileCreate(const char* path, std::uint32_t /*creator*/, std::uint32_t /*type*/,
                        std::int16_t* sys, std::int16_t err) {
  if (err != 0) return err;
  if (!path) return 0;
  std::u16string wide;
  int fd = -1;
  if (ToWidePath(path, wide)) {
    fd = platform::WOpen(wide.c_str(),
                         platform::kOpenCreate | platform::kOpenExclusive |
                             platform::kOpenReadWrite | platform::kOpenBinary,
                         platform::kModeRead | platform::kModeWrite);
  }
  if (fd < 0) {
    SetSys(sys, errno);
    return kFileCreateErr;
  }
  platform::Close(fd);
  SetSys(sys, 0);
  return 0;
}

void FileClose(FileRefNum ref) {
  // References of 0 or below are ignored, so descriptor 0 is never closed through here.
  if (ref >= 1) platform::Close(ref);
}

// On return *count holds the bytes really read, also after an error. Reaching the end early is no
// error: asking for 100 bytes of a 60-byte file answers 0 with *count at 60 and sys at
// kFileSysEOF. A caller that needs the full amount has to compare the count.
std::int16_t FileRead(FileRefNum ref, void* buffer, std::int32_t* count, std::int16_t* sys,
                      std::int16_t err) {
  if (err != 0) return err;
  SetSys(sys, 0);
  std::int32_t done = 0;
  std::int16_t result = 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (done < *count) {
    // A read may deliver less than the piece asked for; the loop then goes on from done until the
    // count is met or the file ends.
    const std::int32_t piece = std::min(*count - done, kFilePieceSize);
    const int n = platform::Read(ref, bytes + done, static_cast<unsigned int>(piece));
    if (n < 0) {
      SetSys(sys, errno);
      result = kFileReadErr;
      break;
    }
    if (n == 0) {
      SetSys(sys, kFileSysEOF);
      break;
    }
    done += n;
  }
  *count = done;
  return result;
}

// *count comes back as the bytes written, also on failure. Unlike a short read, a short write is
// an error, and sys stays 0 then because the system reported no errno.
std::int16_t FileWrite(FileRefNum ref, const void* buffer, std::int32_t* count, std::int16_t* sys,
                       std::int16_t err) {
  if (err != 0) return err;
  SetSys(sys, 0);
  std::int32_t done = 0;
  std::int16_t result = 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (done < *count) {
    const std::int32_t piece = std::min(*count - done, kFilePieceSize);
    const int n = platform::Write(ref, bytes + done, static_cast<unsigned int>(piece));
    if (n < 0) {
      SetSys(sys, errno);
      result = kFileWriteErr;
      break;
    }
    done += n;
    if (n < piece) {
      // A short write is a full disk or a quota: nothing more would fit.
      result = kFileWriteErr;
      break;
    }
  }
  *count = done;
  return result;
}

std::int16_t FileGetEOF(FileRefNum ref, std::uint32_t* length, std::int16_t* sys,
                        std::int16_t err) {
  if (err != 0) return err;
  if (!length) return err;
  // Measures by seeking to the end, so the current position is noted first and restored
  // afterwards; without that the next read or write would land at the end of the file.
  const std::int64_t position = platform::LSeek(ref, 0, platform::kSeekCur);
  if (position < 0) {
    SetSys(sys, errno);
    return kFileGetEOFErr;
  }
  const std::int64_t end = platform::LSeek(ref, 0, platform::kSeekEnd);
  // Saved at once, because the restoring seek may change errno.
  const int endErrno = errno;
  platform::LSeek(ref, position, platform::kSeekSet);
  if (end < 0) {
    SetSys(sys, endErrno);
    return kFileGetEOFErr;
  }
  *length = static_cast<std::uint32_t>(end);
  SetSys(sys, 0);
  return 0;
}

std::int16_t FileSetEOF(FileRefNum ref, std::uint32_t length, std::int16_t* sys, std::int16_t err) {
  if (err != 0) return err;
  // Reference 0 counts as nothing to do and answers success.
  if (ref == 0) return 0;
  if (platform::ChangeSize(ref, length) != 0) {
    SetSys(sys, errno);
    return kFileSetEOFErr;
  }
  SetSys(sys, 0);
  return 0;
}

std::int16_t FileGetPos(FileRefNum ref, std::uint32_t* position, std::int16_t* sys,
                        std::int16_t err) {
  if (err != 0) return err;
  const std::int64_t now = platform::LSeek(ref, 0, platform::kSeekCur);
  if (now < 0) {
    SetSys(sys, errno);
    return kFileGetPosErr;
  }
  *position = static_cast<std::uint32_t>(now);
  SetSys(sys, 0);
  return 0;
}

// Modes 0 and kFilePosFromStart mean the same. The offset is signed, so from the end of a 100-byte
// file -4 leads to position 96.
std::int16_t FileSetPos(FileRefNum ref, std::int16_t mode, std::int32_t offset, std::int16_t* sys,
                        std::int16_t err) {
  if (err != 0) return err;
  int origin;
  switch (mode) {
    case 0:
    case kFilePosFromStart:
      origin = platform::kSeekSet;
      break;
    case kFilePosFromEnd:
      origin = platform::kSeekEnd;
      break;
    case kFilePosFromCurrent:
      origin = platform::kSeekCur;
      break;
    default:
      // No system call has failed here, so sys is cleared and only the layer code reports the
      // unknown mode.
      SetSys(sys, 0);
      return kFileSetPosErr;
  }
  if (platform::LSeek(ref, offset, origin) < 0) {
    SetSys(sys, errno);
    return kFileSetPosErr;
  }
  SetSys(sys, 0);
  return 0;
}

// FileWrite passes its bytes straight to the platform and this layer keeps no buffer, so there is
// nothing to write out here. The function only carries the error along and clears sys.
std::int16_t FileFlush(FileRefNum /*ref*/, std::int16_t /*unused*/, std::int16_t* sys,
                       std::int16_t err) {
  if (err != 0) return err;
  SetSys(sys, 0);
  return 0;
}

// --- Files by path ---------------------------------------------------------------------

std::int16_t FileDelete(const char* path, std::int16_t* sys, std::int16_t err) {
  // Runs even when an error is already pending, so it can serve for cleaning up, and then hands
  // that error on.
  if (!path) return err;
  std::u16string wide;
  if (ToWidePath(path, wide) && platform::WUnlink(wide.c_str()) == 0) {
    SetSys(sys, 0);
    return err;
  }
  SetSys(sys, errno);
  // A file that is already gone counts as deleted, though sys still shows ENOENT. Any other
  // failure replaces the incoming error.
  return errno == ENOENT ? err : kFileDeleteErr;
}

bool FileExists(const char* path) {
  IDFile file;
  // A folder of that name does not count as a file, nor does a path that cannot be converted.
  return ToIDFile(path, file) && FileUtils::DoesFileExist(file) && !FileUtils::IsDirectory(file);
}

std::int16_t FileGetModDate(const char* path, std::uint32_t* time) {
  if (!path || path[0] == '\0') return kFilePathErr;
  IDFile file;
  if (!ToIDFile(path, file) || !FileUtils::DoesFileExist(file) || FileUtils::IsDirectory(file)) {
    return kFilePathErr;
  }
  std::uint32_t modTime = 0;
  // The date goes through a local, so *time is written only on success.
  if (!FileUtils::GetModificationDate(file, &modTime)) return kFilePathErr;
  *time = modTime;
  return 0;
}

// Answers 0 for an empty file but also when the path is null or the file cannot be opened, and -1
// when it was opened but its length could not be read. For a path that is not null, sys tells an
// empty file from one that failed to open.
std::int32_t FileGetSizeByPath(const char* path, std::int16_t* sys) {
  if (!path) return 0;
  FileRefNum ref = kNoFileRef;
  if (FileOpen(path, kFilePermRead, &ref, sys, 0) != 0) return 0;
  std::uint32_t length = 0;
  const std::int16_t result = FileGetEOF(ref, &length, sys, 0);
  FileClose(ref);
  return result == 0 ? static_cast<std::int32_t>(length) : -1;
}

// Swaps the names of two files in three renames: a to the temporary name, b to a, the temporary
// name to b. The temporary name lies in a's folder, so the first step stays on one volume. After a
// failed step the earlier ones are undone.
std::int16_t FileExchange(const char* a, const char* b, std::int16_t err) {
  if (err != 0) return err;
  std::u16string wideA;
  std::u16string wideB;
  std::u16string wideTemp;
  const std::string temp = DriveAndFolder(a) + kFileExchangeTempName;
  if (!ToWidePath(a, wideA) || !ToWidePath(b, wideB) || !ToWidePath(temp.c_str(), wideTemp)) {
    return kFileExchangeErr;
  }
  // Removes a leftover under the temporary name, which could make the first rename fail. Normally
  // there is none, so the result is not looked at.
  platform::WUnlink(wideTemp.c_str());
  if (Rename(wideA, wideTemp) != 0) return kFileExchangeErr;
  if (Rename(wideB, wideA) != 0) {
    Rename(wideTemp, wideA);
    return kFileExchangeErr;
  }
  if (Rename(wideTemp, wideB) != 0) {
    // Undone in reverse order: the file now named a goes back to b first, which frees the name a
    // for the file under the temporary name.
    Rename(wideA, wideB);
    Rename(wideTemp, wideA);
    return kFileExchangeErr;
  }
  return 0;
}

PMString& ReadTextFile(PMString& out, const IDFile& file) {
  // Cleared first, so a file that is missing, empty or too large gives an empty string. The three
  // cases look the same to the caller.
  out.clear();
  std::unique_ptr<IPMStream> stream = StreamUtil::CreateFileStreamRead(file);
  if (!stream) return out;
  const std::int64_t length = stream->Seek(0, IPMStream::kSeekFromEnd);
  // The block holds the text and its terminator and is sized by a 32-bit count.
  if (length <= 0 || length >= INT32_MAX || stream->Seek(0, IPMStream::kSeekFromStart) != 0) {
    return out;
  }
  auto* block = static_cast<std::uint8_t*>(NewPtr(static_cast<std::int32_t>(length + 1)));
  if (!block) return out;
  const std::int32_t got = stream->XferByte(block, static_cast<std::int32_t>(length));
  // The terminator goes after the bytes really read, which may be fewer than the length. SetUtf8
  // gets a plain C string, so the text ends at the first NUL in the file.
  block[got] = 0;
  out.SetUtf8(reinterpret_cast<const char*>(block));
  DisposePtr(block);
  return out;
}

void GetParentFolderPath(const char* path, char* dst, std::int32_t size) {
  IDFile folder;
  FileUtils::GetParentDirectory(IDFile::FromUtf8(path), folder, true);
  PMStringToCString(FileUtils::IDFileToPMString(folder), dst, size);
}

bool ChooseFolder(ConstStr255Param title, char* dst, std::int32_t size) {
  PMString shownTitle;
  PStringToPMString(shownTitle, title);
  // The title is finished text; the mark keeps the host from treating it as a string key.
  shownTitle.SetTranslatable(false);
  IDFile chosen;
  // When nothing is chosen, dst keeps its old content.
  if (!host::ChooseFolder(shownTitle, chosen)) return false;
  PMStringToCString(FileUtils::IDFileToPMString(chosen), dst, size);
  return true;
}

// --- Path strings and splitting --------------------------------------------------------

std::int16_t PathAppend(CPath* path, const char* component) {
  if (!path) return kFilePathErr;
  std::string joined = *path ? *path : "";
  // Adds a separator only where one is missing: "C:\a" and "C:\a\" both give "C:\a\b" for the
  // component "b". An empty path gets none, and a null component leaves just the closing
  // separator.
  if (!joined.empty() && joined.back() != '\\') joined.push_back('\\');
  if (component) joined += component;
  char* block = NewPathBlock(joined.data(), joined.size());
  if (!block) return kFilePathErr;
  // The old block goes only once the new one exists, so a failed allocation leaves the path
  // usable. The component may lie inside the old path, as it has been copied by then.
  DisposePtr(*path);
  *path = block;
  return 0;
}

std::int16_t PathSet(CPath* path, const char* text) {
  if (!path) return kFilePathErr;
  // The copy is made before the old path goes, since text may be that path.
  char* block = NewPathBlock(text, std::strlen(text));
  // Differs from PathAppend on failure: the old path is released in any case, and *path is then
  // null. The text itself must not be null.
  DisposePtr(*path);
  *path = block;
  return block ? 0 : kFilePathErr;
}

std::int16_t PathGetFolder(CPath* path, const char* text) {
  if (!path) return kFilePathErr;
  std::size_t length = 0;
  if (text) {
    const char* separator = std::strrchr(text, '\\');
    // The separator stays with the folder: "C:\a\b" gives "C:\a\". A null text or one without a
    // backslash gives an empty string, not a null path.
    if (separator) length = static_cast<std::size_t>(separator - text) + 1;
  }
  char* block = NewPathBlock(text, length);
  if (!block) return kFilePathErr;
  // Released after the copy, so text may be the old path itself.
  DisposePtr(*path);
  *path = block;
  return 0;
}

std::int16_t PathFree(CPath* path) {
  if (!path) return kFilePathErr;
  DisposePtr(*path);
  *path = nullptr;
  return 0;
}

// Splits a length-prefixed path at its last backslash, which stays with the folder. For
// "C:\a\b.txt", 10 characters long, last is 5: the folder is "C:\a\" and the name has 10 - 5 = 5
// characters, "b.txt".
void SplitPStrPath(ConstStr255Param path, StringPtr folder, StringPtr name) {
  if (!path || !folder || !name) return;
  const unsigned char length = path[0];
  int last = 0;  // index of the last backslash, 0 for none
  for (int i = length; i >= 1; --i) {
    if (path[i] == '\\') {
      last = i;
      break;
    }
  }
  // Copied first: an out string may be the path itself.
  Str255 whole;
  std::memcpy(whole, path, static_cast<std::size_t>(length) + 1);
  // A backslash in first place counts as no folder, so "\b" goes to name whole, with its
  // backslash.
  if (last <= 1) {
    folder[0] = 0;
    std::memcpy(name, whole, static_cast<std::size_t>(length) + 1);
    return;
  }
  folder[0] = static_cast<unsigned char>(last);
  std::memcpy(folder + 1, whole + 1, static_cast<std::size_t>(last));
  name[0] = static_cast<unsigned char>(length - last);
  std::memcpy(name + 1, whole + 1 + last, static_cast<std::size_t>(length - last));
}

// Unlike SplitPStrPath, drops the separator: "C:\a\b.txt" gives "C:\a" and "b.txt". Working from a
// copy lets either output be the path itself. Both buffers have to be large enough, since no size
// is passed.
void SplitCPath(const char* path, char* folder, char* name) {
  if (!path || !folder || !name) return;
  const std::string whole = path;
  const std::size_t last = whole.rfind('\\');
  if (last == std::string::npos || last == 0) {
    folder[0] = '\0';
    std::memcpy(name, whole.c_str(), whole.size() + 1);
    return;
  }
  std::memcpy(folder, whole.data(), last);
  folder[last] = '\0';
  // The count takes in the terminator: with size 10 and last 4, 6 bytes are copied, "b.txt" and
  // its NUL.
  std::memcpy(name, whole.c_str() + last + 1, whole.size() - last);
}

// With dropVolume 0 the whole path goes behind "/Volumes/", so "Vol\a" becomes "/Volumes/Vol/a".
// Otherwise everything up to the first backslash is dropped, and "C:\a\b" becomes "/a/b"; without
// a backslash only "/" remains. The target needs room for up to nine characters more than the
// path, plus the terminator.
std::int16_t WindowsPathToPosixPath(char* dst, const char* path, std::int16_t dropVolume) {
  if (!dst || !path || path[0] == '\0') return kFilePathErr;
  if (path[0] == '/') {
    // An absolute POSIX path is passed on unchanged; memmove allows dst to be the path itself.
    std::memmove(dst, path, std::strlen(path) + 1);
    return 0;
  }
  std::string appended;
  if (dropVolume == 0) {
    appended = path;
  } else if (const char* separator = std::strchr(path, '\\')) {
    appended = separator + 1;
  }
  std::string result = dropVolume == 0 ? "/Volumes/" : "/";
  for (char c : appended) {
    // The two characters trade roles: a slash inside a name would read as a separator in the
    // result, so it turns into a colon.
    result.push_back(c == '\\' ? '/' : c == '/' ? ':' : c);
  }
  std::memcpy(dst, result.c_str(), result.size() + 1);
  return 0;
}

// Turns the first folder, or the one after "/Volumes/", into the volume: "/Volumes/Data/a" gives
// "Data:\a", and so does "/Data/a". The result is never longer than the path, so a buffer of the
// path's size is enough.
void PosixPathToWindowsPath(const char* path, char* dst) {
  std::string text = path;
  if (text.empty() || text[0] != '/') {
    std::memmove(dst, path, text.size() + 1);
    return;
  }
  static constexpr char kVolumes[] = "/volumes/";
  std::size_t start = 1;
  if (text.size() >= sizeof kVolumes - 1) {
    bool isVolumes = true;
    for (std::size_t i = 0; i < sizeof kVolumes - 1 && isVolumes; ++i) {
      const char c = text[i];
      // Only the path's letter is folded, so kVolumes has to stay in lower case.
      isVolumes = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kVolumes[i];
    }
    if (isVolumes) start = sizeof kVolumes - 1;
  }
  const std::size_t volumeEnd = text.find('/', start);
  std::string result;
  // A volume with nothing behind it gets no colon: "/Volumes/Data" gives "Data".
  if (volumeEnd == std::string::npos) {
    result = text.substr(start);
  } else {
    result = text.substr(start, volumeEnd - start) + ":" + text.substr(volumeEnd);
  }
  for (char& c : result) {
    if (c == '/') c = '\\';
  }
  std::memcpy(dst, result.c_str(), result.size() + 1);
}
