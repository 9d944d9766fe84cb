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

std::int32_t VORAScanFieldExtremes(RecordDefinition*, OpenSourceRecord*, std::uint16_t,
                                   std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t,
                                   std::uint16_t* flags, std::uint16_t error) {
  if (flags) *flags = 0;
  return error;
}

std::uint32_t VORAMeasureTextWidth(const char*, std::int32_t, std::uint16_t) {
  return 0;
}

std::int32_t VORAApplyValueAffixes(const ExtractionRecord*, const void*, std::uint16_t,
                                   std::uint16_t*, char**, std::uint32_t*, const UIDRef&,
                                   std::uint16_t*, void*, std::int32_t, std::uint16_t error) {
  return error;
}

void SetMeasureTextWidthForTesting(MeasureTextWidthFn) {}
