#include "host/resources/plugin_resources.h"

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
  EXPECT_EQ(resources.scriptProviders[0].property.Get(), 0x51567461u);  // 'QVta'
  EXPECT_EQ(resources.scriptProviders[1].providerClass, ClassID{8323586});
  EXPECT_EQ(FourCharText(resources.scriptProviders[1].objectType.Get()), "a b ");
}

TEST_F(PlugInResourcesTest, AScriptProviderThatIsNotWhollyGivenFailsTheResources) {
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

}  // namespace
