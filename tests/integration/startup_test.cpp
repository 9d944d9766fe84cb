// The host loads the plug-in module and runs its start-up: what a user's first start leaves
// on disk, and what the idle task and the document watch then do.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "platform/modules.h"
#include "platform/system.h"
#include "tests/integration/plugin_module.h"

namespace {

using vtd_test::kModuleName;
using vtd_test::ModuleFolder;

std::vector<std::uint8_t> ReadNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint32_t Be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
         bytes[at + 3];
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session().PlugIns().Load(ModuleFolder() + "\\" + kModuleName, error)) << error;
    session().PlugIns().Startup();
  }
  host::Session& session() { return test_.session(); }
  // A file of the maker folder in the roaming application-data folder, on this machine.
  std::string MakerFile(const std::string& relative) {
    return test_.userFolder() + "/Users/User/AppData/Roaming/Quorvel/" + relative;
  }

  host::testing::TestSession test_;
};

TEST_F(StartupTest, AFirstStartWritesThePreferencesAndTheDefaultDDF) {
  const std::vector<std::uint8_t> prefs = ReadNative(MakerFile("Config/Voltrane Tag Display.prf"));
  ASSERT_EQ(prefs.size(), 30544u);
  EXPECT_EQ(prefs[19568], 1);
  EXPECT_EQ(prefs[19569], 1);
  EXPECT_EQ(prefs[19572], 0);  // the copy-fit module is not known yet
  EXPECT_EQ(prefs[22048], 1);
  // The driver table holds its placeholder alone.
  EXPECT_EQ(Le32(prefs, 22556), 1000u);
  for (std::size_t entry = 1; entry < 10; ++entry) EXPECT_EQ(Le32(prefs, 22556 + 84 * entry), 0u);

  // Made empty; the default definition it gained is written by the idle task.
  EXPECT_TRUE(ReadNative(MakerFile("Voltrane Tag Display/Record Definitions")).empty());
  EXPECT_EQ(session().IdleTasks().TaskCount(), 1u);
  EXPECT_TRUE(session().Alerts().Log().empty());
}

TEST_F(StartupTest, TheIdleTaskTicksEvery500MsAndSavesTheDefaultDDF) {
  // Due at once, then every 500 ms.
  EXPECT_EQ(session().IdleTasks().Pump(1000), 3u);
  const std::vector<std::uint8_t> ddf =
      ReadNative(MakerFile("Voltrane Tag Display/Record Definitions"));
  const std::string text(ddf.begin(), ddf.end());
  EXPECT_NE(text.find("\"Default\" recordDefinition;"), std::string::npos) << text;
  EXPECT_NE(text.find("signature;"), std::string::npos) << text;
  EXPECT_TRUE(session().Alerts().Log().empty());

  // Shut-down takes the task off.
  session().PlugIns().Shutdown();
  EXPECT_EQ(session().IdleTasks().TaskCount(), 0u);
}

TEST_F(StartupTest, ANewDocumentIsGivenTheCurrentDefinition) {
  IDocument* document = session().Documents().NewDocument();
  ASSERT_NE(document, nullptr);
  InterfacePtr<IDocumentDisplayData> store =
      InstantiateUID<IDocumentDisplayData>(document->GetDocWorkSpace());
  ASSERT_TRUE(store);
  const std::vector<std::uint8_t>& blob = store->Blob();
  // The settings chunk 'ZRKs' names the definition: the document watch stored it.
  std::string docDefName;
  for (std::size_t at = 8; at + 8 <= blob.size();) {
    const std::uint32_t length = Be32(blob, at);
    if (Be32(blob, at + 4) == 0x5A524B73 && length >= 620) {
      docDefName.assign(reinterpret_cast<const char*>(&blob[at + 8 + 61]), blob[at + 8 + 60]);
    }
    at += 8 + length;
  }
  EXPECT_EQ(docDefName, "Default");
}

}  // namespace
