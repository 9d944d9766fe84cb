#include "run/session_scripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "host/base/file_utils.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "platform/files.h"
#include "tests/data/source_fixture.h"

namespace {

using host::testing::FakeModule;
using host::testing::FakeModules;

// The scripts folder of the application with the files a site put there.
class SessionScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  }
  void TearDown() override { user_.VerifyAllConsumed(); }

  static std::string Folder(bool panel) {
    IDFile folder;
    FileUtils::GetAppFolder(&folder);
    return folder.GetUtf8Path() +
           (panel ? "\\Scripts\\Scripts Panel\\Quorvel\\Session" : "\\Scripts\\Quorvel\\Session");
  }
  static void MakeScripts(const std::string& folder, const std::vector<std::string>& files) {
    std::error_code ec;
    ASSERT_TRUE(platform::CreateFolders(folder, ec));
    for (const std::string& name : files) source_test::WriteNative(folder + "\\" + name, "//");
    ASSERT_TRUE(platform::CreateFolders(folder + "\\d.jsx", ec));
  }
  // The scripts the scripting module was asked to run, by path.
  std::vector<std::string> RunAll(std::uint16_t failWith = 0, const std::string& failing = {}) {
    std::vector<std::string> ran;
    modules_.Install(ModuleInterfaceID(kModuleScripting))
        .On(kScriptingOpRunScriptFile, [&](ModuleMessage& message) -> std::int32_t {
          auto* arguments = static_cast<ModuleArgumentBlock*>(message.extra);
          ran.push_back(static_cast<const char*>(arguments->slots[0].pointer));
          return ran.back().ends_with(failing) && !failing.empty() ? failWith : 0;
        });
    EXPECT_EQ(VORARunPrescripts(), 0);
    return ran;
  }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  FakeModules modules_{test_.session()};
};

TEST_F(SessionScriptsTest, WithoutAFolderNothingRuns) {
  IDFile folder;
  EXPECT_EQ(FindSessionScriptsFolder(&folder), 1);
  EXPECT_EQ(VORARunPrescripts(), 1);
  PMString name;
  EXPECT_EQ(ListSessionScripts(IDFile::FromUtf8(Folder(false)), 0, &name), 1);
}

TEST_F(SessionScriptsTest, ScriptsRunInNameOrderWithoutRegardToCase) {
  MakeScripts(Folder(false), {"b.jsx", "A.jsxbin", "c.txt", ".hidden.jsx", "ab.jsx", "a.jsx"});
  const std::string folder = Folder(false);
  EXPECT_EQ(RunAll(), (std::vector<std::string>{folder + "\\a.jsx", folder + "\\A.jsxbin",
                                                folder + "\\ab.jsx", folder + "\\b.jsx"}));
  PMString name;
  EXPECT_EQ(ListSessionScripts(IDFile::FromUtf8(folder), 3, &name), 0);
  EXPECT_EQ(name.GetUtf8String(), "b.jsx");
  EXPECT_EQ(ListSessionScripts(IDFile::FromUtf8(folder), 4, &name), 1);
}

TEST_F(SessionScriptsTest, TheScriptsPanelFolderComesFirst) {
  MakeScripts(Folder(false), {"old.jsx"});
  MakeScripts(Folder(true), {"new.jsx"});
  IDFile folder;
  EXPECT_EQ(FindSessionScriptsFolder(&folder), 0);
  EXPECT_EQ(folder.GetUtf8Path(), Folder(true));
  EXPECT_EQ(RunAll(), std::vector<std::string>{Folder(true) + "\\new.jsx"});
}

TEST_F(SessionScriptsTest, AFailingScriptIsReportedAndTheNextRuns) {
  MakeScripts(Folder(false), {"b.jsx", "A.jsxbin"});
  test_.session().Strings().Add("0x1B9E00kVORARuleErrorLaunchingExternalScript",
                                u"The script could not run.");
  user_.PressButton(host::AlertKind::kError, 1, "The script could not run. [A.jsxbin]");
  EXPECT_EQ(RunAll(kScriptFileNotFound, "A.jsxbin").size(), 2u);
}

}  // namespace
