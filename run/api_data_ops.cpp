#include "run/api_data_ops.h"

#include <cstring>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/item_marks.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "core/slug_store.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "data/ddf_writer.h"
#include "data/embedded_ddf.h"
#include "data/fetch.h"
#include "data/field_table.h"
#include "data/trans_table.h"
#include "host/base/idfile.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/object/interface_ptr.h"
#include "links/link_record.h"
#include "links/replaceable_params.h"
#include "run/engine_api.h"

namespace {

constexpr const char* kSavingSlugErrorKey = "0x1B9B00kVORAErrorSavingSlugWithDocument";

// The sender's name, cut to a Str255 slot; empty for a null pointer.
void CopyName(unsigned char* slot, ConstStr255Param name, std::int32_t slotSize) {
  slot[0] = 0;
  if (name) PStrCopyLimit(slot, name, slotSize);
}

bool IsEmptyName(ConstStr255Param name) {
  return !name || name[0] == 0;
}

// The document the sender names; an invalid reference (or none) names the front document.
InterfacePtr<IDocument> ApiDocument(const UIDRef* reference) {
  UIDRef ref = reference ? *reference : kInvalidUIDRef;
  if (ref == kInvalidUIDRef) {
    // The document list keeps its reference: the pointer given out holds one of its own.
    return InterfacePtr<IDocument>(GetFrontDocument(), IID_IDOCUMENT);
  }
  if (!ref.ExistsInDB()) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(ref);
}

// Records the engine's document settings (docDefName included) with the document.
void StoreDocumentSettings(IDocument* document) {
  EngineGlobals& g = Globals();
  if (!SlugSettingsChunk(document, kSlugChunkPut, &g.docSettings,
                         static_cast<std::int16_t>(g.productMode))) {
    VORAErrorAlertKey(kSavingSlugErrorKey);
  }
}

// The definition's import translation table, or none when it is switched off.
std::int16_t LoadDefinitionImportTable(const RecordDefinition* definition) {
  const RecordDefinitionBody& body = definition->body;
  static const unsigned char kNoTable[1] = {0};
  return LoadImportTransTable(body.importTableEnabled ? body.importTable : kNoTable);
}

// The common steps of the fetches: the value of the extraction record for a record (from 0,
// or -1 to find it by key and search criteria).
std::int16_t FetchApiValue(ConstStr255Param extractionRecordName, std::int32_t record,
                           ConstStr255Param key, ConstStr255Param searchCriteria,
                           ConstStr255Param ruleName, void** data, std::uint32_t* length) {
  *data = nullptr;
  *length = 0;
  EngineGlobals& g = Globals();
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNoDefinition;
  ExtractionRecord* extraction = nullptr;
  FindExtractionRecord(definition, extractionRecordName, &extraction, 0);
  if (!extraction) return kApiNoExtractionRecord;

  dbLinkRec link;
  ClearLinkRecord(&link);
  if (record >= 0) {
    NumToPString(record, link.key);
  } else {
    CopyName(link.key, key, static_cast<std::int32_t>(sizeof link.key));
    CopyName(link.searchCriteria, searchCriteria,
             static_cast<std::int32_t>(sizeof link.searchCriteria));
  }
  CopyName(link.extractionRecord, extraction->name,
           static_cast<std::int32_t>(sizeof link.extractionRecord));
  CopyName(link.ruleName, ruleName, static_cast<std::int32_t>(sizeof link.ruleName));

  if (LoadDefinitionImportTable(definition) != 0) return kApiDataTransTableFailed;

  // A source that cannot be opened must not pass for a record without data: the value's
  // state would carry the open state, and -3 reads as an empty field.
  OpenSourceRecord* source = nullptr;
  std::int16_t state = kSourceUsable;
  g.errorWord = OpenDataSource(definition, 1, 0, 0, &source, &state, nullptr, nullptr, g.errorWord);
  if (!source) return kApiOpenFailed;

  void* value = nullptr;
  std::uint32_t valueLength = 0;
  const std::uint16_t err =
      GetParamFieldValue(&link, &record, &valueLength, &value, nullptr, nullptr);
  if (err != 0) {
    DisposePtr(value);
    if (g.errorWord == 0) g.errorWord = static_cast<EngineErrorWord>(err);
    return kApiFailed;
  }
  switch (static_cast<std::uint16_t>(link.status)) {
    case kFetchPresent:
      if (valueLength == 0) {
        DisposePtr(value);
      } else {
        *data = value;
        *length = valueLength;
      }
      return kApiDone;
    case kFetchNoData:
      DisposePtr(value);
      return kApiDone;
    case kFetchBadTag:
      DisposePtr(value);
      return kApiNoValue;
    default:
      DisposePtr(value);
      return kApiNoRecord;
  }
}

// Ends an engine-API fetch: the run flag is held only while the fetch runs.
struct ApiRunScope {
  ApiRunScope() { Globals().unattendedRun = 1; }
  ~ApiRunScope() { Globals().unattendedRun = 0; }
  ApiRunScope(const ApiRunScope&) = delete;
  ApiRunScope& operator=(const ApiRunScope&) = delete;
};

}  // namespace

