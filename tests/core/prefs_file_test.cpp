/*
 * Tests saving the preferences block to its file and loading it back, on a disk that lives in the
 * test session's user folder. A load takes the file when its name and version fit; otherwise it
 * sets the defaults, stamps them and writes them out at once. A save that fails must leave the
 * earlier file intact and no temporary file behind. Load and save answer 0 even when they fall
 * back or fail, so the tests judge by the block, the file and the alerts.
 */
#include "core/prefs_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "host/resources/string_tables.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using host::AlertKind;
using Bytes = std::vector<unsigned char>;

// Relative to the user folder, which plays drive C:.
constexpr const char* kConfig = "Users/User/AppData/Roaming/Quorvel/Config";

Bytes BlockCopy() {
  const unsigned char* bytes = PrefsBlockBytes();
  return Bytes(bytes, bytes + kPrefsBlockSize);
}

// A block image with this system's name and the given version.
Bytes Header(std::int32_t version, std::size_t size = kPrefsBlockSize) {
  // Starts from zeros, so what a test does not set is known. The name goes in as a length byte and
  // its characters, and the version as four bytes at offset 32.
  Bytes bytes(size, 0);
  const std::size_t length = std::strlen(kPrefsName);
  bytes[0] = static_cast<unsigned char>(length);
  std::memcpy(bytes.data() + 1, kPrefsName, length);
  std::memcpy(bytes.data() + 32, &version, sizeof version);
  return bytes;
}

// The block and the globals are shared by the whole test program, and so is the write limit, so
// the destructor restores them even after a failed test.
class PrefsFileTest : public ::testing::Test {
 protected:
  PrefsFileTest() : savedGlobals_(Globals()), savedPrefs_(Prefs()) {}
  ~PrefsFileTest() override {
    platform::SetWriteLimit(std::nullopt);
    Globals() = savedGlobals_;
    Prefs() = savedPrefs_;
  }
  void SetUp() override {
    // Turns a complaint of the scripted user, such as an alert nobody announced, into a test
    // failure.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    session_.session().Strings().Add(kPrefsOtherVersionKey, u"Preferences of another version");
    session_.session().Strings().Add(kDefaultNoneStringKey, u"None");
    Globals().productMode = 0;
    std::memset(PrefsBlockBytes(), 0, kPrefsBlockSize);
  }
  // An announced alert that never came up fails the test as well.
  void TearDown() override { user_.VerifyAllConsumed(); }

