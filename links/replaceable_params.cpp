#include "links/replaceable_params.h"

#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/record_fetch.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "data/record_range.h"
#include "host/base/pm_string.h"
#include "links/link_record.h"

namespace {

std::string AffixBytes(ConstStr255Param text, std::uint16_t dataType) {
  std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
  if (dataType != 0) bytes = PMString::FromPlatform(bytes).GetUtf8String();
  return bytes;
}

// Puts the extraction record's prefix and suffix around the value, each when its flag is
// set and the value may be decorated. The old block is replaced.
std::uint16_t DecorateValue(const ExtractionRecord* record, bool decorate, std::uint16_t dataType,
                            void** value, std::uint32_t* length) {
  const std::string prefix =
      decorate && record->prefixEnabled ? AffixBytes(record->prefix, dataType) : std::string();
  const std::string suffix =
      decorate && record->suffixEnabled ? AffixBytes(record->suffix, dataType) : std::string();
  if (prefix.empty() && suffix.empty()) return 0;
  const std::uint64_t total = prefix.size() + static_cast<std::uint64_t>(*length) + suffix.size();
  if (total > 0x7FFFFFFF) return kParamValueMemoryErr;
  auto* block = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(total)));
  if (!block) return kParamValueMemoryErr;
  std::memcpy(block, prefix.data(), prefix.size());
  std::memcpy(block + prefix.size(), *value, *length);
  std::memcpy(block + prefix.size() + *length, suffix.data(), suffix.size());
  DisposePtr(*value);
  *value = block;
  *length = static_cast<std::uint32_t>(total);
  return 0;
}

// The text links' substitution entry, when it is enabled (stack pad: always).
std::uint16_t TakeTextLinkText(int entry, bool always, std::uint16_t dataType, void** value,
                               std::uint32_t* length) {
  const SubstitutionEntry& e = Prefs().substitutionTexts[kTextLinkSubstitutions].entries[entry];
  if (!always && !e.enabled) return 0;
  const std::int16_t err = PStringToBytes(e.text, dataType, value, length, 0);
  return err != 0 ? kParamValueMemoryErr : 0;
}

}  // namespace

std::uint16_t GetParamFieldValue(dbLinkRec* link, const std::int32_t* recordNumber,
                                 std::uint32_t* valueLength, void** value, void* block,
                                 std::uint16_t* dataType) {
  if (!link || !recordNumber || !value || !valueLength) return 0;
  link->status = 0;
  *value = nullptr;
  *valueLength = 0;
  if (block) std::memset(block, 0, kParamFieldBlockSize);

  RecordDefinition* definition = nullptr;
  std::int16_t err = FindRecordDefinition(GetCurrentDbDefName(), &definition, 0);
  if (err != 0) return static_cast<std::uint16_t>(err);
  if (!definition) {
    link->status = kSourceNotChosen;
    return 0;
  }
  OpenSourceRecord* source = nullptr;
  std::int16_t openState = kSourceUsable;
  std::uint16_t type = 0;
  err = OpenDataSource(definition, 0, 0, 0, &source, &openState, &type, nullptr, 0);
  if (dataType) *dataType = type;
  if (err != 0 || !source) {
    link->status = openState;
    return static_cast<std::uint16_t>(err);
  }
  err = VORASyncDDFWithDataSource(definition->body.name, source, &definition, 0);
  if (err != 0) return static_cast<std::uint16_t>(err);
  if (!definition) return 0;

  const std::int32_t record = MapRecordNumber(*recordNumber, RecordNumberBase());

  ExtractionRecord* extraction = nullptr;
  SearchCriteria* criteria = nullptr;
  StyleRecord* style = nullptr;
  std::uint8_t criteriaNamed = 0;  // the request takes the flag from the link
  FindExtractionRecord(definition, link->extractionRecord, &extraction, 0);
  FindSearchCriteria(definition, link->searchCriteria, &criteria, &criteriaNamed, 0);
  FindStyleRecord(definition, link->styleRecord, &style, 0);

  std::uint16_t state = kFetchPresent;
  std::uint16_t result = 0;
  if (LinkNamesMissingRecord(*link, extraction, criteria, style)) {
    state = kFetchBadTag;
    result = TakeTextLinkText(kSubstitutionBadTag, false, type, value, valueLength);
  } else if (record == kSkippedRecord) {
    result = TakeTextLinkText(kSubstitutionStackPad, true, type, value, valueLength);
  } else {
    Str255 key;
    LinkFetchRequest request;
    MakeLinkFetchRequest(*link, definition, record, kTextLinkKind, key, &request);
    request.extractionRecord = extraction;
    request.searchCriteria = criteria;
    std::uint32_t length = 0;
    result =
        static_cast<std::uint16_t>(GetLinkData(source, &request, type, value, &length, &state, 0));
    *valueLength = length;
  }

  if (result == 0 && *value && extraction) {
    const bool decorate =
        state == kFetchPresent && (link->styleRecord[0] == 0 || Prefs().DecoratePriceStyledValues);
    result = DecorateValue(extraction, decorate, type, value, valueLength);
  }
  link->status = static_cast<std::int16_t>(state);
  return result;
}
