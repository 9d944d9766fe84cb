/*
 * Finds, for each extraction record of a definition, the source record whose value is longest or
 * shortest, and keeps the answers in one process-wide list. The scan gets each value through
 * FetchValue, which fetches it by record number and then runs VORAApplyValueAffixes, so keyword
 * text, prefix and suffix count in the measurement. The scan appends without emptying the list,
 * and a lookup takes the first entry of a name, so the list must be cleared before a new scan or
 * the older answers win. Value blocks belong to the scan, which disposes of each one before it
 * fetches the next or returns.
 */
#include "run/field_extremes.h"

#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "core/record_fetch.h"
#include "core/text_conversion.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "data/trans_table.h"
#include "host/layout/fonts.h"
#include "host/session/session.h"
#include "links/keyword_links.h"
#include "links/link_record.h"
#include "walk/pull_front.h"

std::vector<FieldExtremeEntry>& FieldExtremes() {
  static std::vector<FieldExtremeEntry> list;
  return list;
}

void VORAClearFieldExtremes() {
  FieldExtremes().clear();
}

std::int32_t VORAFindFieldExtreme(ConstStr255Param name) {
  if (name == nullptr) return -1;
  for (const FieldExtremeEntry& entry : FieldExtremes()) {
    Str255 entryName = {};
    // EqualPStrings answers 0 for equal names. An entry for which no value was measured still
    // matches, and answers its initial 0 rather than -1.
    PMStringToPString(entry.name, entryName, sizeof entryName);
    if (EqualPStrings(entryName, name) == 0) return entry.extremeRecord;
  }
  return -1;
}

std::int32_t VORARunExtremeRecord(ConstStr255Param name) {
  // No entry (-1) and an entry without a measured value (0) both come out as 0.
  const std::int32_t record = VORAFindFieldExtreme(name);
  return record == -1 ? 0 : record;
}

namespace {

using pull_text::NewBlock;
using pull_text::PText;

// The first two choose the progress text; the two after them are returned as error codes.
constexpr std::int32_t kLongestTestMessage = 220;
constexpr std::int32_t kShortestTestMessage = 221;
constexpr std::int32_t kTranslationTableErr = 262;
constexpr std::int32_t kAffixMemoryErr = 113;
constexpr const char* kErrorGettingDataKey = "0x1B9E00kVORAErrorGettingData";

// The progress text of one field: the test's message and the field's name in quotes.
void ShowFieldProgress(bool longest, ConstStr255Param name, std::int32_t value) {
  Str255 text = {};
  VORAGetMessageString(text, longest ? kLongestTestMessage : kShortestTestMessage);
  std::string line = PText(text) + "\"" + PText(name) + "\"";
  Str255 shown = {};
  CToPStr(shown, line.c_str());
  ShowProgress(shown, static_cast<std::int16_t>(value), 1, 0, 0, 0);
}

// A null text with the value -1 ends the progress display. Each way out of the scan's loop goes
// through here, or the display would stay open.
void CloseProgress() {
  ShowProgress(nullptr, -1, 1, 0, 0, 0);
}

// The value of the field the extraction record reads in record r, with its affixes; the
// block is the caller's. Answers the fetch's or the affixes' error.
std::int32_t FetchValue(RecordDefinition* definition, OpenSourceRecord* source,
                        std::uint16_t encoding, ExtractionRecord* extraction, std::uint32_t r,
                        char** value, std::uint32_t* length, std::uint16_t* state) {
  // The link is made up for this one fetch: its key is the record number as text, so record 12
  // gets the key "12", and it names the extraction record to read.
  dbLinkRec link;
  ClearLinkRecord(&link);
  NumToPString(static_cast<std::int32_t>(r), link.key);
  PStrCopy(link.extractionRecord, extraction->name);
  void* fetched = nullptr;
  std::uint8_t mayUpdate = 0;
  StyleRecord* style = nullptr;
  std::int32_t record = static_cast<std::int32_t>(r);
  std::int32_t err =
      FetchRecordLinkData(definition, source, &link, 0, encoding, nullptr, &fetched, length, state,
                          &mayUpdate, &extraction, &style, &record, nullptr, 0);
  *value = static_cast<char*>(fetched);
  // The block has already been handed out at this point, so the caller can dispose of it after a
  // failed fetch too.
  if (err != 0) return err;
  std::uint16_t filter = 0;
  return VORAApplyValueAffixes(extraction, style, encoding, state, value, length, UIDRef(), &filter,
                               nullptr, static_cast<std::int32_t>(r), 0);
}

}  // namespace

