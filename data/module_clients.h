// The engine's side of the ODBC and HTTP data modules. Both are separately installed
// siblings reached through the module gateway; the engine never speaks ODBC or HTTP itself.
// It asks the module for a pair of handles, to connect, to let the user choose the
// connection settings in the module's own dialog, to list statement items for the
// definition dialogs, to run a statement with placeholder texts, to disconnect and to free
// the handles.
//
// Every request is one ModuleMessage with `result` preset to -1, the opcode and the
// argument block as `params` (`extra` stays null). It counts as delivered only when
// `result` comes back 0; an absent module leaves the -1. The module's own answer is the
// reply word of the block.
//
// What a module writes back is not trusted: a length is never taken beyond the block it
// describes, and every block a module hands over becomes the engine's, which frees it.
// Passwords travel to the module as the definition holds them and are never logged or
// shown; a settings block a module hands back is wiped before it is freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/memory.h"
#include "core/pstring.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"

struct LinkFetchRequest;  // data/fetch.h
struct PlaceholderEntry;

// The module a request goes to. The values are the definitions' resolved source kinds.
enum class DataModule : std::uint16_t { kOdbc = 1, kHttp = 2 };

// --- Requests ------------------------------------------------------------------------------

inline constexpr std::int32_t kOdbcOpProbe = 800;
inline constexpr std::int32_t kOdbcOpAllocateHandles = 802;
inline constexpr std::int32_t kOdbcOpConnect = 804;
inline constexpr std::int32_t kOdbcOpChooseSettings = 805;
inline constexpr std::int32_t kOdbcOpDisconnect = 807;
inline constexpr std::int32_t kOdbcOpFreeHandles = 808;
inline constexpr std::int32_t kOdbcOpListItems = 809;
inline constexpr std::int32_t kOdbcOpExecute = 810;

inline constexpr std::int32_t kHttpOpProbe = 850;
inline constexpr std::int32_t kHttpOpAllocateHandles = 852;
inline constexpr std::int32_t kHttpOpConnect = 854;
inline constexpr std::int32_t kHttpOpChooseSettings = 855;
inline constexpr std::int32_t kHttpOpDisconnect = 857;
inline constexpr std::int32_t kHttpOpFreeHandles = 858;
inline constexpr std::int32_t kHttpOpListItems = 859;
inline constexpr std::int32_t kHttpOpExecute = 860;

// The errors of the clients, ODBC then HTTP.
inline constexpr std::int16_t kErrOdbcHandles = 280;  // no handles
inline constexpr std::int16_t kErrOdbcConnect = 281;  // connection refused
inline constexpr std::int16_t kErrOdbcExecute = 285;  // not delivered, or an unknown reply
inline constexpr std::int16_t kErrHttpHandles = 363;
inline constexpr std::int16_t kErrHttpConnect = 364;
inline constexpr std::int16_t kErrHttpExecute = 368;
// The settings could not be chosen, whichever module was asked.
inline constexpr std::int16_t kErrSettingsNotChosen = 281;

// --- The argument block ---------------------------------------------------------------------

inline constexpr std::uint16_t kDataModuleBlockVersion = 1;
inline constexpr std::size_t kDataModuleSlotsOffset = 8;
inline constexpr std::size_t kOdbcArgumentBlockSize = 152;
inline constexpr std::size_t kHttpArgumentBlockSize = 160;

// Zero-filled before use. The arguments stand in the slots in the request's order; behind
// them (except for the probe and the item list) come the six result slots R1 to R6.
template <std::size_t SlotCount>
struct DataModuleArgumentBlock {
  std::uint16_t version;  // kDataModuleBlockVersion
  std::uint16_t reply;    // the module's answer: 0 for success; signed for the execute request
  std::uint8_t reserved[4];
  ModuleArgumentSlot slots[SlotCount];
};
using OdbcArgumentBlock =
    DataModuleArgumentBlock<(kOdbcArgumentBlockSize - kDataModuleSlotsOffset) / 8>;
using HttpArgumentBlock =
    DataModuleArgumentBlock<(kHttpArgumentBlockSize - kDataModuleSlotsOffset) / 8>;
