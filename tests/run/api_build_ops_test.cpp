/*
 * Sends numbered operations to the engine as messages and checks both the status that comes back
 * and the global state left behind: run state, preferences, engine globals and result lists. A
 * build is first armed on a document, then given its records and options, then started, and from
 * there moves on as its status is polled. A document pass has its own prepare, range, start and
 * status operations. That state outlives a single message, so the fixtures reset the run, and
 * tests fill outputs with odd values to tell a written 0 from an untouched one.
 */
#include "run/api_build_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/prefs_block.h"
#include "data/record_range.h"
#include "host/db/persist.h"
#include "host/doc/document_list.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/fake_output_driver.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "run/api_build_ops.h"
#include "run/api_settings_ops.h"
#include "run/engine_api.h"
#include "run/output_drivers.h"
#include "run/record_copies.h"
#include "run/run_engine_ops.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_state.h"
#include "tests/data/source_fixture.h"
#include "tests/run/api_message.h"
#include "tests/walk/link_blob_bytes.h"

namespace {

using api_test::Message;

// The definition "Prices" of the source fixture over three records.
class ApiBuildOpsTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    ASSERT_NE(OpenData(WriteData("K1,Apple,1\r\nK2,Pear,2\r\nK3,Fig,3\r\n")), nullptr);
    // Run state and job settings are reached through global accessors, so values from an earlier
    // test would otherwise still be there. The assignment replaces the contents in place, and
    // references taken from GetRunState() stay valid.
    GetRunState() = RunState{};
    BuildJobSettings() = ApiJobSettings{};
  }
  void TearDown() override {
    GetRunState() = RunState{};
    // The range text test leaves entries in this list, and resetting the run state is not relied
    // on to remove them.
    ClearRecordList(&RecordRemapTable());
    SourceFixture::TearDown();
  }

  // 508 on the document (none: an invalid reference, the front document then).
  std::int32_t Arm(const UIDRef& document, std::int32_t* links = nullptr,
                   std::int32_t* perPage = nullptr) {
    // Each arming carries the same job text and number, which the arming test later looks up as
    // texts[0] and numbers[0]. The two count outputs go in as null unless the caller wants them.
    PMString job(u"Job A");
    std::uint32_t number = 7;
    return Message()
        .Arg(1, &document)
        .Arg(2, &job)
        .Arg(3, &number)
        .Arg(6, links)
        .Arg(7, perPage)
        .Send(kApiOpArmBuild);
  }
};

TEST_F(ApiBuildOpsTest, ARecordRangeIsTakenOnlyInOrder) {
  struct Case {
    const char* name;
    // An empty optional leaves the argument out of the message, which is not the same as sending
    // 0: 0 and 0 together ask for all records, while a missing last is refused.
    std::optional<std::int32_t> first, last;
    std::int32_t buildState;
    std::int32_t status;
    std::int32_t from, to;  // requested afterwards (from 9 to 9 before each case)
  };
  const Case cases[] = {
      {"a range", 2, 5, 0, kApiDone, 2, 5},
      {"one record", 3, 3, 1, kApiDone, 3, 3},
      {"all records", 0, 0, 0, kApiDone, 0, 0},
      {"last below first", 5, 4, 0, kApiBadRange, 9, 9},
      {"first 0 with a last", 0, 5, 0, kApiBadRange, 9, 9},
      {"a negative first", -1, 3, 0, kApiBadRange, 9, 9},
      {"no last", 1, std::nullopt, 0, kApiBadRange, 9, 9},
      {"a build running", 1, 2, 2, kApiBuildRunning, 9, 9},
  };
  for (const Case& c : cases) {
    // 9 to 9 matches no accepted case, so finding it afterwards shows that a refused message
    // changed neither end of the range.
    Globals().requestedFrom = Globals().requestedTo = 9;
    // State 2 is what blocks the change. An armed build, state 1, still takes a new range, as the
    // "one record" case shows.
    GetRunState().apiBuildState = c.buildState;
    Message message;
    if (c.first) message.Arg(1, &*c.first);
    if (c.last) message.Arg(2, &*c.last);
    EXPECT_EQ(message.Send(kApiOpSetRecordRange), c.status) << c.name;
    EXPECT_EQ(Globals().requestedFrom, c.from) << c.name;
    EXPECT_EQ(Globals().requestedTo, c.to) << c.name;
  }
}

