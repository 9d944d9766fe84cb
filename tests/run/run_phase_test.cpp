/*
 * Drives the run's state machine by idle ticks, from setup through the running phase to the report
 * and back to idle, with the heavy steps replaced by fakes that log their calls. Arm puts a mode
 * and a record range into the shared state and asks for the setup; TicksInPhase2 then ticks until
 * the machine is idle. Tests set the build, apply and linkReport hooks to look at or change the
 * state in the middle of a run. Everything the machine reads is shared, so the fixture saves, sets
 * and restores it.
 */
#include "run/run_phase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/progress.h"
#include "core/sibling_modules.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/layout/placement.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/session/session_preferences.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/fake_output_driver.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/dialog_manager.h"
#include "host/ui/widgets.h"
#include "reports/overset_report.h"
#include "reports/preflight_data.h"
#include "run/engine_api.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "tests/run/page_groups.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The run's collaborators as fakes that log their calls: the record passes move one record
// on per call, the link report counts its step, and the dialogs are only logged.
class RunPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs_ = Prefs();
    // These preferences are pinned so that the expected call logs do not depend on what the
    // session starts with.
    Prefs().docPassVariant = 0;  // text before frames
    Prefs().linkReportScope = 0;
    Prefs().u8_19544 = 0;
    Prefs().runOptionChoice = 0;
    GetRunState() = RunState{};
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    // Each fake that receives an error returns it unchanged, so a run fails only where a test
    // makes it fail.
    RunPhaseSteps steps;
    steps.scanFieldExtremes = [this](std::int32_t, std::int32_t, bool longest, std::uint8_t*,
                                     std::uint16_t err) {
      Log(longest ? "longest" : "shortest");
      return err;
    };
    steps.openOutputDocument = [this](std::uint16_t err) {
      Log("open");
      return err;
    };
    steps.buildRecordPages = [this](const UIDRef&, std::uint8_t first, std::uint16_t err) {
      Log(first ? "build first" : "build");
      // The hooks are empty unless a test sets them, and calling an empty std::function throws,
      // hence the check.
      if (build) build();
      return err;
    };
    steps.saveTemplateCopy = [this](const UIDRef&, std::uint16_t err) {
      Log("save copy");
      return err;
    };
    steps.copyPageMap = [this](std::uint16_t err) {
      Log("copy map");
      return err;
    };
    steps.applyRecordPasses = [this](const UIDRef&, std::uint32_t, std::int16_t* abortFlag,
                                     std::uint16_t err) {
      Log("apply");
      // Without a hook one record is counted as done. The machine ends its loop when a pass leaves
      // the count where it was, so a fake that only logged would cut each run short.
      return apply ? apply(abortFlag, err) : Advance(err);
    };
    steps.writeLinkReportPasses = [this](const UIDRef&, std::uint32_t, std::int16_t* abortFlag,
                                         std::uint16_t err) {
      Log("link report");
      if (linkReport) return linkReport(abortFlag, err);
      // The report walk has its own step count, which must move on for the same reason.
      GetRunState().reportStepCount += 1;
      return err;
    };
    steps.oversetReportPass = [this](const UIDRef&, std::int16_t*, std::uint16_t err) {
      Log("overset");
      return err;
    };
    steps.proofTextAndFramesPass = [this](const UIDRef&, std::int16_t*, std::uint16_t err) {
      Log("proof text");
      return err;
    };
    steps.proofFramesPass = [this](const UIDRef&, std::int16_t*, std::uint16_t err) {
      Log("proof frames");
      return err;
    };
    steps.deletePages = [this](const UIDList& pages) {
      deleted.push_back(pages);
      // A false answer plays a deletion that failed.
      return deleteSucceeds;
    };
    steps.openDialog = [this](DialogViewId view, bool) {
      dialogs.push_back(view);
      return true;
    };
    SetRunPhaseStepsForTesting(std::move(steps));
  }

  // The fakes hold a pointer to this fixture and are removed first. The page map is freed before
  // the state that refers to it is reset.
  void TearDown() override {
    SetRunPhaseStepsForTesting({});
    SetIsPreflightDataActiveForTesting({});
    SetOversetReportForTesting({});
    ShowProgressKey("", -1, 1, 0, 0, 0);
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    Globals().requestedFrom = Globals().requestedTo = 0;
    Globals().requestedRecordsPerPage = 0;
    Globals().unattendedRun = 0;
    Prefs() = savedPrefs_;
  }

  void Log(const std::string& call) { calls.push_back(call); }
  static std::uint16_t Advance(std::uint16_t err) {
    GetRunState().doneSteps += 1;
    return err;
  }

  // A run of the mode over records from..to of `records`, in the direct range mode, asked
  // for by the start checks.
  void Arm(std::int32_t mode, std::int32_t from, std::int32_t to, std::int32_t records = 10) {
    Prefs().i32_22060 = mode;
    RunState& run = GetRunState();
    // A test that needs another range mode has to set it after calling Arm.
    run.rangeMode = 1;
    run.recordCount = records;
    run.outputDocument = doc_.Root();
    Globals().requestedFrom = from;
    Globals().requestedTo = to;
    // The next idle tick finds this phase and runs the setup.
    run.phase = kRunPhaseSetup;
  }

  // Idle ticks until the machine is idle again, at most `limit`; the ticks spent in the
  // running phase are counted, and stepDoneAfter of them the run's dialog says it is done.
  std::int32_t TicksInPhase2(std::int32_t stepDoneAfter = 0, std::int32_t limit = 10) {
    std::int32_t running = 0;
    // The limit ends the wait for a machine that never becomes idle, though it cannot help if a
    // single tick does not return.
    for (std::int32_t tick = 0; tick < limit && GetRunState().phase != kRunPhaseIdle; ++tick) {
      VORARunIdleStep(0);
      // The phase is read after the tick, so a run that goes from setup to idle within one tick
      // counts 0. As `running` is at least 1 when compared, a stepDoneAfter of 0 never signals.
      if (GetRunState().phase == kRunPhaseRunning && ++running == stepDoneAfter) {
        VORARunSetStepDone();
      }
    }
    return running;
  }

  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{6};
  PrefsBlock savedPrefs_;
  std::vector<std::string> calls;
  std::vector<DialogViewId> dialogs;
  std::vector<UIDList> deleted;
  bool deleteSucceeds = true;
  // An empty hook leaves the default behaviour of the fake in place.
  std::function<void()> build;
  std::function<std::uint16_t(std::int16_t* abortFlag, std::uint16_t err)> apply;
  std::function<std::uint16_t(std::int16_t* abortFlag, std::uint16_t err)> linkReport;
};

