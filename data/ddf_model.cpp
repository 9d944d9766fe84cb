/*
 * Keeps the open DDFs in one circular list and builds, finds, copies and frees the record
 * definitions they hold. A definition is made unlisted by NewDefinitionNode, given its sub-records
 * and then linked into its DDF in name order, so a failed one can be thrown away without touching
 * the list; copying links first and fills afterwards. The blocks of a definition come from its
 * DDF's zone, which DisposeDDF releases in one go. Sub-record arrays and the field table are
 * packed from the front, and the first empty entry ends them. Freeing a definition clears the
 * current-definition global when it points there.
 */
#include "data/ddf_model.h"

#include <cstring>

#include "core/engine_globals.h"
#include "core/messages.h"

namespace {

// Holds the first element of the circle, so moving this pointer also changes which DDF CurrentDDF
// reports.
DDFList gManagerList = nullptr;

// Both DDFs and definition nodes form circular, doubly linked lists in name order.
template <typename Node>
void InsertInNameOrder(Node** first, Node* item) {
  // A lone entry is its own neighbour on both sides. UnlinkNode recognises the last entry by
  // exactly this.
  if (*first == nullptr) {
    item->next = item;
    item->prev = item;
    *first = item;
    return;
  }
  Node* at = *first;
  bool greaterFound = false;
  do {
    // Stopping at the first strictly greater name puts an equal name behind those already there.
    // With B and D listed, C stops at D and goes between them; E finds nothing greater and goes in
    // before B, which in a circle is the tail.
    if (PStrCompare(at->name, item->name) > 0) {
      greaterFound = true;
      break;
    }
    at = at->next;
  } while (at != *first);
  // With no greater entry, `at` is back at the first one: inserting before it appends.
  item->next = at;
  item->prev = at->prev;
  at->prev->next = item;
  at->prev = item;
  // Going in before the first entry has two meanings, new head or new tail, and only greaterFound
  // tells them apart. Without that test an appended entry would become the head.
  if (greaterFound && at == *first) *first = item;
}

// Takes the item out of its circle without freeing it. Only the links are read, so it still works
// after the block that holds the item's name has been released.
template <typename Node>
void UnlinkNode(Node** first, Node* item) {
  if (item->next == item) {
    *first = nullptr;
  } else {
    item->prev->next = item->next;
    item->next->prev = item->prev;
    // The following entry takes over as head; in the manager's list this makes the next DDF the
    // current one.
    if (*first == item) *first = item->next;
  }
  item->next = nullptr;
  item->prev = nullptr;
}

// Zone blocks are not assumed to be zeroed, so the fill is done here. The new sub-records rely on
// it for the fields that get no default.
void* ZoneAllocClear(DDF* ddf, std::int32_t size) {
  void* block = VORAPoolAlloc(size, &ddf->zone);
  if (block != nullptr) ClearBlock(block, size);
  return block;
}

template <typename Record>
Record* CopyRecordToZone(DDF* ddf, const Record* source) {
  auto* copy = static_cast<Record*>(VORAPoolAlloc(sizeof(Record), &ddf->zone));
  if (copy != nullptr) std::memcpy(copy, source, sizeof(Record));
  return copy;
}

// A copy of a pointer block of the zone, of the same size; null when it cannot be had.
void* CopyBlockToZone(DDF* ddf, void* source) {
  // The size comes from the block itself, as the model does not store it; source must therefore be
  // the start of an allocated block.
  const auto size = static_cast<std::int32_t>(GetPtrSize(source));
  void* copy = VORAPoolAlloc(size, &ddf->zone);
  if (copy != nullptr) CopyBytes(copy, source, size);
  return copy;
}

// Compares addresses only, so the global is cleared just when it names this very definition and a
// selection elsewhere survives.
void ForgetIfCurrent(const RecordDefinition* definition) {
  if (CurrentRecordDefinition() == definition) SetCurrentRecordDefinition(nullptr);
}

// Everything a definition owns, and the block itself. The signature stays in the zone:
// request bodies taken by a get keep pointing at it.
void FreeDefinitionBlocks(DDF* ddf, RecordDefinition* definition) {
  // The slot arrays are part of the definition block, so the records they point to have to be
  // freed before the definition itself.
  for (SearchCriteria* record : definition->searchCriteria) {
    if (record == nullptr) break;
    VORAPoolFree(record, &ddf->zone);
  }
  for (ExtractionRecord* record : definition->extractionRecords) {
    if (record == nullptr) break;
    VORAPoolFree(record, &ddf->zone);
  }
  for (StyleRecord* record : definition->styleRecords) {
    if (record == nullptr) break;
    VORAPoolFree(record, &ddf->zone);
  }
  VORAPoolFree(definition->body.ruleSetData2, &ddf->zone);
  VORAPoolFree(definition->ruleSetData, &ddf->zone);
  ForgetIfCurrent(definition);
  VORAPoolFree(definition, &ddf->zone);
}

// A definition that failed while being built and was never listed: nobody has seen any of
// its blocks, so its signature goes too.
void DiscardUnlistedDefinition(DDF* ddf, DefinitionNode* node) {
  // The pointer to the signature is stored in the definition, which the next call frees, so the
  // signature has to go first.
  VORAPoolFree(node->definition->body.signature, &ddf->zone);
  FreeDefinitionBlocks(ddf, node->definition);
  VORAPoolFree(node, &ddf->zone);
}

// Counts up to the first null slot. A gap would hide the records behind it from counting, look-up
// and freeing, which is why the code that fills these arrays keeps them packed.
template <typename Record, std::size_t N>
std::int32_t CountSlots(Record* const (&slots)[N]) {
  std::int32_t count = 0;
  while (count < static_cast<std::int32_t>(N) && slots[count] != nullptr) ++count;
  return count;
}

template <typename Record, std::size_t N>
Record* FindByName(Record* const (&slots)[N], ConstStr255Param name) {
  for (Record* record : slots) {
    if (record == nullptr) break;
    if (SameName(record->name, name)) return record;
  }
  return nullptr;
}

// Shifts the later records up by one and drops the new one into the gap. With A and C in the slots
// and B to insert, count is 2 and at is 1: C moves to slot 2 and B takes slot 1. When this returns
// false, the record is in no array and remains the caller's to deal with.
template <typename Record, std::size_t N>
bool InsertSlotInOrder(Record* (&slots)[N], Record* record) {
  const std::int32_t count = CountSlots(slots);
  if (count >= static_cast<std::int32_t>(N)) return false;
  std::int32_t at = 0;
  while (at < count && CompareNames(slots[at]->name, record->name) <= 0) ++at;
  for (std::int32_t i = count; i > at; --i) slots[i] = slots[i - 1];
  slots[at] = record;
  return true;
}

// An index outside the array and an unused slot give the same result, a null record with error 0,
// so callers can step through the slots until they get null.
template <typename Record, std::size_t N>
std::int16_t SlotAt(Record* const (&slots)[N], std::int32_t index, Record** record,
                    std::int16_t err) {
  if (err != 0) return err;
  *record = index >= 0 && index < static_cast<std::int32_t>(N) ? slots[index] : nullptr;
  return 0;
}

// The first free slot, so that the used slots stay in front; nothing when full.
template <typename Record, std::size_t N>
void PlaceInFreeSlot(Record* (&slots)[N], Record* record) {
  const std::int32_t count = CountSlots(slots);
  if (count < static_cast<std::int32_t>(N)) slots[count] = record;
}

// Default sub-records of a definition being built, each only when its name is not empty.
std::int16_t AddDefaultSubRecords(DDF* ddf, RecordDefinition* definition, ConstStr255Param scName,
                                  ConstStr255Param erName, ConstStr255Param er2Name,
                                  ConstStr255Param srName) {
  std::int16_t err = 0;
  if (scName != nullptr && scName[0] != 0) {
    SearchCriteria* criteria = nullptr;
    err = NewSearchCriteria(ddf, scName, &criteria, err);
    if (err != 0) return err;
    PlaceInFreeSlot(definition->searchCriteria, criteria);
  }
  const unsigned char* erNames[2] = {erName, er2Name};
  // The position in erNames doubles as the record's type. If only er2Name is given, its record
  // lands in slot 0 but still has type 1, so the type must not be inferred from the slot.
  for (std::uint16_t type = 0; type < 2; ++type) {
    if (erNames[type] == nullptr || erNames[type][0] == 0) continue;
    ExtractionRecord* record = nullptr;
    err = NewExtractionRecord(ddf, erNames[type], &record, err);
    if (err != 0) return err;
    record->type = type;
    PlaceInFreeSlot(definition->extractionRecords, record);
  }
  if (srName != nullptr && srName[0] != 0) {
    StyleRecord* style = nullptr;
    err = NewStyleRecord(ddf, srName, &style, err);
    if (err != 0) return err;
    // Set only for this default style; a record straight from NewStyleRecord has checkPrice 0.
    style->checkPrice = 1;
    PlaceInFreeSlot(definition->styleRecords, style);
  }
  return 0;
}

}  // namespace

