/*
 * Checks the text mapping between Windows paths and native ones in both directions: drive Z:
 * stands for the native root, drive C: for the user folder, and a path without a drive changes its
 * separators alone. ToNativePath takes narrow or wide text and reports whether a path maps;
 * FromNativePath gives text back. Both read the shared user folder, so the fixture sets a known
 * one before a test and puts the earlier one back afterwards.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

// The mapping is pure text, so a user folder that need not exist serves, except where the
// current folder takes part.
class PathsTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = UserFolder();
    SetUserFolder(kUser);
  }
  void TearDown() override { SetUserFolder(saved_); }

  static constexpr const char* kUser = "/home/ann/vtd user";
  std::string saved_;
};

TEST_F(PathsTest, MapsWindowsPathsToNativePaths) {
  struct Case {
    const char* windows;
    const char* native;
  };
  // Traced for "c:/x\y.txt": the drive matches in either case and is dropped, both kinds of slash
  // become '/', and the rest goes below the user folder. A bare drive means its root, and the case
  // of names is kept.
  const Case cases[] = {
      {"Z:\\a\\b", "/a/b"},
      {"z:/a/b", "/a/b"},
      {"Z:\\", "/"},
      {"Z:", "/"},
      {"Z:\\Mixed\\Case.DDF", "/Mixed/Case.DDF"},
      {"Z:\\a\\.\\..\\b\\", "/a/./../b/"},  // left for the kernel to resolve
      {"C:\\x", "/home/ann/vtd user/x"},
      {"c:/x\\y.txt", "/home/ann/vtd user/x/y.txt"},
      {"C:\\", "/home/ann/vtd user"},
      {"C:", "/home/ann/vtd user"},
      {"C:x", "/home/ann/vtd user/x"},  // drive-relative: from the drive's root
      {"\\rooted\\x", "/rooted/x"},
      {"/rooted", "/rooted"},
      {"relative\\x.txt", "relative/x.txt"},
      {"..\\up", "../up"},
      {"name", "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    std::string native = "unset";
    ASSERT_TRUE(ToNativePath(std::string_view(c.windows), native));
    EXPECT_EQ(native, c.native);
  }
}

TEST_F(PathsTest, MissingVolumesDoNotMap) {
  // Two leading slashes of either kind name a network share, which has no native place. The last
  // case needs its length of 6: built from the bare literal it would end at the zero and map as
  // "Z:\a".
  const std::string cases[] = {
      "D:\\x",         "d:/x",         "A:", "\\\\srv\\share\\x",        "//srv/share",
      "\\/srv\\share", "\\\\?\\C:\\x", "",   std::string("Z:\\a\0b", 6),
  };
  for (const std::string& windows : cases) {
    SCOPED_TRACE(testing::PrintToString(windows));
    std::string native = "unset";
    EXPECT_FALSE(ToNativePath(std::string_view(windows), native));
    EXPECT_EQ(native, "unset");
  }
}

TEST_F(PathsTest, DriveCIsMissingWithoutAUserFolder) {
  SetUserFolder("");
  std::string native;
  EXPECT_FALSE(ToNativePath(std::string_view("C:\\x"), native));
  EXPECT_TRUE(ToNativePath(std::string_view("Z:\\x"), native));
}

TEST_F(PathsTest, MapsWidePaths) {
  std::string native;
  ASSERT_TRUE(ToNativePath(std::u16string_view(u"C:\\caf\u00E9\\\U0001F600"), native));
  EXPECT_EQ(native, "/home/ann/vtd user/caf\xC3\xA9/\xF0\x9F\x98\x80");
  // An unpaired surrogate names no file here.
  const char16_t lone[] = {u'Z', u':', u'\\', char16_t(0xD800), 0};
  // The view is made from a pointer, so the array's closing zero ends it right after the
  // surrogate.
  EXPECT_FALSE(ToNativePath(std::u16string_view(lone), native));
  EXPECT_FALSE(ToNativePath(std::u16string_view(u"\\\\srv\\share"), native));
}

TEST_F(PathsTest, MapsNativePathsBack) {
  struct Case {
    const char* native;
    const char* windows;
  };
  const Case cases[] = {
      {"/home/ann/vtd user/x/y.txt", "C:\\x\\y.txt"},
      {"/home/ann/vtd user", "C:\\"},
      {"/home/ann/vtd user/", "C:\\"},
      {"/home/ann/vtd user2/x", "Z:\\home\\ann\\vtd user2\\x"},  // only a name's prefix
      {"/home/ann", "Z:\\home\\ann"},
      {"/", "Z:\\"},
      {"/a/b", "Z:\\a\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    EXPECT_EQ(FromNativePath(c.native), c.windows);
  }
}

TEST_F(PathsTest, UserFolderIsHeldLexicallyNormal) {
  SetUserFolder("/home//ann/./tmp/../vtd user//");
  EXPECT_EQ(UserFolder(), "/home/ann/vtd user");
  EXPECT_EQ(FromNativePath("/home/ann/vtd user/x"), "C:\\x");
  std::string native;
  ASSERT_TRUE(ToNativePath(std::string_view("C:\\x"), native));
  EXPECT_EQ(native, "/home/ann/vtd user/x");
}

TEST_F(PathsTest, WindowsPathsRoundTrip) {
  // These spellings are already in the form FromNativePath writes. "c:/x" would map as well but
  // come back as "C:\x".
  for (const char* windows : {"C:\\x\\y.txt", "C:\\", "Z:\\tmp\\a b", "Z:\\"}) {
    SCOPED_TRACE(windows);
    std::string native;
    ASSERT_TRUE(ToNativePath(std::string_view(windows), native));
    EXPECT_EQ(FromNativePath(native), windows);
  }
}

// The current folder decides what relative paths mean, in both directions.
TEST_F(PathsTest, RelativePathsAreTakenFromTheCurrentFolder) {
  platform_testing::TempFolder user;
  ASSERT_FALSE(user.path().empty());
  // Declared after the temporary folder so that it is destroyed first: the test leaves the folder
  // before it is removed.
  platform_testing::CurrentFolderScope inside(user.path());
  ASSERT_TRUE(inside.entered());
  char resolved[4096];
  // getcwd gives the path with links resolved, which can differ from the text of user.path().
  ASSERT_NE(getcwd(resolved, sizeof resolved), nullptr);

  SetUserFolder(resolved);
  EXPECT_EQ(FromNativePath("a/b"), "C:\\a\\b");
  EXPECT_EQ(FromNativePath(""), "C:\\");
  SetUserFolder("/nowhere");
  std::string zPath = "Z:" + std::string(resolved) + "\\a";
  for (char& c : zPath) c = c == '/' ? '\\' : c;
  EXPECT_EQ(FromNativePath("a"), zPath);

  // A relative user folder is taken from the current folder when it is set.
  SetUserFolder("./sub/..");
  // Nothing creates "sub", so the ".." is cancelled in the text and not looked up on disk.
  EXPECT_EQ(UserFolder(), resolved);
  EXPECT_EQ(FromNativePath("a"), "C:\\a");
}

}  // namespace
}  // namespace platform
