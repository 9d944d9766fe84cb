/*
 * Routes a table's tag reads, writes and removals through one static set of replaceable functions,
 * each falling back to its own default when empty.
 */
#include "links/table_tags.h"

#include <utility>

#include "core/memory.h"

namespace {
TableTagFns& Override() {
  static TableTagFns fns;
  return fns;
}
}  // namespace

std::int32_t GetTableTag(ITableModel* table, tagDataRec* tag, void** outData) {
  if (outData) *outData = nullptr;
  if (Override().get) return Override().get(table, tag, outData);
  return 0;
}

std::int32_t SetTableTag(ITableModel* table, const tagDataRec& tag, void* data) {
  if (Override().set) return Override().set(table, tag, data);
  if (!data) return 0;
  // The block belongs to this function once passed in, so it is freed although nothing is applied.
  DisposePtr(data);
  return 1;
}

std::int32_t ClearTableTag(ITableModel* table, const tagDataRec& tag) {
  if (Override().clear) return Override().clear(table, tag);
  return 1;
}

void SetTableTagsForTesting(TableTagFns fns) {
  Override() = std::move(fns);
}