// An error handed in stops the tick before the phase is looked at, so a run waiting for its setup
// stays there and can start on a later tick.
TEST_F(RunPhaseTest, AnIdleMachineTickDoesNothingAndAnErrorIsHandedOn) {
  EXPECT_EQ(VORARunIdleStep(0), 0);
  EXPECT_EQ(VORARunIdleStep(7), 7);
  GetRunState().phase = kRunPhaseSetup;
  EXPECT_EQ(VORARunIdleStep(7), 7);  // not even the setup runs
  EXPECT_EQ(GetRunState().phase, kRunPhaseSetup);
  EXPECT_TRUE(calls.empty());
}

// Modes that show a dialog stay in the running phase until VORARunSetStepDone is called; the
// others finish in the tick of their setup. The counted ticks tell the two apart.
TEST_F(RunPhaseTest, EachModeRunsItsWorkOverItsTicksAndDialogs) {
  struct Case {
    const char* what;
    std::int32_t mode;
    std::int32_t stepDoneAfter;  // ticks in the running phase before the dialog is done
    std::int32_t ticksInPhase2;
    std::vector<std::string> calls;
    std::vector<DialogViewId> dialogs;
  };
  // Records 1 to 3 at one per page make three steps. The first one also saves the template copy
  // and the page map, after its build and before its records are applied; later steps only open,
  // build and apply.
  const std::vector<std::string> build3 = {"open",  "build first", "save copy", "copy map",
                                           "apply", "open",        "build",     "apply",
                                           "open",  "build",       "apply"};
  const std::vector<std::string> build1 = {"open", "build first", "save copy", "copy map", "apply"};
  const Case cases[] = {
      {"a build: all steps in one tick", kRunModeFileBuildDoc, 0, 0, build3, {}},
      {"a merge: one step of the records per page", kRunModeMergeCurrentDocument, 0, 0, build1, {}},
      {"a test run", kRunModeTestPopupItem8, 0, 0, build3, {}},
      {"the shortest line test: one step after the scan",
       kRunModeShortestLineTest,
       0,
       0,
       {"shortest", "open", "build first", "save copy", "copy map", "apply"},
       {}},
      {"the longest line test",
       kRunModeLongestLineTest,
       0,
       0,
       {"longest", "open", "build first", "save copy", "copy map", "apply"},
       {}},
      {"a proof: the passes, text first",
       kRunModeProofLinks,
       0,
       0,
       {"proof text", "proof frames"},
       {}},
      {"a link report: its walk, then its dialog holds the run",
       kRunModeLinkReport,
       1,
       1,
       {"link report"},
       {kRunLinkReportDialogViewId}},
      {"an overset report without overset frames: an alert",
       kRunModeOversetTextReport,
       0,
       0,
       {"overset"},
       {}},
      {"a preview: held until its dialog is done",
       kRunModePreview,
       3,
       3,
       {},
       {kRunPreviewDialogViewId}},
      {"a preflight report: steps, then its dialog holds the run",
       kRunModePreflightReport,
       2,
       2,
       {"open", "build", "save copy", "copy map", "apply", "open", "build", "apply", "open",
        "build", "apply"},
       {kRunPreflightReportDialogViewId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The logs belong to the fixture, so they would otherwise carry over from one case to the
    // next.
    calls.clear();
    dialogs.clear();
    test_.session().Alerts().ClearLog();
    Arm(c.mode, 1, 3);
    EXPECT_EQ(TicksInPhase2(c.stepDoneAfter), c.ticksInPhase2);
    EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(dialogs, c.dialogs);
    // The overset fake finds no frames, so that report has nothing to show in a dialog and gives
    // an alert instead.
    EXPECT_EQ(Alerts().size(), c.mode == kRunModeOversetTextReport ? 1u : 0u);
    // Whatever the mode, a finished run leaves the progress at 100 and is no longer marked active.
    EXPECT_EQ(GetRunState().percentDone, 100);
    EXPECT_EQ(Globals().runActive, 0);
  }
}

// Three driver steps need two running ticks: the first step is made in the tick of the setup, the
// second in the next, and the third ends the run, so that tick is not counted.
TEST_F(RunPhaseTest, ADriverHoldsTheRunningPhaseWhileItWantsAnotherStep) {
  host::testing::FakeModules modules(test_.session());
  host::testing::FakeOutputDriver driver(modules.Install(ModuleInterfaceID(kModuleZrkC)),
                                         kModuleZrkC,
                                         [](ModuleMessage& m) { ModuleApiDispatch(&m); });
  // The driver is registered under the number that the preference below selects for the run.
  driver.Register(11001, 0, "Fake PDF");
  Prefs().i32_22548 = 11001;
  driver.steps = 3;
  Arm(kRunModeDriverOutput, 1, 3);
  EXPECT_EQ(TicksInPhase2(), 2);
  EXPECT_EQ(driver.jobSettings.size(), 1u);
  EXPECT_EQ(driver.runs.size(), 3u);
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);

  // A driver that does not take the job: one step in the tick of the setup.
  driver.jobAnswer = -1;
  driver.steps = 1;
  // Emptied so that the size below counts the second run alone.
  driver.runs.clear();
  Arm(kRunModeDriverOutput, 1, 3);
  EXPECT_EQ(TicksInPhase2(), 0);
  // Declining the job does not stop the run: the driver is still asked for its one step.
  EXPECT_EQ(driver.runs.size(), 1u);
}

// The bar is read at the start of each apply pass, so it shows the steps finished before it. With
// five steps each one moves it by 20, and the last pass still sees 80.
TEST_F(RunPhaseTest, ProgressIsShownEveryTenthOfTheSteps) {
  std::string error;
  ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  SetIsPreflightDataActiveForTesting([] { return true; });
  Prefs().showProgress = 1;
  std::vector<std::int32_t> seen;  // the bar as each step begins
  apply = [&](std::int16_t*, std::uint16_t err) {
    IDialog* window = host::DialogManager::Get()->FindOpenDialog(kVORAProgressDialogViewId);
    // With no progress window there is no bar to read, so an error is returned instead of using
    // the null pointer.
    if (window == nullptr) return std::uint16_t{1};
    InterfacePtr<IProgressBarControlData> bar(
        window->GetDialogPanel()->FindWidget(kVORAProgressBarWidgetID),
        IID_IPROGRESSBARCONTROLDATA);
    seen.push_back(bar->GetValue());
    return Advance(err);
  };
  Arm(kRunModeFileBuildDoc, 1, 5);
  TicksInPhase2();
  EXPECT_THAT(seen, ElementsAre(0, 20, 40, 60, 80));

  seen.clear();
  // The record count is passed as well, since the default of 10 would not hold a range up to 25.
  Arm(kRunModeFileBuildDoc, 1, 25, 25);
  TicksInPhase2();
  ASSERT_EQ(seen.size(), 25u);
  // Shown after every second step: 2 of 25 is 8 percent.
  EXPECT_THAT(std::vector<std::int32_t>(seen.begin(), seen.begin() + 6),
              ElementsAre(0, 0, 8, 8, 16, 16));
  // The last pass begins with 24 of 25 steps done, which is 96 percent.
  EXPECT_EQ(seen.back(), 96);
  EXPECT_EQ(host::DialogManager::Get()->FindOpenDialog(kVORAProgressDialogViewId), nullptr);
}

TEST_F(RunPhaseTest, ThePlaceSettingsTheRunChangesAreRestoredByItsReport) {
  InterfacePtr<IPDFPlacePreferences> settings(QuerySessionPreferences<IPDFPlacePreferences>());
  ASSERT_TRUE(settings);
  // Page 5 and crop 1 differ from the 7 and 3 the run sets, so both the change and the restoring
  // can be seen.
  settings->SetPageNumber(5);
  settings->SetCropOption(1);
  Prefs().runOptionChoice = 2;  // the host's 7
  Prefs().u16_19560 = 3;
  std::int32_t pageDuringRun = 0;
  std::uint16_t cropDuringRun = 0;
  // Read from inside a pass, because the report has already restored the settings when the ticks
  // are over.
  apply = [&](std::int16_t*, std::uint16_t err) {
    pageDuringRun = settings->GetPageNumber();
    cropDuringRun = settings->GetCropOption();
    return Advance(err);
  };
  Arm(kRunModeMergeCurrentDocument, 1, 1);
  TicksInPhase2();
  EXPECT_EQ(pageDuringRun, 7);
  EXPECT_EQ(cropDuringRun, 3);
  EXPECT_EQ(settings->GetPageNumber(), 5);
  EXPECT_EQ(settings->GetCropOption(), 1);
}

// Group 0 stays even without data. In the other groups data or overset keeps both pages, while a
// flag keeps only the page that has it: with page 4 flagged, page 5 of the same group goes.
TEST_F(RunPhaseTest, EmptyGroupsArePrunedKeepingTheFirstGroupOversetAndFlaggedPages) {
  BuildPageGroups(3, 2);  // pages 0-1, 2-3, 4-5 of the document
  RunState& run = GetRunState();
  struct Case {
    const char* what;
    std::uint16_t data[3];
    std::uint16_t overset[3];
    std::int32_t flaggedPage;  // -1 none
    std::vector<std::int32_t> removed;
  };
  const Case cases[] = {
      {"no group with data: all but group 0", {0, 0, 0}, {0, 0, 0}, -1, {2, 3, 4, 5}},
      {"groups with data stay", {0, 1, 0}, {0, 0, 0}, -1, {4, 5}},
      {"an overset group stays", {0, 0, 0}, {0, 1, 0}, -1, {4, 5}},
      {"a flagged page stays, its group's other page goes", {0, 0, 0}, {0, 0, 0}, 4, {2, 3, 5}},
      {"every group with data: nothing to delete", {1, 1, 1}, {0, 0, 0}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    deleted.clear();
    // All three groups are written in each case, so nothing is left over from the case before.
    for (std::int32_t g = 0; g < 3; ++g) {
      run.pageMap[g].hasData = c.data[g];
      run.pageMap[g].hasOverset = c.overset[g];
    }
    for (std::int32_t p = 0; p < run.pageIndexCount; ++p) {
      run.pageIndex[p].pageFlags = p == c.flaggedPage ? 1 : 0;
    }
    // Arm was not called, so the output document is still an empty reference. The single deletion
    // expected further down also proves that this call deleted nothing.
    EXPECT_EQ(VORARemoveEmptyPages(&run.outputDocument, 0), 0);  // no document: nothing
    const UIDRef document = doc_.Root();
    EXPECT_EQ(VORARemoveEmptyPages(&document, 0), 0);
    if (c.removed.empty()) {
      // With nothing to remove, the delete step is not called at all, not even with an empty list.
      EXPECT_TRUE(deleted.empty());
      continue;
    }
    ASSERT_EQ(deleted.size(), 1u);
    InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(doc_.Root());
    std::vector<UID> expected;
    // The cases give page positions but the delete step receives UIDs, so positions are translated
    // through the document's page list. The order is compared too and must be ascending.
    for (std::int32_t p : c.removed) expected.push_back(pages->GetNthPageUID(p));
    std::vector<UID> got;
    for (std::int32_t i = 0; i < deleted[0].Length(); ++i) got.push_back(deleted[0].At(i));
    EXPECT_EQ(got, expected);
  }
  deleteSucceeds = false;
  // The last case left data in every group. Taking it from group 2 gives the delete step something
  // to fail on.
  run.pageMap[2].hasData = 0;
  const UIDRef document = doc_.Root();
  EXPECT_EQ(VORARemoveEmptyPages(&document, 0), kRunRemovePagesErr);
  // The pruning runs even with an error handed in, and its own error replaces the 9.
  EXPECT_EQ(VORARemoveEmptyPages(&document, 9), kRunRemovePagesErr);
}

// The alert needs both the check to be on and a group with data and a missing record; either one
// alone gives none.
TEST_F(RunPhaseTest, GroupsWithDataAndMissingRecordsAreReportedUnderTheSingleRecordCheck) {
  struct Case {
    std::uint8_t check;
    std::uint16_t missing;
    std::size_t alerts;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}}) {
    // Cast to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << "check " << int(c.check) << " missing " << c.missing);
    test_.session().Alerts().ClearLog();
    Prefs().u8_18971 = c.check;
    // The build step is where a group can be added in mid-run: after the setup and before the
    // report that looks at the map.
    build = [&] {
      ASSERT_EQ(VORAPageMapAddEntry(0), 0);
      GetRunState().pageMap[0].hasData = 1;
      GetRunState().pageMap[0].hasMissingRecord = c.missing;
    };
    Arm(kRunModeMergeCurrentDocument, 1, 1);
    TicksInPhase2();
    ASSERT_EQ(Alerts().size(), c.alerts);
    if (c.alerts != 0) {
      EXPECT_EQ(Alerts()[0].kind, host::AlertKind::kError);
    }
    EXPECT_EQ(GetRunState().pageMixFlag, 0);
  }
}

