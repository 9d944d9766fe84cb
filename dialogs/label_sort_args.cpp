/*
 * Lays the values an API caller published in labelSortContext over an untyped label-sort record,
 * field by field, skipping those whose pointer is null.
 */
#include "dialogs/label_sort_args.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dialogs/run_dialog_variables.h"
#include "run/record_copies.h"

namespace {

// T comes from the caller's pointer and sets how many bytes are written, so it must match the
// width of the field at that offset.
template <class T>
void Put(void* record, std::size_t offset, const T* value, T less = 0) {
  if (!value) return;
  // Wraps as the record's field does.
  const T stored = static_cast<T>(static_cast<std::int64_t>(*value) - less);
  std::memcpy(static_cast<unsigned char*>(record) + offset, &stored, sizeof stored);
}

}  // namespace

void CopyLabelSortArgs(void* record) {
  if (!record) return;
  const LabelSortContext& caller = labelSortContext;
  Put(record, offsetof(LabelSortSettings, columns), caller.columns);
  Put(record, offsetof(LabelSortSettings, rows), caller.rows);
  // A caller's start position of 1 is stored as 0.
  Put(record, offsetof(LabelSortSettings, order), caller.startPosition, std::int32_t{1});
  Put(record, offsetof(LabelSortSettings, padOnLastSheet), caller.firstOption);
  Put(record, offsetof(LabelSortSettings, reverse), caller.secondOption);
}
