// The data definitions kept in memory: DDFs, their record definitions and the sub-records
// those own, the process-wide list of open DDFs and the current record definition.
//
// A DDF is a pointer block of its own; everything it holds (its name, definition nodes,
// definitions, signatures, sub-records and rule-set blocks) lives in its zone, so disposing
// of a DDF frees all of it at once. Definitions and sub-records handed out by the queries
// are references into their DDF; callers never free them.
//
// Names of definitions and sub-records are length-prefixed texts of at most 31 characters;
// a longer name given to any operation is cut to 31. Look-ups fold ASCII letters
// (EqualPStrings); every sorted list is ordered by the unsigned bytes of the names up to
// the first NUL (PStrCompare), a new entry going before the first one that compares
// greater, so equal names keep their order of arrival.
//
// Every operation takes the incoming error last and returns it at once, unchanged, when it
// is non-zero. Everything runs on the host's user-interface thread.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"

// --- Errors --------------------------------------------------------------------------------

inline constexpr std::int16_t kDDFMemoryErr = 38;         // DDF record or its name
inline constexpr std::int16_t kZoneTextMemoryErr = 42;    // a text the reader or a switch adds
inline constexpr std::int16_t kDefinitionMemoryErr = 41;  // node, block or signature
inline constexpr std::int16_t kSearchCriteriaMemoryErr = 43;
inline constexpr std::int16_t kExtractionRecordMemoryErr = 44;
inline constexpr std::int16_t kStyleRecordMemoryErr = 98;
inline constexpr std::int16_t kRuleSetCopyMemoryErr = 316;  // a get's copy for the caller
inline constexpr std::int16_t kRuleSetMemoryErr = 317;      // a rule-set block in a zone

// --- The default definition ------------------------------------------------------------------

// Messages that name the default definition and its default sub-records.
inline constexpr std::int32_t kDefaultDefinitionNameMsg = 18;
inline constexpr std::int32_t kDefaultSearchCriteriaNameMsg = 19;
inline constexpr std::int32_t kDefaultExtractionRecordNameMsg = 20;
inline constexpr std::int32_t kDefaultStyleRecordNameMsg = 32;
// Nothing compares a signature with it.
inline constexpr const char* kDefaultSignature = "QUORVELJNT";

// The longest name of a definition or sub-record.
inline constexpr std::int32_t kMaxNameLength = 31;
// A NUL-terminated path slot, terminator included.
inline constexpr std::int32_t kDDFPathSize = 1024;

// --- The model ------------------------------------------------------------------------------

// One entry of a DDF's definition list: circular, doubly linked, in name order.
struct DefinitionNode {
  DefinitionNode* next;
  DefinitionNode* prev;
  unsigned char* name;  // the definition's own name field
  RecordDefinition* definition;
};

struct DDF {
  DDF* next;  // the circular DDF list, in name order
  DDF* prev;
  unsigned char* name;  // length-prefixed, in the zone: the file name of the DDF file
  BlockPool zone;
  char path[kDDFPathSize];      // NUL-terminated UTF-8: the file that saving writes
  std::uint8_t dirty;           // the definitions changed since the last save
  DefinitionNode* definitions;  // first node, or null
};

// A list of DDFs is held by its first element (null when empty).
using DDFList = DDF*;

// The manager's list. Its first element is the current DDF.
DDFList& ManagerDDFList();
// Null when no DDF is open.
DDF* CurrentDDF();

// The current record definition: a plain reference into the current DDF, kept in the
// engine globals. Selecting sets it; freeing the definition it names clears it.
RecordDefinition* CurrentRecordDefinition();
void SetCurrentRecordDefinition(RecordDefinition* definition);
// Its slot, for look-ups that select by writing their out value there.
RecordDefinition** CurrentRecordDefinitionSlot();

// --- Queries (no error of their own; out values are cleared before the search) ------------

// With no DDF open, does nothing: *definition keeps its value.
std::int16_t FindRecordDefinition(ConstStr255Param name, RecordDefinition** definition,
                                  std::int16_t err);
std::int16_t FindRecordDefinitionInList(DefinitionNode* first, ConstStr255Param name,
                                        RecordDefinition** definition, std::int16_t err);
std::int16_t FindDefinitionNode(DefinitionNode* first, ConstStr255Param name, DefinitionNode** node,
                                std::int16_t err);
// Positions count from the first node; none past the end.
std::int16_t GetRecordDefinitionAt(std::int32_t index, RecordDefinition** definition,
                                   std::int16_t err);
std::int16_t GetListRecordDefinitionAt(DefinitionNode* first, std::int32_t index,
                                       RecordDefinition** definition, std::int16_t err);
// -1 when absent.
std::int16_t IndexOfRecordDefinition(const RecordDefinition* definition, std::int32_t* index,
                                     std::int16_t err);
std::int16_t IndexOfRecordDefinitionInList(DefinitionNode* first,
                                           const RecordDefinition* definition, std::int32_t* index,
                                           std::int16_t err);

// The first record of the name; none for a null definition or an empty name.
std::int16_t FindExtractionRecord(const RecordDefinition* definition, ConstStr255Param name,
                                  ExtractionRecord** record, std::int16_t err);
// Slot index, none from 1,500 on.
std::int16_t GetExtractionRecordAt(const RecordDefinition* definition, std::int32_t index,
                                   ExtractionRecord** record, std::int16_t err);
std::int16_t IndexOfExtractionRecord(const RecordDefinition* definition,
                                     const ExtractionRecord* record, std::int32_t* index,
                                     std::int16_t err);
// *named becomes 1 when a definition and a non-empty name were given. A null out leaves
// both outs alone.
std::int16_t FindSearchCriteria(const RecordDefinition* definition, ConstStr255Param name,
                                SearchCriteria** record, std::uint8_t* named, std::int16_t err);
