#include "run/asset_location.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/engine_services.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/geometry.h"
#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "data/ddf_model.h"
#include "data/ddf_records.h"
#include "data/index_file.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/layout/placement.h"
#include "host/object/interface_ptr.h"
#include "host/session/session_preferences.h"
#include "platform/files.h"
#include "run/sibling_module_clients.h"
#include "run/template_document.h"

namespace {

// The longest file name the file systems the host runs on hold, in bytes.
constexpr std::size_t kFileNameLimit = 255;

bool Fits(std::string_view text) {
  return text.size() < static_cast<std::size_t>(kAssetNameSize);
}

// Copies text with its terminator into a buffer of kAssetNameSize bytes; a text that does
// not fit leaves the buffer empty.
void CopyOut(char* buffer, std::string_view text) {
  if (buffer == nullptr) return;
  if (!Fits(text)) {
    buffer[0] = 0;
    return;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
}

std::string ToUtf8(const char* name, std::uint16_t encoding) {
  return encoding == kAssetNameUtf8 ? std::string(name)
                                    : PMString::FromPlatform(name).GetUtf8String();
}

// The name in the caller's encoding; false when it does not fit the buffer.
bool WriteBack(char* name, std::uint16_t encoding, const std::string& utf8) {
  const std::string text =
      encoding == kAssetNameUtf8 ? utf8 : PMString(std::string_view(utf8)).GetPlatformString();
  if (!Fits(text)) return false;
  CopyOut(name, text);
  return true;
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

IDocument* DocumentOf(IDataBase* database, InterfacePtr<IDocument>& holder) {
  if (database == nullptr) return nullptr;
  holder = InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
  return holder.get();
}

// The folder against which relative names and the HTTP cache are taken.
std::string RelativePathFolder(IDataBase* database) {
  InterfacePtr<IDocument> holder;
  char folder[kAssetNameSize];
  VORARunGetDocumentFolder(DocumentOf(database, holder), folder, kAssetNameSize);
  return folder;
}

void FailTransfer(HttpTransferStatus* status, const IDFile& target, std::int32_t number,
                  std::string_view text) {
  if (status == nullptr) return;
  status->sourceKind = number;
  status->data = PMString("cURL ERROR: ");
  status->data.AppendNumber(number);
  status->data.Append(" - ");
  status->data.Append(PMString(text));
  status->file = target;
}

bool IsRefusedUrl(const char* url) {
  if (url == nullptr) return true;
  const std::size_t length = strnlen(url, static_cast<std::size_t>(kAssetNameSize));
  if (length >= static_cast<std::size_t>(kAssetNameSize)) return true;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte < 32 || byte == 127) return true;
  }
  return false;
}

// A name for the module's target beside the cache file that no cache name can take: cache
// names begin with the URL's scheme.
std::string TemporaryTarget(const std::string& folder) {
  static std::uint32_t counter = 0;
  for (;;) {
    char name[32];
    std::snprintf(name, sizeof name, "~vtd%08X.part", ++counter);
    std::string path = folder + "\\" + name;
    if (!platform::Exists(path)) return path;
  }
}

std::uint32_t FolderHitKind(const std::string& path, std::uint8_t kindOverride) {
  return static_cast<std::uint32_t>(ClassifyAssetExtension(path.c_str(), kindOverride != 0));
}

}  // namespace

std::int16_t VORAIsUrl(const PMString& path, std::int16_t force) {
  std::string text = path.GetUtf8String().substr(0, 6);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  const bool url = text.starts_with("http:") || text.starts_with("https:");
  return url && (Prefs().HttpAssetsEnabled != 0 || force == 1) ? 1 : 0;
}

EngineErrorWord VORAUrlEncode(const char* url, std::int32_t length, std::string* result,
                              EngineErrorWord err) {
  if (err != 0 || result == nullptr) return err;
  result->clear();
  for (std::int32_t i = 0; url != nullptr && i < length; ++i) {
    if (url[i] == ' ') {
      result->append("%20");
    } else {
      result->push_back(url[i]);
    }
  }
  return err;
}

bool MakeHttpCacheName(std::string_view url, std::string* name) {
  std::string text(url);
  // User information stays out of the name: "scheme://user:password@host/..." is cached as
  // "scheme://host/...".
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos && text.compare(colon + 1, 2, "//") == 0) {
    const std::size_t start = colon + 3;
    const std::size_t end = text.find_first_of("/\\?#", start);
    const std::size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
    if (at != std::string::npos && at >= start && (end == std::string::npos || at < end)) {
      text.erase(start, at + 1 - start);
    }
  }
  for (char& c : text) {
    if (c == ':' || c == '/' || c == '\\') c = '-';
  }
  ReplaceFileNameCharacters(text);
  if (text.size() > kFileNameLimit) return false;
  *name = std::move(text);
  return true;
}

