/*
 * Turns typed requests into argument blocks for the ODBC and HTTP data modules, sends them through
 * VORACallModule and brings the answers back. A ModuleCodes entry picks module, opcodes and error
 * codes, RequestBlock fills the slots in call order, and the Call overloads settle who owns what
 * the module returns. Two answers are kept apart throughout: whether the module was reached, and
 * the reply word it then gave. On top of this sit choosing a connection, plain statements,
 * fetches, item lists and the placeholder table.
 */
#include "data/module_clients.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/messages.h"
#include "core/module_gateway.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "run/run_queries.h"

namespace {

// The codes and opcodes of one data module.
struct ModuleCodes {
  std::uint32_t moduleCode;
  // Bounds the number of slots a request to this module may fill.
  std::size_t blockSize;
  std::int32_t probe;
  std::int32_t allocate;
  std::int32_t connect;
  std::int32_t choose;
  std::int32_t disconnect;
  std::int32_t freeHandles;
  std::int32_t listItems;
  std::int32_t execute;
  // Returned by ChooseConnection when the handles cannot be allocated.
  std::int16_t handlesErr;
  // Returned by ExecuteModuleFetch when the call was not delivered or its reply counts as kFailed.
  std::int16_t executeErr;
};

// The values are matched to the fields by position alone. The eight opcodes share one type, so two
// in the wrong order would still compile and send the wrong request.
constexpr ModuleCodes kOdbcCodes = {
    kModuleOdbcData,  kOdbcArgumentBlockSize, kOdbcOpProbe,      kOdbcOpAllocateHandles,
    kOdbcOpConnect,   kOdbcOpChooseSettings,  kOdbcOpDisconnect, kOdbcOpFreeHandles,
    kOdbcOpListItems, kOdbcOpExecute,         kErrOdbcHandles,   kErrOdbcExecute};
constexpr ModuleCodes kHttpCodes = {
    kModuleHttpData,  kHttpArgumentBlockSize, kHttpOpProbe,      kHttpOpAllocateHandles,
    kHttpOpConnect,   kHttpOpChooseSettings,  kHttpOpDisconnect, kHttpOpFreeHandles,
    kHttpOpListItems, kHttpOpExecute,         kErrHttpHandles,   kErrHttpExecute};

// Whatever is not kHttp gets the ODBC codes. The result refers to one of the two constants above,
// so its address also tells which module is meant; the execute request relies on that.
const ModuleCodes& CodesOf(DataModule module) {
  return module == DataModule::kHttp ? kHttpCodes : kOdbcCodes;
}

void FreeResultCells(DataModuleResultCells& cells) {
  DisposePtr(cells.textR2);
  DisposePtr(cells.textR5);
  cells.textR2 = nullptr;
  cells.textR5 = nullptr;
}

// One request's block. It is the larger HTTP block for both modules: all of it is zeroed,
// and an ODBC request never uses a slot beyond the ODBC block.
class RequestBlock {
 public:
  explicit RequestBlock(const ModuleCodes& codes) : codes_(codes) {
    std::memset(&block_, 0, sizeof(block_));
    block_.version = kDataModuleBlockVersion;
  }

  // Each call fills the next slot, so the order of the calls is the argument layout the module
  // reads. A changed order is a changed request.
  void Value(std::uint64_t value) { Next().value = static_cast<std::int64_t>(value); }
  // The const is dropped because one slot type carries both inputs and the addresses of cells the
  // module writes to.
  void Pointer(const void* pointer) { Next().pointer = const_cast<void*>(pointer); }
  // Takes two slots, the address first and then the length; the bytes are not copied and must stay
  // valid until Send returns.
  void Text(const ModuleText& text) {
    Pointer(text.bytes);
    Value(text.length);
  }
  // Passes the handles by value, for requests that only use them.
  void Handles(const ModuleHandles& handles) {
    Value(handles.environment);
    Value(handles.connection);
  }
  // For the requests that hand the handles back.
  void HandlePointers(ModuleHandles* handles) {
    Pointer(&handles->environment);
    Pointer(&handles->connection);
  }
  // Takes six slots, R1 to R6 in order. The cells must outlive Send, since the block holds their
  // addresses.
  void Results(DataModuleResultCells& cells) {
    Pointer(&cells.wordR1);
    Pointer(&cells.textR2);
    Pointer(&cells.wordR3);
    Pointer(&cells.wordR4);
    Pointer(&cells.textR5);
    Pointer(&cells.wordR6);
  }

