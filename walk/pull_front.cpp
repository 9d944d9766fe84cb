/*
 * Turns one link into a value that a text or frame pull can place. Open settles the definition,
 * the source and the pull flags; after that the steps run per link as ResetLink, FetchValue,
 * DecorateValue, ApplyLinkRules and CheckValueState, passing value, valueLength and valueState
 * along as shared members. The value is a pointer block with one owner, so a step that swaps it
 * must free or hand over the old one. Failures travel in the error word, while requests to stop
 * travel in a separate abort flag. The functions at the end work on a range of document text.
 */
#include "walk/pull_front.h"

#include <algorithm>
#include <cstring>

#include "core/engine_services.h"
#include "core/geometry.h"
#include "core/item_marks.h"
#include "core/item_page_info.h"
#include "core/link_text_tools.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "data/trans_table.h"
#include "links/keyword_links.h"
#include "links/replaceable_params.h"
#include "links/rules_client.h"
#include "reports/preflight_data.h"
#include "reports/story_text.h"
#include "run/field_extremes.h"
#include "run/page_map.h"
#include "run/run_queries.h"
#include "walk/first_on_tracker.h"

namespace pull_text {

// Copies the length byte and then the text, so the target needs from[0] + 1 bytes, at most 256.
void CopyPStr(StringPtr to, ConstStr255Param from) {
  std::memcpy(to, from, from[0] + 1u);
}

// The length must fit one byte, so max may not exceed 255, and the target needs max + 1 bytes.
// Longer text is cut by bytes, which can split a multi-byte character.
void SetPStr(StringPtr to, std::string_view text, std::size_t max) {
  const std::size_t n = std::min(text.size(), max);
  to[0] = static_cast<unsigned char>(n);
  std::memcpy(to + 1, text.data(), n);
}

std::string PText(ConstStr255Param p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The block carries no terminator; its size must travel beside it, as valueLength does for the
// value.
char* NewBlock(const std::string& bytes) {
  char* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(bytes.size())));
  if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// Sets the lowest bit and keeps the others; a null flag means the caller does not want the
// request.
void SetAbortBit(std::int16_t* abortFlag) {
  if (abortFlag) *abortFlag |= 1;
}

bool PricingMode() {
  return Globals().productMode == kProductModePricing;
}

std::uint32_t ReportPageOf(const UIDRef& item, StringPtr pageName) {
  std::uint32_t page = 0;
  std::uint32_t spread = 0;
  // The query takes a pointer it may write through, so it gets a copy and the caller's reference
  // stays as it was.
  UIDRef outermost = item;
  VORAGetItemPageInfo(&outermost, &page, &spread, pageName, nullptr, 0, 0, 0, nullptr);
  // A page with the top bit set reads as negative and means the item is on no page; the side key
  // then takes the place of the page name, and the negative index is still returned.
  if (static_cast<std::int32_t>(page) < 0) GetPasteboardSideKey(item, pageName);
  return page;
}

}  // namespace pull_text

using namespace pull_text;

std::int16_t VORAOpenPullSource(RecordDefinition** definition, OpenSourceRecord** source,
                                std::int16_t* state, std::uint16_t* dataType, StringPtr message,
                                std::int16_t err) {
  *source = nullptr;
  std::uint8_t first = 0;
  std::uint8_t second = 1;
  if (Globals().batchRequested) {
    // The option counts from one and the call from zero, so option 3 is passed as 2. Without the
    // pass setting 0 is passed, as outside a batch.
    first =
        Prefs().passUseDocumentDef ? static_cast<std::uint8_t>(Prefs().BatchSourceOption - 1) : 0;
    second = static_cast<std::uint8_t>(Prefs().BatchSourceValue);
  }
  err = OpenDataSource(*definition, first, second, 0, source, state, dataType, message, err);
  // The error can be zero here, so callers must test the source as well as the returned word.
  if (!*source) return err;
  // Takes the address of the caller's definition pointer and may change it; read the definition
  // again afterwards.
  return VORASyncDDFWithDataSource((*definition)->body.name, *source, definition, err);
}