std::int32_t VORAScanFieldExtremes(RecordDefinition* definition, OpenSourceRecord* source,
                                   std::uint16_t encoding, std::uint32_t startRecord,
                                   std::uint32_t count, std::uint16_t measure,
                                   std::uint16_t longest, std::uint16_t* flags,
                                   std::uint16_t error) {
  if (error != 0) return error;
  // A local word stands in for a null flags pointer, so that the later writes need no test.
  std::uint16_t stop = 1;
  if (flags == nullptr) flags = &stop;
  *flags = 1;
  // Bit 0 is already set here, so a missing definition or a table that does not load leaves it
  // set; it is lowered only once the table is in.
  if (!definition || LoadImportTransTable(definition->body.importTable) != 0)
    return kTranslationTableErr;
  const std::int32_t fields = CountExtractionRecords(definition);
  *flags = 0;
  for (std::int32_t i = 0; i < fields; ++i) {
    ExtractionRecord* extraction = nullptr;
    if (const std::int16_t err = GetExtractionRecordAt(definition, i, &extraction, 0);
        err != 0 || !extraction) {
      CloseProgress();
      *flags |= 1;
      // A null record without an error code still has to be told from success, so it answers 1.
      return err != 0 ? err : 1;
    }
    // Multiplied before dividing, as whole numbers: four fields show 0, 25, 50 and 75. Without
    // fields the loop is not entered, so there is no division by zero.
    ShowFieldProgress(longest != 0, extraction->name, i * 100 / fields);
    // The entry is added before any value is seen, so a field without a measurable value is listed
    // too, with width 0 and record 0.
    FieldExtremeEntry& entry = FieldExtremes().emplace_back();
    entry.name = PMString(PText(extraction->name));
    for (std::uint32_t r = startRecord; r < startRecord + count; ++r) {
      char* value = nullptr;
      std::uint32_t length = 0;
      std::uint16_t state = 0;
      const std::int32_t err =
          FetchValue(definition, source, encoding, extraction, r, &value, &length, &state);
      if (err != 0) {
        DisposePtr(value);
        VORAErrorAlert(nullptr, err);
        CloseProgress();
        *flags |= 1;
        return err;
      }
      // These states end this field only: the user is told, the entry keeps the best record found
      // so far and the scan goes on with the next field.
      if (state == kFetchNoMatch || state == kFetchBadTag) {
        DisposePtr(value);
        VORAErrorAlertKey(kErrorGettingDataKey);
        break;
      }
      // A stop is not an error: the answer is 0, and only bit 0 of the flags tells the caller that
      // the scan is incomplete.
      if (state == kFetchStop) {
        DisposePtr(value);
        CloseProgress();
        *flags |= 1;
        return 0;
      }
      // An empty value is never measured. Text that came with the no-data state counts only when
      // the record's nodata is 0 or 3.
      const bool measured =
          length > 0 && value &&
          !(state == kFetchNoData && extraction->nodata != 0 && extraction->nodata != 3);
      if (measured) {
        const auto width = static_cast<std::int32_t>(
            measure ? VORAMeasureTextWidth(value, static_cast<std::int32_t>(length), encoding)
                    : length);
        // Width 0 means that nothing has been kept yet, so the first positive width is taken. The
        // comparisons are strict, so a tie keeps the earlier record: lengths 5, 8, 8 for records 1
        // to 3 give record 2 as the longest.
        const bool better = entry.extremeWidth == 0 ||
                            (longest ? width > entry.extremeWidth : width < entry.extremeWidth);
        // A width of 0, as when the font is not available, must not be stored: it would pass for
        // the shortest value and also read as "none yet".
        if (better && width > 0) {
          entry.extremeWidth = width;
          entry.extremeRecord = static_cast<std::int32_t>(r);
        }
      }
      DisposePtr(value);
    }
  }
  CloseProgress();
  return 0;
}