std::int16_t GetSearchCriteriaAt(const RecordDefinition* definition, std::int32_t index,
                                 SearchCriteria** record, std::int16_t err);
// A null out does nothing.
std::int16_t FindStyleRecord(const RecordDefinition* definition, ConstStr255Param name,
                             StyleRecord** record, std::int16_t err);
std::int16_t GetStyleRecordAt(const RecordDefinition* definition, std::int32_t index,
                              StyleRecord** record, std::int16_t err);

// The used slots of each array (up to the first empty slot or the limit), and of the field
// table (up to the first entry with an empty name).
std::int32_t CountSearchCriteria(const RecordDefinition* definition);
std::int32_t CountExtractionRecords(const RecordDefinition* definition);
std::int32_t CountStyleRecords(const RecordDefinition* definition);
std::int32_t CountFields(const RecordDefinition* definition);

// --- Names -----------------------------------------------------------------------------------

// A name cut to 31 characters, into a slot of 32 bytes.
void CopyName(unsigned char* slot, ConstStr255Param name);
// Look-up equality (ASCII case folded) and list order (unsigned bytes up to the first NUL),
// each over the names cut to 31 characters.
bool SameName(ConstStr255Param a, ConstStr255Param b);
std::int16_t CompareNames(ConstStr255Param a, ConstStr255Param b);
// The text of a message, cut to a name.
void GetMessageName(unsigned char* slot, std::int32_t message);

// --- Building blocks --------------------------------------------------------------------------

// A new DDF named `name` (kept whole, up to 255 bytes) in the list, in name order; it
// becomes the list's first element when it sorts before it. Error 38.
std::int16_t NewDDF(ConstStr255Param name, DDFList* list, DDF** ddf, std::int16_t err);
// Runs whatever err says and returns it: frees the zone, unlinks the DDF and frees its
// record. A null DDF or an empty list does nothing.
std::int16_t DisposeDDF(DDF* ddf, DDFList* list, std::int16_t err);
// Every DDF of the manager's list (shut-down).
std::int16_t DisposeDDFs(std::int16_t err);

// Zero-fills the definition and gives it the defaults of a new one: useKeyfieldCase 1,
// fDelimiter ",", the text qualifier '"' switched on, httpDataSourceName "URL" and an empty
// ruleSetData2 block in the zone (error 317).
std::int16_t ApplyNewDefinitionDefaults(DDF* ddf, RecordDefinition* definition, std::int16_t err);
// Each in every currency part: sizeSymbol 1, symbolSize 65536 (100 %), symbolSize2 0.
void ApplyStyleCurrencyDefaults(StyleRecord* record);

// Zero-filled sub-records in the zone, named; not yet placed in any array.
std::int16_t NewSearchCriteria(DDF* ddf, ConstStr255Param name, SearchCriteria** record,
                               std::int16_t err);  // 43
std::int16_t NewExtractionRecord(DDF* ddf, ConstStr255Param name, ExtractionRecord** record,
                                 std::int16_t err);  // 44
// With the currency defaults.
std::int16_t NewStyleRecord(DDF* ddf, ConstStr255Param name, StyleRecord** record,
                            std::int16_t err);  // 98

// Into the array in name order of the record's own name; false (nothing placed) when full.
bool InsertSearchCriteriaInOrder(RecordDefinition* definition, SearchCriteria* record);
bool InsertExtractionRecordInOrder(RecordDefinition* definition, ExtractionRecord* record);
bool InsertStyleRecordInOrder(RecordDefinition* definition, StyleRecord* record);
// Into the field table in name order; false when the table holds 1,500 entries.
bool InsertFieldInOrder(RecordDefinitionBody* body, std::uint16_t number, ConstStr255Param name);

// A new node and definition in the DDF's zone, with the defaults, the name and a copy of
// the signature (errors 41, 317), not yet listed. A null signature leaves it unset.
std::int16_t NewDefinitionNode(DDF* ddf, ConstStr255Param name, ConstStr255Param signature,
                               DefinitionNode** node, std::int16_t err);
// Into the DDF's list in name order.
void InsertDefinitionNode(DDF* ddf, DefinitionNode* node);
// A copy of a length-prefixed text in the zone, or null.
unsigned char* CopyTextToZone(DDF* ddf, ConstStr255Param text);

// Adds the default definition (named by message 18, signature "QUORVELJNT", with the
// default search criteria, extraction record and style record) unless the DDF holds a
// definition of that name. Sets dirty in every case it adds or tries to.
std::int16_t EnsureDefaultRecordDefinition(DDF* ddf, std::int16_t err);
// A listed definition with the defaults and, each only when its name is not empty, a search
// criteria scName, extraction records erName (type 0) and er2Name (type 1) and a style
// record srName. A null signature leaves the definition's signature unset. dirty untouched.
std::int16_t CreateRecordDefinition(DDF* ddf, ConstStr255Param name, ConstStr255Param signature,
                                    ConstStr255Param scName, ConstStr255Param erName,
                                    ConstStr255Param er2Name, ConstStr255Param srName,
                                    DefinitionNode** node, std::int16_t err);
// A listed copy of the source's body, rule-set blocks and sub-records under a new name and
// signature. dirty untouched; the first failure's error is returned.
std::int16_t CopyRecordDefinition(DDF* ddf, DefinitionNode* source, ConstStr255Param name,
                                  ConstStr255Param signature, DefinitionNode** node,
                                  std::int16_t err);
// Frees the definition with all it owns and its node. dirty untouched.
void DeleteRecordDefinition(DDF* ddf, DefinitionNode* node);