EngineErrorWord VORAHttpGetToFile(const char* url, const IDFile& target, std::uint8_t fileExists,
                                  std::uint32_t httpMode, char* pathOut, HttpTransferStatus* status,
                                  EngineErrorWord err) {
  if (err != 0) return err;
  const std::string targetPath = target.GetUtf8Path();
  if (fileExists != 0) {
    CopyOut(pathOut, targetPath);
    return 0;
  }
  if (pathOut != nullptr) pathOut[0] = 0;
  if (IsRefusedUrl(url)) {
    FailTransfer(status, target, kHttpTransferUrlRefused, "URL refused");
    return 0;
  }
  const std::string folder = FolderOf(targetPath);
  if (httpMode != 0) {
    std::error_code ec;
    platform::CreateFolders(folder, ec);
  }
  std::string encoded;
  VORAUrlEncode(url, static_cast<std::int32_t>(std::strlen(url)), &encoded, 0);

  const std::string temporary = TemporaryTarget(folder);
  std::uint8_t params[kHttpTransferParamsSize] = {};
  ModuleArgumentBlock arguments{};
  std::int32_t download = httpMode != 0 ? 0 : -1;
  std::int32_t errorNumber = 0;
  char errorText[kHttpTransferTextSize] = {};
  std::int32_t httpStatus = 0;
  arguments.slots[kHttpTransferUrlSlot].pointer = encoded.data();
  arguments.slots[kHttpTransferTargetSlot].pointer = const_cast<char*>(temporary.c_str());
  arguments.slots[kHttpTransferModeSlot].pointer = &download;
  arguments.slots[kHttpTransferErrorSlot].pointer = &errorNumber;
  arguments.slots[kHttpTransferTextSlot].pointer = errorText;
  arguments.slots[kHttpTransferStatusSlot].pointer = &httpStatus;
  ModuleMessage message =
      MakeModuleMessage(kHttpTransferOpFetchUrl, params, &arguments, kModuleResultUnanswered);
  VORACallModule(kModuleHttpTransfer, &message);

  bool cached = false;
  bool renameFailed = false;
  if (errorNumber == 0 && httpStatus == 200 && platform::IsFile(temporary)) {
    std::error_code ec;
    cached = platform::Rename(temporary, targetPath, ec);
    renameFailed = !cached;
  }
  if (!cached) FileDelete(temporary.c_str(), nullptr, 0);

  if (renameFailed) {
    FailTransfer(status, target, kHttpTransferWriteFailed, "the cache file cannot be written");
    return 0;
  }
  if (errorNumber != 0) {
    const std::size_t length = strnlen(errorText, sizeof errorText);
    FailTransfer(status, target, errorNumber, std::string_view(errorText, length));
    return 0;
  }
  if (httpStatus == 200) {
    if (cached && httpMode != 0) CopyOut(pathOut, targetPath);
    if (status != nullptr) status->data = PMString("HTTP STATUS: OK");
  } else if (status != nullptr) {
    status->data = PMString("HTTP STATUS: Error ");
    status->data.AppendNumber(httpStatus);
  }
  if (status != nullptr) {
    status->sourceKind = httpStatus;
    status->file = target;
  }
  return 0;
}