std::uint32_t VORAMeasureTextWidth(const char* text, std::int32_t length, std::uint16_t encoding) {
  if (!text || length < 1) return 0;
  InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), IID_IFONTMGR);
  if (!fonts) return 0;
  InterfacePtr<IPMFont> font(fonts->QueryFont(PMString("Helvetica", PMString::kNoTranslation)));
  if (!font) return 0;
  // The matrix scales by 9 both ways, which makes the instance 9 points in size.
  InterfacePtr<IFontInstance> instance(font->QueryFontInstance(PMMatrix(9, 0, 0, 9, 0, 0)));
  if (!instance) return 0;
  const std::string_view bytes(text, static_cast<std::size_t>(length));
  const PMString shown =
      encoding == 1 ? PMString(bytes, PMString::kNoTranslation) : PMString::FromPlatform(bytes);
  const double width = ToDouble(instance->MeasureWidth(shown));
  // The fraction is dropped, so 41.9 becomes 41 and a text narrower than one point becomes 0.
  return width > 0 ? static_cast<std::uint32_t>(width) : 0;
}

std::int32_t VORAApplyValueAffixes(const ExtractionRecord* extraction,
                                   const StyleRecord* secondSource, std::uint16_t encoding,
                                   std::uint16_t* state, char** value, std::uint32_t* length,
                                   const UIDRef& itemRef, std::uint16_t* importFilter, void*,
                                   std::int32_t keywordRecord, std::uint16_t error) {
  if (error != 0) return error;
  if (!value || !*value || !length) return 0;
  if (importFilter) *importFilter = 0;
  std::string joined;
  if (!extraction) {
    joined.assign(*value, *length);
  } else {
    // Keyword expansion comes first because it may replace the block, the length and the state,
    // all of which are read below. The affixes then go around the expanded text.
    if (const std::uint16_t err =
            ExpandKeywordLink(extraction->name, value, length, keywordRecord, itemRef, state, 0);
        err != 0)
      return err;
    // A null state counts as state 0. A null secondSource means that the value has no price style,
    // and then the preference does not matter.
    const bool decorate =
        (!state || *state == 0) && (Prefs().DecoratePriceStyledValues || secondSource == nullptr);
    // Affixes are kept in the platform's encoding; a value in another one takes them in its.
    const auto affix = [&](std::uint8_t enabled, ConstStr255Param text) {
      if (!decorate || !enabled) return std::string();
      const std::string bytes = PText(text);
      return encoding != 0 ? PMString::FromPlatform(bytes).GetUtf8String() : bytes;
    };
    // Prefix "$", value "12" and suffix ".00" join to "$12.00", and the length becomes 6.
    joined = affix(extraction->prefixEnabled, extraction->prefix) + std::string(*value, *length) +
             affix(extraction->suffixEnabled, extraction->suffix);
    if (importFilter) *importFilter = extraction->importFilter;
  }
  char* block = NewBlock(joined);
  // The old block is disposed of only after the new one exists, so when memory runs out the caller
  // still holds a valid value and length.
  if (!block) return kAffixMemoryErr;
  DisposePtr(*value);
  *value = block;
  *length = static_cast<std::uint32_t>(joined.size());
  return 0;
}
