// Link sequences: many links attached in one step to text laid out as rows and columns
// (tab-separated lines, or a table's cells), each a copy of a template link with a key of its
// own; and the derivation of a search key from text under the key preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/base/pm_string.h"
#include "host/text/text_types.h"

class ITableModel;
class ITextModel;
struct dbLinkRec;

// What closed a cell: a tab or character 8, a CR or LF (which end the row too), the end of
// the range, or a table cell's own end marker.
inline constexpr std::uint32_t kCellClosedByRangeEnd = 0;
inline constexpr std::uint32_t kCellClosedByTableCell = 1;

struct CellRange {
  std::int32_t start = 0;
  std::int32_t end = 0;  // exclusive, the closing character included
  std::uint32_t delimiter = 0;
  // The cell's text without its closing character.
  std::int32_t UsableLength() const {
    return end - start - (delimiter != kCellClosedByRangeEnd ? 1 : 0);
  }
};
struct CellRangeRow {
  std::vector<CellRange> cells;
};
// Made by the builders, freed by their caller with FreeCellRangeTable.
struct CellRangeTable {
  std::vector<CellRangeRow> rows;
};

inline constexpr std::int16_t kSequenceNoMemory = 102;

// The rows and cells of [start, start + length) of the story. Text of table cells in the
// range takes no part, nor does a table's anchor character. A non-zero incoming error is
// answered, a null out-parameter -1. A range whose story thread cannot be had shows an alert
// and gives no table and 0.
std::int16_t BuildCellRangeTableFromText(ITextModel* model, std::int32_t start, std::int32_t length,
                                         CellRangeTable** table, std::int16_t err);
// One row per grid row of the area and one cell per grid column; cells outside the table
// stay {0, 0, 0}. A cell whose text cannot be had gives no table and 0.
std::int16_t BuildCellRangeTableFromGrid(ITableModel* table, const GridArea& cells,
                                         CellRangeTable** out, std::int16_t err);
void FreeCellRangeTable(CellRangeTable* table);

// Mode 1 keys each row's value cell by its key cell; mode 2 links each row's unlinked cell
// of the second column with the keys of the row's other links; modes 3 to 7 link the
// unlinked cells of the second column (all rows, or the first mode - 3 rows) with the keys of
// that column's links. Column -1 is each row's last cell. Another mode answers the incoming
// error and does nothing.
std::int16_t ApplyLinkSequence(ITextModel* model, CellRangeTable* table, const dbLinkRec* link,
                               std::int32_t mode, std::int32_t firstColumn,
                               std::int32_t secondColumn, std::int16_t err);

// Rewrites the length-prefixed key in place under the key preferences. A result longer than
// capacity bytes leaves the key as it was and answers false.
bool DeriveKeyFromText(unsigned char* key, std::size_t capacity);

// Adds the key to the ", "-separated list unless an item equals it; false when it does not
// fit the capacity.
bool AppendKeyToList(std::string& list, std::size_t capacity, const std::string& key);

// Parses the comma-separated keys into the handle as length-prefixed UTF-8 strings back to
// back; the handle is emptied first. Each item is trimmed of white space, empty items are
// skipped. 0 when done; -1 without a handle or memory; for an item whose UTF-8 passes 64
// bytes, or a 256th character without a comma, (end << 16) | start in characters.
std::int32_t ParseKeyList(const PMString& text, Handle handle);

// Narrows [start, start + length) of the text by the value-trim preferences.
void TrimValueRange(std::u16string_view text, std::int32_t* start, std::int32_t* length);