TEST_F(ApiBuildOpsTest, TheHeaderFlagSetsThePreferenceAndTheRunsHeaderOffset) {
  const std::int32_t first = 1, last = 2;
  // Any nonzero flag is stored as 1, so 5 gives the same result as 1. Since 5 comes last, the
  // preference is left at 1 for the message without a flag below.
  for (std::uint8_t flag : {1, 0, 5}) {
    Message().Arg(1, &first).Arg(2, &last).Arg(3, &flag).Send(kApiOpSetRecordRange);
    EXPECT_EQ(Prefs().recordBaseOne, flag != 0 ? 1 : 0);
    EXPECT_EQ(GetRunState().headerOffset, flag != 0 ? 1 : 0);
  }
  // Without the flag the preference stays and the offset follows it.
  GetRunState().headerOffset = 0;
  Message().Arg(1, &first).Arg(2, &last).Send(kApiOpSetRecordRange);
  EXPECT_EQ(GetRunState().headerOffset, 1);
}

TEST_F(ApiBuildOpsTest, ARangeTextSetsRangeRecordsPerPageAndTheRangeModeFromA4) {
  struct Case {
    const char16_t* text;  // null: none given
    // A range code is not stored as it comes: 0 gives mode 1, 1 gives 3, 2 gives 5, 3 gives 4, and
    // 4 gives mode 1 again but with the label sort set to 1.
    std::optional<std::int32_t> perPage, code;
    std::int32_t status;
    std::int32_t from, to, listed;
    std::int32_t recordsPerPage, rangeMode;
    std::uint16_t labelSort;
  };
  // For "1,3,5" three records are listed and the requested range becomes 1 to 3, counting the
  // list's entries rather than running up to record 5. In the last two rows the code is refused
  // after the range and the 6 records per page were stored, so a failing status does not mean that
  // nothing changed.
  const Case cases[] = {
      {nullptr, 3, 2, kApiDone, 0, 0, 0, 3, 5, 0},
      {u"", std::nullopt, 0, kApiDone, 0, 0, 0, 1, 1, 0},
      {u"2-4", 0, 4, kApiDone, 2, 4, 0, 1, 1, 1},  // 0 records per page stores nothing
      {u"7", -2, 3, kApiDone, 7, 7, 0, 1, 4, 0},
      {u"1,3,5", 2, 1, kApiDone, 1, 3, 3, 2, 3, 0},
      {u"2-4", 6, std::nullopt, kApiDone, 2, 4, 0, 6, 1, 0},  // no code: mode unchanged
      {u"2-4", 6, 5, kApiBadRangeCode, 2, 4, 0, 6, 1, 0},
      {u"2-4", 6, -1, kApiBadRangeCode, 2, 4, 0, 6, 1, 0},
  };
  for (const Case& c : cases) {
    // Rows that expect mode 1 or 1 record per page to be unchanged depend on this reset. Without
    // it the row with no code would still see the mode 3 left by "1,3,5".
    SetDefaultPrefs(0);
    GetRunState().recordsPerPage = 1;
    Message message;
    PMString text(c.text ? std::u16string(c.text) : std::u16string());
    // The null row sends no A1 and the next row sends an empty text; both must end as 0 to 0, all
    // records.
    if (c.text) message.Arg(1, &text);
    if (c.perPage) message.Arg(3, &*c.perPage);
    if (c.code) message.Arg(4, &*c.code);
    const std::string name = c.text ? text.GetUtf8String() : "(none)";
    EXPECT_EQ(message.Send(kApiOpSetRecordRangeText), c.status) << name;
    EXPECT_EQ(Globals().requestedFrom, c.from) << name;
    EXPECT_EQ(Globals().requestedTo, c.to) << name;
    // The loop does not empty this list between rows, so the 0 expected for "2-4" right after the
    // three entries of "1,3,5" shows that a plain range clears it.
    EXPECT_EQ(static_cast<std::int32_t>(RecordRemapTable().count), c.listed) << name;
    EXPECT_EQ(GetRunState().recordsPerPage, c.recordsPerPage) << name;
    EXPECT_EQ(Prefs().i32_8560, c.rangeMode) << name;
    EXPECT_EQ(Prefs().u16_26132, c.labelSort) << name;
  }
}

