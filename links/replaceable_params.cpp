/*
 * Finds placeholders in a text and replaces them by values fetched from the current definition's
 * data source. Expand walks the text and, for each name to be fetched, fills a temporary link
 * record and hands it to GetParamFieldValue, which fetches, decorates and runs the rule. The
 * record state comes back in the link's status and decides whether the placeholder is replaced,
 * removed or kept. One template serves byte strings and host strings; ByteUnits and HostUnits
 * supply what differs. Values travel as pointer blocks, so each step that replaces one must free
 * the old block.
 */
#include "links/replaceable_params.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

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
#include "links/keyword_links.h"
#include "links/link_record.h"
#include "links/rules_client.h"
#include "run/page_map.h"

namespace {

// The empty-field actions of an extraction record that the expansion tells apart.
constexpr std::uint16_t kNoDataCountOnly = 0;
constexpr std::uint16_t kNoDataKeepLink = 1;
constexpr std::uint16_t kNoDataOwnText = 3;

// The affix is stored as platform bytes and must match the value's encoding, so it becomes UTF-8
// when the data type is not 0.
std::string AffixBytes(ConstStr255Param text, std::uint16_t dataType) {
  std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
  if (dataType != 0) bytes = PMString::FromPlatform(bytes).GetUtf8String();
  return bytes;
}

// Puts the extraction record's prefix and suffix around the value, each when its flag is
// set and the value may be decorated. The old block is replaced.
std::uint16_t DecorateValue(const ExtractionRecord* record, bool decorate, std::uint16_t dataType,
                            void** value, std::uint32_t* length) {
  // A prefix that is switched off or not allowed becomes an empty string, so the size and copy
  // steps below need no special case.
  const std::string prefix =
      decorate && record->prefixEnabled ? AffixBytes(record->prefix, dataType) : std::string();
  const std::string suffix =
      decorate && record->suffixEnabled ? AffixBytes(record->suffix, dataType) : std::string();
  if (prefix.empty() && suffix.empty()) return 0;
  // The sum is taken in 64 bits so that it cannot wrap before the check; NewPtr takes a signed
  // 32-bit size.
  const std::uint64_t total = prefix.size() + static_cast<std::uint64_t>(*length) + suffix.size();
  if (total > 0x7FFFFFFF) return kParamValueMemoryErr;
  auto* block = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(total)));
  if (!block) return kParamValueMemoryErr;
  std::memcpy(block, prefix.data(), prefix.size());
  std::memcpy(block + prefix.size(), *value, *length);
  std::memcpy(block + prefix.size() + *length, suffix.data(), suffix.size());
  // Freed only after its bytes were copied between the affixes. The memory exits above leave the
  // old block and length with the caller.
  DisposePtr(*value);
  *value = block;
  *length = static_cast<std::uint32_t>(total);
  return 0;
}

// The text links' substitution entry, when it is enabled (stack pad: always).
std::uint16_t TakeTextLinkText(int entry, bool always, std::uint16_t dataType, void** value,
                               std::uint32_t* length) {
  // An entry that is not used leaves value and length alone; the callers here pass a null value,
  // so it then stays null with a result of 0.
  const SubstitutionEntry& e = Prefs().substitutionTexts[kTextLinkSubstitutions].entries[entry];
  if (!always && !e.enabled) return 0;
  const std::int16_t err = PStringToBytes(e.text, dataType, value, length, 0);
  return err != 0 ? kParamValueMemoryErr : 0;
}

