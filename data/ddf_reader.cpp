#include "data/ddf_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ddf_keywords.h"
#include "platform/data_protection.h"

namespace {

// --- The reader's context ----------------------------------------------------------------

enum class Current : std::uint8_t {
  kNone,
  kDefinition,
  kPictureSearch,
  kSearchCriteria,
  kFieldSearch,
  kExtractionRecord,
  kStyleRecord,
  kPricePart,
  kCurrencyPart,
};

struct ReaderContext {
  DDF* ddf = nullptr;
  Current current = Current::kNone;
  RecordDefinition* definition = nullptr;
  SearchCriteria* searchCriteria = nullptr;
  FieldSearchEntry* fieldSearch = nullptr;
  ExtractionRecord* extractionRecord = nullptr;
  StyleRecord* styleRecord = nullptr;
  PricePart* pricePart = nullptr;
  CurrencyPart* currencyPart = nullptr;
  std::int32_t priceParts = 0;
  std::int32_t currencyParts = 0;
  std::int32_t pictureSearches = 0;
  // A signature statement of a definition has made the text a DDF.
  bool marked = false;
};

ReaderContext gContext;
bool gSkipDatabasePath = false;

void ResetContext(DDF* ddf) {
  gContext = ReaderContext{};
  gContext.ddf = ddf;
}

// --- Values -----------------------------------------------------------------------------------

struct Token {
  const unsigned char* bytes;
  std::uint32_t length;
};

// The values of one statement in file order; handlers take them from the last.
class Values {
 public:
  Values(const Token* tokens, std::uint32_t count) : tokens_(tokens), left_(count) {}
  bool Empty() const { return left_ == 0; }
  // The last value not yet taken, or null.
  const Token* Take() { return left_ == 0 ? nullptr : &tokens_[--left_]; }
  // The values not yet taken, in file order.
  const Token* Rest() const { return tokens_; }
  std::uint32_t Left() const { return left_; }

 private:
  const Token* tokens_;
  std::uint32_t left_;
};

std::string_view WholeOf(const Token& token) {
  return {reinterpret_cast<const char*>(token.bytes), token.length};
}

// A text value: the bytes between the quote marks of one quoted text; otherwise the token
// without its quote marks, which stand in it as NUL bytes and are never part of a value
// (the tokenizer keeps no other NUL). The quote marks go before the value is cut to its
// field, so that a quoted value as long as its field still fits.
std::string TextOf(std::string_view token) {
  const unsigned char* between = nullptr;
  std::uint32_t length = 0;
  if (UnquoteToken(reinterpret_cast<const unsigned char*>(token.data()),
                   static_cast<std::uint32_t>(token.size()), &between, &length)) {
    return std::string(reinterpret_cast<const char*>(between), length);
  }
  std::string text;
  text.reserve(token.size());
  for (const char c : token) {
    if (c != '\0') text += c;
  }
  return text;
}

std::string TextOf(const Token& token) {
  return TextOf(WholeOf(token));
}

// Into a length-prefixed slot of `size` bytes, cut to size - 1 characters; the rest of the
// slot is zero, so a slot holds nothing but its text.
void StoreText(unsigned char* slot, std::size_t size, std::string_view text) {
  const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memset(slot, 0, size);
  slot[0] = static_cast<unsigned char>(length);
  std::memcpy(slot + 1, text.data(), length);
}

template <std::size_t N>
void StoreText(unsigned char (&slot)[N], const Token& token) {
  StoreText(slot, N, TextOf(token));
}

// A path slot holds at most 1,023 bytes and its terminator.
template <std::size_t N>
void StorePath(char (&slot)[N], const Token& token) {
  const std::string text = TextOf(token);
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), length);
}

bool EqualsFolded(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

// The text up to its first ':' read as a signed decimal; nullopt when it is not a number.
std::optional<std::uint32_t> NumberIn(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) text = text.substr(0, colon);
  // Anything longer than a sign and 32 digits is no number; the parser takes 16-bit counts.
  if (text.size() > 255) return std::nullopt;
  std::uint32_t value = 0;
  if (ParseDecimal(reinterpret_cast<const unsigned char*>(text.data()),
                   static_cast<std::int16_t>(text.size()), &value) != 0) {
    return std::nullopt;
  }
  return value;
}

// Numbers and switches are read from the whole token, quote marks included, except in the
// few statements that take them as texts.
std::optional<std::uint32_t> NumberOf(const Token& token) {
  return NumberIn(WholeOf(token));
}
std::optional<std::uint32_t> TextNumberOf(const Token& token) {
  return NumberIn(TextOf(token));
}
std::uint8_t SwitchOf(const Token& token) {
  return EqualsFolded(WholeOf(token), "true") ? 1 : 0;
}
std::uint8_t TextSwitchOf(const Token& token) {
  return EqualsFolded(TextOf(token), "true") ? 1 : 0;
}
// "true" 1, "false" 0, anything else nothing.
std::optional<std::uint8_t> TrueOrFalseOf(const Token& token) {
  if (EqualsFolded(WholeOf(token), "true")) return 1;
  if (EqualsFolded(WholeOf(token), "false")) return 0;
  return std::nullopt;
}

void StoreNumber(std::uint16_t& field, const Token& token) {
  if (const auto value = NumberOf(token)) field = static_cast<std::uint16_t>(*value);
}

// --- Statements ------------------------------------------------------------------------------

bool DefinitionCurrent() {
  return gContext.current == Current::kDefinition;
}

RecordDefinitionBody& Body() {
  return gContext.definition->body;
}

// "[switch] text": the switch is the value's own, or 1 when only the text is given.
void StoreSwitchedText(std::uint8_t& enabled, unsigned char* slot, std::size_t size,
                       Values& values) {
  const Token* text = values.Take();
  if (text == nullptr) return;
  StoreText(slot, size, TextOf(*text));
  const Token* onOff = values.Take();
  enabled = onOff != nullptr ? SwitchOf(*onOff) : 1;
}

