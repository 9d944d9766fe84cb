/*
 * Checks how a plug-in's plugin.json is read into PlugInResources, and which files are refused and
 * with what reason. Each test writes the file into the session's user folder and reads it back
 * through the matching path on drive C:. The fixture varies only the script provider list, while
 * the last test varies the whole text.
 */
#include "host/resources/plugin_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/test_session.h"

namespace {

class PlugInResourcesTest : public ::testing::Test {
 protected:
  // Reads a plugin.json whose "scriptProviders" list is the given JSON.
  bool Read(const std::string& providers, host::PlugInResources& resources, std::string& error) {
    // Succeeds when the folder already exists, so a test may call Read again; the file is then
    // overwritten.
    std::filesystem::create_directories(test_.userFolder() + "/res");
    std::ofstream(test_.userFolder() + "/res/plugin.json")
        << R"({"name": "Test", "pluginID": "0x7E6200", "scriptProviders": )" << providers << "}";
    return host::ReadPlugInResources("C:\\res", resources, error);
  }

  host::testing::TestSession test_;
};

TEST_F(PlugInResourcesTest, ScriptProvidersNameAClassForAPropertyOfAKindOfObject) {
  host::PlugInResources resources;
  std::string error;
  ASSERT_TRUE(Read(R"([{"name": "kA", "class": "0x7E6201", "object": "tabl", "property": "QVta"},
                       {"class": 8323586, "object": "a b ", "property": "~~~~"}])",
                   resources, error))
      << error;
  ASSERT_EQ(resources.scriptProviders.size(), 2u);
  EXPECT_EQ(resources.scriptProviders[0].providerClass, ClassID{0x7E6201});
  EXPECT_EQ(resources.scriptProviders[0].objectType, ScriptID{FourCharCode("tabl")});
  // The first character goes into the highest byte: Q, V, t, a are 51, 56, 74, 61.
  EXPECT_EQ(resources.scriptProviders[0].property.Get(), 0x51567461u);  // 'QVta'
  EXPECT_EQ(resources.scriptProviders[1].providerClass, ClassID{8323586});
  // The final space is one of the four characters and must not be trimmed.
  EXPECT_EQ(FourCharText(resources.scriptProviders[1].objectType.Get()), "a b ");
}

TEST_F(PlugInResourcesTest, AScriptProviderThatIsNotWhollyGivenFailsTheResources) {
  // The raw string passes \t on to the JSON reader, which makes it a tab: "QV\tb" has four
  // characters but one is a control character. The number 1952539244 has the same value as "tabl",
  // yet an object type must be given as text.
  const char* const cases[] = {
      R"([{"object": "tabl", "property": "QVta"}])",
      R"([{"class": "0", "object": "tabl", "property": "QVta"}])",
      R"([{"class": "0x7E6201", "property": "QVta"}])",
      R"([{"class": "0x7E6201", "object": "tabl", "property": "QVt"}])",
      R"([{"class": "0x7E6201", "object": "tabl", "property": "QVtaa"}])",
      R"([{"class": "0x7E6201", "object": "tabl", "property": "QV\tb"}])",
      R"([{"class": "0x7E6201", "object": 1952539244, "property": "QVta"}])",
      R"(["tabl"])",
  };
  for (const char* providers : cases) {
    host::PlugInResources resources;
    std::string error;
    EXPECT_FALSE(Read(providers, resources, error)) << providers;
    EXPECT_NE(error.find("script provider"), std::string::npos) << error;
  }
}

using ::testing::HasSubstr;

// The plug-in's resources are a file beside the module: the whole text is read and its
// nesting is held to the reader's limit.
TEST(PlugInResourcesFileTest, TheWholeFileIsReadAndItsNestingIsLimited) {
  host::testing::TestSession session;
  const std::string resources = R"({"name": "Test", "pluginID": "0x7E6000"})";
  auto read = [&](const std::string& text, std::string& error) {
    std::filesystem::create_directories(session.userFolder() + "/res");
    std::ofstream(session.userFolder() + "/res/plugin.json", std::ios::binary) << text;
    host::PlugInResources read;
    return host::ReadPlugInResources("C:\\res", read, error);
  };
  std::string error;
  ASSERT_TRUE(read(resources, error)) << error;
  // A whole UTF-8 byte-order mark before the text is skipped.
  ASSERT_TRUE(read("\xEF\xBB\xBF" + resources, error)) << error;

  // The length 15 keeps the leading NUL of the added text, which would otherwise be empty. The 600
  // brackets are never closed, so the depth limit has to stop the reader before it meets the end
  // of the text.
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"a NUL and more after the resources", resources + std::string("\0{\"classes\": 7}", 15),
       "NUL byte"},
      {"part of a byte-order mark", "\xEF\xBB" + resources, "at byte 0"},
      {"nested too deep", R"({"name": "Test", "x": )" + std::string(600, '['),
       "nested deeper than 512"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(read(c.text, error));
    EXPECT_THAT(error, HasSubstr(c.reason));
    // The message also names the file, so the reason can be traced to it.
    EXPECT_THAT(error, HasSubstr("plugin.json"));
  }
}

}  // namespace
