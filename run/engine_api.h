// The engine API: how sibling modules drive the engine. A sibling reaches one of the two
// module interfaces on the session (run/module_classes.h) and hands it a ModuleMessage; the
// message goes to ModuleApiDispatch, which decodes the opcode, switches the product mode
// where the opcode belongs to one, runs the engine operation and writes the outcome into
// the message and the sender's blocks.
//
// The message's `params` points at the sender's caller record (core/sibling_modules.h) and
// `extra` at its argument block; both belong to the sender and are read and written in
// place. The engine API reads more of the caller record than the shared shape names, so its
// fields are reached here by offset, with the accessors below (which the sender side uses
// too: they are header-only).
//
// Messages arrive on the host's user-interface thread between idle ticks, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "run/api_slot_kinds.h"

class IDocument;
class ISelectionManager;

// --- The caller record as the engine API reads it --------------------------------------------

inline constexpr std::size_t kCallerResult = 0;         // i32: the operation's status
inline constexpr std::size_t kCallerInputIndex = 32;    // u32
inline constexpr std::size_t kCallerFieldNumber = 36;   // i32
inline constexpr std::size_t kCallerClearedBytes = 40;  // 8 bytes
inline constexpr std::size_t kCallerDeleteLine = 49;    // u8
inline constexpr std::size_t kCallerNoData = 52;        // i32
inline constexpr std::size_t kCallerName = 56;          // 256 bytes: Str255, or a C path
inline constexpr std::size_t kCallerNameSize = 256;
inline constexpr std::size_t kCallerDocDefNameBuffer = 320;  // pointer to a Str255, or null
inline constexpr std::size_t kCallerCount = 344;             // u32
inline constexpr std::size_t kCallerHeaderFlag = 352;        // u16
inline constexpr std::size_t kCallerCountError = 354;        // u16
inline constexpr std::size_t kCallerFlag = 356;              // u8
inline constexpr std::size_t kCallerModuleCode = 360;        // u32
static_assert(offsetof(ModuleCallerRecord, callerModule) == kCallerModuleCode);

template <class T>
T ReadBlockField(const void* block, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof value);
  return value;
}
template <class T>
void WriteBlockField(void* block, std::size_t offset, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof value);
}
inline unsigned char* BlockBytes(void* block, std::size_t offset) {
  return static_cast<unsigned char*>(block) + offset;
}
inline const unsigned char* BlockBytes(const void* block, std::size_t offset) {
  return static_cast<const unsigned char*>(block) + offset;
}

// A status goes into the caller record as a 32-bit value, sign-extended from 16 bits.
inline void SetCallerStatus(ModuleCallerRecord* caller, std::int16_t status) {
  WriteBlockField<std::int32_t>(caller, kCallerResult, status);
}
inline std::int32_t CallerStatus(const ModuleCallerRecord* caller) {
  return ReadBlockField<std::int32_t>(caller, kCallerResult);
}

// --- The argument block as the engine API reads it -------------------------------------------

// F0 to F4: the bytes at 0 to 4. B1 to B4: the i32 values at 100 to 112. A1, A2, ...: the
// pointer slots from 584 on.
inline constexpr std::size_t kArgFlagCount = 5;
inline constexpr std::size_t kArgValuesOffset = 100;
inline constexpr std::size_t kArgValueCount = 4;

// The opcode 525 block: the request and its answer share the block.
inline constexpr std::size_t kFetchBlockLocate = 0;             // u8 in
inline constexpr std::size_t kFetchBlockDataLength = 100;       // i32 out
inline constexpr std::size_t kFetchBlockRecord = 104;           // i32 in (1-based; 0 or less: key)
inline constexpr std::size_t kFetchBlockPathLength = 104;       // i32 out, after the record is read
inline constexpr std::size_t kFetchBlockData = 584;             // pointer out
inline constexpr std::size_t kFetchBlockPath = 592;             // pointer out
inline constexpr std::size_t kFetchBlockKey = 904;              // Str255 in
inline constexpr std::size_t kFetchBlockSearchCriteria = 1160;  // Str255 in

