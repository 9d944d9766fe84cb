#include "core/record_fetch.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "data/index_file.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "dialogs/verify_data_file_dialog.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/object/interface_ptr.h"
#include "links/link_record.h"
#include "links/replaceable_params.h"

namespace {

// A link record lives in a block of this size wherever the engine makes one.
constexpr std::size_t kLinkRecordBlockSize = 1000;
static_assert(sizeof(dbLinkRec) <= kLinkRecordBlockSize);

void FreeValue(void** data, std::uint32_t* length) {
  DisposePtr(*data);
  *data = nullptr;
  *length = 0;
}

const SubstitutionEntry* SubstitutionOf(std::uint16_t linkKind, int entry) {
  if (linkKind != kTextLinkKind && linkKind != kPictureLinkKind) return nullptr;
  return &Prefs().substitutionTexts[linkKind].entries[entry];
}

// The name of the document the page item lies in; empty when it has none.
void DocumentNameOf(const UIDRef& item, StringPtr name) {
  name[0] = 0;
  IDataBase* database = item.GetDataBase();
  if (!database) return;
  InterfacePtr<IDocument> document(
      static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)));
  if (document) PMStringToPStr(document->GetName(), name, kStr255Max);
}

// A name of at most 31 characters from a host string, in the platform's encoding.
void NameOf(const PMString& text, unsigned char* slot) {
  Str255 name;
  PMStringToPStr(text, name, kStr255Max);
  CopyName(slot, name);
}

// The value as a host string: platform text for data type 0, UTF-8 otherwise.
PMString ValueText(const void* data, std::uint32_t length, std::uint16_t dataType) {
  std::string_view bytes(static_cast<const char*>(data), data ? length : 0);
  if (dataType == 0) return PMString::FromPlatform(bytes);
  PMString text;
  text.SetUtf8(bytes);
  return text;
}

char16_t LowerChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

std::u16string Lowered(const PMString& text) {
  std::u16string out = text.Text();
  for (char16_t& c : out) c = LowerChar(c);
  return out;
}

void FixedAlert(const char* text) {
  PMString message(text);
  message.SetTranslatable(false);
  VORAErrorAlertPM(message);
}

bool IsBlankByte(unsigned char c) {
  return IsWhiteSpaceChar(c);
}

// The whole text, without white space at both ends, as a decimal number; false when it is
// no number or does not fit.
bool ReadWholeNumber(const unsigned char* bytes, std::uint32_t length, std::int32_t* number) {
  std::uint32_t start = 0;
  std::uint32_t end = length;
  while (start < end && IsBlankByte(bytes[start])) ++start;
  while (end > start && IsBlankByte(bytes[end - 1])) --end;
  if (start == end) return false;
  std::int64_t value = 0;
  for (std::uint32_t i = start; i < end; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    value = value * 10 + (bytes[i] - '0');
    if (value > 0x7FFFFFFF) return false;
  }
  *number = static_cast<std::int32_t>(value);
  return true;
}

RecordDefinition* CurrentDefinition() {
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(GetCurrentDbDefName(), &definition, 0);
  return definition;
}

}  // namespace

// --- Fetching ------------------------------------------------------------------------------

void MakeLinkFetchRequest(const dbLinkRec& link, const RecordDefinition* definition,
                          std::int32_t recordNumber, std::uint16_t linkKind, Str255& key,
                          LinkFetchRequest* request) {
  std::memset(key, 0, sizeof key);
  std::memcpy(key, link.key, sizeof link.key);
  *request = LinkFetchRequest{};
  request->recordNumber = recordNumber;
  request->key = key;
  request->searchCriteriaNamed = link.searchCriteria[0] != 0 ? 1 : 0;
  request->linkKind = static_cast<std::int16_t>(linkKind);
  request->definitionName = definition ? definition->body.name : nullptr;
  request->extractionRecordName = link.extractionRecord;
  request->searchCriteriaName = link.searchCriteria;
  request->styleRecordName = link.styleRecord;
  request->notes1 = link.m1;
  request->notes2 = link.m2;
  request->notes3 = link.m3;
}