// --- Lists and the current definition ---------------------------------------------------

DDFList& ManagerDDFList() {
  // Returned by reference so that its address can be handed to NewDDF and DisposeDDF, which may
  // have to replace the first element.
  return gManagerList;
}

DDF* CurrentDDF() {
  return gManagerList;
}

RecordDefinition* CurrentRecordDefinition() {
  return Globals().currentDbDef;
}

void SetCurrentRecordDefinition(RecordDefinition* definition) {
  Globals().currentDbDef = definition;
}

// A look-up that writes its result here also deselects: when the name is not found in an open DDF,
// null is stored and no definition is current.
RecordDefinition** CurrentRecordDefinitionSlot() {
  return &Globals().currentDbDef;
}

// --- Names -------------------------------------------------------------------------------

void CopyName(unsigned char* slot, ConstStr255Param name) {
  // The length byte is rewritten along with the cut: a name of 40 bytes is stored as length 31 and
  // its first 31 bytes, filling the 32-byte slot. For a shorter name the rest of the slot keeps
  // its old contents.
  const std::int32_t length = name[0] > kMaxNameLength ? kMaxNameLength : name[0];
  slot[0] = static_cast<unsigned char>(length);
  std::memcpy(slot + 1, name + 1, static_cast<std::size_t>(length));
}

