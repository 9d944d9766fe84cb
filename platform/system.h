// The remaining Windows calls: the module's own file, key state, the 8-bit text
// clipboard, available physical memory, the beep and the network adapters. In vtd they
// read this machine (no key is held, the clipboard starts empty); tests set them.
#pragma once

#include <array>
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

// The plain-text (8-bit) clipboard. Open fails while the clipboard is made unavailable;
// the text is absent when the clipboard holds no plain text and, as on Windows, while the
// clipboard is not open. Opening it again while it is open succeeds.
bool OpenClipboard();
void CloseClipboard();
bool IsClipboardOpen();
std::optional<std::string> GetClipboardText8();
void SetClipboardText8(std::optional<std::string> text);
void SetClipboardAvailable(bool available);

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
