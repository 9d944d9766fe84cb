#include "core/startup_shutdown.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/idle_task.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/sibling_modules.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "dialogs/batch_processor.h"
#include "host/base/file_utils.h"
#include "host/ids/host_class_ids.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/fake_batch_processor.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "links/rules_client.h"
#include "platform/files.h"
#include "reports/import_filters.h"
#include "reports/preflight_data.h"
#include "run/page_map.h"
#include "run/run_state.h"

namespace {

using host::AlertKind;

constexpr PluginID kTestPlugin{0x7E5F00};
constexpr ImplementationID kTestBatchProcessorImpl{0x7E5F01};

// Byte 0 holds the length and the text follows, so the bytes 3, 'a', 'b', 'c' give "abc".
std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// What start-up and shut-down did, in order, as the stand-ins saw it.
std::vector<std::string> gSteps;

// Both calls log the owner ID in decimal. The 1809152 that tests expect is the ID start-up itself
// passes, not kTestPlugin, which only registers this class.
class TestBatchProcessor : public host::testing::FakeBatchProcessor {
 public:
  explicit TestBatchProcessor(IPMUnknown* boss) : FakeBatchProcessor(boss) {}
  std::int32_t Begin(PluginID owner, PMString name) override {
    gSteps.push_back("batch begin " + std::to_string(owner.Get()) + " " + name.GetUtf8String());
    return 0;
  }
  std::int32_t End(PluginID owner) override {
    gSteps.push_back("batch end " + std::to_string(owner.Get()));
    return 0;
  }
};

class StartupShutdownTest : public ::testing::Test {
 protected:
  StartupShutdownTest() : savedPrefs_(Prefs()) {}

  void SetUp() override {
    gSteps.clear();
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    std::string error;
    ASSERT_TRUE(session().PlugIns().Attach(GetPlugIn(), error)) << error;
    Globals() = EngineGlobals{};
    Prefs() = PrefsBlock{};
    ResetIdleTaskFlags();
    // The last provider start-up looks up comes just before the page map, whose four
    // blocks are the last allocations before the index header buffer.
    SetFindImportFilterForTesting([this](const char* name) {
      if (failAllocationsAfterPageMap_ && std::string_view(name) == "Text Import Filter") {
        // Four more allocations succeed, one for each page-map block, and the fifth, for the index
        // header buffer, fails.
        test_.memory().FailAllocations(4);
      }
      return kImportFilterAbsent;
    });
    SetFreePreflightDataForTesting([](std::int16_t err) {
      gSteps.push_back("free preflight " + std::to_string(err));
      return err;
    });
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    // Facts() is evaluated when the message arrives, so the logged line is a snapshot taken during
    // start-up, not its final state.
    modules_->InstallUnrouted(kModuleRulesEngine).OnEvery([this](ModuleMessage& message) {
      gSteps.push_back("rules " + std::to_string(message.opcode) + " " + Facts());
      return message.result;
    });
    // Counted last, after the session and the fakes have allocated their own blocks, so that the
    // shut-down test measures only what came later.
    startBlocks_ = test_.memory().LiveBlocks();
  }
  void TearDown() override {
    // Lifted first in case a test left it on. The releases below also run after a completed
    // shut-down or a start-up that did nothing, so they must cope with nothing left to free.
    test_.memory().FailAllocations(std::nullopt);
    // This hook and the rules handler capture the fixture, so both are removed before it is
    // destroyed.
    SetFindImportFilterForTesting({});
    // Frees the blocks while the run state still points to them; clearing the run state first
    // would lose the pointers.
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    SetFreePreflightDataForTesting(nullptr);
    modules_.reset();
    DisposeDDFs(0);
    ShutdownDataSources(0);
    SetCurrentRecordDefinition(nullptr);
    ResetGlobals();
    Globals() = EngineGlobals{};
    ResetIdleTaskFlags();
    Prefs() = savedPrefs_;
    // A scripted button press that was never asked for fails the test here, which is how tests
    // prove that an alert appeared.
    user_.VerifyAllConsumed();
  }