EngineErrorWord VORAFetchHttpAsset(IDataBase* database, const char* name, std::uint16_t encoding,
                                   const char* callerFolder, std::uint8_t useAssetTable,
                                   std::uint32_t httpMode, std::uint8_t* handled, char* resultPath,
                                   std::uint8_t* found, std::uint32_t* kind,
                                   HttpTransferStatus* status, std::uint32_t* assetIndex,
                                   EngineErrorWord err) {
  (void)callerFolder;
  if (err != 0) return err;
  if (handled != nullptr) *handled = 0;
  if (name == nullptr) return 0;
  const std::string url = ToUtf8(name, encoding);
  if (VORAIsUrl(PMString(std::string_view(url)), 0) == 0 || httpMode == kHttpModeNone) return 0;

  HttpTransferStatus local;
  HttpTransferStatus* outcome = status != nullptr ? status : &local;
  char path[kAssetNameSize] = {};
  std::uint32_t assetKind = kAssetKindFile;
  char recorded[kAssetNameSize] = {};
  if (useAssetTable != 0 &&
      FindAssetRecord(name, recorded, encoding, &assetKind, nullptr, assetIndex)) {
    if (recorded[0] != 0) {
      // Fetched before: the file is taken as it is.
      VORAHttpGetToFile(url.c_str(), IDFile::FromUtf8(recorded), 1, httpMode, path, outcome, 0);
    }
  } else {
    assetKind = kAssetKindFile;
    std::string folder = RelativePathFolder(database);
    if (folder.empty()) {
      IDFile work;
      VORAGetWorkFolder(work, kTempFilesFolderName);
      folder = work.GetUtf8Path();
    }
    std::string cacheName;
    const std::string cachePath = MakeHttpCacheName(url, &cacheName)
                                      ? folder + "\\" + kHttpAssetsFolderName + "\\" + cacheName
                                      : std::string();
    const IDFile cacheFile = IDFile::FromUtf8(cachePath);
    // A refused URL fails as such, whatever its cache name would be.
    if (!IsRefusedUrl(url.c_str()) && (cachePath.empty() || !Fits(cachePath))) {
      FailTransfer(outcome, cacheFile, kHttpTransferWriteFailed,
                   "the cache file cannot be written");
    } else {
      const EngineErrorWord fetched = VORAHttpGetToFile(
          url.c_str(), cacheFile, platform::IsFile(cachePath) ? 1 : 0, httpMode, path, outcome, 0);
      if (fetched != 0) return fetched;
    }
    if (useAssetTable != 0) {
      AddAssetRecord(name, path, encoding, kAssetKindFile, outcome, assetIndex);
    }
  }
  if (path[0] != 0) {
    CopyOut(resultPath, path);
    if (found != nullptr) *found = 1;
    if (kind != nullptr) *kind = assetKind;
  }
  if (handled != nullptr) *handled = 1;
  return 0;
}

std::int16_t VORAFindFileInFolder(const PMString& fileName, const char* folder,
                                  std::uint16_t subfolders, IDFile* file, std::uint16_t* found) {
  if (found != nullptr) *found = 0;
  if (folder == nullptr) return 0;
  const std::string name = fileName.GetUtf8String();
  auto hit = [&](const std::string& inFolder) {
    const std::string path = inFolder + "\\" + name;
    if (!FileExists(path.c_str())) return false;
    if (file != nullptr) *file = IDFile::FromUtf8(path);
    if (found != nullptr) *found = 1;
    return true;
  };
  if (hit(folder) || subfolders == 0) return 0;
  // Depth first: each subfolder is tried as it is met, before the folders inside it.
  std::function<bool(const std::string&)> walk = [&](const std::string& at) {
    std::error_code ec;
    const std::vector<platform::FolderEntry> entries = platform::ListFolder(at, ec);
    if (ec) return true;
    for (const platform::FolderEntry& entry : entries) {
      if (!entry.isFolder || entry.isSymlink) continue;
      if (hit(entry.path) || walk(entry.path)) return true;
    }
    return false;
  };
  walk(folder);
  return 0;
}

void VORAGetDatabaseFolder(IDataBase* database, char* buffer, std::int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  InterfacePtr<IDocument> holder;
  IDocument* document = DocumentOf(database, holder);
  if (document == nullptr) return;
  const std::string folder = FolderOf(document->GetFile().GetUtf8Path());
  if (folder.size() >= static_cast<std::size_t>(size)) return;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
}

