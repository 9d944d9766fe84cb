#include "run/api_slot_kinds.h"

const char* ApiSlotKindName(ApiSlotKind kind) {
  switch (kind) {
    case ApiSlotKind::kNone:
      return "nothing (the row names no such slot)";
    case ApiSlotKind::kStr255:
      return "Str255";
    case ApiSlotKind::kText:
      return "NUL-terminated text";
    case ApiSlotKind::kPath:
      return "NUL-terminated path";
    case ApiSlotKind::kHostString:
      return "host string";
    case ApiSlotKind::kHostStringList:
      return "host string list";
    case ApiSlotKind::kSearchResults:
      return "search-result list";
    case ApiSlotKind::kIDFile:
      return "IDFile";
    case ApiSlotKind::kInteger:
      return "integer";
    case ApiSlotKind::kReal:
      return "real";
    case ApiSlotKind::kPMRect:
      return "PMRect";
    case ApiSlotKind::kBuffer:
      return "fixed buffer";
    case ApiSlotKind::kUIDRef:
      return "UIDRef";
    case ApiSlotKind::kUIDList:
      return "UID list";
    case ApiSlotKind::kHandle:
      return "handle";
    case ApiSlotKind::kPointerOut:
      return "pointer out";
    case ApiSlotKind::kLentPointerOut:
      return "pointer out to the module's own data";
    case ApiSlotKind::kRecord:
      return "record";
  }
  return "?";
}

const ApiSlotRow* FindApiSlotRow(std::int32_t opcode) {
  return FindByOpcode(kApiSlotRows, opcode);
}
