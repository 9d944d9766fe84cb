// A URL from a data field and the transfer module's answer to it: the URL is checked, made
// a cache name and sent; the module's error number, HTTP status and error text (a buffer it
// fills, terminated or not) become the status record.
//
// Input: 4 bytes error number, 4 bytes HTTP status (little-endian), 1 byte whether the
// module writes the file, then the URL, a 0xFF byte and the error text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "core/folders.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "fuzz/fuzz_support.h"
#include "host/testing/fake_modules.h"
#include "platform/files.h"
#include "reports/asset_table.h"
#include "run/asset_location.h"

namespace {

std::int32_t gErrorNumber = 0;
std::int32_t gStatus = 0;
bool gWrite = false;
std::string gText;

std::int32_t Answer(ModuleMessage& message) {
  auto& arguments = *static_cast<ModuleArgumentBlock*>(message.extra);
  if (gWrite) {
    const auto* target = static_cast<const char*>(arguments.slots[kHttpTransferTargetSlot].pointer);
    fuzz::WriteFile(target, "x", 1);
  }
  *static_cast<std::int32_t*>(arguments.slots[kHttpTransferErrorSlot].pointer) = gErrorNumber;
  std::memcpy(arguments.slots[kHttpTransferTextSlot].pointer, gText.data(),
              std::min(gText.size(), kHttpTransferTextSize));
  *static_cast<std::int32_t*>(arguments.slots[kHttpTransferStatusSlot].pointer) = gStatus;
  return 0;
}

void Fetch(const std::uint8_t* data, std::size_t size) {
  static auto* modules = new host::testing::FakeModules(fuzz::Session().session());
  static bool installed = false;
  if (!installed) {
    modules->Install(ModuleInterfaceID(kModuleHttpTransfer)).On(kHttpTransferOpFetchUrl, Answer);
    Prefs().HttpAssetsEnabled = 1;
    installed = true;
  }
  if (size < 9) return;
  std::memcpy(&gErrorNumber, data, 4);
  std::memcpy(&gStatus, data + 4, 4);
  gWrite = (data[8] & 1) != 0;
  const std::string rest(reinterpret_cast<const char*>(data + 9), size - 9);
  const std::size_t split = rest.find('\xFF');
  std::string url = rest.substr(0, split);
  gText = split == std::string::npos ? std::string() : rest.substr(split + 1);

  std::string cacheName;
  MakeHttpCacheName(url, &cacheName);

  char name[kAssetNameSize] = {};
  std::memcpy(name, url.data(), std::min(url.size(), sizeof name - 1));
  char result[kAssetNameSize];
  std::uint8_t found = 0;
  HttpTransferStatus status;
  VORALocateAsset(nullptr, name, kAssetNameUtf8, "C:\\caller", 0, 0, 1, 0, 1, result, &found,
                  nullptr, &status, nullptr, 0);
  VORAHttpGetToFile(url.c_str(), IDFile::FromUtf8("C:\\fuzz\\cache\\file"), 0, 1, result, &status,
                    0);

  ClearAssetTable();
  IDFile work;
  VORAGetWorkFolder(work, kTempFilesFolderName);
  std::error_code ec;
  platform::RemoveAll(work.GetUtf8Path() + "\\" + kHttpAssetsFolderName, ec);
  platform::RemoveAll("C:\\fuzz", ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Fetch);
}