static_assert(sizeof(OdbcArgumentBlock) == kOdbcArgumentBlockSize);
static_assert(sizeof(HttpArgumentBlock) == kHttpArgumentBlockSize);
static_assert(offsetof(OdbcArgumentBlock, reply) == 2);
static_assert(offsetof(OdbcArgumentBlock, slots) == kDataModuleSlotsOffset);
static_assert(offsetof(HttpArgumentBlock, slots) == kDataModuleSlotsOffset);

// The caller-owned cells the six result slots point to. The module may fill them; the
// engine frees textR2 and textR5 after every request and reads nothing else, except the
// HTTP execute's message text (textR5, wordR6 bytes of UTF-8).
struct DataModuleResultCells {
  std::uint64_t wordR1 = 0;
  unsigned char* textR2 = nullptr;
  std::uint64_t wordR3 = 0;
  std::uint64_t wordR4 = 0;
  unsigned char* textR5 = nullptr;
  std::uint64_t wordR6 = 0;
};
inline constexpr std::size_t kDataModuleResultSlotCount = 6;

// --- Request arguments ------------------------------------------------------------------------

// Bytes handed to a module: no length prefix, no terminator.
struct ModuleText {
  const unsigned char* bytes = nullptr;
  std::uint32_t length = 0;
};
// A length-prefixed string as ModuleText (null gives an empty text).
ModuleText ModuleTextOf(ConstStr255Param text);

// A text the module may replace: it comes in holding the caller's text and comes back
// holding the module's.
struct ModuleTextInOut {
  const unsigned char* bytes = nullptr;
  std::uint32_t length = 0;
};

// The two handles of a connection, as the allocate request returns them.
struct ModuleHandles {
  std::uint64_t environment = 0;
  std::uint64_t connection = 0;
};

// Slots: pointer to the environment handle, pointer to the connection handle, R1-R6.
struct AllocateHandlesRequest {
  ModuleHandles* handles = nullptr;
};
// Slots: the two handles, the data-source name, its length, the user id, its length, the
// password, its length, R1-R6.
struct ConnectRequest {
  ModuleHandles handles;
  ModuleText dataSourceName;
  ModuleText userId;
  ModuleText password;
};
// Slots: the two handles, then for the data-source name, the user id and the password a
// pointer to the text pointer and a pointer to its u32 length, then a pointer to the u8
// cancelled flag, R1-R6. Once the request returns, each text holds what the module left
// there, with its length cut to the block it lies in; a block the module put in place of
// the caller's text is the caller's to free.
struct ChooseSettingsRequest {
  ModuleHandles handles;
  ModuleTextInOut dataSourceName;
  ModuleTextInOut userId;
  ModuleTextInOut password;
  std::uint8_t cancelled = 0;
};
// Slots: the two handles, R1-R6.
struct DisconnectRequest {
  ModuleHandles handles;
};
// Slots: pointer to the environment handle, pointer to the connection handle, R1-R6.
struct FreeHandlesRequest {
  ModuleHandles* handles = nullptr;
};

// Slots: the two handles, the data-source name, its length, the first statement, its
// length, the second statement (or null), its length, the placeholder table (or null), its
// number of entries, pointer to the result-block pointer, pointer to its u32 length, R1-R6.
// With reply 0 the result block is the caller's (free it with DisposePtr) and its length
// lies within it; otherwise it is freed and comes back null.
struct ExecuteRequest {
  ModuleHandles handles;
  ModuleText dataSourceName;
  ModuleText firstStatement;
  ModuleText secondStatement;  // bytes null: no second statement
  const PlaceholderEntry* table = nullptr;
  std::uint32_t entryCount = 0;
  unsigned char* result = nullptr;
  std::uint32_t resultLength = 0;
  // HTTP only: receives the module's message text when it sent one (and is cleared
  // otherwise); not wanted when null.
  PMString* moduleMessage = nullptr;
};

// --- The requests -----------------------------------------------------------------------------

// Each sends one request and answers true when it was delivered (`result` came back 0),
// copying the reply word to *reply when reply is given.

// The probes: delivered means the module is installed. The two values are 0 and 0 when the
// source kind is resolved.
bool ProbeODBCModule(std::int64_t first = 0, std::int64_t second = 0,
                     std::uint16_t* reply = nullptr);
bool ProbeHTTPModule(std::int64_t first = 0, std::int64_t second = 0,
                     std::uint16_t* reply = nullptr);

