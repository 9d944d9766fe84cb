/*
 * Checks the path and file helpers on two levels. The path tests are pure string work on
 * Windows-style paths and need no session. The others run in a test session that maps drive C: to
 * a native folder, so they prepare files through the native path and then ask the helpers about
 * the same files through the C: path. Helpers that can fail are also tested for what they leave
 * behind, such as half-made folders or a changed output value.
 */
#include "host/base/file_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/base/idfile.h"
#include "host/testing/test_session.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

IDFile File(const char* path) {
  return IDFile::FromUtf8(path);
}

class FileUtilsTest : public ::testing::Test {
 protected:
  // The native form of a path below drive C:, written with '/'.
  std::string Native(const std::string& relative) const {
    // userFolder() is the native folder behind C:, so "t/a.txt" here is the file the helpers know
    // as C:\t\a.txt.
    return session_.userFolder() + "/" + relative;
  }
  void WriteNative(const std::string& relative, const std::string& bytes) {
    // An output stream does not create folders, so without this step the write would silently
    // produce no file.
    fs::create_directories(fs::path(Native(relative)).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next call looks for them.
    std::ofstream(Native(relative), std::ios::binary) << bytes;
  }

  host::testing::TestSession session_;
};

TEST_F(FileUtilsTest, TheHostsFoldersLieOnDriveCAndExist) {
  IDFile app;
  IDFile roaming;
  FileUtils::GetAppFolder(&app);
  FileUtils::GetRoamingAppDataFolder(&roaming);
  EXPECT_EQ(app.GetUtf8Path(), "C:\\Program Files\\Host");
  EXPECT_EQ(roaming.GetUtf8Path(), "C:\\Users\\User\\AppData\\Roaming");
  EXPECT_TRUE(FileUtils::IsDirectory(app));
  EXPECT_TRUE(FileUtils::IsDirectory(roaming));
  // Asked of the native file system rather than of the helpers, so it does not rest on the code
  // under test.
  EXPECT_TRUE(fs::is_directory(Native("Program Files/Host/Plug-Ins")));
}

TEST(FileUtilsPathTest, AppendPathPutsOneSeparatorBetween) {
  struct Case {
    const char* path;
    const char* component;
    const char* expected;
  };
  // A separator is added only after a non-empty path that does not already end in '\\' or '/'. An
  // empty component still gets one, so "C:\\dir" becomes "C:\\dir\\".
  const Case cases[] = {
      {"C:\\dir", "x.txt", "C:\\dir\\x.txt"}, {"C:\\dir\\", "x.txt", "C:\\dir\\x.txt"},
      {"C:\\dir/", "x.txt", "C:\\dir/x.txt"}, {"", "x.txt", "x.txt"},
      {"C:\\dir", "", "C:\\dir\\"},
  };
  for (const Case& c : cases) {
    IDFile file = File(c.path);
    FileUtils::AppendPath(&file, PMString(c.component));
    EXPECT_EQ(file.GetUtf8Path(), c.expected) << c.path << " + " << c.component;
  }
}

TEST(FileUtilsPathTest, ParentDirectoryAndFileNameSplitAtTheLastComponent) {
  struct Case {
    const char* path;
    const char* parent;      // without the separator
    const char* parentKept;  // keeping it
    const char* name;
  };
  // A separator at the end is ignored before the split, so "C:\\a\\b\\" has the name "b". Doubled
  // separators are dropped or kept together. A root is its own parent and keeps its separator even
  // when none is asked for, because "C:" without it means something else: the current folder of
  // that drive.
  const Case cases[] = {
      {"C:\\a\\b.ddf", "C:\\a", "C:\\a\\", "b.ddf"},
      {"C:\\a\\b\\", "C:\\a", "C:\\a\\", "b"},
      {"C:\\a/b.ddf", "C:\\a", "C:\\a/", "b.ddf"},
      {"C:\\a\\\\b", "C:\\a", "C:\\a\\\\", "b"},
      {"C:\\b.ddf", "C:\\", "C:\\", "b.ddf"},
      {"C:\\", "C:\\", "C:\\", ""},
      {"C:b.ddf", "C:", "C:", "b.ddf"},
      {"\\b.ddf", "\\", "\\", "b.ddf"},
      {"a\\b.ddf", "a", "a\\", "b.ddf"},
      {"b.ddf", "", "", "b.ddf"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // Used for both calls, so the second also shows that the old content is replaced and not added
    // to.
    IDFile parent;
    FileUtils::GetParentDirectory(File(c.path), parent);
    EXPECT_EQ(parent.GetUtf8Path(), c.parent) << c.path;
    FileUtils::GetParentDirectory(File(c.path), parent, true);
    EXPECT_EQ(parent.GetUtf8Path(), c.parentKept) << c.path;
    EXPECT_EQ(FileUtils::GetFileName(File(c.path)).GetUtf8String(), c.name) << c.path;
  }
}

TEST(FileUtilsPathTest, PathsConvertToHostStringsAndBackUntranslated) {
  const IDFile file = File("C:\\Données\\Prix €.txt");
  const PMString text = FileUtils::IDFileToPMString(file);
  EXPECT_EQ(text.GetUtf8String(), "C:\\Données\\Prix €.txt");
  // A path shown in a dialog must not be looked up as a string key.
  EXPECT_FALSE(text.GetTranslatable());
  EXPECT_FALSE(FileUtils::GetFileName(file).GetTranslatable());
  EXPECT_EQ(FileUtils::PMStringToIDFile(text), file);
}

TEST_F(FileUtilsTest, ExistenceAndFolderTestsFollowTheFileSystem) {
  WriteNative("t/a.txt", "a");
  fs::create_directories(Native("t/sub"));
  // The link target is relative to the link's own folder, so it reaches t/sub. Links are followed:
  // this one counts as an existing folder, while the dangling one below counts as nothing.
  fs::create_symlink("sub", Native("t/link"));
  fs::create_symlink("gone", Native("t/dangling"));

  struct Case {
    const char* path;
    bool exists;
    bool folder;
  };
  const Case cases[] = {
      {"C:\\t\\a.txt", true, false},     {"C:\\t\\sub", true, true},
      {"C:\\t/sub\\", true, true},       {"C:\\t\\link", true, true},
      {"C:\\t\\dangling", false, false}, {"C:\\t\\missing", false, false},
      {"D:\\t\\a.txt", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileUtils::DoesFileExist(File(c.path)), c.exists) << c.path;
    EXPECT_EQ(FileUtils::IsDirectory(File(c.path)), c.folder) << c.path;
  }
  // An unpaired surrogate names no file, not the file its replacement character would name.
  WriteNative("t/\xEF\xBF\xBD", "x");
  // Built from UTF-16 because valid UTF-8 cannot hold a lone surrogate, so File() could not
  // express this path.
  const IDFile broken(WideString(std::u16string(u"C:\\t\\") + char16_t(0xD800)));
  EXPECT_FALSE(FileUtils::DoesFileExist(broken));
}

TEST_F(FileUtilsTest, CreateFolderIfNeededMakesParentsOnlyWhenAsked) {
  EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(File("C:\\x\\y\\z")));
  // The refused call must not leave part of the path behind, so even the topmost folder is absent.
  EXPECT_FALSE(fs::exists(Native("x")));

  EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(File("C:\\x\\y\\z"), true));
  EXPECT_TRUE(fs::is_directory(Native("x/y/z")));
  EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(File("C:\\x\\y\\z")));  // already there
  // The parent x exists by now and only the last folder is missing, which needs no permission to
  // make parents.
  EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(File("C:\\x\\w")));

  WriteNative("file", "not a folder");
  // A plain file in the way is a failure with or without the flag, and so is a path on drive D:
  // below.
  EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(File("C:\\file")));
  EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(File("C:\\file"), true));
  EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(File("D:\\x"), true));
}

TEST_F(FileUtilsTest, ModificationDateGrowsWithLaterChanges) {
  WriteNative("a.txt", "a");
  // The time is set instead of taken from the clock, so the test neither waits nor depends on how
  // finely the file system records time.
  ASSERT_TRUE(platform::SetModificationTime("C:\\a.txt", 1600000000));
  std::uint32_t first = 0;
  ASSERT_TRUE(FileUtils::GetModificationDate(File("C:\\a.txt"), &first));
  EXPECT_EQ(first, 1600000000u);

  ASSERT_TRUE(platform::SetModificationTime("C:\\a.txt", 1600000060));
  std::uint32_t later = 0;
  ASSERT_TRUE(FileUtils::GetModificationDate(File("C:\\a.txt"), &later));
  EXPECT_GT(later, first);

  // An arbitrary start value that shows a failed call does not write to its output.
  std::uint32_t untouched = 7;
  EXPECT_FALSE(FileUtils::GetModificationDate(File("C:\\missing.txt"), &untouched));
  EXPECT_EQ(untouched, 7u);
}

}  // namespace
