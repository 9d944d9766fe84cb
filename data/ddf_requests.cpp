/*
 * Carries out get, update, delete and create requests on the record definitions of the current DDF
 * and on the sub-records of the current definition. The Submit entries select the definition to
 * work on and pass the request to its handler; the three sub-record handlers share one template.
 * Handlers read the current DDF and definition as engine state, so a handler called directly
 * depends on what was selected before. A changed definition is built anew and the old one deleted,
 * while a changed sub-record is overwritten where it stands.
 */
#include "data/ddf_requests.h"

#include <cstring>

#include "core/engine_globals.h"
#include "data/ddf_model.h"

namespace {

// SaveDDF writes the DDF only while this flag is set and clears it after a successful write, so a
// change made without this call would not reach the file that way.
void MarkCurrentDDFDirty() {
  if (DDF* ddf = CurrentDDF()) ddf->dirty = 1;
}

// Makes the definition that currentDefName names in the current DDF current; false when
// there is none.
bool SelectNamedDefinition() {
  // Uses the current DDF without a check, so one must be open; Submit tests for that first. The
  // result goes into the engine's slot, which the handlers read through CurrentRecordDefinition.
  FindRecordDefinitionInList(CurrentDDF()->definitions, GetCurrentDbDefName(),
                             CurrentRecordDefinitionSlot(), 0);
  return CurrentRecordDefinition() != nullptr;
}

template <typename Request>
using RequestHandler = std::int16_t (*)(Request*, std::int16_t);

// Having nothing to act on is no error: the handler is not called, 0 comes back and
// request->result keeps the value it had. A caller that reads result must set it beforehand.
template <typename Request>
std::int16_t Submit(Request* request, RequestHandler<Request> handler, std::int16_t err) {
  if (err != 0) return err;
  if (CurrentDDF() == nullptr) return 0;
  if (!SelectNamedDefinition()) return 0;
  return handler(request, 0);
}

// Used slots form an unbroken run from index 0, so the first null ends the search. The index is
// written only on a hit.
template <std::size_t N, typename Record>
Record* FindSlot(Record* (&slots)[N], ConstStr255Param name, std::int32_t* index) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(N) && slots[i] != nullptr; ++i) {
    if (SameName(slots[i]->name, name)) {
      *index = i;
      return slots[i];
    }
  }
  return nullptr;
}

// The count is also the index of the first free slot, or N when the array is full.
template <std::size_t N, typename Record>
std::int32_t UsedSlots(Record* (&slots)[N]) {
  std::int32_t count = 0;
  while (count < static_cast<std::int32_t>(N) && slots[count] != nullptr) ++count;
  return count;
}

// Extraction records use name order; search criteria and style records stay in the order they were
// added.
enum class Placement { kNameOrder, kAtEnd };

// Overwrites the first record of the name, or adds one: in name order of the name the body
// carries, or after the used slots. A full array takes nothing. Needs a DDF, a current
// definition and a name.
template <std::size_t N, typename Record>
std::int16_t UpdateSubRecord(Record* (RecordDefinition::*array)[N], ConstStr255Param name,
                             const Record* body, Placement placement, std::int16_t memoryErr) {
  DDF* ddf = CurrentDDF();
  RecordDefinition* definition = CurrentRecordDefinition();
  if (ddf == nullptr || definition == nullptr || name[0] == 0) return 0;
  Record*(&slots)[N] = definition->*array;
  std::int32_t index = 0;
  if (Record* existing = FindSlot(slots, name, &index)) {
    // The copy brings the body's own name along, which may differ from the name asked for, so the
    // name is set again afterwards.
    std::memcpy(existing, body, sizeof(Record));
    CopyName(existing->name, name);
    return 0;
  }
  const std::int32_t count = UsedSlots(slots);
  if (count >= static_cast<std::int32_t>(N)) return 0;
  // Allocated before any slot moves, so running out of memory leaves the array as it was.
  auto* record = static_cast<Record*>(VORAPoolAlloc(sizeof(Record), &ddf->zone));
  if (record == nullptr) return memoryErr;
  std::memcpy(record, body, sizeof(Record));
  std::int32_t at = count;
  if (placement == Placement::kNameOrder) {
    // Equal names are passed over, so a new record goes after them. With A and C in the slots and
    // a new B, at stops at 1, C moves to slot 2 and B takes slot 1.
    at = 0;
    while (at < count && CompareNames(slots[at]->name, record->name) <= 0) ++at;
    // Runs from the top down so that no pointer is overwritten before it has moved.
    for (std::int32_t i = count; i > at; --i) slots[i] = slots[i - 1];
  }
  slots[at] = record;
  CopyName(record->name, name);
  return 0;
}

