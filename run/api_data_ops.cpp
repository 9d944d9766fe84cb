/*
 * Serves a sender's data requests against the current definition: choosing and describing
 * definitions, opening the data source, fetching and searching record values, attaching rule sets,
 * cleaning up, and loading or writing definition files. The Op functions at the end tie opcodes to
 * the VORAApi functions, unpacking the argument slots where there are arguments. The single-record
 * fetches run through FetchApiValue, which fills a Fetched that HandOver or the argument block
 * then passes on. State is shared through Globals(), where errorWord carries an engine error
 * beside the API status and unattendedRun marks a run without a user.
 */
#include "run/api_data_ops.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/item_marks.h"
#include "core/link_counts.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "core/slug_store.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "data/ddf_requests.h"
#include "data/ddf_writer.h"
#include "data/delimited_file.h"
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
#include "links/rules_client.h"
#include "reports/preflight_data.h"
#include "run/asset_location.h"
#include "run/engine_api.h"
#include "run/page_map.h"
#include "run/run_queries.h"
#include "run/work_folders.h"
#include "walk/frame_callback_base.h"

namespace {

constexpr const char* kSavingSlugErrorKey = "0x1B9B00kVORAErrorSavingSlugWithDocument";

// The sender's name, cut to a Str255 slot; empty for a null pointer.
void CopyName(unsigned char* slot, ConstStr255Param name, std::int32_t slotSize) {
  // The length byte is zeroed before the null test, because the callers pass uninitialised local
  // buffers: a null name must still leave a valid empty Pascal string.
  slot[0] = 0;
  if (name) PStrCopyLimit(slot, name, slotSize);
}

// A null pointer and a zero-length string mean the same here, so a sender can leave a name
// argument out either way.
bool IsEmptyName(ConstStr255Param name) {
  return !name || name[0] == 0;
}

// Records the engine's document settings (docDefName included) with the document.
void StoreDocumentSettings(IDocument* document) {
  // A failed write is told by the alert alone. The caller gets no answer and goes on, with
  // docSettings already changed in memory.
  EngineGlobals& g = Globals();
  if (!SlugSettingsChunk(document, kSlugChunkPut, &g.docSettings,
                         static_cast<std::int16_t>(g.productMode))) {
    VORAErrorAlertKey(kSavingSlugErrorKey);
  }
}

// The definition's import translation table, or none when it is switched off.
std::int16_t LoadDefinitionImportTable(const RecordDefinition* definition) {
  // A nonzero answer is a failure. The fetch, search and link-list callers turn it into
  // kApiDataTransTableFailed; VORAApiSelectDefinition calls the loader itself because it has a
  // status of its own for this.
  const RecordDefinitionBody& body = definition->body;
  static const unsigned char kNoTable[1] = {0};
  return LoadImportTransTable(body.importTableEnabled ? body.importTable : kNoTable);
}

// What a fetch asks for: a record (from 0), or -1 to find it by key and search criteria,
// with the link's rule; with locate set the value names an asset searched beside document.
struct FetchAsk {
  // Counted from 0, while senders count from 1: a sender's record 5 is 4 here. Any negative number
  // asks for the search by key.
  std::int32_t record = -1;
  // The name pointers are borrowed from the caller's local buffers, so an ask must not outlive the
  // call it is made for.
  ConstStr255Param key = nullptr;
  ConstStr255Param searchCriteria = nullptr;
  ConstStr255Param ruleName = nullptr;
  bool locate = false;
  const UIDRef* document = nullptr;
  // The caller has just counted the source's records: it opens.
  bool sourceCounted = false;
};

// What a fetch hands over: the value (null when empty) and, for an asset, the located path.
struct Fetched {
  // Both blocks belong to whoever holds this struct. They must be either handed to the sender or
  // freed with DisposePtr; there is no destructor that does it.
  void* data = nullptr;
  std::uint32_t length = 0;
  char* path = nullptr;
};

// The value names an asset: its path as VORALocateAsset finds it, searched in the
// definition's picture search folder and beside the document. Answers the search's error.
std::int16_t LocateFetchedAsset(const RecordDefinition* definition,
                                const ExtractionRecord* extraction, std::uint16_t dataType,
                                const UIDRef* document, Fetched* fetched) {
  char name[kAssetNameSize] = {};
  // The caller lets through only lengths below kAssetNameSize, and the buffer starts zeroed, so at
  // least one NUL always follows the copied bytes. Without that length check this copy could run
  // past the buffer.
  std::memcpy(name, fetched->data, fetched->length);
  const PictureSearch& search = definition->body.pictureSearch;
  // The folder stays an empty string when the picture search is off. When it is on, at most one
  // byte less than the buffer is copied, so the text ends in a NUL even if the stored path fills
  // its whole field.
  char folder[sizeof search.searchPath] = {};
  if (search.enable) {
    std::memcpy(folder, search.searchPath, strnlen(search.searchPath, sizeof folder - 1));
  }
  // A missing document, or a reference that no longer exists in its database, gives a null
  // database, so GetDataBase is not called on a dead reference.
  IDataBase* database = document && document->ExistsInDB() ? document->GetDataBase() : nullptr;
  // Only extraction records of type 3 take the override, and only while the SearchPlacedDocuments
  // preference is on; the other types are searched by the kind that the data type implies.
  const std::uint8_t kindOverride = extraction->type == 3 && Prefs().SearchPlacedDocuments;
  const std::uint8_t useAssetTable = Globals().productMode != 1;
  char located[kAssetNameSize] = {};
  std::uint8_t found = 0;
  const EngineErrorWord err = VORALocateAsset(database, name, dataType != 0 ? 1 : 0, folder,
                                              search.subDirs, 0, useAssetTable, kindOverride, 1,
                                              located, &found, nullptr, nullptr, nullptr, 0);
  // Only a file that was found is handed over: the normalised name of a missing asset
  // would pass for one.
  if (found && located[0] != 0) fetched->path = NewPathBlock(located);
  // The value itself stays in fetched even when the search fails, so a sender can get the asset's
  // name together with an error status and no path.
  return static_cast<std::int16_t>(err);
}

// The common steps of the fetches: the value of the extraction record for the record that
// ask names, through the run's notes of the record and the replaceable-parameter fetch.
std::int16_t FetchApiValue(ConstStr255Param extractionRecordName, const FetchAsk& ask,
                           Fetched* fetched) {
  *fetched = Fetched{};
  EngineGlobals& g = Globals();
  RecordDefinition* definition = CurrentApiDefinition();
  // The definition and the extraction record are checked before anything is opened or noted for
  // the run, so these two refusals leave the source and the run's state untouched.
  if (!definition) return kApiNoDefinition;
  ExtractionRecord* extraction = nullptr;
  FindExtractionRecord(definition, extractionRecordName, &extraction, 0);
  if (!extraction) return kApiNoExtractionRecord;

  dbLinkRec link;
  ClearLinkRecord(&link);
  std::int32_t record = ask.record;
  // A numbered fetch writes the number from 0 into the key as text: a sender's record 5 arrives as
  // 4 and gives the key "4". The search criteria then stay as ClearLinkRecord left them.
  if (record >= 0) {
    NumToPString(record, link.key);
  } else {
    // Any negative number is brought to exactly -1, since the same variable goes on to the run's
    // note and to the parameter fetch.
    record = -1;
    CopyName(link.key, ask.key, static_cast<std::int32_t>(sizeof link.key));
    CopyName(link.searchCriteria, ask.searchCriteria,
             static_cast<std::int32_t>(sizeof link.searchCriteria));
  }
  // The name is taken from the record that was found and not from the sender's text, so the link
  // carries the definition's own spelling.
  CopyName(link.extractionRecord, extraction->name,
           static_cast<std::int32_t>(sizeof link.extractionRecord));
  CopyName(link.ruleName, ask.ruleName, static_cast<std::int32_t>(sizeof link.ruleName));

  if (LoadDefinitionImportTable(definition) != 0) return kApiDataTransTableFailed;

  // A source that cannot be opened must not pass for a record without data: the value's
  // state would carry the open state, and -3 reads as an empty field.
  if (!ask.sourceCounted) {
    OpenSourceRecord* source = nullptr;
    std::int16_t state = kSourceUsable;
    g.errorWord =
        OpenDataSource(definition, 1, 0, 0, &source, &state, nullptr, nullptr, g.errorWord);
    // Only the missing source pointer decides that the open failed. The open's state is not passed
    // on here, unlike in VORAApiOpenDataFile, which tells the states apart.
    if (!source) return kApiOpenFailed;
  }

  // During a run the record is noted as the run notes every record it places; a record past
  // the run's data or range ends the fetch without data.
  std::uint16_t pageState = 0;
  // This runs before the value is read, and for key fetches too, which pass -1. An error and a
  // nonzero page state both answer kApiNoRecord, but only the error is recorded in errorWord.
  const std::int32_t pageErr = VORARunNoteOffPageRecord(record, &pageState);
  if (pageErr != 0) {
    // An error already in errorWord is kept, so the sender sees the first cause and not a later
    // consequence. The same test guards the other places in this function.
    if (g.errorWord == 0) g.errorWord = static_cast<EngineErrorWord>(pageErr);
    return kApiNoRecord;
  }
  if (pageState != 0) return kApiNoRecord;

  void* value = nullptr;
  std::uint32_t valueLength = 0;
  std::uint16_t dataType = 0;
  // The record goes in by address along with the link, whose status tells afterwards what was
  // found. The return value reports only that the fetch itself failed.
  const std::uint16_t err =
      GetParamFieldValue(&link, &record, &valueLength, &value, nullptr, &dataType);
  if (err != 0) {
    // The value is disposed of on this path too, because nothing has been put into fetched yet and
    // no later step would free it.
    DisposePtr(value);
    if (g.errorWord == 0) g.errorWord = static_cast<EngineErrorWord>(err);
    return kApiFailed;
  }
  const auto linkState = static_cast<std::uint16_t>(link.status);
  // A found record with an empty field is a success without data: status kFetchPresent with length
  // 0 answers kApiDone and leaves the data null and the length 0. kFetchNoData is answered alike,
  // kFetchBadTag gives kApiNoValue, and other states give kApiNoRecord.
  if (linkState != kFetchPresent || valueLength == 0) {
    DisposePtr(value);
    if (linkState == kFetchPresent || linkState == kFetchNoData) return kApiDone;
    return linkState == kFetchBadTag ? kApiNoValue : kApiNoRecord;
  }
  // From here the block belongs to fetched, and the callers release it whatever status is
  // returned.
  fetched->data = value;
  fetched->length = valueLength;
  // A value of kAssetNameSize bytes or more cannot be an asset name that fits the search buffer.
  // It is handed over as plain data, with kApiDone and no path.
  if (ask.locate && valueLength < static_cast<std::uint32_t>(kAssetNameSize)) {
    return LocateFetchedAsset(definition, extraction, dataType, ask.document, fetched);
  }
  return kApiDone;
}

// Hands a fetch's value and path to the sender's variables, each only when given; what no
// variable takes is freed.
void HandOver(Fetched& fetched, void** data, std::uint32_t* length, char** path) {
  // Whatever is handed over becomes the sender's to free. The length is written only together with
  // the data: a sender that gives a length variable but no data variable keeps the 0 that its
  // fetch function stored at the start.
  if (data) {
    *data = fetched.data;
    if (length) *length = fetched.length;
  } else {
    DisposePtr(fetched.data);
  }
  if (path) {
    *path = fetched.path;
  } else {
    DisposePtr(fetched.path);
  }
  // Emptying the struct drops the pointers that were just given away or freed, so a second use
  // cannot free them again.
  fetched = Fetched{};
}

// The fetch a sender asks for with its rule, locate flag and document, handed over into its
// variables.
std::int16_t FetchForSender(ConstStr255Param extractionRecordName, FetchAsk ask,
                            ConstStr255Param ruleName, const std::uint8_t* locate,
                            const UIDRef* document, void** data, std::uint32_t* length,
                            char** path) {
  // The rule is copied into this frame and ask points at the copy. That works because ask is this
  // function's own copy and is not used after the fetch returns.
  Str255 rule;
  CopyName(rule, ruleName, sizeof rule);
  ask.ruleName = rule;
  ask.locate = locate && *locate;
  ask.document = document;
  Fetched fetched;
  const std::int16_t status = FetchApiValue(extractionRecordName, ask, &fetched);
  // The handover runs for failures as well as successes: a failed asset search still carries a
  // value, which would leak if this were skipped on an error status.
  HandOver(fetched, data, length, path);
  return status;
}

// Ends an engine-API fetch: the run flag is held only while the fetch runs.
struct ApiRunScope {
  // As a destructor does the reset, early returns of the fetch functions are covered. It writes 0
  // and does not restore the earlier value, so scopes must not be nested: the inner one would end
  // the outer one's unattended state.
  ApiRunScope() { Globals().unattendedRun = 1; }
  ~ApiRunScope() { Globals().unattendedRun = 0; }
  ApiRunScope(const ApiRunScope&) = delete;
  ApiRunScope& operator=(const ApiRunScope&) = delete;
};

}  // namespace

