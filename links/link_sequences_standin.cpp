/*
 * Nothing is built or linked here: both builders null the out-table and hand back the caller's
 * error, so an incoming 0 returns as 0 without a table, and the free call does nothing.
 */
#include "links/link_sequences_standin.h"

std::int16_t BuildCellRangeTableFromText(ITextModel*, std::int32_t, std::int32_t,
                                         CellRangeTable** table, std::int16_t err) {
  if (table) *table = nullptr;
  return err;
}

std::int16_t BuildCellRangeTableFromGrid(ITableModel*, const GridArea&, CellRangeTable** out,
                                         std::int16_t err) {
  if (out) *out = nullptr;
  return err;
}

std::int16_t ApplyLinkSequence(ITextModel*, CellRangeTable*, const dbLinkRec*, std::int32_t,
                               std::int32_t, std::int32_t, std::int16_t err) {
  return err;
}

void FreeCellRangeTable(CellRangeTable*) {}
