#include "run/preview_records.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "core/record_fetch.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "data/field_table.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "run/run_state.h"

namespace {

inline constexpr std::int16_t kTransTableLoadFailed = 262;

bool InsideRange(std::int64_t index) {
  const RunState& run = GetRunState();
  return index >= static_cast<std::int64_t>(run.rangeFrom) - 1 && index < run.rangeTo;
}

std::int16_t MoveTo(std::int64_t index) {
  if (!InsideRange(index)) return 0;
  GetRunState().currentIndex = static_cast<std::int32_t>(index);
  return 1;
}

void SetPString(StringPtr out, std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), kStr255Max);
  out[0] = static_cast<unsigned char>(length);
  for (std::size_t i = 0; i < length; ++i) out[i + 1] = static_cast<unsigned char>(text[i]);
}

}  // namespace

std::int16_t VORAPreviewStepRecord(std::uint32_t n) {
  return MoveTo(static_cast<std::int64_t>(GetRunState().currentIndex) + n);
}

std::int16_t VORAPreviewStepBack(std::uint32_t n) {
  return MoveTo(static_cast<std::int64_t>(GetRunState().currentIndex) - n);
}

std::int16_t VORAPreviewCanStepForward(std::uint32_t n) {
  return InsideRange(static_cast<std::int64_t>(GetRunState().currentIndex) + n) ? 1 : 0;
}

std::int16_t VORAPreviewCanStepBack(std::uint32_t n) {
  return InsideRange(static_cast<std::int64_t>(GetRunState().currentIndex) - n) ? 1 : 0;
}

std::int16_t VORAPreviewGoToRecord(std::uint32_t record) {
  return MoveTo(static_cast<std::int64_t>(record) - 1);
}

void VORAPreviewResetSteps() {
  RunState& run = GetRunState();
  run.doneSteps = 0;
  if (run.rangeMode == 1)
    run.totalSteps = run.recordsPerPage * run.groupsPerStep;
  else if (run.rangeMode >= 3 && run.rangeMode <= 5)
    run.totalSteps = 1;
}

std::int16_t VORAPreviewNextSelectedRecord(std::uint32_t* record, std::int32_t direction,
                                           const std::uint16_t* stopFlag) {
  if (!record) return 0;
  const RecordList& table = RecordRemapTable();
  std::int64_t position = static_cast<std::int64_t>(*record) - 1;
  std::int32_t mapped = MapRecordNumber(static_cast<std::int32_t>(position), 0);
  const bool stopped = stopFlag && *stopFlag != 0;
  // Without a direction a skipped position can never be left: it has no next record.
  while (mapped == kSkippedRecord && !stopped && direction != 0) {
    position += direction;
    if (position < 0 || position >= table.count) break;
    mapped = MapRecordNumber(static_cast<std::int32_t>(position), 0);
  }
  *record = mapped == kSkippedRecord ? 0xFFFFFFFFu : static_cast<std::uint32_t>(mapped) + 1;
  return 0;
}

std::int16_t VORAPreviewGetRecord(std::int32_t* index, StringPtr fieldName,
                                  StringPtr fieldNumberText, PMString* value, std::int16_t err,
                                  std::uint16_t* stopFlag, std::uint16_t checkTransTable) {
  if (err != 0) return err;
  if (fieldName) fieldName[0] = 0;
  if (fieldNumberText) fieldNumberText[0] = 0;
  if (value) value->clear();
  if (!index || *index < 0) return 0;
  const std::int32_t wanted = *index;
  *index = -1;

  RunState& run = GetRunState();
  ExtractionRecord* extraction = nullptr;
  err = GetExtractionRecordAt(run.recordDefinition, wanted, &extraction, 0);
  if (err != 0) return err;
  if (!extraction) return 0;
  *index = wanted;
  if (fieldName) PStrCopy(fieldName, extraction->name);

  std::uint16_t number = kNoFieldNumber;
  err = FieldNumberByName(run.recordDefinition->body.fields, extraction->field, &number, 0);
  if (err != 0) return err;
  if (fieldNumberText) {
    const std::string digits = std::to_string(number);
    SetPString(fieldNumberText,
               std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits);
  }

  if (checkTransTable && LoadImportTransTable(run.recordDefinition->body.importTable) != 0)
    return kTransTableLoadFailed;

  void* data = nullptr;
  std::uint32_t length = 0;
  std::uint16_t state = kFetchPresent;
  err = FetchLinkDataByName(run.recordDefinition, run.dataSource, extraction->name,
                            run.currentIndex + run.headerOffset, 0, &data, &length, &state, 0);
  if (data) {
    if (value) {
      const std::string_view bytes(static_cast<const char*>(data), length);
      if (run.dataEncoding == 1)
        value->SetUtf8(bytes);
      else
        value->SetPlatformString(bytes);
    }
    DisposePtr(data);
  }
  if (state == kFetchStop && stopFlag) *stopFlag |= 1;
  if (state == kFetchNoData && value) value->clear();
  return err;
}