bool VORAPullFront::Open(RecordDefinition* givenDefinition, OpenSourceRecord* givenSource,
                         std::uint16_t givenStatus, ConstStr255Param givenMessage,
                         std::uint16_t givenDataType) {
  definition = givenDefinition;
  source = givenSource;
  sourceStatus = givenStatus;
  dataType = givenDataType;
  if (givenMessage) CopyPStr(sourceMessage, givenMessage);

  // A reference to the engine's own error word: what is assigned here stays visible to the holder
  // after a false return.
  EngineErrorWord& err = Globals().errorWord;
  if (!definition || !source) {
    err = FindRecordDefinition(GetActiveDbDefName(), &definition, err);
    if (err || !definition) return false;
    const EngineGlobals& engine = Globals();
    // With both switches off no source is opened and Open can still succeed, so a true result does
    // not promise a source.
    if (engine.pullDataSwitch || (engine.reportModeSwitch && Prefs().ExceptionListOption)) {
      std::int16_t state = 0;
      err = VORAOpenPullSource(&definition, &source, &state, &dataType, sourceMessage, err);
      sourceStatus = static_cast<std::uint16_t>(state);
      if (!source || err) return false;
    }
    // Reached only when definition or source was not handed in; a caller that passes both must
    // have the translation tables loaded already.
    if (LoadImportTransTable(definition->body.importTable) != 0) {
      err = kPullImportTableErr;
      return false;
    }
    if (LoadExportTransTable(definition->body.exportTable) != 0) {
      err = kPullExportTableErr;
      return false;
    }
  }
  // Copied once so that the later steps see the same settings for as long as this object is used.
  pullOn = Globals().pullDataSwitch;
  preflightPass = IsPreflightDataActive() ? 1 : 0;
  pullKind = Globals().pullKind;
  return true;
}

void VORAPullFront::GetErrorInfo(std::uint16_t* status, StringPtr message) const {
  if (status) *status = sourceStatus;
  if (message) CopyPStr(message, sourceMessage);
}

// Must run before the next FetchValue, which overwrites the value pointer without freeing it. The
// extraction and style records are only let go, not freed. deleteLine and recordNumber keep their
// old contents until CheckValueState and FetchValue set them.
void VORAPullFront::ResetLink() {
  valuePresent = deleteLink = locked = am = 0;
  valueState = 0;
  FreeValue();
  extraction = nullptr;
  style = nullptr;
}

bool VORAPullFront::FindOccurrenceKey(std::uint16_t kind, const UIDRef& item, StringPtr key) const {
  FirstOnLinkTracker* tracker = Globals().firstOnLinkTracker;
  // The search uses the field's magic key, so it finds nothing until a fetch has supplied the
  // extraction record.
  if (!tracker || !extraction) return false;
  std::uint32_t page = 0;
  std::uint32_t spread = 0;
  UIDRef frame = item;
  VORAGetItemPageInfo(&frame, &page, &spread, nullptr, nullptr, 0, 0, 0, nullptr);
  const MagicKey& magic = extraction->magicKey;
  const auto level = static_cast<std::int16_t>(magic.values[1]);
  const auto order = static_cast<std::int16_t>(magic.values[2]);
  // Cleared, aux-key handle null: the tracker hands back a copy that owns nothing.
  dbLinkRec found;
  ClearLinkRecord(&found);
  const std::uint32_t ok =
      kind == 1 ? tracker->FindFirstTextOccurrence(page, level, order, magic.text, &found)
                : tracker->FindFirstFrameOccurrence(spread, level, order, magic.text, &found);
  // The key is written only on success; on false the caller's string is unchanged.
  if (ok) CopyPStr(key, found.key);
  return ok != 0;
}

