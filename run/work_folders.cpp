#include "run/work_folders.h"

#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "core/folders.h"
#include "core/memory.h"
#include "platform/files.h"

char* NewPathBlock(std::string_view path) {
  auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(path.size() + 1)));
  if (!block) return nullptr;
  if (!path.empty()) std::memcpy(block, path.data(), path.size());
  block[path.size()] = '\0';
  return block;
}

std::int16_t VORAGetWorkFolderPath(const char* subfolder, char** path) {
  if (path) *path = nullptr;
  IDFile folder;
  const std::int16_t err = VORAGetWorkFolder(folder, subfolder);
  if (err != 0) return err;
  char* block = NewPathBlock(folder.GetUtf8Path());
  if (!block) return -1;
  if (path)
    *path = block;
  else
    DisposePtr(block);
  return 0;
}

std::int16_t VORACleanWorkFolder(const char* subfolder) {
  char* path = nullptr;
  const std::int16_t err = VORAGetWorkFolderPath(subfolder, &path);
  if (err != 0) return err;
  const std::int16_t result = VORACleanFolder(IDFile::FromUtf8(path), 0, 1);
  DisposePtr(path);
  return result;
}

std::int16_t VORACleanFolder(const IDFile& folder, std::uint8_t removeWhole,
                             std::uint8_t removeSubfolders) {
  const std::string path = folder.GetUtf8Path();
  if (path.empty()) return 0;
  std::error_code ec;
  if (removeWhole) {
    platform::RemoveAll(path, ec);
    return 0;
  }
  std::vector<std::string> files;
  for (const platform::FolderEntry& entry : platform::ListFolder(path, ec)) {
    if (entry.name.empty() || entry.path.empty()) continue;
    // A link is deleted like a file, so that nothing outside the folder is touched.
    if (entry.isSymlink || !entry.isFolder) {
      files.push_back(entry.path);
    } else if (removeSubfolders) {
      std::error_code removeError;
      platform::RemoveAll(entry.path, removeError);
    }
  }
  for (const std::string& file : files) {
    std::error_code removeError;
    platform::Remove(file, removeError);
  }
  return 0;
}