// The link's rule over the fetched value, with a rule-action block of its own. The value of
// an empty field does not go to the rule; a value the rule gives it fills the field.
std::uint16_t RunParamLinkRule(const dbLinkRec& link, std::int32_t recordNumber,
                               const ExtractionRecord* extraction, std::uint16_t dataType,
                               std::uint16_t* state, void** value, std::uint32_t* length) {
  void* actions = NewPtrClear(static_cast<std::int32_t>(kRuleActionBufferSize));
  if (!actions) return kParamValueMemoryErr;
  // An empty field may already hold a no-data text in *value. The rule is given null instead, so
  // it cannot take that text for data.
  const bool empty = *state == kFetchNoData;
  void* ruleValue = empty ? nullptr : *value;
  std::int32_t ruleLength = empty ? 0 : static_cast<std::int32_t>(*length);
  // The rule gets the caller's record number, not the remapped one, counted from 1: record 0 goes
  // in as 1.
  const std::int16_t ruleResult =
      RunLinkRules(nullptr, link.ruleName, &ruleValue, &ruleLength, dataType, actions,
                   static_cast<std::uint32_t>(recordNumber + 1), 2, extraction, link.key,
                   link.searchCriteria, link.styleRecord, 1);
  DisposePtr(actions);

  const bool ruleGaveValue = ruleValue != nullptr && ruleLength > 0;
  if (empty) {
    // The fetched value stayed with the engine; what the rule made is the rule's block.
    if (ruleResult == 0 && ruleGaveValue) {
      // The no-data text is freed before the rule's block takes its place, and the state changes
      // with it so that the field counts as filled.
      DisposePtr(*value);
      *value = ruleValue;
      *length = static_cast<std::uint32_t>(ruleLength);
      *state = kFetchPresent;
    } else if (ruleValue != nullptr) {
      // A block without a usable result belongs to nobody else, so it is freed here; the field
      // keeps its no-data text and state.
      DisposePtr(ruleValue);
    }
    return 0;
  }
  // The rule had the value itself: whatever it left in its place is the value now.
  *value = ruleValue;
  *length = ruleValue ? static_cast<std::uint32_t>(std::max(ruleLength, 0)) : 0;
  // A rule that failed or gave a value ends here with the state unchanged, and its error number is
  // not passed on. Only a rule that succeeded and left nothing makes the field empty.
  if (ruleResult != 0 || ruleGaveValue) return 0;
  DisposePtr(*value);
  *value = nullptr;
  *length = 0;
  *state = kFetchNoData;
  // The extraction record's own text takes precedence; the general no-data entry is used
  // otherwise, and only when it is enabled.
  if (extraction && extraction->nodata == kNoDataOwnText) {
    const std::int16_t err = PStringToBytes(extraction->nodatastring, dataType, value, length, 0);
    return err != 0 ? kParamValueMemoryErr : 0;
  }
  return TakeTextLinkText(kSubstitutionNoData, false, dataType, value, length);
}

}  // namespace

// Opens the current definition's source, then takes one of three ways to a value: the bad-tag
// text, the stack-pad text or a fetch. Keyword expansion, decoration and the rule follow in that
// order, so the rule sees the value with its prefix and suffix. Status is written last because the
// keyword step and the rule are both given the state by address.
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
  // The definition goes in by address and is tested again afterwards. The records below must be
  // looked up in what comes back, not through the earlier pointer.
  err = VORASyncDDFWithDataSource(definition->body.name, source, &definition, 0);
  if (err != 0) return static_cast<std::uint16_t>(err);
  if (!definition) return 0;

  // The mapped number serves the fetch and the skip test; the keyword step and the rule take the
  // caller's number.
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
  // The answers of the three lookups are not read; the pointers they leave decide here whether a
  // fetch is tried at all.
  if (LinkNamesMissingRecord(*link, extraction, criteria, style)) {
    state = kFetchBadTag;
    result = TakeTextLinkText(kSubstitutionBadTag, false, type, value, valueLength);
  } else if (record == kSkippedRecord) {
    // The state stays kFetchPresent, so this text counts as a value: it can be decorated and can
    // go to the rule.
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
    ExpandKeywordLink(extraction->name, reinterpret_cast<char**>(value), valueLength, *recordNumber,
                      UIDRef(), &state, 0);
    // Worked out after the keyword step, which is given the state by address. No-data and bad-tag
    // texts get no prefix or suffix; a value whose link names a style record gets them only when
    // the preference allows it.
    const bool decorate =
        state == kFetchPresent && (link->styleRecord[0] == 0 || Prefs().DecoratePriceStyledValues);
    result = DecorateValue(extraction, decorate, type, value, valueLength);
  }
  // An empty field is let through on purpose of the states tested: a rule may fill it. A missing
  // record or bad tag has nothing for a rule to work on.
  if (result == 0 && Prefs().RulesEnabled && link->ruleName[0] != 0 && state != kFetchNoMatch &&
      state != kFetchBadTag) {
    result = RunParamLinkRule(*link, *recordNumber, extraction, type, &state, value, valueLength);
  }
  link->status = static_cast<std::int16_t>(state);
  return result;
}

// --- Placeholders -----------------------------------------------------------------------------