bool LinkNamesMissingRecord(const dbLinkRec& link, const ExtractionRecord* extraction,
                            const SearchCriteria* criteria, const StyleRecord* style) {
  return (link.extractionRecord[0] != 0 && !extraction) ||
         (link.searchCriteria[0] != 0 && !criteria) || (link.styleRecord[0] != 0 && !style);
}

std::int16_t FetchRecordLinkData(RecordDefinition* definition, OpenSourceRecord* source,
                                 dbLinkRec* link, std::uint16_t linkKind, std::uint16_t fetchFlags,
                                 Handle labelTree, void** data, std::uint32_t* length,
                                 std::uint16_t* state, std::uint8_t* mayUpdate,
                                 ExtractionRecord** extractionRecord, StyleRecord** styleRecord,
                                 std::int32_t* recordNumber, const UIDRef* pageItem,
                                 std::int16_t err) {
  if (err != 0) return err;
  if (!link || !data || !length || !state) return 0;

  const std::int32_t asked = *recordNumber;
  const std::int32_t mapped = MapRecordNumber(asked, RecordNumberBase());

  // The key is the request's to write back into, never the link's.
  Str255 key;
  Str255 documentName = {};
  LinkFetchRequest request;
  MakeLinkFetchRequest(*link, definition, mapped, linkKind, key, &request);
  request.labelTree = labelTree;
  if (pageItem && pageItem->IsValid()) {
    DocumentNameOf(*pageItem, documentName);
    request.documentName = documentName;
  }

  if (!*extractionRecord) {
    err = FindExtractionRecord(definition, link->extractionRecord, extractionRecord, err);
  }
  SearchCriteria* criteria = nullptr;
  std::uint8_t named = 0;
  err = FindSearchCriteria(definition, link->searchCriteria, &criteria, &named, err);
  if (!*styleRecord) err = FindStyleRecord(definition, link->styleRecord, styleRecord, err);
  if (err != 0) return err;
  request.extractionRecord = *extractionRecord;
  request.searchCriteria = criteria;

  if (LinkNamesMissingRecord(*link, *extractionRecord, criteria, *styleRecord)) {
    *state = kFetchBadTag;
    FreeValue(data, length);
    const SubstitutionEntry* badTag = SubstitutionOf(linkKind, kSubstitutionBadTag);
    if (badTag && badTag->enabled) {
      err = PStringToBytes(badTag->text, fetchFlags, data, length, err);
    }
  } else if (*state == kFetchPresent) {
    if (mapped == kSkippedRecord) {
      FreeValue(data, length);
      if (const SubstitutionEntry* pad = SubstitutionOf(linkKind, kSubstitutionStackPad)) {
        err = PStringToBytes(pad->text, fetchFlags, data, length, err);
      }
    } else {
      FreeValue(data, length);
      err = GetLinkData(source, &request, fetchFlags, data, length, state, err);
    }
  }

  if (asked == -1) *recordNumber = request.recordNumber;
  if (mayUpdate) {
    *mayUpdate = !link->lk && !(*extractionRecord && (*extractionRecord)->locked) ? 1 : 0;
  }
  return err;
}

std::int16_t FetchLinkDataByName(RecordDefinition* definition, OpenSourceRecord* source,
                                 ConstStr255Param extractionRecordName, std::int32_t recordNumber,
                                 std::uint16_t fetchFlags, void** data, std::uint32_t* length,
                                 std::uint16_t* state, std::int16_t err) {
  if (err != 0) return err;
  *data = nullptr;
  *length = 0;
  *state = kFetchPresent;
  alignas(dbLinkRec) unsigned char block[kLinkRecordBlockSize] = {};
  auto* link = reinterpret_cast<dbLinkRec*>(block);
  CopyName(link->extractionRecord, extractionRecordName);
  ExtractionRecord* extraction = nullptr;
  StyleRecord* style = nullptr;
  std::uint8_t mayUpdate = 0;
  std::int32_t record = recordNumber;
  return FetchRecordLinkData(definition, source, link, kTextLinkKind, fetchFlags, nullptr, data,
                             length, state, &mayUpdate, &extraction, &style, &record, nullptr, err);
}