TEST_F(ApiBuildOpsTest, ARangeTextThatIsNoRangeFailsAndKeepsTheRange) {
  Globals().requestedFrom = 2;
  Globals().requestedTo = 3;
  // The answer is queued before the message goes out, because the alert comes up while Send is
  // still working.
  user_.PressButton(host::AlertKind::kError, 1);  // the range's own error alert
  PMString text(u"4-x");
  EXPECT_EQ(Message().Arg(1, &text).Send(kApiOpSetRecordRangeText), kApiBadRange);
  EXPECT_EQ(Globals().requestedFrom, 2);
  EXPECT_EQ(Globals().requestedTo, 3);
  // A message without a text would otherwise succeed as all records, so the status here can come
  // only from the running build.
  GetRunState().apiBuildState = 2;
  EXPECT_EQ(Message().Send(kApiOpSetRecordRangeText), kApiBuildRunning);
}

TEST_F(ApiBuildOpsTest, ArmingABuildResetsTheRunScansTheDocumentAndKeepsTheJob) {
  host::testing::DocumentBuilder linked(1);
  // The link blob in the item's slug is what the scan counts as a link. The second document gets
  // no such frame and therefore reports 0 links.
  linked.SetItemSlug(linked.AddFrame(PMRect(36, 36, 136, 136)),
                     {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("1", "Name")}});
  host::testing::DocumentBuilder unlinked(1);
  RunState& run = GetRunState();
  // From here to the job entry, leftovers of an earlier run are planted, and the checks after the
  // loop expect them gone. The preference set to 5 is the exception: arming copies it into the
  // run's range mode.
  run.percentDone = 40;
  run.warningCodes[0] = 12;
  run.lastError = -6099;
  run.missingRecordCount = 3;
  Globals().requestedFrom = 4;
  Globals().requestedTo = 8;
  Prefs().i32_8560 = 5;
  VORAAddOversetFrameEntry(UIDRef(), 1);
  // The first byte holds the length, 3, and the characters follow without a terminating zero.
  const unsigned char job[] = {3, 'j', 'o', 'b'};
  VORAApiAddJobEntry(job, nullptr, nullptr, nullptr, nullptr, nullptr);

  struct Case {
    const char* name;
    host::testing::DocumentBuilder* document;
    std::int32_t buildState;
    std::int32_t status;
    std::int32_t links;
    std::int32_t stateAfter;
  };
  // The rows share one run state and are checked in order. The refused "no links" document still
  // gets its records per page reported as 1, while a running build writes 0 to both outputs. State
  // 1 is no obstacle, so an armed build can be armed again.
  const Case cases[] = {
      {"a build running", &linked, 2, kApiBuildRunning, 0, 2},
      {"no links", &unlinked, 0, kApiNoLinks, 0, 0},
      {"armed", &linked, 0, kApiDone, 1, 1},
      {"armed again", &linked, 1, kApiDone, 1, 1},
  };
  for (const Case& c : cases) {
    run.apiBuildState = c.buildState;
    std::int32_t links = 99, perPage = 99;
    EXPECT_EQ(Arm(::GetUIDRef(c.document->document()), &links, &perPage), c.status) << c.name;
    EXPECT_EQ(links, c.links) << c.name;
    EXPECT_EQ(perPage, c.status == kApiBuildRunning ? 0 : 1) << c.name;
    EXPECT_EQ(run.apiBuildState, c.stateAfter) << c.name;
  }
  // The last armed document wins; the unlinked one scanned earlier must not remain as the output.
  EXPECT_EQ(run.outputDocument, ::GetUIDRef(linked.document()));
  EXPECT_EQ(run.percentDone, 0);
  EXPECT_EQ(run.warningCodes[0], 0u);
  EXPECT_EQ(run.lastError, 0);
  EXPECT_EQ(run.missingRecordCount, 0);
  EXPECT_TRUE(OversetFrameList().empty());
  EXPECT_TRUE(ApiJobEntries().empty());
  // Arming clears the requested range, so a caller has to send its records after arming, as the
  // driver build test further down does.
  EXPECT_EQ(Globals().requestedFrom, 0);
  EXPECT_EQ(Globals().requestedTo, 0);
  EXPECT_EQ(run.rangeMode, 5);
  EXPECT_EQ(Globals().pullKind, 2);
  EXPECT_EQ(Globals().apiCopiesPerRecord, 1u);
  EXPECT_EQ(BuildJobSettings().texts[0], PMString(u"Job A"));
  EXPECT_EQ(BuildJobSettings().numbers[0], 7u);
  EXPECT_EQ(BuildJobSettings().texts[1], PMString());
}

