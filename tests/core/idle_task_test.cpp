#include "core/idle_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/implementation_ids.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "host/doc/document_list.h"
#include "host/ids/host_class_ids.h"
#include "host/object/interface_ptr.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "links/tag_display.h"
#include "platform/files.h"
#include "reports/merge_report_standin.h"
#include "run/run_phase.h"
#include "run/sibling_module_clients.h"
#include "tests/core/pstr.h"
#include "ui/var_link_panel.h"

namespace {

using host::AlertKind;

// The idle task on the session, as start-up finds it, with every later subsystem that a
// tick calls stood in for by a recorder of the calls in order.
class IdleTaskTest : public ::testing::Test {
 protected:
  IdleTaskTest() : savedPrefs_(Prefs()) {}

  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    GetPlugIn()->RegisterFactories(kVORAPluginID);
    test_.session().Classes().AddIn(kSessionBoss, {IID_IVORAIDLETASK, kVORAIdleTaskImpl});
    auto& strings = test_.session().Strings();
    strings.Add(ErrorKey(5), u"Error five.");
    strings.Add(ErrorKey(7), u"Error seven.");
    strings.Add(ErrorKey(64), u"Definition ^1 is missing.");
    task_ = InterfacePtr<IIdleTask>(GetExecutionContextSession(), IID_IVORAIDLETASK);
    ASSERT_TRUE(task_);

    InitGlobals();
    LoadPrefsFile();  // the defaults, saved
    ResetIdleTaskFlags();
    SetIdleRefreshPanelsForTesting([this] { calls_.push_back("panels"); });
    SetToggleDataTagHiliteForTesting([this] { calls_.push_back("hilite"); });
    // A pass is pending on every tick; opening its report file is where it shows in the
    // tick. Without a queued answer the user cancels the file choice, which ends the pass
    // quietly; a queued error ends it with that error.
    Globals().docPassPending = 1;
    MergeReportStandIns report;
    report.openMergeReportFile = [this](std::uint8_t* cancelled) -> std::int16_t {
      calls_.push_back("pass");
      Globals().docPassPending = 1;
      if (!passLeaves_.empty()) return Take(passLeaves_);
      *cancelled = 1;
      return 0;
    };
    SetMergeReportStandInsForTesting(std::move(report));
    SetRunIdleStepForTesting([this](std::int16_t err) {
      calls_.push_back("step");
      return err;
    });
    SetCopyFitGetMethodNameForTesting([this](StringPtr, std::int16_t method) {
      calls_.push_back("probe " + std::to_string(method));
      return copyFitAnswer_;
    });
  }
  void TearDown() override {
    SetIdleRefreshPanelsForTesting(nullptr);
    SetToggleDataTagHiliteForTesting(nullptr);
    SetMergeReportStandInsForTesting({});
    SetRunIdleStepForTesting(nullptr);
    SetCopyFitGetMethodNameForTesting(nullptr);
    DisposeDDFs(0);
    ShutdownDataSources(0);
    ResetGlobals();
    ResetIdleTaskFlags();
    Prefs() = savedPrefs_;
    user_.VerifyAllConsumed();
  }

  static std::int16_t Take(std::vector<std::int16_t>& queue) {
    const std::int16_t first = queue.front();
    queue.erase(queue.begin());
    return first;
  }
  std::uint32_t Tick() { return task_->RunTask(0); }
  std::size_t AlertCount() { return test_.session().Alerts().Log().size(); }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  PrefsBlock savedPrefs_;
  InterfacePtr<IIdleTask> task_;
  std::vector<std::string> calls_;
  std::vector<std::int16_t> passLeaves_;  // what opening the pass's report answers, tick by tick
  std::int32_t copyFitAnswer_ = -1;
};

TEST_F(IdleTaskTest, ATickRunsItsStepsInOrderAndAsksAgainIn500Ms) {
  test_.session().Documents().NewDocument();
  Globals().rehiliteRequested = 1;
  EXPECT_EQ(Tick(), 500u);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"panels", "hilite", "hilite", "pass", "step", "probe 1"}));
  EXPECT_EQ(Globals().rehiliteRequested, 0);
  EXPECT_TRUE(IdleTaskFirstTickDone());
  EXPECT_FALSE(IdleTaskBusy());
  EXPECT_STREQ(task_->TaskName(), "0x1B9B00kVORAIdleTaskKey");

  calls_.clear();
  EXPECT_EQ(Tick(), 500u);
  EXPECT_EQ(calls_, (std::vector<std::string>{"panels", "pass", "step"}));
}

TEST_F(IdleTaskTest, AHighlightRequestWithoutAFrontDocumentIsDropped) {
  Globals().rehiliteRequested = 1;
  Tick();
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "hilite"), 0);
  EXPECT_EQ(Globals().rehiliteRequested, 0);
}

TEST_F(IdleTaskTest, ATickStartedWhileOneRunsReturnsAtOnce) {
  std::uint32_t nested = 0;
  SetIdleRefreshPanelsForTesting([&] {
    calls_.push_back("panels");
    EXPECT_TRUE(IdleTaskBusy());
    nested = Tick();  // the event loop of a dialog opened by a step
  });
  EXPECT_EQ(Tick(), 500u);
  EXPECT_EQ(nested, 500u);
  EXPECT_EQ(calls_, (std::vector<std::string>{"panels", "pass", "step", "probe 1"}));
  EXPECT_FALSE(IdleTaskBusy());
}