namespace {

// At most this much of a placeholder's name is used: an extraction record's name is no
// longer.
constexpr std::size_t kParamNameMaxLength = 31;

// How a text of units (bytes or UTF-16) gives a name and takes a fetched value.
struct ByteUnits {
  using Text = std::string;
  // The name's bytes as they stand.
  static void Name(const Text& text, std::size_t from, std::size_t to, StringPtr name) {
    const std::size_t n = std::min<std::size_t>(to - from, kParamNameMaxLength);
    name[0] = static_cast<unsigned char>(n);
    std::memcpy(name + 1, text.data() + from, n);
  }
  // A null value gives an empty text, so putting it in simply removes the placeholder.
  static Text Value(const void* value, std::uint32_t length, std::uint16_t) {
    return value ? Text(static_cast<const char*>(value), length) : Text();
  }
};

// Positions in this text count UTF-16 units, while the length byte of the name counts UTF-8 bytes.
struct HostUnits {
  using Text = std::u16string;
  // The name as UTF-8, the rule of names taken from host strings.
  static void Name(const Text& text, std::size_t from, std::size_t to, StringPtr name) {
    const std::string utf8 = PMString(text.substr(from, to - from)).GetUtf8String();
    const std::size_t n = std::min<std::size_t>(utf8.size(), kParamNameMaxLength);
    name[0] = static_cast<unsigned char>(n);
    std::memcpy(name + 1, utf8.data(), n);
  }
  // The value is text of its data type: platform bytes (0) or UTF-8.
  static Text Value(const void* value, std::uint32_t length, std::uint16_t dataType) {
    if (!value) return Text();
    const std::string_view bytes(static_cast<const char*>(value), length);
    PMString text;
    if (dataType == 0) {
      text.SetPlatformString(bytes);
    } else {
      text.SetUtf8(bytes);
    }
    return text.Text();
  }
};

// Widens the characters one by one, which is right for ASCII only; the openers are ASCII in both
// kinds of text.
template <class Text>
Text Units(const char* ascii) {
  return Text(ascii, ascii + std::strlen(ascii));
}

// The placeholder at or after `from`: the opener (the last one before the first closer
// after the first opener) and the closer. False when there is none.
template <class Text>
bool FindPlaceholder(const Text& text, const Text& opener, typename Text::value_type closer,
                     std::size_t from, std::size_t* open, std::size_t* close) {
  const std::size_t first = text.find(opener, from);
  if (first == Text::npos) return false;
  // The search starts behind the whole opener. An opener with no closer after it ends the scan,
  // since later openers cannot have one either.
  const std::size_t end = text.find(closer, first + opener.size());
  if (end == Text::npos) return false;
  std::size_t inner = first;
  // Moves to the last opener that lies wholly before the closer: in "<$<$Price>" the closer is at
  // 9 and the opener moves from 0 to 2. The outer "<$" stays as plain text.
  for (std::size_t at = text.find(opener, first + 1); at != Text::npos && at + opener.size() <= end;
       at = text.find(opener, at + 1)) {
    inner = at;
  }
  *open = inner;
  *close = end;
  return true;
}

// Length and bytes must both match, so case counts and a mere beginning of a name does not.
// Without a current definition no name is found.
bool NameInCurrentDefinition(ConstStr255Param name) {
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(GetCurrentDbDefName(), &definition, 0);
  if (!definition) return false;
  for (std::int32_t i = 0; i < kMaxExtractionRecords; ++i) {
    ExtractionRecord* record = nullptr;
    GetExtractionRecordAt(definition, i, &record, 0);
    if (record && record->name[0] == name[0] &&
        std::memcmp(record->name + 1, name + 1, name[0]) == 0) {
      return true;
    }
  }
  return false;
}

// Looks the record up again because GetParamFieldValue does not hand out the one it used, and
// Expand needs its empty-field action.
const ExtractionRecord* CurrentExtractionRecord(ConstStr255Param name) {
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(GetCurrentDbDefName(), &definition, 0);
  ExtractionRecord* record = nullptr;
  if (definition) FindExtractionRecord(definition, name, &record, 0);
  return record;
}

// The record a name's "++" or "--" asks for; the name loses the two characters.
std::int32_t RecordOfName(StringPtr name, std::int32_t record) {
  // Two characters are needed: with one, name[n - 1] would read the length byte. "Price++" with
  // record 4 becomes "Price" and 5.
  const std::uint8_t n = name[0];
  if (n < 2) return record;
  const unsigned char a = name[n - 1];
  const unsigned char b = name[n];
  if (a == '+' && b == '+') {
    name[0] = static_cast<unsigned char>(n - 2);
    return record + 1;
  }
  if (a == '-' && b == '-') {
    name[0] = static_cast<unsigned char>(n - 2);
    // With the base at one, "--" on record 1 stays at 1; otherwise record 0 stays at 0.
    const std::int32_t lowest = Prefs().recordBaseOne ? 1 : 0;
    return std::max(record - 1, lowest);
  }
  return record;
}

// Makes one pass from left to right. From always moves behind what was handled, so an inserted
// value that itself contains an opener is not expanded again and the loop comes to an end.
template <class U>
std::uint16_t Expand(typename U::Text& text, std::int32_t recordNumber, std::int16_t expand,
                     std::uint32_t* count) {
  using Text = typename U::Text;
  using Unit = typename Text::value_type;
  if (count) *count = 0;
  const Text angle = Units<Text>("<$");
  const Text square = Units<Text>("[$");
  // The kind is settled once, from the text as it came in; values put in later cannot change it.
  const std::size_t angleAt = text.find(angle);
  const bool angles = angleAt != Text::npos && text.find(Unit('>'), angleAt + 2) != Text::npos;
  const Text& opener = angles ? angle : square;
  const Unit closer = angles ? Unit('>') : Unit(']');
  const Unit escape = Unit('\\');

  std::uint16_t result = 0;
  std::size_t open = 0;
  std::size_t close = 0;
  std::size_t from = 0;
  while (FindPlaceholder(text, opener, closer, from, &open, &close)) {
    if (count) ++*count;
    if (open > 0 && text[open - 1] == escape && text[close - 1] == escape) {
      // The later backslash goes first, so open still fits for the second erase. In "\<$Price\>"
      // open is 1 and close 9; afterwards the text has 8 characters and from is 8, just behind the
      // closer.
      text.erase(close - 1, 1);
      text.erase(open - 1, 1);
      from = close - 1;
      continue;
    }
    const std::size_t nameStart = open + opener.size();
    from = close + 1;
    // An empty placeholder such as "<$>" stays as it is and leaves the result untouched.
    if (close == nameStart) continue;

    Str255 name;
    U::Name(text, nameStart, close, name);
    const std::int32_t record = RecordOfName(name, recordNumber);
    // The suffix is already off, so "<$Price++>" is checked as Price. A bad name holds to the end
    // of a check, whereas in expansion each later fetch overwrites the result.
    if (!expand) {
      if (!NameInCurrentDefinition(name)) result = kParamBadName;
      continue;
    }

    dbLinkRec link;
    ClearLinkRecord(&link);
    NumToPString(record, link.key);
    PStrCopy(link.extractionRecord, name);
    void* value = nullptr;
    std::uint32_t length = 0;
    std::uint16_t dataType = 0;
    // Comes before the fetch: an error here leaves this placeholder in the text and becomes the
    // result, and the walk goes on with the next one.
    const std::int32_t pageErr = VORARunNoteOffPageRecord(record, nullptr);
    if (pageErr != 0) {
      result = static_cast<std::uint16_t>(pageErr);
      continue;
    }
    result = GetParamFieldValue(&link, &record, &length, &value, nullptr, &dataType);

    const auto state = static_cast<std::uint16_t>(link.status);
    // The span covers opener, name and closer. In "A <$Price>!" open is 2 and close 9, so 8
    // characters go; with "12.50" put in, from becomes 7, the exclamation mark.
    const std::size_t span = close + 1 - open;
    if (state == kFetchPresent) {
      const Text inserted = U::Value(value, length, dataType);
      text.replace(open, span, inserted);
      from = open + inserted.size();
    } else if (state == kFetchNoData) {
      if (const ExtractionRecord* extraction = CurrentExtractionRecord(name)) {
        if (extraction->nodata == kNoDataKeepLink) {
          // The text keeps the placeholder; the state is reported so that the caller can tell it
          // from an expanded one.
          result = kFetchNoData;
        } else if (extraction->nodata == kNoDataCountOnly || extraction->nodata == kNoDataOwnText) {
          // The value here is the no-data text, or nothing, in which case the placeholder just
          // disappears.
          const Text inserted = U::Value(value, length, dataType);
          text.replace(open, span, inserted);
          from = open + inserted.size();
        } else {
          text.erase(open, span);
          from = open;
        }
      }
    } else {
      result = state;
    }
    // The text holds its own copy by now, so the block is freed whatever the state was.
    DisposePtr(value);
  }
  return result;
}

}  // namespace