bool SameName(ConstStr255Param a, ConstStr255Param b) {
  unsigned char cutA[32];
  unsigned char cutB[32];
  CopyName(cutA, a);
  CopyName(cutB, b);
  // EqualPStrings answers 0 for equal texts, hence the comparison with 0.
  return EqualPStrings(cutA, cutB) == 0;
}

std::int16_t CompareNames(ConstStr255Param a, ConstStr255Param b) {
  unsigned char cutA[32];
  unsigned char cutB[32];
  CopyName(cutA, a);
  CopyName(cutB, b);
  return PStrCompare(cutA, cutB);
}

void GetMessageName(unsigned char* slot, std::int32_t message) {
  Str255 text;
  VORAGetMessageString(text, message);
  CopyName(slot, text);
}

// --- Queries -----------------------------------------------------------------------------

std::int16_t FindRecordDefinition(ConstStr255Param name, RecordDefinition** definition,
                                  std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr) return 0;
  return FindRecordDefinitionInList(ddf->definitions, name, definition, 0);
}

std::int16_t FindRecordDefinitionInList(DefinitionNode* first, ConstStr255Param name,
                                        RecordDefinition** definition, std::int16_t err) {
  if (err != 0) return err;
  DefinitionNode* node = nullptr;
  FindDefinitionNode(first, name, &node, 0);
  *definition = node != nullptr ? node->definition : nullptr;
  return 0;
}

std::int16_t FindDefinitionNode(DefinitionNode* first, ConstStr255Param name, DefinitionNode** node,
                                std::int16_t err) {
  if (err != 0) return err;
  *node = nullptr;
  if (first == nullptr || name == nullptr || name[0] == 0) return 0;
  DefinitionNode* at = first;
  // The walk covers the whole circle and cannot stop early on the sort order: matching ignores
  // case while the order goes by raw bytes, so a match may sit well away from where the given
  // spelling would sort.
  do {
    if (SameName(at->name, name)) {
      *node = at;
      return 0;
    }
    at = at->next;
  } while (at != first);
  return 0;
}

