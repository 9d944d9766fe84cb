/*
 * Rewrites a value block and its length in place, by two entry points that first check for an
 * underscore name. ExpandKeywordLink looks the name up in a table, builds the text in a local
 * Str255 and stores it; consecutive numbers are formatted and stored by a function of their own.
 * ExpandBarcodeKeyword instead feeds the value already in the block to an encoder. Both take the
 * error so far and hand it straight back when it is not 0, so calls can be chained. The numbering
 * settings and the stack pad text come from the shared preferences block.
 */
#include "links/keyword_links.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/item_page_info.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "data/record_range.h"
#include "links/imb_encoder.h"
#include "links/postnet.h"
#include "reports/padded_number.h"
#include "run/barcode_module_client.h"
#include "run/run_record_numbers.h"

namespace {

// Answered for a wrong digit count, before the encoder runs; a failure inside the encoder answers
// the encoder's own code instead.
constexpr std::uint16_t kKeywordError = 65535;

// A new keyword needs a value here, a row in kKeywords and a case in ExpandKeywordLink's switch.
// The barcode keywords are matched separately in ExpandBarcodeKeyword.
enum class Keyword {
  kTime,
  kDateLong,
  kDate,
  kDocName,
  kPageName,
  kPageNum,
  kRecordNum,
  kConsecutive,
};

struct KeywordEntry {
  const char* key;
  Keyword keyword;
};

constexpr KeywordEntry kKeywords[] = {
    {kKeywordTimeKey, Keyword::kTime},           {kKeywordDateLongKey, Keyword::kDateLong},
    {kKeywordDateKey, Keyword::kDate},           {kKeywordDocNameKey, Keyword::kDocName},
    {kKeywordPageNameKey, Keyword::kPageName},   {kKeywordPageNumKey, Keyword::kPageNum},
    {kKeywordRecordNumKey, Keyword::kRecordNum}, {kKeywordConsecutiveKey, Keyword::kConsecutive},
};

constexpr const char* kMonthKeys[12] = {
    "0x1B9E00kVORAMonthJanuary", "0x1B9E00kVORAMonthFebruary", "0x1B9E00kVORAMonthMarch",
    "0x1B9E00kVORAMonthApril",   "0x1B9E00kVORAMonthMay",      "0x1B9E00kVORAMonthJune",
    "0x1B9E00kVORAMonthJuly",    "0x1B9E00kVORAMonthAugust",   "0x1B9E00kVORAMonthSeptember",
    "0x1B9E00kVORAMonthOctober", "0x1B9E00kVORAMonthNovember", "0x1B9E00kVORAMonthDecember",
};

struct IMbErrorKey {
  std::int32_t result;
  const char* key;
};

// Searched by result, so the order of the rows does not matter as long as no result appears twice.
// A result without a row gets kIMbOtherErrorKey.
constexpr IMbErrorKey kIMbErrorKeys[] = {
    {3, "0x1B9E00kVORAErrorUSPSIMByteConversionFailed"},
    {kIMbTableFailed, "0x1B9E00kVORAErrorUSPSIMRetrieveTableFailed"},
    {kIMbCodewordFailed, "0x1B9E00kVORAErrorUSPSIMCodewordConversionFailed"},
    {kIMbCharacterRange, "0x1B9E00kVORAErrorUSPSIMCharacterRangeError"},
    {kIMbTrackingLength, "0x1B9E00kVORAErrorUSPSIMTrackingStringLength"},
    {kIMbTrackingNotDigits, "0x1B9E00kVORAErrorUSPSIMTrackingStringNotDigits"},
    {kIMbTrackingDigit2, "0x1B9E00kVORAErrorUSPSIMTrackingStringInvalidDigit2"},
    {kIMbRoutingLength, "0x1B9E00kVORAErrorUSPSIMRoutingStringLength"},
    {kIMbRoutingNotDigits, "0x1B9E00kVORAErrorUSPSIMRoutingStringNotDigits"},
};
constexpr const char* kIMbOtherErrorKey = "0x1B9E00kVORAErrorUSPSIMEncoding";

bool IsKeywordName(ConstStr255Param name) {
  return name[0] >= 1 && name[1] == '_';
}

void AppendText(StringPtr text, const char* more) {
  PStrCatCStr(text, more);
}

void AppendNumber(StringPtr text, std::int64_t number) {
  AppendText(text, std::to_string(number).c_str());
}

void TimeText(StringPtr text) {
  // With "0:05 AM" the test below matches: rest takes the 6 characters ":05 AM", text is emptied,
  // and "12" plus rest gives "12:05 AM". "10:05 AM" begins with "1" and stays as it is. The copy
  // in rest is needed because text is overwritten before its tail is added back.
  GetTimeString(0, 0, text);
  // The 12-hour clock has no hour 0: the hour after midnight is 12 AM.
  if (text[0] >= 2 && text[1] == '0' && text[2] == ':') {
    Str255 rest;
    rest[0] = static_cast<unsigned char>(text[0] - 1);
    std::memcpy(rest + 1, text + 2, rest[0]);
    text[0] = 0;
    AppendText(text, "12");
    PStrCat(text, rest);
  }
}

// Reads the clock once, so day, month and year of one text belong to the same moment even around
// midnight.
DateParts Today() {
  std::uint32_t now = 0;
  GetTime32(&now);
  DateParts parts{};
  TimeToDateParts(now, &parts);
  return parts;
}

const unsigned char* StackPadText() {
  return Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionStackPad].text;
}