  // True when the module answered `result` 0.
  bool Send(std::int32_t opcode) {
    // The message starts out with kModuleResultUnanswered, and delivery needs both a 0 from the
    // call itself and a 0 in the message's result.
    ModuleMessage message = MakeModuleMessage(opcode, &block_, nullptr, kModuleResultUnanswered);
    return VORACallModule(codes_.moduleCode, &message) == 0 && message.result == 0;
  }
  // The same, copying the reply word to *reply when it was delivered and reply is given.
  bool Send(std::int32_t opcode, std::uint16_t* reply) {
    // True means only that the module answered. Its own verdict is the reply word, so callers test
    // both; *reply keeps its former value when nothing was delivered.
    const bool delivered = Send(opcode);
    if (delivered && reply) *reply = block_.reply;
    return delivered;
  }
  // For the requests whose result cells are only freed: the cells go behind the arguments
  // and whatever the module left in them is freed once it answered.
  bool SendWithResults(std::int32_t opcode, std::uint16_t* reply) {
    DataModuleResultCells cells;
    Results(cells);
    const bool delivered = Send(opcode, reply);
    FreeResultCells(cells);
    return delivered;
  }
  std::uint16_t Reply() const { return block_.reply; }

 private:
  ModuleArgumentSlot& Next() {
    // The requests are fixed; one that outgrew its module's block is a programming error.
    const std::size_t capacity = (codes_.blockSize - kDataModuleSlotsOffset) / 8;
    if (used_ >= capacity) std::abort();
    return block_.slots[used_++];
  }

