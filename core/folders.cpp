#include "core/folders.h"

#include <system_error>
#include <vector>

#include "core/engine_globals.h"
#include "host/base/file_utils.h"
#include "platform/files.h"

namespace {

void Append(IDFile& folder, const char* name) {
  FileUtils::AppendPath(&folder, PMString(name));
}

void AppendAndCreate(IDFile& folder, const char* name) {
  Append(folder, name);
  FileUtils::CreateFolderIfNeeded(folder);
}

IDFile MakerFolderBase() {
  IDFile folder;
  if (Globals().dataFolderIsApp) {
    FileUtils::GetAppFolder(&folder);
    Append(folder, kPlugInsFolderName);
  } else {
    FileUtils::GetRoamingAppDataFolder(&folder);
  }
  return folder;
}

// The maker folder and the product folder, each created when missing.
IDFile ProductFolder() {
  IDFile folder = MakerFolderBase();
  AppendAndCreate(folder, kMakerFolderName);
  AppendAndCreate(folder, kProductFolderName);
  return folder;
}

void SetErrorText(PMString& errorText, const std::error_code& ec) {
  errorText = PMString(ec.message());
  errorText.SetTranslatable(false);
}

}  // namespace

void InitDataFolderMode() {
  IDFile config;
  FileUtils::GetAppFolder(&config);
  Append(config, kPlugInsFolderName);
  Append(config, kMakerFolderName);
  Append(config, kConfigFolderName);
  Globals().dataFolderIsApp = FileUtils::IsDirectory(config);
}

void GetMakerFolder(IDFile& folder) {
  folder = MakerFolderBase();
  Append(folder, kMakerFolderName);
}

void GetOptionsFolder(std::int16_t productMode, IDFile& folder) {
  FileUtils::GetAppFolder(&folder);
  Append(folder, kPlugInsFolderName);
  Append(folder, kMakerFolderName);
  Append(folder, kOptionsFolderName);
  if (productMode == 0) {
    Append(folder, kVdpOptionsFolderName);
  } else if (productMode == 1) {
    Append(folder, kCatalogOptionsFolderName);
  }
}

void GetIndexFilesFolder(IDFile& folder) {
  folder = ProductFolder();
  AppendAndCreate(folder, kIndexFilesFolderName);
}

std::int16_t VORAGetWorkFolder(IDFile& folder, const char* name) {
  if (Globals().dataFolderIsApp) FileUtils::CreateFolderIfNeeded(MakerFolderBase());
  folder = ProductFolder();
  AppendAndCreate(folder, name);
  return 0;
}

std::int16_t CopyFolderRecursive(const IDFile& source, const IDFile& destination,
                                 std::int16_t recurse, PMString& errorText) {
  if (!FileUtils::DoesFileExist(source)) return 1;
  FileUtils::CreateFolderIfNeeded(destination);
  std::error_code ec;
  const std::vector<platform::FolderEntry> entries = platform::ListFolder(source.GetUtf8Path(), ec);
  if (ec) {
    SetErrorText(errorText, ec);
    return 1;
  }
  for (const platform::FolderEntry& entry : entries) {
    IDFile target = destination;
    Append(target, entry.name.c_str());
    if (!entry.isFolder) {
      if (!entry.name.empty() && entry.name[0] == '.') continue;
      if (!platform::CopyFile(entry.path, target.GetUtf8Path(), false, ec)) {
        SetErrorText(errorText, ec);
        return 1;
      }
    } else if (recurse != 0 && !entry.isSymlink) {
      // A link to a folder may lead outside the tree, or back into it without end.
      if (CopyFolderRecursive(IDFile::FromUtf8(entry.path), target, recurse, errorText) != 0) {
        return 1;
      }
    }
  }
  return 0;
}