TEST_F(ApiBuildOpsTest, AnInvalidDocumentReferenceArmsTheFrontDocument) {
  host::DocumentList& documents = test_.session().Documents();
  IDocument* front = documents.NewDocument();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(Arm(UIDRef()), kApiNoLinks);  // the front document was scanned
  EXPECT_EQ(GetRunState().outputDocument, ::GetUIDRef(front));
  // With this document closed no front one is left, and the same invalid reference now gives
  // kApiNoDocument and leaves the build unarmed.
  documents.CloseDocument(front);
  EXPECT_EQ(Arm(UIDRef()), kApiNoDocument);
  EXPECT_EQ(GetRunState().apiBuildState, 0);
}

TEST_F(ApiBuildOpsTest, ABuildStartsOnlyWhenArmedAndThenEntersTheSetupPhase) {
  RunState& run = GetRunState();
  // kApiBuildRunning is also the answer when nothing is armed: state 0 here and state 2 at the end
  // of the test both give it, and only state 1 lets a start through.
  EXPECT_EQ(Message().Send(kApiOpBuildDocumentFile), kApiBuildRunning);
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
  EXPECT_EQ(run.apiBuildState, 0);

  run.apiBuildState = 1;
  EXPECT_EQ(Message().Send(kApiOpBuildDocumentFile), kApiDone);
  EXPECT_EQ(GetRunState().phase, kRunPhaseSetup);
  EXPECT_EQ(Prefs().i32_22060, kRunModeFileBuildDoc);
  EXPECT_EQ(Globals().unattendedRun, 1);
  EXPECT_EQ(run.apiBuildState, 1);  // the setup makes it running
  // A second start finds no armed run.
  run.apiBuildState = 2;
  EXPECT_EQ(Message().Send(kApiOpBuildDocumentFile), kApiBuildRunning);
}

TEST_F(ApiBuildOpsTest, TheBuildStatusGivesTheRunsCountsAndAnswersItsLastError) {
  RunState& run = GetRunState();
  run.apiBuildState = 2;
  run.percentDone = 60;
  run.driverCounter1 = 1;
  run.driverCounter2 = 2;
  run.driverCounter3 = 3;
  run.warningCodes[0] = 401;
  run.warningCodes[1] = 402;
  run.missingRecordCount = 4;
  run.moduleDataFailures = 5;
  run.dataErrors = 6;
  run.lastError = -6099;
  // These lists live outside the run state, so they are emptied before the entries are counted and
  // again at the end, to keep them out of later tests.
  VORAClearOversetTextList();
  VORAClearOversetFrameList();
  VORAAddOversetFrameEntry(UIDRef(), 1);
  VORAAddOversetFrameEntry(UIDRef(), 2);
  VORAAddOversetTextEntry(UIDRef(), 3, "a", 1);

  // The driver flag is an input that the run stores, checked at the end as driverFlag1. The step
  // flag is 0 so that asking for the status does not also move the run on.
  std::uint8_t driverFlag = 4, stepFlag = 0;
  // Indexed by argument number to keep the table below readable, so slots 0 to 2 and 11 are never
  // sent. A11 is the separate array of warnings.
  std::int32_t values[15];  // A3 to A10 and A12 to A14, by their numbers
  std::fill(std::begin(values), std::end(values), 77);
  std::uint32_t warnings[10];
  std::fill(std::begin(warnings), std::end(warnings), 77u);
  std::uint32_t found = 77, missing = 77;
  Message message;
  message.Arg(1, &driverFlag).Arg(2, &stepFlag).Arg(11, warnings).Arg(15, &found).Arg(16, &missing);
  for (std::size_t n : {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14}) message.Arg(n, &values[n]);
  // The status of this operation is the run's last error, not kApiDone, even though all outputs
  // are filled in.
  EXPECT_EQ(message.Send(kApiOpGetBuildStatus), -6099);

  struct Output {
    std::size_t n;
    std::int32_t value;
  };
  // A6 is 2 for the two overset frames added above and A7 is 1 for the single overset text. The
  // other nonzero values are the numbers planted in the run state, such as A4 with the 60 percent.
  for (const Output& o :
       {Output{3, 2}, Output{4, 60}, Output{5, 0}, Output{6, 2}, Output{7, 1}, Output{8, 1},
        Output{9, 2}, Output{10, 3}, Output{12, 4}, Output{13, 5}, Output{14, 6}}) {
    EXPECT_EQ(values[o.n], o.value) << "A" << o.n;
  }
  EXPECT_EQ(warnings[0], 401u);
  EXPECT_EQ(warnings[1], 402u);
  // Just two warnings were set. The 0 in the third place replaces the filler 77, so the operation
  // writes past the last warning in use.
  EXPECT_EQ(warnings[2], 0u);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(run.driverFlag1, 4);
  VORAClearOversetTextList();
  VORAClearOversetFrameList();
}