// Answers null when no definition has the current name. The lookup is done anew on each call, so
// callers should ask again instead of keeping the pointer across a step that may replace the
// definition's block.
RecordDefinition* CurrentApiDefinition() {
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(GetCurrentDbDefName(), &definition, Globals().errorWord);
  return definition;
}

// --- Definition and data source -----------------------------------------------------------

std::int16_t VORAApiOpenDataFile(const char* path) {
  EngineGlobals& g = Globals();
  // The flag stays on after this function returns, on success and on failure alike, unlike in the
  // fetches, which hold it through ApiRunScope.
  g.unattendedRun = 1;
  // Emptying the path first means that a null argument removes the path set by an earlier call.
  // This happens before the definition is looked up, so the path changes even when
  // kApiNoDefinition is answered.
  g.unattendedDataFilePath[0] = 0;
  if (path) {
    // A path longer than the field is cut to fit, keeping one byte for the NUL; the cut is not
    // reported to the sender.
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
    // The data-file error is tested before the state, since it has a status of its own. After it,
    // states -5, -6 and -7 are told apart, and any other failed open answers kApiCountFailed.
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
  // The state switched on below was set by the open and not by the synchronisation. It is
  // therefore reported only once the synchronisation has succeeded; a failure there hides states
  // 2, 3 and 4.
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

// Works in two ways. With a name, the definition must already be loaded and the document is
// optional. Without one, the document is required and the definition embedded in it is imported
// and selected. Both ways end by loading the import table of the definition that became current.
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
      // The stored name comes from g.currentDefName, so the selection above has to happen first;
      // otherwise the document would be given the name of the previous definition.
      PStrCopyLimit(g.docSettings.docDefName, g.currentDefName, sizeof g.docSettings.docDefName);
      StoreDocumentSettings(document.get());
    }
    // Only the lowest bit is set and the sender's other bits are kept: a flag word of 4 becomes 5.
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
      // The embedded text is a handle owned by this function, so each exit after it was read has
      // to dispose of it.
      DisposeHandle(text);
      return kApiDefinitionNotTaken;
    }
    // The document is stored with the embedded name before the import is tried, so that name stays
    // recorded even if the import fails.
    PStrCopyLimit(g.docSettings.docDefName, embeddedName, sizeof g.docSettings.docDefName);
    StoreDocumentSettings(document.get());

    Str255 target;
    // With alwaysUseDocumentDef on, the embedded definition is imported under the default
    // definition name from the message table. Otherwise it keeps the name it has in the document.
    if (Prefs().alwaysUseDocumentDef) {
      VORAGetMessageString(target, kDefaultDefinitionNameMsg);
    } else {
      PStrCopy(target, embeddedName);
    }
    err = ImportRecordDefinition(embeddedName, target, text, 0, 1);
    // The handle is freed between the import and the test of its error, so that one call serves
    // both outcomes.
    DisposeHandle(text);
    if (err != 0) {
      if (g.errorWord == 0) g.errorWord = err;
      return kApiDefinitionNotTaken;
    }
    SelectCurrentDbDef(target);
    // The selection returns nothing, so its result is read from errorWord and from the current
    // definition. An error left in errorWord by an earlier operation also ends the function here.
    if (g.errorWord != 0 || !CurrentRecordDefinition()) return kApiDefinitionNotTaken;
    if (Prefs().alwaysUseDocumentDef) {
      // Only the settings in memory take the default name. The document was stored above with the
      // embedded name and is not written again here.
      PStrCopyLimit(g.docSettings.docDefName, target, sizeof g.docSettings.docDefName);
    }
    if (refreshFlag) *refreshFlag |= 1;
  }

  // The definition is looked up again, which confirms that the selection took hold. If the table
  // then fails to load, the definition stays selected and the refresh flag stays set, although the
  // answer is an error.
  RecordDefinition* current = CurrentApiDefinition();
  if (!current) return kApiNoDefinition;
  if (current->body.importTableEnabled && LoadImportTransTable(current->body.importTable) != 0) {
    return kApiSelectTransTableFailed;
  }
  return kApiDone;
}