// Frees the first record of the name and closes the gap.
template <std::size_t N, typename Record>
void DeleteSubRecord(Record* (RecordDefinition::*array)[N], ConstStr255Param name) {
  DDF* ddf = CurrentDDF();
  RecordDefinition* definition = CurrentRecordDefinition();
  if (ddf == nullptr || definition == nullptr || name[0] == 0) return;
  Record*(&slots)[N] = definition->*array;
  std::int32_t index = 0;
  Record* record = FindSlot(slots, name, &index);
  if (record == nullptr) return;
  const std::int32_t count = UsedSlots(slots);
  // Only pointers move below, so the record can be freed first. With three used slots and index 0,
  // slots 1 and 2 move to 0 and 1, and slot 2 becomes null.
  VORAPoolFree(record, &ddf->zone);
  for (std::int32_t i = index; i + 1 < count; ++i) slots[i] = slots[i + 1];
  slots[count - 1] = nullptr;
}

// The request's body must have the layout of Record, since a get copies sizeof(Record) bytes into
// it. kRequestCreate ends in the default branch here: update is the operation that adds a missing
// record.
template <typename Request, std::size_t N, typename Record>
std::int16_t HandleSubRecordRequest(Request* request, Record* (RecordDefinition::*array)[N],
                                    Placement placement, std::int16_t memoryErr, std::int16_t err) {
  if (err != 0) return err;
  request->result = 0;
  RecordDefinition* definition = CurrentRecordDefinition();
  switch (request->operation) {
    case kRequestGet: {
      if (CurrentDDF() == nullptr || definition == nullptr) return 0;
      std::int32_t index = 0;
      const Record* record =
          request->name[0] != 0 ? FindSlot(definition->*array, request->name, &index) : nullptr;
      // A name that is not found still returns 0 and leaves the body alone; only result tells.
      if (record == nullptr) {
        request->result = kRequestNotFound;
        return 0;
      }
      std::memcpy(&request->body, record, sizeof(Record));
      return 0;
    }
    case kRequestUpdate:
      err = UpdateSubRecord(array, request->name, &request->body, placement, memoryErr);
      if (err != 0) return err;
      MarkCurrentDDFDirty();
      return 0;
    case kRequestDelete:
      DeleteSubRecord(array, request->name);
      MarkCurrentDDFDirty();
      return 0;
    default:
      return 0;
  }
}