TEST_F(ApiBuildOpsTest, TheStepFlagStaysAndRunsAnIdleTickPerCall) {
  std::int32_t ticks = 0;
  // Stands in for the idle step, counting the calls and handing the error code back unchanged.
  SetRunIdleStepForTesting([&ticks](std::int16_t err) {
    ++ticks;
    return err;
  });
  const std::uint8_t on = 1, off = 0;
  Message().Arg(2, &on).Send(kApiOpGetBuildStatus);
  Message().Send(kApiOpGetBuildStatus);  // the flag stays set
  EXPECT_EQ(ticks, 2);
  // The flag takes effect before the tick is decided: the message that turned it on already
  // ticked, and this one, which turns it off, does not. The count therefore stays at 2.
  Message().Arg(2, &off).Send(kApiOpGetBuildStatus);
  Message().Send(kApiOpGetBuildStatus);
  EXPECT_EQ(ticks, 2);
  // The installed function holds a reference to the local ticks, so it must be removed before the
  // test returns; a later status call would otherwise write to a dead variable.
  SetRunIdleStepForTesting({});
}

// 550, 560, 562 and 567 in the order a pass's sender calls them, with the state each finds.
TEST_F(ApiBuildOpsTest, TheDocumentPassOperationsPrepareStartAndReportAPass) {
  host::DocumentList& documents = test_.session().Documents();
  host::testing::DocumentBuilder given(1);
  EngineGlobals& g = Globals();
  RunState& run = GetRunState();
  const std::int32_t zero = 0, two = 2, three = 3, minus = -1;
  const UIDRef none;
  const UIDRef givenRef = ::GetUIDRef(given.document());

  struct Case {
    const char* name;
    std::int32_t opcode;
    // A null pointer stands for an argument that is not given, which is how the "missing last" row
    // is made.
    const void* a1;
    const void* a2;
    std::uint8_t running;  // docPassRunning before the call
    std::int32_t status;
    std::int32_t passCountAfter;
  };
  // The rows build on each other and must keep their order: preparing brings the pass count to 1,
  // range messages leave it alone whether taken or refused, and the start raises it to 2. The
  // range 3 to 3 is the last one accepted, so it has to survive the four refused messages after
  // it.
  const Case cases[] = {
      {"550 with a document", kApiOpPrepareDocumentPass, &givenRef, nullptr, 0, kApiDone, 1},
      {"560 in order", kApiOpSetPassPageRange, &two, &three, 0, kApiDone, 1},
      {"560 one page", kApiOpSetPassPageRange, &three, &three, 0, kApiDone, 1},
      {"560 reversed", kApiOpSetPassPageRange, &three, &two, 0, kApiBadRange, 1},
      {"560 negative", kApiOpSetPassPageRange, &minus, &two, 0, kApiBadRange, 1},
      {"560 missing last", kApiOpSetPassPageRange, &zero, nullptr, 0, kApiBadRange, 1},
      {"560 while running", kApiOpSetPassPageRange, &zero, &zero, 1, kApiBuildRunning, 1},
      {"562 while running", kApiOpStartDocumentPass, nullptr, nullptr, 1, kApiBuildRunning, 1},
      {"562", kApiOpStartDocumentPass, nullptr, nullptr, 0, kApiDone, 2},
  };
  for (const Case& c : cases) {
    g.docPassRunning = c.running;
    EXPECT_EQ(Message().Arg(1, c.a1).Arg(2, c.a2).Send(c.opcode), c.status) << c.name;
    EXPECT_EQ(run.passCount, c.passCountAfter) << c.name;
  }
  g.docPassRunning = 0;
  EXPECT_EQ(g.docPassDocument, givenRef);
  EXPECT_EQ(g.walkFirstPage, 3u);  // the last range taken
  EXPECT_EQ(g.walkLastPage, 3u);
  EXPECT_EQ(g.docPassPending, 1);
  EXPECT_EQ(g.unattendedRun, 1);

  // 550 again: all pages, the run's results reset, the assets kept; an invalid document is
  // the front one, and only without one is there no document.
  run.lastError = -6099;
  run.warningCodes[0] = 12;
  VORAAddOversetFrameEntry(UIDRef(), 1);
  // These switches are set so that the second prepare has something to turn off. Left on, they
  // would carry over into the new pass.
  g.batchRequested = 1;
  g.reportModeSwitch = 1;
  Prefs().docPassBatchMode = 1;
  IDocument* front = documents.NewDocument();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(Message().Arg(1, &none).Send(kApiOpPrepareDocumentPass), kApiDone);
  EXPECT_EQ(g.docPassDocument, ::GetUIDRef(front));
  EXPECT_EQ(Message().Send(kApiOpPrepareDocumentPass), kApiDone);  // A1 missing
  // Page range 0 to 0 means all pages; the 3 to 3 from the first pass must not limit this one.
  EXPECT_EQ(g.walkFirstPage, 0u);
  EXPECT_EQ(g.walkLastPage, 0u);
  EXPECT_EQ(g.pullKind, 1);
  EXPECT_EQ(g.pullDataSwitch, 1);
  EXPECT_EQ(g.batchRequested, 0);
  EXPECT_EQ(g.reportModeSwitch, 0);
  EXPECT_EQ(Prefs().docPassBatchMode, 0);
  EXPECT_EQ(run.lastError, 0);
  EXPECT_EQ(run.warningCodes[0], 0u);
  EXPECT_TRUE(OversetFrameList().empty());
  documents.CloseDocument(front);
}

