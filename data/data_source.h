// The data sources of record definitions, opened once and kept open in a process-wide
// cache until a run ends, a caller closes them or the plug-in shuts down. A delimited text
// file is read through its binary index file (data/index_file.h); ODBC and HTTP sources
// are served by separately installed data modules (data/module_clients.h).
//
// Here: the cache, finding or opening a definition's source (choosing the data file or
// the connection when none is set), refreshing a stale source, testing a source without
// opening it, closing sources, the queued deletion of index files, the shared
// index-header buffer, and the record count of an open source.
//
// Every operation takes the incoming error last and returns it at once when it is
// non-zero. An open state below 0 is no error: the source cannot be used and the caller
// stops quietly. Everything runs on the host's user-interface thread; the cache, the queue
// and the header buffer are process-wide and unguarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"
#include "data/module_clients.h"

struct IndexRecord;  // data/index_file.h
struct IndexHeader;  // data/index_file.h

// --- Errors ----------------------------------------------------------------------------------

inline constexpr std::int16_t kSourceMemoryErr = 30;           // node, record, path block
inline constexpr std::int16_t kUnattendedDataFileErr = 31;     // the run's data file is missing
inline constexpr std::int16_t kIndexFileCreateErr = 32;        // the index file cannot be made
inline constexpr std::int16_t kIndexPlaceholderWriteErr = 50;  // the empty header
inline constexpr std::int16_t kIndexPlaceholderOpenErr = 51;   // the new index file
inline constexpr std::int16_t kIndexDeleteErr = 60;
inline constexpr std::int16_t kDeletionQueueMemoryErr = 61;
inline constexpr std::int16_t kHeaderBufferMemoryErr = 110;
inline constexpr std::int16_t kDataTypeSourceErr = 362;  // no definition, source or index
// The connection record; the handle and connect errors are the clients' (kErrOdbcHandles).
inline constexpr std::int16_t kOdbcConnectionMemoryErr = 282;
inline constexpr std::int16_t kHttpConnectionMemoryErr = 365;

// --- Open states -------------------------------------------------------------------------

inline constexpr std::int16_t kSourceUsable = 0;
inline constexpr std::int16_t kSourceNotChosen = -1;  // cancelled, or none set without prompts
inline constexpr std::int16_t kSourceIndexUnopenable = -2;  // while preparing a rebuild
inline constexpr std::int16_t kSourceIndexInvalid = -3;     // or its data file is gone
inline constexpr std::int16_t kSourcePrologueContinued = 1;
inline constexpr std::int16_t kSourceAborted = -4;  // prologue, or the layout check (65532)
inline constexpr std::int16_t kSourceUtf16Accepted = 2;
inline constexpr std::int16_t kSourceEncodingAccepted = 4;
inline constexpr std::int16_t kSourceUtf16Refused = -5;     // 65531
inline constexpr std::int16_t kSourceEncodingRefused = -7;  // 65529

// --- Source kinds ----------------------------------------------------------------------------

inline constexpr std::int16_t kSourceKindFile = 0;
inline constexpr std::int16_t kSourceKindOdbc = 1;
inline constexpr std::int16_t kSourceKindHttp = 2;

// --- Records ---------------------------------------------------------------------------------

// A NUL-terminated path slot, terminator included.
inline constexpr std::int32_t kSourcePathSize = 1024;
// The shared header buffer holds exactly one index header.
inline constexpr std::int32_t kIndexHeaderBufferSize = 75072;

// One connected ODBC or HTTP source, allocated from its node's pool.
struct SourceConnection {
  ConnectionSettings settings;
  std::uint64_t environmentHandle;  // from the module's allocate request
  std::uint64_t connectionHandle;
  std::uint8_t connected;
  std::uint8_t prologueEnabled;
  unsigned char prologue[256];
  std::uint8_t prologueRun;
  std::uint8_t epilogueEnabled;
  unsigned char epilogue[256];
  std::uint8_t epilogueRun;
  std::uint8_t rowCountEnabled;
  unsigned char rowCount[256];
};

// One per cache node, zero-filled when made.
struct OpenSourceRecord {
  char indexPath[kSourcePathSize];  // delimited-file sources
  IndexRecord* index;               // null until the index is loaded
  ConnectionSettings odbcSettings;
  SourceConnection* odbcConnection;  // null while not connected
  ConnectionSettings httpSettings;
  SourceConnection* httpConnection;
};

// A node of the cache: a circular, doubly linked list without meaningful order.
struct DataSourceNode {
  DataSourceNode* next;
  DataSourceNode* prev;
  BlockPool pool;  // everything that belongs to the source; closing frees it at once
  OpenSourceRecord* source;
};

// The cache's first node; null while the cache is empty.
DataSourceNode*& DataSourceCache();

// An entry of the index-file deletion queue, circular and doubly linked.
struct IndexDeletionEntry {
  IndexDeletionEntry* next;
  IndexDeletionEntry* prev;
  char path[kSourcePathSize];
};
// The queue's first entry; null while the queue is empty.
IndexDeletionEntry*& IndexDeletionQueue();

// --- Opening -------------------------------------------------------------------------------

// Opens the definition's source through the cache. Clears the engine's
// currentDataFilePath first and, once an index is open, copies the data-file path its
// header names there. *source is null unless a usable source (state 0 or above) was had.
// When dataType is given it receives GetDbDefDataType's answer; message (a Str255) the
// texts of the warnings the user answered. presetPath names the data file to use when one
// must be chosen.
std::int16_t OpenDataSource(RecordDefinition* definition, std::uint8_t noPrompt,
                            std::uint8_t reportLayout, std::uint8_t chooseAgain,
                            OpenSourceRecord** source, std::int16_t* state, std::uint16_t* dataType,
                            StringPtr message, std::int16_t err, const char* presetPath = nullptr);