std::int16_t GetRecordDefinitionAt(std::int32_t index, RecordDefinition** definition,
                                   std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  return GetListRecordDefinitionAt(ddf != nullptr ? ddf->definitions : nullptr, index, definition,
                                   0);
}

std::int16_t GetListRecordDefinitionAt(DefinitionNode* first, std::int32_t index,
                                       RecordDefinition** definition, std::int16_t err) {
  if (err != 0) return err;
  *definition = nullptr;
  if (first == nullptr || index < 0) return 0;
  DefinitionNode* at = first;
  for (std::int32_t i = 0; i < index; ++i) {
    at = at->next;
    // Being back at the first node means the index is past the end. In a list of three, index 2
    // takes two steps and succeeds, while index 3 returns to the start and leaves null.
    if (at == first) return 0;
  }
  *definition = at->definition;
  return 0;
}

std::int16_t IndexOfRecordDefinition(const RecordDefinition* definition, std::int32_t* index,
                                     std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  return IndexOfRecordDefinitionInList(ddf != nullptr ? ddf->definitions : nullptr, definition,
                                       index, 0);
}

// Matches by address, not by name, so of two definitions with equal names the right one is found.
std::int16_t IndexOfRecordDefinitionInList(DefinitionNode* first,
                                           const RecordDefinition* definition, std::int32_t* index,
                                           std::int16_t err) {
  if (err != 0) return err;
  *index = -1;
  if (first == nullptr) return 0;
  DefinitionNode* at = first;
  std::int32_t position = 0;
  do {
    if (at->definition == definition) {
      *index = position;
      return 0;
    }
    at = at->next;
    ++position;
  } while (at != first);
  return 0;
}

std::int16_t FindExtractionRecord(const RecordDefinition* definition, ConstStr255Param name,
                                  ExtractionRecord** record, std::int16_t err) {
  if (err != 0) return err;
  *record = nullptr;
  if (definition == nullptr || name == nullptr || name[0] == 0) return 0;
  *record = FindByName(definition->extractionRecords, name);
  return 0;
}

std::int16_t GetExtractionRecordAt(const RecordDefinition* definition, std::int32_t index,
                                   ExtractionRecord** record, std::int16_t err) {
  return SlotAt(definition->extractionRecords, index, record, err);
}

// Like the other positions in these arrays, the index is valid only until an insertion in name
// order shifts the later records.
std::int16_t IndexOfExtractionRecord(const RecordDefinition* definition,
                                     const ExtractionRecord* record, std::int32_t* index,
                                     std::int16_t err) {
  if (err != 0) return err;
  *index = -1;
  for (std::int32_t i = 0; i < kMaxExtractionRecords; ++i) {
    if (definition->extractionRecords[i] == nullptr) break;
    if (definition->extractionRecords[i] == record) {
      *index = i;
      break;
    }
  }
  return 0;
}

std::int16_t FindSearchCriteria(const RecordDefinition* definition, ConstStr255Param name,
                                SearchCriteria** record, std::uint8_t* named, std::int16_t err) {
  if (err != 0) return err;
  if (record == nullptr || named == nullptr) return 0;
  *record = nullptr;
  *named = 0;
  if (definition == nullptr || name == nullptr || name[0] == 0) return 0;
  *named = 1;
  *record = FindByName(definition->searchCriteria, name);
  return 0;
}

std::int16_t GetSearchCriteriaAt(const RecordDefinition* definition, std::int32_t index,
                                 SearchCriteria** record, std::int16_t err) {
  return SlotAt(definition->searchCriteria, index, record, err);
}

std::int16_t FindStyleRecord(const RecordDefinition* definition, ConstStr255Param name,
                             StyleRecord** record, std::int16_t err) {
  if (err != 0) return err;
  if (record == nullptr) return 0;
  *record = nullptr;
  if (definition == nullptr || name == nullptr || name[0] == 0) return 0;
  *record = FindByName(definition->styleRecords, name);
  return 0;
}