RecordDefinition* CurrentApiDefinition() {
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(GetCurrentDbDefName(), &definition, Globals().errorWord);
  return definition;
}

// --- Definition and data source -----------------------------------------------------------

std::int16_t VORAApiOpenDataFile(const char* path) {
  EngineGlobals& g = Globals();
  g.unattendedRun = 1;
  g.unattendedDataFilePath[0] = 0;
  if (path) {
    std::size_t n = strnlen(path, sizeof g.unattendedDataFilePath - 1);
    std::memcpy(g.unattendedDataFilePath, path, n);
    g.unattendedDataFilePath[n] = 0;
  }

  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNoDefinition;

  OpenSourceRecord* source = nullptr;
  std::int16_t state = kSourceUsable;
  Str255 message = {};
  g.errorWord = OpenDataSource(definition, 0, 1, 0, &source, &state, nullptr, message, g.errorWord);
  if (!source) {
    if (g.errorWord == kUnattendedDataFileErr) return kApiOpenFailed;
    switch (state) {
      case -5:
        return kApiOpenState5;
      case -6:
        return kApiOpenState6;
      case -7:
        return kApiOpenState7;
      default:
        return kApiCountFailed;
    }
  }

  // Bringing the definition in step may replace its block: the current definition is
  // found again, as the synchronisation finds it.
  Str255 name;
  PStrCopy(name, GetCurrentDbDefName());
  g.errorWord = VORASyncDDFWithDataSource(name, source, CurrentRecordDefinitionSlot(), g.errorWord);
  if (g.errorWord != 0) return kApiDefinitionNotTaken;
  switch (state) {
    case 2:
      return kApiSyncState2;
    case 3:
      return kApiSyncState3;
    case 4:
      return kApiSyncState4;
    default:
      return kApiDone;
  }
}