  const ModuleCodes& codes_;
  HttpArgumentBlock block_;
  std::size_t used_ = 0;
};

// A length a module claims for a block it handed over, cut to what the block holds. A
// block the memory service did not give has no known size and yields nothing.
std::uint32_t LengthWithin(const void* block, std::uint64_t claimed) {
  // A claim of 500 for a block of 120 bytes gives 120; a claim of 50 gives 50. The minimum is
  // taken in 64 bits, before the cast, so a huge claim is not first cut down to a small number.
  if (!block) return 0;
  const std::uint64_t size = GetPtrSize(const_cast<void*>(block));
  return static_cast<std::uint32_t>(std::min(claimed, size));
}

// Passwords must not linger in freed memory.
void Wipe(void* bytes, std::size_t count) {
  // Through a volatile pointer the writes must be carried out; plain stores to memory that is
  // about to be freed could be optimized away.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  for (std::size_t i = 0; i < count; ++i) p[i] = 0;
}

bool Probe(const ModuleCodes& codes, std::int64_t first, std::int64_t second,
           std::uint16_t* reply) {
  RequestBlock block(codes);
  // The trip through unsigned keeps the bits, so a negative argument reaches the slot as the same
  // negative number.
  block.Value(static_cast<std::uint64_t>(first));
  block.Value(static_cast<std::uint64_t>(second));
  return block.Send(codes.probe, reply);
}

bool EnumItems(const ModuleCodes& codes, std::int32_t* index, const unsigned char* name,
               std::uint32_t nameLength, unsigned char** text, std::uint32_t* textLength,
               std::uint16_t* reply) {
  // The module writes to these locals, not to the caller's variables, so that *text and
  // *textLength are set only after the answer has been judged.
  unsigned char* item = nullptr;
  std::uint32_t itemLength = 0;
  RequestBlock block(codes);
  block.Pointer(index);
  block.Pointer(name);
  block.Value(nameLength);
  block.Pointer(&item);
  block.Pointer(&itemLength);
  const bool delivered = block.Send(codes.listItems, reply);
  // Only a delivered answer with reply 0 hands the block to the caller, who must then free it.
  // Otherwise a block the module may have left is freed here and the caller gets null and 0.
  if (delivered && block.Reply() == 0) {
    *text = item;
    *textLength = LengthWithin(item, itemLength);
  } else {
    DisposePtr(item);
    *text = nullptr;
    *textLength = 0;
  }
  return delivered;
}

bool Call(const ModuleCodes& codes, AllocateHandlesRequest& request, std::uint16_t* reply) {
  RequestBlock block(codes);
  // The module gets the addresses of the caller's handles and fills them in place.
  block.HandlePointers(request.handles);
  return block.SendWithResults(codes.allocate, reply);
}

bool Call(const ModuleCodes& codes, ConnectRequest& request, std::uint16_t* reply) {
  RequestBlock block(codes);
  // Fourteen slots in all: two handles, three texts of two slots each and the six result cells
  // that SendWithResults adds.
  block.Handles(request.handles);
  block.Text(request.dataSourceName);
  block.Text(request.userId);
  block.Text(request.password);
  return block.SendWithResults(codes.connect, reply);
}

// A text the module may have replaced: its own block is bounded by the block, the caller's
// text by the length it came in with.
void BoundReturnedText(ModuleTextInOut& text, const ModuleTextInOut& given) {
  // Null gives length 0. With the same address as before, a 10-byte text that comes back with
  // length 40 is cut to 10, since the caller's memory is known to hold no more. A new address is
  // measured by its own block.
  if (!text.bytes) {
    text.length = 0;
  } else if (text.bytes == given.bytes) {
    text.length = std::min(text.length, given.length);
  } else {
    text.length = LengthWithin(text.bytes, text.length);
  }
}

bool Call(const ModuleCodes& codes, ChooseSettingsRequest& request, std::uint16_t* reply) {
  // Taken before the module can write, as the block below holds the addresses of the request's own
  // fields. Without this copy a replaced text could not be told from the caller's.
  const ChooseSettingsRequest given = request;
  RequestBlock block(codes);
  block.Handles(request.handles);
  for (ModuleTextInOut* text : {&request.dataSourceName, &request.userId, &request.password}) {
    // Here the slots hold the address of the pointer and the address of the length, unlike Text,
    // so that the module can put a text of its own in place.
    block.Pointer(&text->bytes);
    block.Pointer(&text->length);
  }
  block.Pointer(&request.cancelled);
  const bool delivered = block.SendWithResults(codes.choose, reply);
  // Done even when the call failed, because the module may have changed the fields before it gave
  // up. Replaced blocks stay in the request, and freeing them is the caller's part.
  BoundReturnedText(request.dataSourceName, given.dataSourceName);
  BoundReturnedText(request.userId, given.userId);
  BoundReturnedText(request.password, given.password);
  return delivered;
}

bool Call(const ModuleCodes& codes, DisconnectRequest& request, std::uint16_t* reply) {
  RequestBlock block(codes);
  block.Handles(request.handles);
  return block.SendWithResults(codes.disconnect, reply);
}

bool Call(const ModuleCodes& codes, FreeHandlesRequest& request, std::uint16_t* reply) {
  RequestBlock block(codes);
  // By address, as in the allocate request, whereas disconnecting passes the handles by value.
  block.HandlePointers(request.handles);
  return block.SendWithResults(codes.freeHandles, reply);
}

bool Call(const ModuleCodes& codes, ExecuteRequest& request, std::int16_t* reply) {
  // The outputs are cleared first, so a request used again never shows the result or message of an
  // earlier call.
  request.result = nullptr;
  request.resultLength = 0;
  if (request.moduleMessage) request.moduleMessage->clear();
  unsigned char* result = nullptr;
  std::uint32_t resultLength = 0;
  DataModuleResultCells cells;
  RequestBlock block(codes);
  // Eighteen slots: two handles, three texts of two each, the table and its count, the addresses
  // of the result and its length, and six result cells.
  block.Handles(request.handles);
  block.Text(request.dataSourceName);
  block.Text(request.firstStatement);
  block.Text(request.secondStatement);
  block.Pointer(request.table);
  block.Value(request.entryCount);
  block.Pointer(&result);
  block.Pointer(&resultLength);
  block.Results(cells);
  // Plain Send instead of SendWithResults, because textR5 is still read below and must not be
  // freed before that.
  const bool delivered = block.Send(codes.execute);
  // The block keeps the reply as an unsigned word while the codes are negative: 55524 becomes
  // -10012.
  const auto code = static_cast<std::int16_t>(block.Reply());
  if (delivered && reply) *reply = code;
  if (delivered && code == 0) {
    // From here the result block belongs to the caller. In the other branch it is freed and
    // request.result stays null.
    request.result = result;
    request.resultLength = LengthWithin(result, resultLength);
  } else {
    DisposePtr(result);
  }
  // The text is picked up whatever the reply was, since a refusal may come with words for the
  // user. Comparing addresses works because codes refers to one of the two constants.
  if (delivered && &codes == &kHttpCodes && request.moduleMessage) {
    // wordR6 is the length claimed for textR5, so it is cut to the block like the other returned
    // lengths.
    const std::uint32_t length = LengthWithin(cells.textR5, cells.wordR6);
    if (length > 0) {
      request.moduleMessage->SetUtf8(
          std::string_view(reinterpret_cast<const char*>(cells.textR5), length));
      // The module's words are shown as they are, never looked up as a string key.
      request.moduleMessage->SetTranslatable(false);
    }
  }
  FreeResultCells(cells);
  return delivered;
}

// Copies a returned text into a 256-byte length-prefixed slot, cut at 255 bytes.
void CopyToSlot(unsigned char* slot, const ModuleTextInOut& text) {
  const std::uint32_t length = std::min<std::uint32_t>(text.length, kStr255Max);
  slot[0] = static_cast<unsigned char>(length);
  // An empty text may have a null address, which memcpy must not get. The slot then holds just the
  // length byte 0; bytes behind a shorter text are left as they were.
  if (length > 0) std::memcpy(slot + 1, text.bytes, length);
}

// The result points into the slot and nothing is copied. The slot must therefore outlive the
// request, and an unchanged address later shows that the module left the text alone.
ModuleTextInOut Lend(const unsigned char* slot) {
  return ModuleTextInOut{slot + 1, slot[0]};
}

// Allocates handles, offers the definition's stored settings to the module's choose request,
// copies the chosen texts to *settings and releases everything again. An earlier err is passed
// through with nothing touched. Cancelling gives 0 with *cancelled set to 1, so the caller must
// look at both before using *settings, which is filled only after a choice.
std::int16_t ChooseConnection(DataModule module, ConstStr255Param definitionName,
                              ConnectionSettings* settings, std::uint8_t* cancelled,
                              std::int16_t err) {
  if (err) return err;
  *cancelled = 0;
  const ModuleCodes& codes = CodesOf(module);
  ModuleHandles handles;
  AllocateHandlesRequest allocate{&handles};
  std::uint16_t reply = 0;
  // Nothing has been chosen or lent yet, so there are no texts to clear up on this way out.
  if (!Call(codes, allocate, &reply) || reply != 0) return codes.handlesErr;

  ChooseSettingsRequest choose;
  choose.handles = handles;
  RecordDefinition* definition = nullptr;
  FindRecordDefinition(definitionName, &definition, 0);
  // Without a definition the request goes out with the texts it was created with.
  if (definition) {
    const RecordDefinitionBody& body = definition->body;
    const bool http = module == DataModule::kHttp;
    const unsigned char* name = http ? body.httpDataSourceName : body.odbcDataSourceName;
    // The source name decides for all three: with an empty one, a stored user id and password are
    // not offered either.
    if (name[0] != 0) {
      choose.dataSourceName = Lend(name);
      choose.userId = Lend(http ? body.httpUserId : body.odbcUserId);
      choose.password = Lend(http ? body.httpPassword : body.odbcPassword);
    }
  }
  // Keeps the lent addresses, which the cleanup below needs to recognize the blocks that are not
  // the definition's.
  const ChooseSettingsRequest given = choose;

  std::int16_t result = 0;
  reply = 0;
  const bool chosen = Call(codes, choose, &reply) && reply == 0;
  *cancelled = choose.cancelled ? 1 : 0;
  // Three ways on: chosen fills the settings, cancelled leaves them alone with result 0, and a
  // failure without a cancel gives kErrSettingsNotChosen.
  if (chosen && !*cancelled) {
    // The copies must be made before the cleanup, which wipes and frees the blocks these texts may
    // point into.
    CopyToSlot(settings->password, choose.password);
    CopyToSlot(settings->userId, choose.userId);
    CopyToSlot(settings->dataSourceName, choose.dataSourceName);
    DisconnectRequest disconnect{handles};
    // The outcome is ignored: the settings are already copied and do not depend on it.
    Call(codes, disconnect, nullptr);
  } else if (!chosen && !*cancelled) {
    result = kErrSettingsNotChosen;
  }

  // The blocks the module put in place of the definition's texts are ours now; one block
  // may stand for several texts.
  const unsigned char* freed[3] = {};
  int freedCount = 0;
  const std::pair<ModuleTextInOut*, const ModuleTextInOut*> texts[] = {
      {&choose.password, &given.password},
      {&choose.userId, &given.userId},
      {&choose.dataSourceName, &given.dataSourceName}};
  for (const auto& [text, before] : texts) {
    // A text still at its lent address lies inside the definition, and wiping or freeing it would
    // damage the definition itself.
    if (!text->bytes || text->bytes == before->bytes) continue;
    // If the module returned one block for both user id and password, the second text is skipped
    // here; otherwise the block would be freed twice.
    if (std::find(freed, freed + freedCount, text->bytes) != freed + freedCount) continue;
    auto* block = const_cast<unsigned char*>(text->bytes);
    // Wipes by block size, not text length, so bytes behind a shortened text go too. It has to
    // come before DisposePtr.
    Wipe(block, GetPtrSize(block));
    DisposePtr(block);
    // The address is kept for comparison only and is not read through again.
    freed[freedCount++] = text->bytes;
  }

  // Reached after a choice, a cancel and a failure alike, so allocated handles do not outlive this
  // function. The outcome does not change the result.
  FreeHandlesRequest release{&handles};
  Call(codes, release, nullptr);
  return result;
}

}  // namespace