namespace {

// The definition's rule set switched on under its own name, written back with data (the
// rules module's, or null to keep what the definition holds). Answers the request's error,
// or 1 when the current definition is not there.
std::int16_t WriteRuleSet(void* data) {
  // A read, change and write-back through one request structure. The first request fills the body
  // with the stored definition, so the update writes the untouched fields back with their present
  // values.
  RecordDefinitionRequest request;
  std::memset(&request, 0, sizeof request);
  PStrCopyLimit(request.name, GetCurrentDbDefName(), sizeof request.name);
  request.operation = kRequestGet;
  std::int16_t err = SubmitRecordDefinitionRequest(&request, 0);
  if (err != 0) return err;
  // There are two failure channels: the return value is an engine error, while a nonzero result
  // means the definition was not delivered. The fixed 1 lets AttachRuleSet tell the second from
  // the first.
  if (request.result != 0) return 1;
  request.body.ruleSetEnabled = 1;
  PStrCopyLimit(request.body.ruleSet, request.body.name, sizeof request.body.ruleSet);
  // The request wants the address of a variable that holds the data pointer, not the pointer
  // itself. That variable lives in this frame, so the address is good only until the function
  // returns.
  void* variable = data;
  request.body.ruleSetData2 = data ? &variable : nullptr;
  request.operation = kRequestUpdate;
  return SubmitRecordDefinitionRequest(&request, 0);
}

// The steps both attachments share: the rule set written, the definition saved with the
// front document and the panel told to show it. False when the rule set was not written.
bool AttachRuleSet(void* data) {
  EngineGlobals& g = Globals();
  const std::int16_t err = WriteRuleSet(data);
  if (err != 0) {
    // The 1 is WriteRuleSet's own marker and no engine error, so it must not reach errorWord. In
    // that case only the false answer tells that nothing was attached.
    if (err != 1) g.errorWord = err;
    return false;
  }
  // A failed save does not change the answer: true means only that the rule set was written. A
  // caller that needs the save as well has to test errorWord, as VORAApiAttachRuleSetData does.
  g.errorWord = VORASaveDocumentDDF(g.errorWord);
  VORARequestPanelRefresh();
  return true;
}

}  // namespace

void VORAApiAttachRuleSetData() {
  EngineGlobals& g = Globals();
  if (g.errorWord != 0) return;
  void* data = nullptr;
  Str255 name;
  PStrCopy(name, GetCurrentDbDefName());
  RulesMsg2014SaveWithDocument(&data, name);
  const bool attached = AttachRuleSet(data);
  // The module's data must live until the rule set has been written, so it is freed only after the
  // attachment, and before the test so that a failure frees it too.
  DisposePtr(data);
  if (!attached || g.errorWord != 0) return;
  // Without an open document the rule set is still attached to the definition; only the document's
  // settings are left alone.
  if (IDocument* front = GetFrontDocument()) {
    PStrCopyLimit(g.docSettings.docDefName, GetCurrentDbDefName(), sizeof g.docSettings.docDefName);
    StoreDocumentSettings(front);
  }
}

void VORAApiAttachRuleSet() {
  if (Globals().errorWord == 0) AttachRuleSet(nullptr);
}

namespace {

// Makes the first definition of the current DDF current.
void SelectFirstDefinition() {
  RecordDefinition* first = nullptr;
  GetRecordDefinitionAt(0, &first, 0);
  // A DDF without definitions leaves the current selection as it was.
  if (!first) return;
  Str255 name;
  PStrCopy(name, first->body.name);
  SelectCurrentDbDef(name);
}

// The preferences' module presence bytes, which a reset to the defaults keeps.
constexpr std::size_t kKeptPrefsBytes[] = {19568, 19569, 19571, 19572, 19573, 19574, 19577, 19578};

}  // namespace

std::int16_t VORAApiCleanUp(ConstStr255Param indexFolder, ConstStr255Param workFolder,
                            const std::int32_t* ddfReset, const std::int32_t* prefsReset) {
  // The two folder arguments act as switches only. Their text is never used as a path: any
  // non-empty string cleans the fixed index or temporary folder. A failing clean-up returns before
  // either reset is tried.
  if (!IsEmptyName(indexFolder)) {
    if (const std::int16_t err = VORACleanWorkFolder(kIndexFilesFolderName)) return err;
  }
  if (!IsEmptyName(workFolder)) {
    if (const std::int16_t err = VORACleanWorkFolder(kTempFilesFolderName)) return err;
  }

  EngineGlobals& g = Globals();
  switch (ddfReset ? *ddfReset : 0) {
    case 0:
      break;
    case 1:
      // Each call takes the error so far and returns the new one, which chains the steps. A
      // definition is selected only when the whole chain ended without error.
      g.errorWord = ResetDDF(g.errorWord);
      g.errorWord = SaveDDF(g.errorWord);
      if (g.errorWord == 0) SelectFirstDefinition();
      break;
    case 2: {
      // The loaded DDFs go first, then the default one is opened and saved. The name that the open
      // gives back becomes the current definition, in place of the lookup by position that code 1
      // uses.
      g.errorWord = DisposeDDFs(g.errorWord);
      char path[kDDFPathSize] = {};
      Str255 name = {};
      g.errorWord = OpenDefaultDDF(0, path, name, g.errorWord);
      g.errorWord = SaveDDF(g.errorWord);
      if (g.errorWord == 0) SelectCurrentDbDef(name);
      break;
    }
    default:
      // An unknown code stops here, before the preferences are looked at, but folders asked for
      // above have already been cleaned.
      return kApiBadDdfResetCode;
  }
  // With an engine error pending the preferences are not touched. The status is still kApiDone, so
  // the sender learns of the error from errorWord.
  if (g.errorWord != 0) return kApiDone;

  switch (prefsReset ? *prefsReset : 0) {
    case 0:
      break;
    case 1: {
      // The presence bytes are copied out by offset, the defaults are set, and the bytes are put
      // back through the same pointer. This relies on the defaults being written into the same
      // block, and on the offsets matching its layout.
      unsigned char* bytes = PrefsBlockBytes();
      unsigned char kept[std::size(kKeptPrefsBytes)];
      for (std::size_t i = 0; i < std::size(kKeptPrefsBytes); ++i)
        kept[i] = bytes[kKeptPrefsBytes[i]];
      SetDefaultPrefs(0);
      for (std::size_t i = 0; i < std::size(kKeptPrefsBytes); ++i)
        bytes[kKeptPrefsBytes[i]] = kept[i];
      // Saving comes after the kept bytes are back in place; saved earlier, the file would hold
      // the default values for them.
      SavePrefsFile();
      break;
    }
    case 2:
      // Only the version field is changed before the save; all other preferences stay as they are
      // in memory and in the file.
      Prefs().prefsVersion = kPrefsVersionReset;
      SavePrefsFile();
      break;
    default:
      return kApiBadPrefsResetCode;
  }
  return kApiDone;
}