// Each of these would hold the tick for good: the fake pass stops the loop itself on its
// second call, so one call shows that the loop stopped on its own.
TEST_F(RunPhaseTest, AStepThatMovesNoRecordOnEndsTheLoop) {
  std::int32_t applied = 0;
  // Returns without calling Advance, so the count of finished steps stays at 0 although three
  // steps are due.
  apply = [&](std::int16_t* abortFlag, std::uint16_t err) {
    if (++applied == 2) *abortFlag = 1;
    return err;
  };
  Arm(kRunModeFileBuildDoc, 1, 3);
  TicksInPhase2();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
  EXPECT_EQ(GetRunState().abortFlag, 0);  // cleared by the report
}

TEST_F(RunPhaseTest, AReportWalkThatCountsNoStepEndsTheLoop) {
  std::int32_t walked = 0;
  linkReport = [&](std::int16_t* abortFlag, std::uint16_t err) {
    if (++walked == 2) *abortFlag = 1;
    return err;
  };
  Arm(kRunModeLinkReport, 1, 1);
  TicksInPhase2();
  EXPECT_EQ(walked, 1);
  // A link report normally opens its dialog after the walk; one that makes no progress ends
  // without it.
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
}

// The flag for a taken snapshot must be cleared when a run ends. If it stayed set, the second run
// would skip its own copy and only one save would be logged.
TEST_F(RunPhaseTest, EachBuildSavesItsOwnWorkingCopy) {
  for (int run = 0; run < 2; ++run) {
    Arm(kRunModeMergeCurrentDocument, 1, 1);
    TicksInPhase2();
    EXPECT_EQ(GetRunState().snapshotTaken, 0);
  }
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "save copy"), 2);
}