// A read of a slot, flag or value that the opcode's row does not name as read (or a slot
// read as a type its kind does not take). Builds with VTD_CHECK_API_SLOTS abort, naming
// the opcode, the slot and both kinds; other builds do nothing unless a test asked to hear
// of it.
struct ApiSlotMismatch {
  std::int32_t opcode;
  char area;  // 'A' a slot, 'F' a flag byte, 'B' a value
  std::size_t n;
  ApiSlot slot;  // what the row names (kNone for a flag or value it does not name)
  ApiRead read;
};
void ReportApiSlotMismatch(const ApiSlotMismatch& mismatch);
using ApiSlotMismatchHandler = void (*)(const ApiSlotMismatch& mismatch);
// A test's handler hears every mismatch instead (in every build); null restores the default.
void SetApiSlotMismatchHandlerForTesting(ApiSlotMismatchHandler handler);

// The sender's arguments as an operation sees them. A missing block reads as all pointers
// null and all values 0. Made by the dispatcher with the opcode's row, every read is
// checked against the row (null block or not); made with a block only, nothing is checked.
class ApiArgs {
 public:
  explicit ApiArgs(ModuleArgumentBlock* block) : block_(block) {}
  ApiArgs(ModuleArgumentBlock* block, const ApiSlotRow* row) : block_(block), row_(row) {}

  ModuleArgumentBlock* Block() const { return block_; }
  // An, counted from 1; null past the block's slots.
  template <class T = void>
  T* Pointer(std::size_t n) const {
    if (row_) CheckSlot(n, ApiReadOf<T>());
    if (!block_ || n < 1 || n > kModuleArgumentSlotCount) return nullptr;
    return static_cast<T*>(block_->slots[n - 1].pointer);
  }
  // Fn, counted from 0.
  std::uint8_t Flag(std::size_t n) const {
    if (row_) CheckFlag(n);
    return block_ && n < kArgFlagCount ? block_->reserved[n] : 0;
  }
  // Bn, counted from 1.
  std::int32_t Value(std::size_t n) const {
    if (row_) CheckValue(n);
    if (!block_ || n < 1 || n > kArgValueCount) return 0;
    return ReadBlockField<std::int32_t>(block_, kArgValuesOffset + 4 * (n - 1));
  }

 private:
  void CheckSlot(std::size_t n, ApiRead read) const;
  void CheckFlag(std::size_t n) const;
  void CheckValue(std::size_t n) const;

  ModuleArgumentBlock* block_;
  const ApiSlotRow* row_ = nullptr;
};

// An output slot the sender gave, reset to its empty value before an operation fills it (a
// null slot is skipped); answers the slot.
template <class T>
T* ClearOutput(T* out) {
  if (out) *out = T{};
  return out;
}

// --- Documents a sender names --------------------------------------------------------------

// The document a sender's reference names, opened: an invalid reference (or none) names the
// front document; a reference its database does not hold names none.
InterfacePtr<IDocument> ApiDocument(const UIDRef* reference);
// The reference given when it is valid, else the front document's (invalid without one).
UIDRef DocumentOrFront(const UIDRef* document);
// The front document's selection; null without a front document.
ISelectionManager* FrontSelection();

// --- Status codes of the engine API ----------------------------------------------------------

