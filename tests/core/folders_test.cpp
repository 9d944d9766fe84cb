/*
 * Checks where the engine places its data folders, which of them it creates, and how it copies a
 * folder tree. Each test gets its own session, in which drive C: is backed by a native folder.
 * Paths go in and come back in Windows form, while the native side is used to set up files and see
 * what really reached the disk. The choice between the application's place and the roaming place
 * is a flag in the shared globals, set by InitDataFolderMode or by hand before the folder calls,
 * so the fixture saves and restores those globals.
 */
#include "core/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/engine_globals.h"
#include "host/base/idfile.h"
#include "host/testing/test_session.h"

namespace {

namespace fs = std::filesystem;

// Expected maker folder when the flag is set. The options folders are expected here whatever the
// flag says.
constexpr const char* kAppMaker = "C:\\Program Files\\Host\\Plug-Ins\\Quorvel";
constexpr const char* kRoamingMaker = "C:\\Users\\User\\AppData\\Roaming\\Quorvel";

class FoldersTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the copy is taken after the session is built.
  // The destructor body runs before the members go, so the globals are put back while the session
  // still exists.
  FoldersTest() : saved_(Globals()) {}
  ~FoldersTest() override { Globals() = saved_; }

  // The native form of a path on drive C:, given with '/'.
  std::string Native(const std::string& relative) const {
    return session_.userFolder() + "/" + relative;
  }
  // Drops the three characters of the drive prefix and turns the separators round: "C:\\dst\\new"
  // becomes "dst/new". The argument must be a full path, as substr throws on fewer than three
  // characters.
  static std::string NativeOf(const std::string& windows) {
    std::string relative = windows.substr(3);
    for (char& c : relative) {
      if (c == '\\') c = '/';
    }
    return relative;
  }
  bool IsFolder(const std::string& windows) const {
    return fs::is_directory(Native(NativeOf(windows)));
  }
  void WriteNative(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(Native(relative)).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once. Empty bytes still create a file, which is how tests put a file where a folder is
    // expected.
    std::ofstream(Native(relative), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a match with non-empty text also
  // proves that the file exists.
  std::string ReadNative(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void AddSharedConfig() {
    fs::create_directories(Native("Program Files/Host/Plug-Ins/Quorvel/Config"));
  }

  host::testing::TestSession session_;
  EngineGlobals saved_;
};

TEST_F(FoldersTest, TheSharedConfigFolderDecidesWhereTheMakerFolderLies) {
  InitDataFolderMode();
  EXPECT_FALSE(Globals().dataFolderIsApp);

  // A file of that name is no configuration folder.
  WriteNative("Program Files/Host/Plug-Ins/Quorvel/Config", "");
  InitDataFolderMode();
  EXPECT_FALSE(Globals().dataFolderIsApp);
  // The file has to go first, as create_directories throws when a file already holds the name.
  fs::remove(Native("Program Files/Host/Plug-Ins/Quorvel/Config"));

  AddSharedConfig();
  InitDataFolderMode();
  EXPECT_TRUE(Globals().dataFolderIsApp);
}

TEST_F(FoldersTest, IndexFilesLieUnderTheMakerFolderOfEitherPlace) {
  struct Case {
    bool sharedConfig;
    const char* maker;
  };
  // The roaming case must run first: the Config folder added for the second case is not removed
  // again.
  for (const Case& c : {Case{false, kRoamingMaker}, Case{true, kAppMaker}}) {
    if (c.sharedConfig) AddSharedConfig();
    InitDataFolderMode();

    IDFile maker;
    GetMakerFolder(maker);
    EXPECT_EQ(maker.GetUtf8Path(), c.maker);
    // Checked before the index folder is asked for, since that call creates the maker folder too.
    // The other case is left out because adding Config already made its maker folder.
    if (!c.sharedConfig) {
      EXPECT_FALSE(IsFolder(c.maker)) << "the maker folder was created";
    }

    IDFile index;
    GetIndexFilesFolder(index);
    const std::string expected = std::string(c.maker) + "\\Voltrane Tag Display\\Index Files";
    EXPECT_EQ(index.GetUtf8Path(), expected);
    EXPECT_TRUE(IsFolder(expected)) << expected;
  }
}

TEST_F(FoldersTest, OptionsAreAlwaysUnderTheApplicationsPlugInsAndNeverCreated) {
  struct Case {
    std::int16_t mode;
    const char* expected;
  };
  // Modes 0 and 1 have subfolders of their own; the values on either side of them, 2 and -1, fall
  // back to the plain options folder.
  const Case cases[] = {
      {0, "\\Options\\VDP"}, {1, "\\Options\\Catalog"}, {2, "\\Options"}, {-1, "\\Options"}};
  // The flag is set by hand so that no Config folder is needed on disk, which would spoil the
  // final check that nothing was created.
  for (bool dataFolderIsApp : {false, true}) {
    Globals().dataFolderIsApp = dataFolderIsApp;
    for (const Case& c : cases) {
      IDFile folder;
      GetOptionsFolder(c.mode, folder);
      EXPECT_EQ(folder.GetUtf8Path(), std::string(kAppMaker) + c.expected) << c.mode;
    }
  }
  EXPECT_FALSE(IsFolder(kAppMaker));
}

TEST_F(FoldersTest, AWorkFolderOnAFreshMachineCreatesEveryLevel) {
  InitDataFolderMode();
  IDFile folder;
  EXPECT_EQ(VORAGetWorkFolder(folder, "TempFiles"), 0);
  const std::string expected = std::string(kRoamingMaker) + "\\Voltrane Tag Display\\TempFiles";
  EXPECT_EQ(folder.GetUtf8Path(), expected);
  EXPECT_TRUE(IsFolder(kRoamingMaker));
  EXPECT_TRUE(IsFolder(expected));

  // Asked again, the folders are there already.
  EXPECT_EQ(VORAGetWorkFolder(folder, "TempFiles"), 0);
  EXPECT_EQ(folder.GetUtf8Path(), expected);
}

TEST_F(FoldersTest, AWorkFolderBesideTheApplicationCreatesItsPlugInsFolderToo) {
  Globals().dataFolderIsApp = true;
  // Removes the parent as well, so the call has to build several levels.
  fs::remove_all(Native("Program Files/Host/Plug-Ins"));
  IDFile folder;
  EXPECT_EQ(VORAGetWorkFolder(folder, "Fonts"), 0);
  const std::string expected = std::string(kAppMaker) + "\\Voltrane Tag Display\\Fonts";
  EXPECT_EQ(folder.GetUtf8Path(), expected);
  EXPECT_TRUE(IsFolder(expected));
}

TEST_F(FoldersTest, AFolderThatCannotBeCreatedIsNotReported) {
  // The roaming folder is a file here, so nothing can be made under it.
  fs::remove_all(Native("Users/User/AppData/Roaming"));
  WriteNative("Users/User/AppData/Roaming", "");
  IDFile folder;
  // The answer is 0 and the full path is filled in although no folder exists, so neither proves
  // that the folder can be used.
  EXPECT_EQ(VORAGetWorkFolder(folder, "TempFiles"), 0);
  EXPECT_EQ(folder.GetUtf8Path(), std::string(kRoamingMaker) + "\\Voltrane Tag Display\\TempFiles");
  EXPECT_FALSE(IsFolder(folder.GetUtf8Path()));
}

// Adds a source tree with a hidden file, a visible file and a subfolder, plus an empty
// destination.
class CopyFolderTest : public FoldersTest {
 protected:
  void SetUp() override {
    WriteNative("src/.hidden", "hidden");
    WriteNative("src/a.txt", "a");
    WriteNative("src/sub/b.txt", "b");
    fs::create_directories(Native("dst"));
  }
  static IDFile Src() { return IDFile::FromUtf8("C:\\src"); }
  static IDFile Dst() { return IDFile::FromUtf8("C:\\dst"); }
};

TEST_F(CopyFolderTest, CopiesVisibleFilesAndSubfoldersAndRefusesToOverwrite) {
  PMString error;
  EXPECT_EQ(CopyFolderRecursive(Src(), Dst(), 1, error), 0);
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(ReadNative("dst/a.txt"), "a");
  EXPECT_EQ(ReadNative("dst/sub/b.txt"), "b");
  EXPECT_FALSE(fs::exists(Native("dst/.hidden")));

  // The first run left a.txt in the destination, so the second one meets an existing file.
  EXPECT_EQ(CopyFolderRecursive(Src(), Dst(), 1, error), 1);
  EXPECT_FALSE(error.IsEmpty());
}

TEST_F(CopyFolderTest, WithoutRecurseSubfoldersStayBehind) {
  PMString error;
  EXPECT_EQ(CopyFolderRecursive(Src(), IDFile::FromUtf8("C:\\dst\\new"), 0, error), 0);
  EXPECT_EQ(ReadNative("dst/new/a.txt"), "a");  // the destination was created
  EXPECT_FALSE(fs::exists(Native("dst/new/sub")));
}

TEST_F(CopyFolderTest, AMissingSourceFailsWithoutAText) {
  PMString error("untouched");
  EXPECT_EQ(CopyFolderRecursive(IDFile::FromUtf8("C:\\missing"), Dst(), 1, error), 1);
  EXPECT_EQ(error.GetUtf8String(), "untouched");
  EXPECT_FALSE(fs::exists(Native("dst/a.txt")));
}

// Only the file one level down is in the way, so the failure has to travel back up through the
// recursion.
TEST_F(CopyFolderTest, AFailureInsideASubfolderEndsTheWalkAndKeepsWhatIsThere) {
  WriteNative("dst/sub/b.txt", "older b");
  PMString error;
  EXPECT_EQ(CopyFolderRecursive(Src(), Dst(), 1, error), 1);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(ReadNative("dst/sub/b.txt"), "older b");
}

// One missing level is created, as the test without recursion shows, but here the parent is
// missing too.
TEST_F(CopyFolderTest, ADestinationThatCannotBeMadeFailsAtTheFirstCopy) {
  PMString error;
  EXPECT_EQ(CopyFolderRecursive(Src(), IDFile::FromUtf8("C:\\nowhere\\dst"), 1, error), 1);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_FALSE(fs::exists(Native("nowhere")));
}

TEST_F(CopyFolderTest, ALinkToAFolderIsNotFollowed) {
  // A link back to the source's parent would otherwise copy without end.
  fs::create_directory_symlink("..", Native("src/loop"));
  WriteNative("elsewhere/secret.txt", "secret");
  fs::create_directory_symlink(Native("elsewhere"), Native("src/outside"));
  fs::create_symlink(Native("elsewhere/secret.txt"), Native("src/linked.txt"));

  PMString error;
  // Skipped folder links do not count as a failure.
  EXPECT_EQ(CopyFolderRecursive(Src(), Dst(), 1, error), 0) << error.GetUtf8String();
  EXPECT_FALSE(fs::exists(Native("dst/loop")));
  EXPECT_FALSE(fs::exists(Native("dst/outside")));
  EXPECT_EQ(ReadNative("dst/sub/b.txt"), "b");
  // A link to a file is copied as the file it leads to.
  EXPECT_EQ(ReadNative("dst/linked.txt"), "secret");
  // Reading follows links, so the matching text alone would not prove that a real file was
  // written.
  EXPECT_FALSE(fs::is_symlink(Native("dst/linked.txt")));
}

}  // namespace
