// The rule records of page items (action frames) and tables (variable tables), and their
// stored form: one compact UTF-8 JSON text per record,
//
//   {"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":1,"arg":"",
//    "context":0}],"actionFrameActionList":[]}}
//
// ("varTableAttrRec", "varTableCritList" and "varTableActionList" for tables), kept without
// a terminating zero: on a page item as its 'zrkP' chunk in the variable-data store, on a
// table as the data of its data-tag attribute. Records live in memory only; a record read
// from a document changes nothing there until it is written back.
//
// Every read first sets the status to -1 and sets 0 only once a record was decoded whole,
// so a caller can tell from the status alone whether there is a rule.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

class ITableModel;

// One criterion or one action. `context` is carried unchanged; nothing reads it.
struct RuleItem {
  std::int32_t item = 0;
  PMString arg;
  std::int32_t context = 0;
};

using RuleItemList = std::vector<RuleItem>;

inline constexpr std::int16_t kRuleRecordNone = -1;
inline constexpr std::int16_t kRuleRecordValid = 0;

// The rules of a page item. Copies are deep; assigning drops the target's items first.
struct ActionFrameAttrRec {
  std::int16_t status = kRuleRecordNone;
  RuleItemList critList;
  RuleItemList actionList;
};

// The rules of a table, with the same fields.
struct VarTableAttrRec {
  std::int16_t status = kRuleRecordNone;
  RuleItemList critList;
  RuleItemList actionList;
};

// The status and every item of both lists.
void CopyRuleRecord(const ActionFrameAttrRec& from, ActionFrameAttrRec* to);
void CopyRuleRecord(const VarTableAttrRec& from, VarTableAttrRec* to);
// Destroys the items and frees the list's storage.
void DestroyCritList(RuleItemList* list);

// --- Codec ----------------------------------------------------------------------------

// 0 with a new pointer block of exactly the text's length in *outBlock (the caller owns it);
// 1 for a null record or out parameter, or when the block cannot be had (an alert is shown
// and *outBlock is null).
std::int32_t EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, void** outBlock);
std::int32_t EncodeVarTableAttrRec(const VarTableAttrRec* record, void** outBlock);

// Decodes the JSON text that fills the pointer block; a non-zero dispose flag frees the
// block once read. A null record only checks the text. Answers 1 for a null block (nothing
// touched) and for a text that does not parse (alert); 0 otherwise, with status 0 only
// when the record was read whole. A missing member is reported in an alert and leaves
// status -1; an empty text is no record, without an alert. A member of the wrong kind is
// taken as missing; an item field that is missing or of the wrong kind reads as 0 or "".
std::int32_t DecodeActionFrameAttrRec(void* block, std::int16_t dispose,
                                      ActionFrameAttrRec* record);
std::int32_t DecodeVarTableAttrRec(void* block, std::int16_t dispose, VarTableAttrRec* record);

// Both kinds are read, written and cleared through the session's data-tag manager, under
// the variable-data tag descriptor whatever the mode.

// --- Page items (the 'zrkP' chunk) ----------------------------------------------------------

// 1 for an invalid item or without the manager; 0 when the item has no rule (status -1);
// else the decoder's result.
std::int32_t GetActionFrameAttrRec(const UIDRef& pageItem, ActionFrameAttrRec* record);
// 1 for an invalid item, a null record, no manager or a failed encoding; a store that fails
// shows an alert and answers 1. On success the status becomes 0. The write is one undo
// step, or part of the command sequence it runs in.
std::int32_t SetActionFrameAttrRec(const UIDRef& pageItem, ActionFrameAttrRec* record);
// 1 for an invalid item, else 0 whatever the store answers (and without the manager).
std::int32_t ClearActionFrameAttrRec(const UIDRef& pageItem);

// --- Tables (the table's data-tag attribute) -------------------------------------------------

// 1 for a null table or without the manager; the attribute read's error as it is; 0 for a
// table without a rule or whose tag belongs to another owner; else the decoder's result.
std::int32_t GetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record);
// 1 for a null table or record, no manager or a failed encoding; a failing store shows an
// alert and answers its result. On success the status becomes 0.
std::int32_t SetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record);
// 1 for a null table, else 0 whatever the removal answers (and without the manager). The
// removal is one undo step, or part of the command sequence it runs in.
std::int32_t ClearVarTableAttrRec(ITableModel* table);