// Finds the cached source of the definition or makes one, then refreshes it with
// LoadDataSource; a source that cannot be loaded leaves the cache. An index path is
// resolved once, as the index operations resolve it (a relative one inside "Index Files"),
// and the cache keeps and compares the resolved path. Errors: kSourceMemoryErr.
std::int16_t FindOrOpenSource(DataSourceNode** cache, RecordDefinition* definition,
                              std::uint8_t noPrompt, std::uint8_t reportLayout,
                              std::uint8_t chooseAgain, OpenSourceRecord** source,
                              std::int16_t* state, StringPtr message, std::int16_t err,
                              const char* presetPath = nullptr);
// Loads or refreshes one cached source by its kind. *state and message are written only
// where a step says so.
std::int16_t LoadDataSource(DataSourceNode* node, RecordDefinition* definition,
                            std::uint8_t noPrompt, std::uint8_t reportLayout,
                            std::uint8_t chooseAgain, std::uint8_t checkEncoding,
                            std::int16_t* state, StringPtr message, std::int16_t err);

// Tests the definition's source without opening it into the cache (an index by its
// resolved path, as the cache knows it). dataFilePath takes kSourcePathSize bytes; each out
// block is optional.
std::int16_t CheckDataSourceCurrent(const RecordDefinition* definition, std::uint8_t* exists,
                                    std::uint8_t* current, char* dataFilePath,
                                    ConnectionSettings* odbcSettings,
                                    ConnectionSettings* httpSettings, std::int16_t err);

// Lets the user pick the delimited data file of the definition and creates the empty index
// file for it inside "Index Files"; indexPath (kSourcePathSize bytes) holds the old index
// path on entry and the new one on return. *pathBlock, when asked, receives the data
// file's path in a new pointer block from the pool. *cancelled is set until a file was
// taken. Errors: kUnattendedDataFileErr, kIndexFileCreateErr, kIndexPlaceholderWriteErr,
// kIndexPlaceholderOpenErr, kSourceMemoryErr.
std::int16_t ChooseDataFile(BlockPool* pool, ConstStr255Param definitionName, char* indexPath,
                            char** pathBlock, std::uint8_t queueOldIndex, std::uint8_t* cancelled,
                            std::int16_t* state, std::int16_t err,
                            const char* presetPath = nullptr);

// Compares the data file's encoding with the definition's dataType and asks the user
// where they disagree. *proceed is 1 unless the user refused. Errors: those of
// ReadFileToBuffer (kReadFileOpenErr when the file cannot be read).
std::int16_t CheckDataFileEncoding(ConstStr255Param definitionName, const char* dataFilePath,
                                   std::uint8_t* proceed, std::int16_t* state, std::int16_t err);

// --- Closing -------------------------------------------------------------------------------

// Closes every cached source.
std::int16_t CloseAllDataSources(std::int16_t err);
// Adds the path to the deletion queue. Errors: kDeletionQueueMemoryErr.
std::int16_t QueueIndexFileDeletion(const char* path, std::int16_t err);
// For each queued path: closes the cached source that uses it and deletes the file when it
// lies inside "Index Files" (kIndexDeleteErr when that fails). Stops at the first error;
// otherwise the queue ends empty.
std::int16_t DeleteQueuedIndexFiles(std::int16_t err);
// Closes every cached source and frees the shared header buffer.
std::int16_t ShutdownDataSources(std::int16_t err);

// --- The shared index-header buffer ----------------------------------------------------------

// Allocates it once at start-up; kHeaderBufferMemoryErr when memory fails.
std::int16_t AllocIndexHeaderBuffer(std::int16_t err);
// The buffer, or null while it does not exist. Only one header is ever in it; callers do
// not nest.
IndexHeader* SharedIndexHeader();

// --- Services of an open source --------------------------------------------------------------

// Delimited file: one record per record-map entry (0 without a map); with skipTrailingEmpty
// the count ends after the last record that holds a data byte. ODBC: the row-count
// statement's answer, when it has one. HTTP: 0.
std::int16_t CountSourceRecords(OpenSourceRecord* source, std::uint8_t skipTrailingEmpty,
                                std::uint32_t* count, std::int16_t err);
// kSourceKindOdbc or kSourceKindHttp when the mode asks for it and its module answers,
// else kSourceKindFile.
std::int16_t GetDataSourceKind(std::uint16_t dataAccessMode);
// The address of the adapter with the lowest index, "%02x:%02x:%02x:%02x:%02x:%02x" (text
// takes 18 bytes). Answers 0, or the system's error with text unwritten.
std::int32_t GetMACAddressString(char* text);
// The UTC time in milliseconds since 1970 as decimal text (text takes 21 bytes).
void FormatTimeStampMs(char* text);
// ODBC and HTTP definitions: their dataType, 2 read as 1. File definitions: the type the
// open index was built with. Errors: kDataTypeSourceErr.
std::int16_t GetDbDefDataType(const RecordDefinition* definition, const OpenSourceRecord* source,
                              std::uint16_t* type, std::int16_t err);

// Tests of the cache can stand a function in for BuildSourceIndex, the build that a stale
// or missing index gets; an empty function puts the build back.
using BuildSourceIndexFn = std::function<std::int16_t(
    const RecordDefinition* definition, char* indexPath, std::uint8_t noPrompt,
    std::uint8_t reportLayout, std::uint8_t checkEncoding, std::int16_t* state, StringPtr message,
    std::int16_t err)>;
void SetBuildSourceIndexForTesting(BuildSourceIndexFn fn);
