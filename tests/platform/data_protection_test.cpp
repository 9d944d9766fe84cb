#include "platform/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "tests/platform/temp_folder.h"

namespace platform {
namespace {

// Each test has a drive C: of its own, with its roaming folder, and so a key of its own.
class DataProtectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(user_.path().empty());
    saved_ = UserFolder();
    SetUserFolder(user_.path());
    std::error_code ec;
    ASSERT_TRUE(CreateFolders(kRoamingAppDataFolder, ec));
  }
  void TearDown() override { SetUserFolder(saved_); }

  std::string KeyFile() const {
    std::string native;
    EXPECT_TRUE(ToNativePath(std::string(kRoamingAppDataFolder) + "\\vtd-key", native));
    return native;
  }
  std::string ReadKeyFile() const {
    std::ifstream in(KeyFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteKeyFile(const std::string& bytes, mode_t mode) const {
    std::ofstream(KeyFile(), std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(chmod(KeyFile().c_str(), mode), 0);
  }

  platform_testing::TempFolder user_;
  std::string saved_;
};

TEST_F(DataProtectionTest, ProtectingTwiceGivesTwoTextsThatBothUnprotect) {
  for (const std::string& plain :
       {std::string("s3cret \"pass\" \\ word"), std::string(), std::string(255, '\xE9')}) {
    const auto first = ProtectSecret(plain);
    const auto second = ProtectSecret(plain);
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_NE(*first, *second) << "each text needs a nonce of its own";
    EXPECT_TRUE(IsProtectedSecret(*first));
    EXPECT_EQ(first->rfind("dp1:", 0), 0u);
    EXPECT_EQ(UnprotectSecret(*first), plain);
    EXPECT_EQ(UnprotectSecret(*second), plain);
  }
  // The longest password: 1 + 4 + 12 + 255 + 16 bytes, in base64 after the marker.
  EXPECT_EQ(ProtectSecret(std::string(255, 'p'))->size(), 4u + 384u);
}

TEST_F(DataProtectionTest, TheKeyFileIsMadeForTheUserAloneAndKept) {
  ASSERT_TRUE(ProtectSecret("x").has_value());
  struct stat st;
  ASSERT_EQ(stat(KeyFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  const std::string key = ReadKeyFile();
  const auto text = ProtectSecret("y");
  EXPECT_EQ(ReadKeyFile(), key);
  EXPECT_EQ(UnprotectSecret(*text), "y");
}

TEST_F(DataProtectionTest, ADamagedTextReadsEmpty) {
  const std::string text = *ProtectSecret("password");
  ASSERT_EQ(UnprotectSecret(text), "password");
  // Offsets in the base64 part: 0 is the version, 2 the key id, 10 the nonce, 30 the
  // ciphertext and the last digits the tag.
  auto flipped = [&text](std::size_t digit) {
    std::string damaged = text;
    char& c = damaged[4 + digit];
    c = c == 'A' ? 'B' : 'A';
    return damaged;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"version", flipped(0)},
      {"key id", flipped(2)},
      {"nonce", flipped(10)},
      {"ciphertext", flipped(30)},
      {"tag", flipped(text.size() - 4 - 6)},
      {"cut short", text.substr(0, text.size() - 4)},
      {"header only", text.substr(0, 4 + 24)},
      {"not base64", text.substr(0, 8) + "!" + text.substr(9)},
      {"padding inside", text.substr(0, 8) + "=" + text.substr(9)},
      {"marker only", "dp1:"},
      {"other marker", "dp2:" + text.substr(4)},
  };
  for (const auto& c : cases) EXPECT_EQ(UnprotectSecret(c.text), "") << c.what;
  EXPECT_FALSE(IsProtectedSecret("password"));
  EXPECT_EQ(UnprotectSecret("password"), "");
}

TEST_F(DataProtectionTest, ATextSealedUnderAnotherKeyReadsEmpty) {
  const std::string text = *ProtectSecret("password");
  WriteKeyFile(std::string(32, 'k'), 0600);
  EXPECT_EQ(UnprotectSecret(text), "");
  EXPECT_EQ(UnprotectSecret(*ProtectSecret("other")), "other");
}

TEST_F(DataProtectionTest, AKeyFileOthersMayReadIsNotUsedNorReplaced) {
  const std::string text = *ProtectSecret("password");
  const std::string key = ReadKeyFile();
  for (const mode_t mode : {0640, 0604, 0660}) {
    ASSERT_EQ(chmod(KeyFile().c_str(), mode), 0);
    EXPECT_FALSE(ProtectSecret("password").has_value()) << std::oct << mode;
    EXPECT_EQ(UnprotectSecret(text), "") << std::oct << mode;
    EXPECT_EQ(ReadKeyFile(), key);
  }
  ASSERT_EQ(chmod(KeyFile().c_str(), 0600), 0);
  EXPECT_EQ(UnprotectSecret(text), "password");
}

TEST_F(DataProtectionTest, AKeyFileThatCannotBeReadIsNotUsedNorReplaced) {
  // Too short to be a key.
  WriteKeyFile("short", 0600);
  EXPECT_FALSE(ProtectSecret("password").has_value());
  EXPECT_EQ(ReadKeyFile(), "short");

  // A folder where the file should be.
  ASSERT_EQ(unlink(KeyFile().c_str()), 0);
  ASSERT_EQ(mkdir(KeyFile().c_str(), 0700), 0);
  EXPECT_FALSE(ProtectSecret("password").has_value());
  struct stat st;
  ASSERT_EQ(stat(KeyFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(DataProtectionTest, UnprotectingNeverMakesAKey) {
  const std::string text = *ProtectSecret("password");
  ASSERT_EQ(unlink(KeyFile().c_str()), 0);
  EXPECT_EQ(UnprotectSecret(text), "");
  struct stat st;
  EXPECT_NE(stat(KeyFile().c_str(), &st), 0);
}

TEST_F(DataProtectionTest, WithoutADriveCNothingIsSealed) {
  SetUserFolder("");
  EXPECT_FALSE(ProtectSecret("password").has_value());
}

}  // namespace
}  // namespace platform