template <std::size_t N>
void StoreSwitchedText(std::uint8_t& enabled, unsigned char (&slot)[N], Values& values) {
  StoreSwitchedText(enabled, slot, N, values);
}

// "[switch]": the switch value, 1 with no value.
std::uint8_t SwitchOrOne(Values& values) {
  const Token* onOff = values.Take();
  return onOff != nullptr ? SwitchOf(*onOff) : 1;
}

std::int16_t HandleRecordDefinition(Values& values) {
  const Token* name = values.Take();
  if (name == nullptr) return 0;
  Str255 text;
  StoreText(text, sizeof text, TextOf(*name));
  return NewRecordDefinition(gContext.ddf, text, 0);
}

std::int16_t HandleSignature(Values& values) {
  const Token* value = values.Take();
  if (!DefinitionCurrent() || value == nullptr) return 0;
  Str255 text;
  StoreText(text, sizeof text, TextOf(*value));
  unsigned char* copy = CopyTextToZone(gContext.ddf, text);
  if (copy == nullptr) return kZoneTextMemoryErr;
  Body().signature = copy;
  gContext.marked = true;
  return 0;
}

// A protected password is opened whole; a plain one (an older file) is taken as it stands.
void StorePassword(unsigned char (&slot)[256], const Token& token) {
  std::string text = TextOf(token);
  if (!platform::IsProtectedSecret(text)) {
    StoreText(slot, sizeof slot, text);
  } else {
    std::string plain = platform::UnprotectSecret(text);
    StoreText(slot, sizeof slot, plain);
    std::fill(plain.begin(), plain.end(), '\0');
  }
  std::fill(text.begin(), text.end(), '\0');
}

// Character codes in file order, as the older files gave the delimiters; nullopt when one
// of them is not a code.
std::optional<std::string> CodesText(Values& values) {
  std::string text;
  const Token* codes = values.Rest();
  for (std::uint32_t i = 0; i < values.Left(); ++i) {
    const auto code = NumberOf(codes[i]);
    if (!code || *code > 255) return std::nullopt;
    text += static_cast<char>(*code);
  }
  return text;
}

void HandleFieldName(Values& values) {
  // In file order, so that fields of one name keep the order they were written in and a
  // save writes them back the same way.
  const Token* items = values.Rest();
  for (std::uint32_t i = 0; i < values.Left(); ++i) {
    AddField(gContext.ddf, gContext.definition, items[i].bytes, items[i].length, 0);
  }
}

std::int16_t HandleRuleSetData(Values& values, bool second) {
  const Token* block = values.Take();
  if (!DefinitionCurrent() || block == nullptr) return 0;
  BlockPool* zone = &gContext.ddf->zone;
  if (second) return DecodeHexBlock(zone, block->bytes, block->length, &Body().ruleSetData2, 0);
  std::int16_t err =
      DecodeHexBlock(zone, block->bytes, block->length, &gContext.definition->ruleSetData, 0);
  if (err == 0 && (Body().ruleSetData2 == nullptr || GetPtrSize(Body().ruleSetData2) == 0)) {
    err = DecodeHexBlock(zone, block->bytes, block->length, &Body().ruleSetData2, 0);
  }
  return err;
}