// A run a sibling module started asks no dialog up to its report, which ends it.
TEST_F(RunPhaseTest, TheReportEndsAnEngineApiRun) {
  Globals().unattendedRun = 1;
  Arm(kRunModeMergeCurrentDocument, 1, 1);
  // Arming leaves the flag set, so clearing it is the work of the ticks that follow.
  EXPECT_EQ(Globals().unattendedRun, 1);
  TicksInPhase2();
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
  EXPECT_EQ(Globals().unattendedRun, 0);
}

TEST_F(RunPhaseTest, TheCreatedItemsListLivesFromSetupToTheReport) {
  bool listDuringRun = false;
  apply = [&](std::int16_t*, std::uint16_t err) {
    const std::optional<UIDList>& created = GetRunState().createdItemsList;
    // The optional is tested before it is used, and the list must belong to the database of the
    // output document.
    listDuringRun = created && created->GetDataBase() == doc_.database();
    return Advance(err);
  };
  Arm(kRunModeMergeCurrentDocument, 1, 1);
  TicksInPhase2();
  EXPECT_TRUE(listDuringRun);
  EXPECT_FALSE(GetRunState().createdItemsList);
}

TEST_F(RunPhaseTest, RecordsPerPageAreNeverBelowOne) {
  EXPECT_EQ(RunState{}.recordsPerPage, 1);
  Globals().requestedRecordsPerPage = 0;
  Arm(kRunModeFileBuildDoc, 1, 3);
  // The setup is called directly, without a tick, so its results can be read before any step
  // changes them.
  VORARunSetup(0);
  // The requested 0 is raised to 1, which gives the three records three groups and three steps.
  EXPECT_EQ(GetRunState().recordsPerPage, 1);
  EXPECT_EQ(GetRunState().groupsPerStep, 3);
  EXPECT_EQ(GetRunState().totalSteps, 3);
}