std::int16_t GetStyleRecordAt(const RecordDefinition* definition, std::int32_t index,
                              StyleRecord** record, std::int16_t err) {
  return SlotAt(definition->styleRecords, index, record, err);
}

std::int32_t CountSearchCriteria(const RecordDefinition* definition) {
  return CountSlots(definition->searchCriteria);
}

std::int32_t CountExtractionRecords(const RecordDefinition* definition) {
  return CountSlots(definition->extractionRecords);
}

std::int32_t CountStyleRecords(const RecordDefinition* definition) {
  return CountSlots(definition->styleRecords);
}

// An entry with an empty name ends the table, so whatever stands behind it is not counted.
std::int32_t CountFields(const RecordDefinition* definition) {
  std::int32_t count = 0;
  while (count < kMaxFields && definition->body.fields[count].name[0] != 0) ++count;
  return count;
}

// --- DDFs --------------------------------------------------------------------------------

std::int16_t NewDDF(ConstStr255Param name, DDFList* list, DDF** ddf, std::int16_t err) {
  if (err != 0) return err;
  // The zero fill is the only set-up the zone gets here; it also leaves the path empty, dirty at 0
  // and the definition list null.
  auto* made = static_cast<DDF*>(NewPtrClear(sizeof(DDF)));
  if (made == nullptr) return kDDFMemoryErr;
  const std::int32_t length = name[0];
  auto* nameBlock = static_cast<unsigned char*>(VORAPoolAlloc(length + 1, &made->zone));
  // The zone's bookkeeping is inside the DDF record, so the zone is released before the record.
  if (nameBlock == nullptr) {
    VORAPoolFreeAll(&made->zone);
    DisposePtr(made);
    return kDDFMemoryErr;
  }
  std::memcpy(nameBlock, name, static_cast<std::size_t>(length) + 1);
  // The name has to be in place before the insertion, which compares it with the names in the
  // list.
  made->name = nameBlock;
  InsertInNameOrder(list, made);
  *ddf = made;
  return 0;
}

std::int16_t DisposeDDF(DDF* ddf, DDFList* list, std::int16_t err) {
  if (ddf == nullptr || list == nullptr || *list == nullptr) return err;
  // Releasing the zone as a whole bypasses FreeDefinitionBlocks, so the current definition is
  // checked here, while the nodes can still be read. Without this the global could go on pointing
  // into freed memory.
  if (DefinitionNode* first = ddf->definitions) {
    DefinitionNode* at = first;
    do {
      ForgetIfCurrent(at->definition);
      at = at->next;
    } while (at != first);
  }
  VORAPoolFreeAll(&ddf->zone);
  // The links are in the DDF record, not in the zone, so they are still valid at this point.
  UnlinkNode(list, ddf);
  DisposePtr(ddf);
  return err;
}

// DisposeDDF does its work even with a non-zero err and takes the head off the list each time, so
// the loop ends whatever error came in.
std::int16_t DisposeDDFs(std::int16_t err) {
  while (gManagerList != nullptr) DisposeDDF(gManagerList, &gManagerList, err);
  return err;
}

// --- Building blocks ---------------------------------------------------------------------

std::int16_t ApplyNewDefinitionDefaults(DDF* ddf, RecordDefinition* definition, std::int16_t err) {
  if (err != 0) return err;
  // This overwrites pointers without freeing what they point to, and wipes name and signature as
  // well. Call it only on a definition that owns nothing yet, and set those two afterwards.
  ClearBlock(definition, sizeof(RecordDefinition));
  RecordDefinitionBody& body = definition->body;
  body.useKeyfieldCase = 1;
  body.fDelimiter[0] = 1;
  body.fDelimiter[1] = ',';
  body.textQualifierEnabled = 1;
  body.textQualifier[0] = 1;
  body.textQualifier[1] = '"';
  CToPStr(body.httpDataSourceName, "URL");
  // An empty block still has to be a real one: null counts as a failure here, whereas ruleSetData
  // simply stays null in a new definition.
  body.ruleSetData2 = VORAPoolAlloc(0, &ddf->zone);
  return body.ruleSetData2 != nullptr ? 0 : kRuleSetMemoryErr;
}

