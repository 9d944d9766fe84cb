#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/paths.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

// Each test works in a fresh folder that stands for drive C:.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(user_.path().empty());
    saved_ = UserFolder();
    SetUserFolder(user_.path());
    ResetTestValues();
  }
  void TearDown() override {
    ResetTestValues();
    SetUserFolder(saved_);
  }

  std::string Native(const std::string& tail) const { return user_.path() + "/" + tail; }

  void WriteNative(const std::string& tail, const std::string& content) const {
    std::ofstream(Native(tail), std::ios::binary) << content;
  }
  std::string ReadNative(const std::string& tail) const {
    std::ifstream in(Native(tail), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static int Open(const char* windowsPath, int flags) {
    return WOpen(Utf8ToUtf16(windowsPath).c_str(), flags);
  }

  platform_testing::TempFolder user_;
  std::string saved_;
};

TEST_F(FilesTest, OpeningWhatIsNotThereFailsWithEnoent) {
  for (const char* path :
       {"C:\\missing.txt", "C:\\no\\such\\folder.txt", "D:\\x.txt", "\\\\srv\\share\\x.txt"}) {
    SCOPED_TRACE(path);
    errno = 0;
    EXPECT_EQ(Open(path, kOpenReadOnly | kOpenBinary), -1);
    EXPECT_EQ(errno, ENOENT);
  }
}

TEST_F(FilesTest, CreatesExclusivelyOnce) {
  const int flags = kOpenCreate | kOpenExclusive | kOpenWriteOnly | kOpenBinary;
  const int fd = Open("C:\\new.bin", flags);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Close(fd), 0);

  errno = 0;
  EXPECT_EQ(Open("C:\\new.bin", flags), -1);
  EXPECT_EQ(errno, EEXIST);
  // The descriptor does not reach a program the process starts.
  const int again = Open("C:\\new.bin", kOpenReadOnly);
  ASSERT_GE(again, 0);
  EXPECT_TRUE(fcntl(again, F_GETFD) & FD_CLOEXEC);
  Close(again);
}

