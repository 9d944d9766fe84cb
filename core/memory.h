// The engine's memory layer and its small platform services.
//
// Every block comes from the memory service of the host session (interface 0xFA500),
// asked for anew on each call and released after it; without a session or a service an
// allocation answers null and a size 0. A pointer block is a plain block whose size the
// service remembers. A handle is the address of an 8-byte master pointer (itself a pointer
// block) that holds the data block, so the data block can be replaced while holders keep
// the handle. Locking is a no-op: a data block moves only when its handle is resized.
//
// MemError keeps the result of the last memory operation: 0, or kMemFullErr. It is a
// plain global; everything runs on the host's user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

using Handle = void**;

inline constexpr std::int16_t kMemFullErr = -108;    // out of memory
inline constexpr std::int16_t kNilHandleErr = -109;  // null handle; answered, never stored
inline constexpr std::int16_t kClipboardErr = -100;  // no clipboard, or no text on it

// --- Pointer blocks --------------------------------------------------------------------

// Sets MemError to 0 whatever the outcome: callers test the returned pointer.
void* NewPtr(std::int32_t size);
// Zero-filled; leaves MemError as it was.
void* NewPtrClear(std::int32_t size);
// Null is accepted. MemError 0.
void DisposePtr(void* p);
// 0 for null. MemError 0.
std::uint32_t GetPtrSize(void* p);
// Resizes without moving the block: a smaller size is kept, a larger one is not granted,
// and neither outcome is reported. MemError 0.
void SetPtrSize(void* p, std::int32_t newSize);

// --- Handles ---------------------------------------------------------------------------

// Null with MemError kMemFullErr when the data block or the master pointer cannot be had
// (no block is left behind); MemError 0 on success.
Handle NewHandle(std::int32_t size);
// NewHandle, then the first size bytes zeroed and MemError 0; on failure NewHandle's
// result stands.
Handle NewHandleClear(std::int32_t size);
// A null handle does nothing; otherwise frees the data block (when there is one) and the
// master pointer. MemError 0.
void DisposeHandle(Handle h);
// The data block's size; 0 for a null handle or a null master pointer. MemError 0.
std::int32_t GetHandleSize(Handle h);
// Replaces the data block by a new one of the new size that holds as much of the old
// content as fits, so the data block moves whether it grows or shrinks. On failure the
// handle is unchanged and MemError is kMemFullErr. A null handle or master pointer does
// nothing (MemError 0).
void SetHandleSize(Handle h, std::int32_t newSize);
// Stores in *h a new handle holding a copy of (*h)'s data; the old handle is not freed,
// its other holders keep it. Answers 0, or MemError when the copy cannot be made (*h is
// then unchanged).
std::int16_t HandToHand(Handle* h);
// Appends count bytes of src to the handle's data. kNilHandleErr for a null handle (nothing
// else happens, MemError untouched); with a null src the handle grows and 0 is answered;
// kMemFullErr when it cannot grow. A null master pointer cannot take the bytes: it answers
// kNilHandleErr as well, after the grow did nothing.
std::int16_t PtrAndHand(const void* src, Handle h, std::int32_t count);
// Serves for lock and unlock; only sets MemError to 0.
void HLock(Handle h);
std::int16_t MemError();

// --- Copying and filling: a count of 0 or less does nothing -----------------------------

// Lowest address first; overlapping ranges only with the destination below the source.
void BlockMove(const void* src, void* dst, std::int32_t count);
void CopyBytes(void* dst, const void* src, std::int32_t count);
// From src's data block into dst's data block.
void CopyHandleToHandle(Handle dst, Handle src, std::int32_t count);
// Into the start of dst's data block.
void CopyPtrToHandle(Handle dst, const void* src, std::int32_t count);
void FillBlock(void* p, std::uint8_t value, std::int32_t count);
void ClearBlock(void* p, std::int32_t count);

// --- Byte order and counts -------------------------------------------------------------

std::uint32_t VORASwap32(std::uint32_t value);
std::uint16_t VORASwap16(std::uint16_t value);
// Answers count as it is: the element size is not applied, so windows sized with it hold
// count bytes.
std::int32_t PassThroughCount(std::int32_t count, std::int32_t elementSize);

