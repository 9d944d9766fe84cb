/*
 * Delivers the value of one field for a link, taken from a delimited file's index or from an ODBC
 * or HTTP module. GetLinkData checks the request and picks the source. The index path finds a
 * record, reads the field's raw bytes and cleans them, while the module path runs text fragments
 * with placeholders and copies the result. Both end in a state plus, when there are bytes, a
 * NewPtr block that passes to the caller. Where no value is found, a substitution text from the
 * preferences or the extraction record may take its place. An incoming non-zero err makes the
 * public functions return at once.
 */
#include "data/fetch.h"

#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "data/data_source.h"
#include "data/field_table.h"
#include "data/index_file.h"
#include "data/module_clients.h"
#include "data/trans_table.h"

namespace {

constexpr unsigned char kVerticalTab = 11;

// --- Substitution texts ----------------------------------------------------------------------

// The preferences' substitution entry of the link kind; null for a kind without a set.
const SubstitutionEntry* SubstitutionOf(std::int16_t linkKind, int entry) {
  // The kind is used as an array index in the next line, so this test also keeps that index in
  // range.
  if (linkKind != kTextLinkSubstitutions && linkKind != kPictureLinkSubstitutions) return nullptr;
  return &Prefs().substitutionTexts[linkKind].entries[entry];
}

// The entry's text as the value, when the entry is enabled.
std::int16_t TakeSubstitution(std::int16_t linkKind, int entry, std::uint16_t utf8, void** data,
                              std::uint32_t* length) {
  const SubstitutionEntry* e = SubstitutionOf(linkKind, entry);
  // A disabled entry is not an error: data and length keep the null and 0 that GetLinkData gave
  // them, and the state set by the caller tells why.
  if (!e || !e->enabled) return 0;
  return PStringToBytes(e->text, utf8, data, length, 0);
}

// A field without data: the extraction record's own text when its no-data mode says so,
// else the link kind's no-data text.
std::int16_t TakeNoDataText(const ExtractionRecord* record, std::int16_t linkKind,
                            std::uint16_t utf8, void** data, std::uint32_t* length) {
  constexpr std::uint16_t kNoDataOwnText = 3;
  // The record's own text wins even when it is empty. The result is then no bytes, not the text of
  // the link kind.
  if (record && record->nodata == kNoDataOwnText) {
    return PStringToBytes(record->nodatastring, utf8, data, length, 0);
  }
  return TakeSubstitution(linkKind, kSubstitutionNoData, utf8, data, length);
}

// --- The qualifier ---------------------------------------------------------------------------

// The qualifier byte, when the definition's qualifier counts: enabled and one character.
bool QualifierOf(std::uint8_t flag, ConstStr255Param text, unsigned char* qualifier) {
  // The length byte must be exactly 1: an empty or longer text turns qualifier handling off, just
  // as the flag does. On false, *qualifier is not written.
  if (!flag || !text || text[0] != 1) return false;
  *qualifier = text[1];
  return true;
}

// Walks a field's bytes with its qualifiers removed: a qualifier is dropped, except that
// the second of two in a row inside the field stands for one literal qualifier; the
// qualifier in the very first position never starts such a pair.
class QualifiedBytes {
 public:
  QualifiedBytes(const unsigned char* bytes, std::uint32_t length, bool qualified,
                 unsigned char qualifier)
      : bytes_(bytes), length_(length), qualified_(qualified), qualifier_(qualifier) {}

  // The next byte that stays; false at the end.
  bool Next(unsigned char* out) {
    // Traced with the qualifier ": the bytes "a""b" give a"b. The first quote is skipped, a is
    // kept, the two in the middle count to 2 and yield one, b is kept and the last one is dropped.
    while (position_ < length_) {
      const std::uint32_t at = position_++;
      const unsigned char b = bytes_[at];
      if (!qualified_ || b != qualifier_) {
        // An ordinary byte ends the row, so two qualifiers with something between them do not make
        // a pair.
        pair_ = 0;
        *out = b;
        return true;
      }
      // Skipped without counting, because it opens the field. In ""x the second quote thus counts
      // as the first of a row and is dropped, leaving x.
      if (at == 0) continue;
      if (++pair_ == 2) {
        // Starting over lets four qualifiers in a row inside the field stand for two literal ones.
        pair_ = 0;
        *out = b;
        return true;
      }
    }
    return false;
  }