// The copy-fit module is asked once per start-up, whatever the first tick found pending;
// the answer is kept in the saved preferences.
TEST_F(IdleTaskTest, TheFirstTickAloneProbesTheCopyFitModule) {
  struct Case {
    std::int32_t answer;
    std::int16_t pending;
    std::uint8_t present;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{-1, 0, 0}, Case{3, 0, 0}, Case{0, 5, 1}}) {
    SCOPED_TRACE(c.answer);
    ResetIdleTaskFlags();
    calls_.clear();
    copyFitAnswer_ = c.answer;
    Globals().errorWord = c.pending;
    if (c.pending) user_.PressButton(AlertKind::kError, 1, "Error five.");
    Prefs().copyFitPresent = 9;
    Tick();
    Tick();
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "probe 1"), 1);
    EXPECT_EQ(Prefs().copyFitPresent, c.present);
    Prefs().copyFitPresent = 9;
    LoadPrefsFile();
    EXPECT_EQ(Prefs().copyFitPresent, c.present);
  }
}

TEST_F(IdleTaskTest, APendingErrorIsReportedOnceAndClearedWithItsArgument) {
  struct Case {
    std::int16_t error;
    const char* argument;
    const char* shown;
  };
  for (const Case& c :
       {Case{5, "", "Error five."}, Case{64, "Customers", "Definition Customers"}}) {
    SCOPED_TRACE(c.error);
    test_.session().Alerts().ClearLog();
    Globals().errorWord = c.error;
    PStrCopy(Globals().errorArgText, PStr(c.argument));
    user_.PressButton(AlertKind::kError, 1, c.shown);
    Tick();
    EXPECT_EQ(Globals().errorWord, 0);
    EXPECT_EQ(Globals().errorArgText[0], 0);
    Tick();
    EXPECT_EQ(AlertCount(), 1u);
    const std::string shown = test_.session().Alerts().Log()[0].text.GetUtf8String();
    EXPECT_EQ(shown, c.error == 64 ? "Definition Customers is missing." : "Error five.");
  }
}

TEST_F(IdleTaskTest, WithoutItsArgumentBlockAnErrorIsShownPlain) {
  DisposePtr(Globals().errorArgText);
  Globals().errorArgText = nullptr;  // as when start-up could not allocate it
  Globals().errorWord = 5;
  user_.PressButton(AlertKind::kError, 1, "Error five.");
  Tick();
  EXPECT_EQ(Globals().errorWord, 0);
}

// The document pass and the run's step come after the report: what they leave waits for
// the next tick, and the run's step does nothing meanwhile.
TEST_F(IdleTaskTest, AnErrorLeftByTheRunIsReportedByTheNextTick) {
  passLeaves_ = {7, 0};
  Tick();
  EXPECT_EQ(Globals().errorWord, 7);
  EXPECT_EQ(AlertCount(), 0u);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "step"), 0);

  user_.PressButton(AlertKind::kError, 1, "Error seven.");
  Tick();
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(AlertCount(), 1u);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "step"), 1);
}

TEST_F(IdleTaskTest, ATickSavesAChangedDDFAndDeletesQueuedIndexFiles) {
  IDFile folder;
  GetIndexFilesFolder(folder);
  const std::string index = folder.GetUtf8Path() + "\\old.idx";
  ASSERT_EQ(FileCreate(index.c_str(), 0, 0, nullptr, 0), 0);
  ASSERT_EQ(QueueIndexFileDeletion(index.c_str(), 0), 0);

  DDF* ddf = nullptr;
  ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf, 0), 0);
  const std::string path = folder.GetUtf8Path() + "\\..\\defs.ddf";
  ASSERT_EQ(FileCreate(path.c_str(), 0, 0, nullptr, 0), 0);
  std::strcpy(ddf->path, path.c_str());
  DefinitionNode* node = nullptr;
  ASSERT_EQ(CreateRecordDefinition(ddf, PStr("Customers"), PStr("SIG"), PStr(""), PStr(""),
                                   PStr(""), PStr(""), &node, 0),
            0);
  ddf->dirty = 1;

  Tick();
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(ddf->dirty, 0);
  EXPECT_GT(platform::Status(path).size, 0u);
  EXPECT_FALSE(platform::Exists(index));
  EXPECT_EQ(IndexDeletionQueue(), nullptr);
}

// A DDF that cannot be saved is tried on every tick, but reported only once.
TEST_F(IdleTaskTest, AFailingSaveIsReportedOnce) {
  DDF* ddf = nullptr;
  ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf, 0), 0);
  std::strcpy(ddf->path, "C:\\no such folder\\defs.ddf");
  ddf->dirty = 1;
  user_.PressButton(AlertKind::kError, 1);
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_EQ(AlertCount(), 1u);
  EXPECT_EQ(ddf->dirty, 1);
  EXPECT_EQ(Globals().errorWord, 0);
}

}  // namespace
