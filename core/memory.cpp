#include "core/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "host/object/interface_ptr.h"
#include "host/session/memory_service.h"
#include "host/session/session.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace {

std::int16_t gMemError = 0;

// The service is asked for on every call, never kept: a session may end between calls.
InterfacePtr<IMemoryService> Service() {
  return InterfacePtr<IMemoryService>(GetExecutionContextSession(), IID_IMEMORYSERVICE);
}

// A negative size can name no block; it reaches the service as a size too large to have.
std::size_t BlockSize(std::int32_t size) {
  return size < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(size);
}

void* Allocate(std::int32_t size) {
  InterfacePtr<IMemoryService> service = Service();
  return service ? service->Allocate(BlockSize(size)) : nullptr;
}

std::int32_t SizeOf(const void* block) {
  InterfacePtr<IMemoryService> service = Service();
  return service ? service->SizeOf(block) : 0;
}

void Free(void* block) {
  InterfacePtr<IMemoryService> service = Service();
  if (service) service->Free(block);
}

constexpr std::size_t kMasterPointerSize = 8;
static_assert(sizeof(void*) == kMasterPointerSize);

// Ticks of 1/60 second since 1970 in 64 bits; the engine sees them cut to 32.
std::uint64_t WideTicks(std::uint64_t milliseconds) {
  return milliseconds / 1000 * 60 + milliseconds % 1000 * 60 / 1000;
}

// The first millisecond whose tick value is `ticks`.
std::uint64_t FirstMillisecondOfTick(std::uint64_t ticks) {
  return (ticks * 1000 + 59) / 60;
}

bool KeyHeld(int virtualKey) {
  return (static_cast<std::uint16_t>(platform::GetAsyncKeyState(virtualKey)) & 0x8000) != 0;
}

}  // namespace

// --- Pointer blocks --------------------------------------------------------------------

void* NewPtr(std::int32_t size) {
  void* block = Allocate(size);
  gMemError = 0;
  return block;
}

void* NewPtrClear(std::int32_t size) {
  InterfacePtr<IMemoryService> service = Service();
  return service ? service->AllocateZeroed(BlockSize(size)) : nullptr;
}

void DisposePtr(void* p) {
  Free(p);
  gMemError = 0;
}

std::uint32_t GetPtrSize(void* p) {
  const std::int32_t size = SizeOf(p);
  gMemError = 0;
  return static_cast<std::uint32_t>(size);
}

void SetPtrSize(void* p, std::int32_t newSize) {
  InterfacePtr<IMemoryService> service = Service();
  if (service) service->ResizeInPlace(p, BlockSize(newSize));
  gMemError = 0;
}

// --- Handles ---------------------------------------------------------------------------

Handle NewHandle(std::int32_t size) {
  gMemError = kMemFullErr;
  void* data = Allocate(size);
  if (!data) return nullptr;
  auto master = static_cast<Handle>(Allocate(kMasterPointerSize));
  if (!master) {
    Free(data);
    return nullptr;
  }
  *master = data;
  gMemError = 0;
  return master;
}

Handle NewHandleClear(std::int32_t size) {
  Handle h = NewHandle(size);
  if (!h) return nullptr;
  if (size > 0) std::memset(*h, 0, static_cast<std::size_t>(size));
  gMemError = 0;
  return h;
}

void DisposeHandle(Handle h) {
  gMemError = 0;
  if (!h) return;
  if (*h) Free(*h);
  Free(h);
}

std::int32_t GetHandleSize(Handle h) {
  gMemError = 0;
  if (!h) return 0;
  return SizeOf(*h);
}

void SetHandleSize(Handle h, std::int32_t newSize) {
  gMemError = 0;
  if (!h || !*h) return;
  gMemError = kMemFullErr;
  void* block = Allocate(newSize);
  if (!block) return;
  const std::int32_t kept = std::min(SizeOf(*h), newSize);
  if (kept > 0) std::memcpy(block, *h, static_cast<std::size_t>(kept));
  Free(*h);
  *h = block;
  gMemError = 0;
}

