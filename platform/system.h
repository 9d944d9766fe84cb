// The remaining Windows calls: the module's own file, key state, the clipboard, available
// physical memory, the beep and the network adapters. In vtd they read this machine (no key
// is held, the clipboard starts empty); tests set them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// GetModuleFileNameW: the Windows path of the module that holds the given address, cut to
// `capacity` wide characters (the last one is the terminating zero, as on Windows);
// answers the number of characters stored without the zero, 0 on failure.
std::uint32_t GetModuleFileNameW(const void* addressInModule, char16_t* buffer,
                                 std::uint32_t capacity);

// Virtual-key codes that the plug-in asks about.
enum VirtualKey : int {
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkCapital = 0x14,
  kVkF2 = 0x71,
};
// GetAsyncKeyState: the high bit (0x8000) is set while the key is held down now.
std::int16_t GetAsyncKeyState(int virtualKey);
void SetKeyDown(int virtualKey, bool down);
void ReleaseAllKeys();

// The clipboard: one movable global block per format, by the format's number (the standard
// ones, such as kClipboardText8 and kClipboardTiff, or one a program registers). Open fails
// while the clipboard is made unavailable; opening it again while it is open succeeds. As on
// Windows, its data can be had, emptied and set only while it is open; which formats it
// holds can be asked at any time.
inline constexpr std::uint32_t kClipboardText8 = 1;  // CF_TEXT: 8-bit text, zero-terminated
inline constexpr std::uint32_t kClipboardTiff = 6;   // CF_TIFF
bool OpenClipboard();
void CloseClipboard();
bool IsClipboardOpen();
// Drops every format; false unless the clipboard is open.
bool EmptyClipboard();
// The block becomes the format's data; false unless the clipboard is open.
bool SetClipboardData(std::uint32_t format, std::vector<std::uint8_t> block);
// The same for a movable global block (see GlobalAlloc): on success the clipboard owns the
// block and frees it; on failure the caller keeps it.
bool SetClipboardData(std::uint32_t format, struct GlobalBlock* block);
// The format's block; absent when the clipboard holds no such format or is not open.
std::optional<std::vector<std::uint8_t>> GetClipboardData(std::uint32_t format);
bool IsClipboardFormatAvailable(std::uint32_t format);
// The 8-bit text: the text format's block up to its terminating zero; absent as for
// GetClipboardData.
std::optional<std::string> GetClipboardText8();
// Another program copies the text (or empties the clipboard for none): the clipboard then
// holds the text alone, open or not.
void SetClipboardText8(std::optional<std::string> text);
void SetClipboardAvailable(bool available);

// Movable global memory blocks (GlobalAlloc with GMEM_MOVEABLE), the form in which the
// clipboard takes data. A block is reached through GlobalLock, which answers its bytes until
// the matching GlobalUnlock; GlobalAlloc answers null when the bytes cannot be had (or when
// a test says so), GlobalFree answers null once the block is freed.
using HGLOBAL = struct GlobalBlock*;
inline constexpr std::uint32_t kGmemMoveable = 0x0002;
HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
// Global blocks not freed yet (by the program or the clipboard), for tests.
std::size_t LiveGlobalBlocks();
void SetGlobalAllocFails(bool fails);

// GlobalMemoryStatusEx's available physical memory, in bytes.
std::uint64_t AvailablePhysicalMemory();
void SetAvailablePhysicalMemory(std::optional<std::uint64_t> bytes);

// MessageBeep. Beeps are counted (and logged in vtd) rather than sounded.
void MessageBeep(std::uint32_t type);
std::uint32_t BeepCount();

// The network adapters, by index with their six address bytes. With nothing set, this
// machine's interfaces are read, leaving out loopback and all-zero addresses, in order of
// index; a set list is answered as set.
struct NetworkAdapter {
  std::uint32_t index = 0;
  std::array<std::uint8_t, 6> address{};
};
std::vector<NetworkAdapter> GetNetworkAdapters();
void SetNetworkAdapters(std::optional<std::vector<NetworkAdapter>> adapters);

// Puts every value that tests can set back to its default, so that one test's settings
// never reach the next: no key down, the clipboard available, closed and empty, the
// machine's memory and adapters, no beeps, no write limit, local offset 0. The clock's
// mode and the user folder stay as they are.
void ResetTestValues();

}  // namespace platform