std::int16_t HandleDefinitionStatement(DDFKeyword keyword, Values& values) {
  if (!DefinitionCurrent()) return 0;
  RecordDefinitionBody& body = Body();
  const Token* value = nullptr;
  switch (keyword) {
    case DDFKeyword::kLastUpdate:
      if ((value = values.Take()) != nullptr) {
        if (const auto number = NumberOf(*value)) body.lastUpdate = *number;
      }
      break;
    case DDFKeyword::kDatabasePath:
      if (!gSkipDatabasePath && (value = values.Take()) != nullptr) {
        StorePath(body.databasePath, *value);
      }
      break;
    case DDFKeyword::kOdbcDataSourceName:
      if ((value = values.Take()) != nullptr) StoreText(body.odbcDataSourceName, *value);
      break;
    case DDFKeyword::kOdbcUserId:
      if ((value = values.Take()) != nullptr) StoreText(body.odbcUserId, *value);
      break;
    case DDFKeyword::kHttpDataSourceName:
      if ((value = values.Take()) != nullptr) StoreText(body.httpDataSourceName, *value);
      break;
    case DDFKeyword::kHttpUserId:
      if ((value = values.Take()) != nullptr) StoreText(body.httpUserId, *value);
      break;
    case DDFKeyword::kOdbcPassword:
      if ((value = values.Take()) != nullptr) StorePassword(body.odbcPassword, *value);
      break;
    case DDFKeyword::kHttpPassword:
      if ((value = values.Take()) != nullptr) StorePassword(body.httpPassword, *value);
      break;
    case DDFKeyword::kFieldName:
      HandleFieldName(values);
      break;
    case DDFKeyword::kMaxFields:
      break;
    case DDFKeyword::kKeyField:
      if ((value = values.Take()) != nullptr) StoreText(body.keyField, *value);
      break;
    case DDFKeyword::kUseKeyfieldCase:
      if ((value = values.Take()) != nullptr) body.useKeyfieldCase = SwitchOf(*value);
      break;
    case DDFKeyword::kDataAccessMode:
      if ((value = values.Take()) != nullptr) StoreNumber(body.dataAccessMode, *value);
      break;
    case DDFKeyword::kDataType:
      if ((value = values.Take()) != nullptr) StoreNumber(body.dataType, *value);
      break;
    case DDFKeyword::kFileType:
      if ((value = values.Take()) != nullptr) StoreNumber(body.fileType, *value);
      break;
    case DDFKeyword::kOsType:
      if ((value = values.Take()) != nullptr) StoreNumber(body.osType, *value);
      break;
    case DDFKeyword::kFDelimiter:
      if ((value = values.Take()) != nullptr) StoreText(body.fDelimiter, *value);
      break;
    case DDFKeyword::kFieldDelimiter:
      if (const auto text = CodesText(values)) {
        if (*text == "\t") body.fileType = 0;
        if (*text == ",") body.fileType = 1;
      }
      break;
    case DDFKeyword::kRecordDelimiter:
      if (const auto text = CodesText(values)) {
        if (*text == "\r") body.osType = 0;
        if (*text == "\r\n") body.osType = 1;
        if (*text == "\n") body.osType = 2;
      }
      break;
    case DDFKeyword::kTextQualifier:
      StoreSwitchedText(body.textQualifierEnabled, body.textQualifier, values);
      break;
    case DDFKeyword::kVtTranslation:
      if ((value = values.Take()) != nullptr) {
        StoreText(body.vtTranslation, *value);
        body.vtTranslationEnabled = 0;
      }
      break;
    case DDFKeyword::kTransTable:
      if ((value = values.Take()) == nullptr) break;
      StoreText(body.importTable, *value);
      if ((value = values.Take()) == nullptr) break;
      body.importTableEnabled = SwitchOf(*value);
      if ((value = values.Take()) == nullptr) break;
      StoreText(body.exportTable, *value);
      if ((value = values.Take()) == nullptr) break;
      body.exportTableEnabled = SwitchOf(*value);
      break;
    case DDFKeyword::kBsrSet:
      if ((value = values.Take()) == nullptr) break;
      StoreText(body.bsrSet1, *value);
      if ((value = values.Take()) == nullptr) break;
      body.bsrSet1Enabled = SwitchOf(*value);
      if ((value = values.Take()) == nullptr) break;
      StoreText(body.bsrSet2, *value);
      if ((value = values.Take()) == nullptr) break;
      body.bsrSet2Enabled = SwitchOf(*value);
      break;
    case DDFKeyword::kRuleSet:
      if ((value = values.Take()) == nullptr) break;
      StoreText(body.ruleSet, *value);
      if ((value = values.Take()) != nullptr) body.ruleSetEnabled = SwitchOf(*value);
      break;
    case DDFKeyword::kRuleSetData:
      return HandleRuleSetData(values, false);
    case DDFKeyword::kRuleSetData2:
      return HandleRuleSetData(values, true);
    case DDFKeyword::kSqlPrologue:
      StoreSwitchedText(body.sqlPrologueEnabled, body.sqlPrologue, values);
      break;
    case DDFKeyword::kSqlEpilogue:
      StoreSwitchedText(body.sqlEpilogueEnabled, body.sqlEpilogue, values);
      break;
    case DDFKeyword::kSqlRowCount:
      StoreSwitchedText(body.sqlRowCountEnabled, body.sqlRowCount, values);
      break;
    case DDFKeyword::kReqPrologue:
      StoreSwitchedText(body.reqPrologueEnabled, body.reqPrologue, values);
      break;
    case DDFKeyword::kReqEpilogue:
      StoreSwitchedText(body.reqEpilogueEnabled, body.reqEpilogue, values);
      break;
    case DDFKeyword::kReqRowCount:
      StoreSwitchedText(body.reqRowCountEnabled, body.reqRowCount, values);
      break;
    default:
      break;
  }
  return 0;
}

void HandlePictureSearch() {
  if (gContext.current != Current::kDefinition && gContext.current != Current::kPictureSearch) {
    return;
  }
  if (gContext.pictureSearches >= 1) return;
  gContext.pictureSearches = 1;
  gContext.current = Current::kPictureSearch;
}

void HandleEnable(Values& values) {
  switch (gContext.current) {
    case Current::kFieldSearch:
      gContext.fieldSearch->enabled = SwitchOrOne(values);
      break;
    case Current::kCurrencyPart:
      gContext.currencyPart->enabled = SwitchOrOne(values);
      break;
    case Current::kPictureSearch:
      Body().pictureSearch.enable = SwitchOrOne(values);
      break;
    default:
      break;
  }
}

// --- Search criteria -------------------------------------------------------------------------

std::int16_t HandleSearchCriteria(Values& values) {
  const Token* name = values.Take();
  if (gContext.definition == nullptr || name == nullptr) return 0;
  if (CountSearchCriteria(gContext.definition) >= kMaxSearchCriteria) return 0;
  Str255 text;
  StoreText(text, sizeof text, TextOf(*name));
  SearchCriteria* record = nullptr;
  const std::int16_t err = NewSearchCriteria(gContext.ddf, text, &record, 0);
  if (err != 0) return err;
  InsertSearchCriteriaInOrder(gContext.definition, record);
  gContext.searchCriteria = record;
  gContext.fieldSearch = nullptr;
  gContext.current = Current::kSearchCriteria;
  return 0;
}

void HandlePrefixSuffix(bool prefix, Values& values) {
  const Token* text = values.Take();
  if (text == nullptr) return;
  if (gContext.current == Current::kSearchCriteria) {
    SearchCriteria* record = gContext.searchCriteria;
    StoreText(prefix ? record->prefix : record->suffix, *text);
    (prefix ? record->prefixEnabled : record->suffixEnabled) = 1;
  } else if (gContext.current == Current::kExtractionRecord) {
    ExtractionRecord* record = gContext.extractionRecord;
    StoreText(prefix ? record->prefix : record->suffix, *text);
    (prefix ? record->prefixEnabled : record->suffixEnabled) = 1;
  }
}