TEST_F(RunPhaseTest, SetupSetsTheStepsAndSequenceWindowByRangeMode) {
  struct Case {
    std::int32_t rangeMode;
    std::int32_t perPage;
    std::int32_t sequenceStart, sequenceEnd, rangeTo, totalSteps, groupsPerStep;
  };
  // Records 3 to 10 of 20.
  const Case cases[] = {
      {1, 3, 2, 20, 10, 8, 3},  // direct: 8 records, 3 per page group
      {3, 3, 0, 20, 5, 3, 3},   // stacked: 8 records in three stretches, end shortened
      {4, 3, 0, 20, 10, 8, 8},  // stacked range: the end stays
      {5, 3, 2, 10, 5, 3, 3},   // step: the range is the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rangeMode);
    Arm(kRunModeFileBuildDoc, 3, 10, 20);
    // Set after Arm, which always chooses the direct mode 1.
    GetRunState().rangeMode = c.rangeMode;
    Globals().requestedRecordsPerPage = c.perPage;
    EXPECT_EQ(VORARunSetup(0), 0);
    const RunState& run = GetRunState();
    EXPECT_EQ(run.phase, kRunPhaseRunning);
    // Counted from 0, so record 3 is 2. The two stacked modes start their window at 0 instead.
    EXPECT_EQ(run.sequenceStart, c.sequenceStart);
    // The end is the record count of 20, except in mode 5, where it is the end of the requested
    // range, 10.
    EXPECT_EQ(run.sequenceEnd, c.sequenceEnd);
    // Modes 3 and 5 cut the range to its first stretch: from record 3, three records end at 3 + 3
    // - 1 = 5.
    EXPECT_EQ(run.rangeTo, c.rangeTo);
    // Eight records in threes round up to 3, so modes 3 and 5 take 3 steps. Modes 1 and 4 take a
    // step for each of the 8 records.
    EXPECT_EQ(run.totalSteps, c.totalSteps);
    EXPECT_EQ(run.groupsPerStep, c.groupsPerStep);
    EXPECT_EQ(run.currentIndex, 2);
    GetRunState().phase = kRunPhaseIdle;
  }
}