// The item at *index of the named source. Slots: pointer to the i32 index, the name, its
// length, pointer to the text-block pointer, pointer to the u32 length. With delivery and
// reply 0, *text is a new block the caller frees (DisposePtr) and *textLength lies within
// it; otherwise *text is null and *textLength 0.
bool ODBCModuleEnumItems(std::int32_t* index, const unsigned char* name, std::uint32_t nameLength,
                         unsigned char** text, std::uint32_t* textLength,
                         std::uint16_t* reply = nullptr);
bool HTTPModuleEnumItems(std::int32_t* index, const unsigned char* name, std::uint32_t nameLength,
                         unsigned char** text, std::uint32_t* textLength,
                         std::uint16_t* reply = nullptr);

bool OdbcModuleCall(AllocateHandlesRequest& request, std::uint16_t* reply = nullptr);
bool OdbcModuleCall(ConnectRequest& request, std::uint16_t* reply = nullptr);
bool OdbcModuleCall(ChooseSettingsRequest& request, std::uint16_t* reply = nullptr);
bool OdbcModuleCall(DisconnectRequest& request, std::uint16_t* reply = nullptr);
bool OdbcModuleCall(FreeHandlesRequest& request, std::uint16_t* reply = nullptr);
// The execute request's reply is a signed code.
bool OdbcModuleCall(ExecuteRequest& request, std::int16_t* reply = nullptr);

bool HttpModuleCall(AllocateHandlesRequest& request, std::uint16_t* reply = nullptr);
bool HttpModuleCall(ConnectRequest& request, std::uint16_t* reply = nullptr);
bool HttpModuleCall(ChooseSettingsRequest& request, std::uint16_t* reply = nullptr);
bool HttpModuleCall(DisconnectRequest& request, std::uint16_t* reply = nullptr);
bool HttpModuleCall(FreeHandlesRequest& request, std::uint16_t* reply = nullptr);
bool HttpModuleCall(ExecuteRequest& request, std::int16_t* reply = nullptr);

// The same requests to the module of a source kind.
bool DataModuleCall(DataModule module, AllocateHandlesRequest& request,
                    std::uint16_t* reply = nullptr);
bool DataModuleCall(DataModule module, ConnectRequest& request, std::uint16_t* reply = nullptr);
bool DataModuleCall(DataModule module, ChooseSettingsRequest& request,
                    std::uint16_t* reply = nullptr);
bool DataModuleCall(DataModule module, DisconnectRequest& request, std::uint16_t* reply = nullptr);
bool DataModuleCall(DataModule module, FreeHandlesRequest& request, std::uint16_t* reply = nullptr);
bool DataModuleCall(DataModule module, ExecuteRequest& request, std::int16_t* reply = nullptr);

// --- On top of the requests --------------------------------------------------------------------

// Three 256-byte length-prefixed strings: the settings of one ODBC or HTTP connection.
struct ConnectionSettings {
  unsigned char dataSourceName[256];
  unsigned char userId[256];
  unsigned char password[256];
};
static_assert(sizeof(ConnectionSettings) == 768);

// Lets the user choose the connection settings in the module's dialog, starting from those
// of the named definition of the current DDF. When the user chose, the settings receive
// the choice (each text cut at 255 bytes) and *cancelled is 0; when the user cancelled,
// *cancelled is 1, the settings are untouched and no error is answered. Errors:
// kErrOdbcHandles (kErrHttpHandles) when no handles could be had, kErrSettingsNotChosen
// when the dialog failed. The module reads the definition's texts where they are, so
// nothing is taken from the pool. Text blocks the module hands back are wiped and freed.
std::int16_t ChooseOdbcConnection(BlockPool* pool, ConstStr255Param definitionName,
                                  ConnectionSettings* settings, std::uint8_t* cancelled,
                                  std::int16_t err);
std::int16_t ChooseHttpConnection(BlockPool* pool, ConstStr255Param definitionName,
                                  ConnectionSettings* settings, std::uint8_t* cancelled,
                                  std::int16_t err);

// Runs a statement without placeholders (a prologue or an epilogue): true when it was
// delivered and answered 0. What it returns is not used.
bool ExecuteModuleStatement(DataModule module, const ModuleHandles& handles,
                            ModuleText dataSourceName, ModuleText statement);