std::int16_t HandToHand(Handle* h) {
  const std::int32_t size = GetHandleSize(*h);
  Handle copy = NewHandle(size);
  if (!copy) return gMemError;
  if (size > 0) std::memcpy(*copy, **h, static_cast<std::size_t>(size));
  *h = copy;
  return 0;
}

std::int16_t PtrAndHand(const void* src, Handle h, std::int32_t count) {
  if (!h) return kNilHandleErr;
  const std::int32_t oldSize = GetHandleSize(h);
  // A size past 32 bits cannot be had, however much memory there is.
  const std::int64_t newSize = std::int64_t{oldSize} + count;
  if (newSize > std::numeric_limits<std::int32_t>::max()) {
    gMemError = kMemFullErr;
    return gMemError;
  }
  SetHandleSize(h, static_cast<std::int32_t>(newSize));
  if (!src) return 0;
  if (gMemError != 0) return gMemError;
  if (count > 0) {
    // A handle without a data block is left as it is by the grow, so there is nowhere to
    // put the bytes.
    if (!*h) return kNilHandleErr;
    std::memcpy(static_cast<char*>(*h) + oldSize, src, static_cast<std::size_t>(count));
  }
  gMemError = 0;
  return 0;
}

void HLock(Handle) {
  gMemError = 0;
}

std::int16_t MemError() {
  return gMemError;
}

// --- Copying and filling ---------------------------------------------------------------

void BlockMove(const void* src, void* dst, std::int32_t count) {
  // memmove gives the forward copy's result wherever the destination lies below the
  // source, and a sound one where callers are not allowed to overlap.
  if (count > 0) std::memmove(dst, src, static_cast<std::size_t>(count));
}

void CopyBytes(void* dst, const void* src, std::int32_t count) {
  BlockMove(src, dst, count);
}

void CopyHandleToHandle(Handle dst, Handle src, std::int32_t count) {
  if (count > 0) BlockMove(*src, *dst, count);
}

void CopyPtrToHandle(Handle dst, const void* src, std::int32_t count) {
  if (count > 0) BlockMove(src, *dst, count);
}

void FillBlock(void* p, std::uint8_t value, std::int32_t count) {
  if (count > 0) std::memset(p, value, static_cast<std::size_t>(count));
}

void ClearBlock(void* p, std::int32_t count) {
  FillBlock(p, 0, count);
}

// --- Byte order and counts -------------------------------------------------------------