void HandleContext(Values& values) {
  if (gContext.current != Current::kSearchCriteria) return;
  const Token* word = values.Take();
  std::uint16_t& context = gContext.searchCriteria->context;
  if (word == nullptr) {
    context = 0;
    return;
  }
  const std::string_view text = WholeOf(*word);
  if (EqualsFolded(text, "none")) context = 0;
  if (EqualsFolded(text, "and")) context = 1;
  if (EqualsFolded(text, "or")) context = 2;
}

void HandleFieldSearch(Values& values) {
  if (gContext.current != Current::kSearchCriteria && gContext.current != Current::kFieldSearch) {
    return;
  }
  const Token* name = values.Take();
  if (name == nullptr) return;
  for (FieldSearchEntry& entry : gContext.searchCriteria->fieldSearches) {
    if (entry.field[0] != 0) continue;
    StoreText(entry.field, *name);
    gContext.fieldSearch = &entry;
    gContext.current = Current::kFieldSearch;
    return;
  }
}

void HandleString(Values& values) {
  const Token* text = values.Take();
  if (text == nullptr) return;
  if (gContext.current == Current::kFieldSearch) StoreText(gContext.fieldSearch->string, *text);
  if (gContext.current == Current::kCurrencyPart) StoreText(gContext.currencyPart->string, *text);
}

void HandleFragment(bool sql, Values& values) {
  if (gContext.current == Current::kSearchCriteria) {
    SearchCriteria* record = gContext.searchCriteria;
    if (sql) {
      StoreSwitchedText(record->sqlFragmentEnabled, record->sqlFragment, values);
    } else {
      StoreSwitchedText(record->reqFragmentEnabled, record->reqFragment, values);
    }
  } else if (gContext.current == Current::kExtractionRecord) {
    ExtractionRecord* record = gContext.extractionRecord;
    if (sql) {
      StoreSwitchedText(record->sqlFragmentEnabled, record->sqlFragment, values);
    } else {
      StoreSwitchedText(record->reqFragmentEnabled, record->reqFragment, values);
    }
  }
}

// --- Extraction records ------------------------------------------------------------------------

std::int16_t HandleExtractionRecord(Values& values) {
  const Token* name = values.Take();
  if (gContext.definition == nullptr || name == nullptr) return 0;
  if (CountExtractionRecords(gContext.definition) >= kMaxExtractionRecords) return 0;
  Str255 text;
  StoreText(text, sizeof text, TextOf(*name));
  ExtractionRecord* record = nullptr;
  const std::int16_t err = NewExtractionRecord(gContext.ddf, text, &record, 0);
  if (err != 0) return err;
  InsertExtractionRecordInOrder(gContext.definition, record);
  gContext.extractionRecord = record;
  gContext.current = Current::kExtractionRecord;
  return 0;
}

void HandleExtractionStatement(DDFKeyword keyword, Values& values) {
  if (gContext.current != Current::kExtractionRecord) return;
  ExtractionRecord& record = *gContext.extractionRecord;
  const Token* value = nullptr;
  switch (keyword) {
    case DDFKeyword::kField:
      if ((value = values.Take()) != nullptr) StoreText(record.field, *value);
      break;
    case DDFKeyword::kUseColorAttr: {
      const Token* onOff = values.Take();
      const Token* blue = values.Take();
      const Token* green = values.Take();
      const Token* red = values.Take();
      if (red == nullptr) break;
      const auto r = TextNumberOf(*red);
      const auto g = TextNumberOf(*green);
      const auto b = TextNumberOf(*blue);
      if (!r || !g || !b) break;
      record.tagColour[0] = static_cast<std::uint16_t>(*r);
      record.tagColour[1] = static_cast<std::uint16_t>(*g);
      record.tagColour[2] = static_cast<std::uint16_t>(*b);
      record.useColorAttr = TextSwitchOf(*onOff);
      break;
    }
    case DDFKeyword::kLocked:
      record.locked = 1;
      break;
    case DDFKeyword::kMailMerge:
      record.mailMerge = 1;
      break;
    case DDFKeyword::kIgnoreLink:
      record.ignoreLink = 1;
      break;
    case DDFKeyword::kAssociateMe:
      record.associateMe = 1;
      break;
    case DDFKeyword::kShared:
      record.shared = 1;
      break;
    case DDFKeyword::kNodata:
    case DDFKeyword::kDeleteline:
    case DDFKeyword::kMissingasset:
    case DDFKeyword::kPdfExportType:
    case DDFKeyword::kType:
    case DDFKeyword::kImportFilter:
    case DDFKeyword::kPicturePosition:
    case DDFKeyword::kHAlign:
    case DDFKeyword::kVAlign:
    case DDFKeyword::kPictureBoxAction:
    case DDFKeyword::kImportPosition: {
      if ((value = values.Take()) == nullptr) break;
      std::uint16_t* field = nullptr;
      switch (keyword) {
        case DDFKeyword::kNodata:
          field = &record.nodata;
          break;
        case DDFKeyword::kDeleteline:
          field = &record.deleteline;
          break;
        case DDFKeyword::kMissingasset:
          field = &record.missingasset;
          break;
        case DDFKeyword::kPdfExportType:
          field = &record.pdfExportType;
          break;
        case DDFKeyword::kType:
          field = &record.type;
          break;
        case DDFKeyword::kImportFilter:
          field = &record.importFilter;
          break;
        case DDFKeyword::kPicturePosition:
          field = &record.picturePosition;
          break;
        case DDFKeyword::kHAlign:
          field = &record.hAlign;
          break;
        case DDFKeyword::kVAlign:
          field = &record.vAlign;
          break;
        case DDFKeyword::kPictureBoxAction:
          field = &record.pictureBoxAction;
          break;
        default:
          field = &record.importPosition;
          break;
      }
      StoreNumber(*field, *value);
      break;
    }
    case DDFKeyword::kNodatastring:
      if ((value = values.Take()) != nullptr) StoreText(record.nodatastring, *value);
      break;
    case DDFKeyword::kNotes:
      if ((value = values.Take()) != nullptr) StoreText(record.notes, *value);
      break;
    case DDFKeyword::kMissingassetstring:
      if ((value = values.Take()) != nullptr) StorePath(record.missingassetstring, *value);
      break;
    case DDFKeyword::kMagicKey:
      if ((value = values.Take()) == nullptr) break;
      StoreText(record.magicKey.text, *value);
      for (int i = 2; i >= 0; --i) {
        if ((value = values.Take()) == nullptr) break;
        if (const auto number = NumberOf(*value)) {
          record.magicKey.values[i] = static_cast<std::uint16_t>(*number);
        }
      }
      break;
    case DDFKeyword::kXpressTags:
      if (record.type == 0 && (value = values.Take()) != nullptr && SwitchOf(*value) == 1) {
        record.importFilter = 4;
      }
      break;
    case DDFKeyword::kResetStyles:
      if (record.type == 0 && (value = values.Take()) != nullptr) {
        if (const auto onOff = TrueOrFalseOf(*value)) record.resetStyles = *onOff;
      }
      break;
    case DDFKeyword::kIsafile:
      if ((value = values.Take()) != nullptr) {
        if (const auto onOff = TrueOrFalseOf(*value)) record.isafile = *onOff;
      }
      break;
    case DDFKeyword::kAddPicBoxToGroup:
      if ((value = values.Take()) != nullptr) {
        if (const auto onOff = TrueOrFalseOf(*value)) record.addPicBoxToGroup = *onOff;
      }
      break;
    default:
      break;
  }
}