std::int16_t FetchLinkDataByNameForRecord(RecordDefinition* definition, OpenSourceRecord* source,
                                          const PMString& fieldName, std::int32_t recordNumber,
                                          std::uint16_t nextRecord, std::int32_t* number,
                                          std::uint16_t* state) {
  if (fieldName.IsEmpty() || Globals().errorWord != 0) return 1;
  Str255 name;
  PMStringToPStr(fieldName, name, kStr255Max);
  void* data = nullptr;
  std::uint32_t length = 0;
  const std::int16_t err = FetchLinkDataByName(
      definition, source, name, recordNumber + (nextRecord ? 1 : 0), 0, &data, &length, state, 0);
  if (err != 0) {
    Globals().errorWord = err;
    DisposePtr(data);
    return 1;
  }
  std::int32_t value = 0;
  const bool ok = *state == kFetchPresent && data &&
                  ReadWholeNumber(static_cast<const unsigned char*>(data), length, &value) &&
                  value >= 1;
  DisposePtr(data);
  if (!ok) return 1;
  *number = value;
  return 0;
}

std::int16_t EvaluateLinkListForRecords(const std::vector<LinkListEntry>& list,
                                        std::int32_t firstRecord, std::int32_t endRecord,
                                        std::vector<LinkListResult>* results,
                                        std::int32_t* stopState, std::int16_t err) {
  *stopState = 0;
  if (err != 0) return err;
  for (std::int32_t record = firstRecord; record < endRecord; ++record) {
    for (const LinkListEntry& entry : list) {
      PMString text;
      text.SetTranslatable(false);
      for (const LinkListPair& pair : entry) {
        alignas(dbLinkRec) unsigned char block[kLinkRecordBlockSize] = {};
        auto* link = reinterpret_cast<dbLinkRec*>(block);
        NumToPString(record, link->key);
        NameOf(pair.name, link->extractionRecord);
        NameOf(pair.linkText, link->ruleName);
        void* value = nullptr;
        std::uint32_t length = 0;
        std::uint16_t dataType = 0;
        const std::uint16_t failed =
            GetParamFieldValue(link, &record, &length, &value, nullptr, &dataType);
        if (failed != 0) {
          DisposePtr(value);
          return static_cast<std::int16_t>(failed);
        }
        const std::uint16_t state = static_cast<std::uint16_t>(link->status);
        if (state != kFetchPresent && state != kFetchNoData) {
          DisposePtr(value);
          *stopState = link->status;
          return 0;
        }
        text.Append(ValueText(value, length, dataType));
        DisposePtr(value);
      }
      if (results) results->push_back({record, text});
    }
  }
  return 0;
}

std::int16_t CountCurrentDataRecords(std::uint8_t noPrompt, std::uint32_t* count,
                                     std::int16_t* state, const char* presetPath) {
  *count = 0;
  *state = kSourceUsable;
  RecordDefinition* definition = nullptr;
  std::int16_t err = FindRecordDefinition(GetCurrentDbDefName(), &definition, 0);
  if (err != 0 || !definition) return err;
  OpenSourceRecord* source = nullptr;
  err = OpenDataSource(definition, noPrompt, 0, 0, &source, state, nullptr, nullptr, 0, presetPath);
  if (err != 0 || !source) return err;
  // A data file that ends with a record delimiter has an empty last record that is no
  // record of the data.
  return CountSourceRecords(source, 1, count, 0);
}

// --- Names ---------------------------------------------------------------------------------