// The 64-byte NUL-terminated texts of the numbering settings.
std::string NumberingText(const unsigned char* field) {
  // The limit of 64 keeps the read inside the field even if no NUL is found there.
  return std::string(reinterpret_cast<const char*>(field),
                     strnlen(reinterpret_cast<const char*>(field), 64));
}

// Besides raising the alert, this puts the message into the value block, so the fetched digits are
// gone afterwards.
void ShowIntelligentMailError(char** value, std::uint32_t* length, const char* key) {
  Str255 text;
  CToPStrEncoded(key, text);
  PMString argument;
  PStrToPMString(argument, text, false);
  VORAErrorAlertKeyArgs("0x1B9E00kVORAErrorUSPSIMError", &argument, nullptr, nullptr);
  ReplaceValueBlock(value, length, text + 1, text[0]);
}

}  // namespace

// A prefix test: characters after the keyword are ignored, which is why the order of kKeywords
// decides between keywords that share a beginning. The length test comes first so that only
// characters belonging to the name are compared.
bool MatchesKeywordName(ConstStr255Param name, const char* key) {
  Str255 keyword;
  CToPStrEncoded(key, keyword);
  if (name[0] < keyword[0]) return false;
  return std::memcmp(name + 1, keyword + 1, keyword[0]) == 0;
}

std::uint16_t ExpandKeywordLink(ConstStr255Param extractionRecord, char** value,
                                std::uint32_t* length, std::int32_t recordNumber,
                                const UIDRef& pageItem, std::uint16_t* recordState,
                                std::uint16_t error) {
  if (error != 0) return error;
  if (!IsKeywordName(extractionRecord)) return 0;
  const KeywordEntry* match = nullptr;
  for (const KeywordEntry& entry : kKeywords) {
    if (MatchesKeywordName(extractionRecord, entry.key)) {
      match = &entry;
      break;
    }
  }
  if (match == nullptr) return 0;

  Str255 text = {};
  switch (match->keyword) {
    case Keyword::kTime:
      TimeText(text);
      break;
    case Keyword::kDateLong: {
      const DateParts today = Today();
      // The range test guards the table index; for a month outside 1 to 12 the text simply lacks
      // the month name.
      if (today.month >= 1 && today.month <= 12) CToPStrEncoded(kMonthKeys[today.month - 1], text);
      AppendText(text, " ");
      AppendNumber(text, today.day);
      AppendText(text, ", ");
      AppendNumber(text, today.year);
      break;
    }
    case Keyword::kDate: {
      const DateParts today = Today();
      AppendNumber(text, today.month);
      AppendText(text, "/");
      AppendNumber(text, today.day);
      AppendText(text, "/");
      AppendNumber(text, today.year);
      break;
    }
    case Keyword::kDocName:
    case Keyword::kPageName:
    case Keyword::kPageNum: {
      UIDRef item = pageItem;
      // Page indexes count from 0, so index 0 prints as 1. Should the call leave the index unset,
      // -1 + 1 prints 0.
      std::uint32_t pageIndex = static_cast<std::uint32_t>(-1);
      Str255 pageName = {};
      Str255 documentName = {};
      VORAGetItemPageInfo(&item, &pageIndex, nullptr, pageName, documentName, 1, 1, 1, nullptr);
      if (match->keyword == Keyword::kDocName) {
        PStrCopy(text, documentName);
      } else if (match->keyword == Keyword::kPageName) {
        PStrCopy(text, pageName);
      } else {
        AppendNumber(text, static_cast<std::int32_t>(pageIndex) + 1);
      }
      break;
    }
    case Keyword::kRecordNum: {
      std::int32_t headerOffset = 0;
      VORARunGetHeaderOffset(&headerOffset);
      const std::int32_t mapped =
          MapRecordNumber(recordNumber, static_cast<std::uint32_t>(headerOffset));
      if (mapped == kSkippedRecord) {
        PStrCopy(text, StackPadText());
      } else {
        AppendNumber(text, mapped);
      }
      break;
    }
    case Keyword::kConsecutive:
      FormatConsecutiveNumber(value, length, recordNumber);
      break;
  }
  // FormatConsecutiveNumber has already stored its result; storing the still empty text here would
  // wipe it out.
  if (match->keyword != Keyword::kConsecutive) ReplaceValueBlock(value, length, text + 1, text[0]);
  // Only the no-data state changes, since the link now has a value; other states pass through as
  // they came.
  if (recordState != nullptr && *recordState == kRecordStateNoData) {
    *recordState = kRecordStateValue;
  }
  return 0;
}