// --- Definition queries ----------------------------------------------------------------------

std::int16_t VORAApiFieldNameNumber(const std::uint16_t* number, ConstStr255Param name,
                                    std::int32_t* numberOut, StringPtr nameOut) {
  // A name is turned into a number, a number into a name, and the name wins when both are given.
  // Only the output of the conversion made is filled. With neither argument the answer is kApiDone
  // and both outputs stay cleared.
  if (numberOut) *numberOut = 0;
  if (nameOut) nameOut[0] = 0;
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNothing;
  const FieldEntry* fields = definition->body.fields;

  if (!IsEmptyName(name)) {
    Str255 fieldName;
    CopyName(fieldName, name, sizeof fieldName);
    // Starting from the not-found value means that a lookup which leaves the variable alone counts
    // as no such field.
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

namespace {

void SetOut(std::int32_t* out, std::int32_t value) {
  if (out) *out = value;
}
void SetOut(std::uint8_t* out, std::uint8_t value) {
  if (out) *out = value;
}
void SetName(StringPtr out, ConstStr255Param value) {
  if (out) PStrCopy(out, value);
}

// A new NUL-terminated block of the bytes; null when it cannot be had.
char* NewTextBlock(std::string_view text) {
  return NewPathBlock(text);
}
void SetNewText(char** out, std::string_view text) {
  if (out) *out = NewTextBlock(text);
}
std::string_view PText(ConstStr255Param s) {
  // The view borrows the string's own bytes, with the first byte as the length: the bytes 2, 'a',
  // 'b' give "ab". It must not be kept after the string changes or goes away.
  return std::string_view(reinterpret_cast<const char*>(s + 1), s[0]);
}
// A statement's text, empty when the statement is switched off.
void SetStatement(char** out, std::uint8_t enabled, ConstStr255Param statement) {
  SetNewText(out, enabled ? PText(statement) : std::string_view());
}

// The path of a translation table's file, empty when the table is switched off.
void SetTablePath(char** out, std::uint8_t enabled, ConstStr255Param table, std::int16_t* err) {
  // The running error goes in and comes out through err, so an earlier failure reaches the path
  // lookup. A switched-off table or a missing output leaves it unchanged.
  if (!out) return;
  *out = nullptr;
  if (!enabled) {
    *out = NewTextBlock("");
    return;
  }
  *err = GetTransTableFilePathC(table, out, *err);
}

// The delimiter that a field-delimiter code stands for.
std::string_view DelimiterText(const RecordDefinitionBody& body) {
  // The stored file type is the index into this list, so the order is fixed by saved definitions:
  // 0 gives a tab, 1 a comma, 3 a semicolon. The custom type uses the definition's own text, and
  // any other type gives an empty one.
  static constexpr std::string_view kFixed[] = {"\t", ",", " ", ";", "^"};
  if (body.fileType < std::size(kFixed)) return kFixed[body.fileType];
  if (body.fileType == kFileTypeCustom) return PText(body.fDelimiter);
  return {};
}

}  // namespace

std::int16_t VORAApiGetDefinitionInfo(const std::int32_t* position, ConstStr255Param name,
                                      const ApiDefinitionInfo& out) {
  // The outputs are cleared before any check, so a refused request leaves zeros, empty strings and
  // null pointers, and a sender does not free or read something left from an earlier call.
  for (std::int32_t* value :
       {out.position, out.sourceKind, out.fieldDelimiter, out.recordDelimiter, out.dataType}) {
    SetOut(value, 0);
  }
  for (StringPtr text : {out.name, out.keyField, out.delimiterText, out.textQualifier,
                         out.odbcSource, out.httpSource}) {
    if (text) text[0] = 0;
  }
  for (char** block : {out.importTablePath, out.exportTablePath, out.dataFilePath, out.sqlPrologue,
                       out.sqlEpilogue, out.sqlRowCount, out.pictureSearchPath, out.requestPrologue,
                       out.requestEpilogue, out.requestRowCount}) {
    if (block) *block = nullptr;
  }
  for (std::uint8_t* flag : {out.keyFieldCase, out.pictureSubfolders, out.pictureSearchEnabled}) {
    SetOut(flag, 0);
  }

  EngineGlobals& g = Globals();
  if (g.errorWord != 0) return kApiNothing;
  RecordDefinition* definition = nullptr;
  // A missing position counts as -1, which means the current definition. A position of 0 or more
  // picks by place and a name overrides both. A number below -1 finds nothing and answers
  // kApiNothing.
  const std::int32_t at = position ? *position : -1;
  if (!IsEmptyName(name)) {
    Str255 wanted;
    CopyName(wanted, name, sizeof wanted);
    FindRecordDefinition(wanted, &definition, 0);
  } else if (at == -1) {
    definition = CurrentApiDefinition();
  } else if (at >= 0) {
    GetRecordDefinitionAt(at, &definition, 0);
  }
  if (!definition) return kApiNothing;

  const RecordDefinitionBody& body = definition->body;
  std::int32_t index = -1;
  // err collects the failures of the steps below. They do not stop the function: the remaining
  // outputs are still filled, and the error is judged once at the end.
  std::int16_t err = IndexOfRecordDefinition(definition, &index, 0);
  SetOut(out.position, index);
  SetName(out.name, body.name);
  SetOut(out.sourceKind, GetDataSourceKind(body.dataAccessMode));
  SetName(out.keyField, body.keyField);
  SetOut(out.keyFieldCase, body.useKeyfieldCase);
  SetOut(out.fieldDelimiter, body.fileType);
  if (out.delimiterText) {
    const std::string_view text = DelimiterText(body);
    // The output is a Pascal string whose length byte holds at most 255, so the size is capped
    // before it is stored and the copy uses the capped length.
    out.delimiterText[0] = static_cast<unsigned char>(std::min<std::size_t>(text.size(), 255));
    std::memcpy(out.delimiterText + 1, text.data(), out.delimiterText[0]);
  }
  if (body.textQualifierEnabled) SetName(out.textQualifier, body.textQualifier);
  SetOut(out.recordDelimiter, body.osType);
  SetTablePath(out.importTablePath, body.importTableEnabled, body.importTable, &err);
  SetTablePath(out.exportTablePath, body.exportTableEnabled, body.exportTable, &err);
  // The location is worked out only when one of its three outputs is wanted. The file path comes
  // back as a block of its own, which must be freed here if the sender did not ask for it.
  if (out.dataFilePath || out.odbcSource || out.httpSource) {
    char* dataFile = nullptr;
    Str255 odbc = {};
    Str255 http = {};
    err = GetDataSourceLocation(definition, &dataFile, odbc, http, nullptr, err);
    if (out.dataFilePath) {
      *out.dataFilePath = dataFile;
    } else {
      DisposePtr(dataFile);
    }
    SetName(out.odbcSource, odbc);
    SetName(out.httpSource, http);
  }
  SetStatement(out.sqlPrologue, body.sqlPrologueEnabled, body.sqlPrologue);
  SetStatement(out.sqlEpilogue, body.sqlEpilogueEnabled, body.sqlEpilogue);
  SetStatement(out.sqlRowCount, body.sqlRowCountEnabled, body.sqlRowCount);
  if (out.pictureSearchPath || out.pictureSubfolders || out.pictureSearchEnabled) {
    char* path = nullptr;
    std::uint8_t subfolders = 0;
    std::uint8_t enabled = 0;
    // The path, the subfolder flag and the enabled flag come from one call, so asking for a flag
    // alone still produces a path block, which is then freed.
    err = GetDbDefPictureSearchPath(definition, &path, &subfolders, &enabled, err);
    if (out.pictureSearchPath) {
      *out.pictureSearchPath = path;
    } else {
      DisposePtr(path);
    }
    SetOut(out.pictureSubfolders, subfolders);
    SetOut(out.pictureSearchEnabled, enabled);
  }
  SetOut(out.dataType, body.dataType);
  SetStatement(out.requestPrologue, body.reqPrologueEnabled, body.reqPrologue);
  SetStatement(out.requestEpilogue, body.reqEpilogueEnabled, body.reqEpilogue);
  SetStatement(out.requestRowCount, body.reqRowCountEnabled, body.reqRowCount);
  if (err != 0 && g.errorWord == 0) g.errorWord = err;
  // An error found late turns the answer into kApiNothing, but the outputs already filled are not
  // cleared. Blocks stored in the sender's variables still have to be freed by the sender.
  return g.errorWord != 0 ? kApiNothing : kApiDone;
}

std::int32_t ExtractionRecordFieldNumber(const RecordDefinition* definition,
                                         const ExtractionRecord* record) {
  // The unsigned not-found value becomes -1 in the answer, so that field 0 and a missing field
  // stay distinct.
  std::uint16_t field = kNoFieldNumber;
  FieldNumberByName(definition->body.fields, record->field, &field, 0);
  return field == kNoFieldNumber ? -1 : static_cast<std::int32_t>(field);
}

std::int16_t VORAApiGetExtractionInfo(const UIDRef* document, const std::int32_t* index,
                                      ConstStr255Param name, ConstStr255Param countLinks,
                                      const ApiExtractionInfo& out) {
  for (std::int32_t* value :
       {out.index, out.fieldNumber, out.type, out.linkCount, out.noDataMode, out.picturePosition,
        out.taggedTextMode, out.pdfExportType, out.pictureBoxAction, out.importPosition}) {
    SetOut(value, 0);
  }
  for (StringPtr text : {out.name, out.noDataText, out.notes, out.prefix, out.suffix}) {
    if (text) text[0] = 0;
  }
  for (std::uint8_t* flag : {out.deleteLine, out.locked, out.addPictureBoxToGroup}) SetOut(flag, 0);

  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNothing;
  ExtractionRecord* record = nullptr;
  if (!IsEmptyName(name)) {
    Str255 wanted;
    CopyName(wanted, name, sizeof wanted);
    FindExtractionRecord(definition, wanted, &record, 0);
  } else if (index && *index >= 0) {
    // An index at or past kMaxExtractionRecords is not looked up, so record stays null and the
    // answer is kApiNothing.
    if (*index < kMaxExtractionRecords) GetExtractionRecordAt(definition, *index, &record, 0);
  } else {
    // With neither a name nor a usable index the request is for the number of records. The slots
    // are counted up to the first empty one, which relies on the list having no gaps: slots 0 to 2
    // in use give 3. The link-count output carries that number.
    std::int32_t count = 0;
    while (count < kMaxExtractionRecords && definition->extractionRecords[count]) ++count;
    SetOut(out.linkCount, count);
    return kApiDone;
  }
  if (!record) return kApiNothing;

  std::int32_t at = -1;
  IndexOfExtractionRecord(definition, record, &at, 0);
  SetOut(out.index, at);
  SetName(out.name, record->name);
  SetOut(out.fieldNumber, ExtractionRecordFieldNumber(definition, record));
  SetOut(out.type, record->type);
  // Counting walks the document, so it is done only when a document, an output and a non-empty
  // countLinks are all given. The text of countLinks is a switch; what is counted depends on the
  // record's type.
  if (document && out.linkCount && !IsEmptyName(countLinks)) {
    InterfacePtr<IDocument> counted = ApiDocument(document);
    std::uint32_t links = 0;
    // If no document can be had, the count is reported as 0 and the rest of the record's data is
    // still delivered.
    if (counted) {
      if (record->type == 1) {
        // For type 1 the links of all frame kinds are counted, without naming the extraction
        // record. For the other types only text links of this record's name count.
        VORACountVoFrameLinks(counted.get(), kFrameKindAllFrames, &links);
      } else {
        VORACountVoTextLinks(counted.get(), 0, &links, record->name);
      }
    }
    *out.linkCount = static_cast<std::int32_t>(links);
  }
  // The stored value is reduced to 0 or 1, and a negative one counts as off.
  SetOut(out.deleteLine, record->deleteline > 0 ? 1 : 0);
  SetOut(out.noDataMode, record->nodata);
  SetName(out.noDataText, record->nodatastring);
  SetOut(out.picturePosition, record->picturePosition);
  SetOut(out.taggedTextMode, record->importFilter);
  SetOut(out.pdfExportType, record->pdfExportType);
  SetName(out.notes, record->notes);
  SetOut(out.locked, record->locked);
  SetName(out.prefix, record->prefix);
  SetName(out.suffix, record->suffix);
  SetOut(out.pictureBoxAction, record->pictureBoxAction);
  SetOut(out.addPictureBoxToGroup, record->addPicBoxToGroup);
  SetOut(out.importPosition, record->importPosition);
  return kApiDone;
}

namespace {

// A rules module that answers every number with a name would keep an enumeration going.
constexpr std::uint32_t kRuleNameLimit = 65536;

// Rule n of the current definition: 0 with its name and kind, or the module's answer.
std::int16_t RuleAt(std::uint32_t n, StringPtr name, std::int32_t* kind) {
  name[0] = 0;
  *kind = -1;
  Str255 definition;
  PStrCopy(definition, GetCurrentDbDefName());
  return RulesMsg2017GetRuleName(definition, name, kind, n);
}

}  // namespace

std::int16_t VORAApiGetRuleName(const std::int32_t* index, ConstStr255Param name,
                                std::int32_t* indexOut, StringPtr nameOut, std::int32_t* kindOut) {
  SetOut(indexOut, -1);
  if (nameOut) nameOut[0] = 0;
  SetOut(kindOut, -1);

  Str255 rule;
  std::int32_t kind = -1;
  // Rule 0 is asked first whatever the sender wants: it shows whether the rules module is there at
  // all, and it is already the answer when no name and no positive index is given.
  std::int16_t answer = RuleAt(0, rule, &kind);
  if (answer == kModuleResultAbsent) return kApiRulesModuleAbsent;
  std::uint32_t found = 0;
  if (!IsEmptyName(name)) {
    Str255 wanted;
    CopyName(wanted, name, sizeof wanted);
    for (std::uint32_t n = 0;; ++n) {
      // Rule 0 was fetched above, so the module is asked again only from 1 on. The search ends
      // without a match at the first error, empty name or number kRuleNameLimit. A match on the
      // third name gives index 2.
      if (n > 0) answer = RuleAt(n, rule, &kind);
      if (answer != 0 || rule[0] == 0 || n >= kRuleNameLimit) return kApiNoRule;
      if (EqualPStrings(rule, wanted) == 0) {
        found = n;
        break;
      }
    }
  } else if (index && *index > 0) {
    // Only a positive index causes a new request; 0 and negative numbers keep the rule 0 fetched
    // above.
    found = static_cast<std::uint32_t>(*index);
    answer = RuleAt(found, rule, &kind);
  }
  if (answer != 0 || rule[0] == 0) return kApiNoRule;
  SetOut(indexOut, static_cast<std::int32_t>(found));
  SetName(nameOut, rule);
  SetOut(kindOut, kind);
  return kApiDone;
}

// --- Record data -----------------------------------------------------------------------------

std::int16_t VORAApiFetchRecordData(ConstStr255Param extractionRecordName,
                                    ModuleArgumentBlock* block) {
  // The request is read before the answer overwrites the block's shared fields.
  FetchAsk ask;
  // Without a block there is neither a record number nor a key. The request then goes out with
  // record -1 and empty texts, and its status is all the caller gets.
  std::int32_t record = 0;
  Str255 key = {};
  Str255 searchCriteria = {};
  if (block) {
    ask.locate = ReadBlockField<std::uint8_t>(block, kFetchBlockLocate) != 0;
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
  // The block counts records from 1: 5 becomes 4, while 0 and negative numbers become -1, so that
  // the key and the search criteria decide.
  ask.record = record > 0 ? record - 1 : -1;
  ask.key = key;
  ask.searchCriteria = searchCriteria;

  Fetched fetched;
  const std::int16_t status = FetchApiValue(name, ask, &fetched);
  if (!block) {
    // With no block to receive them, the value and the path have to be freed here.
    HandOver(fetched, nullptr, nullptr, nullptr);
    return status;
  }
  // The blocks now belong to the argument block's owner. They are written whatever the status is,
  // since a failed asset search can still come with a value.
  WriteBlockField<void*>(block, kFetchBlockData, fetched.data);
  WriteBlockField<std::int32_t>(block, kFetchBlockDataLength,
                                static_cast<std::int32_t>(fetched.length));
  WriteBlockField<void*>(block, kFetchBlockPath, fetched.path);
  // The path's length leaves out the closing NUL, and a missing path has length 0.
  WriteBlockField<std::int32_t>(
      block, kFetchBlockPathLength,
      fetched.path ? static_cast<std::int32_t>(std::strlen(fetched.path)) : 0);
  return status;
}

std::int16_t VORAApiFetchRecordNumberData(const std::int32_t* record,
                                          ConstStr255Param extractionRecordName,
                                          ConstStr255Param ruleName, const std::uint8_t* locate,
                                          void** data, std::uint32_t* length, char** path,
                                          const UIDRef* document) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (path) *path = nullptr;
  ApiRunScope run;

  // These checks are repeated inside FetchApiValue. They are made here first so that a wrong name
  // gets its own status before the records are counted.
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
  // With 10 records, 1 to 10 pass while 0 and 11 answer kApiNoRecord. The test for numbers below 1
  // must come first, because the cast would turn a negative number into a large unsigned one. A
  // missing record number counts as 0.
  if (number < 1 || static_cast<std::uint32_t>(number) > count) return kApiNoRecord;

  FetchAsk ask;
  ask.record = number - 1;
  // The count has just shown that the source opens, so FetchApiValue can skip its own open test.
  ask.sourceCounted = true;
  return FetchForSender(name, ask, ruleName, locate, document, data, length, path);
}

std::int16_t VORAApiFetchKeyData(ConstStr255Param key, ConstStr255Param extractionRecordName,
                                 ConstStr255Param ruleName, ConstStr255Param searchCriteria,
                                 const std::uint8_t* locate, void** data, std::uint32_t* length,
                                 char** path, const UIDRef* document) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (path) *path = nullptr;
  ApiRunScope run;

  Str255 name;
  Str255 keyText;
  Str255 criteria;
  CopyName(name, extractionRecordName, sizeof name);
  CopyName(keyText, key, sizeof keyText);
  CopyName(criteria, searchCriteria, sizeof criteria);
  // The record number stays at its default of -1, which makes FetchApiValue search by key. No
  // count was made, so the source is opened and tested there.
  FetchAsk ask;
  ask.key = keyText;
  ask.searchCriteria = criteria;
  return FetchForSender(name, ask, ruleName, locate, document, data, length, path);
}

namespace {

// A value as the record search compares it: its bytes, with ASCII letters folded unless the
// comparison is exact.
std::string SearchKey(const void* bytes, std::uint32_t length, bool exact) {
  if (!bytes) return std::string();
  std::string key(static_cast<const char*>(bytes), length);
  if (!exact) {
    for (char& c : key) {
      // Only the bytes of ASCII a to z change, so the bytes of multi-byte characters are left
      // whole. "Red" and "RED" both become "RED"; accented letters keep their case.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return key;
}

// A fetched value as the host string the sender gets.
PMString SearchValueText(const void* bytes, std::uint32_t length, std::uint16_t encoding) {
  const std::string_view text(static_cast<const char*>(bytes), length);
  // Encoding 1 is the one the search asks for when the source's data type is not 0, and the bytes
  // are then taken as they are. Otherwise they go through the platform's character set.
  if (encoding == 1) return PMString(text);
  return PMString::FromPlatform(text);
}

// Appends as the sender's host vector grows: room for 8 first, then half as much again.
void AppendSearchResult(ApiSearchResultList& results, ApiSearchResult entry) {
  if (results.size() == results.capacity()) {
    // The capacity runs 0, 8, 12, 18, 27: each step adds half of what is there.
    results.reserve(results.capacity() < 8 ? 8 : results.capacity() + results.capacity() / 2);
  }
  results.push_back(std::move(entry));
}

}  // namespace

std::int16_t VORAApiSearchRecords(ConstStr255Param searchName, const PMString* searchValue,
                                  ConstStr255Param resultName, const std::uint8_t* exactFlag,
                                  const std::uint8_t* headerFlag, const std::uint8_t* distinctFlag,
                                  ApiSearchResultList* results) {
  ApiRunScope run;
  EngineGlobals& g = Globals();
  // The names are checked before the source is opened. A given result name that does not exist is
  // an error, while a missing one is allowed: the search then reads the records but lists nothing.
  if (IsEmptyName(searchName)) return kApiEmptySearchName;
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNoDefinition;
  Str255 searchRecordName;
  CopyName(searchRecordName, searchName, sizeof searchRecordName);
  ExtractionRecord* searchRecord = nullptr;
  FindExtractionRecord(definition, searchRecordName, &searchRecord, 0);
  if (!searchRecord) return kApiNoSearchRecord;
  Str255 resultRecordName = {};
  ExtractionRecord* resultRecord = nullptr;
  if (!IsEmptyName(resultName)) {
    CopyName(resultRecordName, resultName, sizeof resultRecordName);
    FindExtractionRecord(definition, resultRecordName, &resultRecord, 0);
    if (!resultRecord) return kApiNoResultRecord;
  }

  OpenSourceRecord* source = nullptr;
  std::int16_t state = kSourceUsable;
  std::uint16_t dataType = 0;
  g.errorWord =
      OpenDataSource(definition, 1, 0, 0, &source, &state, &dataType, nullptr, g.errorWord);
  if (!source) return kApiOpenFailed;
  Str255 definitionName;
  PStrCopy(definitionName, definition->body.name);
  // The definition pointer is renewed through the third argument. Extraction records found earlier
  // may belong to the old block, so below this point they are used by name, and resultRecord is
  // only tested for null.
  if (VORASyncDDFWithDataSource(definitionName, source, &definition, 0) != 0 || !definition) {
    return kApiDefinitionNotTaken;
  }
  std::uint32_t count = 0;
  if (CountSourceRecords(source, 1, &count, 0) != 0) return kApiCountFailed;
  if (LoadDefinitionImportTable(definition) != 0) return kApiDataTransTableFailed;

  const std::uint16_t encoding = dataType == 0 ? 0 : 1;
  const bool exact = exactFlag && *exactFlag;
  const bool header = headerFlag && *headerFlag;
  const bool distinct = distinctFlag && *distinctFlag;
  // The search value in the data's own encoding, so that the bytes of a value compare with
  // it whatever letters it holds.
  const bool everyRecord = !searchValue || searchValue->IsEmpty();
  const std::string wanted = everyRecord ? std::string()
                                         : (encoding == 1 ? searchValue->GetUtf8String()
                                                          : searchValue->GetPlatformString());
  std::unordered_set<std::string> listed;

  // With a header, row 0 is skipped and the index already equals the record's number. Without one,
  // 1 is added further down. The first data record is thus number 1 in both cases.
  for (std::uint32_t index = header ? 1 : 0; index < count; ++index) {
    const auto record = static_cast<std::int32_t>(index);
    void* data = nullptr;
    std::uint32_t length = 0;
    std::uint16_t valueState = 0;
    if (!everyRecord) {
      if (FetchLinkDataByName(definition, source, searchRecordName, record, encoding, &data,
                              &length, &valueState, 0) != 0) {
        DisposePtr(data);
        // A failed fetch ends the whole search. Entries added before it stay in the sender's list,
        // which this function only appends to and never clears.
        return kApiSearchValueFailed;
      }
      // An empty field has no block; it must compare as empty, not as equal to anything.
      static const char kEmpty = 0;
      const bool match =
          CompareBytes(exact ? 1 : 0, data ? data : &kEmpty, static_cast<std::int32_t>(length),
                       wanted.data(), static_cast<std::int32_t>(wanted.size())) == 0;
      DisposePtr(data);
      // The variable is used again for the result value, so the freed pointer must not remain in
      // it.
      data = nullptr;
      if (!match) continue;
    }
    if (!resultRecord) continue;
    if (FetchLinkDataByName(definition, source, resultRecordName, record, encoding, &data, &length,
                            &valueState, 0) != 0) {
      DisposePtr(data);
      return kApiResultValueFailed;
    }
    // The exact flag also governs what counts as a duplicate. Without it "Red" and "RED" are one
    // value, and the spelling met first is the one listed. Duplicates are tracked only within one
    // call.
    const bool fresh = !distinct || listed.insert(SearchKey(data, length, exact)).second;
    if (fresh && results) {
      ApiSearchResult entry;
      // The entry gets its text before the fetched block is freed below; the fresh test has to
      // read that block as well.
      entry.value = SearchValueText(data, length, encoding);
      entry.recordNumber = header ? record : record + 1;
      AppendSearchResult(*results, std::move(entry));
    }
    DisposePtr(data);
  }
  return kApiDone;
}

std::int16_t VORAApiEvaluateLinkList(const std::vector<LinkListEntry>* list,
                                     const std::int32_t* firstRecord, const std::int32_t* endRecord,
                                     std::vector<LinkListResult>* results) {
  RecordDefinition* definition = CurrentApiDefinition();
  if (!definition) return kApiNoDefinition;
  if (LoadDefinitionImportTable(definition) != 0) return kApiDataTransTableFailed;
  if (!list || !firstRecord || !endRecord) return kApiFailed;
  // The range is the sender's: only records the source holds are evaluated, so that a range
  // far past the data cannot keep the engine busy or fill the results without end.
  // Without a count the first record alone is tried, so that the evaluation tells why.
  const std::int32_t first = std::max(*firstRecord, 0);
  std::uint32_t count = 0;
  std::int16_t state = kSourceUsable;
  // The wider type keeps the limit correct for a count beyond the signed range and for a first
  // record at its very top. If counting fails with first at 7, the limit is 8, so record 7 alone
  // is tried.
  const std::int64_t limit = CountCurrentDataRecords(1, &count, &state) == 0
                                 ? static_cast<std::int64_t>(count)
                                 : static_cast<std::int64_t>(first) + 1;
  // The end is exclusive: 100 records and an end of 500 give 100. The minimum never exceeds the
  // sender's own 32-bit value, so the cast back loses nothing.
  const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(*endRecord, limit));
  std::int32_t stopState = 0;
  EngineGlobals& g = Globals();
  g.errorWord = EvaluateLinkListForRecords(*list, first, end, results, &stopState, g.errorWord);
  // The status comes from the stop state alone: -1 means no value, any other nonzero state a
  // failed list. An engine error is left in errorWord.
  if (stopState == -1) return kApiNoValue;
  return stopState != 0 ? kApiLinkListFailed : kApiDone;
}

std::int16_t VORAApiGetAssetReportLine(const std::int32_t* line, PMString* name,
                                       PMString* extractionRecord, PMString* linkType,
                                       PMString* status, PMString* path, std::int32_t* sourceKind,
                                       PMString* dataText) {
  for (PMString* text : {name, extractionRecord, linkType, status, path, dataText}) {
    if (text) text->clear();
  }
  if (sourceKind) *sourceKind = 0;
  if (!line) return kApiNothing;
  // The report call also fills a file-type text, which this opcode has no slot for, so it goes
  // into a local that is dropped.
  PMString fileType;
  return GetAssetReportTexts(*line, false, name, &fileType, extractionRecord, linkType, status,
                             path, sourceKind, dataText, nullptr)
             ? kApiDone
             : kApiNothing;
}

// --- Warning codes ---------------------------------------------------------------------------

std::int16_t VORAApiAddWarningCode(const std::uint32_t* code) {
  // A missing code is nothing to add and counts as success.
  if (!code) return kApiDone;
  return static_cast<std::int16_t>(VORAAddRunWarningCode(*code));
}

// --- DDF files ------------------------------------------------------------------------------

std::int16_t LoadDdfFromPath(const char* path) {
  // An empty path answers an API status, while a failed open returns the engine's own error
  // number, so callers have to expect both.
  if (!path || path[0] == 0) return kApiFailed;
  const IDFile file = IDFile::FromUtf8(path);
  std::uint8_t flags[2] = {};
  Str255 name = {};
  const std::int16_t err = OpenDDF(flags, name, &file, 0);
  if (err == 0) SelectCurrentDbDef(name);
  // The refresh is asked for after a failure as well; only the selection of the opened file's
  // definition depends on success.
  VORARequestPanelRefresh();
  return err;
}

std::int16_t ExportDdfToPath(const char* path) {
  if (!path || path[0] == 0) return kApiFailed;
  // The default DDF is read from its file into a list of this function's own, so the export does
  // not use the definitions in memory. The loop at the end frees the list one element at a time,
  // on success and on failure.
  DDFList list = nullptr;
  char defaultPath[kDDFPathSize] = {};
  std::int16_t err = OpenDefaultDDFFile(0, &list, defaultPath, 0);
  if (err == 0 && !list) err = kNotADDFErr;
  if (err == 0) {
    std::int16_t sys = 0;
    const std::int16_t deleted = FileDelete(path, &sys, 0);
    // An existing file is deleted first. System code 2 from the deletion is let through like 0;
    // any other code stops the export before a file is created.
    if (deleted != 0 || (sys != 0 && sys != 2)) {
      err = kDDFSaveAsDeleteErr;
    } else {
      // The code is reset because a tolerated 2 from the deletion would otherwise count as a
      // failure of the creation.
      sys = 0;
      const std::int16_t created = FileCreate(path, kFileCreator, kFileTypeText, &sys, 0);
      err = created != 0 || sys != 0 ? kDDFSaveAsCreateErr : WriteDDFFile(list, path, 0);
    }
  }
  while (list) DisposeDDF(list, &list, 0);
  return err;
}

// --- The opcode table's operations ---------------------------------------------------------

void OpAttachRuleSet(ModuleCallerRecord*, const ApiArgs&) {
  // This opcode and the next set no caller status; a failure shows only in errorWord.
  VORAApiAttachRuleSet();
}

void OpAttachRuleSetData(ModuleCallerRecord*, const ApiArgs&) {
  VORAApiAttachRuleSetData();
}

void OpCleanUp(ModuleCallerRecord* caller, const ApiArgs& args) {
  // Argument slots are counted from 1, and their order is the contract with the sender. It has to
  // match the order in which the slots are read, not the order of the function's parameters.
  SetCallerStatus(
      caller,
      VORAApiCleanUp(args.Pointer<const unsigned char>(1), args.Pointer<const unsigned char>(2),
                     args.Pointer<const std::int32_t>(3), args.Pointer<const std::int32_t>(4)));
}

void OpGetDefinitionInfo(ModuleCallerRecord* caller, const ApiArgs& args) {
  ApiDefinitionInfo out;
  // Slots 1 and 2 are the inputs and 3 to 26 the outputs. The numbers are fixed by the opcode: the
  // HTTP source sits at 23, away from the ODBC source at 15, so reordering the structure's fields
  // must not renumber them.
  out.position = args.Pointer<std::int32_t>(3);
  out.name = args.Pointer<unsigned char>(4);
  out.sourceKind = args.Pointer<std::int32_t>(5);
  out.keyField = args.Pointer<unsigned char>(6);
  out.keyFieldCase = args.Pointer<std::uint8_t>(7);
  out.fieldDelimiter = args.Pointer<std::int32_t>(8);
  out.delimiterText = args.Pointer<unsigned char>(9);
  out.textQualifier = args.Pointer<unsigned char>(10);
  out.recordDelimiter = args.Pointer<std::int32_t>(11);
  out.importTablePath = args.Pointer<char*>(12);
  out.exportTablePath = args.Pointer<char*>(13);
  out.dataFilePath = args.Pointer<char*>(14);
  out.odbcSource = args.Pointer<unsigned char>(15);
  out.sqlPrologue = args.Pointer<char*>(16);
  out.sqlEpilogue = args.Pointer<char*>(17);
  out.sqlRowCount = args.Pointer<char*>(18);
  out.pictureSearchPath = args.Pointer<char*>(19);
  out.pictureSubfolders = args.Pointer<std::uint8_t>(20);
  out.pictureSearchEnabled = args.Pointer<std::uint8_t>(21);
  out.dataType = args.Pointer<std::int32_t>(22);
  out.httpSource = args.Pointer<unsigned char>(23);
  out.requestPrologue = args.Pointer<char*>(24);
  out.requestEpilogue = args.Pointer<char*>(25);
  out.requestRowCount = args.Pointer<char*>(26);
  SetCallerStatus(caller, VORAApiGetDefinitionInfo(args.Pointer<const std::int32_t>(1),
                                                   args.Pointer<const unsigned char>(2), out));
}

void OpGetExtractionInfo(ModuleCallerRecord* caller, const ApiArgs& args) {
  ApiExtractionInfo out;
  // Slots 1 to 4 carry the request and 5 to 22 the answers. A slot the sender left null stays null
  // in the structure, and the setters skip it.
  out.index = args.Pointer<std::int32_t>(5);
  out.name = args.Pointer<unsigned char>(6);
  out.fieldNumber = args.Pointer<std::int32_t>(7);
  out.type = args.Pointer<std::int32_t>(8);
  out.linkCount = args.Pointer<std::int32_t>(9);
  out.deleteLine = args.Pointer<std::uint8_t>(10);
  out.noDataMode = args.Pointer<std::int32_t>(11);
  out.noDataText = args.Pointer<unsigned char>(12);
  out.picturePosition = args.Pointer<std::int32_t>(13);
  out.taggedTextMode = args.Pointer<std::int32_t>(14);
  out.pdfExportType = args.Pointer<std::int32_t>(15);
  out.notes = args.Pointer<unsigned char>(16);
  out.locked = args.Pointer<std::uint8_t>(17);
  out.prefix = args.Pointer<unsigned char>(18);
  out.suffix = args.Pointer<unsigned char>(19);
  out.pictureBoxAction = args.Pointer<std::int32_t>(20);
  out.addPictureBoxToGroup = args.Pointer<std::uint8_t>(21);
  out.importPosition = args.Pointer<std::int32_t>(22);
  SetCallerStatus(caller, VORAApiGetExtractionInfo(args.Pointer<const UIDRef>(1),
                                                   args.Pointer<const std::int32_t>(2),
                                                   args.Pointer<const unsigned char>(3),
                                                   args.Pointer<const unsigned char>(4), out));
}

void OpGetRuleName(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiGetRuleName(
                              args.Pointer<const std::int32_t>(1),
                              args.Pointer<const unsigned char>(2), args.Pointer<std::int32_t>(3),
                              args.Pointer<unsigned char>(4), args.Pointer<std::int32_t>(5)));
}

void OpFetchKeyData(ModuleCallerRecord* caller, const ApiArgs& args) {
  // The last slot, 9, is the document beside which an asset is searched; it matters only when the
  // locate flag in slot 5 is set.
  SetCallerStatus(
      caller,
      VORAApiFetchKeyData(
          args.Pointer<const unsigned char>(1), args.Pointer<const unsigned char>(2),
          args.Pointer<const unsigned char>(3), args.Pointer<const unsigned char>(4),
          args.Pointer<const std::uint8_t>(5), args.Pointer<void*>(6),
          args.Pointer<std::uint32_t>(7), args.Pointer<char*>(8), args.Pointer<const UIDRef>(9)));
}

void OpSearchRecords(ModuleCallerRecord* caller, const ApiArgs& args) {
  // The list in slot 7 is the sender's own host vector, filled in place, so both sides must agree
  // on its exact type.
  SetCallerStatus(caller,
                  VORAApiSearchRecords(
                      args.Pointer<const unsigned char>(1), args.Pointer<const PMString>(2),
                      args.Pointer<const unsigned char>(3), args.Pointer<const std::uint8_t>(4),
                      args.Pointer<const std::uint8_t>(5), args.Pointer<const std::uint8_t>(6),
                      args.Pointer<ApiSearchResultList>(7)));
}

void OpEvaluateLinkList(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiEvaluateLinkList(args.Pointer<const std::vector<LinkListEntry>>(1),
                                                  args.Pointer<const std::int32_t>(2),
                                                  args.Pointer<const std::int32_t>(3),
                                                  args.Pointer<std::vector<LinkListResult>>(4)));
}

void OpGetAssetReportLine(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiGetAssetReportLine(
                              args.Pointer<const std::int32_t>(1), args.Pointer<PMString>(2),
                              args.Pointer<PMString>(3), args.Pointer<PMString>(4),
                              args.Pointer<PMString>(5), args.Pointer<PMString>(6),
                              args.Pointer<std::int32_t>(7), args.Pointer<PMString>(8)));
}

void OpAddWarningCode(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiAddWarningCode(args.Pointer<const std::uint32_t>(1)));
}