TEST_F(ApiBuildOpsTest, APassWithoutADocumentOrAFrontOneIsNotPrepared) {
  RunState& run = GetRunState();
  const UIDRef none;
  EXPECT_EQ(Message().Arg(1, &none).Send(kApiOpPrepareDocumentPass), kApiNoDocument);
  EXPECT_EQ(Message().Send(kApiOpPrepareDocumentPass), kApiNoDocument);
  // A refused prepare does not count as a pass, whether the reference was invalid or A1 was left
  // out.
  EXPECT_EQ(run.passCount, 0);
}

TEST_F(ApiBuildOpsTest, ThePassStatusGivesThePassCountAndTheTextFrameProblems) {
  RunState& run = GetRunState();
  run.apiBuildState = 2;
  run.passCount = 2;
  run.percentDone = 30;
  run.lastError = -6100;
  VORAClearTextFrameProblemList();
  VORAClearOversetFrameList();
  // One overset frame against three text frame problems: A6 must come back as 3, which shows that
  // the pass status counts the problem list where the build status counts overset frames.
  VORAAddOversetFrameEntry(UIDRef(), 1);
  for (unsigned char page : {'1', '2', '3'}) {
    // A length byte of 1 followed by the page digit, so the three names differ.
    const unsigned char name[] = {1, page};
    VORAAddTextFrameProblemEntry(name);
  }
  const std::uint8_t driverFlag = 4;
  std::int32_t state = 77, percent = 77, frames = 77;
  EXPECT_EQ(Message()
                .Arg(1, &driverFlag)
                .Arg(3, &state)
                .Arg(4, &percent)
                .Arg(6, &frames)
                .Send(kApiOpGetPassStatus),
            -6100);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(percent, 30);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(run.driverFlag1, 0);  // A1 is not read
  VORAClearTextFrameProblemList();
  VORAClearOversetFrameList();
}

// A document with one linked frame, armed for a build.
class ApiBuildStartTest : public ApiBuildOpsTest {
 protected:
  // The linked frame is needed because arming refuses a document without links, and no start gets
  // past an unarmed build.
  void SetUp() override {
    ApiBuildOpsTest::SetUp();
    doc_.SetItemSlug(doc_.AddFrame(PMRect(36, 36, 136, 136)),
                     {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("1", "Name")}});
  }
  std::int32_t ArmDocument() { return Arm(::GetUIDRef(doc_.document())); }

  host::testing::DocumentBuilder doc_{1};
  // Must be declared before driver_, whose initializer installs a module through it; members are
  // built in the order of their declaration. The driver's own messages to the engine go through
  // ModuleApiDispatch.
  host::testing::FakeModules modules_{test_.session()};
  host::testing::FakeOutputDriver driver_{modules_.Install(ModuleInterfaceID(kModuleZrkC)),
                                          kModuleZrkC,
                                          [](ModuleMessage& m) { ModuleApiDispatch(&m); }};
};

