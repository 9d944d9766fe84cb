#include "dialogs/quick_setup_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "host/testing/test_session.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

class ReadFileToBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobals();
    std::error_code ec;
    platform::CreateFolders("C:\\data", ec);
  }
  void TearDown() override { ResetGlobals(); }

  std::string Write(const std::string& bytes) {
    const std::string path = "C:\\data\\file.txt";
    std::string native;
    EXPECT_TRUE(platform::ToNativePath(path, native));
    std::ofstream(native, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  host::testing::TestSession session_;
};

TEST_F(ReadFileToBufferTest, ReadsTheWholeFileOrItsFirstBytes) {
  const std::string path = Write("abcdef");
  struct Case {
    std::int32_t length;
    std::string read;
  };
  for (const Case& c : std::vector<Case>{
           {-1, "abcdef"}, {3, "abc"}, {100, "abcdef"}, {0, ""}, {0x7FFFFFF0, "abcdef"}}) {
    SCOPED_TRACE(c.length);
    void* buffer = nullptr;
    std::uint32_t count = 99;
    EXPECT_EQ(ReadFileToBuffer(path.c_str(), c.length, &count, &buffer, 0), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer), count), c.read);
    // A length beyond the file asks for no more than the file holds.
    EXPECT_EQ(GetPtrSize(buffer), count);
    DisposePtr(buffer);
  }
}

TEST_F(ReadFileToBufferTest, AFileThatCannotBeOpenedNamesTheReason) {
  void* buffer = nullptr;
  std::uint32_t count = 0;
  EXPECT_EQ(ReadFileToBuffer("C:\\data\\missing.txt", -1, &count, &buffer, 0), kReadFileOpenErr);
  EXPECT_EQ(buffer, nullptr);
  const unsigned char* reason = Globals().errorArgText;
  ASSERT_NE(reason, nullptr);
  EXPECT_GT(reason[0], 0);
  EXPECT_EQ(ReadFileToBuffer("C:\\data\\missing.txt", -1, &count, &buffer, 4), 4);
}

TEST(ClassifyDataFileEncodingTest, TheDetectorsAnswerBecomesAClass) {
  struct Case {
    const char* what;
    std::string bytes;
    std::int32_t encoding;
  };
  const std::vector<Case> cases = {
      {"ASCII", "plain text\r\n", kFileEncodingAscii},
      {"UTF-8", "cr\xC3\xA8me\r\n", kFileEncodingUtf8},
      {"UTF-8 with a mark", "\xEF\xBB\xBFtext", kFileEncodingUtf8},
      {"UTF-16 LE with a mark", std::string("\xFF\xFEt\0e\0x\0t\0", 10), kFileEncodingUtf16},
      {"UTF-16 BE with a mark", std::string("\xFE\xFF\0t\0e\0x\0t", 10), kFileEncodingUtf16},
      {"ANSI", "cr\xE8me\r\n", kFileEncodingAnsi},
      {"binary", std::string("\x01\x02\0\0\x03\x04\0\0\x05", 9), kFileEncodingNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t encoding = 99;
    EXPECT_TRUE(ClassifyDataFileEncoding(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()),
                                         &encoding));
    EXPECT_EQ(encoding, c.encoding);
  }
}

}  // namespace
