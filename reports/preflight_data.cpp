#include "reports/preflight_data.h"

#include <utility>

namespace {
FreePreflightDataFn& Override() {
  static FreePreflightDataFn fn;
  return fn;
}
IsPreflightDataActiveFn& ActiveOverride() {
  static IsPreflightDataActiveFn fn;
  return fn;
}
AddPreflightDataItemFn& AddItemOverride() {
  static AddPreflightDataItemFn fn;
  return fn;
}
GetAssetReportTextsFn& ReportTextsOverride() {
  static GetAssetReportTextsFn fn;
  return fn;
}
}  // namespace

std::int16_t FreePreflightData(std::int16_t err) {
  return Override() ? Override()(err) : err;
}

void SetFreePreflightDataForTesting(FreePreflightDataFn fn) {
  Override() = std::move(fn);
}

bool IsPreflightDataActive() {
  return ActiveOverride() ? ActiveOverride()() : false;
}

void SetIsPreflightDataActiveForTesting(IsPreflightDataActiveFn fn) {
  ActiveOverride() = std::move(fn);
}

std::int16_t AddPreflightDataItem(const ExtractionRecord* extraction, std::int16_t frameFlag,
                                  const char* value, std::uint32_t length, std::uint16_t encoding,
                                  std::int32_t assetIndex, std::uint8_t* active, std::int16_t err) {
  if (err != 0) return err;
  if (AddItemOverride()) {
    return AddItemOverride()(extraction, frameFlag, value, length, encoding, assetIndex, active,
                             err);
  }
  if (active != nullptr) *active = 0;
  return 0;
}

void SetAddPreflightDataItemForTesting(AddPreflightDataItemFn fn) {
  AddItemOverride() = std::move(fn);
}

bool GetAssetReportTexts(std::int32_t line, bool translate, PMString* name, PMString* fileTypeText,
                         PMString* extractionName, PMString* linkTypeText, PMString* statusText,
                         PMString* path, std::int32_t* sourceKind, PMString* dataText,
                         std::uint32_t* assetIndex) {
  if (!ReportTextsOverride()) return false;
  return ReportTextsOverride()(line, translate, name, fileTypeText, extractionName, linkTypeText,
                               statusText, path, sourceKind, dataText, assetIndex);
}

void SetGetAssetReportTextsForTesting(GetAssetReportTextsFn fn) {
  ReportTextsOverride() = std::move(fn);
}
