/*
 * Checks the platform library's versions of Windows system calls: module names, key states, the
 * clipboard, memory, beeps, network adapters and global memory blocks. Tests steer them through
 * setters that act on shared state, then read the result through the Windows-style call. The
 * fixture runs ResetTestValues before and after a test so that nothing set in one reaches the
 * next. The user folder is saved and restored separately, because module names and C: paths depend
 * on it. Clipboard data can be read or set by format between OpenClipboard and CloseClipboard,
 * while SetClipboardText8 also works on a closed clipboard.
 */
#include "platform/system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

class SystemTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = UserFolder();
    ResetTestValues();
  }
  void TearDown() override {
    ResetTestValues();
    SetUserFolder(saved_);
  }

  std::string saved_;
};

std::string ExecutablePath() {
  char buffer[4096];
  // readlink writes no closing zero, so the string is built from the returned length. A failure
  // returns -1 and ends as an empty string.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::u16string ModuleName(const void* address, std::uint32_t capacity) {
  // The '#' filling makes a missing terminator visible, since buffer[count] must then be zero. The
  // four spare units keep that check inside the buffer even if the count equals the capacity.
  std::u16string buffer(capacity + 4, u'#');
  const std::uint32_t count = GetModuleFileNameW(address, buffer.data(), capacity);
  EXPECT_EQ(buffer[count], u'\0');
  return buffer.substr(0, count);
}

TEST_F(SystemTest, ModuleFileNameIsTheModulesWindowsPath) {
  const std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  const std::u16string expected = Utf8ToUtf16(FromNativePath(exe));
  // The address of a function in this program selects the program itself as the module.
  EXPECT_EQ(ModuleName(reinterpret_cast<const void*>(&ExecutablePath), 4096), expected);
  // This holds while the user folder does not contain the test program; otherwise the path would
  // begin with C:.
  EXPECT_EQ(expected.substr(0, 3), u"Z:\\");

  // The platform library is a module of its own.
  const std::u16string library =
      ModuleName(reinterpret_cast<const void*>(&GetModuleFileNameW), 4096);
  EXPECT_EQ(library.substr(0, 3), u"Z:\\");
  EXPECT_EQ(library.find(u'/'), std::u16string::npos);
  // Just the end is compared, because the folder depends on where the library was built.
  const std::u16string suffix = u"\\libvtd_platform.so";
  ASSERT_GT(library.size(), suffix.size());
  EXPECT_EQ(library.substr(library.size() - suffix.size()), suffix);

  // A module inside the user folder has a C: path.
  SetUserFolder(exe.substr(0, exe.rfind('/')));
  EXPECT_EQ(ModuleName(reinterpret_cast<const void*>(&ExecutablePath), 4096),
            u"C:\\" + Utf8ToUtf16(exe.substr(exe.rfind('/') + 1)));
}

TEST_F(SystemTest, ModuleFileNameIsCutToTheCapacity) {
  const void* address = reinterpret_cast<const void*>(&ExecutablePath);
  const std::u16string full = ModuleName(address, 4096);
  ASSERT_GT(full.size(), 5u);
  // The capacity includes the terminator: 6 leaves room for 5 units and 1 for none. A capacity of
  // full.size() therefore loses the last unit, and one more is the smallest that holds the whole
  // name.
  EXPECT_EQ(ModuleName(address, 6), full.substr(0, 5));
  EXPECT_EQ(ModuleName(address, 1), u"");
  EXPECT_EQ(ModuleName(address, static_cast<std::uint32_t>(full.size())),
            full.substr(0, full.size() - 1));
  EXPECT_EQ(ModuleName(address, static_cast<std::uint32_t>(full.size() + 1)), full);

  char16_t untouched[2] = {u'#', u'#'};
  // With no capacity there is no room even for a terminator, so the buffer must stay as it was.
  EXPECT_EQ(GetModuleFileNameW(address, untouched, 0), 0u);
  EXPECT_EQ(untouched[0], u'#');
  // An address in no module.
  int onTheStack = 0;
  EXPECT_EQ(GetModuleFileNameW(&onTheStack, untouched, 2), 0u);
}

TEST_F(SystemTest, KeysAreHeldUntilReleased) {
  const int keys[] = {kVkShift, kVkControl, kVkCapital, kVkF2};
  for (int key : keys) EXPECT_EQ(GetAsyncKeyState(key), 0);

  SetKeyDown(kVkControl, true);
  SetKeyDown(kVkF2, true);
  for (int key : keys) {
    const bool down = key == kVkControl || key == kVkF2;
    // The top bit of the 16-bit state says that the key is down now.
    EXPECT_EQ((GetAsyncKeyState(key) & 0x8000) != 0, down) << key;
  }
  SetKeyDown(kVkControl, false);
  EXPECT_EQ(GetAsyncKeyState(kVkControl), 0);
  EXPECT_NE(GetAsyncKeyState(kVkF2), 0);
  ReleaseAllKeys();
  EXPECT_EQ(GetAsyncKeyState(kVkF2), 0);
}