inline constexpr std::int16_t kApiDone = 0;
inline constexpr std::int16_t kApiNothing = 1;  // nothing found or nothing to do
inline constexpr std::int16_t kApiFailed = -1;  // failed as a whole, or an argument is missing
inline constexpr std::int16_t kApiNoDefinition = -6002;
inline constexpr std::int16_t kApiDefinitionNotTaken = -6003;  // or the source sync failed
inline constexpr std::int16_t kApiNoDocument = -6005;
inline constexpr std::int16_t kApiNoExtractionRecord = -6006;
inline constexpr std::int16_t kApiOutOfMemory = -6007;
inline constexpr std::int16_t kApiSelectTransTableFailed = -6011;
inline constexpr std::int16_t kApiDataTransTableFailed = -6015;
inline constexpr std::int16_t kApiCountFailed = -6017;
inline constexpr std::int16_t kApiOpenFailed = -6018;
inline constexpr std::int16_t kApiControlBoxesFailed = -6019;
inline constexpr std::int16_t kApiDriverNotRegistered = -6021;
inline constexpr std::int16_t kApiBuildRunning = -6022;  // or no build armed, for a start
inline constexpr std::int16_t kApiModeUnavailable = -6023;
inline constexpr std::int16_t kApiNoLinks = -6024;
inline constexpr std::int16_t kApiNoSuchFolder = -6025;  // or a path that does not fit its slot
inline constexpr std::int16_t kApiBadRange = -6026;
inline constexpr std::int16_t kApiFoldersFull = -6027;
inline constexpr std::int16_t kApiLinkListFailed = -6028;
inline constexpr std::int16_t kApiNoValue = -6029;
inline constexpr std::int16_t kApiAffixTooLong = -6031;
inline constexpr std::int16_t kApiPagesPerFileTooMany = -6032;
inline constexpr std::int16_t kApiExtensionWithoutCode = -6033;
inline constexpr std::int16_t kApiEmptyExtension = -6034;
inline constexpr std::int16_t kApiExtensionTooLong = -6035;
inline constexpr std::int16_t kApiNoSuchFormatCode = -6036;
inline constexpr std::int16_t kApiSeparatorTooLong = -6037;
inline constexpr std::int16_t kApiBadPassSelection = -6038;
inline constexpr std::int16_t kApiBadCopyFitMethod = -6039;
inline constexpr std::int16_t kApiBadDdfResetCode = -6040;
inline constexpr std::int16_t kApiBadPrefsResetCode = -6041;
inline constexpr std::int16_t kApiNoRecord = -6042;  // past the data, or a fetch without data
inline constexpr std::int16_t kApiNoRule = -6046;
inline constexpr std::int16_t kApiFieldNumberBeyond = -6048;
inline constexpr std::int16_t kApiNoFieldOfName = -6049;
inline constexpr std::int16_t kApiRulesModuleAbsent = -6050;
inline constexpr std::int16_t kApiNoRunMessage = -6052;
// The source answered state 2, 3 or 4 when the definition was synchronised with it.
inline constexpr std::int16_t kApiSyncState2 = -6053;
inline constexpr std::int16_t kApiSyncState3 = -6054;
inline constexpr std::int16_t kApiSyncState4 = -6055;
// The source answered state -5, -6 or -7 when it was opened.
inline constexpr std::int16_t kApiOpenState5 = -6066;
inline constexpr std::int16_t kApiOpenState6 = -6067;
inline constexpr std::int16_t kApiOpenState7 = -6068;
inline constexpr std::int16_t kApiNoJobEntry = -6070;
inline constexpr std::int16_t kApiEmptySearchName = -6072;
inline constexpr std::int16_t kApiNoSearchRecord = -6073;
inline constexpr std::int16_t kApiNoResultRecord = -6074;
inline constexpr std::int16_t kApiSearchValueFailed = -6075;
inline constexpr std::int16_t kApiResultValueFailed = -6076;
inline constexpr std::int16_t kApiBadBoundsKind = -6077;
inline constexpr std::int16_t kApiBoundsFailed = -6078;
inline constexpr std::int16_t kApiBadRangeCode = -6081;

// --- Opcodes the data job and its tests name -------------------------------------------------