// The result says whether the run has an answer at all, and the answer is written separately. With
// the option off the answer is 2 without a dialog, and a remembered answer is given again without
// asking.
TEST_F(RunPhaseTest, TheLinkActionIsAskedOnlyWhereTheRunAllowsIt) {
  struct Case {
    const char* what;
    std::uint16_t allowed;
    std::uint8_t askOption;
    std::int32_t lastAnswer;
    std::uint16_t remembered;
    std::int32_t result;
    std::uint32_t answer;
    std::size_t dialogs;
  };
  const Case cases[] = {
      {"not in this run", 0, 1, 1, 0, 0, 0, 0},
      {"the option is off: keep", 1, 0, 1, 0, 1, 2, 0},
      {"asked: the answer 1", 1, 1, 1, 0, 1, 1, 1},
      {"asked: another answer counts as 3", 1, 1, 7, 0, 1, 3, 1},
      {"remembered: not asked again", 1, 1, 2, 1, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.clear();
    RunState& run = GetRunState();
    run.askLinkAction = c.allowed;
    Prefs().u8_3150 = c.askOption;
    // The fake dialog only logs its opening and changes nothing, so this value plays the user's
    // choice. An unknown one such as 7 comes out as 3.
    run.linkActionAnswer = c.lastAnswer;
    run.linkActionRemembered = c.remembered;
    std::uint32_t answer = 0;
    EXPECT_EQ(VORARunAskLinkAction(&answer, nullptr, nullptr), c.result);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(dialogs.size(), c.dialogs);
  }
}

}  // namespace
