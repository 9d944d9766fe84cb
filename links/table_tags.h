// The table operations of the data-tag manager: a table's data-tag attribute, read,
// applied and removed. A table carries its variable-table rules in that attribute's data.
//
// The host has no tables yet, so no table can be reached: reading finds no attribute,
// applying and removing do nothing and answer 1. A test can stand functions in for them;
// an empty function puts the default back.
#pragma once

#include <cstdint>
#include <functional>

#include "walk/tag_descriptor.h"

class ITableModel;

// Fills the descriptor's four strings from the table's attribute and, with outData, hands
// out a copy of its data (a new pointer block the caller frees; null when there is none).
// 0 also for a table without the attribute: the strings are then left as they were.
std::int32_t GetTableTag(ITableModel* table, tagDataRec* tag, void** outData);
// Applies an attribute with the four strings and the data to the table. The data block is
// taken over in every case; null data does nothing and answers 0.
std::int32_t SetTableTag(ITableModel* table, const tagDataRec& tag, void* data);
// Removes the table's attribute of the descriptor's kind through an undoable command;
// answers the command's result.
std::int32_t ClearTableTag(ITableModel* table, const tagDataRec& tag);

struct TableTagFns {
  std::function<std::int32_t(ITableModel* table, tagDataRec* tag, void** outData)> get;
  std::function<std::int32_t(ITableModel* table, const tagDataRec& tag, void* data)> set;
  std::function<std::int32_t(ITableModel* table, const tagDataRec& tag)> clear;
};
void SetTableTagsForTesting(TableTagFns fns);