inline constexpr std::int32_t kApiOpOpenDataFile = 503;
inline constexpr std::int32_t kApiOpExtractionRecordAt = 512;
inline constexpr std::int32_t kApiOpFetchRecordData = 525;
inline constexpr std::int32_t kApiOpDefinitionNames = 528;
inline constexpr std::int32_t kApiOpRecordCount = 529;
inline constexpr std::int32_t kApiOpSelectDefinitionPR = 558;
inline constexpr std::int32_t kApiOpSelectionTargetFrames = 580;
inline constexpr std::int32_t kApiOpSelectionFrameLink = 581;
inline constexpr std::int32_t kApiOpExtractionRecordType = 584;
inline constexpr std::int32_t kApiOpFieldNameNumber = 595;
inline constexpr std::int32_t kApiOpSelectDefinition = 1207;
inline constexpr std::int32_t kApiOpFetchRecordNumberData = 1208;
inline constexpr std::int32_t kApiOpOpenDataFileForRun = 1209;
inline constexpr std::int32_t kApiOpFieldNameNumberAlt = 1237;
inline constexpr std::int32_t kApiOpFetchRecordNumberDataPR = 1238;
inline constexpr std::int32_t kApiOpExportDdf = 1404;
inline constexpr std::int32_t kApiOpLoadDdf = 1405;
inline constexpr std::int32_t kApiOpReselectDefinition = 2025;
inline constexpr std::int32_t kApiOpRuleContextPR = 566;
inline constexpr std::int32_t kApiOpRuleContext = 1203;
inline constexpr std::int32_t kApiOpExpandParams = 1275;
inline constexpr std::int32_t kApiOpSetRecordRange = 506;
inline constexpr std::int32_t kApiOpArmBuild = 508;
inline constexpr std::int32_t kApiOpSetRecordRangeText = 610;
inline constexpr std::int32_t kApiOpGetBuildStatus = 1206;
inline constexpr std::int32_t kApiOpBuildDocumentFile = 1212;
inline constexpr std::int32_t kApiOpShowAlerts = 1213;
inline constexpr std::int32_t kApiOpPrepareDocumentPass = 550;
inline constexpr std::int32_t kApiOpSetPassPageRange = 560;
inline constexpr std::int32_t kApiOpStartDocumentPass = 562;
inline constexpr std::int32_t kApiOpGetPassStatus = 567;

// --- The opcode table ------------------------------------------------------------------------

enum class ApiDispatchKind : std::uint8_t {
  kTop,       // handled at once: no preset -1, no mode switch
  kRequest,   // an engine request: preset -1, needs the caller record
  kVariable,  // an engine request in the variable-data mode
  kPricing,   // an engine request in the pricing mode
};

// The operation of an opcode. It writes into the caller record what its opcode answers; an
// engine request is only run with a caller record.
using ApiOperation = void(ModuleCallerRecord* caller, const ApiArgs& args);

struct ApiOpcodeEntry {
  std::int32_t opcode;
  ApiDispatchKind kind;
  // A reference, so that the table cannot hold an entry without its operation.
  ApiOperation& operation;
};

// The table's entry of the opcode, or null for an opcode outside it.
const ApiOpcodeEntry* FindApiOpcode(std::int32_t opcode);

// --- Dispatch --------------------------------------------------------------------------------

// Handles one message: result 0 for a top-level opcode and for one outside the table; for
// an engine request -1 until it is handled (it stays -1 without a caller record), then 0.
// A pending engine error word is reported after the request and cleared.
void ModuleApiDispatch(ModuleMessage* message);

// --- The asynchronous answer -----------------------------------------------------------------

// The reply a request that finishes on later idle ticks sends to the module that asked.
struct ModuleReplyBlock {
  std::int32_t resultCode;
  std::int32_t opcode;  // of the request being answered
  std::uint8_t flag;
  std::uint8_t rest[16104 - 9];
};
static_assert(sizeof(ModuleReplyBlock) == 16104);
static_assert(offsetof(ModuleReplyBlock, opcode) == 4);
static_assert(offsetof(ModuleReplyBlock, flag) == 8);

// The one reply block of the process.
ModuleReplyBlock& ApiReplyBlock();
// The module code to answer; 0 when none.
std::uint32_t& RememberedCaller();
// What the requests that finish later do first: remember the sender's module code and
// start a cleared reply for the opcode.
void RememberApiCaller(const ModuleCallerRecord* caller, std::int32_t opcode);
