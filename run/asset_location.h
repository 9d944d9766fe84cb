// Where the run finds the assets that links name: a URL is fetched over HTTP into a cache
// folder beside the document, a POSIX-style or "./" path is made absolute, a drive path is
// taken as it is, and any other name is searched by its file name in a fixed order of
// folders and then among the document's master spreads. The asset table remembers every
// answer, hits and misses alike, unless the caller leaves it out (and always in pricing
// mode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/engine_globals.h"
#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "reports/asset_table.h"

class IDocument;

// The result of a transfer, kept with the asset record: the transfer error number or the
// HTTP status as the source kind, its text as the data, and the target file.
using HttpTransferStatus = AssetSourceInfo;

// What a located asset is.
inline constexpr std::uint32_t kAssetKindFile = 0;
inline constexpr std::uint32_t kAssetKindDocument = 1;      // ".indd" or ".gp"
inline constexpr std::uint32_t kAssetKindMasterSpread = 2;  // the name of a master spread
inline constexpr std::uint32_t kAssetKindForced = 3;        // the caller's kind override

// Names and paths, terminator included. A name or path that does not fit is not found: it
// is never cut.
inline constexpr std::int32_t kAssetNameSize = 1024;

// The HTTP mode that leaves URLs alone; mode 0 asks the transfer module without having a
// file written, any other mode downloads.
inline constexpr std::uint32_t kHttpModeNone = 0xFFFFFFFF;

inline constexpr const char* kHttpAssetsFolderName = "HTTP-ASSETS";

// Message 1322 to the transfer module carries, in the argument block's slots 0 to 5: the
// encoded URL (NUL-terminated bytes), the target path (NUL-terminated UTF-8), an i32 that is
// 0 to download and -1 not to, and the addresses of an i32 for the transfer error number (0
// none), of a buffer of kHttpTransferTextSize bytes for the error text and of an i32 for
// the HTTP status. The parameter block is a cleared record of kHttpTransferParamsSize
// bytes.
inline constexpr std::size_t kHttpTransferTextSize = 256;
inline constexpr std::size_t kHttpTransferParamsSize = 368;
inline constexpr std::size_t kHttpTransferUrlSlot = 0;
inline constexpr std::size_t kHttpTransferTargetSlot = 1;
inline constexpr std::size_t kHttpTransferModeSlot = 2;
inline constexpr std::size_t kHttpTransferErrorSlot = 3;
inline constexpr std::size_t kHttpTransferTextSlot = 4;
inline constexpr std::size_t kHttpTransferStatusSlot = 5;

// Transfer error numbers this side gives where nothing was sent, as the transfer library
// numbers them: a URL that is refused, and a download that cannot become its cache file.
inline constexpr std::int32_t kHttpTransferUrlRefused = 3;
inline constexpr std::int32_t kHttpTransferWriteFailed = 23;

// Turns the name (in/out, NUL-terminated in a buffer of kAssetNameSize bytes; encoding 1
// UTF-8, else the platform's) into a file. resultPath (kAssetNameSize bytes) receives the
// file's full path, the master spread's name, or, when nothing is found, the normalised
// name. found, kind, status and assetIndex may be null; assetIndex receives the asset
// table's position of the answer. Answers err when it is non-zero, else the fetch's error
// or 0: a missing asset is no error, and a name, caller folder or result path that is
// missing answers 0 with nothing found.
EngineErrorWord VORALocateAsset(IDataBase* database, char* name, std::uint16_t encoding,
                                const char* callerFolder, std::uint8_t callerSubfolders,
                                std::uint8_t acceptMasterNames, std::uint8_t useAssetTable,
                                std::uint8_t kindOverride, std::int32_t httpMode, char* resultPath,
                                std::uint8_t* found, std::uint32_t* kind,
                                HttpTransferStatus* status, std::uint32_t* assetIndex,
                                EngineErrorWord err);

// VORALocateAsset as a check of placed files asks it: the name in UTF-8, searched in the
// picture search folder of the definition in force (and its subfolders when it says so),
// no master spreads, no kind override, the asset table outside pricing mode, HTTP mode 1.
EngineErrorWord VORALocateCheckedAsset(IDataBase* database, char* name, char* resultPath,
                                       std::uint8_t* found, EngineErrorWord err);

// 1 when the path begins with "http:" or "https:" in any case and either the transfer
// module is there (HttpAssetsEnabled) or force is 1.
std::int16_t VORAIsUrl(const PMString& path, std::int16_t force);