std::uint32_t VORASwap32(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

std::uint16_t VORASwap16(std::uint16_t value) {
  return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::int32_t PassThroughCount(std::int32_t count, std::int32_t) {
  return count;
}

// --- Block pool ------------------------------------------------------------------------

namespace {

// Frees the block in `slot` of `block` and fills the slot with the last used one; a pool
// block left empty is unlinked (`link` is the variable or the newer block's next field
// that points at it) and freed.
void FreeSlot(PoolBlock** link, PoolBlock* block, std::uint32_t slot) {
  DisposePtr(block->slots[slot]);
  --block->count;
  block->slots[slot] = block->slots[block->count];
  if (block->count == 0) {
    *link = block->next;
    DisposePtr(block);
  }
}

}  // namespace

void* VORAPoolAlloc(std::int32_t size, BlockPool* pool) {
  PoolBlock* block = *pool;
  if (!block || block->count >= kPoolBlockSlots) {
    block = static_cast<PoolBlock*>(NewPtr(sizeof(PoolBlock)));
    if (!block) return nullptr;
    block->count = 0;
    block->next = *pool;
    *pool = block;
  }
  void* p = NewPtr(size);
  if (!p) return nullptr;
  block->slots[block->count++] = p;
  return p;
}

void VORAPoolFree(void* p, BlockPool* pool) {
  if (!p) return;
  for (PoolBlock** link = pool; *link; link = &(*link)->next) {
    PoolBlock* block = *link;
    for (std::uint32_t slot = 0; slot < block->count; ++slot) {
      if (block->slots[slot] == p) {
        FreeSlot(link, block, slot);
        return;
      }
    }
  }
}

void VORAPoolFreeAll(BlockPool* pool) {
  while (PoolBlock* block = *pool) {
    if (block->count == 0) {
      *pool = block->next;
      DisposePtr(block);
    } else {
      FreeSlot(pool, block, block->count - 1);
    }
  }
}

// --- Platform services -----------------------------------------------------------------

void DelayTicks(std::uint32_t ticks, std::uint32_t* finalTick) {
  const auto start = static_cast<std::uint32_t>(WideTicks(platform::NowMilliseconds()));
  std::uint32_t now = start;
  for (;;) {
    const std::uint64_t milliseconds = platform::NowMilliseconds();
    const std::uint64_t wide = WideTicks(milliseconds);
    now = static_cast<std::uint32_t>(wide);
    const std::uint32_t elapsed = now - start;  // modulo 2^32
    if (elapsed >= ticks) break;
    // Sleep to the first millisecond of the tick that ends the wait: the manual clock then
    // lands on it exactly, and the real one is read again after it.
    const std::uint64_t wait = FirstMillisecondOfTick(wide + (ticks - elapsed)) - milliseconds;
    platform::Sleep(static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(wait, 1, std::numeric_limits<std::uint32_t>::max())));
  }
  if (finalTick) *finalTick = now;
}

std::uint16_t GetModifierKeys() {
  std::uint16_t flags = 0;
  const bool control = KeyHeld(platform::kVkControl);
  if (control) flags += kModifierControl;
  if (control && KeyHeld(platform::kVkF2)) flags += kModifierControlF2;
  if (KeyHeld(platform::kVkShift)) flags += kModifierShift;
  if (KeyHeld(platform::kVkCapital)) flags += kModifierCapsLock;
  return flags;
}

std::int16_t GetClipboardText(std::int16_t, std::uint32_t, std::int32_t* length, char* buffer) {
  if (!platform::OpenClipboard()) return kClipboardErr;
  const std::optional<std::string> text = platform::GetClipboardText8();
  if (!text) {
    platform::CloseClipboard();
    return kClipboardErr;
  }
  if (length) {
    const std::size_t capacity = *length > 0 ? static_cast<std::size_t>(*length) : 0;
    *length = static_cast<std::int32_t>(
        std::min<std::size_t>(text->size(), std::numeric_limits<std::int32_t>::max()));
    if (buffer) {
      const std::size_t stored = std::min(capacity, text->size());
      std::memcpy(buffer, text->data(), stored);
      buffer[stored] = '\0';
    }
  }
  platform::CloseClipboard();
  return 0;
}

std::int32_t FreeMem() {
  constexpr std::uint64_t kCap = 0x7FFFFFFF;
  return static_cast<std::int32_t>(std::min(platform::AvailablePhysicalMemory(), kCap));
}

void SysBeep(std::int16_t) {
  platform::MessageBeep(0);  // MB_OK: the default beep
}

void GetTime32(std::uint32_t* out) {
  *out = static_cast<std::uint32_t>(platform::NowMilliseconds() / 1000);
}

void TimeToDateParts(std::uint32_t secondsSince1970, DateParts* out) {
  platform::SystemTime time;
  if (!out || !platform::SecondsToSystemTime(secondsSince1970, true, time)) return;
  *out = DateParts{time.year,   time.month,  time.day,      time.hour,
                   time.minute, time.second, time.dayOfWeek};
}

void GetTimeString(std::uint32_t, std::int32_t, unsigned char* destination) {
  const platform::SystemTime now = platform::GetLocalTime();
  const unsigned hour = now.hour <= 12 ? now.hour : now.hour - 12u;
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%u:%02u %s", hour,
                                   static_cast<unsigned>(now.minute), now.hour < 12 ? "AM" : "PM");
  destination[0] = static_cast<unsigned char>(length);
  std::memcpy(destination + 1, text, static_cast<std::size_t>(length));
}

std::int32_t GetTimeOfDay(TimeOfDay* out) {
  const std::uint64_t milliseconds = platform::NowMilliseconds();
  out->seconds = static_cast<std::uint32_t>(milliseconds / 1000);
  out->microseconds = static_cast<std::uint32_t>(milliseconds % 1000 * 1000);
  return 0;
}
