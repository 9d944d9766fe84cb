#include "run/field_extremes.h"

#include "core/text_conversion.h"

std::vector<FieldExtremeEntry>& FieldExtremes() {
  static std::vector<FieldExtremeEntry> list;
  return list;
}

void VORAClearFieldExtremes() {
  FieldExtremes().clear();
}

std::int32_t VORAFindFieldExtreme(ConstStr255Param name) {
  if (name == nullptr) return -1;
  for (const FieldExtremeEntry& entry : FieldExtremes()) {
    Str255 entryName = {};
    PMStringToPString(entry.name, entryName, sizeof entryName);
    if (EqualPStrings(entryName, name) == 0) return entry.extremeRecord;
  }
  return -1;
}

std::int32_t VORARunExtremeRecord(ConstStr255Param name) {
  const std::int32_t record = VORAFindFieldExtreme(name);
  return record == -1 ? 0 : record;
}