TEST_F(SystemTest, ClipboardTextIsHadOnlyWhileOpen) {
  EXPECT_FALSE(IsClipboardOpen());
  ASSERT_TRUE(OpenClipboard());
  EXPECT_TRUE(IsClipboardOpen());
  EXPECT_EQ(GetClipboardText8(), std::nullopt);  // empty at start
  // The lone byte E9 is not valid UTF-8, so this also shows that the text passes through as bytes,
  // without conversion.
  SetClipboardText8(std::string("caf\xE9", 4));
  EXPECT_EQ(GetClipboardText8(), std::string("caf\xE9", 4));
  CloseClipboard();
  EXPECT_FALSE(IsClipboardOpen());
  EXPECT_EQ(GetClipboardText8(), std::nullopt);

  SetClipboardAvailable(false);
  EXPECT_FALSE(OpenClipboard());
  EXPECT_FALSE(IsClipboardOpen());
  SetClipboardAvailable(true);
  EXPECT_TRUE(OpenClipboard());
  CloseClipboard();
}

TEST_F(SystemTest, TheClipboardHoldsOneBlockPerFormat) {
  // Text can be placed and its format queried while the clipboard is closed; the three calls after
  // that need it open.
  SetClipboardText8("words");
  EXPECT_TRUE(IsClipboardFormatAvailable(kClipboardText8));
  EXPECT_FALSE(SetClipboardData(kClipboardTiff, {1, 2}));  // not open
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(kClipboardText8), std::nullopt);

  ASSERT_TRUE(OpenClipboard());
  // The text is stored with a closing zero, so five letters give six bytes.
  EXPECT_EQ(GetClipboardData(kClipboardText8),
            (std::vector<std::uint8_t>{'w', 'o', 'r', 'd', 's', 0}));
  EXPECT_TRUE(SetClipboardData(kClipboardTiff, {1, 2, 3}));
  // A format may hold no bytes at all. Reading it gives an empty vector, whereas a format that was
  // never set gives nullopt.
  EXPECT_TRUE(SetClipboardData(0xC0A1, std::vector<std::uint8_t>()));
  EXPECT_EQ(GetClipboardText8(), "words");
  EXPECT_EQ(GetClipboardData(kClipboardTiff), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(GetClipboardData(0xC0A1), std::vector<std::uint8_t>());
  EXPECT_EQ(GetClipboardData(2), std::nullopt);
  // The text ends at its first zero.
  EXPECT_TRUE(SetClipboardData(kClipboardText8, {'a', 0, 'b', 0}));
  EXPECT_EQ(GetClipboardText8(), "a");
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardText8(), std::nullopt);
  EXPECT_FALSE(IsClipboardFormatAvailable(kClipboardTiff));
  CloseClipboard();

  // Another program's text replaces every format.
  ASSERT_TRUE(OpenClipboard());
  ASSERT_TRUE(SetClipboardData(kClipboardTiff, {9}));
  CloseClipboard();
  SetClipboardText8("other");
  EXPECT_FALSE(IsClipboardFormatAvailable(kClipboardTiff));
  // Passing nullopt takes the text away, so the format is no longer offered.
  SetClipboardText8(std::nullopt);
  EXPECT_FALSE(IsClipboardFormatAvailable(kClipboardText8));
}

TEST_F(SystemTest, AvailableMemoryIsTheMachinesUnlessSet) {
  EXPECT_GT(AvailablePhysicalMemory(), 0u);
  // 6 << 30 is 6442450944, more than 32 bits hold, so a value cut on the way would show. The
  // operand is 64 bits wide before the shift for the same reason.
  SetAvailablePhysicalMemory(std::uint64_t{6} << 30);
  EXPECT_EQ(AvailablePhysicalMemory(), std::uint64_t{6} << 30);
  SetAvailablePhysicalMemory(0);
  // Zero is a value like any other here and does not bring back the machine's own figure.
  EXPECT_EQ(AvailablePhysicalMemory(), 0u);
}

TEST_F(SystemTest, BeepsAreCounted) {
  EXPECT_EQ(BeepCount(), 0u);
  MessageBeep(0);
  MessageBeep(0xFFFFFFFF);
  EXPECT_EQ(BeepCount(), 2u);
}