// --- Style records -----------------------------------------------------------------------------

std::int16_t HandleStyleRecord(Values& values) {
  const Token* name = values.Take();
  if (gContext.definition == nullptr || name == nullptr) return 0;
  if (CountStyleRecords(gContext.definition) >= kMaxStyleRecords) return 0;
  Str255 text;
  StoreText(text, sizeof text, TextOf(*name));
  StyleRecord* record = nullptr;
  const std::int16_t err = NewStyleRecord(gContext.ddf, text, &record, 0);
  if (err != 0) return err;
  InsertStyleRecordInOrder(gContext.definition, record);
  gContext.styleRecord = record;
  gContext.pricePart = nullptr;
  gContext.currencyPart = nullptr;
  gContext.priceParts = 0;
  gContext.currencyParts = 0;
  gContext.current = Current::kStyleRecord;
  return 0;
}

bool StyleOrPartCurrent() {
  return gContext.current == Current::kStyleRecord || gContext.current == Current::kPricePart ||
         gContext.current == Current::kCurrencyPart;
}

// "a b switch" and "n switch": the numbers and the switch are taken as texts.
struct NumbersAndSwitch {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::uint8_t onOff = 0;
};

std::optional<NumbersAndSwitch> TakeNumbersAndSwitch(Values& values, int numbers) {
  const Token* onOff = values.Take();
  const Token* second = numbers == 2 ? values.Take() : nullptr;
  const Token* first = values.Take();
  if (first == nullptr) return std::nullopt;
  NumbersAndSwitch taken;
  const auto a = TextNumberOf(*first);
  if (!a) return std::nullopt;
  taken.first = static_cast<std::int32_t>(*a);
  if (numbers == 2) {
    const auto b = TextNumberOf(*second);
    if (!b) return std::nullopt;
    taken.second = static_cast<std::int32_t>(*b);
  }
  taken.onOff = TextSwitchOf(*onOff);
  return taken;
}

void HandlePriceStatement(DDFKeyword keyword, Values& values) {
  if (gContext.current != Current::kPricePart) return;
  PricePart& part = *gContext.pricePart;
  const Token* value = nullptr;
  switch (keyword) {
    case DDFKeyword::kFormat:
      if ((value = values.Take()) != nullptr) {
        const std::string_view word = WholeOf(*value);
        if (EqualsFolded(word, "none")) part.format = 0;
        if (EqualsFolded(word, "dollars")) part.format = 1;
        if (EqualsFolded(word, "cents")) part.format = 2;
        if (EqualsFolded(word, "all")) part.format = 3;
      }
      break;
    case DDFKeyword::kUnderline:
      if ((value = values.Take()) != nullptr) {
        if (const auto onOff = TrueOrFalseOf(*value)) part.underline = *onOff;
      }
      break;
    case DDFKeyword::kUseRadix:
      if ((value = values.Take()) != nullptr) StoreNumber(part.radix, *value);
      break;
    case DDFKeyword::kDeleteRadix:
      value = values.Take();
      part.radix = value != nullptr ? SwitchOf(*value) : 0;
      break;
    case DDFKeyword::kSpecialCents:
      if (const auto taken = TakeNumbersAndSwitch(values, 2)) {
        part.specialCentsGroup.specialCents2 = taken->first;
        part.specialCentsGroup.specialCents1 = taken->second;
        part.specialCentsGroup.specialCents = taken->onOff;
      }
      break;
    case DDFKeyword::kKernCents:
      if (const auto taken = TakeNumbersAndSwitch(values, 1)) {
        part.kernCentsGroup.kernCentsValue = taken->first;
        part.kernCentsGroup.kernCents = taken->onOff;
      }
      break;
    case DDFKeyword::kXpressTagString:
      if ((value = values.Take()) != nullptr) StoreText(part.xpressTagString, *value);
      break;
    default:
      break;
  }
}