EngineErrorWord VORAPullFront::FetchValue(std::uint16_t linkKind, const UIDRef& item,
                                          EngineErrorWord err) {
  if (err) return err;
  std::int32_t record = -1;
  // In pull kind 2 a record past the data or the range comes from the page map.
  char* pastData = nullptr;
  std::uint32_t pastLength = 0;
  std::uint16_t pastState = 0;
  UIDRef frame = item;
  if (pullKind == 2) {
    std::uint32_t page = 0;
    std::uint32_t spread = 0;
    VORAGetItemPageInfo(&frame, &page, &spread, nullptr, nullptr, 0, 0, 0, nullptr);
    // An item on the pasteboard has a negative page and is treated as if it were on page 0.
    if (static_cast<std::int32_t>(page) < 0) page = 0;
    std::int32_t sequence = 0;
    PStringToNum(link_.key, &sequence);
    // In this pull kind the link's key is the text of a sequence number. The page's record and the
    // sequence record are added with one taken off: 5 and 2 give 5 - 1 + 2 = 6.
    record = VORARunRecordOfPage(page) - 1 + VORARecordForSequence(sequence);
    err = static_cast<EngineErrorWord>(VORARunGetPageRecordData(
        static_cast<std::int32_t>(page), record, &pastData, &pastLength, &pastState, err));
  } else if (pullKind == 3) {
    // After ResetLink there is no extraction record yet, so the field name normally comes from the
    // link itself.
    record = VORARunExtremeRecord(extraction ? extraction->name : link_.extractionRecord);
  }
  std::uint8_t mayUpdate = 0;
  void* fetched = nullptr;
  // Runs even when the page map gave a value, because it also fills the extraction and style
  // records that the later steps rely on.
  err = FetchRecordLinkData(definition, source, &link_, linkKind, dataType, nullptr, &fetched,
                            &valueLength, &valueState, &mayUpdate, &extraction, &style, &record,
                            &frame, err);
  value = static_cast<char*>(fetched);
  if (pastData) {
    // FreeValue zeroes the length, so the page map's block, length and state are set after it. The
    // block is owned by this object from here on.
    FreeValue();
    value = pastData;
    valueLength = pastLength;
    valueState = pastState;
  }
  // Clearing the state makes an unmatched key an ordinary value: rules may run on it and
  // CheckValueState does not count it as missing.
  if (valueState == kRecordStateNoMatch && !Prefs().ReportUnmatchedKeys) valueState = 0;
  recordNumber = record;
  return err;
}

// The order matters: spaces are trimmed before prefix and suffix are added, so spaces inside those
// survive, and parameters are expanded last, so they also work inside prefix and suffix. A null
// value is passed over and gets neither.
EngineErrorWord VORAPullFront::DecorateValue(const UIDRef& item, EngineErrorWord err) {
  if (err || !value) return err;
  std::string joined;
  if (extraction) {
    if (Prefs().trimDataSpaces) VORATrimDataSpaces(value, &valueLength);
    err = static_cast<EngineErrorWord>(ExpandKeywordLink(extraction->name, &value, &valueLength,
                                                         recordNumber, item, &valueState, err));
    if (err) return err;
    // Read after keyword expansion, which can change the state. Only a value in state 0 is
    // decorated, and one with a style record only if the preference allows it.
    const bool decorate = valueState == 0 && (!style || Prefs().DecoratePriceStyledValues);
    const auto affix = [&](std::uint8_t enabled, ConstStr255Param text) {
      if (!decorate || !enabled) return std::string();
      const std::string bytes = PText(text);
      // Prefix and suffix are platform text; for a non-zero data type they become UTF-8 before
      // they are joined to the value's bytes.
      return dataType != 0 ? PMString::FromPlatform(bytes).GetUtf8String() : bytes;
    };
    // Prefix "$", value "12" and suffix " ea" give "$12 ea", so the length grows from 2 to 6.
    joined = affix(extraction->prefixEnabled, extraction->prefix) +
             std::string(value, valueLength) + affix(extraction->suffixEnabled, extraction->suffix);
  } else {
    joined.assign(value, valueLength);
  }
  char* block = NewBlock(joined);
  // The old value is still held at this point and is freed by the next FreeValue.
  if (!block) return kPullMemoryErr;
  FreeValue();
  value = block;
  valueLength = static_cast<std::uint32_t>(joined.size());
  return ExpandValueParams();
}

