// What each engine-API opcode reads and writes in the sender's argument block: per opcode
// the kind of every argument slot (A1, A2, ...), which of the flag bytes F0 to F4 and which
// of the values B1 to B4 it reads, and whether it takes the block as a record of its own.
//
// One row per opcode of the opcode table (run/engine_api.cpp), in the same ascending order;
// engine_api.cpp asserts that both tables hold the same opcodes. The rows serve two users:
//
//   - ApiArgs (run/engine_api.h) checks every read of a slot against its row: a slot read
//     as a type that its kind does not take, or a slot, flag or value the row does not name,
//     is reported. Builds with VTD_CHECK_API_SLOTS (the sanitizer and fuzz builds) abort
//     with the opcode, the slot and both kinds; other builds let a test collect the reports.
//   - The fuzz target fuzz/engine_api_message builds each message from its row, so that an
//     operation is fuzzed as soon as its row and its operation stand.
//
// How a read's C++ type T (of args.Pointer<T>(n); const is ignored) meets a slot's kind:
//
//   unsigned char, std::uint8_t   Str255 (any capacity), an integer of 1 byte, a fixed
//                                 buffer, a record (its raw bytes)
//   char                          NUL-terminated text or path, a fixed buffer
//   std::int16_t, std::uint16_t,  an integer of that width (signed or not: the width is what
//   std::int32_t, std::uint32_t,  the sender's variable has); a fixed buffer whose size is a
//   std::int64_t ...              multiple of the width (a list of such values)
//   float, double                 a real of that width
//   PMString                      a host string
//   std::vector<PMString>         a host string list (ApiHostStringList)
//   UIDRef, UIDList, PMRect,      those kinds, each only itself
//   IDFile
//   any pointer type (T = U*)     a pointer out (a new block the sender frees), a pointer out
//                                 to the module's own data (the sender must not free it), a
//                                 handle (Handle is a pointer type)
//   any other class type          a record (its size checked when the row gives one and the
//                                 type is complete), a search-result list
//   void (args.Pointer(n))        any kind the row names: an untyped look at the slot
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "host/base/pm_string.h"

class UIDRef;
class UIDList;
class PMRect;
class IDFile;

// --- Tables by opcode ------------------------------------------------------------------------

// Both tables of the engine API hold one row per opcode in ascending order and are searched
// by halves.
template <class Row, std::size_t N>
constexpr bool AscendingByOpcode(const Row (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (rows[i - 1].opcode >= rows[i].opcode) return false;
  }
  return true;
}
// The row of the opcode, or null.
template <class Row, std::size_t N>
const Row* FindByOpcode(const Row (&rows)[N], std::int32_t opcode) {
  std::size_t low = 0;
  std::size_t high = N;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (rows[mid].opcode < opcode) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < N && rows[low].opcode == opcode ? &rows[low] : nullptr;
}

// --- Kinds of a slot -------------------------------------------------------------------------

enum class ApiSlotKind : std::uint8_t {
  kNone,            // the operation does not read the slot
  kStr255,          // length-prefixed string; size: its capacity in bytes (256 unless less)
  kText,            // NUL-terminated text (UTF-8)
  kPath,            // NUL-terminated path (UTF-8)
  kHostString,      // PMString
  kHostStringList,  // ApiHostStringList
  kSearchResults,   // the sender's list of search results
  kIDFile,          // IDFile
  kInteger,         // size: 1, 2, 4 or 8
  kReal,            // size: 8
  kPMRect,          // PMRect: four 64-bit reals
  kBuffer,          // size: its bytes
  kUIDRef,          // UIDRef
  kUIDList,         // UIDList
  kHandle,          // a variable holding a Handle
  kPointerOut,      // a variable that receives a new block the sender frees (DisposePtr)
  kLentPointerOut,  // a variable that receives a pointer to the module's own data
  kRecord,          // a record; size: its bytes, 0 when the row leaves the type open
};

struct ApiSlot {
  ApiSlotKind kind = ApiSlotKind::kNone;
  std::uint16_t size = 0;
};

// The host string list that slots of kind kHostStringList hold: a vector of host strings,
// the host's list of them.
using ApiHostStringList = std::vector<PMString>;

inline constexpr std::size_t kMaxApiSlots = 26;
inline constexpr std::size_t kApiFlagBytes = 5;   // F0 to F4
inline constexpr std::size_t kApiValueCount = 4;  // B1 to B4