ModuleText ModuleTextOf(ConstStr255Param text) {
  if (!text) return ModuleText{};
  // The bytes 3, 'a', 'b', 'c' give the address of 'a' and length 3. The text is borrowed, so the
  // string must stay alive while the result is in use.
  return ModuleText{text + 1, text[0]};
}

// --- The requests ---------------------------------------------------------------------------

bool ProbeODBCModule(std::int64_t first, std::int64_t second, std::uint16_t* reply) {
  return Probe(kOdbcCodes, first, second, reply);
}
bool ProbeHTTPModule(std::int64_t first, std::int64_t second, std::uint16_t* reply) {
  return Probe(kHttpCodes, first, second, reply);
}

bool ODBCModuleEnumItems(std::int32_t* index, const unsigned char* name, std::uint32_t nameLength,
                         unsigned char** text, std::uint32_t* textLength, std::uint16_t* reply) {
  return EnumItems(kOdbcCodes, index, name, nameLength, text, textLength, reply);
}
bool HTTPModuleEnumItems(std::int32_t* index, const unsigned char* name, std::uint32_t nameLength,
                         unsigned char** text, std::uint32_t* textLength, std::uint16_t* reply) {
  return EnumItems(kHttpCodes, index, name, nameLength, text, textLength, reply);
}