void HandleCurrencyStatement(DDFKeyword keyword, Values& values) {
  if (gContext.current != Current::kCurrencyPart) return;
  CurrencyPart& part = *gContext.currencyPart;
  const Token* value = nullptr;
  switch (keyword) {
    case DDFKeyword::kInsAfter:
      part.insAfter = SwitchOrOne(values);
      break;
    case DDFKeyword::kSuperior:
      if ((value = values.Take()) != nullptr) {
        if (const auto onOff = TrueOrFalseOf(*value)) part.superior = *onOff;
      }
      break;
    case DDFKeyword::kSizeSymbol:
      if (const auto taken = TakeNumbersAndSwitch(values, 2)) {
        part.sizeSymbolGroup.symbolSize2 = taken->first;
        part.sizeSymbolGroup.symbolSize = taken->second;
        part.sizeSymbolGroup.sizeSymbol = taken->onOff;
      }
      break;
    case DDFKeyword::kKernSymbol:
      if (const auto taken = TakeNumbersAndSwitch(values, 1)) {
        part.kernSymbolGroup.kernSymbolValue = taken->first;
        part.kernSymbolGroup.kernSymbol = taken->onOff;
      }
      break;
    default:
      break;
  }
}

void HandleStylePart(bool price) {
  if (!StyleOrPartCurrent()) return;
  std::int32_t& taken = price ? gContext.priceParts : gContext.currencyParts;
  if (taken >= 3) return;
  StylePart& part = gContext.styleRecord->parts[taken++];
  if (price) {
    gContext.pricePart = &part.price;
    gContext.current = Current::kPricePart;
  } else {
    gContext.currencyPart = &part.currency;
    gContext.current = Current::kCurrencyPart;
  }
}

// --- Dispatch --------------------------------------------------------------------------------

std::int16_t HandleStatement(DDFKeyword keyword, Values& values) {
  switch (keyword) {
    case DDFKeyword::kRecordDefinition:
      return HandleRecordDefinition(values);
    case DDFKeyword::kSignature:
      return HandleSignature(values);
    case DDFKeyword::kPictureSearch:
      HandlePictureSearch();
      return 0;
    case DDFKeyword::kSearchPath:
      if (gContext.current == Current::kPictureSearch) {
        if (const Token* path = values.Take()) StorePath(Body().pictureSearch.searchPath, *path);
      }
      return 0;
    case DDFKeyword::kSubDirs:
      if (gContext.current == Current::kPictureSearch) {
        Body().pictureSearch.subDirs = SwitchOrOne(values);
      }
      return 0;
    case DDFKeyword::kEnable:
      HandleEnable(values);
      return 0;
    case DDFKeyword::kSearchCriteria:
      return HandleSearchCriteria(values);
    case DDFKeyword::kPrefix:
    case DDFKeyword::kSuffix:
      HandlePrefixSuffix(keyword == DDFKeyword::kPrefix, values);
      return 0;
    case DDFKeyword::kContext:
      HandleContext(values);
      return 0;
    case DDFKeyword::kCaseSense:
      if (gContext.current == Current::kSearchCriteria) gContext.searchCriteria->caseSense = 1;
      return 0;
    case DDFKeyword::kFieldSearch:
      HandleFieldSearch(values);
      return 0;
    case DDFKeyword::kString:
      HandleString(values);
      return 0;
    case DDFKeyword::kSqlFragment:
    case DDFKeyword::kReqFragment:
      HandleFragment(keyword == DDFKeyword::kSqlFragment, values);
      return 0;
    case DDFKeyword::kExtractionRecord:
      return HandleExtractionRecord(values);
    case DDFKeyword::kStyleRecord:
      return HandleStyleRecord(values);
    case DDFKeyword::kCheckPrice:
      if (gContext.current == Current::kStyleRecord) {
        gContext.styleRecord->checkPrice = SwitchOrOne(values);
      }
      return 0;
    case DDFKeyword::kPrice:
    case DDFKeyword::kCurrency:
      HandleStylePart(keyword == DDFKeyword::kPrice);
      return 0;
    case DDFKeyword::kFormat:
    case DDFKeyword::kUnderline:
    case DDFKeyword::kUseRadix:
    case DDFKeyword::kDeleteRadix:
    case DDFKeyword::kSpecialCents:
    case DDFKeyword::kKernCents:
    case DDFKeyword::kXpressTagString:
      HandlePriceStatement(keyword, values);
      return 0;
    case DDFKeyword::kInsAfter:
    case DDFKeyword::kSuperior:
    case DDFKeyword::kSizeSymbol:
    case DDFKeyword::kKernSymbol:
      HandleCurrencyStatement(keyword, values);
      return 0;
    default:
      break;
  }
  if (keyword < DDFKeyword::kSearchCriteria) return HandleDefinitionStatement(keyword, values);
  HandleExtractionStatement(keyword, values);
  return 0;
}

// --- The tokenizer ---------------------------------------------------------------------------

void FreeNodes(DDFTokenNode* node) {
  while (node != nullptr) {
    DDFTokenNode* next = node->next;
    DisposePtr(node->token);
    DisposePtr(node);
    node = next;
  }
}

// The statement's tokens go to the spare nodes.
void DropTokenStack(DDFReaderState* state) {
  while (state->top != nullptr) {
    DDFTokenNode* node = state->top;
    state->top = node->next;
    node->next = state->spare;
    state->spare = node;
  }
  state->depth = 0;
}

std::int16_t AppendToToken(DDFReaderState* state, const unsigned char* bytes, std::uint32_t count) {
  if (count > state->capacity - state->length) {
    std::uint64_t capacity = state->capacity;
    while (capacity - state->length < count) capacity += kDDFTokenGrowth;
    if (capacity > 0x7FFFFFFFu) return kDDFTokenMemoryErr;
    auto* grown = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(capacity)));
    if (grown == nullptr) return kDDFTokenMemoryErr;
    if (state->length != 0) std::memcpy(grown, state->token, state->length);
    DisposePtr(state->token);
    state->token = grown;
    state->capacity = static_cast<std::uint32_t>(capacity);
  }
  std::memcpy(state->token + state->length, bytes, count);
  state->length += count;
  return 0;
}