 private:
  // Borrowed, not copied: the field's bytes must stay in place while the walk goes on.
  const unsigned char* bytes_;
  std::uint32_t length_;
  bool qualified_;
  unsigned char qualifier_;
  std::uint32_t position_ = 0;
  // Qualifiers met in the current row since the last byte kept; 0 or 1 between calls.
  int pair_ = 0;
};

unsigned char FoldLower(unsigned char c) {
  // Folds the ASCII letters A to Z and leaves other bytes alone, so accented letters have to match
  // exactly.
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// --- Delimited files -------------------------------------------------------------------------

std::uint16_t FieldNumberOf(const IndexRecord* index, ConstStr255Param name) {
  // Stays at this value when the definition has no field of that name. Callers pass it on
  // unchecked and go by the exists flag of GetRecordFieldBytes.
  std::uint16_t number = kNoFieldNumber;
  FieldNumberByName(index->definition.body.fields, name, &number, 0);
  return number;
}

// Whether the search criteria accepts the record.
std::int16_t CriteriaAccepts(IndexRecord* index, const SearchCriteria* criteria,
                             const RecordEntryView& entry, bool* accepted) {
  constexpr std::uint16_t kContextOr = 2;
  const bool isOr = criteria->context == kContextOr;
  // The neutral start for the combination: true for "and", false for "or". With no search enabled
  // it is also the answer.
  bool result = !isOr;
  if (!criteria->fieldSearches[0].enabled) {
    *accepted = result;
    return 0;
  }
  const RecordDefinitionBody& body = index->definition.body;
  unsigned char qualifier = 0;
  const bool qualified = QualifierOf(body.textQualifierEnabled, body.textQualifier, &qualifier);
  for (const FieldSearchEntry& search : criteria->fieldSearches) {
    // The enabled entries have to come first in the array; whatever follows the first disabled one
    // is not looked at.
    if (!search.enabled) break;
    const std::uint16_t number = FieldNumberOf(index, search.field);
    const unsigned char* bytes = nullptr;
    std::uint32_t length = 0;
    std::uint8_t exists = 0;
    const std::int16_t err = GetRecordFieldBytes(index, entry, number, &bytes, &length, &exists, 0);
    if (err != 0) return err;
    const bool match =
        exists && CompareFieldBytes(bytes, length, search.string, criteria->caseSense,
                                    qualified ? 1 : 0, body.textQualifier);
    // There is no early exit once the result is settled, so a read error in a later search still
    // fails the call.
    result = isOr ? (result || match) : (result && match);
  }
  *accepted = result;
  return 0;
}

// The record of the request in the index: by number, or by key (prefix and suffix of the
// search criteria around it) with the first record of the key's group that the criteria
// accepts.
std::int16_t FindRecord(IndexRecord* index, LinkFetchRequest* request, RecordEntryView* entry,
                        bool* found) {
  *found = false;
  std::int16_t err = 0;
  // A record number takes precedence: the key is not searched for and the criteria are not
  // applied. Instead the record's key is written back for the caller.
  if (request->recordNumber >= 0) {
    Str255 key = {};
    std::uint8_t present = 0;
    err = GetRecordEntryByNumber(index, static_cast<std::uint32_t>(request->recordNumber), entry,
                                 key, &present, 0);
    if (err != 0 || !present) return err;
    if (request->key) {
      // Cuts the key to what the caller's buffer is expected to hold, which is kFetchKeyMaxLength
      // bytes plus the length byte.
      const unsigned char n =
          key[0] > kFetchKeyMaxLength ? static_cast<unsigned char>(kFetchKeyMaxLength) : key[0];
      request->key[0] = n;
      std::memcpy(request->key + 1, key + 1, n);
    }
    *found = true;
    return 0;
  }

  const SearchCriteria* criteria = request->searchCriteria;
  ConstStr255Param prefix = criteria && criteria->prefixEnabled ? criteria->prefix : nullptr;
  ConstStr255Param suffix = criteria && criteria->suffixEnabled ? criteria->suffix : nullptr;
  std::uint32_t groupOffset = 0;
  std::uint32_t groupLength = 0;
  err = FindKeyInIndex(index, request->key, prefix, suffix, &groupOffset, &groupLength, 0);
  if (err != 0 || groupLength == 0) return err;
  // Added in 64 bits because the sum can pass the 32-bit range. An offset of 0xFFFFFFF0 with
  // length 0x20 would wrap to 0x10, and the loop would end before reading a record.
  const std::uint64_t end = static_cast<std::uint64_t>(groupOffset) + groupLength;
  for (std::uint64_t offset = groupOffset; offset < end;) {
    err = ReadRecordEntry(index, static_cast<std::uint32_t>(offset), entry, 0);
    if (err != 0) return err;
    bool accepted = true;
    if (criteria) {
      err = CriteriaAccepts(index, criteria, *entry, &accepted);
      if (err != 0) return err;
    }
    if (accepted) {
      // Hands the record found back through the request. Used again as it is, the request then
      // takes the branch by number above, without the key search.
      request->recordNumber = static_cast<std::int32_t>(entry->fixed.recordNumber);
      *found = true;
      return 0;
    }
    // The entries of a group lie one behind the other, so the length of this one leads to the
    // next.
    offset += entry->fixed.entryLength;
  }
  return 0;
}

std::int16_t FetchFromIndex(IndexRecord* index, LinkFetchRequest* request, std::uint16_t utf8,
                            void** data, std::uint32_t* length, std::uint16_t* state) {
  RecordEntryView entry{};
  bool found = false;
  std::int16_t err = FindRecord(index, request, &entry, &found);
  if (err != 0) return err;
  // Tested before the extraction record, so a request lacking both a matching record and an
  // extraction record reports no match, not a bad tag.
  if (!found) {
    *state = kFetchNoMatch;
    return TakeSubstitution(request->linkKind, kSubstitutionNoMatch, utf8, data, length);
  }
  const ExtractionRecord* record = request->extractionRecord;
  if (!record) {
    *state = kFetchBadTag;
    return TakeSubstitution(request->linkKind, kSubstitutionBadTag, utf8, data, length);
  }

  const unsigned char* bytes = nullptr;
  std::uint32_t fieldLength = 0;
  std::uint8_t exists = 0;
  err = GetRecordFieldBytes(index, entry, FieldNumberOf(index, record->field), &bytes, &fieldLength,
                            &exists, 0);
  if (err != 0) return err;
  if (exists && fieldLength != 0) {
    // NewPtr is given a signed 32-bit size; a larger length would turn negative in the cast.
    if (fieldLength > 0x7FFFFFFFu) return kFetchMemoryErr;
    // Sized by the raw length, since removing qualifiers can shorten the value but not lengthen
    // it.
    auto* block = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(fieldLength)));
    if (!block) return kFetchMemoryErr;
    const RecordDefinitionBody& body = index->definition.body;
    const std::uint32_t cleaned =
        CleanFieldBytes(block, bytes, body.textQualifierEnabled, body.textQualifier,
                        body.vtTranslationEnabled, body.vtTranslation, fieldLength);
    // A field can have bytes and still be empty once cleaned: "" loses both quotes. It then counts
    // as having no data, and the unused block is released.
    if (cleaned != 0) {
      *data = block;
      *length = cleaned;
      *state = kFetchPresent;
      return 0;
    }
    DisposePtr(block);
  }
  *state = kFetchNoData;
  return TakeNoDataText(record, request->linkKind, utf8, data, length);
}