TEST_F(ApiBuildStartTest, EachStartNeedsAnArmedBuildAndADriverThatRegistered) {
  struct Case {
    std::int32_t opcode;
    std::int32_t runMode;
    std::uint32_t driver;  // 0: none needed
  };
  const Case cases[] = {
      {kApiOpBuildDocumentFile, kRunModeFileBuildDoc, 0},
      {kApiOpMergeIntoDocument, kRunModeMergeCurrentDocument, 0},
      {kApiOpBuildPreflightReport, kRunModePreflightReport, 0},
      {kApiOpBuildWithDriver11001, kRunModeDriverOutput, 11001},
      {kApiOpBuildWithDriver11007, kRunModeDriverOutput, 11007},
      {kApiOpBuildWithDriver11010, kRunModeDriverOutput, 11010},
      {kApiOpBuildWithDriver11011, kRunModeDriverOutput, 11011},
  };
  RunState& run = GetRunState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    run = RunState{};
    // A marker for the run mode. A start refused for lack of a driver must leave it as it is, and
    // a successful one must replace it.
    Prefs().i32_22060 = 0x20002;
    Prefs().i32_22548 = 0;
    // The rows with a driver get this answer too, although their driver has not been registered
    // yet, so arming is checked before the driver is looked up.
    EXPECT_EQ(Message().Send(c.opcode), kApiBuildRunning);  // not armed
    ASSERT_EQ(ArmDocument(), kApiDone);
    if (c.driver != 0) {
      EXPECT_EQ(Message().Send(c.opcode), kApiDriverNotRegistered);
      // A missing driver costs the caller its armed build. Registering alone is not enough
      // afterwards, which is why the document is armed a second time below.
      EXPECT_EQ(run.apiBuildState, 0);  // disarmed
      EXPECT_EQ(run.phase, kRunPhaseIdle);
      EXPECT_EQ(Prefs().i32_22060, 0x20002);
      driver_.Register(static_cast<std::int32_t>(c.driver), 0, "Fake");
      ASSERT_EQ(ArmDocument(), kApiDone);
    }
    EXPECT_EQ(Message().Send(c.opcode), kApiDone);
    EXPECT_EQ(run.phase, kRunPhaseSetup);
    EXPECT_EQ(Prefs().i32_22060, c.runMode);
    EXPECT_EQ(Prefs().i32_22548, static_cast<std::int32_t>(c.driver));
    EXPECT_EQ(Globals().unattendedRun, 1);
    // The start merely enters the setup phase and no idle tick follows here, so the phase is put
    // back by hand.
    run.phase = kRunPhaseIdle;
  }
}

TEST_F(ApiBuildStartTest, APreflightReportKeepsItsPathsAndOptionsForItsEnd) {
  ASSERT_EQ(ArmDocument(), kApiDone);
  // Fills a whole path slot without leaving room for the terminating zero. Such a path is dropped
  // rather than cut short, so the folder stays empty while the message still succeeds.
  const std::string tooLong(kEnginePathSize, 'x');
  // The option is sent unsigned and kept signed, so 0xFFFFFFFF reads back as -1.
  const std::uint32_t option = 0xFFFFFFFF;
  const std::uint8_t flag = 0, save = 1;
  EXPECT_EQ(Message()
                .Arg(1, "C:\\reports\\preflight.txt")
                .Arg(2, tooLong.c_str())
                .Arg(3, &option)
                .Arg(4, &flag)
                .Arg(5, &save)
                .Send(kApiOpBuildPreflightReport),
            kApiDone);
  EXPECT_EQ(GetRunState().preflightReportPath, PMString("C:\\reports\\preflight.txt"));
  EXPECT_TRUE(GetRunState().assetCopyFolder.IsEmpty());  // no end within a path slot
  EXPECT_EQ(Globals().assetCopyOption, -1);
  EXPECT_EQ(Globals().assetCopyDone, 0);
  EXPECT_EQ(Globals().savePreflightResults, 1);
  GetRunState().phase = kRunPhaseIdle;
}