EngineErrorWord VORALocateAsset(IDataBase* database, char* name, std::uint16_t encoding,
                                const char* callerFolder, std::uint8_t callerSubfolders,
                                std::uint8_t acceptMasterNames, std::uint8_t useAssetTable,
                                std::uint8_t kindOverride, std::int32_t httpMode, char* resultPath,
                                std::uint8_t* found, std::uint32_t* kind,
                                HttpTransferStatus* status, std::uint32_t* assetIndex,
                                EngineErrorWord err) {
  if (err != 0) return err;
  if (name == nullptr || callerFolder == nullptr || resultPath == nullptr) return 0;
  if (found != nullptr) *found = 0;
  const std::size_t nameLength = strnlen(name, static_cast<std::size_t>(kAssetNameSize));
  if (nameLength == 0 || nameLength >= static_cast<std::size_t>(kAssetNameSize)) return 0;
  if (Globals().productMode == kProductModePricing) useAssetTable = 0;

  std::uint8_t handled = 0;
  const EngineErrorWord fetched = VORAFetchHttpAsset(
      database, name, encoding, callerFolder, useAssetTable, static_cast<std::uint32_t>(httpMode),
      &handled, resultPath, found, kind, status, assetIndex, 0);
  if (fetched != 0) return fetched;
  if (handled != 0) return 0;

  const std::string key(name);
  const std::uint32_t missKind = kindOverride != 0 ? kAssetKindForced : kAssetKindFile;
  auto recordMiss = [&] {
    if (useAssetTable != 0 &&
        !FindAssetRecord(key.c_str(), nullptr, encoding, nullptr, nullptr, nullptr)) {
      AddAssetRecord(key.c_str(), "", encoding, missKind, nullptr, assetIndex);
    }
  };
  auto recordHit = [&](const std::string& path, std::uint32_t hitKind) {
    CopyOut(resultPath, path);
    if (found != nullptr) *found = 1;
    if (kind != nullptr) *kind = hitKind;
    if (useAssetTable != 0) {
      AddAssetRecord(key.c_str(), path.c_str(), encoding, hitKind, nullptr, assetIndex);
    }
  };

  std::string path = ToUtf8(name, encoding);
  bool absolute = true;
  if (path.starts_with('/')) {
    std::string converted(path.size() + 1, '\0');
    PosixPathToWindowsPath(path.c_str(), converted.data());
    path = converted.c_str();
  } else if (path.starts_with("./")) {
    std::string rest = path.substr(1);
    for (char& c : rest) {
      if (c == '/') c = '\\';
    }
    const std::string folder = RelativePathFolder(database);
    // Without a folder the name would be taken from the root of a drive.
    if (folder.empty()) {
      CopyOut(resultPath, key);
      recordMiss();
      return 0;
    }
    path = folder + rest;
  } else {
    absolute = path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') &&
               path.compare(1, 2, ":\\") == 0;
  }
  // A normalised name that its buffer cannot hold is not found; it is never cut.
  if (!Fits(path) || !WriteBack(name, encoding, path)) {
    CopyOut(resultPath, key);
    recordMiss();
    return 0;
  }
  CopyOut(resultPath, path);

  if (absolute) {
    if (FileExists(path.c_str())) {
      recordHit(path, FolderHitKind(path, kindOverride));
    } else {
      recordMiss();
    }
    return 0;
  }

  char recorded[kAssetNameSize];
  std::uint32_t recordedKind = 0;
  if (useAssetTable != 0 &&
      FindAssetRecord(key.c_str(), recorded, encoding, &recordedKind, nullptr, assetIndex)) {
    if (recorded[0] != 0) {
      CopyOut(resultPath, recorded);
      if (found != nullptr) *found = 1;
      if (kind != nullptr) *kind = recordedKind;
    }
    return 0;
  }

  const std::size_t slash = path.find_last_of('\\');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const PMString fileText{std::string_view(fileName)};
  const PrefsBlock& prefs = Prefs();
  auto search = [&](const std::string& folder, bool withSubfolders) {
    if (folder.empty()) return false;
    IDFile file;
    std::uint16_t hit = 0;
    VORAFindFileInFolder(fileText, folder.c_str(), withSubfolders ? 1 : 0, &file, &hit);
    if (hit == 0) return false;
    const std::string hitPath = file.GetUtf8Path();
    recordHit(hitPath, FolderHitKind(hitPath, kindOverride));
    return true;
  };
  const bool subfolders = prefs.SearchSubfolders != 0;
  if (prefs.SearchDocumentFolder != 0 && search(RelativePathFolder(database), subfolders)) {
    return 0;
  }
  if (prefs.SearchDataFolder != 0 && search(FolderOf(Globals().currentDataFilePath), subfolders)) {
    return 0;
  }
  if (search(callerFolder, callerSubfolders != 0)) return 0;
  for (const char* folder : prefs.AssetSearchFolders) {
    const std::size_t length = strnlen(folder, sizeof prefs.AssetSearchFolders[0]);
    if (search(std::string(folder, length), subfolders)) return 0;
  }
  if (acceptMasterNames != 0 && database != nullptr) {
    InterfacePtr<IDocument> holder;
    IDocument* document = DocumentOf(database, holder);
    const std::string platformName = fileText.GetPlatformString();
    if (document != nullptr &&
        FindNamedDocumentEntry(document, platformName.c_str(), nullptr) == 1) {
      recordHit(fileName, kAssetKindMasterSpread);
      return 0;
    }
  }
  recordMiss();
  return 0;
}

namespace {
Is2DBarcodeItemFn& Is2DBarcodeOverride() {
  static Is2DBarcodeItemFn fn;
  return fn;
}
}  // namespace