EngineErrorWord VORAPullFront::ExpandValueParams() {
  // Works on the members directly and may replace the block. Results other than the memory error
  // count as success.
  if (ExpandReplaceableParamsBuffer(&value, &valueLength, recordNumber) == kParamValueMemoryErr)
    return kPullMemoryErr;
  return 0;
}

EngineErrorWord VORAPullFront::ApplyLinkRules(const UIDRef& item, void* actions,
                                              std::int16_t* abortFlag, EngineErrorWord err) {
  if (err) return err;
  if (!pullOn || !Prefs().RulesEnabled || link_.ruleName[0] == 0 ||
      valueState == kRecordStateNoMatch || valueState == kRecordStateBadTag)
    return 0;
  // Without data the fetched value stays the pull's; the rule may make one of its own.
  // Otherwise the rule has the value itself and may replace it.
  const bool noData = valueState == kRecordStateNoData;
  void* ruled = noData ? nullptr : value;
  std::int32_t ruledLength = noData ? 0 : static_cast<std::int32_t>(valueLength);
  // The rule may free or replace the block, so the member lets go of it first; otherwise the same
  // block could be freed twice.
  if (!noData) value = nullptr;
  const std::int16_t result =
      RunLinkRules(&item, link_.ruleName, &ruled, &ruledLength, dataType, actions,
                   static_cast<std::uint32_t>(recordNumber + 1), pullKind, extraction, link_.key,
                   link_.searchCriteria, link_.styleRecord, preflightPass);
  const auto length = static_cast<std::uint32_t>(std::max(ruledLength, 0));
  // Frees the held value before adopting the new block; a null block always gets length 0.
  const auto take = [&](void* block, std::uint32_t size) {
    FreeValue();
    value = static_cast<char*>(block);
    valueLength = block ? size : 0;
  };
  if (result != 0) {
    if (abortFlag) *abortFlag = 1;
    // After a non-zero answer a block made for a no-data value is dropped and the fetched value
    // stays; otherwise the block handed out is taken back.
    if (noData)
      DisposePtr(ruled);
    else
      take(ruled, length);
  } else if (!noData) {
    // A rule that empties the value turns it into a no-data value. The field's own text (nodata 3)
    // goes first, then the general text if enabled, then an empty block.
    if (!ruled || length == 0) {
      DisposePtr(ruled);
      valueState = kRecordStateNoData;
      // The no-data text is the text links' in both pulls.
      const SubstitutionEntry& entry =
          Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData];
      void* block = nullptr;
      std::uint32_t size = 0;
      if (extraction && extraction->nodata == 3)
        err = PStringToBytes(extraction->nodatastring, dataType == 1, &block, &size, err);
      else if (entry.enabled)
        err = PStringToBytes(entry.text, dataType == 1, &block, &size, err);
      else
        block = NewPtr(0);
      take(block, size);
      if (err) return err;
    } else {
      take(ruled, length);
    }
  } else if (ruled && length > 0) {
    take(ruled, length);
    // The rule supplied a value where there was none, so the no-data handling in CheckValueState
    // must no longer apply.
    valueState = 0;
  } else {
    DisposePtr(ruled);
  }
  // The rule's output or the no-data text may bring in new parameters, so expansion runs again
  // after DecorateValue.
  return ExpandValueParams();
}