StringPtr GetActiveDbDefName() {
  static Str255 name;
  const EngineGlobals& g = Globals();
  if (g.batchRequested) {
    if (Prefs().passUseDocumentDef) {
      PStrCopyLimit(name, g.docSettings.docDefName, sizeof name);
    } else {
      PStrCopyLimit(name, Prefs().passDefName, sizeof Prefs().passDefName);
    }
  } else {
    PStrCopy(name, g.currentDefName);
  }
  return name;
}

std::int16_t GetDbDefPictureSearchPath(const RecordDefinition* definition, char** path,
                                       std::uint8_t* subFolders, std::uint8_t* enabled,
                                       std::int16_t err) {
  if (err != 0) return err;
  const PictureSearch& search = definition->body.pictureSearch;
  const std::size_t n = strnlen(search.searchPath, sizeof search.searchPath - 1);
  auto* copy = static_cast<char*>(NewPtr(static_cast<std::int32_t>(n + 1)));
  if (!copy) return kMemFullErr;
  std::memcpy(copy, search.searchPath, n);
  copy[n] = '\0';
  *path = copy;
  *subFolders = search.subDirs;
  *enabled = search.enable;
  return 0;
}

std::int16_t GetDataSourceLocation(const RecordDefinition* definition, char** path,
                                   StringPtr odbcName, StringPtr httpName,
                                   ConstStr255Param definitionName, std::int16_t err) {
  if (err != 0) return err;
  if (!definition) {
    RecordDefinition* found = nullptr;
    err = FindRecordDefinition(definitionName, &found, err);
    if (err != 0) return err;
    definition = found;
  }
  if (!definition || !path) return 0;
  std::uint8_t exists = 0;
  std::uint8_t current = 0;
  char dataFile[kSourcePathSize] = {};
  ConnectionSettings odbc{};
  ConnectionSettings http{};
  err = CheckDataSourceCurrent(definition, &exists, &current, dataFile, &odbc, &http, err);
  const std::int16_t kind = GetDataSourceKind(definition->body.dataAccessMode);
  if (odbcName) {
    odbcName[0] = 0;
    if (kind == kSourceKindOdbc) PStrCopy(odbcName, odbc.dataSourceName);
  }
  if (httpName) {
    httpName[0] = 0;
    if (kind == kSourceKindHttp) PStrCopy(httpName, http.dataSourceName);
  }
  std::memset(odbc.password, 0, sizeof odbc.password);
  std::memset(http.password, 0, sizeof http.password);
  if (err != 0) return err;
  const char* shown = kind == kSourceKindFile && exists ? dataFile : "";
  const std::size_t n = std::strlen(shown);
  auto* copy = static_cast<char*>(NewPtr(static_cast<std::int32_t>(n + 1)));
  if (!copy) return kMemFullErr;
  std::memcpy(copy, shown, n + 1);
  *path = copy;
  return 0;
}

void GetCurrentDataFileName(PMString& name) {
  name.clear();
  name.SetTranslatable(false);
  RecordDefinition* definition = CurrentDefinition();
  if (!definition) return;
  std::uint8_t exists = 0;
  std::uint8_t current = 0;
  char dataFile[kSourcePathSize] = {};
  ConnectionSettings odbc{};
  ConnectionSettings http{};
  const std::int16_t err =
      CheckDataSourceCurrent(definition, &exists, &current, dataFile, &odbc, &http, 0);
  std::memset(odbc.password, 0, sizeof odbc.password);
  std::memset(http.password, 0, sizeof http.password);
  if (err != 0 || !exists || !current) return;
  switch (GetDataSourceKind(definition->body.dataAccessMode)) {
    case kSourceKindOdbc:
      PStrToPMString(name, odbc.dataSourceName, false);
      break;
    case kSourceKindHttp:
      PStrToPMString(name, http.dataSourceName, false);
      break;
    default: {
      const char* slash = std::strrchr(dataFile, '\\');
      name.SetUtf8(slash ? slash + 1 : dataFile);
      break;
    }
  }
  name.SetTranslatable(false);
}