std::int16_t VORAApiSelectDefinition(const UIDRef* documentRef, ConstStr255Param name,
                                     std::uint16_t* refreshFlag) {
  EngineGlobals& g = Globals();
  InterfacePtr<IDocument> document = ApiDocument(documentRef);

  if (!IsEmptyName(name)) {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(name, &definition, g.errorWord);
    if (!definition) return kApiNoDefinition;
    // The definition's own spelling, so that names compared byte for byte later agree.
    Str255 ownName;
    PStrCopy(ownName, definition->body.name);
    SelectCurrentDbDef(ownName);
    if (document) {
      PStrCopyLimit(g.docSettings.docDefName, g.currentDefName, sizeof g.docSettings.docDefName);
      StoreDocumentSettings(document.get());
    }
    if (refreshFlag) *refreshFlag |= 1;
  } else {
    if (!document) return kApiNoDocument;
    const auto mode = static_cast<std::int16_t>(g.productMode);
    Handle text = nullptr;
    if (!DocSlugDataChunk(document.get(), kSlugChunkGet, &text, mode) || !text) {
      return kApiDefinitionNotTaken;
    }
    Str255 embeddedName = {};
    std::int16_t err = GetEmbeddedDefinitionName(text, 0, embeddedName, g.errorWord);
    if (err != 0 || embeddedName[0] == 0) {
      DisposeHandle(text);
      return kApiDefinitionNotTaken;
    }
    PStrCopyLimit(g.docSettings.docDefName, embeddedName, sizeof g.docSettings.docDefName);
    StoreDocumentSettings(document.get());

    Str255 target;
    if (Prefs().alwaysUseDocumentDef) {
      VORAGetMessageString(target, kDefaultDefinitionNameMsg);
    } else {
      PStrCopy(target, embeddedName);
    }
    err = ImportRecordDefinition(embeddedName, target, text, 0, 1);
    DisposeHandle(text);
    if (err != 0) {
      if (g.errorWord == 0) g.errorWord = err;
      return kApiDefinitionNotTaken;
    }
    SelectCurrentDbDef(target);
    if (g.errorWord != 0 || !CurrentRecordDefinition()) return kApiDefinitionNotTaken;
    if (Prefs().alwaysUseDocumentDef) {
      PStrCopyLimit(g.docSettings.docDefName, target, sizeof g.docSettings.docDefName);
    }
    if (refreshFlag) *refreshFlag |= 1;
  }

  RecordDefinition* current = CurrentApiDefinition();
  if (!current) return kApiNoDefinition;
  if (current->body.importTableEnabled && LoadImportTransTable(current->body.importTable) != 0) {
    return kApiSelectTransTableFailed;
  }
  return kApiDone;
}

// --- Definition queries ----------------------------------------------------------------------

std::int16_t VORAApiFieldNameNumber(const std::uint16_t* number, ConstStr255Param name,
                                    std::int32_t* numberOut, StringPtr nameOut) {
  if (numberOut) *numberOut = 0;
  if (nameOut) nameOut[0] = 0;
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNothing;
  const FieldEntry* fields = definition->body.fields;

  if (!IsEmptyName(name)) {
    Str255 fieldName;
    CopyName(fieldName, name, sizeof fieldName);
    std::uint16_t found = kNoFieldNumber;
    FieldNumberByName(fields, fieldName, &found, 0);
    if (found == kNoFieldNumber) return kApiNoFieldOfName;
    if (numberOut) *numberOut = found;
    return kApiDone;
  }
  if (number) {
    Str255 fieldName = {};
    std::uint8_t beyond = 0;
    FieldNameByNumber(fields, static_cast<std::int16_t>(*number), fieldName, &beyond, 0);
    if (beyond) return kApiFieldNumberBeyond;
    if (nameOut) PStrCopy(nameOut, fieldName);
  }
  return kApiDone;
}

// --- Record data -----------------------------------------------------------------------------