// The request's type picks the Call overload, and this family fixes the module to ODBC. Reply may
// be null when the caller needs only to know about delivery.
bool OdbcModuleCall(AllocateHandlesRequest& request, std::uint16_t* reply) {
  return Call(kOdbcCodes, request, reply);
}
bool OdbcModuleCall(ConnectRequest& request, std::uint16_t* reply) {
  return Call(kOdbcCodes, request, reply);
}
bool OdbcModuleCall(ChooseSettingsRequest& request, std::uint16_t* reply) {
  return Call(kOdbcCodes, request, reply);
}
bool OdbcModuleCall(DisconnectRequest& request, std::uint16_t* reply) {
  return Call(kOdbcCodes, request, reply);
}
bool OdbcModuleCall(FreeHandlesRequest& request, std::uint16_t* reply) {
  return Call(kOdbcCodes, request, reply);
}
// Executing is the one request whose reply is signed, so its codes can be compared directly with
// the negative values in ClassifyModuleFetchReply.
bool OdbcModuleCall(ExecuteRequest& request, std::int16_t* reply) {
  return Call(kOdbcCodes, request, reply);
}

bool HttpModuleCall(AllocateHandlesRequest& request, std::uint16_t* reply) {
  return Call(kHttpCodes, request, reply);
}
bool HttpModuleCall(ConnectRequest& request, std::uint16_t* reply) {
  return Call(kHttpCodes, request, reply);
}
bool HttpModuleCall(ChooseSettingsRequest& request, std::uint16_t* reply) {
  return Call(kHttpCodes, request, reply);
}
bool HttpModuleCall(DisconnectRequest& request, std::uint16_t* reply) {
  return Call(kHttpCodes, request, reply);
}
bool HttpModuleCall(FreeHandlesRequest& request, std::uint16_t* reply) {
  return Call(kHttpCodes, request, reply);
}
bool HttpModuleCall(ExecuteRequest& request, std::int16_t* reply) {
  return Call(kHttpCodes, request, reply);
}

// For callers that learn the module only at run time; otherwise the same as the two families
// above.
bool DataModuleCall(DataModule module, AllocateHandlesRequest& request, std::uint16_t* reply) {
  return Call(CodesOf(module), request, reply);
}
bool DataModuleCall(DataModule module, ConnectRequest& request, std::uint16_t* reply) {
  return Call(CodesOf(module), request, reply);
}
bool DataModuleCall(DataModule module, ChooseSettingsRequest& request, std::uint16_t* reply) {
  return Call(CodesOf(module), request, reply);
}
bool DataModuleCall(DataModule module, DisconnectRequest& request, std::uint16_t* reply) {
  return Call(CodesOf(module), request, reply);
}
bool DataModuleCall(DataModule module, FreeHandlesRequest& request, std::uint16_t* reply) {
  return Call(CodesOf(module), request, reply);
}
bool DataModuleCall(DataModule module, ExecuteRequest& request, std::int16_t* reply) {
  return Call(CodesOf(module), request, reply);
}

// --- On top of the requests -------------------------------------------------------------------

std::int16_t ChooseOdbcConnection(BlockPool* /*pool*/, ConstStr255Param definitionName,
                                  ConnectionSettings* settings, std::uint8_t* cancelled,
                                  std::int16_t err) {
  return ChooseConnection(DataModule::kOdbc, definitionName, settings, cancelled, err);
}