void GetRecordDefinition(RecordDefinitionRequest* request, std::int16_t* err) {
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr || ddf->definitions == nullptr) return;
  RecordDefinition* definition = nullptr;
  if (request->name[0] != 0)
    FindRecordDefinitionInList(ddf->definitions, request->name, &definition, 0);
  if (definition == nullptr) {
    request->result = kRequestNotFound;
    return;
  }
  // The request's ruleSetData2 is the address of the caller's variable, the definition's is the
  // block itself. Copying the whole body would lose that address, so it is saved and put back. The
  // signature pointer does come over: it points to the definition's own text, which the caller
  // must not free.
  void* callerSlot = request->body.ruleSetData2;
  std::memcpy(&request->body, &definition->body, sizeof(RecordDefinitionBody));
  request->body.ruleSetData2 = callerSlot;
  if (callerSlot == nullptr) return;
  // Cleared before the copy can fail, so the caller finds either a block of its own or null.
  void** variable = static_cast<void**>(callerSlot);
  *variable = nullptr;
  void* ruleSet = definition->body.ruleSetData2;
  if (ruleSet == nullptr) return;
  const auto size = static_cast<std::int32_t>(GetPtrSize(ruleSet));
  void* copy = NewPtr(size);
  if (copy == nullptr) {
    request->result = kRequestNotFound;
    *err = kRuleSetCopyMemoryErr;
    return;
  }
  CopyBytes(copy, ruleSet, size);
  *variable = copy;
}

}  // namespace

// --- Entries ---------------------------------------------------------------------------

std::int16_t SubmitRecordDefinitionRequest(RecordDefinitionRequest* request, std::int16_t err) {
  return Submit(request, &HandleRecordDefinitionRequest, err);
}

std::int16_t SubmitExtractionRecordRequest(ExtractionRecordRequest* request, std::int16_t err) {
  return Submit(request, &HandleExtractionRecordRequest, err);
}

std::int16_t SubmitSearchCriteriaRequest(SearchCriteriaRequest* request, std::int16_t err) {
  return Submit(request, &HandleSearchCriteriaRequest, err);
}

std::int16_t SubmitStyleRecordRequest(StyleRecordRequest* request, std::int16_t err) {
  return Submit(request, &HandleStyleRecordRequest, err);
}

// --- Definitions -----------------------------------------------------------------------

std::int16_t HandleRecordDefinitionRequest(RecordDefinitionRequest* request, std::int16_t err) {
  if (err != 0) return err;
  request->result = 0;
  switch (request->operation) {
    case kRequestGet:
      // A get has two ways to report: result for a missing definition, and err as well when the
      // rule set copy gets no memory.
      GetRecordDefinition(request, &err);
      return err;
    case kRequestUpdate:
      // An update needs the name to give and, in the body, the name to start from. With Old in the
      // body and New in the request, Old is copied to New and then removed.
      if (request->name[0] == 0 || request->body.name[0] == 0) return 0;
      err = CreateOrUpdateRecordDefinition(request, &request->body, true, 0);
      break;
    case kRequestDelete:
      err = DeleteRecordDefinitionByName(request->name, 0);
      break;
    case kRequestCreate:
      err = CreateOrUpdateRecordDefinition(request, &request->body, false, 0);
      break;
    default:
      return 0;
  }
  if (err != 0) return err;
  MarkCurrentDDFDirty();
  return 0;
}