// Runs the row-count statement and reads its returned text (at most its first 255 bytes)
// as a decimal number by the host's number conversion; no number, or a negative one, gives
// 0. False, with *count 0, when the request failed.
bool ExecuteModuleRowCount(DataModule module, const ModuleHandles& handles,
                           ModuleText dataSourceName, ModuleText statement, std::uint32_t* count);

// What a fetch's execute reply means.
enum class ModuleFetchOutcome : std::uint8_t {
  kData,        // 0: the result block holds the value
  kNoRecord,    // no record matches
  kStop,        // the module asks the caller to stop
  kBadRequest,  // the request itself is wrong
  kFailed,      // any other code: the execute error of the module
};
ModuleFetchOutcome ClassifyModuleFetchReply(DataModule module, std::int16_t reply);

// The HTTP replies after which the module's message text is shown.
inline constexpr std::int16_t kHttpReplyStopWithMessage1 = -10044;
inline constexpr std::int16_t kHttpReplyStopWithMessage2 = -10047;

// Sends a fetch's execute request and maps its reply. The outputs start as null, 0 and
// kFailed. With kData, *bytes is the returned block (the caller frees it; null when the
// module returned none) holding *length bytes. Answers kErrOdbcExecute (kErrHttpExecute)
// when the request was not delivered or answered with an unknown code. When the HTTP
// module stops with -10044 or -10047 and sent a message text, that text is shown in an
// error alert and the reply becomes the run's last error.
std::int16_t ExecuteModuleFetch(DataModule module, const ModuleHandles& handles,
                                ModuleText dataSourceName, ModuleText firstStatement,
                                ModuleText secondStatement, const PlaceholderEntry* table,
                                std::uint32_t entryCount, unsigned char** bytes,
                                std::uint32_t* length, ModuleFetchOutcome* outcome,
                                std::int16_t err);

// Asks for the items of a source by a running index from 0, handing each item's bytes to
// the visitor (its block is freed afterwards), until a request fails or replies non-zero.
// A module that never stops is cut off after kMaxModuleItems items. Answers the number of
// items visited.
inline constexpr std::int32_t kMaxModuleItems = 65536;
std::int32_t ForEachModuleItem(
    DataModule module, const unsigned char* name, std::uint32_t nameLength,
    const std::function<void(const unsigned char* bytes, std::uint32_t length)>& visit);

// --- The placeholder table of a fetch ----------------------------------------------------------

// One placeholder for the module to replace in the statements.
struct PlaceholderEntry {
  const char* name;
  std::uint32_t nameLength;
  std::uint8_t pad12[4];
  const unsigned char* value;
  std::uint32_t valueLength;
  std::uint8_t reserved[20];
};
static_assert(sizeof(PlaceholderEntry) == 48);
static_assert(offsetof(PlaceholderEntry, nameLength) == 8);
static_assert(offsetof(PlaceholderEntry, value) == 16);
static_assert(offsetof(PlaceholderEntry, valueLength) == 24);

inline constexpr std::uint32_t kMaxPlaceholderEntries = 16;
inline constexpr std::uint32_t kLabelTreeTextMax = 1023;

// The table with the texts it makes itself. Its entries point into it and into the
// request's texts, so it is built where it is used and not copied.
struct PlaceholderTable {
  PlaceholderEntry entries[kMaxPlaceholderEntries];
  std::uint32_t count;
  unsigned char searchText[3 * 256];
  std::uint32_t searchTextLength;
  char recordNumberText[16];
  char labelTreeText[kLabelTreeTextMax + 1];

  PlaceholderTable() = default;
  PlaceholderTable(const PlaceholderTable&) = delete;
  PlaceholderTable& operator=(const PlaceholderTable&) = delete;
};

// Fills the table from the request in its fixed order, with an entry only for the texts
// the request gives, except that "<SEARCH_KEY>", "<RECORD_NUMBER>" and "<SEQUENCE_NUMBER>"
// are always there. The search text is the key alone, or with the search-criteria flag the
// key between the criteria's enabled prefix and suffix. The label-tree pairs are written as
// name:value; one after the other, at most kLabelTreeTextMax bytes.
void BuildPlaceholderTable(const LinkFetchRequest& request, PlaceholderTable* table);