// --- Module sources --------------------------------------------------------------------------

std::int16_t FetchFromModule(DataModule module, const SourceConnection* connection,
                             LinkFetchRequest* request, std::uint16_t utf8, void** data,
                             std::uint32_t* length, std::uint16_t* state) {
  const bool odbc = module == DataModule::kOdbc;
  const ExtractionRecord* record = request->extractionRecord;
  // Each module has a fragment of its own in the record. One enabled for the other module does not
  // help here, and the tag counts as bad.
  if (!record || !(odbc ? record->sqlFragmentEnabled : record->reqFragmentEnabled)) {
    *state = kFetchBadTag;
    return TakeSubstitution(request->linkKind, kSubstitutionBadTag, utf8, data, length);
  }

  PlaceholderTable table;
  BuildPlaceholderTable(*request, &table);

  const unsigned char* first = odbc ? record->sqlFragment : record->reqFragment;
  // Stays at its default when there are no criteria or their fragment for this module is off; the
  // module call is made either way.
  ModuleText second;
  if (const SearchCriteria* criteria = request->searchCriteria) {
    if (odbc ? criteria->sqlFragmentEnabled : criteria->reqFragmentEnabled) {
      second = ModuleTextOf(odbc ? criteria->sqlFragment : criteria->reqFragment);
    }
  }
  unsigned char* bytes = nullptr;
  std::uint32_t count = 0;
  // Starts as failed, so a call that returns 0 without setting an outcome ends in an error code
  // and not in an empty value.
  ModuleFetchOutcome outcome = ModuleFetchOutcome::kFailed;
  std::int16_t err =
      ExecuteModuleFetch(module, {connection->environmentHandle, connection->connectionHandle},
                         ModuleTextOf(connection->settings.dataSourceName), ModuleTextOf(first),
                         second, table.entries, table.count, &bytes, &count, &outcome, 0);
  if (err != 0) {
    DisposePtr(bytes);
    return err;
  }
  switch (outcome) {
    case ModuleFetchOutcome::kNoRecord:
      *state = kFetchNoMatch;
      err = TakeSubstitution(request->linkKind, kSubstitutionNoMatch, utf8, data, length);
      break;
    // No substitution text is taken here: the caller gets the stop state without bytes.
    case ModuleFetchOutcome::kStop:
      *state = kFetchStop;
      break;
    case ModuleFetchOutcome::kBadRequest:
      *state = kFetchBadTag;
      err = TakeSubstitution(request->linkKind, kSubstitutionBadTag, utf8, data, length);
      break;
    case ModuleFetchOutcome::kData: {
      std::int32_t kept = 0;
      unsigned char* value = nullptr;
      if (bytes && count > 0 && count <= 0x7FFFFFFFu) {
        // The value gets a block of its own, because the module's bytes are released at the end of
        // every outcome.
        value = static_cast<unsigned char*>(NewPtr(static_cast<std::int32_t>(count)));
        if (!value) {
          err = kFetchMemoryErr;
          // Leaves the switch, not the function, so that the module's bytes are still released
          // below.
          break;
        }
        std::memcpy(value, bytes, count);
        kept = static_cast<std::int32_t>(count);
        ApplyImportTransTable(value, &kept);
      }
      // kept is read again after the translation, which can change it. A value with nothing left
      // is handled like a field without data.
      if (kept > 0) {
        *data = value;
        *length = static_cast<std::uint32_t>(kept);
        *state = kFetchPresent;
      } else {
        DisposePtr(value);
        *state = kFetchNoData;
        err = TakeNoDataText(record, request->linkKind, utf8, data, length);
      }
      break;
    }
    case ModuleFetchOutcome::kFailed:
      err = odbc ? kErrOdbcExecute : kErrHttpExecute;
      break;
  }
  DisposePtr(bytes);
  return err;
}

}  // namespace

