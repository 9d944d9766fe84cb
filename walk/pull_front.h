// The front steps that the text pull and the frame pull share for each link: the record
// definition and data source they work with, then per link the fetch of the field's value
// (from the current record, the record shown on the link's page or the record of the field's
// extreme value), its decoration (keywords, prefix and suffix, replaceable parameters), the
// link's rule and the check of the value's state. Each step hands a non-zero error on
// untouched.
//
// A holder keeps one VORAPullFront beside its link record and calls the steps in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_globals.h"
#include "core/pstring.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "links/link_record.h"

struct OpenSourceRecord;

// Stop state of a value.
inline constexpr std::uint16_t kRecordStateStop = 65530;
// The pull's own error numbers.
inline constexpr EngineErrorWord kPullImportTableErr = 262;
inline constexpr EngineErrorWord kPullExportTableErr = 264;
inline constexpr EngineErrorWord kPullMemoryErr = 113;
// The alert of a bad-tag value in variable-data mode, and the run's last error then.
inline constexpr std::int32_t kPullBadTagAlert = 196;
inline constexpr std::int32_t kPullBadTagRunError = -6029;

// The rule-action block the rules module fills: a count, then up to 32 entries.
inline constexpr std::uint32_t kRuleActionBlockSize = 65730;
inline constexpr std::int16_t kRuleActionMaxEntries = 32;
inline constexpr std::uint32_t kRuleActionEntrySize = 2054;
inline constexpr std::uint32_t kRuleActionDataOffset = 4;
inline constexpr std::uint32_t kRuleActionFirstEntry = 2;
inline constexpr std::uint16_t kRuleActionTranslate2023 = 10;
inline constexpr std::uint16_t kRuleActionTranslate2022 = 11;

// The value import failed.
inline constexpr EngineErrorWord kPullInsertErr = 348;

inline constexpr const char* kLinkDeletedStringKey = "0x1B9B00kVORALinkDeletedStringKey";

inline constexpr std::uint16_t kRuleActionPageNumber = 30;
inline constexpr const char* kNoLinkKey = "<No Link>";

// Opens the data source of the definition as the pulls of a pass do (in a batch with the
// batch's source options), then brings the definition in line with the source. *source is
// null when no source came back; the error word.
std::int16_t VORAOpenPullSource(RecordDefinition** definition, OpenSourceRecord** source,
                                std::int16_t* state, std::uint16_t* dataType, StringPtr message,
                                std::int16_t err);

namespace pull_text {
void CopyPStr(StringPtr to, ConstStr255Param from);
// At most max bytes of the text.
void SetPStr(StringPtr to, std::string_view text, std::size_t max);
std::string PText(ConstStr255Param p);
// A new pointer block holding the bytes; null when it cannot be had.
char* NewBlock(const std::string& bytes);
void SetAbortBit(std::int16_t* abortFlag);
bool PricingMode();
// The page index of the item for the link report, with the page's name, or on the pasteboard
// the key of its side.
std::uint32_t ReportPageOf(const UIDRef& item, StringPtr pageName);
}  // namespace pull_text

class ITextModel;

// The number of entries of a rule-action block, at most the 32 it holds.
std::int16_t CountRuleActions(const void* actions);
// Sends the block's translate actions (types 10 and 11) over the range of the model (null
// when the frame shows no text) to the link's rule, for the record; a non-zero answer sets
// the abort flag. Other types are left.
void RunTranslateActions(ITextModel* model, void* actions, std::int32_t start, std::int32_t length,
                         std::int32_t record, ConstStr255Param ruleName, std::int16_t* abortFlag);
// Deletes all but the first character of the range and replaces that by the text.
ErrorCode ReplaceKeepingFirst(ITextModel* model, std::int32_t start, std::int32_t length,
                              const PMString& text, bool barcode);

class VORAPullFront {
 public:
  // The link record is the holder's: the steps read it and the key resolution writes it.
  explicit VORAPullFront(dbLinkRec& link) : link_(link) {}
  ~VORAPullFront() { FreeValue(); }
  VORAPullFront(const VORAPullFront&) = delete;
  VORAPullFront& operator=(const VORAPullFront&) = delete;

  // The run's definition and source, or, when either is missing, the definition in force
  // with its source opened when data is pulled (or the exception report collected) and its
  // translation tables loaded (errors 262 and 264); then the pull-on and preflight flags and
  // the pull kind. False when the holder must stop with status 1.
  bool Open(RecordDefinition* definition, OpenSourceRecord* source, std::uint16_t sourceStatus,
            ConstStr255Param sourceMessage, std::uint16_t dataType);
  void GetErrorInfo(std::uint16_t* status, StringPtr message) const;

  // The key of the first or last occurrence (kind 1 by the page index, kind 2 by the spread
  // index of the item) that the run's tracker found in the first cycle; false when none.
  bool FindOccurrenceKey(std::uint16_t kind, const UIDRef& item, StringPtr key) const;

  // The value of the link for the pull kind, with the substitutions of the link kind (text
  // or picture links); the item gives the page for pull kind 2.
  EngineErrorWord FetchValue(std::uint16_t linkKind, const UIDRef& item, EngineErrorWord err);
  EngineErrorWord DecorateValue(const UIDRef& item, EngineErrorWord err);
  // A non-zero rule answer sets the abort flag and leaves the value.
  EngineErrorWord ApplyLinkRules(const UIDRef& item, void* actions, std::int16_t* abortFlag,
                                 EngineErrorWord err);
  // Counters, alert 196 and the deferred alert of a value's state; sets value present, delete
  // link, delete line, locked and "am".
  EngineErrorWord CheckValueState(std::int16_t* abortFlag, EngineErrorWord err);

  void FreeValue();
  // The replaceable parameters of the value, expanded for the link's record.
  EngineErrorWord ExpandValueParams();
  // Platform bytes unless the data is UTF-8 and the value was not made platform text.
  bool ValueIsPlatformText() const { return dataType != 1 || platformEncoded != 0; }
  // The value as a host string, not translatable.
  PMString ValueString() const;
  // Clears the flags, the state and the records of a link before it is worked on.
  void ResetLink();

  RecordDefinition* definition = nullptr;
  OpenSourceRecord* source = nullptr;
  std::uint16_t sourceStatus = 0;
  std::uint16_t dataType = 0;
  Str255 sourceMessage = {};
  std::uint8_t pullOn = 0;
  std::uint8_t preflightPass = 0;
  std::int16_t pullKind = 1;

  char* value = nullptr;
  std::uint32_t valueLength = 0;
  std::uint16_t valueState = 0;
  std::int16_t platformEncoded = 0;
  std::uint8_t valuePresent = 0;
  std::uint8_t deleteLink = 0;
  std::uint8_t locked = 0;
  std::uint8_t am = 0;
  std::uint16_t deleteLine = 0;
  ExtractionRecord* extraction = nullptr;
  StyleRecord* style = nullptr;
  std::int32_t recordNumber = -1;

 private:
  dbLinkRec& link_;
};