  host::Session& session() { return test_.session(); }
  void InstallBatchProcessor() {
    session().Registry().Register(
        kTestPlugin, kTestBatchProcessorImpl, &CreateImplementationOf<TestBatchProcessor>,
        &DestroyImplementationOf<TestBatchProcessor>, &SizeOfImplementation<TestBatchProcessor>);
    session().Classes().AddIn(kSessionBoss, {IID_IQVLBATCHPROCESSOR, kTestBatchProcessorImpl});
  }
  // Creates an object at each call, so a test that calls this twice starts up through one object
  // and shuts down through another. What links the two is state kept outside the service.
  InterfacePtr<IStartupShutdownService> Service() {
    return InterfacePtr<IStartupShutdownService>(static_cast<IStartupShutdownService*>(
        session().CreateObject(kVORAStartupShutdownBoss, IID_ISTARTUPSHUTDOWN)));
  }
  InterfacePtr<IIdleTask> IdleTask() {
    return InterfacePtr<IIdleTask>(GetExecutionContextSession(), IID_IVORAIDLETASK);
  }
  bool IdleTaskInstalled() { return session().IdleTasks().IsInstalled(IdleTask().get()); }

  static std::string PrefsPath() {
    IDFile file;
    GetPrefsFile(file);
    return file.GetUtf8Path();
  }
  static std::string TransTableFolder() {
    IDFile folder;
    GetMakerFolder(folder);
    return folder.GetUtf8Path() + "\\Voltrane Tag Display\\TransTable";
  }
  // Which of the earlier steps have left their mark so far.
  static std::string Facts() {
    // Each fact has a fixed place, with a dash where its mark is missing. Before the template is
    // written, the text is "globals prefs header ddf -".
    std::string facts;
    facts += Globals().errorArgText ? "globals" : "-";
    facts += platform::Exists(PrefsPath()) ? " prefs" : " -";
    facts += SharedIndexHeader() ? " header" : " -";
    facts += CurrentDDF() ? " ddf" : " -";
    facts += platform::IsFolder(TransTableFolder()) ? " transtable" : " -";
    return facts;
  }
  // The four page-map blocks: each there and empty, or each gone.
  static std::string PageMapBlocks() {
    // An existing block prints its size and a null pointer a dash, followed by the two counts. So
    // "0000 0 0" means four allocated blocks of size zero, and "---- 0 0" means four released
    // ones.
    const RunState& run = GetRunState();
    const void* blocks[] = {run.pageMap, run.savedPageMap, run.pageIndex, run.savedPageIndex};
    std::string text;
    for (const void* block : blocks) {
      text += block ? std::to_string(GetPtrSize(const_cast<void*>(block))) : std::string("-");
    }
    return text + " " + std::to_string(run.pageMapCount) + " " + std::to_string(run.pageIndexCount);
  }
  std::vector<std::uint32_t> DriverIds() {
    std::vector<std::uint32_t> ids;
    for (const OutputDriverRecord& driver : Prefs().OutputDriverTable) {
      if (driver.driverId != 0) ids.push_back(driver.driverId);
    }
    return ids;
  }