std::uint8_t VORAIs2DBarcodeItem(const UIDRef& item, std::int32_t passThrough) {
  if (Is2DBarcodeOverride()) return Is2DBarcodeOverride()(item, passThrough);
  std::uint8_t is2DBarcode = 0;
  std::int32_t value = passThrough;
  if (VORA2DBarcodeQuery(&item, 0, 0, nullptr, 0, &is2DBarcode, &value, nullptr) != 0) return 0;
  return is2DBarcode != 0 ? 1 : 0;
}

void SetIs2DBarcodeItemForTesting(Is2DBarcodeItemFn fn) {
  Is2DBarcodeOverride() = std::move(fn);
}

EngineErrorWord VORALocateCheckedAsset(IDataBase* database, char* name, char* resultPath,
                                       std::uint8_t* found, EngineErrorWord err) {
  const EngineGlobals& g = Globals();
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(g.currentDefName, &definition, 0);
  const char* folder = definition ? definition->body.pictureSearch.searchPath : "";
  const std::uint8_t subfolders = definition ? definition->body.pictureSearch.subDirs : 0;
  const std::uint8_t useTable = g.productMode == kProductModePricing ? 0 : 1;
  return VORALocateAsset(database, name, 1, folder, subfolders, 0, useTable, 0, 1, resultPath,
                         found, nullptr, nullptr, nullptr, err);
}

EngineErrorWord VORAGet2DBarcodeFile(const UIDRef& item, std::uint8_t fileWanted,
                                     std::uint8_t secondOption, char** path, std::uint32_t* length,
                                     std::uint8_t* is2DBarcode, std::int32_t passThrough,
                                     EngineErrorWord err) {
  if (err != 0) return err;
  if (is2DBarcode != nullptr) *is2DBarcode = 0;
  if (path == nullptr) return 0;
  std::uint8_t barcode = 0;
  std::int32_t value = passThrough;
  // The module names the barcode's picture file in the last slot.
  IDFile file;
  if (VORA2DBarcodeQuery(&item, fileWanted, secondOption, *path, length ? *length : 0, &barcode,
                         &value, &file) != 0)
    return 0;
  if (is2DBarcode != nullptr) *is2DBarcode = barcode != 0 ? 1 : 0;
  if (barcode == 0 || fileWanted == 0 || file.IsEmpty()) return 0;
  const std::string utf8 = file.GetUtf8Path();
  auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(utf8.size() + 1)));
  if (block == nullptr) return 0;
  std::memcpy(block, utf8.c_str(), utf8.size() + 1);
  DisposePtr(*path);
  *path = block;
  if (length != nullptr) *length = static_cast<std::uint32_t>(utf8.size());
  return 0;
}

std::int32_t VORAGetModuleLinkData(const UIDRef& document, ConstStr255Param linkName, char** block,
                                   std::uint32_t* length) {
  if (block == nullptr) return -1;
  // The module answers each part as the address of its bytes and their count.
  const void* parts[3] = {};
  std::uint32_t sizes[3] = {};
  UIDRef where = document;
  const std::int32_t result =
      VORAModuleLinkDataMsg1320(&where, const_cast<unsigned char*>(linkName), &parts[0], &sizes[0],
                                &parts[1], &sizes[1], &parts[2], &sizes[2], nullptr);
  if (result != 0) return result;
  std::string joined;
  for (int n = 0; n < 3; ++n) {
    if (parts[n] != nullptr && sizes[n] > 0)
      joined.append(static_cast<const char*>(parts[n]), sizes[n]);
  }
  auto* data = static_cast<char*>(NewPtr(static_cast<std::int32_t>(joined.size())));
  if (data == nullptr && !joined.empty()) return kMemFullErr;
  if (!joined.empty()) std::memcpy(data, joined.data(), joined.size());
  DisposePtr(*block);
  *block = data;
  if (length != nullptr) *length = static_cast<std::uint32_t>(joined.size());
  return 0;
}

std::uint32_t VORAGetPlacePreference() {
  InterfacePtr<IPDFPlacePreferences> preferences(QuerySessionPreferences<IPDFPlacePreferences>());
  return preferences ? static_cast<std::uint32_t>(preferences->GetPageNumber()) : 1;
}

void VORASetPlacePreference(std::uint32_t value) {
  InterfacePtr<IPDFPlacePreferences> preferences(QuerySessionPreferences<IPDFPlacePreferences>());
  if (preferences) preferences->SetPageNumber(static_cast<std::int32_t>(value));
}
