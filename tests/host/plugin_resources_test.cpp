#include "host/resources/plugin_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/test_session.h"

namespace {

using ::testing::HasSubstr;

// The plug-in's resources are a file beside the module: the whole text is read and its
// nesting is held to the reader's limit.
TEST(PlugInResourcesTest, TheWholeFileIsReadAndItsNestingIsLimited) {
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
  ASSERT_TRUE(read("\xEF\xBB\xBF" + resources, error)) << error;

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
    EXPECT_THAT(error, HasSubstr("plugin.json"));
  }
}

}  // namespace