// --- Block pool ------------------------------------------------------------------------

inline constexpr std::uint32_t kPoolBlockSlots = 512;

// One pointer block of the pool's list, newest first. Slots 0 to count - 1 hold the
// recorded blocks; the rest are undefined.
struct PoolBlock {
  PoolBlock* next;  // older pool block; null for the oldest
  std::uint32_t count;
  void* slots[kPoolBlockSlots];
};
static_assert(sizeof(void*) == 8 && offsetof(PoolBlock, slots) == 16);

// The newest pool block, null for an empty pool. The owner starts it null and ends it with
// VORAPoolFreeAll.
using BlockPool = PoolBlock*;

// A new pointer block of the size (not zeroed), recorded in the pool; null when it or a
// needed pool block cannot be had (the pool stays valid).
void* VORAPoolAlloc(std::int32_t size, BlockPool* pool);
// Frees one recorded block. A null block, an empty pool or a block the pool does not hold
// does nothing. Slot order is not kept; a pool block left empty is unlinked and freed.
void VORAPoolFree(void* p, BlockPool* pool);
// Frees every recorded block and every pool block; *pool ends null.
void VORAPoolFreeAll(BlockPool* pool);

// --- Platform services -----------------------------------------------------------------

// Ticks are 1/60 second of the wall clock: seconds * 60 + milliseconds * 60 / 1000, cut to
// 32 bits. Waits until the tick value has moved on by `ticks` from its value at the call,
// the difference taken modulo 2^32, so a wait across the 32-bit wrap lasts as long as any
// other. A clock set back makes the difference huge and ends the wait at once. Stores the
// last tick value read in *finalTick when finalTick is given.
void DelayTicks(std::uint32_t ticks, std::uint32_t* finalTick);

inline constexpr std::uint16_t kModifierControl = 0x1100;
inline constexpr std::uint16_t kModifierControlF2 = 0x800;
inline constexpr std::uint16_t kModifierShift = 0x200;
inline constexpr std::uint16_t kModifierCapsLock = 0x400;  // the key held, not its toggle
// The sum of the flags above for the keys held down now.
std::uint16_t GetModifierKeys();

// The clipboard's plain text. When length is given, *length on entry is the buffer's
// capacity in bytes before the terminating zero and on return the text's whole length; a
// buffer (always passed with a length) receives the text up to that capacity and a zero
// byte. kClipboardErr when the clipboard or its text cannot be had; the clipboard is
// never left open.
std::int16_t GetClipboardText(std::int16_t ignored, std::uint32_t ignoredType, std::int32_t* length,
                              char* buffer);

// The available physical memory in bytes, capped at 0x7FFFFFFF.
std::int32_t FreeMem();
// The system's default beep.
void SysBeep(std::int16_t ignored);

// Seven u16 of a local date and time, in this order.
struct DateParts {
  std::uint16_t year;   // full, such as 2021
  std::uint16_t month;  // 1 to 12
  std::uint16_t day;    // of the month
  std::uint16_t hour;   // 0 to 23
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t dayOfWeek;  // 0 Sunday to 6 Saturday
};
static_assert(sizeof(DateParts) == 14);

// Seconds since 1970 (UTC) and microseconds, a multiple of 1,000.
struct TimeOfDay {
  std::uint32_t seconds;
  std::uint32_t microseconds;
};

// The current time as seconds since 1970.
void GetTime32(std::uint32_t* out);
// The local date and time of a moment; a null out, or a time that cannot be converted,
// leaves the parts unwritten.
void TimeToDateParts(std::uint32_t secondsSince1970, DateParts* out);
// The current local time as a length-prefixed string (a 256-byte buffer): the hour (0 to
// 12 as it is, 13 to 23 less 12), ":", the minute with two digits, " AM" or " PM".
void GetTimeString(std::uint32_t ignoredTime, std::int32_t ignored, unsigned char* destination);
// The current UTC time; answers 0.
std::int32_t GetTimeOfDay(TimeOfDay* out);