TEST_F(FilesTest, ReadsWritesAndSeeks) {
  const int fd = Open("C:\\data.bin", kOpenCreate | kOpenReadWrite | kOpenBinary);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Write(fd, "hello world", 11), 11);
  EXPECT_EQ(LSeek(fd, 0, kSeekEnd), 11);
  EXPECT_EQ(LSeek(fd, 6, kSeekSet), 6);
  char buffer[16] = {};
  EXPECT_EQ(Read(fd, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(Read(fd, buffer, sizeof buffer), 0);  // at the end
  EXPECT_EQ(LSeek(fd, -5, kSeekCur), 6);
  errno = 0;
  EXPECT_EQ(LSeek(fd, 0, 7), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(Close(fd), 0);
  EXPECT_EQ(ReadNative("data.bin"), "hello world");
}

TEST_F(FilesTest, AppendAndTruncateFlags) {
  WriteNative("log.txt", "one");
  int fd = Open("C:\\log.txt", kOpenWriteOnly | kOpenAppend);
  ASSERT_GE(fd, 0);
  LSeek(fd, 0, kSeekSet);
  EXPECT_EQ(Write(fd, "two", 3), 3);
  Close(fd);
  EXPECT_EQ(ReadNative("log.txt"), "onetwo");

  fd = Open("C:\\log.txt", kOpenWriteOnly | kOpenTruncate);
  ASSERT_GE(fd, 0);
  Close(fd);
  EXPECT_EQ(ReadNative("log.txt"), "");
}

TEST_F(FilesTest, ChangeSizeCutsAndExtendsWithZeros) {
  const int fd = Open("C:\\sized.bin", kOpenCreate | kOpenReadWrite | kOpenBinary);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(Write(fd, "abc", 3), 3);
  EXPECT_EQ(ChangeSize(fd, 6), 0);
  EXPECT_EQ(ReadNative("sized.bin"), std::string("abc\0\0\0", 6));
  EXPECT_EQ(ChangeSize(fd, 2), 0);
  EXPECT_EQ(ReadNative("sized.bin"), "ab");
  errno = 0;
  EXPECT_EQ(ChangeSize(fd, -1), -1);
  EXPECT_EQ(errno, EINVAL);
  Close(fd);
}

TEST_F(FilesTest, AFolderCannotBeOpened) {
  ASSERT_EQ(mkdir(Native("folder").c_str(), 0700), 0);
  for (int flags : {int{kOpenReadOnly}, int{kOpenReadWrite}}) {
    errno = 0;
    EXPECT_EQ(Open("C:\\folder", flags), -1);
    EXPECT_EQ(errno, EACCES);
  }
}

TEST_F(FilesTest, RenameNeverReplacesItsTarget) {
  WriteNative("from.txt", "from");
  WriteNative("to.txt", "to");
  errno = 0;
  EXPECT_EQ(WRename(u"C:\\from.txt", u"C:\\to.txt"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadNative("from.txt"), "from");
  EXPECT_EQ(ReadNative("to.txt"), "to");

  EXPECT_EQ(WRename(u"C:\\from.txt", u"C:\\moved.txt"), 0);
  EXPECT_EQ(ReadNative("moved.txt"), "from");
  EXPECT_FALSE(Exists("C:\\from.txt"));

  errno = 0;
  EXPECT_EQ(WRename(u"C:\\moved.txt", u"D:\\moved.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, UnlinkRemovesFilesOnly) {
  WriteNative("gone.txt", "x");
  EXPECT_EQ(WUnlink(u"C:\\gone.txt"), 0);
  EXPECT_FALSE(Exists("C:\\gone.txt"));
  errno = 0;
  EXPECT_EQ(WUnlink(u"C:\\gone.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  ASSERT_EQ(mkdir(Native("folder").c_str(), 0700), 0);
  errno = 0;
  EXPECT_EQ(WUnlink(u"C:\\folder"), -1);
  EXPECT_EQ(errno, EACCES);
}

TEST_F(FilesTest, WritesStopAtTheWriteLimit) {
  const int fd = Open("C:\\full.bin", kOpenCreate | kOpenWriteOnly | kOpenBinary);
  ASSERT_GE(fd, 0);
  SetWriteLimit(5);
  EXPECT_EQ(Write(fd, "abc", 3), 3);
  EXPECT_EQ(Write(fd, "defg", 4), 2);  // only what still fits
  errno = 0;
  EXPECT_EQ(Write(fd, "h", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(ReadNative("full.bin"), "abcde");

  SetWriteLimit(std::nullopt);
  EXPECT_EQ(Write(fd, "xy", 2), 2);
  SetWriteLimit(0);
  EXPECT_EQ(Write(fd, "z", 1), -1);
  ResetTestValues();
  EXPECT_EQ(Write(fd, "z", 1), 1);
  Close(fd);
  EXPECT_EQ(ReadNative("full.bin"), "abcdexyz");
}

TEST_F(FilesTest, StatusOfFilesFoldersAndLinks) {
  WriteNative("file.txt", "12345");
  ASSERT_EQ(mkdir(Native("folder").c_str(), 0700), 0);
  ASSERT_EQ(symlink(Native("folder").c_str(), Native("folder-link").c_str()), 0);
  ASSERT_EQ(symlink(Native("missing").c_str(), Native("dangling").c_str()), 0);

  FileStatus file = Status("C:\\file.txt");
  EXPECT_TRUE(file.exists);
  EXPECT_FALSE(file.isFolder);
  EXPECT_FALSE(file.isSymlink);
  EXPECT_EQ(file.size, 5u);
  EXPECT_TRUE(IsFile("C:\\file.txt"));
  EXPECT_FALSE(IsFolder("C:\\file.txt"));

  EXPECT_TRUE(IsFolder("C:\\folder"));
  EXPECT_FALSE(IsFile("C:\\folder"));
  const FileStatus link = Status("C:\\folder-link");
  EXPECT_TRUE(link.exists);
  EXPECT_TRUE(link.isFolder);
  EXPECT_TRUE(link.isSymlink);

  const FileStatus dangling = Status("C:\\dangling");
  EXPECT_FALSE(dangling.exists);
  EXPECT_TRUE(dangling.isSymlink);

  EXPECT_FALSE(Exists("C:\\missing"));
  EXPECT_FALSE(Exists("D:\\file.txt"));
  EXPECT_FALSE(IsFile("/dev/null"));  // rooted on Z:, and no regular file
  EXPECT_TRUE(Exists("/dev/null"));

  // The same file through drive Z:.
  std::string zPath = "Z:" + Native("file.txt");
  std::replace(zPath.begin(), zPath.end(), '/', '\\');
  EXPECT_EQ(Status(zPath).size, 5u);
}

TEST_F(FilesTest, ModificationTimeIsSetAndReadInWholeSeconds) {
  WriteNative("stamp.txt", "x");
  for (std::uint32_t seconds : {1234567890u, 0xF0000000u}) {  // the latter is in 2097
    ASSERT_TRUE(SetModificationTime("C:\\stamp.txt", seconds));
    EXPECT_EQ(ModificationTime("C:\\stamp.txt"), seconds);
    EXPECT_EQ(Status("C:\\stamp.txt").modTime, seconds);
  }
  EXPECT_EQ(ModificationTime("C:\\missing.txt"), std::nullopt);
  EXPECT_FALSE(SetModificationTime("C:\\missing.txt", 1));
}

TEST_F(FilesTest, CreatesFolders) {
  EXPECT_FALSE(CreateFolder("C:\\a\\b"));  // no parent
  EXPECT_TRUE(CreateFolder("C:\\a"));
  EXPECT_TRUE(CreateFolder("C:\\a"));  // already there
  WriteNative("file", "x");
  EXPECT_FALSE(CreateFolder("C:\\file"));

  std::error_code ec;
  EXPECT_TRUE(CreateFolders("C:\\x\\y\\z\\", ec));
  EXPECT_FALSE(ec);
  EXPECT_TRUE(IsFolder("C:\\x\\y\\z"));
  EXPECT_TRUE(CreateFolders("C:\\x\\y", ec));
  EXPECT_FALSE(ec);
  EXPECT_FALSE(CreateFolders("C:\\file\\sub", ec));
  EXPECT_TRUE(ec);
  EXPECT_FALSE(CreateFolders("D:\\x", ec));
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST_F(FilesTest, ListsAFolderWithWindowsPathsAndFlagsLinks) {
  ASSERT_EQ(mkdir(Native("list").c_str(), 0700), 0);
  WriteNative("list/file.txt", "x");
  ASSERT_EQ(mkdir(Native("list/sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink(Native("list/sub").c_str(), Native("list/sub-link").c_str()), 0);
  ASSERT_EQ(symlink(Native("list/file.txt").c_str(), Native("list/file-link").c_str()), 0);

  std::error_code ec;
  std::vector<FolderEntry> entries = ListFolder("C:\\list", ec);
  ASSERT_FALSE(ec);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  struct Expected {
    const char* name;
    const char* path;
    bool isFolder;
    bool isSymlink;
  };
  const Expected expected[] = {
      {"file-link", "C:\\list\\file-link", false, true},
      {"file.txt", "C:\\list\\file.txt", false, false},
      {"sub", "C:\\list\\sub", true, false},
      {"sub-link", "C:\\list\\sub-link", true, true},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].path, expected[i].path);
    EXPECT_EQ(entries[i].isFolder, expected[i].isFolder);
    EXPECT_EQ(entries[i].isSymlink, expected[i].isSymlink);
  }
}

TEST_F(FilesTest, ListingWhatIsNoFolderFails) {
  WriteNative("file.txt", "x");
  for (const char* path : {"C:\\missing", "C:\\file.txt", "D:\\"}) {
    SCOPED_TRACE(path);
    std::error_code ec;
    EXPECT_TRUE(ListFolder(path, ec).empty());
    EXPECT_TRUE(ec);
  }
}

TEST_F(FilesTest, CopiesFiles) {
  WriteNative("a.txt", "first");
  WriteNative("b.txt", "second");
  std::error_code ec;
  EXPECT_FALSE(CopyFile("C:\\a.txt", "C:\\b.txt", false, ec));
  EXPECT_TRUE(ec);
  EXPECT_EQ(ReadNative("b.txt"), "second");
  EXPECT_TRUE(CopyFile("C:\\a.txt", "C:\\b.txt", true, ec));
  EXPECT_FALSE(ec);
  EXPECT_EQ(ReadNative("b.txt"), "first");
  EXPECT_TRUE(CopyFile("C:\\a.txt", "C:\\c.txt", false, ec));
  EXPECT_EQ(ReadNative("c.txt"), "first");
  EXPECT_FALSE(CopyFile("C:\\missing.txt", "C:\\d.txt", true, ec));
  EXPECT_TRUE(ec);
}

TEST_F(FilesTest, RemovesAndRenames) {
  WriteNative("a.txt", "a");
  std::error_code ec;
  EXPECT_TRUE(Remove("C:\\a.txt", ec));
  EXPECT_FALSE(Exists("C:\\a.txt"));
  EXPECT_TRUE(Remove("C:\\a.txt", ec));  // a missing path is no failure
  EXPECT_FALSE(ec);

  ASSERT_EQ(mkdir(Native("full").c_str(), 0700), 0);
  WriteNative("full/x", "x");
  EXPECT_FALSE(Remove("C:\\full", ec));
  EXPECT_TRUE(ec);

  WriteNative("old.txt", "old");
  WriteNative("new.txt", "new");
  EXPECT_TRUE(Rename("C:\\old.txt", "C:\\new.txt", ec));
  EXPECT_FALSE(ec);
  EXPECT_EQ(ReadNative("new.txt"), "old");
  EXPECT_FALSE(Rename("C:\\old.txt", "C:\\other.txt", ec));
  EXPECT_TRUE(ec);
}

TEST_F(FilesTest, RemoveAllStaysOnThisSideOfLinks) {
  platform_testing::TempFolder outside;
  ASSERT_FALSE(outside.path().empty());
  std::ofstream(outside.path() + "/keep.txt") << "keep";

  ASSERT_EQ(mkdir(Native("tree").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(Native("tree/sub").c_str(), 0700), 0);
  WriteNative("tree/sub/x", "x");
  ASSERT_EQ(symlink(outside.path().c_str(), Native("tree/outside").c_str()), 0);

  std::error_code ec;
  EXPECT_EQ(RemoveAll("C:\\tree", ec), 4u);
  EXPECT_FALSE(ec);
  EXPECT_FALSE(Exists("C:\\tree"));
  struct stat st;
  EXPECT_EQ(stat((outside.path() + "/keep.txt").c_str(), &st), 0);

  EXPECT_EQ(RemoveAll("C:\\tree", ec), 0u);
  EXPECT_FALSE(ec);
  EXPECT_EQ(RemoveAll("D:\\tree", ec), 0u);
  EXPECT_TRUE(ec);
}

TEST_F(FilesTest, CurrentFolderIsAWindowsPath) {
  ASSERT_EQ(mkdir(Native("work").c_str(), 0700), 0);
  char resolved[4096];
  ASSERT_NE(realpath(user_.path().c_str(), resolved), nullptr);
  SetUserFolder(resolved);
  platform_testing::CurrentFolderScope inside(Native("work"));
  ASSERT_TRUE(inside.entered());
  EXPECT_EQ(CurrentFolder(), "C:\\work");

  // A relative path is taken from there.
  const int fd = Open("here.txt", kOpenCreate | kOpenWriteOnly);
  ASSERT_GE(fd, 0);
  Close(fd);
  EXPECT_TRUE(IsFile("C:\\work\\here.txt"));
}

}  // namespace
}  // namespace platform