std::int16_t GetLinkData(OpenSourceRecord* source, LinkFetchRequest* request, std::uint16_t utf8,
                         void** data, std::uint32_t* length, std::uint16_t* state,
                         std::int16_t err) {
  if (err != 0) return err;
  *data = nullptr;
  *length = 0;
  *state = kFetchPresent;
  // These early answers leave the state at kFetchPresent with null data, so a caller has to look
  // at the data as well as at the state.
  if (!source || !request) return 0;
  if (!source->index && !source->odbcConnection && !source->httpConnection) return 0;
  if (request->recordNumber < 0 && (!request->key || request->key[0] == 0)) return 0;
  // Criteria that were named but are not there make the tag bad. Going on would fetch a record as
  // if no criteria had been asked for.
  if (request->searchCriteriaNamed && !request->searchCriteria) {
    *state = kFetchBadTag;
    return TakeSubstitution(request->linkKind, kSubstitutionBadTag, utf8, data, length);
  }
  // The first connection present decides, in the order index, ODBC, HTTP; the others are not
  // tried, even if this one yields nothing.
  if (source->index) return FetchFromIndex(source->index, request, utf8, data, length, state);
  if (source->odbcConnection) {
    return FetchFromModule(DataModule::kOdbc, source->odbcConnection, request, utf8, data, length,
                           state);
  }
  return FetchFromModule(DataModule::kHttp, source->httpConnection, request, utf8, data, length,
                         state);
}

std::int16_t FindRecordByKey(OpenSourceRecord* source, ConstStr255Param key,
                             std::int32_t* recordNumber, std::uint8_t* found, std::int16_t err) {
  if (err != 0) return err;
  *recordNumber = -1;
  *found = 0;
  // Module sources have no index, so for them the answer is "not found" without an error.
  if (!source || !source->index) return 0;
  IndexRecord* index = source->index;
  std::uint32_t groupOffset = 0;
  std::uint32_t groupLength = 0;
  // Searches for the bare key, without prefix or suffix, and takes the first record of its group.
  // GetLinkData may settle on a later one when criteria are given.
  err = FindKeyInIndex(index, key, nullptr, nullptr, &groupOffset, &groupLength, 0);
  if (err != 0 || groupLength == 0) return err;
  RecordEntryView entry{};
  err = ReadRecordEntry(index, groupOffset, &entry, 0);
  if (err != 0) return err;
  *recordNumber = static_cast<std::int32_t>(entry.fixed.recordNumber);
  *found = 1;
  return 0;
}