// What one opcode reads. flags: bit n set when Fn is read; values: bit n - 1 set when Bn is
// read; blockRecord: the operation reads and writes the block at offsets of its own.
struct ApiSlotRow {
  std::int32_t opcode = 0;
  std::uint8_t flags = 0;
  std::uint8_t values = 0;
  bool blockRecord = false;
  ApiSlot slots[kMaxApiSlots] = {};
};

// The number of slots the row names (the highest named slot).
constexpr std::size_t ApiSlotCount(const ApiSlotRow& row) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kMaxApiSlots; ++i) {
    if (row.slots[i].kind != ApiSlotKind::kNone) count = i + 1;
  }
  return count;
}

// --- What a read's type is -------------------------------------------------------------------

enum class ApiReadClass : std::uint8_t {
  kAny,  // void
  kByte,
  kChar,
  kInteger,
  kReal,
  kHostString,
  kHostStringList,
  kUIDRef,
  kUIDList,
  kPMRect,
  kIDFile,
  kPointer,
  kClass,  // size 0 when the type is incomplete where it is read
  kOther,  // bool, enums and what else no slot holds
};

struct ApiRead {
  ApiReadClass cls = ApiReadClass::kOther;
  std::size_t size = 0;
};

namespace api_slot_detail {
template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};
}  // namespace api_slot_detail

template <class T>
constexpr ApiRead ApiReadOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_void_v<U>) {
    return {ApiReadClass::kAny, 0};
  } else if constexpr (std::is_same_v<U, unsigned char>) {
    return {ApiReadClass::kByte, 1};
  } else if constexpr (std::is_same_v<U, char>) {
    return {ApiReadClass::kChar, 1};
  } else if constexpr (std::is_same_v<U, bool>) {
    return {ApiReadClass::kOther, sizeof(bool)};
  } else if constexpr (std::is_integral_v<U>) {
    return {ApiReadClass::kInteger, sizeof(U)};
  } else if constexpr (std::is_floating_point_v<U>) {
    return {ApiReadClass::kReal, sizeof(U)};
  } else if constexpr (std::is_pointer_v<U>) {
    return {ApiReadClass::kPointer, sizeof(U)};
  } else if constexpr (std::is_same_v<U, PMString>) {
    return {ApiReadClass::kHostString, 0};
  } else if constexpr (std::is_same_v<U, ApiHostStringList>) {
    return {ApiReadClass::kHostStringList, 0};
  } else if constexpr (std::is_same_v<U, UIDRef>) {
    return {ApiReadClass::kUIDRef, 0};
  } else if constexpr (std::is_same_v<U, UIDList>) {
    return {ApiReadClass::kUIDList, 0};
  } else if constexpr (std::is_same_v<U, PMRect>) {
    return {ApiReadClass::kPMRect, 0};
  } else if constexpr (std::is_same_v<U, IDFile>) {
    return {ApiReadClass::kIDFile, 0};
  } else if constexpr (std::is_class_v<U>) {
    if constexpr (api_slot_detail::IsComplete<U>::value) {
      return {ApiReadClass::kClass, sizeof(U)};
    } else {
      return {ApiReadClass::kClass, 0};
    }
  } else {
    return {ApiReadClass::kOther, 0};
  }
}

// Whether a read of that class may look at a slot of that kind (the mapping above).
constexpr bool ApiSlotTakes(ApiSlot slot, ApiRead read) {
  using K = ApiSlotKind;
  using R = ApiReadClass;
  if (slot.kind == K::kNone) return false;
  if (read.cls == R::kAny) return true;
  switch (slot.kind) {
    case K::kStr255:
      return read.cls == R::kByte;
    case K::kText:
    case K::kPath:
      return read.cls == R::kChar;
    case K::kHostString:
      return read.cls == R::kHostString;
    case K::kHostStringList:
      return read.cls == R::kHostStringList;
    case K::kSearchResults:
      return read.cls == R::kClass;
    case K::kIDFile:
      return read.cls == R::kIDFile;
    case K::kInteger:
      return (read.cls == R::kInteger || read.cls == R::kByte) && read.size == slot.size;
    case K::kReal:
      return read.cls == R::kReal && read.size == slot.size;
    case K::kPMRect:
      return read.cls == R::kPMRect;
    case K::kBuffer:
      return read.cls == R::kByte || read.cls == R::kChar ||
             (read.cls == R::kInteger && read.size != 0 && slot.size % read.size == 0);
    case K::kUIDRef:
      return read.cls == R::kUIDRef;
    case K::kUIDList:
      return read.cls == R::kUIDList;
    case K::kHandle:
    case K::kPointerOut:
    case K::kLentPointerOut:
      return read.cls == R::kPointer;
    case K::kRecord:
      return read.cls == R::kByte || (read.cls == R::kClass &&
                                      (slot.size == 0 || read.size == 0 || read.size == slot.size));
    case K::kNone:
      break;
  }
  return false;
}

