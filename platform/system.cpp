/*
 * Answers Windows-style calls for module names, key states, the clipboard, global memory, beeps
 * and network adapters, from one process-wide state and from Linux sources. Keys, clipboard and
 * memory blocks exist only in that state; available memory and adapters are read from the machine
 * unless an override is set. Clipboard data is emptied, set and fetched only between OpenClipboard
 * and CloseClipboard, while SetClipboardText8 and IsClipboardFormatAvailable work without opening.
 * A global block belongs to the state's set until GlobalFree, or until the clipboard takes its
 * bytes. ResetTestValues puts everything back to its starting values.
 */
#include "platform/system.h"

#include <dlfcn.h>
#include <ifaddrs.h>
#include <link.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace platform {

struct GlobalBlock {
  std::vector<std::uint8_t> bytes;
  std::uint32_t locks = 0;
};

namespace {

struct SystemState {
  std::set<int> keysDown;
  bool clipboardAvailable = true;
  bool clipboardOpen = false;
  std::map<std::uint32_t, std::vector<std::uint8_t>> clipboard;
  // Unset means the machine is asked; a set value wins, even 0.
  std::optional<std::uint64_t> availableMemory;
  std::uint32_t beeps = 0;
  // An empty list that is set means no adapters, whereas nullopt means the machine's own.
  std::optional<std::vector<NetworkAdapter>> adapters;
  // Owns the live blocks. Handles are looked up here by address before they are dereferenced, so
  // null or an unknown handle is refused unread.
  std::set<GlobalBlock*> globalBlocks;
  bool globalAllocFails = false;
};

SystemState& State() {
  static SystemState state;
  return state;
}

std::string ReadLink(const char* link) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlink(link, target.data(), target.size());
    if (length < 0) return {};
    // readlink cuts a long target without an error and adds no terminator. A result that fills the
    // buffer may therefore be cut, so only a shorter one is accepted; otherwise the buffer
    // doubles, 256 to 512 and so on.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// The native path of the module (executable or shared library) that holds the address.
std::string NativeModulePath(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
  // The executable's own entry has no name; the loader would give argv[0] instead, which
  // may be relative to a folder the process has left.
  if (map != nullptr && (map->l_name == nullptr || map->l_name[0] == '\0')) {
    return ReadLink("/proc/self/exe");
  }
  return info.dli_fname != nullptr ? std::string(info.dli_fname) : std::string();
}

// MemAvailable of /proc/meminfo, in bytes; 0 when it cannot be read.
std::uint64_t MachineAvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string key;
    std::uint64_t kilobytes = 0;
    // The file counts in kB: "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152 bytes. Lines that
    // do not read as a word and a number are passed over.
    if (fields >> key >> kilobytes && key == "MemAvailable:") return kilobytes * 1024;
  }
  // Reached when no MemAvailable line was found: free pages times page size, for example 1000 *
  // 4096 = 4096000 bytes.
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  }
  return 0;
}

std::vector<NetworkAdapter> MachineNetworkAdapters() {
  std::vector<NetworkAdapter> adapters;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return adapters;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface is listed once per address, and an entry may have no address at all. Only the
    // AF_PACKET entry carries the hardware address.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if (entry->ifa_flags & IFF_LOOPBACK) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_halen != 6) continue;
    NetworkAdapter adapter;
    std::copy(link->sll_addr, link->sll_addr + 6, adapter.address.begin());
    if (std::all_of(adapter.address.begin(), adapter.address.end(),
                    [](std::uint8_t byte) { return byte == 0; })) {
      continue;
    }
    adapter.index = if_nametoindex(entry->ifa_name);
    // if_nametoindex answers 0 when it fails, for instance if the interface has just gone; the
    // index in the link address then stands in.
    if (adapter.index == 0) adapter.index = static_cast<std::uint32_t>(link->sll_ifindex);
    adapters.push_back(adapter);
  }
  freeifaddrs(list);
  // Ordering by index makes the result independent of the order in which the system lists
  // interfaces.
  std::sort(adapters.begin(), adapters.end(),
            [](const NetworkAdapter& a, const NetworkAdapter& b) { return a.index < b.index; });
  return adapters;
}

}  // namespace

std::uint32_t GetModuleFileNameW(const void* addressInModule, char16_t* buffer,
                                 std::uint32_t capacity) {
  if (capacity == 0) return 0;
  const std::string native = NativeModulePath(addressInModule);
  if (native.empty()) return 0;
  const std::u16string path = Utf8ToUtf16(FromNativePath(native));
  // Room is kept for the terminator: a path of 10 units with capacity 8 stores 7 and returns 7.
  // Capacity 0 has already returned, so the subtraction cannot wrap.
  const std::size_t stored = std::min<std::size_t>(path.size(), capacity - 1);
  std::copy(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(stored), buffer);
  buffer[stored] = u'\0';
  return static_cast<std::uint32_t>(stored);
}

std::int16_t GetAsyncKeyState(int virtualKey) {
  // The top bit marks a key that is down, so the signed result is negative (-32768).
  return State().keysDown.count(virtualKey) != 0 ? static_cast<std::int16_t>(0x8000) : 0;
}