void GetCurrentDataFileShortName(StringPtr name) {
  PMString full;
  GetCurrentDataFileName(full);
  constexpr std::int32_t kShortNameLength = 7;
  PMStringToPStr(full.Substring(0, kShortNameLength), name, kStr255Max);
}

StringPtr GetFrontDocumentName() {
  static Str255 name;
  name[0] = 0;
  if (IDocument* document = GetFrontDocument()) {
    PMStringToPStr(document->GetName(), name, kStr255Max);
  }
  return name;
}

// --- Locating records ----------------------------------------------------------------------

std::int32_t LocateFilteredRecords(ConstStr255Param extractionRecordName, std::int16_t mode,
                                   const PMString& searchText, std::uint8_t header,
                                   PMString& result, std::int16_t* state) {
  result.clear();
  *state = 0;
  if (extractionRecordName[0] == 0) {
    FixedAlert("The variable link name is empty.");
    return 0;
  }
  RecordDefinition* definition = nullptr;
  if (FindRecordDefinition(GetCurrentDbDefName(), &definition, 0) != 0 || !definition) {
    FixedAlert("The DDF was not found.");
    return 0;
  }
  ExtractionRecord* extraction = nullptr;
  if (FindExtractionRecord(definition, extractionRecordName, &extraction, 0) != 0 || !extraction) {
    FixedAlert("The specified variable link name was not found.");
    return 0;
  }

  std::uint8_t chooseAgain = 0;
  if (!CheckDataFileBeforeOpen(definition, &chooseAgain)) {
    *state = 1;
    return 0;
  }
  OpenSourceRecord* source = nullptr;
  std::int16_t openState = kSourceUsable;
  std::int16_t err =
      OpenDataSource(definition, 0, 0, chooseAgain, &source, &openState, nullptr, nullptr, 0);
  if (err == 0 && openState < 0) return 0;
  if (err != 0 || !source) {
    FixedAlert("The specified database file was not found.");
    return 0;
  }
  if (VORASyncDDFWithDataSource(definition->body.name, source, &definition, 0) != 0 ||
      !definition) {
    FixedAlert("The DDF could not be loaded.");
    return 0;
  }
  std::uint32_t count = 0;
  if (CountSourceRecords(source, 1, &count, 0) != 0) {
    FixedAlert("Unable to get the database record count.");
    return 0;
  }
  Str255 table = {};
  if (definition->body.importTableEnabled) PStrCopy(table, definition->body.importTable);
  if (LoadImportTransTable(table) != 0) {
    FixedAlert("Unable to load the import transtable.");
    return 0;
  }

  const bool fileSource = source->index != nullptr;
  const std::uint16_t fetchFlags = fileSource ? 0 : 1;
  const std::u16string wanted = Lowered(searchText);
  RecordList kept;
  for (std::uint32_t i = header ? 1 : 0; i < count; ++i) {
    void* data = nullptr;
    std::uint32_t length = 0;
    std::uint16_t fetched = kFetchPresent;
    if (FetchLinkDataByName(definition, source, extractionRecordName, static_cast<std::int32_t>(i),
                            fetchFlags, &data, &length, &fetched, 0) != 0) {
      DisposePtr(data);
      FixedAlert("Unable to get the database record.");
      break;
    }
    bool keep = false;
    switch (mode) {
      case kLocateEmpty:
        keep = fetched == kFetchNoData;
        break;
      case kLocateFilled:
        keep = fetched != kFetchNoData;
        break;
      case kLocateContains:
        keep = fetched == kFetchPresent &&
               Lowered(ValueText(data, length, fileSource ? 0 : 1)).find(wanted) !=
                   std::u16string::npos;
        break;
      default:
        break;
    }
    DisposePtr(data);
    const std::int32_t reported = static_cast<std::int32_t>(header ? i : i + 1);
    if (keep && !AppendRecordListEntry(&kept, reported)) break;
  }
  RecordListToText(kept, result);
  const std::int32_t found = static_cast<std::int32_t>(kept.count);
  ClearRecordList(&kept);
  return found;
}
