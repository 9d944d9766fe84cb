// Stand-in for the link sequences until they are built: no table is made and nothing is
// linked; each answers its incoming error.
#pragma once

#include <cstdint>

#include "host/text/text_types.h"

class ITableModel;
class ITextModel;
struct dbLinkRec;

struct CellRangeTable;

std::int16_t BuildCellRangeTableFromText(ITextModel* model, std::int32_t start, std::int32_t length,
                                         CellRangeTable** table, std::int16_t err);
std::int16_t BuildCellRangeTableFromGrid(ITableModel* table, const GridArea& cells,
                                         CellRangeTable** out, std::int16_t err);
std::int16_t ApplyLinkSequence(ITextModel* model, CellRangeTable* table, const dbLinkRec* link,
                               std::int32_t mode, std::int32_t firstColumn,
                               std::int32_t secondColumn, std::int16_t err);
void FreeCellRangeTable(CellRangeTable* table);
