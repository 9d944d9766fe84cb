// The preflight data list: the values each asset of a preflight pass was used with, as far
// as shut-down and the pulls reach it.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"

struct ExtractionRecord;

// Frees the list of preflight data when there is one and forgets it; answers the error
// unchanged, whatever it is.
//
// The preflight data is not built yet: there is never a list, so this only answers the
// error. A test can stand a function in for it; an empty function puts the default back.
std::int16_t FreePreflightData(std::int16_t err);
using FreePreflightDataFn = std::function<std::int16_t(std::int16_t err)>;
void SetFreePreflightDataForTesting(FreePreflightDataFn fn);

// Whether the list exists: a preflight pass is running.
//
// The preflight data is not built yet: there is never a list, so this answers false. A test
// can stand a function in for it; an empty function puts the default back.
bool IsPreflightDataActive();
using IsPreflightDataActiveFn = std::function<bool()>;
void SetIsPreflightDataActiveForTesting(IsPreflightDataActiveFn fn);

// Records one use of a value (length bytes, UTF-8 when encoding is 1) by the extraction
// record, for the asset slot assetIndex (frame flag 0 for the text pull, 1 for the frame
// pull): each (name, value) pair once per slot. *active says whether a list exists. A
// non-zero incoming error is answered at once; answers 0 or kPreflightAssetIndexErr.
//
// The preflight data is not built yet: there is never a list, so *active is 0 and this
// answers 0. A test can stand a function in for it; an empty function puts the default back.
inline constexpr std::int16_t kPreflightAssetIndexErr = 370;
std::int16_t AddPreflightDataItem(const ExtractionRecord* extraction, std::int16_t frameFlag,
                                  const char* value, std::uint32_t length, std::uint16_t encoding,
                                  std::int32_t assetIndex, std::uint8_t* active, std::int16_t err);
using AddPreflightDataItemFn =
    std::function<std::int16_t(const ExtractionRecord* extraction, std::int16_t frameFlag,
                               const char* value, std::uint32_t length, std::uint16_t encoding,
                               std::int32_t assetIndex, std::uint8_t* active, std::int16_t err)>;
void SetAddPreflightDataItemForTesting(AddPreflightDataItemFn fn);

// The texts of report line `line` (counted from 0): the asset's name, its file-type text, the
// extraction record's name, the link-type text, the status text, the asset's path, its
// source kind and data text, and its asset index; each out may be null. translate gives the
// translated texts, else the plain English words. false past the last line.
//
// The report lines are not built yet: there are none, so this answers false and touches no
// out. A test can stand a function in for it; an empty function puts the default back.
bool GetAssetReportTexts(std::int32_t line, bool translate, PMString* name, PMString* fileTypeText,
                         PMString* extractionName, PMString* linkTypeText, PMString* statusText,
                         PMString* path, std::int32_t* sourceKind, PMString* dataText,
                         std::uint32_t* assetIndex);
using GetAssetReportTextsFn = std::function<bool(
    std::int32_t line, bool translate, PMString* name, PMString* fileTypeText,
    PMString* extractionName, PMString* linkTypeText, PMString* statusText, PMString* path,
    std::int32_t* sourceKind, PMString* dataText, std::uint32_t* assetIndex)>;
void SetGetAssetReportTextsForTesting(GetAssetReportTextsFn fn);
