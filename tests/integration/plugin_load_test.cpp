// The host loads the plug-in module as the real host does.
#include <gtest/gtest.h>

#include <string>

#include "host/object/iplugin.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "platform/files.h"
#include "platform/modules.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "tests/integration/plugin_module.h"

namespace {

using vtd_test::kModuleName;
using vtd_test::ModuleFolder;

TEST(PlugInLoadTest, TheHostLoadsRegistersAndStartsThePlugIn) {
  host::testing::TestSession session;
  std::string error;
  ASSERT_TRUE(session.session().PlugIns().Load(ModuleFolder() + "\\" + kModuleName, error))
      << error;
  const auto& loaded = session.session().PlugIns().PlugIns();
  // Stops the test here if the list is empty, as the lines below read its first entry.
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "Voltrane Tag Display");
  EXPECT_EQ(loaded[0].id, PluginID{0x1B9B00});
  EXPECT_EQ(loaded[0].plugIn->GetPluginID(), PluginID{0x1B9B00});
  EXPECT_EQ(loaded[0].plugIn->GetResourceFile().GetUtf8Path(), ModuleFolder() + "\\" + kModuleName);
  // The counts agree when each registration call left an entry of its own; a repeated ID that
  // added no entry would set them apart.
  EXPECT_EQ(session.session().Registry().CountRegistrationCalls(PluginID{0x1B9B00}),
            session.session().Registry().CountRegistered(PluginID{0x1B9B00}));

  session.session().PlugIns().Startup();
  session.session().PlugIns().Shutdown();
}

TEST(PlugInLoadTest, AModuleThatIsNotThereFailsWithAReason) {
  host::testing::TestSession session;
  std::string error;
  EXPECT_FALSE(session.session().PlugIns().Load("C:\\missing\\x.pln", error));
  EXPECT_FALSE(error.empty());
  // The reason is not checked again here, because error still holds the text of the first failure.
  EXPECT_FALSE(session.session().PlugIns().Load("D:\\x.pln", error));
}

TEST(PlugInLoadTest, AModulePathLongerThan260CharactersIsCutAt260) {
  host::testing::TestSession session;
  // Each round adds 61 characters, so five rounds give 3 + 305 = 308. Character 260 then falls
  // within the fifth folder name, well before the module's own name.
  std::string folder = "C:\\";
  while (folder.size() < 300) folder += std::string(60, 'd') + "\\";
  std::error_code ec;
  ASSERT_TRUE(platform::CreateFolders(folder, ec)) << ec.message();
  std::string copy = folder + kModuleName;
  ASSERT_TRUE(platform::CopyFile(ModuleFolder() + "\\" + kModuleName, copy, false, ec))
      << ec.message();

  std::string error;
  // Loaded directly, not through the session's loader, so that the path comes straight from the
  // module's exported function.
  void* module = platform::LoadLibraryW(copy, error);
  ASSERT_NE(module, nullptr) << error;
  auto getPlugIn = reinterpret_cast<GetPlugInProc>(platform::GetProcAddress(module, "GetPlugIn"));
  ASSERT_NE(getPlugIn, nullptr);
  const WideString& path = getPlugIn()->GetResourceFile().GetPath();
  EXPECT_EQ(path.CharCount(), 260);
  // Comes last because the plug-in object is reached through the module's code, which must stay
  // loaded while its path is read.
  platform::FreeLibrary(module);
}

}  // namespace
