#include "core/prefs_file.h"

#include <cstring>
#include <string>

#include "core/file_layer.h"
#include "core/folders.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "host/base/file_utils.h"
#include "host/base/pm_string.h"
#include "host/ui/alerts.h"
#include "platform/files.h"

namespace {

// Files of systems that keep types and creators are marked as unknown to them.
constexpr std::uint32_t kPrefsFileTypeAndCreator = FourCharCode("????");

IDFile ConfigFolder() {
  IDFile folder;
  GetMakerFolder(folder);
  FileUtils::CreateFolderIfNeeded(folder, true);
  FileUtils::AppendPath(&folder, PMString(kConfigFolderName));
  FileUtils::CreateFolderIfNeeded(folder);
  return folder;
}

std::string PathIn(const IDFile& folder, const char* name) {
  IDFile file = folder;
  FileUtils::AppendPath(&file, PMString(name));
  return file.GetUtf8Path();
}

bool HasOurName(const unsigned char* block) {
  const std::size_t length = std::strlen(kPrefsName);
  return block[0] == length && std::memcmp(block + 1, kPrefsName, length) == 0;
}

std::int32_t VersionOf(const unsigned char* block) {
  std::int32_t version;
  std::memcpy(&version, block + offsetof(PrefsBlock, prefsVersion), sizeof version);
  return version;
}

// Reads up to a whole block into the zeroed buffer; false when the file cannot be opened
// or read, or is empty.
bool ReadPrefsFile(const std::string& path, unsigned char* buffer) {
  FileRefNum ref = kNoFileRef;
  if (FileOpen(path.c_str(), kFilePermRead, &ref, nullptr, 0) != 0) return false;
  std::int32_t count = static_cast<std::int32_t>(kPrefsBlockSize);
  const std::int16_t err = FileRead(ref, buffer, &count, nullptr, 0);
  FileClose(ref);
  return err == 0 && count > 0;
}

// The new file takes the old one's place: exchanged with it, or renamed when there is none.
bool ReplaceWith(const std::string& temp, const std::string& path) {
  if (FileExists(path.c_str())) return FileExchange(temp.c_str(), path.c_str(), 0) == 0;
  std::u16string wideTemp;
  std::u16string widePath;
  bool ok = true;
  Utf8ToWide(wideTemp, temp, &ok);
  if (ok) Utf8ToWide(widePath, path, &ok);
  // Renaming never replaces: whatever else stands at the name stays.
  return ok && platform::WRename(wideTemp.c_str(), widePath.c_str()) == 0;
}

}  // namespace

void GetPrefsFile(IDFile& file) {
  file = ConfigFolder();
  FileUtils::AppendPath(&file, PMString(kPrefsFileName));
}

std::int16_t LoadPrefsFile() {
  IDFile file;
  GetPrefsFile(file);
  auto* buffer =
      static_cast<unsigned char*>(NewPtrClear(static_cast<std::int32_t>(kPrefsBlockSize)));
  if (buffer) {
    if (ReadPrefsFile(file.GetUtf8Path(), buffer)) {
      if (HasOurName(buffer) && VersionOf(buffer) == kPrefsVersion) {
        std::memcpy(PrefsBlockBytes(), buffer, kPrefsBlockSize);
        DisposePtr(buffer);
        return 0;
      }
      if (VersionOf(buffer) != kPrefsVersionReset) {
        CAlert::WarningAlert(PMString(kPrefsOtherVersionKey));
      }
    }
    DisposePtr(buffer);
  }
  SetDefaultPrefs(0);
  Prefs().u8_30532 = 0;
  Prefs().fallbackStamp = kPrefsFallbackStamp;
  SavePrefsFile();
  return 0;
}

std::int16_t SavePrefsFile() {
  const IDFile folder = ConfigFolder();
  const std::string path = PathIn(folder, kPrefsFileName);
  const std::string temp = PathIn(folder, kPrefsTempFileName);

  // A temporary file left by an interrupted save is of no use.
  FileDelete(temp.c_str(), nullptr, 0);
  std::int16_t err =
      FileCreate(temp.c_str(), kPrefsFileTypeAndCreator, kPrefsFileTypeAndCreator, nullptr, 0);
  FileRefNum ref = kNoFileRef;
  err = FileOpen(temp.c_str(), kFilePermWrite, &ref, nullptr, err);
  std::int32_t count = static_cast<std::int32_t>(kPrefsBlockSize);
  err = FileWrite(ref, PrefsBlockBytes(), &count, nullptr, err);
  FileClose(ref);
  if (err == 0) ReplaceWith(temp, path);
  // After an exchange the temporary file holds the previous preferences; after a failure,
  // the unfinished new ones.
  FileDelete(temp.c_str(), nullptr, 0);
  return 0;
}