// A short name of the kind, for the report of a mismatched read.
const char* ApiSlotKindName(ApiSlotKind kind);

// --- The rows --------------------------------------------------------------------------------

namespace api_slot {
using K = ApiSlotKind;
inline constexpr ApiSlot S{K::kStr255, 256};
inline constexpr ApiSlot S32{K::kStr255, 32};
inline constexpr ApiSlot Txt{K::kText, 0};
inline constexpr ApiSlot Path{K::kPath, 0};
inline constexpr ApiSlot HS{K::kHostString, 0};
inline constexpr ApiSlot HSL{K::kHostStringList, 0};
inline constexpr ApiSlot Found{K::kSearchResults, 0};
inline constexpr ApiSlot File{K::kIDFile, 0};
inline constexpr ApiSlot U8{K::kInteger, 1};
inline constexpr ApiSlot U16{K::kInteger, 2};
inline constexpr ApiSlot I16{K::kInteger, 2};
inline constexpr ApiSlot U32{K::kInteger, 4};
inline constexpr ApiSlot I32{K::kInteger, 4};
inline constexpr ApiSlot F64{K::kReal, 8};
inline constexpr ApiSlot Rect{K::kPMRect, 0};
inline constexpr ApiSlot Ref{K::kUIDRef, 0};
inline constexpr ApiSlot List{K::kUIDList, 0};
inline constexpr ApiSlot Hdl{K::kHandle, 0};
inline constexpr ApiSlot Out{K::kPointerOut, 0};
inline constexpr ApiSlot Lent{K::kLentPointerOut, 0};
inline constexpr ApiSlot Opaque{K::kRecord, 0};
constexpr ApiSlot Buf(std::uint16_t size) {
  return {K::kBuffer, size};
}
constexpr ApiSlot Rec(std::uint16_t size) {
  return {K::kRecord, size};
}
// F0 to F4 and B1 to B4 as the row's masks.
constexpr std::uint8_t F(int n) {
  return static_cast<std::uint8_t>(1u << n);
}
constexpr std::uint8_t B(int n) {
  return static_cast<std::uint8_t>(1u << (n - 1));
}
inline constexpr std::uint8_t kNoF = 0;
inline constexpr std::uint8_t kNoB = 0;
inline constexpr bool kBlock = true;
inline constexpr bool kSlots = false;

// The link record of a selection's frame link.
inline constexpr ApiSlot LinkRecord = Rec(984);
// A product module's settings block.
inline constexpr ApiSlot ModeSettings = Buf(1508);
// The run's ten u32 warning codes.
inline constexpr ApiSlot WarningCodes = Buf(40);

// clang-format off
inline constexpr ApiSlotRow kApiSlotRows[] = {
    {59, kNoF, kNoB, kSlots, {Ref, U8}},
    {302, kNoF, kNoB, kSlots, {}},
    {305, kNoF, kNoB, kSlots, {}},
    {401, kNoF, kNoB, kBlock, {}},
    {503, kNoF, kNoB, kSlots, {}},
    {504, F(0) | F(1) | F(2) | F(3), B(1) | B(2) | B(3) | B(4), kSlots,
     {Ref, U32, I32, I32, I32, I32, I32, I32}},
    {506, kNoF, kNoB, kSlots, {I32, I32, U8}},
    {508, kNoF, kNoB, kSlots, {Ref, HS, U32, HS, U32, I32, I32, HS, U32}},
    {512, kNoF, kNoB, kSlots, {}},
    {525, kNoF, kNoB, kBlock, {}},
    {528, kNoF, kNoB, kSlots, {}},
    {529, kNoF, kNoB, kSlots, {}},
    {530, F(0), kNoB, kSlots, {Ref}},
    {531, kNoF, kNoB, kSlots, {Ref}},
    {532, kNoF, kNoB, kSlots, {Ref}},
    {533, kNoF, kNoB, kSlots, {Ref}},
    {534, kNoF, kNoB, kSlots, {Ref}},
    {537, kNoF, kNoB, kSlots, {Out}},
    {538, kNoF, kNoB, kSlots, {S, S, S, S}},
    {539, kNoF, B(1) | B(2), kSlots, {Ref, U32, U32, U32}},
    {540, kNoF, B(1) | B(2), kSlots, {Ref, Out, Out}},
    {541, F(0) | F(1), B(1), kSlots, {Ref}},
    {542, kNoF, B(1), kSlots, {Ref, U8, U32, U32, U32, U32, U32, U32}},
    {543, kNoF, B(1), kSlots, {Ref, U32, U32, U32, U32}},
    {545, kNoF, kNoB, kSlots, {}},
    {546, kNoF, kNoB, kSlots, {}},
    {547, kNoF, B(1) | B(2), kSlots, {Ref, Out, U16}},
    {548, kNoF, kNoB, kSlots, {Ref, U8}},
    {549, kNoF, kNoB, kSlots, {}},
    {550, kNoF, kNoB, kSlots, {Ref}},
    {553, kNoF, kNoB, kSlots, {Ref, S}},
    {556, kNoF, kNoB, kSlots, {}},
    {557, kNoF, kNoB, kSlots, {Ref, I32, I32, S, S, S, S, S, U8, U8, S, Txt}},
    {558, kNoF, kNoB, kSlots, {Ref, S, U8}},
    {559, kNoF, kNoB, kSlots, {Path, U32}},
    {560, kNoF, kNoB, kSlots, {I32, I32}},
    {561, kNoF, kNoB, kSlots, {I32, I32, I32, U32, U8, U8}},
    {562, kNoF, kNoB, kSlots, {}},
    {566, kNoF, kNoB, kSlots, {U32, U32, U32, S, U32, U32, I32, Ref, U32, S, S, S, S}},
    {567, kNoF, kNoB, kSlots,
     {U8, U8, I32, I32, I32, I32, I32, I32, I32, I32, WarningCodes, I32, I32, I32, U32, U32}},
    {568, kNoF, kNoB, kSlots, {Hdl, HS, U16}},
    {569, kNoF, kNoB, kSlots, {}},
    {570, F(0), kNoB, kSlots, {Ref, {}, {}, {}, U8, U8, U8}},
    {571, kNoF, kNoB, kSlots, {}},
    {572, kNoF, kNoB, kSlots, {Ref, Path, Out, U32, U8}},
    {573, F(0) | F(1) | F(2) | F(3) | F(4), B(1), kSlots, {Ref}},
    {575, kNoF, kNoB, kSlots, {Ref, Out, I32, Rect, F64, F64, F64, F64, U16}},
    {576, kNoF, B(1) | B(2), kSlots, {}},
    {577, kNoF, kNoB, kSlots, {}},
    {579, kNoF, kNoB, kSlots, {Ref, I32}},
    {580, F(0), kNoB, kSlots, {List}},
    {581, F(0), kNoB, kSlots, {List, LinkRecord}},
    {582, kNoF, kNoB, kSlots, {List, S, S, S, U8, U32}},
    {583, kNoF, kNoB, kSlots, {List}},
    {584, kNoF, kNoB, kSlots, {S, U16}},
    {585, kNoF, kNoB, kSlots, {}},
    {586, kNoF, kNoB, kSlots, {Ref}},
    {587, kNoF, kNoB, kSlots, {Ref, U16}},
    {588, kNoF, kNoB, kSlots, {Ref, List}},
    {589, kNoF, B(1) | B(2) | B(3), kSlots, {List, List}},
    {590, kNoF, kNoB, kSlots,
     {Ref, I32, S, S, I32, S, I32, I32, I32, U8, I32, S, I32, I32, I32, S, U8, S, S, I32, U8, I32}},
    {591, kNoF, kNoB, kSlots, {Ref, S, S, S, S, S, S, S, S, Out, S, I32, U8}},
    {592, kNoF, kNoB, kSlots,
     {Ref, I32, U8, S, S, S, S, S, S, S, S, Out, Out, S, I32, I32, I32, U8, U8, I32,
      F64, F64, F64, F64, U8}},
    {593, kNoF, kNoB, kSlots,
     {I32, S, I32, S, I32, S, U8, I32, S, S, I32, Out, Out, Out, S, Out, Out, Out, Out, U8,
      U8, I32, S, Out, Out, Out}},
    {594, kNoF, kNoB, kSlots,
     {Ref, I32, S, S, I32, S, I32, I32, I32, U8, I32, S, I32, I32, I32, S, U8, S, S, I32, U8, I32}},
    {595, kNoF, kNoB, kSlots, {U16, S, I32, S}},
    {596, kNoF, kNoB, kSlots, {I32, S, I32, S, I32}},
    {597, kNoF, kNoB, kSlots,
     {Ref, I32, U8, S, S, S, S, S, S, S, S, Out, Out, S, I32, I32, I32, U8, U8, I32,
      F64, F64, F64, F64, U8}},
    {598, kNoF, kNoB, kSlots, {Ref, S, S, S, S, S, S, S, S, Out, S, I32, U8}},
    {599, kNoF, kNoB, kSlots,
     {I32, S, I32, S, I32, S, U8, I32, S, S, I32, Out, Out, Out, S, Out, Out, Out, Out, U8,
      U8, I32, S, Out, Out, Out}},
    {609, kNoF, kNoB, kSlots, {}},
    {610, kNoF, kNoB, kSlots, {HS, U8, I32, I32}},
    {611, kNoF, kNoB, kSlots, {Ref, U16, I32, I32, I32, U16, U16, I32, I32, I32, I32, U16, U16}},
    {612, kNoF, kNoB, kSlots, {Ref, HS, U16, U16, U16, U16, U16}},
    {613, kNoF, kNoB, kSlots, {U16, U32, HS, I32, U32, HS}},
    {614, kNoF, kNoB, kSlots, {File}},
    {615, kNoF, kNoB, kSlots, {}},
    {616, kNoF, kNoB, kSlots, {Ref, I16}},
    {617, kNoF, kNoB, kSlots, {Ref, U16, U32}},
    {618, kNoF, kNoB, kSlots, {Ref, U32, U32, U32, U32, U8, U8}},
    {619, kNoF, kNoB, kSlots, {}},
    {1203, kNoF, kNoB, kSlots, {U32, U32, U32, S, U32, U32, I32, Ref, U32, S, S, S, S}},
    {1204, kNoF, kNoB, kSlots, {Path}},
    {1205, kNoF, kNoB, kSlots, {I32, I32, U8, I32, I32, I32, U32, U8, U8, U8, U8, U8}},
    {1206, kNoF, kNoB, kSlots,
     {U8, U8, I32, I32, I32, I32, I32, I32, I32, I32, WarningCodes, I32, I32, I32, U32, U32}},
    {1207, kNoF, kNoB, kSlots, {Ref, S, U8}},
    {1208, kNoF, kNoB, kSlots, {I32, S, U8, Out, U32, Out, S, Ref}},
    {1209, kNoF, kNoB, kSlots, {Path, U32}},
    {1210, kNoF, kNoB, kSlots, {}},
    {1211, kNoF, kNoB, kSlots, {}},
    {1212, kNoF, kNoB, kSlots, {}},
    {1213, kNoF, kNoB, kSlots, {U8}},
    {1214, kNoF, kNoB, kSlots, {Txt, I32}},
    {1216, kNoF, kNoB, kSlots, {Ref, U32}},
    {1217, kNoF, kNoB, kSlots, {Ref, S, U32, Ref}},
    {1218, kNoF, kNoB, kSlots, {Ref, S}},
    {1219, kNoF, kNoB, kSlots, {Ref, S}},
    {1220, kNoF, kNoB, kSlots, {Ref, S, U32, U32, U32, U32, U32, U32, U32, U32}},
    {1221, kNoF, kNoB, kSlots, {}},
    {1222, kNoF, kNoB, kSlots, {File, U8, U8, U8, U8}},
    {1223, kNoF, kNoB, kSlots, {U32}},
    {1229, kNoF, kNoB, kSlots, {U8, U8, U8, U8, S, U8}},
    {1230, kNoF, kNoB, kSlots, {S, S, S, S, S}},
    {1231, kNoF, kNoB, kSlots, {I32, S, U8, S, I32, U8, U8, U8, U8, U8}},
    {1232, kNoF, kNoB, kSlots, {S, S, I32, I32}},
    {1233, kNoF, kNoB, kSlots, {Ref, S}},
    {1234, kNoF, kNoB, kSlots, {Opaque, I32, I32, Opaque}},
    {1235, kNoF, kNoB, kSlots, {I32, I32, I32, I32, S, Ref, Out}},
    {1237, kNoF, kNoB, kSlots, {U16, S, I32, S}},
    {1238, kNoF, kNoB, kSlots, {I32, S, U8, Out, U32, Out, S, Ref}},
    {1239, kNoF, kNoB, kSlots, {HS, HS}},
    {1240, kNoF, kNoB, kSlots, {Path, Path, U32, U8, U8}},
    {1241, kNoF, kNoB, kSlots, {I32, HS, HS, HS, HS, HS, I32, HS}},
    {1242, kNoF, kNoB, kSlots, {S, S, S, S, U8, Out, U32, Out, Ref}},
    {1244, kNoF, kNoB, kSlots, {Ref, S, S, S, S, S, U8, U8, S, Txt}},
    {1246, kNoF, kNoB, kSlots, {}},
    {1248, kNoF, kNoB, kSlots, {}},
    {1250, kNoF, kNoB, kSlots, {}},
    {1251, kNoF, kNoB, kSlots, {U32, S, S, S, Out, Out, S}},
    {1252, kNoF, kNoB, kSlots, {S, S, S, Txt, Txt, S}},
    {1253, kNoF, kNoB, kSlots, {I32, I32, I32, WarningCodes}},
    {1254, kNoF, kNoB, kSlots, {S, HS, S, U8, U8, U8, Found}},
    {1255, kNoF, kNoB, kSlots, {U8, U8, U8, U8, HSL}},
    {1256, kNoF, kNoB, kSlots, {U16, U16}},
    {1257, kNoF, kNoB, kSlots, {Ref, S}},
    {1258, kNoF, kNoB, kSlots, {S, HS, S, U8, U8, U8, Found}},
    {1260, kNoF, kNoB, kSlots, {Ref, Ref, U16, S}},
    {1261, kNoF, kNoB, kSlots, {U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8}},
    {1262, kNoF, kNoB, kSlots, {}},
    {1263, kNoF, kNoB, kSlots, {}},
    {1264, kNoF, kNoB, kSlots, {Ref, S, U32, U32, U32, U32, U32, U32, U32, U32}},
    {1265, kNoF, kNoB, kSlots, {File, U8, U8, U8, U8}},
    {1266, kNoF, kNoB, kSlots, {}},
    {1267, kNoF, kNoB, kSlots, {S, S, I32, I32}},
    {1268, kNoF, kNoB, kSlots, {I32, S, I32, S, I32}},
    {1269, kNoF, kNoB, kSlots, {U8, U8, U8, U8, HSL}},
    {1270, kNoF, kNoB, kSlots, {Ref, S, S, S, S, U8}},
    {1271, kNoF, kNoB, kSlots, {Ref, I32, I32, S, S, S, S, U8}},
    {1272, kNoF, kNoB, kSlots, {U8, U8}},
    {1273, kNoF, kNoB, kSlots, {}},
    {1274, kNoF, kNoB, kSlots, {}},
    {1275, kNoF, kNoB, kSlots, {HS, I32}},
    {1277, kNoF, kNoB, kSlots, {HS}},
    {1278, kNoF, kNoB, kSlots, {Ref, U16}},
    {1279, kNoF, kNoB, kSlots, {Ref, U32}},
    {1288, kNoF, kNoB, kSlots, {U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8, U8}},
    {1289, kNoF, kNoB, kSlots, {U8, U8, U8, U8, HS, U8}},
    {1290, kNoF, kNoB, kSlots, {HS, HS, HS, HS, HS}},
    {1291, kNoF, kNoB, kSlots, {I32, HS, U8, HS, I32, U8, U8, U8, U8, U8}},
    {1292, kNoF, kNoB, kSlots, {}},
    {1293, kNoF, kNoB, kSlots, {I32, I32, I32, I32, I32, U16, U16}},
    {1294, kNoF, kNoB, kSlots, {Lent}},
    {1306, kNoF, kNoB, kSlots, {}},
    {1400, kNoF, kNoB, kSlots, {ModeSettings}},
    {1401, kNoF, kNoB, kSlots, {ModeSettings}},
    {1404, kNoF, kNoB, kSlots, {Path}},
    {1405, kNoF, kNoB, kSlots, {Path}},
    {1406, kNoF, kNoB, kSlots, {Ref, U8, U32}},
    {1407, kNoF, kNoB, kSlots, {Ref, U8}},
    {1408, kNoF, kNoB, kSlots, {Lent}},
    {2021, kNoF, kNoB, kSlots, {}},
    {2024, kNoF, kNoB, kSlots, {}},
    {2025, kNoF, kNoB, kSlots, {}},
};
// clang-format on
}  // namespace api_slot

using api_slot::kApiSlotRows;
static_assert(AscendingByOpcode(kApiSlotRows));

// The row of the opcode, or null for an opcode outside the table.
const ApiSlotRow* FindApiSlotRow(std::int32_t opcode);