std::uint16_t ExpandReplaceableParams(PMString& text, std::int32_t recordNumber,
                                      std::int16_t expand, std::uint32_t* count) {
  return Expand<HostUnits>(text.Text(), recordNumber, expand, count);
}

std::uint16_t ExpandReplaceableParamBytes(std::string& bytes, std::int32_t recordNumber,
                                          std::int16_t expand, std::uint32_t* count) {
  return Expand<ByteUnits>(bytes, recordNumber, expand, count);
}

std::uint16_t ExpandReplaceableParamsBuffer(char** value, std::uint32_t* length,
                                            std::int32_t recordNumber) {
  if (!value || !*value || !length || *length == 0) return 0;
  std::string bytes(*value, *length);
  std::uint32_t count = 0;
  // The work is done on a copy, so an error after some placeholders were already replaced still
  // leaves the caller's block whole.
  const std::uint16_t result = ExpandReplaceableParamBytes(bytes, recordNumber, 1, &count);
  // Escaped placeholders count too, so a text holding only those still gets a new block, without
  // its backslashes.
  if (result != 0 || count == 0) return result;
  if (bytes.size() > 0x7FFFFFFF) return kParamValueMemoryErr;
  auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(bytes.size())));
  // An expansion to nothing needs no bytes, so a null block is then accepted and the caller gets
  // length 0.
  if (!block && !bytes.empty()) return kParamValueMemoryErr;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  DisposePtr(*value);
  *value = block;
  *length = static_cast<std::uint32_t>(bytes.size());
  return 0;
}
