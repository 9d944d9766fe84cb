/*
 * Opens, caches and closes the sources a record definition reads from: a delimited file by way of
 * its index file, or a connection through the ODBC or HTTP module. FindOrOpenSource settles which
 * source is meant, asking the user where allowed, finds or creates its cache node and has
 * LoadDataSource bring it up to date; a node that fails to load is closed. Each node's records
 * live in its own block pool and go together. An incoming err other than 0 is returned unchanged
 * by the opening and checking functions, so calls can be chained. ShutdownDataSources ends the
 * process-wide cache, deletion queue and header buffer.
 */
#include "data/data_source.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "data/ddf_model.h"
#include "data/delimited_file.h"
#include "data/index_file.h"
#include "data/module_clients.h"
#include "dialogs/quick_setup_dialog.h"
#include "host/ui/file_chooser.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace {

// --- Small helpers ---------------------------------------------------------------------------

// A NUL-terminated copy that never runs past the destination's slot.
void CopyPath(char* dst, const char* src) {
  // A null source gives an empty string, and a longer path is cut to kSourcePathSize - 1 bytes.
  // The two must not overlap, as memcpy does the copying.
  std::size_t n = src ? strnlen(src, kSourcePathSize - 1) : 0;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

bool SamePath(const char* a, const char* b) {
  // Compares bytes, so two paths that differ only in letter case are different here.
  return std::strncmp(a, b, kSourcePathSize) == 0;
}

// The one name of an index file, as the index operations resolve a path: '/' as '\', "."
// and ".." taken out, a relative path taken inside "Index Files". A cached source keeps its
// index by this name and every comparison goes by it, so that one index is one source
// whatever form a definition gives its path. A path that does not resolve (a network path,
// "C:x") keeps its own form.
void CanonicalIndexPath(const char* path, char* canonical) {
  char resolved[kIndexPathSize];
  // The return value is not tested; an empty result is what counts here as a path that does not
  // resolve.
  ResolveIndexFilePath(path, resolved);
  CopyPath(canonical, resolved[0] != '\0' ? resolved : path);
}

BuildSourceIndexFn& BuildOverride() {
  // Empty unless a test has set it; LoadFileSource calls it in place of BuildSourceIndex when it
  // holds a function.
  static BuildSourceIndexFn fn;
  return fn;
}

// Length-prefixed strings equal byte for byte, length included.
bool SameBytes(ConstStr255Param a, ConstStr255Param b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// All three strings count, so a changed password alone makes another source.
bool SameSettings(const ConnectionSettings& a, const ConnectionSettings& b) {
  return SameBytes(a.dataSourceName, b.dataSourceName) && SameBytes(a.userId, b.userId) &&
         SameBytes(a.password, b.password);
}

void CopyStr255(unsigned char* dst, ConstStr255Param src) {
  // Copies the length byte and the text it counts; the destination's bytes after that keep their
  // old values.
  std::memcpy(dst, src, static_cast<std::size_t>(src[0]) + 1);
}

void OdbcSettingsOf(const RecordDefinition* definition, ConnectionSettings* settings) {
  CopyStr255(settings->dataSourceName, definition->body.odbcDataSourceName);
  CopyStr255(settings->userId, definition->body.odbcUserId);
  CopyStr255(settings->password, definition->body.odbcPassword);
}

void HttpSettingsOf(const RecordDefinition* definition, ConnectionSettings* settings) {
  CopyStr255(settings->dataSourceName, definition->body.httpDataSourceName);
  CopyStr255(settings->userId, definition->body.httpUserId);
  CopyStr255(settings->password, definition->body.httpPassword);
}

// The settings hold a password: they are wiped before their memory goes back.
void WipeSettings(ConnectionSettings* settings) {
  // Writing through volatile keeps the compiler from dropping stores to memory that is not read
  // again.
  volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(settings);
  for (std::size_t i = 0; i < sizeof *settings; ++i) p[i] = 0;
}

// Points into the string without copying, so the string has to outlive the request that carries
// the result.
ModuleText TextOf(ConstStr255Param text) {
  return ModuleText{text + 1, text[0]};
}

// The definition's statements for the kind of source: prologue, epilogue, row count.
struct StatementSet {
  // The pointers refer to the definition's own strings; OpenConnection copies them, since a
  // connection can outlive the definition.
  std::uint8_t prologueEnabled;
  ConstStr255Param prologue;
  std::uint8_t epilogueEnabled;
  ConstStr255Param epilogue;
  std::uint8_t rowCountEnabled;
  ConstStr255Param rowCount;
};

StatementSet StatementsOf(const RecordDefinition* definition, DataModule module) {
  const RecordDefinitionBody& b = definition->body;
  if (module == DataModule::kOdbc) {
    return {b.sqlPrologueEnabled, b.sqlPrologue,        b.sqlEpilogueEnabled,
            b.sqlEpilogue,        b.sqlRowCountEnabled, b.sqlRowCount};
  }
  return {b.reqPrologueEnabled, b.reqPrologue,        b.reqEpilogueEnabled,
          b.reqEpilogue,        b.reqRowCountEnabled, b.reqRowCount};
}

// --- The cache's list ------------------------------------------------------------------------

template <typename T>
void LinkAtHead(T*& head, T* item) {
  // The list is a ring: a sole item is its own neighbour, and head->prev is the last item.
  if (!head) {
    item->next = item;
    item->prev = item;
    head = item;
    return;
  }
  // The old last item is reached through head->prev, so it must be linked before that field
  // changes. Adding C to the ring A, B gives C, A, B with B leading back to C.
  item->next = head;
  item->prev = head->prev;
  head->prev->next = item;
  head->prev = item;
  head = item;
}

template <typename T>
void Unlink(T*& head, T* item) {
  // Removing the sole item empties the list. Otherwise a removed head passes the role to its
  // successor. The item itself is not freed.
  if (item->next == item) {
    head = nullptr;
  } else {
    item->prev->next = item->next;
    item->next->prev = item->prev;
    if (head == item) head = item->next;
  }
  // The cleared links mean that a loop over the ring must not step on from an item after it was
  // unlinked.
  item->next = item->prev = nullptr;
}

// Disconnects the connection from its module and frees the module's handles.
void DisconnectAndFree(DataModule module, SourceConnection* connection) {
  DisconnectRequest disconnect;
  disconnect.handles = {connection->environmentHandle, connection->connectionHandle};
  // The modules' answers are not looked at: the connection is given up either way.
  DataModuleCall(module, disconnect);
  ModuleHandles handles = disconnect.handles;
  FreeHandlesRequest free;
  free.handles = &handles;
  DataModuleCall(module, free);
}

// Closes everything a node holds and frees the node.
void CloseNode(DataSourceNode* node) {
  // The node must already be out of the cache's ring. Index and connections are closed while their
  // records still exist, and the passwords are wiped before the pool that holds them is freed.
  OpenSourceRecord* source = node->source;
  if (source) {
    if (source->index) {
      CloseIndexRecord(&node->pool, source->index);
      source->index = nullptr;
    }
    if (source->odbcConnection) {
      DisconnectAndFree(DataModule::kOdbc, source->odbcConnection);
      WipeSettings(&source->odbcConnection->settings);
      source->odbcConnection = nullptr;
    }
    if (source->httpConnection) {
      DisconnectAndFree(DataModule::kHttp, source->httpConnection);
      WipeSettings(&source->httpConnection->settings);
      source->httpConnection = nullptr;
    }
    WipeSettings(&source->odbcSettings);
    WipeSettings(&source->httpSettings);
  }
  VORAPoolFreeAll(&node->pool);
  // The node itself came from NewPtrClear and not from its pool, so it is freed apart and last.
  DisposePtr(node);
}

IndexHeader*& HeaderBuffer() {
  static IndexHeader* buffer = nullptr;
  return buffer;
}

// Becomes true only after a successful allocation; until then SharedIndexHeader answers null.
bool& HeaderBufferExists() {
  static bool exists = false;
  return exists;
}

// --- Delimited-file sources ------------------------------------------------------------------

// The tests of an index that decide whether it is current. The data file's date is read
// first; a data file whose date cannot be had is the load's error.
std::int16_t TestIndexCurrent(IndexRecord* index, const RecordDefinition* definition,
                              bool* current) {
  // On an error *current is left unwritten, so callers have to test the return value first.
  std::uint32_t date = 0;
  if (FileGetModDate(index->header.dataFilePath, &date) != kFileNoErr) {
    return kIndexDataFileDateErr;
  }
  *current = !IndexIsStale(&index->header, definition, date);
  return 0;
}

void TakeWorkingCopy(IndexRecord* index, const RecordDefinition* definition) {
  // A byte copy: later changes to the caller's definition do not reach the index until the next
  // load takes them over.
  std::memcpy(&index->definition, definition, sizeof(RecordDefinition));
}

// Uses the existing index when it is current. Otherwise closes it, builds it anew and loads the
// result. Refusals come back as a negative *state with an error of 0, so callers have to look at
// both.
std::int16_t LoadFileSource(DataSourceNode* node, RecordDefinition* definition,
                            std::uint8_t noPrompt, std::uint8_t reportLayout,
                            std::uint8_t chooseAgain, std::uint8_t checkEncoding,
                            std::int16_t* state, StringPtr message) {
  OpenSourceRecord* source = node->source;
  // The load receives the record held so far and may hand back another; the source takes it over
  // only when the load succeeded.
  IndexRecord* index = source->index;
  std::int16_t err = LoadIndexFile(&node->pool, source, definition, &index, 0);
  if (err != 0) return err;
  source->index = index;

  // Choosing again forces a build even for a current index, as does an index without an open data
  // file.
  bool rebuild = chooseAgain || !index || !index->dataFile;
  if (!rebuild) {
    bool current = false;
    err = TestIndexCurrent(index, definition, &current);
    if (err != 0) return err;
    if (current) {
      TakeWorkingCopy(index, definition);
      return 0;
    }
  }

  // The old record is closed before the build starts, because the build works on the same index
  // path. Clearing the pointer keeps CloseNode from closing it twice if the build fails.
  if (source->index) {
    CloseIndexRecord(&node->pool, source->index);
    source->index = nullptr;
  }
  err = BuildOverride() ? BuildOverride()(definition, source->indexPath, noPrompt, reportLayout,
                                          checkEncoding, state, message, 0)
                        : BuildSourceIndex(definition, source->indexPath, noPrompt, reportLayout,
                                           checkEncoding, state, message, 0);
  // After a refusal the source has no index, and FindOrOpenSource drops the node.
  if (err != 0 || *state < 0) return err;
  // Starts from null, as the record it pointed to has been closed.
  index = nullptr;
  err = LoadIndexFile(&node->pool, source, definition, &index, 0);
  if (err != 0) return err;
  source->index = index;
  // A build that leaves no index that can be read is no usable source.
  if (!index || !index->dataFile) {
    *state = kSourceIndexInvalid;
    return 0;
  }
  bool current = false;
  err = TestIndexCurrent(index, definition, &current);
  if (err != 0) return err;
  // An index that is still not current right after its build is used all the same, but it does not
  // take the definition over, and the next load tests it again.
  if (current) TakeWorkingCopy(index, definition);
  return 0;
}

// --- Module sources --------------------------------------------------------------------------

struct ModuleErrors {
  // The codes for one module's failures: no handles, no connection, no memory for the record.
  std::int16_t handles;
  std::int16_t connect;
  std::int16_t memory;
};

ModuleErrors ErrorsOf(DataModule module) {
  return module == DataModule::kOdbc
             ? ModuleErrors{kErrOdbcHandles, kErrOdbcConnect, kOdbcConnectionMemoryErr}
             : ModuleErrors{kErrHttpHandles, kErrHttpConnect, kHttpConnectionMemoryErr};
}

// Allocates handles, connects, then keeps both in a record from the node's pool. Each failure
// undoes the steps before it, and *out is written only when all of them succeeded.
std::int16_t OpenConnection(DataSourceNode* node, const RecordDefinition* definition,
                            DataModule module, const ConnectionSettings& settings,
                            SourceConnection** out) {
  const ModuleErrors errors = ErrorsOf(module);
  ModuleHandles handles;
  AllocateHandlesRequest allocate;
  allocate.handles = &handles;
  std::uint16_t reply = 0;
  // Two things can go wrong: the module cannot be called, or it answers with a code other than 0.
  if (!DataModuleCall(module, allocate, &reply) || reply != 0) return errors.handles;

  ConnectRequest connect;
  connect.handles = handles;
  connect.dataSourceName = TextOf(settings.dataSourceName);
  connect.userId = TextOf(settings.userId);
  connect.password = TextOf(settings.password);
  if (!DataModuleCall(module, connect, &reply) || reply != 0) {
    // Nothing is connected yet, so freeing the handles is enough.
    FreeHandlesRequest free;
    free.handles = &handles;
    DataModuleCall(module, free);
    return errors.connect;
  }

  auto* connection = static_cast<SourceConnection*>(
      VORAPoolAlloc(static_cast<std::int32_t>(sizeof(SourceConnection)), &node->pool));
  if (!connection) {
    // DisconnectAndFree takes a connection record, and the pool had no room for one; this local
    // record just carries the two handles.
    SourceConnection scratch{};
    scratch.environmentHandle = handles.environment;
    scratch.connectionHandle = handles.connection;
    DisconnectAndFree(module, &scratch);
    return errors.memory;
  }
  // Clearing also sets prologueRun and epilogueRun to 0, so both statements count as not yet run.
  std::memset(connection, 0, sizeof *connection);
  connection->settings = settings;
  connection->environmentHandle = handles.environment;
  connection->connectionHandle = handles.connection;
  // The statements are kept as they were at opening. ConnectionIsCurrent compares them with the
  // definition later, and the epilogue that runs at a change is the old one.
  const StatementSet statements = StatementsOf(definition, module);
  connection->prologueEnabled = statements.prologueEnabled;
  CopyStr255(connection->prologue, statements.prologue);
  connection->epilogueEnabled = statements.epilogueEnabled;
  CopyStr255(connection->epilogue, statements.epilogue);
  connection->rowCountEnabled = statements.rowCountEnabled;
  CopyStr255(connection->rowCount, statements.rowCount);
  connection->connected = 1;
  *out = connection;
  return 0;
}

bool ConnectionIsCurrent(const SourceConnection* c, const RecordDefinition* definition,
                         DataModule module, const ConnectionSettings& settings) {
  // A difference in settings or statements makes the connection outdated. An enabled prologue must
  // also have run, so a connection just opened for such a definition does not pass yet.
  const StatementSet s = StatementsOf(definition, module);
  return SameSettings(c->settings, settings) && c->environmentHandle != 0 &&
         c->connectionHandle != 0 && c->connected == 1 && c->prologueEnabled == s.prologueEnabled &&
         SameBytes(c->prologue, s.prologue) && (c->prologueRun || !c->prologueEnabled) &&
         c->epilogueEnabled == s.epilogueEnabled && SameBytes(c->epilogue, s.epilogue) &&
         c->rowCountEnabled == s.rowCountEnabled && SameBytes(c->rowCount, s.rowCount);
}

// The translated key with the statement as its argument.
PMString StatementAlertText(const char* key, ConstStr255Param statement) {
  PMString text(TranslateKey(key));
  PMString argument;
  PStringToPMString(argument, statement);
  VORAReplaceMessageArgs(text, &argument, nullptr, nullptr);
  // The text is final by now, so the host must not look it up as a translation key.
  text.SetTranslatable(false);
  return text;
}

bool RunStatement(DataModule module, const SourceConnection* c, ConstStr255Param statement) {
  return ExecuteModuleStatement(module, {c->environmentHandle, c->connectionHandle},
                                TextOf(c->settings.dataSourceName), TextOf(statement));
}

// Keeps the connection while it matches the definition; otherwise ends it with its own epilogue,
// opens a new one and runs the prologue there.
std::int16_t LoadModuleSource(DataSourceNode* node, const RecordDefinition* definition,
                              DataModule module, std::uint8_t chooseAgain, std::int16_t* state,
                              StringPtr message) {
  OpenSourceRecord* source = node->source;
  // A reference to the source's own pointer, so assignments below change the record that CloseNode
  // later reads.
  SourceConnection*& connection =
      module == DataModule::kOdbc ? source->odbcConnection : source->httpConnection;
  // These are the source's settings and not the connection's copy, so they survive the wiping
  // below and serve for the new connection.
  const ConnectionSettings& settings =
      module == DataModule::kOdbc ? source->odbcSettings : source->httpSettings;
  const bool odbc = module == DataModule::kOdbc;

  if (!connection) {
    const std::int16_t err = OpenConnection(node, definition, module, settings, &connection);
    if (err != 0) return err;
  }
  // A first opening without a prologue ends here, as the new connection already matches.
  if (!chooseAgain && ConnectionIsCurrent(connection, definition, module, settings)) return 0;

  // The epilogue has to run before the disconnect, on the connection it belongs to. When it fails
  // the user is told, but the answer is not used and the change goes ahead.
  if (connection->epilogueEnabled && connection->epilogue[0] != 0 && !connection->epilogueRun) {
    if (!RunStatement(module, connection, connection->epilogue)) {
      VORAAbortContinueAlertPM(StatementAlertText(odbc ? "0x1B9E00kVORAErrorSQLEpilogueFailed"
                                                       : "0x1B9E00kVORAErrorREQEpilogueFailed",
                                                  connection->epilogue),
                               0, 0);
    }
  }
  // The order matters: the handles are read from the record, the password is wiped while the
  // memory is still held, then the record is freed. The null afterwards keeps CloseNode away from
  // freed memory if the new connection fails.
  DisconnectAndFree(module, connection);
  WipeSettings(&connection->settings);
  VORAPoolFree(connection, &node->pool);
  connection = nullptr;
  const std::int16_t err = OpenConnection(node, definition, module, settings, &connection);
  if (err != 0) return err;

  *state = kSourceUsable;
  message[0] = 0;
  if (connection->prologueEnabled && connection->prologue[0] != 0 && !connection->prologueRun) {
    if (RunStatement(module, connection, connection->prologue)) {
      // Set only on success. When the user continues after a failure the flag stays 0, so the next
      // load finds the connection outdated, reopens it and tries the prologue again.
      connection->prologueRun = 1;
    } else {
      const PMString text = StatementAlertText(
          odbc ? "0x1B9E00kVORAErrorSQLPrologueFailed" : "0x1B9E00kVORAErrorREQPrologueFailed",
          connection->prologue);
      // Whichever state is negative makes FindOrOpenSource close the node.
      const bool goOn = VORAAbortContinueAlertPM(text, 0, 0);
      *state = goOn ? kSourcePrologueContinued : kSourceAborted;
      Str255 piece;
      // The message is a Str255, so a longer text is cut to 255 bytes before it is appended.
      PMStringToPString(text, piece, sizeof piece);
      PStrCat(message, piece);
    }
  }
  return 0;
}

// --- Choosing the data file ------------------------------------------------------------------

// The name of a new index file inside "Index Files": the definition's own name, or a
// per-machine, per-moment name for the default definition (and for every definition while
// the preferences ask for it).
void NewIndexFileName(ConstStr255Param definitionName, char* name, std::size_t size) {
  Str255 defaultName;
  VORAGetMessageString(defaultName, kDefaultDefinitionNameMsg);
  // A definition with a name of its own gets a name made from it alone, without address or time.
  if (Prefs().alwaysUseDocumentDef == 0 && !SameName(definitionName, defaultName)) {
    MakeIndexFileName(definitionName, name, static_cast<std::int32_t>(size));
    return;
  }
  // Starts as an empty string, so when no adapter's address can be had the name consists of the
  // time stamp alone.
  char address[32] = {};
  GetMACAddressString(address);
  RemoveCharFromCStr(':', address);
  char stamp[32] = {};
  FormatTimeStampMs(stamp);
  std::snprintf(name, size, "%s%s", address, stamp);
}

// The placeholder an index starts as: a header of zeros that names the data file. It has
// no tag, so the next load rebuilds it.
std::int16_t WritePlaceholderIndex(const char* indexPath, const char* dataFilePath) {
  std::int16_t sys = 0;
  // A failed creation is accepted when the file is already there, since the header is then written
  // into the existing file.
  if (FileCreate(indexPath, kFileCreator, kFileTypeBinary, &sys, 0) != kFileNoErr &&
      !FileExists(indexPath)) {
    return kIndexFileCreateErr;
  }
  FileRefNum ref = kNoFileRef;
  if (FileOpen(indexPath, kFilePermReadWrite, &ref, &sys, 0) != kFileNoErr) {
    return kIndexPlaceholderOpenErr;
  }
  // A full header's length is written, because CheckDataSourceCurrent rejects a file from which it
  // reads fewer bytes.
  auto* header = static_cast<IndexHeader*>(NewPtrClear(kIndexHeaderBufferSize));
  if (!header) {
    FileClose(ref);
    return kSourceMemoryErr;
  }
  CopyPath(header->dataFilePath, dataFilePath);
  std::int32_t count = kIndexHeaderBufferSize;
  const std::int16_t written = FileWrite(ref, header, &count, &sys, 0);
  DisposePtr(header);
  // Closed before the result is judged, so a failed write does not leave the file open.
  FileClose(ref);
  return written != kFileNoErr ? kIndexPlaceholderWriteErr : 0;
}

// One field decides for each kind: the data-source name for a module, the index path for a file.
// An empty user ID or password still counts as set.
bool SourceIsSet(std::int16_t kind, const char* indexPath, const ConnectionSettings& odbc,
                 const ConnectionSettings& http) {
  switch (kind) {
    case kSourceKindOdbc:
      return odbc.dataSourceName[0] != 0;
    case kSourceKindHttp:
      return http.dataSourceName[0] != 0;
    default:
      return indexPath[0] != '\0';
  }
}

// Goes once round the ring. A node matches only while it holds a live index or connection of the
// kind asked for, so one that is still being loaded is not found.
DataSourceNode* FindCachedNode(DataSourceNode* head, std::int16_t kind, const char* indexPath,
                               const ConnectionSettings& odbc, const ConnectionSettings& http) {
  if (!head) return nullptr;
  DataSourceNode* node = head;
  do {
    const OpenSourceRecord* s = node->source;
    if (s) {
      // Both paths must be in canonical form, as FindOrOpenSource stores and passes them;
      // otherwise one index could be opened twice.
      if (kind == kSourceKindFile && s->index && SamePath(s->indexPath, indexPath)) return node;
      if (kind == kSourceKindOdbc && s->odbcConnection && SameSettings(s->odbcSettings, odbc)) {
        return node;
      }
      if (kind == kSourceKindHttp && s->httpConnection && SameSettings(s->httpSettings, http)) {
        return node;
      }
    }
    node = node->next;
  } while (node != head);
  return nullptr;
}

void CloseCachedNode(DataSourceNode* node) {
  // Unlinking comes first, because CloseNode frees the memory that holds the links. Only nodes of
  // the process-wide cache may be passed.
  Unlink(DataSourceCache(), node);
  CloseNode(node);
}

}  // namespace

// --- The cache -------------------------------------------------------------------------------

DataSourceNode*& DataSourceCache() {
  // Handed out by reference, so that LinkAtHead and Unlink can move the head.
  static DataSourceNode* head = nullptr;
  return head;
}

IndexDeletionEntry*& IndexDeletionQueue() {
  static IndexDeletionEntry* head = nullptr;
  return head;
}

// A module counts only when the probe reaches it and it replies 0. Otherwise the definition is
// treated as a file source, so the same mode can give another kind once a module goes away.
std::int16_t GetDataSourceKind(std::uint16_t dataAccessMode) {
  std::uint16_t reply = 0;
  if (dataAccessMode == kSourceKindOdbc && ProbeODBCModule(0, 0, &reply) && reply == 0) {
    return kSourceKindOdbc;
  }
  if (dataAccessMode == kSourceKindHttp && ProbeHTTPModule(0, 0, &reply) && reply == 0) {
    return kSourceKindHttp;
  }
  return kSourceKindFile;
}

// Wraps FindOrOpenSource on the process-wide cache, adds the data type and publishes the data
// file's path. An answer of 0 does not mean a source was opened: after a refusal *source is null
// and *state is negative.
std::int16_t OpenDataSource(RecordDefinition* definition, std::uint8_t noPrompt,
                            std::uint8_t reportLayout, std::uint8_t chooseAgain,
                            OpenSourceRecord** source, std::int16_t* state, std::uint16_t* dataType,
                            StringPtr message, std::int16_t err, const char* presetPath) {
  if (err != 0) return err;
  // Cleared at the start, so a failed opening does not leave the path of an earlier source.
  Globals().currentDataFilePath[0] = '\0';
  *source = nullptr;
  Str255 scratch = {};
  // The message is optional for the caller but is written by the functions below, so a local
  // buffer stands in for it.
  if (!message) message = scratch;
  OpenSourceRecord* opened = nullptr;
  err = FindOrOpenSource(&DataSourceCache(), definition, noPrompt, reportLayout, chooseAgain,
                         &opened, state, message, err, presetPath);
  if (err != 0 || *state < 0 || !opened) return err;
  *source = opened;
  // An error here is returned although *source is already set; the source stays open in the cache.
  if (dataType) err = GetDbDefDataType(definition, opened, dataType, err);
  // Module sources have no data file, so for them the path stays empty.
  if (opened->index) CopyPath(Globals().currentDataFilePath, opened->index->header.dataFilePath);
  return err;
}

// Settles the source's identity first, then looks it up in the cache, and creates a node only when
// none matches. The cache keeps ownership: *source is valid until its node is closed, which a
// later load that fails can also do.
std::int16_t FindOrOpenSource(DataSourceNode** cache, RecordDefinition* definition,
                              std::uint8_t noPrompt, std::uint8_t reportLayout,
                              std::uint8_t chooseAgain, OpenSourceRecord** source,
                              std::int16_t* state, StringPtr message, std::int16_t err,
                              const char* presetPath) {
  if (err != 0) return err;
  *source = nullptr;
  *state = kSourceUsable;
  char indexPath[kSourcePathSize];
  // The choice is worked out in local copies; the choosers below write to these and not to the
  // definition.
  CopyPath(indexPath, definition->body.databasePath);
  ConnectionSettings odbc;
  ConnectionSettings http;
  OdbcSettingsOf(definition, &odbc);
  HttpSettingsOf(definition, &http);
  const std::int16_t kind = GetDataSourceKind(definition->body.dataAccessMode);

  bool fileChosen = false;
  // Asks when nothing is set or a new choice is wanted. With noPrompt no chooser runs, and a
  // source that is not set ends as kSourceNotChosen.
  if ((!SourceIsSet(kind, indexPath, odbc, http) || chooseAgain) && !noPrompt) {
    std::uint8_t cancelled = 0;
    // Lives just for the choosers and is freed right after them; the results are in the locals.
    BlockPool pool = nullptr;
    if (kind == kSourceKindOdbc) {
      err = ChooseOdbcConnection(&pool, definition->body.name, &odbc, &cancelled, err);
    } else if (kind == kSourceKindHttp) {
      err = ChooseHttpConnection(&pool, definition->body.name, &http, &cancelled, err);
      // A cancel keeps a data-source name that is set already.
      if (cancelled && http.dataSourceName[0] != 0) cancelled = 0;
    } else {
      err = ChooseDataFile(&pool, definition->body.name, indexPath, nullptr, chooseAgain,
                           &cancelled, state, err, presetPath);
      // Such a file has been through ChooseDataFile, which puts its own encoding question except
      // for a preset file, so the load below is told not to check again.
      fileChosen = err == 0 && !cancelled;
    }
    VORAPoolFreeAll(&pool);
    if (err != 0) {
      // Both copies may hold a password by now, so each return from here to the loading wipes them
      // first.
      WipeSettings(&odbc);
      WipeSettings(&http);
      return err;
    }
    if (cancelled) {
      // A refused encoding is a file not chosen, whatever state the question left.
      *state = kSourceNotChosen;
      WipeSettings(&odbc);
      WipeSettings(&http);
      return 0;
    }
  }
  if (!SourceIsSet(kind, indexPath, odbc, http)) {
    *state = kSourceNotChosen;
    WipeSettings(&odbc);
    WipeSettings(&http);
    return 0;
  }
  if (kind == kSourceKindFile) {
    // A separate buffer is needed: a path that does not resolve is copied as it is, and copying it
    // onto itself would overlap.
    char canonical[kSourcePathSize];
    CanonicalIndexPath(indexPath, canonical);
    CopyPath(indexPath, canonical);
  }

  DataSourceNode* node = FindCachedNode(*cache, kind, indexPath, odbc, http);
  if (!node) {
    // The memory comes back zeroed, so the node starts with an empty pool and no links.
    node = static_cast<DataSourceNode*>(NewPtrClear(sizeof(DataSourceNode)));
    if (!node) err = kSourceMemoryErr;
    if (node) {
      node->source = static_cast<OpenSourceRecord*>(
          VORAPoolAlloc(static_cast<std::int32_t>(sizeof(OpenSourceRecord)), &node->pool));
      if (!node->source) {
        // The node is not in the ring yet, so it is freed here directly.
        VORAPoolFreeAll(&node->pool);
        DisposePtr(node);
        node = nullptr;
        err = kSourceMemoryErr;
      }
    }
    if (node) {
      // The cleared pointers tell the loading functions and CloseNode that nothing is open yet.
      std::memset(node->source, 0, sizeof(OpenSourceRecord));
      // Only the identity for the source's own kind is stored; the other fields stay empty.
      if (kind == kSourceKindFile) CopyPath(node->source->indexPath, indexPath);
      if (kind == kSourceKindOdbc) node->source->odbcSettings = odbc;
      if (kind == kSourceKindHttp) node->source->httpSettings = http;
      LinkAtHead(*cache, node);
    }
  }
  // The node has its own copy of the settings now, so the local ones are no longer needed.
  WipeSettings(&odbc);
  WipeSettings(&http);
  if (err != 0) return err;

  err = LoadDataSource(node, definition, noPrompt, reportLayout, chooseAgain, fileChosen ? 0 : 1,
                       state, message, 0);
  if (err != 0 || *state < 0) {
    // A node that could not be loaded, new or cached, holds no usable source: a new one
    // would never be found again, a cached one would be found with what failed to load.
    Unlink(*cache, node);
    CloseNode(node);
    return err;
  }
  *source = node->source;
  return 0;
}

// Works out the kind again from the definition. The two module loads take no account of noPrompt,
// reportLayout and checkEncoding, which concern files.
std::int16_t LoadDataSource(DataSourceNode* node, RecordDefinition* definition,
                            std::uint8_t noPrompt, std::uint8_t reportLayout,
                            std::uint8_t chooseAgain, std::uint8_t checkEncoding,
                            std::int16_t* state, StringPtr message, std::int16_t err) {
  if (err != 0) return err;
  switch (GetDataSourceKind(definition->body.dataAccessMode)) {
    case kSourceKindOdbc:
      return LoadModuleSource(node, definition, DataModule::kOdbc, chooseAgain, state, message);
    case kSourceKindHttp:
      return LoadModuleSource(node, definition, DataModule::kHttp, chooseAgain, state, message);
    default:
      return LoadFileSource(node, definition, noPrompt, reportLayout, chooseAgain, checkEncoding,
                            state, message);
  }
}

// Looks without changing the cache, asking the user or building an index. For a file it reads the
// index header and compares dates; for a module it makes a trial connection and ends it again.
std::int16_t CheckDataSourceCurrent(const RecordDefinition* definition, std::uint8_t* exists,
                                    std::uint8_t* current, char* dataFilePath,
                                    ConnectionSettings* odbcSettings,
                                    ConnectionSettings* httpSettings, std::int16_t err) {
  if (err != 0) return err;
  *exists = 0;
  *current = 0;
  const std::int16_t kind = GetDataSourceKind(definition->body.dataAccessMode);
  if (kind == kSourceKindFile) {
    // The header is read into the shared buffer, which overwrites what an earlier caller left
    // there. Before AllocIndexHeaderBuffer has run there is no buffer, and both answers stay 0.
    IndexHeader* header = SharedIndexHeader();
    if (!header || definition->body.databasePath[0] == '\0') return 0;
    char indexPath[kSourcePathSize];
    CanonicalIndexPath(definition->body.databasePath, indexPath);
    FileRefNum ref = kNoFileRef;
    std::int16_t sys = 0;
    if (FileOpen(indexPath, kFilePermRead, &ref, &sys, 0) != kFileNoErr) return 0;
    std::int32_t count = kIndexHeaderBufferSize;
    const std::int16_t read = FileRead(ref, header, &count, &sys, 0);
    FileClose(ref);
    // A file shorter than a header is no index, so it counts as not existing.
    if (read != kFileNoErr || count != kIndexHeaderBufferSize) return 0;
    // The path comes from disk and might lack its final zero byte, which the calls below need.
    header->dataFilePath[kSourcePathSize - 1] = '\0';
    // A missing data file has no date either.
    std::uint32_t date = 0;
    if (FileGetModDate(header->dataFilePath, &date) != kFileNoErr) return 0;
    // Filled in as soon as the data file is found, even if the index turns out to be outdated.
    if (dataFilePath) CopyPath(dataFilePath, header->dataFilePath);
    *exists = 1;
    // Equal dates count as fresh: with a stamp of 100, a data file of date 100 passes and one of
    // date 101 does not.
    const bool fresh = !(static_cast<std::uint32_t>(header->stamp) < date);
    // A placeholder index has no tag, so it can exist but is not current until it has been built.
    if (fresh && IndexHeaderHasTag(header) &&
        !IndexDefinitionDiffers(&header->definition, definition)) {
      *current = 1;
    }
    return 0;
  }

  const DataModule module = kind == kSourceKindOdbc ? DataModule::kOdbc : DataModule::kHttp;
  ConnectionSettings settings;
  if (module == DataModule::kOdbc) {
    OdbcSettingsOf(definition, &settings);
    // The caller's copy includes the password, and only the local settings are wiped here.
    if (odbcSettings) *odbcSettings = settings;
  } else {
    HttpSettingsOf(definition, &settings);
    if (httpSettings) *httpSettings = settings;
  }
  if (settings.dataSourceName[0] == 0) {
    WipeSettings(&settings);
    return 0;
  }
  *exists = 1;
  ModuleHandles handles;
  AllocateHandlesRequest allocate;
  allocate.handles = &handles;
  std::uint16_t reply = 0;
  if (!DataModuleCall(module, allocate, &reply) || reply != 0) {
    WipeSettings(&settings);
    // Missing handles are an error, while a refused connection below is an answer: 0 is returned
    // and *current stays 0.
    return ErrorsOf(module).handles;
  }
  ConnectRequest connect;
  connect.handles = handles;
  connect.dataSourceName = TextOf(settings.dataSourceName);
  connect.userId = TextOf(settings.userId);
  connect.password = TextOf(settings.password);
  if (DataModuleCall(module, connect, &reply) && reply == 0) {
    DisconnectRequest disconnect;
    disconnect.handles = handles;
    DataModuleCall(module, disconnect);
    *current = 1;
  }
  // The handles are freed whether or not the connection came about.
  FreeHandlesRequest free;
  free.handles = &handles;
  DataModuleCall(module, free);
  WipeSettings(&settings);
  return 0;
}

// Takes the data file from the unattended run, else from an existing preset, else from a dialog.
// It then writes a placeholder index naming that file and puts the placeholder's path into
// indexPath. *cancelled starts at 1 and is cleared only once the file is accepted.
std::int16_t ChooseDataFile(BlockPool* pool, ConstStr255Param definitionName, char* indexPath,
                            char** pathBlock, std::uint8_t queueOldIndex, std::uint8_t* cancelled,
                            std::int16_t* state, std::int16_t err, const char* presetPath) {
  if (err != 0) return err;
  *cancelled = 1;

  Str255 prompt;
  Str255 piece;
  VORAGetMessageString(prompt, 14);
  PStrCat(prompt, definitionName);
  VORAGetMessageString(piece, 17);
  PStrCat(prompt, piece);

  std::string dataFile;
  bool fromRun = false;
  bool fromPreset = false;
  const EngineGlobals& g = Globals();
  if (g.unattendedRun && g.unattendedDataFilePath[0] != '\0') {
    dataFile.assign(g.unattendedDataFilePath, strnlen(g.unattendedDataFilePath, kSourcePathSize));
    // A missing file in an unattended run is an error, as no dialog may take its place; a missing
    // preset falls through to the dialog.
    if (!FileExists(dataFile.c_str())) return kUnattendedDataFileErr;
    fromRun = true;
  } else if (presetPath && presetPath[0] != '\0' && FileExists(presetPath)) {
    dataFile = presetPath;
    fromPreset = true;
  } else {
    SDKFileOpenChooser chooser;
    PMString title;
    PStringToPMString(title, prompt);
    chooser.SetTitle(title);
    chooser.ShowDialog();
    // Leaves with *cancelled still 1, which is how the caller learns of the cancel.
    if (!chooser.IsChosen()) return 0;
    dataFile = chooser.GetPath().GetUtf8String();
  }
  // Cut so that the path and its zero byte fit the slot in the index header.
  if (dataFile.size() >= static_cast<std::size_t>(kSourcePathSize)) {
    dataFile.resize(kSourcePathSize - 1);
  }

  if (!fromPreset) {
    std::uint8_t proceed = 1;
    err = CheckDataFileEncoding(definitionName, dataFile.c_str(), &proceed, state, err);
    // A refused encoding also leaves *cancelled at 1, so the old index and indexPath stay
    // untouched.
    if (err != 0 || !proceed) return err;
  }
  *cancelled = 0;

  // The old index goes only after the new file is accepted, and not in an unattended run. If
  // queueing fails, its error passes through the deletion call unchanged.
  if (queueOldIndex && !fromRun && indexPath[0] != '\0') {
    err = QueueIndexFileDeletion(indexPath, err);
    err = DeleteQueuedIndexFiles(err);
    if (err != 0) return err;
  }

  IDFile folder;
  GetIndexFilesFolder(folder);
  char name[800];
  NewIndexFileName(definitionName, name, sizeof name);
  std::string path = folder.GetUtf8Path();
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += name;
  CopyPath(indexPath, path.c_str());

  err = WritePlaceholderIndex(indexPath, dataFile.c_str());
  if (err != 0) return err;

  RefreshIndexFolderList();
  PruneIndexFolder();

  // The optional copy of the data file's path comes from the caller's pool, so it lasts as long as
  // that pool.
  if (pathBlock) {
    auto* block =
        static_cast<char*>(VORAPoolAlloc(static_cast<std::int32_t>(dataFile.size() + 1), pool));
    if (!block) return kSourceMemoryErr;
    std::memcpy(block, dataFile.c_str(), dataFile.size() + 1);
    *pathBlock = block;
  }
  return 0;
}

// ASCII passes without a question, and UTF-16 is always questioned. UTF-8 is questioned only for a
// definition set to the platform encoding, and other text only for one set to UTF-8.
std::int16_t CheckDataFileEncoding(ConstStr255Param definitionName, const char* dataFilePath,
                                   std::uint8_t* proceed, std::int16_t* state, std::int16_t err) {
  if (err != 0) return err;
  *proceed = 1;
  *state = kSourceUsable;
  void* buffer = nullptr;
  std::uint32_t length = 0;
  // Reads a sample whose length follows from the preferences and judges the encoding by that.
  err = ReadFileToBuffer(dataFilePath, EncodingSampleLength(Prefs()), &length, &buffer, err);
  if (err != 0) return err;
  std::int32_t encoding = kFileEncodingNone;
  ClassifyDataFileEncoding(buffer, length, &encoding);
  DisposePtr(buffer);

  // A definition that cannot be found is taken as one that detects its encoding.
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(definitionName, &definition, 0);
  const std::uint16_t dataType =
      definition ? definition->body.dataType : static_cast<std::uint16_t>(kDataTypeDetect);

  std::int32_t question = 0;
  // Each questioned case sets its own pair of states, from which the answer picks one at the end.
  std::int16_t accepted = kSourceUsable;
  std::int16_t refused = kSourceUsable;
  switch (encoding) {
    case kFileEncodingAscii:
      return 0;
    case kFileEncodingUtf8:
      if (dataType != kDataTypePlatform) return 0;
      question = 229;
      accepted = kSourceEncodingAccepted;
      refused = kSourceEncodingRefused;
      break;
    case kFileEncodingUtf16:
      question = 230;
      accepted = kSourceUtf16Accepted;
      refused = kSourceUtf16Refused;
      break;
    default:
      if (dataType != kDataTypeUtf8) return 0;
      question = 236;
      accepted = kSourceEncodingAccepted;
      refused = kSourceEncodingRefused;
      break;
  }
  const EngineGlobals& g = Globals();
  bool goOn = true;
  // An unattended run that allows no alerts goes on as if the user had agreed, and *state still
  // records the accepted case.
  if (!(g.unattendedRun && !g.alertsAllowed)) {
    Str255 text;
    VORAGetMessageString(text, question);
    goOn = VORAAbortContinueAlert(text, 0, 0);
  }
  *state = goOn ? accepted : refused;
  *proceed = goOn ? 1 : 0;
  return 0;
}

// --- Closing ---------------------------------------------------------------------------------

std::int16_t CloseAllDataSources(std::int16_t err) {
  // The reference follows the head as nodes are unlinked, so the loop ends when the ring is empty.
  // Sources are closed even when err is set, and err is handed back unchanged.
  DataSourceNode*& head = DataSourceCache();
  while (head) CloseCachedNode(head);
  return err;
}

// Only notes the path, in a copy, so the caller may reuse its buffer at once, as ChooseDataFile
// does. The file goes when DeleteQueuedIndexFiles runs.
std::int16_t QueueIndexFileDeletion(const char* path, std::int16_t err) {
  if (err != 0) return err;
  auto* entry = static_cast<IndexDeletionEntry*>(NewPtrClear(sizeof(IndexDeletionEntry)));
  if (!entry) return kDeletionQueueMemoryErr;
  CopyPath(entry->path, path);
  LinkAtHead(IndexDeletionQueue(), entry);
  return 0;
}

// Works from the head, so the entry queued last is handled first. An entry leaves the queue even
// when its deletion fails; the entries after it then stay queued for a later call.
std::int16_t DeleteQueuedIndexFiles(std::int16_t err) {
  if (err != 0) return err;
  IndexDeletionEntry*& queue = IndexDeletionQueue();
  while (queue) {
    IndexDeletionEntry* entry = queue;
    char canonical[kSourcePathSize];
    // A cached source is closed before its index file is deleted, or the cache would keep an open
    // record for a file that is gone. The canonical form is needed because that is how sources
    // store their paths.
    CanonicalIndexPath(entry->path, canonical);
    DataSourceNode* head = DataSourceCache();
    if (head) {
      DataSourceNode* node = head;
      do {
        if (node->source && node->source->index && SamePath(node->source->indexPath, canonical)) {
          CloseCachedNode(node);
          // The loop has to end here: the node has been freed, so its next link can no longer be
          // read.
          break;
        }
        node = node->next;
      } while (node != head);
    }
    // Index paths come from definitions and documents: a file outside "Index Files" is
    // never deleted.
    char resolved[kSourcePathSize];
    if (entry->path[0] != '\0' && ResolveIndexFilePath(entry->path, resolved) &&
        FileExists(resolved)) {
      std::int16_t sys = 0;
      // A file that does not exist is no error and is passed over; only a deletion that was tried
      // and failed is reported.
      if (FileDelete(resolved, &sys, 0) != kFileNoErr) err = kIndexDeleteErr;
    }
    Unlink(queue, entry);
    DisposePtr(entry);
    if (err != 0) return err;
  }
  return 0;
}

// Closes the sources, then empties the deletion queue without deleting the queued files, and frees
// the header buffer. It does all this even with an error coming in, which it returns.
std::int16_t ShutdownDataSources(std::int16_t err) {
  err = CloseAllDataSources(err);
  IndexDeletionEntry*& queue = IndexDeletionQueue();
  while (queue) {
    IndexDeletionEntry* entry = queue;
    Unlink(queue, entry);
    DisposePtr(entry);
  }
  DisposePtr(HeaderBuffer());
  HeaderBuffer() = nullptr;
  // Resetting the flag lets AllocIndexHeaderBuffer allocate again later.
  HeaderBufferExists() = false;
  return err;
}

// --- The shared index-header buffer ----------------------------------------------------------

std::int16_t AllocIndexHeaderBuffer(std::int16_t err) {
  if (err != 0) return err;
  // A repeated call keeps the existing buffer, so pointers already handed out stay valid.
  if (HeaderBufferExists()) return 0;
  HeaderBuffer() = static_cast<IndexHeader*>(NewPtrClear(kIndexHeaderBufferSize));
  if (!HeaderBuffer()) return kHeaderBufferMemoryErr;
  HeaderBufferExists() = true;
  return 0;
}

IndexHeader* SharedIndexHeader() {
  return HeaderBufferExists() ? HeaderBuffer() : nullptr;
}

// --- Services of an open source --------------------------------------------------------------

std::int16_t CountSourceRecords(OpenSourceRecord* source, std::uint8_t skipTrailingEmpty,
                                std::uint32_t* count, std::int16_t err) {
  if (err != 0) return err;
  *count = 0;
  if (source->index) {
    IndexRecord* index = source->index;
    // The record map holds one entry per record, so its size in bytes divided by the size of an
    // entry gives the count.
    const std::uint32_t records = index->header.section4Size / sizeof(RecordMapEntry);
    if (!skipTrailingEmpty) {
      *count = records;
      return 0;
    }
    // Searches backwards for the last record that holds data. With five records of which the last
    // two are empty, n goes 5, 4, 3 and the count is 3; empty records further up are still
    // counted. Testing n > 0 and reading n - 1 keeps the unsigned number from wrapping.
    for (std::uint32_t n = records; n > 0; --n) {
      RecordEntryView entry{};
      std::uint8_t found = 0;
      err = GetRecordEntryByNumber(index, n - 1, &entry, nullptr, &found, err);
      if (err != 0) return err;
      if (found && (entry.fixed.flags & kRecordHoldsData)) {
        *count = n;
        return 0;
      }
    }
    return 0;
  }
  if (SourceConnection* c = source->odbcConnection) {
    // Without an enabled row-count statement the count stays 0.
    if (c->rowCountEnabled && c->rowCount[0] != 0) {
      ExecuteModuleRowCount(DataModule::kOdbc, {c->environmentHandle, c->connectionHandle},
                            TextOf(c->settings.dataSourceName), TextOf(c->rowCount), count);
    }
  }
  return 0;
}

// Needs room for 18 bytes: six pairs of hex digits, five colons and the zero byte. On a failure
// the text is left as it was, so callers should start with an empty string.
std::int32_t GetMACAddressString(char* text) {
  // The adapters' information is asked for into a buffer of 11,264 bytes: room for 16.
  constexpr std::size_t kAdapterInfoBufferSize = 11264;
  constexpr std::size_t kAdapterInfoSize = 704;
  // These two values are the Windows error codes of the same names.
  constexpr std::int32_t kErrorBufferOverflow = 111;
  constexpr std::int32_t kErrorNoData = 232;
  std::vector<platform::NetworkAdapter> adapters;
  for (const auto& adapter : platform::GetNetworkAdapters()) {
    // An adapter whose address is all zeros cannot identify the machine, so it is left out and
    // does not count towards the limit.
    bool zero = true;
    for (std::uint8_t b : adapter.address) zero = zero && b == 0;
    if (!zero) adapters.push_back(adapter);
  }
  if (adapters.empty()) return kErrorNoData;
  // With 17 adapters the size would be 11,968 bytes, above the 11,264 allowed.
  if (adapters.size() * kAdapterInfoSize > kAdapterInfoBufferSize) return kErrorBufferOverflow;
  const platform::NetworkAdapter* chosen = &adapters.front();
  // The lowest interface index wins, so the choice does not depend on the order in which the
  // adapters are listed, as long as their indexes differ.
  for (const auto& adapter : adapters) {
    if (adapter.index < chosen->index) chosen = &adapter;
  }
  const auto& a = chosen->address;
  std::snprintf(text, 18, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
  return 0;
}

void FormatTimeStampMs(char* text) {
  // A 64-bit number has at most 20 decimal digits, which with the zero byte makes the 21 bytes the
  // caller has to provide.
  std::snprintf(text, 21, "%" PRIu64, platform::NowMilliseconds());
}

// For a file the type recorded in the index header counts, not the one in the definition. A module
// source has no such header, so the definition's type is used, with UTF-8 in place of detection. A
// source with neither index nor connection is an error.
std::int16_t GetDbDefDataType(const RecordDefinition* definition, const OpenSourceRecord* source,
                              std::uint16_t* type, std::int16_t err) {
  if (err != 0) return err;
  if (!definition || !source) return kDataTypeSourceErr;
  if (source->odbcConnection || source->httpConnection) {
    const std::uint16_t stored = definition->body.dataType;
    *type = stored == kDataTypeDetect ? static_cast<std::uint16_t>(kDataTypeUtf8) : stored;
    return 0;
  }
  if (!source->index) return kDataTypeSourceErr;
  *type = source->index->header.dataType;
  return 0;
}

void SetBuildSourceIndexForTesting(BuildSourceIndexFn fn) {
  // Passing an empty function brings the regular build back.
  BuildOverride() = std::move(fn);
}
