/*
 * Offers two ways to put an imported value into a story, each backed by its own replaceable
 * function kept for the whole process. Both calls first reset the caller's results, then let the
 * installed function do the work with the same pointers, or answer 1 when there is none.
 */
#include "reports/value_import.h"

#include <utility>

namespace {

InsertValueTextFn& InsertOverride() {
  static InsertValueTextFn fn;
  return fn;
}

PlaceFileAsValueFn& PlaceOverride() {
  static PlaceFileAsValueFn fn;
  return fn;
}

// What a caller reads back when nothing was placed.
void NothingInserted(std::int16_t* done, std::int32_t* inserted) {
  if (done != nullptr) *done = 0;
  if (inserted != nullptr) *inserted = 0;
}

}  // namespace

std::int32_t InsertValueText(ITextModel* model, TextIndex* start, std::int32_t length,
                             PMString& value, std::int16_t flag1, std::int16_t flag2,
                             std::int16_t* done, std::int32_t* inserted, ValueImportKind kind,
                             std::int32_t* resultKind) {
  // The reset comes before the function runs, so one that returns early still reports nothing
  // placed.
  NothingInserted(done, inserted);
  // The requested kind is the starting answer; a function needs to write here only when it
  // detected another.
  if (resultKind != nullptr) *resultKind = kind;
  if (InsertOverride()) {
    return InsertOverride()(model, start, length, value, flag1, flag2, done, inserted, kind,
                            resultKind);
  }
  return 1;
}

void SetInsertValueTextForTesting(InsertValueTextFn fn) {
  InsertOverride() = std::move(fn);
}

std::int32_t PlaceFileAsValue(ITextModel* model, TextIndex* start, std::int32_t length,
                              const PMString& value, std::int16_t isUtf8,
                              const RecordDefinition* definition,
                              const ExtractionRecord* extraction, std::int16_t* done,
                              std::int32_t* inserted, std::uint32_t* askAgain,
                              std::int16_t* abortFlags, std::uint32_t* placedFile,
                              std::uint32_t* assetIndex) {
  // The locator's answers and the prompt flags are not reset here, so without an installed
  // function they keep the caller's values.
  NothingInserted(done, inserted);
  if (PlaceOverride()) {
    return PlaceOverride()(model, start, length, value, isUtf8, definition, extraction, done,
                           inserted, askAgain, abortFlags, placedFile, assetIndex);
  }
  return 1;
}

void SetPlaceFileAsValueForTesting(PlaceFileAsValueFn fn) {
  PlaceOverride() = std::move(fn);
}