  // Members are destroyed in reverse order: the session outlives the fakes built on it, and
  // install_ goes before the user_ it points to. The session also exists before savedPrefs_ copies
  // the preferences.
  host::testing::TestSession test_;
  std::unique_ptr<host::testing::FakeModules> modules_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  PrefsBlock savedPrefs_;
  bool failAllocationsAfterPageMap_ = false;
  std::size_t startBlocks_ = 0;
};

TEST_F(StartupShutdownTest, AFirstStartBringsEverythingUpInOrder) {
  InstallBatchProcessor();
  Service()->Startup();

  EXPECT_EQ(gSteps, (std::vector<std::string>{
                        "batch begin 1809152 Voltrane Tag Display",
                        // the default DDF is open with the header buffer, the template not
                        // written yet
                        "rules 2015 globals prefs header ddf -",
                    }));
  EXPECT_TRUE(IdleTaskInstalled());
  EXPECT_EQ(PageMapBlocks(), "0000 0 0");
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(Text(GetCurrentDbDefName()), "Default");
  ASSERT_NE(CurrentRecordDefinition(), nullptr);
  EXPECT_TRUE(platform::Exists(GetDefaultDDFFile().GetUtf8Path()));
  EXPECT_TRUE(platform::IsFolder(TransTableFolder()));
  EXPECT_EQ(Globals().interfaceIsEnglish, 1);
  EXPECT_EQ(Globals().dataFolderIsApp, 0);

  // The start-up fields, as saved.
  Prefs() = PrefsBlock{};
  LoadPrefsFile();
  const PrefsBlock& prefs = Prefs();
  EXPECT_EQ(prefs.startupFlagA, 1);
  EXPECT_EQ(prefs.startupFlagB, 1);
  EXPECT_EQ(prefs.u8_19571, 1);
  EXPECT_EQ(prefs.copyFitPresent, 0);
  EXPECT_EQ(prefs.panelShown, 1);
  EXPECT_EQ(DriverIds(), std::vector<std::uint32_t>{1000});
  EXPECT_EQ(prefs.OutputDriverTable[0].word1, 0);
  EXPECT_EQ(prefs.OutputDriverTable[0].word2, 1);
  EXPECT_EQ(Text(prefs.OutputDriverTable[0].name), "PostScript\u00ae Driver Not Installed");
}

TEST_F(StartupShutdownTest, StartUpResetsTheSessionFieldsWhateverThePreferencesFileHeld) {
  LoadPrefsFile();
  PrefsBlock& prefs = Prefs();
  // The file gets the opposite of what start-up should leave: three drivers, 2000 to 2002, zeros
  // where 1 is expected and ones where 0 is expected.
  for (std::uint32_t i = 0; i < 3; ++i) {
    prefs.OutputDriverTable[i].driverId = 2000 + i;
    prefs.OutputDriverTable[i].moduleCode = 0x5A524B50;
  }
  prefs.startupFlagA = prefs.startupFlagB = prefs.u8_19571 = 0;
  prefs.copyFitPresent = prefs.reportModulePresentA = prefs.reportModulePresentB = 1;
  prefs.u8_19577 = prefs.PriceStylesInVariableData = prefs.HttpAssetsEnabled = 1;
  prefs.Use2DBarcodes = 1;  // not a session field
  prefs.panelShown = 0;
  SavePrefsFile();
  Prefs() = PrefsBlock{};

  Service()->Startup();
  EXPECT_EQ(DriverIds(), std::vector<std::uint32_t>{1000});
  EXPECT_EQ(Prefs().OutputDriverTable[0].moduleCode, 0u);
  // With flags of 0 or 1, a sum of 3 means that all three are set, and a sum of 0 in the checks
  // below means that none is.
  EXPECT_EQ(Prefs().startupFlagA + Prefs().startupFlagB + Prefs().u8_19571, 3);
  EXPECT_EQ(Prefs().copyFitPresent + Prefs().reportModulePresentA + Prefs().reportModulePresentB,
            0);
  EXPECT_EQ(Prefs().u8_19577 + Prefs().PriceStylesInVariableData + Prefs().HttpAssetsEnabled, 0);
  // This value survives, which shows that start-up read the file and reset selected fields instead
  // of discarding the whole block.
  EXPECT_EQ(Prefs().Use2DBarcodes, 1);
  EXPECT_EQ(Prefs().panelShown, 1);
  // Blanking and reloading shows that the reset driver table was also written back to the file.
  Prefs() = PrefsBlock{};
  LoadPrefsFile();
  EXPECT_EQ(DriverIds(), std::vector<std::uint32_t>{1000});
}

TEST_F(StartupShutdownTest, WithoutTheIdleTaskNothingIsSetUpOrReleased) {
  // Installed so that an empty gSteps means start-up never called the batch processor, not that
  // there was none to call.
  InstallBatchProcessor();
  auto* sessionObject = HostObject::Of(GetExecutionContextSession());
  sessionObject->SetInterfaceAbsent(IID_IVORAIDLETASK, true);
  // A nonzero marker: initialising the globals would replace the 3, so finding it afterwards shows
  // that start-up stopped before that step.
  Globals().errorWord = 3;
  Service()->Startup();
  EXPECT_TRUE(gSteps.empty());
  EXPECT_EQ(Globals().errorWord, 3);  // the globals were not initialised
  EXPECT_EQ(Globals().errorArgText, nullptr);
  EXPECT_FALSE(platform::Exists(PrefsPath()));
  EXPECT_EQ(CurrentDDF(), nullptr);
  EXPECT_EQ(session().IdleTasks().TaskCount(), 0u);
}

TEST_F(StartupShutdownTest, WithoutTheBatchProcessorStartUpGoesOn) {
  Service()->Startup();
  EXPECT_EQ(gSteps.size(), 1u);  // the rules module
  EXPECT_TRUE(IdleTaskInstalled());
  Service()->Shutdown();
  EXPECT_FALSE(IdleTaskInstalled());
}

// Error 110 ends the chain: no DDF, no definition, no template; the idle task reports it.
TEST_F(StartupShutdownTest, AnIndexHeaderBufferThatCannotBeHadStopsTheDefinitionSteps) {
  failAllocationsAfterPageMap_ = true;
  Service()->Startup();
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(Globals().errorWord, kHeaderBufferMemoryErr);
  EXPECT_EQ(SharedIndexHeader(), nullptr);
  EXPECT_EQ(CurrentDDF(), nullptr);
  EXPECT_FALSE(platform::Exists(GetDefaultDDFFile().GetUtf8Path()));
  EXPECT_EQ(Text(GetCurrentDbDefName()), "");
  EXPECT_FALSE(platform::IsFolder(TransTableFolder()));
  EXPECT_EQ(PageMapBlocks(), "0000 0 0");
  EXPECT_TRUE(gSteps.empty());                               // the rules module was not told
  EXPECT_EQ(DriverIds(), std::vector<std::uint32_t>{1000});  // start-up always finishes

  // The reply is queued before RunTask because the alert needs its answer while the task runs.
  // Reporting the error also puts the error word back to 0.
  user_.PressButton(AlertKind::kError, 1, "not enough memory for the header of an index file");
  IdleTask()->RunTask(0);
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(StartupShutdownTest, ADefaultFileThatIsNoDDFLeavesNoDefinitionAndIsReported) {
  // Start-up creates the default file when it is missing, but here one already exists, so its 11
  // bytes are read and lead to error 108.
  const std::string path = GetDefaultDDFFile().GetUtf8Path();
  FileRefNum ref = 0;
  ASSERT_EQ(FileCreate(path.c_str(), 0, 0, nullptr, 0), 0);
  ASSERT_EQ(FileOpen(path.c_str(), kFilePermReadWrite, &ref, nullptr, 0), 0);
  std::int32_t count = 11;
  ASSERT_EQ(FileWrite(ref, "not a DDF\r\n", &count, nullptr, 0), 0);
  FileClose(ref);

  Service()->Startup();
  EXPECT_EQ(Globals().errorWord, 108);
  EXPECT_EQ(CurrentDDF(), nullptr);
  EXPECT_EQ(Text(GetCurrentDbDefName()), "");
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
  EXPECT_TRUE(gSteps.empty());  // the rules module was not told
  user_.PressButton(AlertKind::kError, 1);
  IdleTask()->RunTask(0);
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(StartupShutdownTest, ShutDownReleasesEverythingWithAnErrorPending) {
  InstallBatchProcessor();
  auto service = Service();
  service->Startup();
  gSteps.clear();
  // A page group with a missing-record list of its own, freed with the map.
  GetRunState().pageNumberCount = 2;
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  // The pending 9 must reach the preflight release as its argument, so shut-down has to use the
  // error word before resetting it to 0.
  Globals().errorWord = 9;

  service->Shutdown();
  EXPECT_EQ(gSteps, (std::vector<std::string>{"free preflight 9", "batch end 1809152"}));
  EXPECT_EQ(PageMapBlocks(), "---- 0 0");
  EXPECT_EQ(CurrentDDF(), nullptr);
  EXPECT_EQ(SharedIndexHeader(), nullptr);
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(Globals().errorArgText, nullptr);
  EXPECT_FALSE(IdleTaskInstalled());
  EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
}

}  // namespace