std::int16_t ChooseHttpConnection(BlockPool* /*pool*/, ConstStr255Param definitionName,
                                  ConnectionSettings* settings, std::uint8_t* cancelled,
                                  std::int16_t err) {
  return ChooseConnection(DataModule::kHttp, definitionName, settings, cancelled, err);
}

namespace {

// Runs a statement without placeholders: true when it was delivered and answered 0. The
// result block it leaves in *request is the caller's to free.
bool RunPlainStatement(DataModule module, const ModuleHandles& handles, ModuleText dataSourceName,
                       ModuleText statement, ExecuteRequest* request) {
  request->handles = handles;
  request->dataSourceName = dataSourceName;
  request->firstStatement = statement;
  std::int16_t reply = 0;
  // Delivery is tested first, because the reply is set only by a delivered call and its starting 0
  // would pass for success.
  return DataModuleCall(module, *request, &reply) && reply == 0;
}

}  // namespace

bool ExecuteModuleStatement(DataModule module, const ModuleHandles& handles,
                            ModuleText dataSourceName, ModuleText statement) {
  ExecuteRequest request;
  const bool ok = RunPlainStatement(module, handles, dataSourceName, statement, &request);
  // The statement may have produced a result nobody here reads, but the block is still ours to
  // free.
  DisposePtr(request.result);
  return ok;
}

// Reads the count from the result's text, so "42" gives 42, while a negative number gives 0. True
// with *count 0 can also mean that the statement ran and returned no result, so 0 alone does not
// prove an empty table.
bool ExecuteModuleRowCount(DataModule module, const ModuleHandles& handles,
                           ModuleText dataSourceName, ModuleText statement, std::uint32_t* count) {
  *count = 0;
  ExecuteRequest request;
  const bool ok = RunPlainStatement(module, handles, dataSourceName, statement, &request);
  if (ok && request.result) {
    // At most 255 bytes are looked at, which is ample for a number and keeps an unexpectedly long
    // result from being converted whole.
    const std::uint32_t length = std::min<std::uint32_t>(request.resultLength, kStr255Max);
    const PMString text = PMString::FromPlatform(
        std::string_view(reinterpret_cast<const char*>(request.result), length));
    const std::int32_t number = text.GetAsNumber();
    *count = number > 0 ? static_cast<std::uint32_t>(number) : 0;
  }
  DisposePtr(request.result);
  return ok;
}

// The modules number their replies differently: -10012 is kNoRecord from HTTP but kFailed from
// ODBC, whose own code for it is -9012. A code not listed counts as kFailed, so a new reply has to
// be added under its module.
ModuleFetchOutcome ClassifyModuleFetchReply(DataModule module, std::int16_t reply) {
  if (reply == 0) return ModuleFetchOutcome::kData;
  if (module == DataModule::kHttp) {
    switch (reply) {
      case -10012:
        return ModuleFetchOutcome::kNoRecord;
      case -10047:
      case -10044:
      case -10043:
        return ModuleFetchOutcome::kStop;
      case -10042:
      case -10041:
      case -10009:
        return ModuleFetchOutcome::kBadRequest;
      default:
        return ModuleFetchOutcome::kFailed;
    }
  }
  switch (reply) {
    case -9012:
      return ModuleFetchOutcome::kNoRecord;
    case -9043:
      return ModuleFetchOutcome::kStop;
    case -9042:
    case -9041:
    case -9009:
      return ModuleFetchOutcome::kBadRequest;
    default:
      return ModuleFetchOutcome::kFailed;
  }
}