void ApplyStyleCurrencyDefaults(StyleRecord* record) {
  for (StylePart& part : record->parts) {
    part.currency.sizeSymbolGroup.sizeSymbol = 1;
    part.currency.sizeSymbolGroup.symbolSize = 65536;
    part.currency.sizeSymbolGroup.symbolSize2 = 0;
  }
}

std::int16_t NewSearchCriteria(DDF* ddf, ConstStr255Param name, SearchCriteria** record,
                               std::int16_t err) {
  if (err != 0) return err;
  auto* made = static_cast<SearchCriteria*>(ZoneAllocClear(ddf, sizeof(SearchCriteria)));
  if (made == nullptr) return kSearchCriteriaMemoryErr;
  CopyName(made->name, name);
  *record = made;
  return 0;
}

std::int16_t NewExtractionRecord(DDF* ddf, ConstStr255Param name, ExtractionRecord** record,
                                 std::int16_t err) {
  if (err != 0) return err;
  auto* made = static_cast<ExtractionRecord*>(ZoneAllocClear(ddf, sizeof(ExtractionRecord)));
  if (made == nullptr) return kExtractionRecordMemoryErr;
  CopyName(made->name, name);
  *record = made;
  return 0;
}

std::int16_t NewStyleRecord(DDF* ddf, ConstStr255Param name, StyleRecord** record,
                            std::int16_t err) {
  if (err != 0) return err;
  auto* made = static_cast<StyleRecord*>(ZoneAllocClear(ddf, sizeof(StyleRecord)));
  if (made == nullptr) return kStyleRecordMemoryErr;
  ApplyStyleCurrencyDefaults(made);
  CopyName(made->name, name);
  *record = made;
  return 0;
}

bool InsertSearchCriteriaInOrder(RecordDefinition* definition, SearchCriteria* record) {
  return InsertSlotInOrder(definition->searchCriteria, record);
}

bool InsertExtractionRecordInOrder(RecordDefinition* definition, ExtractionRecord* record) {
  return InsertSlotInOrder(definition->extractionRecords, record);
}

bool InsertStyleRecordInOrder(RecordDefinition* definition, StyleRecord* record) {
  return InsertSlotInOrder(definition->styleRecords, record);
}

bool InsertFieldInOrder(RecordDefinitionBody* body, std::uint16_t number, ConstStr255Param name) {
  // An empty name marks the end of the table, so storing one would hide the entries behind it.
  if (name[0] == 0) return false;
  FieldEntry* fields = body->fields;
  std::int32_t count = 0;
  while (count < kMaxFields && fields[count].name[0] != 0) ++count;
  if (count >= kMaxFields) return false;
  std::int32_t at = 0;
  while (at < count && CompareNames(fields[at].name, name) <= 0) ++at;
  // With three entries and at equal to 1, entries 1 and 2 move to 2 and 3. The check for a full
  // table guarantees the one extra entry this needs; memmove is required because the ranges
  // overlap.
  std::memmove(&fields[at + 1], &fields[at],
               sizeof(FieldEntry) * static_cast<std::size_t>(count - at));
  fields[at].number = number;
  // After the shift this entry still holds the old name, and CopyName writes only as many bytes as
  // the new one has, so the remainder is cleared first.
  std::memset(fields[at].name, 0, sizeof(fields[at].name));
  CopyName(fields[at].name, name);
  return true;
}

unsigned char* CopyTextToZone(DDF* ddf, ConstStr255Param text) {
  // The length byte is counted too, giving a block of 1 to 256 bytes.
  const std::int32_t size = text[0] + 1;
  auto* copy = static_cast<unsigned char*>(VORAPoolAlloc(size, &ddf->zone));
  if (copy != nullptr) std::memcpy(copy, text, static_cast<std::size_t>(size));
  return copy;
}