// The URL part of VORALocateAsset: handled is 1 when the name was a URL that the fetch
// answered, whether or not a file came of it.
EngineErrorWord VORAFetchHttpAsset(IDataBase* database, const char* name, std::uint16_t encoding,
                                   const char* callerFolder, std::uint8_t useAssetTable,
                                   std::uint32_t httpMode, std::uint8_t* handled, char* resultPath,
                                   std::uint8_t* found, std::uint32_t* kind,
                                   HttpTransferStatus* status, std::uint32_t* assetIndex,
                                   EngineErrorWord err);

// Has the transfer module fetch the URL into the target file. With fileExists set nothing
// is sent and the target's path comes back at once. Otherwise the module writes into a
// temporary file beside the target, which becomes the target only after a transfer without
// error and with status 200, and is deleted in every other case; a URL holding a byte below
// 32 or 127, or not fitting kAssetNameSize bytes, is never sent and fails with
// kHttpTransferUrlRefused. pathOut (kAssetNameSize bytes, may be null) receives the
// target's path when a downloaded file came of it. status (may be null) receives the
// outcome: "HTTP STATUS: OK", "HTTP STATUS: Error <status>" or "cURL ERROR: <number> -
// <text>". Answers err, else 0.
EngineErrorWord VORAHttpGetToFile(const char* url, const IDFile& target, std::uint8_t fileExists,
                                  std::uint32_t httpMode, char* pathOut, HttpTransferStatus* status,
                                  EngineErrorWord err);

// Every blank of the URL's length bytes as "%20"; nothing else changes. Answers err.
EngineErrorWord VORAUrlEncode(const char* url, std::int32_t length, std::string* result,
                              EngineErrorWord err);

// The name of a URL's file in the cache folder: the URL without its user information, with
// ':', '/' and '\' made '-' and then made one file name (ReplaceFileNameCharacters). False
// when that name is longer than a file system holds.
bool MakeHttpCacheName(std::string_view url, std::string* name);

// The file of that name in the folder (NUL-terminated UTF-8) or, asked for subfolders, in
// the first subfolder that has it, depth first in the order the folder lists them (links to
// folders are not followed). Answers 0.
std::int16_t VORAFindFileInFolder(const PMString& fileName, const char* folder,
                                  std::uint16_t subfolders, IDFile* file, std::uint16_t* found);

// The folder of the database's document file as UTF-8 into buffer; empty when the
// document has no file or the folder does not fit.
void VORAGetDatabaseFolder(IDataBase* database, char* buffer, std::int32_t size);

// 1 when the 2D-barcode module says the item is one of its barcodes; 0 otherwise, and when
// the module is absent. passThrough goes to the module unchanged (0: no file wanted).
//
// A test can stand a function in for the module; an empty function puts the default back.
std::uint8_t VORAIs2DBarcodeItem(const UIDRef& item, std::int32_t passThrough);
using Is2DBarcodeItemFn = std::function<std::uint8_t(const UIDRef& item, std::int32_t passThrough)>;
void SetIs2DBarcodeItemForTesting(Is2DBarcodeItemFn fn);

// Asks the 2D-barcode module about the item: *is2DBarcode (when given) becomes 1 when the
// module says it is one of its barcodes. When it is and a file was wanted, the module names
// the barcode's picture file, which replaces the pointer block *path (a new block of the
// UTF-8 path and its NUL; *length without the NUL); otherwise the block stays as it was.
// Nothing is asked without a path block pointer, or with a non-zero err, which is answered
// unchanged; else 0.
EngineErrorWord VORAGet2DBarcodeFile(const UIDRef& item, std::uint8_t fileWanted,
                                     std::uint8_t secondOption, char** path, std::uint32_t* length,
                                     std::uint8_t* is2DBarcode, std::int32_t passThrough,
                                     EngineErrorWord err);

// The data the module-link-data module holds for the link name (length-prefixed) of the
// document: its three parts, one after the other, in a new pointer block that replaces
// *block (the old one freed), *length their total. Answers the module's result (non-zero:
// nothing changes; the absent module's result when it is absent), -1 without a block
// pointer.
std::int32_t VORAGetModuleLinkData(const UIDRef& document, ConstStr255Param linkName, char** block,
                                   std::uint32_t* length);

// The page, from 1, that placing a PDF or a stand-in document takes (the session's place
// preference); 1 when the session lacks it. The setter does nothing then.
std::uint32_t VORAGetPlacePreference();
void VORASetPlacePreference(std::uint32_t value);