std::int16_t GetIndexKeyAt(OpenSourceRecord* source, std::uint32_t n, StringPtr key,
                           std::uint8_t* found, std::int16_t err) {
  if (err != 0) return err;
  *found = 0;
  key[0] = 0;
  if (!source || !source->index) return 0;
  std::uint32_t groupOffset = 0;
  std::uint32_t groupLength = 0;
  // The position of the key's group is of no use here and is dropped; key and found come straight
  // from the index.
  return GetIndexKeyRecord(source->index, n, key, &groupOffset, &groupLength, found, 0);
}

std::int16_t PStringToBytes(ConstStr255Param text, std::uint16_t utf8, void** block,
                            std::uint32_t* length, std::int16_t err) {
  if (err != 0) return err;
  *block = nullptr;
  *length = 0;
  std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
  // Converted before the size is taken, because UTF-8 can need more bytes than the platform text:
  // a single é becomes two.
  if (utf8) bytes = PMString::FromPlatform(bytes).GetUtf8String();
  // An empty text is a success with a null block and length 0, so callers need not release
  // anything.
  if (bytes.empty()) return 0;
  void* copy = NewPtr(static_cast<std::int32_t>(bytes.size()));
  if (!copy) return kFetchMemoryErr;
  std::memcpy(copy, bytes.data(), bytes.size());
  *block = copy;
  *length = static_cast<std::uint32_t>(bytes.size());
  return 0;
}

std::uint32_t CleanFieldBytes(unsigned char* dst, const unsigned char* src,
                              std::uint8_t qualifierFlag, ConstStr255Param qualifier,
                              std::uint8_t vtFlag, ConstStr255Param vtText, std::uint32_t length) {
  unsigned char q = 0;
  // dst must have room for length bytes, the most the walk can yield if it drops nothing.
  const bool qualified = QualifierOf(qualifierFlag, qualifier, &q);
  // "\n" in the definition stands for the paragraph end of the document text, CR; "\r"
  // for the line end, LF. Any other text leaves the VT as it is.
  unsigned char vtReplacement = kVerticalTab;
  // Needs exactly two characters, a backslash and a small letter. With "\n" set, the quoted field
  // "a, VT, b" comes out as a, CR, b.
  if (vtFlag && vtText && vtText[0] == 2 && vtText[1] == '\\') {
    if (vtText[2] == 'n') vtReplacement = 13;
    if (vtText[2] == 'r') vtReplacement = 10;
  }
  QualifiedBytes walk(src, length, qualified, q);
  std::uint32_t n = 0;
  unsigned char b = 0;
  while (walk.Next(&b)) dst[n++] = b == kVerticalTab ? vtReplacement : b;
  std::int32_t kept = static_cast<std::int32_t>(n);
  // Runs after the VT replacement, so the import table sees the CR or LF put in its place, not the
  // VT.
  ApplyImportTransTable(dst, &kept);
  return kept > 0 ? static_cast<std::uint32_t>(kept) : 0;
}

bool CompareFieldBytes(const unsigned char* field, std::uint32_t fieldLength,
                       ConstStr255Param value, std::uint8_t caseSense, std::uint8_t qualifierFlag,
                       ConstStr255Param qualifier) {
  unsigned char q = 0;
  const bool qualified = QualifierOf(qualifierFlag, qualifier, &q);
  // Compares the file's bytes with qualifiers removed but, unlike CleanFieldBytes, without VT
  // replacement or import table. The search value is thus matched against the text as it stands in
  // the file.
  QualifiedBytes walk(field, fieldLength, qualified, q);
  std::uint32_t at = 0;
  unsigned char b = 0;
  while (walk.Next(&b)) {
    // The field goes on after the value has ended, so a value that is just the beginning of the
    // field does not match.
    if (at >= value[0]) return false;
    const unsigned char v = value[1 + at++];
    if (caseSense ? b != v : FoldLower(b) != FoldLower(v)) return false;
  }
  // Covers the opposite case, a value longer than the field. Traced: the quoted field "Ab" against
  // ab without case sense uses up both characters and ends with at equal to 2, a match.
  return at == value[0];
}