std::int16_t NewDefinitionNode(DDF* ddf, ConstStr255Param name, ConstStr255Param signature,
                               DefinitionNode** node, std::int16_t err) {
  if (err != 0) return err;
  auto* made = static_cast<DefinitionNode*>(ZoneAllocClear(ddf, sizeof(DefinitionNode)));
  if (made == nullptr) return kDefinitionMemoryErr;
  auto* definition =
      static_cast<RecordDefinition*>(VORAPoolAlloc(sizeof(RecordDefinition), &ddf->zone));
  if (definition == nullptr) {
    VORAPoolFree(made, &ddf->zone);
    return kDefinitionMemoryErr;
  }
  // Needed although the defaults clear the block again: if the signature copy fails before that,
  // DiscardUnlistedDefinition reads the slots and pointers of this block.
  ClearBlock(definition, sizeof(RecordDefinition));
  made->definition = definition;
  // Points into the definition rather than at a copy, so the name written further down shows in
  // the node as well. Changing the name of a listed definition does not move its node.
  made->name = definition->body.name;
  unsigned char* signatureCopy = nullptr;
  if (signature != nullptr) {
    signatureCopy = CopyTextToZone(ddf, signature);
    if (signatureCopy == nullptr) {
      DiscardUnlistedDefinition(ddf, made);
      return kDefinitionMemoryErr;
    }
  }
  err = ApplyNewDefinitionDefaults(ddf, definition, 0);
  // Stored after the defaults, which would have wiped it, and before their error is checked, so
  // that discarding the definition also frees the signature.
  definition->body.signature = signatureCopy;
  CopyName(definition->body.name, name);
  if (err != 0) {
    DiscardUnlistedDefinition(ddf, made);
    return err;
  }
  *node = made;
  return 0;
}

// The node's name must be final by now, since its place in the list is decided here once.
void InsertDefinitionNode(DDF* ddf, DefinitionNode* node) {
  InsertInNameOrder(&ddf->definitions, node);
}

std::int16_t EnsureDefaultRecordDefinition(DDF* ddf, std::int16_t err) {
  if (err != 0) return err;
  unsigned char defaultName[32];
  GetMessageName(defaultName, kDefaultDefinitionNameMsg);
  DefinitionNode* existing = nullptr;
  // The look-up ignores case, so a definition whose name differs from the default only in case
  // also counts as present, and dirty is then left alone.
  FindDefinitionNode(ddf->definitions, defaultName, &existing, 0);
  if (existing != nullptr) return 0;

  Str255 signature;
  CToPStr(signature, kDefaultSignature);
  unsigned char scName[32];
  unsigned char erName[32];
  unsigned char srName[32];
  GetMessageName(scName, kDefaultSearchCriteriaNameMsg);
  GetMessageName(erName, kDefaultExtractionRecordNameMsg);
  GetMessageName(srName, kDefaultStyleRecordNameMsg);

  // The DDF counts as changed even when the default could not be made, so that the next
  // save tries again with whatever the DDF holds.
  ddf->dirty = 1;
  DefinitionNode* node = nullptr;
  err = NewDefinitionNode(ddf, defaultName, signature, &node, 0);
  if (err != 0) return err;
  err = AddDefaultSubRecords(ddf, node->definition, scName, erName, nullptr, srName);
  if (err != 0) {
    DiscardUnlistedDefinition(ddf, node);
    return err;
  }
  InsertDefinitionNode(ddf, node);
  return 0;
}

// Existing names are not checked: a second definition of the same name is listed behind the first,
// and look-ups by name keep finding the first. The list and *node are changed only once everything
// has succeeded.
std::int16_t CreateRecordDefinition(DDF* ddf, ConstStr255Param name, ConstStr255Param signature,
                                    ConstStr255Param scName, ConstStr255Param erName,
                                    ConstStr255Param er2Name, ConstStr255Param srName,
                                    DefinitionNode** node, std::int16_t err) {
  if (err != 0) return err;
  DefinitionNode* made = nullptr;
  err = NewDefinitionNode(ddf, name, signature, &made, 0);
  if (err != 0) return err;
  err = AddDefaultSubRecords(ddf, made->definition, scName, erName, er2Name, srName);
  if (err != 0) {
    DiscardUnlistedDefinition(ddf, made);
    return err;
  }
  InsertDefinitionNode(ddf, made);
  *node = made;
  return 0;
}