std::int16_t AppendToToken(DDFReaderState* state, unsigned char c) {
  return AppendToToken(state, &c, 1);
}

// Bytes that need no more than being appended, outside quotes and inside them.
struct OrdinaryBytes {
  bool outside[256];
  bool inside[256];
  constexpr OrdinaryBytes() : outside(), inside() {
    for (int c = 0; c < 256; ++c) {
      const bool special = c == '\r' || c == '\n' || c == 0 || c == '\\' || c == '"' || c == '\'';
      inside[c] = !special;
      outside[c] = !special && c != '\t' && c != ' ' && c != ',' && c != ';';
    }
  }
};
constexpr OrdinaryBytes kOrdinary;

// An empty token is not kept.
std::int16_t PushToken(DDFReaderState* state) {
  if (state->length == 0) return 0;
  DDFTokenNode* node = state->spare;
  if (node != nullptr) {
    state->spare = node->next;
  } else {
    node = static_cast<DDFTokenNode*>(NewPtrClear(sizeof(DDFTokenNode)));
    if (node == nullptr) return kDDFTokenStackErr;
  }
  if (node->capacity < state->length) {
    auto* token = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(state->length)));
    if (token == nullptr) {
      node->next = state->spare;
      state->spare = node;
      return kDDFTokenStackErr;
    }
    DisposePtr(node->token);
    node->token = token;
    node->capacity = state->length;
  }
  std::memcpy(node->token, state->token, state->length);
  node->length = state->length;
  node->next = state->top;
  state->top = node;
  ++state->depth;
  state->length = 0;
  return 0;
}

// The statement's tokens in file order, reused from statement to statement.
std::vector<Token>& StatementTokens() {
  static std::vector<Token> tokens;
  return tokens;
}

std::int16_t EndStatement(DDFReaderState* state) {
  if (state->top == nullptr) return 0;
  std::vector<Token>& tokens = StatementTokens();
  tokens.resize(state->depth);
  std::size_t at = state->depth;
  for (DDFTokenNode* node = state->top; node != nullptr && at > 0; node = node->next) {
    tokens[--at] = Token{node->token, node->length};
  }
  std::int16_t err = 0;
  const Token& keyword = tokens.back();
  if (const auto found = FindDDFKeyword(keyword.bytes, keyword.length)) {
    Values values(tokens.data(), static_cast<std::uint32_t>(tokens.size() - 1));
    err = HandleStatement(*found, values);
  }
  DropTokenStack(state);
  return err;
}

std::int16_t Tokenize(DDFReaderState* state, const unsigned char* bytes, std::uint32_t count) {
  std::int16_t err = 0;
  std::uint32_t i = 0;
  while (i < count && err == 0) {
    // Most bytes are plain token bytes: take them as one run.
    if (!state->escape) {
      const bool* ordinary = state->quoted ? kOrdinary.inside : kOrdinary.outside;
      std::uint32_t end = i;
      while (end < count && ordinary[bytes[end]]) ++end;
      if (end > i) {
        err = AppendToToken(state, bytes + i, end - i);
        i = end;
        continue;
      }
    }
    const unsigned char c = bytes[i++];
    // A NUL byte is dropped like a line break: in a token it stands only for a quote mark.
    if (c == '\r' || c == '\n' || c == 0) continue;
    if (state->escape) {
      state->escape = 0;
      if (c == '\\' || c == '"' || c == '\'') {
        err = AppendToToken(state, c);
        continue;
      }
    } else if (c == '\\') {
      state->escape = 1;
      continue;
    }
    if (c == '"' || c == '\'') {
      state->quoted = state->quoted ? 0 : 1;
      err = AppendToToken(state, 0);
    } else if (!state->quoted && (c == '\t' || c == ' ' || c == ',' || c == ';')) {
      err = PushToken(state);
      if (err == 0 && c == ';') err = EndStatement(state);
    } else {
      err = AppendToToken(state, c);
    }
  }
  return err;
}

// Removes the bytes a read took from the front of the handle.
void ConsumeHandle(Handle handle, std::int32_t taken) {
  if (handle == nullptr || taken <= 0) return;
  const std::int32_t size = GetHandleSize(handle);
  if (taken > size) taken = size;
  auto* bytes = static_cast<unsigned char*>(*handle);
  if (taken < size) std::memmove(bytes, bytes + taken, static_cast<std::size_t>(size - taken));
  SetHandleSize(handle, size - taken);
}

}  // namespace

// --- Interfaces ------------------------------------------------------------------------------

void ClearDDFReaderState(DDFReaderState* state) {
  FreeNodes(state->top);
  FreeNodes(state->spare);
  DisposePtr(state->token);
  *state = DDFReaderState{};
}

void SetSkipDatabasePath(bool skip) {
  gSkipDatabasePath = skip;
}

bool SkipDatabasePath() {
  return gSkipDatabasePath;
}