// Belongs after ApplyLinkRules, which can still move a value into or out of the no-data state. A
// bad tag or stop state does not show in the result, which is 0; the holder must look at the abort
// flag.
EngineErrorWord VORAPullFront::CheckValueState(std::int16_t* abortFlag, EngineErrorWord err) {
  if (err) return err;
  valuePresent = value != nullptr ? 1 : 0;
  deleteLink = 0;
  if (valueState == kRecordStateNoMatch) VORARunCountMissingRecord();
  if (valueState == kRecordStateNoData && extraction) {
    // Code 0 counts a failure, 1 treats the value as absent and 2 asks for the link's deletion;
    // others, such as 3 with its own text, change nothing here.
    switch (extraction->nodata) {
      case 0:
        VORARunCountModuleDataFailure();
        break;
      case 1:
        valuePresent = 0;
        break;
      case 2:
        deleteLink = 1;
        break;
      default:
        break;
    }
  }
  deleteLine = extraction ? extraction->deleteline : 0;
  locked = link_.lk || (extraction && extraction->locked) ? 1 : 0;
  am = link_.am || (extraction && extraction->associateMe) ? 1 : 0;
  if (valueState == kRecordStateBadTag) {
    // Pricing mode only notes the alert for later and lets the run go on; the other modes alert at
    // once and ask to stop. Both count a data error.
    if (PricingMode()) {
      Globals().deferredValueAlert = 1;
    } else {
      VORAErrorAlert(nullptr, kPullBadTagAlert);
      VORARunSetLastError(kPullBadTagRunError);
      SetAbortBit(abortFlag);
    }
    VORARunCountDataError();
  }
  if (valueState == kRecordStateStop) SetAbortBit(abortFlag);
  return 0;
}

// Also runs from the destructor, so the pointer must be null after each free.
void VORAPullFront::FreeValue() {
  DisposePtr(value);
  value = nullptr;
  valueLength = 0;
}

PMString VORAPullFront::ValueString() const {
  // The length bounds the bytes because the block has no terminator; a null value gives an empty
  // string.
  const std::string_view bytes(value ? value : "", value ? valueLength : 0);
  PMString text = ValueIsPlatformText() ? PMString::FromPlatform(bytes) : PMString(bytes);
  text.SetTranslatable(false);
  return text;
}

// A stored count of 40 yields 32 and a negative one 0, so loops over the result stay inside the
// block.
std::int16_t CountRuleActions(const void* actions) {
  std::int16_t count = 0;
  std::memcpy(&count, actions, sizeof count);
  // The block holds 32 entries; a larger count names entries that do not exist.
  return std::clamp<std::int16_t>(count, 0, kRuleActionMaxEntries);
}

void RunTranslateActions(ITextModel* model, void* actions, std::int32_t start, std::int32_t length,
                         std::int32_t record, ConstStr255Param ruleName, std::int16_t* abortFlag) {
  auto* block = static_cast<unsigned char*>(actions);
  const std::int16_t count = CountRuleActions(actions);
  for (std::int16_t n = 0; n < count; ++n) {
    // Entry 0 starts at byte 2 and entry 1 at 2 + 2054 = 2056; entry 31 ends at 65730, exactly the
    // block size.
    unsigned char* entry = block + kRuleActionFirstEntry + n * kRuleActionEntrySize;
    std::uint16_t type = 0;
    std::memcpy(&type, entry, sizeof type);
    if (type != kRuleActionTranslate2023 && type != kRuleActionTranslate2022) continue;
    void* data = entry + kRuleActionDataOffset;
    const auto from = static_cast<std::uint32_t>(start);
    const auto size = static_cast<std::uint32_t>(length);
    const auto number = static_cast<std::uint32_t>(record);
    const std::int16_t answer =
        type == kRuleActionTranslate2023
            ? RulesMsg2023Translate(model, from, size, data, number, ruleName)
            : RulesMsg2022Translate(model, from, size, data, number, ruleName);
    // The loop goes on after a refusal, so later translate entries still run, with the same start
    // and length.
    if (answer != 0) SetAbortBit(abortFlag);
  }
}

ErrorCode ReplaceKeepingFirst(ITextModel* model, std::int32_t start, std::int32_t length,
                              const PMString& text, bool barcode) {
  const TextIndex from = start;
  // For start 100 and length 5 this deletes the four characters from 101, then the one at 100 is
  // replaced. Deleting behind the first character leaves its index valid. If the deletion fails,
  // nothing is replaced.
  if (length > 1) {
    const TextIndex second = start + 1;
    if (const ErrorCode code = DeleteTextRange(model, &second, length - 1)) return code;
  }
  // A length of 0 replaces nothing and so inserts the text at the start.
  return ReplaceTextRange(model, &from, std::min(length, 1), text, barcode);
}