TEST_F(SystemTest, NetworkAdaptersAreTheMachinesUnlessSet) {
  // Whatever this machine has, loopback and all-zero addresses are left out.
  for (const NetworkAdapter& adapter : GetNetworkAdapters()) {
    EXPECT_NE(adapter.index, 0u);
    EXPECT_TRUE(std::any_of(adapter.address.begin(), adapter.address.end(),
                            [](std::uint8_t b) { return b != 0; }));
  }

  // The indexes are out of order on purpose for the comparison below: the list must come back in
  // the order it was set.
  const std::vector<NetworkAdapter> set = {
      {7, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
      {2, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}},
  };
  SetNetworkAdapters(set);
  const std::vector<NetworkAdapter> got = GetNetworkAdapters();
  ASSERT_EQ(got.size(), 2u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].index, set[i].index);
    EXPECT_EQ(got[i].address, set[i].address);
  }
  // A list set to empty means a machine without adapters; it does not fall back to the real ones.
  SetNetworkAdapters(std::vector<NetworkAdapter>{});
  EXPECT_TRUE(GetNetworkAdapters().empty());
}

TEST_F(SystemTest, ResetTestValuesRestoresEveryDefault) {
  platform_testing::TempFolder user;
  ASSERT_FALSE(user.path().empty());
  SetUserFolder(user.path());
  // Read before anything is changed. The list set below has one adapter more than this, so its
  // size cannot be mistaken for the machine's.
  const std::size_t machineAdapters = GetNetworkAdapters().size();

  SetKeyDown(kVkShift, true);
  SetClipboardAvailable(false);
  SetClipboardText8("text");
  SetAvailablePhysicalMemory(12);
  MessageBeep(0);
  SetNetworkAdapters(std::vector<NetworkAdapter>(machineAdapters + 1));
  // A limit of 0 would stop the one-byte write at the end of the test, which succeeds only because
  // the reset lifts it.
  SetWriteLimit(0);
  SetLocalTimeOffsetSeconds(3600);

  ResetTestValues();

  EXPECT_EQ(GetAsyncKeyState(kVkShift), 0);
  ASSERT_TRUE(OpenClipboard());
  EXPECT_EQ(GetClipboardText8(), std::nullopt);
  CloseClipboard();
  // The free memory of a running machine changes between readings, so the test can only ask that
  // the set value is gone.
  EXPECT_NE(AvailablePhysicalMemory(), 12u);
  EXPECT_EQ(BeepCount(), 0u);
  EXPECT_EQ(LocalTimeOffsetSeconds(), 0);
  EXPECT_EQ(GetNetworkAdapters().size(), machineAdapters);
  const int fd = WOpen(u"C:\\after-reset.bin", kOpenCreate | kOpenWriteOnly);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Write(fd, "x", 1), 1);
  Close(fd);

  // A clipboard left open is closed too.
  ASSERT_TRUE(OpenClipboard());
  ResetTestValues();
  EXPECT_FALSE(IsClipboardOpen());
}

// A movable global block is reached while locked; the clipboard takes it over when it is set
// (and frees it), and leaves it to its owner when it is not open.
TEST_F(SystemTest, TheClipboardTakesMovableGlobalBlocks) {
  // Later counts are compared with this one, so blocks that exist already do not matter.
  const std::size_t before = LiveGlobalBlocks();
  HGLOBAL block = GlobalAlloc(kGmemMoveable, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 3u);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  bytes[0] = 'I';
  bytes[1] = 'I';
  bytes[2] = 42;
  EXPECT_FALSE(GlobalUnlock(block));  // no lock is left

  EXPECT_FALSE(SetClipboardData(kClipboardTiff, block));  // not open: still the caller's
  EXPECT_EQ(LiveGlobalBlocks(), before + 1);
  ASSERT_TRUE(OpenClipboard());
  ASSERT_TRUE(SetClipboardData(kClipboardText8, std::vector<std::uint8_t>{'a', 0}));
  // Success passes ownership on: from here the caller must neither use nor free the handle.
  EXPECT_TRUE(SetClipboardData(kClipboardTiff, block));
  EXPECT_EQ(LiveGlobalBlocks(), before);  // the clipboard freed it
  EXPECT_EQ(GetClipboardData(kClipboardTiff), (std::vector<std::uint8_t>{'I', 'I', 42}));
  EXPECT_EQ(GetClipboardText8(), "a");  // one format of several
  CloseClipboard();

  // A block of no bytes still gets a handle of its own, which must be freed like any other.
  HGLOBAL other = GlobalAlloc(kGmemMoveable, 0);
  ASSERT_NE(other, nullptr);
  // A null result means that the block was freed.
  EXPECT_EQ(GlobalFree(other), nullptr);
  EXPECT_EQ(GlobalLock(other), nullptr);  // freed
  SetGlobalAllocFails(true);
  EXPECT_EQ(GlobalAlloc(kGmemMoveable, 1), nullptr);
  // The reset also ends the forced allocation failure, as the next allocation shows.
  ResetTestValues();
  HGLOBAL again = GlobalAlloc(kGmemMoveable, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GlobalFree(again), nullptr);
}

}  // namespace
}  // namespace platform