std::int16_t VORAApiFetchRecordData(ConstStr255Param extractionRecordName,
                                    ModuleArgumentBlock* block) {
  // The request is read before the answer overwrites the block's shared fields.
  std::int32_t record = 0;
  Str255 key = {};
  Str255 searchCriteria = {};
  if (block) {
    record = ReadBlockField<std::int32_t>(block, kFetchBlockRecord);
    PStrCopyLimit(key, BlockBytes(block, kFetchBlockKey), sizeof key);
    PStrCopyLimit(searchCriteria, BlockBytes(block, kFetchBlockSearchCriteria),
                  sizeof searchCriteria);
    WriteBlockField<void*>(block, kFetchBlockData, nullptr);
    WriteBlockField<std::int32_t>(block, kFetchBlockDataLength, 0);
    WriteBlockField<void*>(block, kFetchBlockPath, nullptr);
    WriteBlockField<std::int32_t>(block, kFetchBlockPathLength, 0);
  }
  Str255 name;
  CopyName(name, extractionRecordName, sizeof name);

  void* data = nullptr;
  std::uint32_t length = 0;
  const std::int16_t status = FetchApiValue(name, record > 0 ? record - 1 : -1, key, searchCriteria,
                                            nullptr, &data, &length);
  if (!block) {
    DisposePtr(data);
    return status;
  }
  WriteBlockField<void*>(block, kFetchBlockData, data);
  WriteBlockField<std::int32_t>(block, kFetchBlockDataLength, static_cast<std::int32_t>(length));
  return status;
}

std::int16_t VORAApiFetchRecordNumberData(const std::int32_t* record,
                                          ConstStr255Param extractionRecordName,
                                          ConstStr255Param ruleName, const std::uint8_t* /*locate*/,
                                          void** data, std::uint32_t* length, char** path,
                                          const UIDRef* /*document*/) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (path) *path = nullptr;
  ApiRunScope run;

  if (!CurrentApiDefinition()) return kApiNoDefinition;
  Str255 name;
  CopyName(name, extractionRecordName, sizeof name);
  ExtractionRecord* extraction = nullptr;
  FindExtractionRecord(CurrentApiDefinition(), name, &extraction, 0);
  if (!extraction) return kApiNoExtractionRecord;

  std::uint32_t count = 0;
  std::int16_t state = kSourceUsable;
  const std::int16_t countErr = CountCurrentDataRecords(1, &count, &state);
  if (countErr != 0) {
    EngineGlobals& g = Globals();
    if (g.errorWord == 0) g.errorWord = countErr;
    return kApiCountFailed;
  }
  // Records count from 1: nothing lies before the first.
  const std::int32_t number = record ? *record : 0;
  if (number < 1 || static_cast<std::uint32_t>(number) > count) return kApiNoRecord;

  Str255 rule;
  CopyName(rule, ruleName, sizeof rule);
  void* value = nullptr;
  std::uint32_t valueLength = 0;
  const std::int16_t status =
      FetchApiValue(name, number - 1, nullptr, nullptr, rule, &value, &valueLength);
  if (data) {
    *data = value;
  } else {
    DisposePtr(value);
  }
  if (length && data) *length = valueLength;
  return status;
}

// --- DDF files ------------------------------------------------------------------------------

std::int16_t LoadDdfFromPath(const char* path) {
  if (!path || path[0] == 0) return kApiFailed;
  const IDFile file = IDFile::FromUtf8(path);
  std::uint8_t flags[2] = {};
  Str255 name = {};
  const std::int16_t err = OpenDDF(flags, name, &file, 0);
  if (err == 0) SelectCurrentDbDef(name);
  VORARequestPanelRefresh();
  return err;
}

std::int16_t ExportDdfToPath(const char* path) {
  if (!path || path[0] == 0) return kApiFailed;
  DDFList list = nullptr;
  char defaultPath[kDDFPathSize] = {};
  std::int16_t err = OpenDefaultDDFFile(0, &list, defaultPath, 0);
  if (err == 0 && !list) err = kNotADDFErr;
  if (err == 0) {
    std::int16_t sys = 0;
    const std::int16_t deleted = FileDelete(path, &sys, 0);
    if (deleted != 0 || (sys != 0 && sys != 2)) {
      err = kDDFSaveAsDeleteErr;
    } else {
      sys = 0;
      const std::int16_t created = FileCreate(path, kFileCreator, kFileTypeText, &sys, 0);
      err = created != 0 || sys != 0 ? kDDFSaveAsCreateErr : WriteDDFFile(list, path, 0);
    }
  }
  while (list) DisposeDDF(list, &list, 0);
  return err;
}