void SetKeyDown(int virtualKey, bool down) {
  if (down) {
    State().keysDown.insert(virtualKey);
  } else {
    State().keysDown.erase(virtualKey);
  }
}

void ReleaseAllKeys() {
  State().keysDown.clear();
}

bool OpenClipboard() {
  if (!State().clipboardAvailable) return false;
  State().clipboardOpen = true;
  return true;
}

void CloseClipboard() {
  State().clipboardOpen = false;
}

bool IsClipboardOpen() {
  return State().clipboardOpen;
}

bool EmptyClipboard() {
  if (!State().clipboardOpen) return false;
  State().clipboard.clear();
  return true;
}

bool SetClipboardData(std::uint32_t format, std::vector<std::uint8_t> block) {
  if (!State().clipboardOpen) return false;
  State().clipboard[format] = std::move(block);
  return true;
}

// On success the block is consumed and its handle must not be used again; on false the caller
// still owns it.
bool SetClipboardData(std::uint32_t format, GlobalBlock* block) {
  if (!State().clipboardOpen || State().globalBlocks.count(block) == 0) return false;
  // The bytes must be moved out first, because GlobalFree deletes the block.
  State().clipboard[format] = std::move(block->bytes);
  GlobalFree(block);
  return true;
}

// The flags are ignored: resize zero-fills every block.
HGLOBAL GlobalAlloc(std::uint32_t, std::size_t bytes) {
  if (State().globalAllocFails) return nullptr;
  auto block = std::make_unique<GlobalBlock>();
  try {
    block->bytes.resize(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Registered while the unique_ptr still owns it, so a throwing insert does not leak the block.
  State().globalBlocks.insert(block.get());
  return block.release();
}

void* GlobalLock(HGLOBAL block) {
  if (State().globalBlocks.count(block) == 0) return nullptr;
  ++block->locks;
  // A block of no bytes still answers an address, as one that cannot be written.
  return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

bool GlobalUnlock(HGLOBAL block) {
  if (State().globalBlocks.count(block) == 0 || block->locks == 0) return false;
  // True while locks remain: after two locks, the first unlock answers true and the second false.
  return --block->locks != 0;
}

std::size_t GlobalSize(HGLOBAL block) {
  return State().globalBlocks.count(block) != 0 ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  // As in Windows, null means freed and the handle itself comes back on failure.
  if (State().globalBlocks.erase(block) == 0) return block;
  delete block;
  return nullptr;
}

std::size_t LiveGlobalBlocks() {
  return State().globalBlocks.size();
}

void SetGlobalAllocFails(bool fails) {
  State().globalAllocFails = fails;
}

std::optional<std::vector<std::uint8_t>> GetClipboardData(std::uint32_t format) {
  if (!State().clipboardOpen) return std::nullopt;
  const auto it = State().clipboard.find(format);
  if (it == State().clipboard.end()) return std::nullopt;
  // A copy, so it stays valid after the clipboard is closed or emptied.
  return it->second;
}

bool IsClipboardFormatAvailable(std::uint32_t format) {
  return State().clipboard.count(format) != 0;
}

std::optional<std::string> GetClipboardText8() {
  const std::optional<std::vector<std::uint8_t>> block = GetClipboardData(kClipboardText8);
  if (!block) return std::nullopt;
  std::string text(block->begin(), block->end());
  // The text ends at the first NUL, or at the block's end if there is none.
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Replaces the contents in all formats; nullopt leaves the clipboard empty. "ab" is stored as 3
// bytes, with its terminator.
void SetClipboardText8(std::optional<std::string> text) {
  State().clipboard.clear();
  if (!text) return;
  std::vector<std::uint8_t> block(text->begin(), text->end());
  block.push_back(0);
  State().clipboard[kClipboardText8] = std::move(block);
}

void SetClipboardAvailable(bool available) {
  State().clipboardAvailable = available;
}

std::uint64_t AvailablePhysicalMemory() {
  if (State().availableMemory) return *State().availableMemory;
  return MachineAvailableMemory();
}

void SetAvailablePhysicalMemory(std::optional<std::uint64_t> bytes) {
  State().availableMemory = bytes;
}

void MessageBeep(std::uint32_t /*type*/) {
  ++State().beeps;
}

std::uint32_t BeepCount() {
  return State().beeps;
}

std::vector<NetworkAdapter> GetNetworkAdapters() {
  if (State().adapters) return *State().adapters;
  return MachineNetworkAdapters();
}

void SetNetworkAdapters(std::optional<std::vector<NetworkAdapter>> adapters) {
  State().adapters = std::move(adapters);
}

void ResetTestValues() {
  // The set holds plain pointers, so the blocks are deleted before the state is overwritten.
  // Handles obtained earlier are invalid afterwards.
  for (GlobalBlock* block : State().globalBlocks) delete block;
  State() = SystemState{};
  SetWriteLimit(std::nullopt);
  SetLocalTimeOffsetSeconds(0);
}

}  // namespace platform