// A driver build as a driver module drives it: it registers, arms the build with its copies
// and options, starts it and polls the status, which runs the idle task, until the build has
// ended; while the run message lasts it asks the engine about the page groups.
TEST_F(ApiBuildStartTest, ADriverBuildRunsThroughTheDriversMessagesToItsEnd) {
  driver_.Register(11001, 0, "Fake PDF");
  driver_.steps = 2;
  driver_.counters[0] = 4;
  std::vector<std::int16_t> during;
  // Runs inside the driver's run message and calls back into the engine while the build is under
  // way. Each call adds four values, the last of them the build state.
  driver_.duringRun = [&](host::testing::FakeOutputDriver&, std::int32_t) {
    std::uint32_t total = 9, inWindow = 9, usable = 9, group = 9, templatePage = 9;
    std::uint8_t overset = 9;
    const UIDRef document = GetRunState().outputDocument;
    during.push_back(VORAApiCountPageGroups(&document, 0, 1, &total, &inWindow, &usable));
    during.push_back(VORAApiGetPageGroupInfo(&document, 0, &overset, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr));
    during.push_back(VORAApiGetPageInfo(&document, 0, &group, &templatePage, nullptr, nullptr));
    during.push_back(static_cast<std::int16_t>(GetRunState().apiBuildState));
  };
  Prefs().i32_22060 = kRunModeFileBuildDoc;  // the last run was another kind
  Prefs().u8_26136 = 1;                      // the copies of the record-duplication dialog
  ASSERT_EQ(ArmDocument(), kApiDone);
  const std::uint32_t copies = 3;
  // The copies are sent before the record range, yet the list checked after the start has one
  // entry for each of the two records 2 and 3, so it follows the range sent later.
  ASSERT_EQ(Message().Arg(2, &copies).Send(kApiOpSetRecordCopies), kApiDone);
  const std::int32_t first = 2, last = 3, stacked = 1;
  const std::uint8_t noHeader = 0;
  ASSERT_EQ(Message()
                .Arg(1, &first)
                .Arg(2, &last)
                .Arg(3, &noHeader)
                .Arg(5, &stacked)
                .Send(kApiOpSetBuildOptions),
            kApiDone);
  ASSERT_EQ(Message().Send(kApiOpBuildWithDriver11001), kApiDone);
  // The page groups of records 2 and 3 each get the copies.
  EXPECT_EQ(GroupCopiesList(), (std::vector<std::uint32_t>{3, 3}));

  const std::uint8_t step = 1;
  std::int32_t state = -1, percent = -1, counter = -1;
  std::vector<std::int32_t> states;
  // Starting state at -1 lets the first poll happen, and the limit of 10 ends the loop with a
  // failed check instead of a hang if the build never returns to 0.
  for (int tick = 0; tick < 10 && state != 0; ++tick) {
    Message()
        .Arg(2, &step)
        .Arg(3, &state)
        .Arg(4, &percent)
        .Arg(8, &counter)
        .Send(kApiOpGetBuildStatus);
    states.push_back(state);
  }
  EXPECT_EQ(state, 0);
  EXPECT_EQ(counter, 4);  // written by the driver through the run's result pointers
  EXPECT_EQ(percent, 100);
  EXPECT_GE(states.size(), 2u);
  EXPECT_EQ(states.front(), 2);  // running once the setup ran
  // Has to stop the test on failure, because the next line reads element 0. The job settings are a
  // raw byte block, so its fields are read by offset.
  ASSERT_EQ(driver_.jobSettings.size(), 1u);
  const std::vector<unsigned char>& job = driver_.jobSettings[0].params;
  EXPECT_EQ(ReadBlockField<std::int32_t>(job.data(), kDriverJobRangeMode), 3);
  EXPECT_EQ(ReadBlockField<std::uint32_t>(job.data(), kServiceModuleCodeOffset), kModuleZrkC);
  EXPECT_EQ(ReadBlockField<std::uint8_t>(job.data(), kDriverJobApiRunFlag), 1);
  EXPECT_EQ(driver_.runs.size(), 2u);
  // Two run messages, matching the two steps set above, with four values each give 8. The build
  // states are at indexes 3 and 7.
  EXPECT_EQ(during.size(), 8u);
  for (std::size_t i = 3; i < during.size(); i += 4) EXPECT_EQ(during[i], 2);  // while running
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
}

}  // namespace