std::uint16_t FormatConsecutiveNumber(char** value, std::uint32_t* length,
                                      std::int32_t recordNumber) {
  PrefsBlock& prefs = Prefs();
  // Text that does not start with a number counts as 0, and reading stops at the first character
  // that is no digit.
  const auto start =
      static_cast<std::int32_t>(std::strtol(NumberingText(prefs.str_25852).c_str(), nullptr, 10));
  std::int32_t headerOffset = 0;
  std::int32_t firstRecord = 0;
  VORARunGetHeaderOffset(&headerOffset);
  VORARunGetFirstRecordNumber(&firstRecord);
  const auto base = static_cast<std::uint32_t>(headerOffset);
  // Both numbers go through the same mapping before they are subtracted, so the count follows
  // mapped numbers. With a start of 100, a first record mapped to 1 and a current one mapped to 3,
  // the result is 3 - 1 + 100 = 102.
  const std::int32_t first = MapRecordNumber(firstRecord, base);
  const std::int32_t current = MapRecordNumber(recordNumber, base);
  if (current == kSkippedRecord) {
    const unsigned char* pad = StackPadText();
    ReplaceValueBlock(value, length, pad + 1, pad[0]);
    return 0;
  }
  PMString out;
  const char padChar[2] = {static_cast<char>(prefs.u8_26112), '\0'};
  FormatPaddedNumber(out, current - first + start,
                     PMString::FromPlatform(NumberingText(prefs.str_25980)),
                     PMString::FromPlatform(NumberingText(prefs.str_26044)), NumberingWidth(prefs),
                     PMString::FromPlatform(padChar));
  // Held in a local so that the pointer passed on stays valid during the call.
  const std::string bytes = out.GetPlatformString();
  ReplaceValueBlock(value, length, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<std::uint32_t>(bytes.size()));
  return 0;
}

std::uint16_t ExpandBarcodeKeyword(ConstStr255Param extractionRecord, char** value,
                                   std::uint32_t* length, std::int16_t* barcodeFlag,
                                   std::uint16_t recordState, std::int16_t showAlert,
                                   std::int16_t convert, std::int16_t* found, std::uint16_t error) {
  if (error != 0) return error;
  // The early returns leave found and barcodeFlag untouched, so a caller that reads them must set
  // them beforehand.
  if (!IsKeywordName(extractionRecord) || recordState != kRecordStateValue) return 0;
  if (MatchesKeywordName(extractionRecord, kKeywordPostNetKey)) {
    *found = 1;
    if (convert) ConvertUtf8BufferToPlatform(value, length);
    const std::uint16_t result = EncodePostNet(value, length, showAlert);
    *barcodeFlag = 1;
    return result;
  }
  if (MatchesKeywordName(extractionRecord, kKeywordIntelligentMailKey)) {
    *found = 1;
    if (convert) ConvertUtf8BufferToPlatform(value, length);
    return ExpandIntelligentMailKeyword(value, length);
  }
  // The conversion from UTF-8 is left to the module here, which receives convert, unlike the two
  // branches above.
  const std::uint16_t result = VORABarcodeEncode(extractionRecord, value, length, convert, found);
  if (*found && *length >= 1) *barcodeFlag = 1;
  return result;
}

std::uint16_t ExpandIntelligentMailKeyword(char** value, std::uint32_t* length) {
  char digits[256];
  std::uint32_t count = 0;
  // At most 255 characters are looked at, which digits can always hold. Spaces, hyphens and other
  // non-digits are dropped before counting.
  const std::uint32_t scan = *length < 255 ? *length : 255;
  for (std::uint32_t i = 0; i < scan; ++i) {
    const char c = (*value)[i];
    if (c >= '0' && c <= '9') digits[count++] = c;
  }
  // This test also protects the copies below: under 20 the unsigned count - 20 would wrap, and 31
  // gives 11 routing digits plus the NUL, exactly filling routing. A count of 18 reports the
  // tracking length, 22 the routing length.
  if (count != 20 && count != 25 && count != 29 && count != 31) {
    ShowIntelligentMailError(value, length,
                             count < 20 ? "0x1B9E00kVORAErrorUSPSIMTrackingStringLength"
                                        : "0x1B9E00kVORAErrorUSPSIMRoutingStringLength");
    return kKeywordError;
  }
  char tracking[21];
  char routing[12];
  std::memcpy(tracking, digits, 20);
  tracking[20] = '\0';
  // With 29 digits, the first 20 are tracking and the other 9 routing; with exactly 20, routing
  // becomes an empty string.
  std::memcpy(routing, digits + 20, count - 20);
  routing[count - 20] = '\0';

  char output[kIMbOutputSize];
  const std::int32_t result = EncodeIntelligentMail(tracking, routing, output);
  if (result == kIMbOk) {
    ReplaceValueBlock(value, length, reinterpret_cast<const unsigned char*>(output), kIMbBarCount);
    return 0;
  }
  const char* key = kIMbOtherErrorKey;
  for (const IMbErrorKey& entry : kIMbErrorKeys) {
    if (entry.result == result) key = entry.key;
  }
  ShowIntelligentMailError(value, length, key);
  return static_cast<std::uint16_t>(result);
}