// Returns an error only when the call was not delivered or the reply counts as kFailed. The other
// outcomes, a missing record and a stop among them, return 0, so the caller must read *outcome
// before touching *bytes. With an incoming err none of the outputs is set.
std::int16_t ExecuteModuleFetch(DataModule module, const ModuleHandles& handles,
                                ModuleText dataSourceName, ModuleText firstStatement,
                                ModuleText secondStatement, const PlaceholderEntry* table,
                                std::uint32_t entryCount, unsigned char** bytes,
                                std::uint32_t* length, ModuleFetchOutcome* outcome,
                                std::int16_t err) {
  if (err) return err;
  *bytes = nullptr;
  *length = 0;
  *outcome = ModuleFetchOutcome::kFailed;
  const ModuleCodes& codes = CodesOf(module);

  PMString message;
  ExecuteRequest request;
  request.handles = handles;
  request.dataSourceName = dataSourceName;
  request.firstStatement = firstStatement;
  request.secondStatement = secondStatement;
  request.table = table;
  request.entryCount = entryCount;
  // Only the HTTP module's message is collected, so for ODBC there is nowhere to put one.
  request.moduleMessage = module == DataModule::kHttp ? &message : nullptr;
  std::int16_t reply = 0;
  // *outcome is still the kFailed set above, so it agrees with the error returned.
  if (!Call(codes, request, &reply)) return codes.executeErr;

  *outcome = ClassifyModuleFetchReply(module, reply);
  if (*outcome == ModuleFetchOutcome::kFailed) return codes.executeErr;
  // The block passes to the caller, who must free it. The other outcomes come from nonzero
  // replies, for which the Call has already freed the block.
  if (*outcome == ModuleFetchOutcome::kData) {
    *bytes = request.result;
    *length = request.resultLength;
    return 0;
  }
  // The module's own words are shown and the reply is recorded as the last error, yet the function
  // still returns 0; the caller learns of it through *outcome.
  if (module == DataModule::kHttp &&
      (reply == kHttpReplyStopWithMessage1 || reply == kHttpReplyStopWithMessage2) &&
      !message.empty()) {
    VORAErrorAlertPM(message);
    VORARunSetLastError(reply);
  }
  return 0;
}

// Asks for items 0, 1, 2 and so on until the module refuses one, and returns how many were
// visited. The count does not tell the end of the list from a failed call.
std::int32_t ForEachModuleItem(
    DataModule module, const unsigned char* name, std::uint32_t nameLength,
    const std::function<void(const unsigned char* bytes, std::uint32_t length)>& visit) {
  const ModuleCodes& codes = CodesOf(module);
  std::int32_t visited = 0;
  // The limit ends the loop even when a module never stops giving items.
  while (visited < kMaxModuleItems) {
    // The module gets the address of this copy, so whatever it writes there cannot disturb the
    // count.
    std::int32_t index = visited;
    unsigned char* text = nullptr;
    std::uint32_t textLength = 0;
    std::uint16_t reply = 0;
    // EnumItems has already freed the item on both failures, so leaving here leaks nothing.
    if (!EnumItems(codes, &index, name, nameLength, &text, &textLength, &reply) || reply != 0) {
      break;
    }
    // The bytes are valid only during the visit, as the block is freed right after; a visitor that
    // wants to keep them must copy them.
    visit(text, textLength);
    DisposePtr(text);
    ++visited;
  }
  return visited;
}

// --- The placeholder table --------------------------------------------------------------------

namespace {

// The bytes of a length-prefixed text in a slot of slotSize bytes.
ModuleText SlotText(const unsigned char* slot, std::size_t slotSize) {
  // A slot of 32 bytes whose length byte says 40 gives 31, the most that fits behind the length
  // byte.
  return ModuleText{slot + 1, std::min<std::uint32_t>(slot[0], slotSize - 1)};
}

// Does not check for room: dst must hold *length plus text.length bytes.
void AppendTo(unsigned char* dst, std::uint32_t* length, const ModuleText& text) {
  if (text.length == 0) return;
  std::memcpy(dst + *length, text.bytes, text.length);
  *length += text.length;
}

// The label-tree pairs as name:value; back to back, cut at kLabelTreeTextMax bytes. The
// walk stays inside the handle's data.
std::uint32_t JoinLabelTree(Handle labelTree, char* out) {
  // The data is a run of length-prefixed names and values. The bytes 1, 'a', 2, 'x', 'y' give
  // "a:xy;": the name is at 0, the value's length byte at 2, and the next pair would start at 5.
  std::uint32_t written = 0;
  const auto put = [&](const unsigned char* bytes, std::uint32_t count) {
    // Once the buffer is full, room is 0 and further pieces add nothing, so the last pair may be
    // cut in the middle.
    const std::uint32_t room = kLabelTreeTextMax - written;
    const std::uint32_t n = std::min(count, room);
    if (n > 0) std::memcpy(out + written, bytes, n);
    written += n;
  };
  // The handle itself must not be null. An empty handle or a negative size counts as no data and
  // gives an empty text.
  const auto* data = *labelTree ? static_cast<const unsigned char*>(*labelTree) : nullptr;
  const auto size = data ? static_cast<std::uint32_t>(std::max(GetHandleSize(labelTree), 0)) : 0;
  std::uint32_t at = 0;
  const unsigned char colon = ':';
  const unsigned char semicolon = ';';
  while (at < size && written < static_cast<std::uint32_t>(kLabelTreeTextMax)) {
    const std::uint32_t nameLength = data[at];
    // With size 2 and a name of length 1, the value's length byte would be at offset 2, already
    // outside, hence >= here.
    if (at + 1 + nameLength >= size) break;  // a name needs a value behind it
    const std::uint32_t valueAt = at + 1 + nameLength;
    const std::uint32_t valueLength = data[valueAt];
    // Here > is right, since a value may end exactly at the end of the data.
    if (valueAt + 1 + valueLength > size) break;
    put(data + at + 1, nameLength);
    put(&colon, 1);
    put(data + valueAt + 1, valueLength);
    put(&semicolon, 1);
    at = valueAt + 1 + valueLength;
  }
  // The terminator can land at kLabelTreeTextMax, so out needs one byte more than that. It is not
  // counted in the result.
  out[written] = '\0';
  return written;
}

}  // namespace