std::int16_t CopyRecordDefinition(DDF* ddf, DefinitionNode* source, ConstStr255Param name,
                                  ConstStr255Param signature, DefinitionNode** node,
                                  std::int16_t err) {
  if (err != 0) return err;
  DefinitionNode* made = nullptr;
  err = NewDefinitionNode(ddf, name, signature, &made, 0);
  if (err != 0) return err;
  // Listed before it is filled, so a later failure does not undo the copy: the definition stays in
  // the DDF with what could be copied, and *node is set even though an error is returned. Only a
  // failure in NewDefinitionNode leaves nothing behind.
  InsertDefinitionNode(ddf, made);
  *node = made;

  RecordDefinition* to = made->definition;
  const RecordDefinition* from = source->definition;
  std::int16_t firstErr = 0;
  // Copying goes on after a failure, and only the first error is kept. If the rule set fails with
  // 317 and a style record then fails with 98, the result is 317.
  auto note = [&firstErr](std::int16_t e) {
    if (firstErr == 0) firstErr = e;
  };

  // The body is copied as raw bytes, pointers included. Signature and rule-set block are put back
  // afterwards, as otherwise both definitions would share the source's blocks and freeing one
  // would break the other. The name is restored because the node was sorted by it.
  unsigned char* keptSignature = to->body.signature;
  void* keptRuleSet = to->body.ruleSetData2;
  unsigned char keptName[32];
  std::memcpy(keptName, to->body.name, sizeof(keptName));
  std::memcpy(&to->body, &from->body, sizeof(RecordDefinitionBody));
  to->body.signature = keptSignature;
  std::memcpy(to->body.name, keptName, sizeof(keptName));
  to->body.ruleSetData2 = keptRuleSet;
  // The empty block from the defaults gives way to a copy of the source's block; if the source has
  // none, the empty one stays.
  if (from->body.ruleSetData2 != nullptr) {
    VORAPoolFree(keptRuleSet, &ddf->zone);
    to->body.ruleSetData2 = CopyBlockToZone(ddf, from->body.ruleSetData2);
    if (to->body.ruleSetData2 == nullptr) note(kRuleSetMemoryErr);
  }

  for (std::int32_t i = 0; i < kMaxSearchCriteria && from->searchCriteria[i] != nullptr; ++i) {
    auto* copy = CopyRecordToZone(ddf, from->searchCriteria[i]);
    // Stopping at the first failure keeps the used slots packed; the records copied before it
    // remain in the new definition.
    if (copy == nullptr) {
      note(kSearchCriteriaMemoryErr);
      break;
    }
    to->searchCriteria[i] = copy;
  }
  for (std::int32_t i = 0; i < kMaxExtractionRecords && from->extractionRecords[i] != nullptr;
       ++i) {
    auto* copy = CopyRecordToZone(ddf, from->extractionRecords[i]);
    if (copy == nullptr) {
      note(kExtractionRecordMemoryErr);
      break;
    }
    to->extractionRecords[i] = copy;
  }
  for (std::int32_t i = 0; i < kMaxStyleRecords && from->styleRecords[i] != nullptr; ++i) {
    auto* copy = CopyRecordToZone(ddf, from->styleRecords[i]);
    if (copy == nullptr) {
      note(kStyleRecordMemoryErr);
      break;
    }
    to->styleRecords[i] = copy;
  }
  if (from->ruleSetData != nullptr) {
    // Nothing has to be freed first, as the defaults leave this pointer null.
    to->ruleSetData = CopyBlockToZone(ddf, from->ruleSetData);
    if (to->ruleSetData == nullptr) note(kRuleSetMemoryErr);
  }
  return firstErr;
}

void DeleteRecordDefinition(DDF* ddf, DefinitionNode* node) {
  if (ddf == nullptr || node == nullptr) return;
  // This leaves node->name pointing into a freed block, which does no harm because unlinking reads
  // only the links. The node is a block of its own and goes last; the signature remains until the
  // DDF's zone is released.
  FreeDefinitionBlocks(ddf, node->definition);
  UnlinkNode(&ddf->definitions, node);
  VORAPoolFree(node, &ddf->zone);
}