std::int16_t ReadDDF(FileRefNum file, Handle handle, DDF* ddf, DDFReaderState* state,
                     std::int16_t err) {
  if (err != 0) return err;
  ResetContext(ddf);
  unsigned char buffer[kDDFReadChunkSize];
  std::uint64_t total = 0;
  std::int32_t handleTaken = 0;
  while (err == 0) {
    if (total >= kDDFReadChunkSize && !gContext.marked) {
      err = kNotADDFErr;
      break;
    }
    std::int32_t count = 0;
    if (file != kNoFileRef) {
      count = static_cast<std::int32_t>(kDDFReadChunkSize);
      if (FileRead(file, buffer, &count, nullptr, 0) != 0) {
        err = kDDFReadErr;
        break;
      }
    } else if (handle != nullptr) {
      const std::int32_t left = GetHandleSize(handle) - handleTaken;
      count = left < static_cast<std::int32_t>(kDDFReadChunkSize)
                  ? left
                  : static_cast<std::int32_t>(kDDFReadChunkSize);
      if (count > 0) std::memcpy(buffer, static_cast<unsigned char*>(*handle) + handleTaken, count);
      handleTaken += count;
    } else {
      err = kNotADDFErr;
      break;
    }
    const bool last = count < static_cast<std::int32_t>(kDDFReadChunkSize);
    total += static_cast<std::uint64_t>(count);
    err = Tokenize(state, buffer, static_cast<std::uint32_t>(count));
    if (last) break;
  }
  ClearDDFReaderState(state);
  ConsumeHandle(file == kNoFileRef ? handle : nullptr, handleTaken);
  if (err == 0 && !gContext.marked) err = kNotADDFErr;
  ResetContext(nullptr);
  return err;
}

std::int16_t LoadDDFFromHandle(ConstStr255Param name, FileRefNum file, Handle handle, DDFList* list,
                               DDF** ddf, std::uint8_t allowEmpty, std::int16_t err) {
  if (err != 0) return err;
  DDF* made = nullptr;
  err = NewDDF(name, list, &made, 0);
  if (err != 0) return err;
  DDFReaderState state{};
  err = ReadDDF(file, handle, made, &state, 0);
  if (file != kNoFileRef) FileClose(file);
  if (err == kNotADDFErr && allowEmpty != 0) err = 0;
  if (err != 0) {
    DisposeDDF(made, list, 0);
    *ddf = nullptr;
    return err;
  }
  *ddf = made;
  return 0;
}

std::int16_t NewRecordDefinition(DDF* ddf, ConstStr255Param name, std::int16_t err) {
  if (err != 0) return err;
  DefinitionNode* node = nullptr;
  err = NewDefinitionNode(ddf, name, nullptr, &node, 0);
  if (err != 0) return err;
  InsertDefinitionNode(ddf, node);
  // A new definition ends whatever sub-record was current; the read's mark stays.
  const bool marked = gContext.ddf == ddf && gContext.marked;
  ResetContext(ddf);
  gContext.marked = marked;
  gContext.definition = node->definition;
  gContext.current = Current::kDefinition;
  return 0;
}

// The field table lives in the definition itself: the DDF's zone gives nothing here.
std::int16_t AddField(DDF* /*ddf*/, RecordDefinition* definition, const unsigned char* item,
                      std::uint32_t length, std::int16_t err) {
  if (err != 0) return err;
  if (length == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(item), length);
  const std::size_t colon = text.find(':');
  const auto number = NumberIn(text);
  if (!number || colon == std::string_view::npos) return 0;

  std::string_view name = text.substr(colon + 1);
  const std::size_t next = name.find(':');
  if (next != std::string_view::npos) name = name.substr(0, next);
  std::string unquoted;
  if (name.find('\0') != std::string_view::npos) {
    // Quoted, or a quoted name cut at a ':' that keeps one quote mark.
    unquoted = TextOf(name);
    name = unquoted;
  } else if (const auto code = NumberIn(name); code && *code < 256 && !name.empty()) {
    unquoted.assign(1, static_cast<char>(*code));
    name = unquoted;
  }
  if (name.empty()) return 0;
  Str255 cut;
  StoreText(cut, sizeof cut, name);
  InsertFieldInOrder(&definition->body, static_cast<std::uint16_t>(*number), cut);
  return 0;
}

std::int16_t DecodeHexBlock(BlockPool* zone, const unsigned char* token, std::uint32_t length,
                            void** slot, std::int16_t err) {
  if (err != 0) return err;
  auto* block =
      static_cast<unsigned char*>(VORAPoolAlloc(static_cast<std::int32_t>(length / 2), zone));
  if (block == nullptr) return kHexBlockMemoryErr;
  std::uint32_t decoded = 0;
  std::uint32_t digits = 0;
  unsigned char high = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    const unsigned char c = token[i];
    unsigned char nibble = 0;
    if (c >= '0' && c <= '9') {
      nibble = static_cast<unsigned char>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      nibble = static_cast<unsigned char>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      nibble = static_cast<unsigned char>(c - 'A' + 10);
    } else if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      continue;
    } else {
      VORAPoolFree(block, zone);
      return kHexDigitErr;
    }
    if (digits++ % 2 == 0) {
      high = nibble;
    } else {
      block[decoded++] = static_cast<unsigned char>((high << 4) | nibble);
    }
  }
  if (digits % 2 != 0) {
    VORAPoolFree(block, zone);
    return kHexOddCountErr;
  }
  VORAPoolFree(*slot, zone);
  SetPtrSize(block, static_cast<std::int32_t>(decoded));
  *slot = block;
  return 0;
}

bool UnquoteToken(const unsigned char* token, std::uint32_t length, const unsigned char** text,
                  std::uint32_t* textLength) {
  const void* first = std::memchr(token, 0, length);
  if (first == nullptr) return false;
  const auto* open = static_cast<const unsigned char*>(first);
  const std::uint32_t afterOpen = static_cast<std::uint32_t>(open - token) + 1;
  const void* second = std::memchr(open + 1, 0, length - afterOpen);
  if (second == nullptr) return false;
  const auto* close = static_cast<const unsigned char*>(second);
  const std::uint32_t afterClose = static_cast<std::uint32_t>(close - token) + 1;
  if (std::memchr(close + 1, 0, length - afterClose) != nullptr) return false;
  *text = open + 1;
  *textLength = static_cast<std::uint32_t>(close - open - 1);
  return true;
}
