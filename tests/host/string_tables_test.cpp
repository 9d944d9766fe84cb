#include "host/resources/string_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/base/pm_string.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "host/ui/interface_language.h"

namespace {

class StringTablesTest : public ::testing::Test {
 protected:
  // Writes a table into a folder of drive C: and answers the folder's Windows path.
  std::string WriteTable(const std::string& folder, const std::string& file,
                         const std::string& content) {
    const std::filesystem::path native = std::filesystem::path(session_.userFolder()) / folder;
    std::filesystem::create_directories(native);
    std::ofstream(native / file, std::ios::binary) << content;
    return "C:\\" + folder;
  }

  host::StringTables& Tables() { return session_.session().Strings(); }

  host::testing::TestSession session_;
};

TEST_F(StringTablesTest, TheInterfaceLanguageTableTranslatesShownStrings) {
  const std::string folder =
      WriteTable("strings", "en_US.json",
                 R"({"kSizeKey": "Gr\u00f6\u00dfe", "kEmojiKey": "\ud83d\ude00 ok"})");
  std::string error;
  ASSERT_TRUE(Tables().Load(folder, "English", &error)) << error;

  std::u16string text;
  EXPECT_TRUE(Tables().Translate("kSizeKey", text));
  EXPECT_EQ(text, u"Größe");
  EXPECT_TRUE(Tables().Translate("kEmojiKey", text));
  EXPECT_EQ(text, u"\U0001F600 ok");
  EXPECT_FALSE(Tables().Translate("kMissingKey", text));

  // Shown strings go through the session's tables; a key without a translation shows as
  // itself, and a string marked not to be translated stays as it is.
  PMString size("kSizeKey");
  size.Translate();
  EXPECT_EQ(size.GetUtf8String(), "Größe");
  PMString missing("kMissingKey");
  missing.Translate();
  EXPECT_EQ(missing.GetUtf8String(), "kMissingKey");
  PMString kept("kSizeKey");
  kept.SetTranslatable(false);
  kept.Translate();
  EXPECT_EQ(kept.GetUtf8String(), "kSizeKey");
}

TEST_F(StringTablesTest, LaterTablesAddKeysAndTakeOverRepeatedOnes) {
  ASSERT_TRUE(
      Tables().Load(WriteTable("first", "en_US.json", R"({"a": "A1", "b": "B1"})"), "en_US"));
  ASSERT_TRUE(
      Tables().Load(WriteTable("second", "en_US.json", R"({"b": "B2", "c": "C2"})"), "en_US"));
  std::u16string text;
  ASSERT_TRUE(Tables().Translate("a", text));
  EXPECT_EQ(text, u"A1");
  ASSERT_TRUE(Tables().Translate("b", text));
  EXPECT_EQ(text, u"B2");
  ASSERT_TRUE(Tables().Translate("c", text));
  EXPECT_EQ(text, u"C2");
  EXPECT_EQ(Tables().Count(), 3u);
}

TEST_F(StringTablesTest, ARefusedTableAddsNothing) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"malformed", R"({"good": "text", "bad": )"},
      {"not an object", R"(["good", "text"])"},
      {"a text that is no string", R"({"good": "text", "bad": 7})"},
      {"invalid UTF-8", "{\"good\": \"text\", \"bad\": \"\xC3\x28\"}"},
      {"a NUL and more after the table", R"({"good": "text"})" + std::string("\0{\"bad\": 7}", 12)},
      {"part of a byte-order mark", "\xEF\xBB{\"good\": \"text\"}"},
      {"nested too deep", R"({"good": )" + std::string(600, '[')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = WriteTable("refused", "en_US.json", c.content);
    std::string error;
    EXPECT_FALSE(Tables().Load(folder, "English", &error));
    EXPECT_NE(error.find("en_US.json"), std::string::npos) << error;
    EXPECT_EQ(Tables().Count(), 0u);
  }
  std::string error;
  EXPECT_FALSE(Tables().Load("C:\\nowhere", "English", &error));
  EXPECT_NE(error.find("C:\\nowhere\\en_US.json"), std::string::npos) << error;
}

TEST(InterfaceLanguageTest, IsTheSessionsLanguageAndUnreadWithoutASession) {
  PMString name;
  EXPECT_FALSE(host::GetInterfaceLanguageName(name));
  {
    host::testing::TestSession session;
    ASSERT_TRUE(host::GetInterfaceLanguageName(name));
    EXPECT_EQ(name.GetUtf8String(), "English");
  }
  {
    host::SessionOptions options;
    options.interfaceLanguage = "Deutsch";
    host::testing::TestSession session(options);
    ASSERT_TRUE(host::GetInterfaceLanguageName(name));
    EXPECT_EQ(name.GetUtf8String(), "Deutsch");
  }
}

}  // namespace