  std::string Native(const std::string& name) const {
    return session_.userFolder() + "/" + kConfig + "/" + name;
  }
  void WriteFile(const std::string& name, const Bytes& bytes) {
    fs::create_directories(session_.userFolder() + "/" + kConfig);
    std::ofstream(Native(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadFile(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The configuration folder holds the preferences file and nothing else.
  void ExpectOnlyThePrefsFile() const {
    // Collects the names instead of testing for one file, so a leftover under any name is noticed.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(session_.userFolder() + "/" + kConfig)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{kPrefsFileName});
  }
  // The defaults as the load's fallback leaves them.
  Bytes FallbackDefaults() {
    // Works out the expected block with the real defaults code in the live block, then puts the
    // former contents back, so the block under test can still be compared afterwards. The result
    // follows the product mode in force.
    const Bytes saved = BlockCopy();
    SetDefaultPrefs(0);
    Prefs().fallbackStamp = kPrefsFallbackStamp;
    const Bytes defaults = BlockCopy();
    std::memcpy(PrefsBlockBytes(), saved.data(), kPrefsBlockSize);
    return defaults;
  }
  std::size_t AlertCount() { return session_.session().Alerts().Log().size(); }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  // Declared after the user it points to, so it is destroyed first.
  host::ScopedUserAgent install_{&user_};
  EngineGlobals savedGlobals_;
  PrefsBlock savedPrefs_;
};

TEST_F(PrefsFileTest, DefaultsRoundTripThroughTheFile) {
  SetDefaultPrefs(0);
  const Bytes defaults = BlockCopy();
  EXPECT_EQ(SavePrefsFile(), 0);
  EXPECT_EQ(ReadFile(kPrefsFileName), defaults);
  ExpectOnlyThePrefsFile();

  // Wipes the block, so equality after the load can come just from the file.
  std::memset(PrefsBlockBytes(), 0, kPrefsBlockSize);
  EXPECT_EQ(LoadPrefsFile(), 0);
  EXPECT_EQ(BlockCopy(), defaults);
  EXPECT_EQ(AlertCount(), 0u);

  // A second save replaces the file it finds.
  Prefs().indexFilesKept = 7;
  SavePrefsFile();
  EXPECT_EQ(ReadFile(kPrefsFileName), BlockCopy());
  ExpectOnlyThePrefsFile();
}

TEST_F(PrefsFileTest, LoadTakesOnlyAFileWithThisNameAndVersion) {
  Bytes exact = Header(kPrefsVersion);
  // Differs from the default of 100, and the block's last byte is set too, so neither the defaults
  // nor a partial read could pass for this file.
  exact[19012] = 42;
  exact[kPrefsBlockSize - 1] = 9;
  Bytes longer = exact;
  longer.insert(longer.end(), {1, 2, 3});
  Bytes foreign = Header(kPrefsVersion);
  // One letter in another case is enough to make the name foreign.
  foreign[1] = 'v';
  Bytes shortFile = Header(kPrefsVersion, 100);
  shortFile[99] = 5;
  Bytes cutInHeader = Header(kPrefsVersion);
  // The name, 21 bytes with its length, is still whole, but the version at offset 32 is gone. This
  // counts as another version and warns.
  cutInHeader.resize(30);

  struct Case {
    const char* name;
    std::optional<Bytes> file;  // none: no file
    bool taken;
    bool warned;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false, false},
      {"empty", Bytes{}, false, false},
      {"exact", exact, true, false},
      {"longer", longer, true, false},
      {"short", shortFile, true, false},
      {"foreign name", foreign, false, true},
      {"other version", Header(200), false, true},
      {"version reset", Header(kPrefsVersionReset), false, false},
      {"cut inside the version", cutInHeader, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the folder too, so the case without a file also starts without a place to put one.
    fs::remove_all(session_.userFolder() + "/Users/User/AppData/Roaming/Quorvel");
    if (c.file) WriteFile(kPrefsFileName, *c.file);
    // With this filler, a short file shows that the rest of the block is cleared and does not keep
    // its old bytes.
    std::memset(PrefsBlockBytes(), 0x77, kPrefsBlockSize);
    session_.session().Alerts().ClearLog();
    if (c.warned) user_.PressButton(AlertKind::kWarning, 1, "another version");

    EXPECT_EQ(LoadPrefsFile(), 0);

    EXPECT_EQ(AlertCount(), c.warned ? 1u : 0u);
    if (c.taken) {
      Bytes expected = *c.file;
      // Brings the file to the block's size: the longer one loses its three extra bytes and the
      // short one is filled up with zeros.
      expected.resize(kPrefsBlockSize, 0);
      EXPECT_EQ(BlockCopy(), expected);
      EXPECT_EQ(ReadFile(kPrefsFileName), *c.file);  // a loaded file is not rewritten
    } else {
      const Bytes defaults = FallbackDefaults();
      EXPECT_EQ(BlockCopy(), defaults);
      // The fallback has already replaced the rejected file with the defaults, so the next load
      // would not warn again.
      EXPECT_EQ(ReadFile(kPrefsFileName), defaults);
      ExpectOnlyThePrefsFile();
    }
  }
}

TEST_F(PrefsFileTest, NoMemoryForTheLoadBufferFallsBackToTheDefaultsSilently) {
  // This version would normally bring up the warning. Without a buffer the file is never judged,
  // so no alert may appear.
  WriteFile(kPrefsFileName, Header(200));
  session_.memory().FailAllocations(0);
  EXPECT_EQ(LoadPrefsFile(), 0);
  session_.memory().FailAllocations(std::nullopt);

  EXPECT_EQ(AlertCount(), 0u);
  EXPECT_EQ(Prefs().prefsVersion, kPrefsVersion);
  EXPECT_EQ(Prefs().fallbackStamp, kPrefsFallbackStamp);
  EXPECT_EQ(ReadFile(kPrefsFileName), BlockCopy());
}

TEST_F(PrefsFileTest, SaveThatStopsHalfWayLeavesThePreviousFileAsItWas) {
  SetDefaultPrefs(0);
  SavePrefsFile();
  const Bytes previous = ReadFile(kPrefsFileName);

  Prefs().indexFilesKept = 7;
  const Bytes changed = BlockCopy();
  // Lets half the block through, so the write breaks off after it has begun.
  platform::SetWriteLimit(kPrefsBlockSize / 2);
  EXPECT_EQ(SavePrefsFile(), 0);
  platform::SetWriteLimit(std::nullopt);

  EXPECT_EQ(ReadFile(kPrefsFileName), previous);
  // The change stays in memory, which is why the later save can still write it.
  EXPECT_EQ(BlockCopy(), changed);
  EXPECT_EQ(AlertCount(), 0u);
  ExpectOnlyThePrefsFile();

  // The next save goes through.
  SavePrefsFile();
  EXPECT_EQ(ReadFile(kPrefsFileName), changed);
}

TEST_F(PrefsFileTest, SaveWithoutAFileOrOverALeftoverTemporaryFile) {
  SetDefaultPrefs(0);
  // Nothing to write into at all: the first save fails half-way and leaves nothing.
  platform::SetWriteLimit(100);
  SavePrefsFile();
  platform::SetWriteLimit(std::nullopt);
  EXPECT_FALSE(fs::exists(Native(kPrefsFileName)));
  EXPECT_FALSE(fs::exists(Native(kPrefsTempFileName)));

  // Stands for what an interrupted save left behind. The next save has to write over it and must
  // not leave or append to it.
  WriteFile(kPrefsTempFileName, Bytes(10, 0xEE));
  SavePrefsFile();
  EXPECT_EQ(ReadFile(kPrefsFileName), BlockCopy());
  ExpectOnlyThePrefsFile();
}

TEST_F(PrefsFileTest, PrefsFileLiesInTheConfigFolderOfTheMakerFolder) {
  IDFile file;
  GetPrefsFile(file);
  EXPECT_EQ(file.GetUtf8Path(),
            "C:\\Users\\User\\AppData\\Roaming\\Quorvel\\Config\\Voltrane Tag Display.prf");
  // Nothing was saved in this test, so asking for the file is what creates its folder.
  EXPECT_TRUE(fs::is_directory(session_.userFolder() + "/" + kConfig));
}

// The file is loaded as it stands; the numbers that size what is made from them read as
// their defaults when no setting could have given them.
TEST_F(PrefsFileTest, NumbersThatSizeWhatIsMadeReadAsTheirDefaultsOutOfRange) {
  // Widths from 0 to 255 are taken as they are and anything else reads as 0, so 256 gives 0.
  // Sample lengths from -1 upwards are taken and lower ones read as -1. The smallest int32 is
  // written as a subtraction because its digits alone do not fit the type.
  const struct {
    std::int32_t width;
    std::int32_t widthRead;
    std::int32_t sample;
    std::int32_t sampleRead;
  } cases[] = {
      {0, 0, -1, -1},
      {12, 12, 0, 0},
      {255, 255, 4096, 4096},
      {256, 0, -2, -1},
      {0x7FFFFFFF, 0, 0x7FFFFFFF, 0x7FFFFFFF},
      {-1, 0, -2147483647 - 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Bytes file = Header(kPrefsVersion);
    std::memcpy(file.data() + 26108, &c.width, sizeof c.width);
    std::memcpy(file.data() + 19016, &c.sample, sizeof c.sample);
    WriteFile(kPrefsFileName, file);
    EXPECT_EQ(LoadPrefsFile(), 0);
    // The block keeps the odd number; the two accessors below do the correcting, so code that
    // needs a usable size has to go through them.
    EXPECT_EQ(BlockCopy(), file) << "loaded byte for byte";
    EXPECT_EQ(NumberingWidth(Prefs()), c.widthRead);
    EXPECT_EQ(EncodingSampleLength(Prefs()), c.sampleRead);
  }
}

}  // namespace