std::int16_t CreateOrUpdateRecordDefinition(RecordDefinitionRequest* request,
                                            const RecordDefinitionBody* body, bool isUpdate,
                                            std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr || request->name[0] == 0) return 0;

  // Both nodes are looked up before the new definition exists, because it takes the request's name
  // and a later search could return it instead of the one to delete.
  DefinitionNode* old = nullptr;
  FindDefinitionNode(ddf->definitions, request->name, &old, 0);
  DefinitionNode* source = nullptr;
  FindDefinitionNode(ddf->definitions, body->name, &source, 0);

  DefinitionNode* made = nullptr;
  if (source != nullptr) {
    err = CopyRecordDefinition(ddf, source, request->name, body->signature, &made, 0);
  } else {
    unsigned char scName[32];
    unsigned char erName[32];
    unsigned char srName[32];
    GetMessageName(scName, kDefaultSearchCriteriaNameMsg);
    GetMessageName(erName, kDefaultExtractionRecordNameMsg);
    GetMessageName(srName, kDefaultStyleRecordNameMsg);
    err = CreateRecordDefinition(ddf, request->name, body->signature, scName, erName, nullptr,
                                 srName, &made, 0);
  }
  if (err != 0) return err;

  RecordDefinition* definition = made->definition;
  // The new definition has its own signature, rule set and name from its making. The body copy
  // would replace them, the two pointers with ones that belong to the caller, so they are kept
  // aside and restored.
  unsigned char* keptSignature = definition->body.signature;
  void* keptRuleSet = definition->body.ruleSetData2;
  unsigned char keptName[32];
  std::memcpy(keptName, definition->body.name, sizeof(keptName));
  std::memcpy(&definition->body, body, sizeof(RecordDefinitionBody));
  definition->body.signature = keptSignature;
  definition->body.ruleSetData2 = keptRuleSet;
  std::memcpy(definition->body.name, keptName, sizeof(keptName));

  auto* const* callerVariable = static_cast<void* const*>(body->ruleSetData2);
  // Without a block from the caller, the rule set that the new definition was made with stays.
  if (callerVariable != nullptr && *callerVariable != nullptr) {
    void* block = *callerVariable;
    VORAPoolFree(definition->body.ruleSetData2, &ddf->zone);
    const auto size = static_cast<std::int32_t>(GetPtrSize(block));
    definition->body.ruleSetData2 = VORAPoolAlloc(size, &ddf->zone);
    if (definition->body.ruleSetData2 == nullptr) return kRuleSetMemoryErr;
    CopyBytes(definition->body.ruleSetData2, block, size);
  }

  // The table is rebuilt from the request entry by entry, so entries without a name drop out; the
  // first one that InsertFieldInOrder refuses ends the loop.
  ClearBlock(definition->body.fields, sizeof(definition->body.fields));
  for (const FieldEntry& entry : body->fields) {
    if (entry.name[0] == 0) continue;
    if (!InsertFieldInOrder(&definition->body, entry.number, entry.name)) break;
  }

  // Deleted last, since the copy was made from the source. In an update under an unchanged name
  // both pointers are the same node, and the comparison keeps it from being deleted twice. A
  // create keeps its source unless that is the namesake being replaced.
  if (old != nullptr) DeleteRecordDefinition(ddf, old);
  if (isUpdate && source != nullptr && source != old) DeleteRecordDefinition(ddf, source);
  return 0;
}

std::int16_t DeleteRecordDefinitionByName(ConstStr255Param name, std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr || ddf->definitions == nullptr || name[0] == 0) return 0;
  DefinitionNode* node = nullptr;
  FindDefinitionNode(ddf->definitions, name, &node, 0);
  if (node == nullptr) return 0;
  DeleteRecordDefinition(ddf, node);
  return EnsureDefaultRecordDefinition(ddf, 0);
}

// --- Sub-records -----------------------------------------------------------------------

std::int16_t HandleExtractionRecordRequest(ExtractionRecordRequest* request, std::int16_t err) {
  return HandleSubRecordRequest(request, &RecordDefinition::extractionRecords,
                                Placement::kNameOrder, kExtractionRecordMemoryErr, err);
}

// Leaves the dirty flag alone, unlike the request handler, so a caller that wants the change saved
// must mark the DDF itself.
std::int16_t UpdateExtractionRecord(ConstStr255Param name, const ExtractionRecord* body,
                                    std::int16_t err) {
  if (err != 0) return err;
  return UpdateSubRecord(&RecordDefinition::extractionRecords, name, body, Placement::kNameOrder,
                         kExtractionRecordMemoryErr);
}

std::int16_t HandleSearchCriteriaRequest(SearchCriteriaRequest* request, std::int16_t err) {
  return HandleSubRecordRequest(request, &RecordDefinition::searchCriteria, Placement::kAtEnd,
                                kSearchCriteriaMemoryErr, err);
}

std::int16_t HandleStyleRecordRequest(StyleRecordRequest* request, std::int16_t err) {
  return HandleSubRecordRequest(request, &RecordDefinition::styleRecords, Placement::kAtEnd,
                                kStyleRecordMemoryErr, err);
}