// Fills the table with name and value pairs that are borrowed, not copied. Values point into the
// request's strings and into the table's own buffers, so the table must stay where it is and the
// request's strings must live until the table has been used.
void BuildPlaceholderTable(const LinkFetchRequest& request, PlaceholderTable* table) {
  std::memset(table->entries, 0, sizeof(table->entries));
  table->count = 0;
  const auto add = [table](const char* name, ModuleText value) {
    // The count is not checked here: three fixed entries, eleven optional names and the label tree
    // make up to 15, and entries must have room for them.
    PlaceholderEntry& entry = table->entries[table->count++];
    entry.name = name;
    entry.nameLength = static_cast<std::uint32_t>(std::strlen(name));
    entry.value = value.bytes;
    entry.valueLength = value.length;
  };
  const auto addGiven = [&add](const char* name, ConstStr255Param text) {
    // A null text adds no entry, while an empty string adds one with length 0.
    if (text) add(name, ModuleTextOf(text));
  };

  // An absent key still gives the three first placeholders, as empty values.
  static const unsigned char kEmpty[1] = {0};
  // kEmpty is static, so its address stays valid after the function returns, and an absent key
  // still has a non-null address.
  const ModuleText key = request.key ? ModuleTextOf(request.key) : ModuleText{kEmpty, 0};

  table->searchTextLength = 0;
  // The criteria count only when the request also says they are named; otherwise the search text
  // is the bare key.
  const SearchCriteria* criteria = request.searchCriteriaNamed ? request.searchCriteria : nullptr;
  if (criteria && criteria->prefixEnabled) {
    AppendTo(table->searchText, &table->searchTextLength,
             SlotText(criteria->prefix, sizeof(criteria->prefix)));
  }
  // With prefix "A-", key "12" and suffix "*" the search text becomes "A-12*", while
  // <SEQUENCE_NUMBER> below stays "12".
  AppendTo(table->searchText, &table->searchTextLength, key);
  if (criteria && criteria->suffixEnabled) {
    AppendTo(table->searchText, &table->searchTextLength,
             SlotText(criteria->suffix, sizeof(criteria->suffix)));
  }
  add("<SEARCH_KEY>", ModuleText{table->searchText, table->searchTextLength});

  // snprintf returns the number of characters without the terminator, which serves as the value's
  // length. That holds only while the buffer fits the longest number, 11 characters and a
  // terminator for a 32-bit int.
  const int digits = std::snprintf(table->recordNumberText, sizeof(table->recordNumberText), "%d",
                                   static_cast<int>(request.recordNumber));
  add("<RECORD_NUMBER>", ModuleText{reinterpret_cast<const unsigned char*>(table->recordNumberText),
                                    static_cast<std::uint32_t>(digits)});
  add("<SEQUENCE_NUMBER>", key);

  addGiven("<DDF_NAME>", request.definitionName);
  addGiven("<EXTRACTION_RECORD_NAME>", request.extractionRecordName);
  // The same text goes out under a second name, so a statement may use either.
  addGiven("<VARIABLE_LINK_NAME>", request.extractionRecordName);
  addGiven("<SEARCH_CRITERIA_NAME>", request.searchCriteriaName);
  addGiven("<STYLE_RECORD_NAME>", request.styleRecordName);
  addGiven("<DOC_NAME>", request.documentName);
  addGiven("<PAGE_NAME>", request.pageName);
  addGiven("<PAGE_NUMBER>", request.pageNumber);
  addGiven("<NOTES_FIELD_1>", request.notes1);
  addGiven("<NOTES_FIELD_2>", request.notes2);
  addGiven("<NOTES_FIELD_3>", request.notes3);
  if (request.labelTree) {
    // The text is built in the table's own buffer, because the entry keeps pointing to it after
    // the return.
    const std::uint32_t length = JoinLabelTree(request.labelTree, table->labelTreeText);
    add("<LABEL_TREE_NODE>",
        ModuleText{reinterpret_cast<const unsigned char*>(table->labelTreeText), length});
  }
}
