/*
 * Exercises the small functions that read and change the state of a run, on a document built in
 * memory. Most tests write fields of the RunState behind GetRunState, call a VORARun function,
 * then compare its answer and the fields afterwards. That state, the link problem list and the
 * link action double outlive a single test, so the tests that change them put them back before
 * they end. Output variables often start at a value the call would not write, which tells
 * "written" from "left alone".
 */
#include "run/run_queries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/engine_globals.h"
#include "core/module_gateway.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/engine_api.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_record_numbers.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"

namespace {

using host::testing::SlugTag;

// Members are constructed in declaration order, so the session exists before the document builder
// and is destroyed after it. Keep test_ above doc_.
class RunQueriesTest : public ::testing::Test {
 protected:
  // Goes through the item's IHierarchy to the child's UID and lets the builder turn that into a
  // full reference. The interface is used unchecked, so the item must have a hierarchy and the
  // index, counted from 0, must exist.
  UIDRef Child(const UIDRef& item, std::int32_t index) const {
    return doc_.Ref(InstantiateUID<IHierarchy>(item)->GetChildUID(index));
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
};

// Each kind of item goes in, and the frame around it must come out. An item with no frame above
// it, such as the group or the spread layer, comes back unchanged.
TEST_F(RunQueriesTest, ResolveFrameItemFindsTheFrameThatCarriesAnItem) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  const UIDRef content = doc_.AddContent(frame, PMRect(0, 0, 80, 80));
  const UIDRef group = doc_.AddGroup(PMRect(200, 0, 300, 100));
  const UIDRef member = doc_.AddFrameTo(group, PMRect(0, 0, 20, 20));
  const UIDRef textFrame = doc_.AddTextFrame(PMRect(0, 200, 100, 300), u"text", 0, 2);
  const UIDRef columns = doc_.ColumnsOf(textFrame);
  // Index 1 is the second column, so the lookup is tried on a column other than the first.
  const UIDRef column = Child(columns, 1);
  const UIDRef spreadLayer = doc_.SpreadLayer();

  struct Case {
    const char* what;
    UIDRef item;
    UIDRef expected;
  };
  const Case cases[] = {
      {"a graphic frame", frame, frame},
      {"its content", content, frame},
      {"a text frame", textFrame, textFrame},
      {"a text column", column, textFrame},
      {"a frame in a group", member, member},
      {"a group: no frame above", group, group},
      {"a spread layer: itself", spreadLayer, spreadLayer},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a result left from the previous case cannot satisfy the
    // next one.
    UIDRef found;
    VORAResolveFrameItem(&found, c.item);
    EXPECT_EQ(found, c.expected) << c.what;
  }
  VORAResolveFrameItem(nullptr, content);  // no out: nothing happens
}

TEST_F(RunQueriesTest, ControlBoxKindThroughTheEngineApi) {
  const UIDRef marked = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef plain = doc_.AddFrame(PMRect(20, 0, 30, 10));
  // The four slug bytes are a 32-bit number with the lowest byte first, so {5, 0, 0, 0} must be
  // read back as kind 5.
  doc_.SetItemSlug(marked, {{SlugTag("zrkG"), {5, 0, 0, 0}}});

  // 9 is neither of the two expected answers, so a later 0 or 1 shows that the call wrote the
  // flag.
  std::uint8_t isBox = 9;
  std::uint32_t kind = 0;
  EXPECT_EQ(VORAApiGetControlBoxKind(&marked, &isBox, &kind), 0);
  EXPECT_EQ(isBox, 1);
  EXPECT_EQ(kind, 5u);
  EXPECT_EQ(VORAApiGetControlBoxKind(&plain, &isBox, nullptr), 0);
  EXPECT_EQ(isBox, 0);
  // A null item is answered like an unmarked one: result 0 and flag 0. The flag was already 0
  // here, so this mainly shows that it does not become 1.
  EXPECT_EQ(VORAApiGetControlBoxKind(nullptr, &isBox, &kind), 0);
  EXPECT_EQ(isBox, 0);
  EXPECT_EQ(VORAApiGetControlBoxKind(&marked, nullptr, nullptr), 0);

  // Entry 1406 of the engine API hands its three arguments on.
  ModuleCallerRecord caller{};
  // The status and the message start with nonzero patterns, so the zeros expected after the
  // dispatch must have been written by it.
  SetCallerStatus(&caller, 0x5A5A);
  ModuleArgumentBlock args{};
  isBox = 9;
  kind = 0;
  args.slots[0].pointer = const_cast<UIDRef*>(&marked);
  args.slots[1].pointer = &isBox;
  args.slots[2].pointer = &kind;
  ModuleMessage message{0x5A5A5A5A, 1406, &caller, &args};
  ModuleApiDispatch(&message);
  EXPECT_EQ(message.result, 0);
  EXPECT_EQ(CallerStatus(&caller), 0);
  EXPECT_EQ(isBox, 1);
  EXPECT_EQ(kind, 5u);
}

// The getters write through their pointer and answer 1; the phase comes back itself.
TEST_F(RunQueriesTest, RunGettersReadTheRunStateAndTheOnePhase) {
  // This is a reference to the shared state, not a copy, so the counters changed by the calls
  // below can be read through it.
  RunState& run = GetRunState();
  run.startIndex = 9;
  run.headerOffset = 1;
  run.templatePageCount = 3;
  run.pageRuleCount = 2;
  EXPECT_EQ(VORARunGetPageRuleCount(), 2);
  std::int32_t first = 0;
  std::int32_t header = 0;
  std::int32_t pages = 0;
  EXPECT_EQ(VORARunGetFirstRecordNumber(&first), 1);
  EXPECT_EQ(VORARunGetHeaderOffset(&header), 1);
  EXPECT_EQ(VORARunGetTemplatePageCount(&pages), 1);
  // The stored start index counts from 0 and the reported record number from 1: index 9 is record
  // 10.
  EXPECT_EQ(first, 10);
  EXPECT_EQ(header, 1);
  EXPECT_EQ(pages, 3);
  // Each getter still answers 1 when given null, hence the sum of 3.
  EXPECT_EQ(VORARunGetFirstRecordNumber(nullptr) + VORARunGetHeaderOffset(nullptr) +
                VORARunGetTemplatePageCount(nullptr),
            3);

  for (std::int32_t phase : {kRunPhaseIdle, kRunPhaseSetup, kRunPhaseRunning, kRunPhaseReport}) {
    GetRunState().phase = phase;
    EXPECT_EQ(VORARunGetPhase(), phase);
  }
  GetRunState().phase = kRunPhaseIdle;

  // The answer is a constant 1, not the new count: two calls add up to 2, where running counts
  // would give 1 + 2 = 3.
  EXPECT_EQ(VORARunCountDataError() + VORARunCountDataError(), 2);
  EXPECT_EQ(VORARunCountModuleDataFailure(), 1);
  EXPECT_EQ(VORARunCountMissingRecord(), 1);
  EXPECT_EQ(run.dataErrors, 2);
  EXPECT_EQ(run.moduleDataFailures, 1);
  EXPECT_EQ(run.missingRecordCount, 1);
  run = RunState{};
}

// With no double installed the call answers 0 and leaves the output untouched, even with null
// arguments. With one, both the answer and the output come from the double.
TEST_F(RunQueriesTest, TheLinkActionIsNeverAskedUnlessADoubleStandsIn) {
  std::uint32_t answer = 9;
  EXPECT_EQ(VORARunAskLinkAction(&answer, nullptr, nullptr), 0);
  EXPECT_EQ(answer, 9u);
  const UIDRef item = doc_.AddFrame(PMRect(0, 0, 10, 10));
  // The double holds references to this test's locals, so it must be removed before the test
  // returns.
  SetRunAskLinkActionForTesting([&](std::uint32_t* out, const dbLinkRec*, const UIDRef* asked) {
    EXPECT_EQ(*asked, item);
    *out = 3;
    return 1;
  });
  EXPECT_EQ(VORARunAskLinkAction(&answer, nullptr, &item), 1);
  EXPECT_EQ(answer, 3u);
  SetRunAskLinkActionForTesting(nullptr);
  EXPECT_EQ(VORARunAskLinkAction(&answer, nullptr, &item), 0);
}

// The list has ten slots. The codes 7, 14 up to 70 fill it, so 21 is a repeat and is accepted with
// 0, while 99 would be the eleventh and is refused with 1.
TEST_F(RunQueriesTest, WarningCodesKeepTheirFirstOrderAndDropTheEleventh) {
  GetRunState() = RunState{};
  for (std::uint32_t code = 1; code <= 10; ++code) EXPECT_EQ(VORAAddRunWarningCode(code * 7), 0);
  // A code already listed keeps its slot; a new one finds no room.
  EXPECT_EQ(VORAAddRunWarningCode(21), 0);
  EXPECT_EQ(VORAAddRunWarningCode(99), 1);
  // Slot 2 must still hold 21, which shows that the repeat neither moved it nor added a second
  // copy.
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(GetRunState().warningCodes[i], (i + 1) * 7);
  GetRunState() = RunState{};
  EXPECT_EQ(VORAAddRunWarningCode(4), 0);
  EXPECT_EQ(VORAAddRunWarningCode(59438), 0);
  EXPECT_EQ(VORAAddRunWarningCode(4), 0);
  EXPECT_EQ(GetRunState().warningCodes[0], 4u);
  EXPECT_EQ(GetRunState().warningCodes[1], 59438u);
  // Three calls with two distinct codes fill two slots; the third stays at zero.
  EXPECT_EQ(GetRunState().warningCodes[2], 0u);
  GetRunState() = RunState{};
}

// The setters store what the run can work with and refuse, changing nothing, what would
// stall or break it.
TEST_F(RunQueriesTest, RunSettersRefuseValuesTheRunCannotWorkWith) {
  using Setter = std::int16_t (*)(std::int32_t);
  struct Case {
    const char* what;
    Setter set;
    // A pointer to member lets one loop check a different field for each setter.
    std::int32_t RunState::*field;
    std::int32_t value;
    std::int16_t stored;
    // The field's value after the call. For a refused value this is what the field held before:
    // the number seeded in the loop, or the RunState default where the loop seeds nothing.
    std::int32_t expected;
  };
  const Case cases[] = {
      {"current record 1", VORARunSetCurrentRecord, &RunState::currentIndex, 1, 1, 0},
      {"current record 5 of 5", VORARunSetCurrentRecord, &RunState::currentIndex, 5, 1, 4},
      {"current record 0", VORARunSetCurrentRecord, &RunState::currentIndex, 0, 0, 2},
      {"current record past the data", VORARunSetCurrentRecord, &RunState::currentIndex, 6, 0, 2},
      {"total steps within the data", VORARunSetTotalSteps, &RunState::totalSteps, 4, 1, 4},
      {"total steps past the data: the data", VORARunSetTotalSteps, &RunState::totalSteps, 9, 1, 5},
      {"negative total steps", VORARunSetTotalSteps, &RunState::totalSteps, -1, 0, 3},
      {"done steps up to the total", VORARunSetDoneSteps, &RunState::doneSteps, 3, 1, 3},
      {"done steps past the total", VORARunSetDoneSteps, &RunState::doneSteps, 4, 0, 1},
      {"negative done steps", VORARunSetDoneSteps, &RunState::doneSteps, -1, 0, 1},
      {"no groups per step", VORARunSetGroupsPerStep, &RunState::groupsPerStep, 0, 1, 0},
      {"negative groups per step", VORARunSetGroupsPerStep, &RunState::groupsPerStep, -2, 0, 7},
      {"records per page 2", VORARunSetRecordsPerPage, &RunState::recordsPerPage, 2, 1, 2},
      {"records per page 0", VORARunSetRecordsPerPage, &RunState::recordsPerPage, 0, 0, 1},
      {"range mode", VORARunSetRangeMode, &RunState::rangeMode, 5, 1, 5},
      {"sequence start", VORARunSetSequenceStart, &RunState::sequenceStart, 2, 1, 2},
      {"negative sequence start", VORARunSetSequenceStart, &RunState::sequenceStart, -1, 0, 0},
      {"negative sequence end", VORARunSetSequenceEnd, &RunState::sequenceEnd, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetRunState() = RunState{};
    RunState& run = GetRunState();
    // The expected values in the table depend on these seeds. With 5 records, record 5 becomes
    // index 4, record 6 is refused and index 2 stays, and 9 total steps are cut to 5.
    run.recordCount = 5;
    run.currentIndex = 2;
    run.totalSteps = 3;
    run.doneSteps = 1;
    run.groupsPerStep = 7;
    EXPECT_EQ(c.set(c.value), c.stored);
    EXPECT_EQ(run.*c.field, c.expected);
  }
  GetRunState() = RunState{};
  EXPECT_EQ(VORARunSetSingleRecordCheck(1), 1);
  EXPECT_EQ(GetRunState().singleRecordCheck, 1);
  GetRunState() = RunState{};
}

// The stored value 4 is shown in range mode 1, while modes 3 and 5 show 1. The raw getter gives 4
// in all three.
TEST_F(RunQueriesTest, RecordsPerPageAreTheDirectModesOnly) {
  RunState& run = GetRunState();
  run.recordsPerPage = 4;
  struct Case {
    std::int32_t rangeMode, shown;
  };
  for (const Case& c : {Case{1, 4}, Case{3, 1}, Case{5, 1}}) {
    run.rangeMode = c.rangeMode;
    std::int32_t perPage = 0, raw = 0;
    VORARunGetRecordsPerPage(&perPage);
    EXPECT_EQ(VORARunGetRecordsPerPageRaw(&raw), 1);
    EXPECT_EQ(perPage, c.shown) << c.rangeMode;
    EXPECT_EQ(raw, 4);
  }
  run = RunState{};
}

// The expected count of 1 holds only if the list is empty when the test starts, which is why it is
// cleared again at the end.
TEST_F(RunQueriesTest, LinkProblemsAreReadByIndexWithinTheList) {
  VORAAddLinkProblemEntry(PStr("C:\\art\\logo.tif"), PStr("3"), 2, 9);
  std::uint32_t count = 0;
  EXPECT_EQ(VORARunGetLinkProblemCount(&count), 1);
  EXPECT_EQ(count, 1u);
  Str255 path = {}, page = {};
  std::uint32_t state = 0, value = 0;
  EXPECT_EQ(VORARunGetLinkProblem(0, path, page, &state, &value), 1);
  // These are Pascal strings: byte 0 holds the length and the text starts at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(path) + 1, path[0]), "C:\\art\\logo.tif");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(page) + 1, page[0]), "3");
  EXPECT_EQ(state, 2u);
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(VORARunGetLinkProblem(0, nullptr, nullptr, nullptr, nullptr), 1);
  // Zeroed so that the two refused reads can be seen to write nothing. Index 1 equals the count
  // and is therefore already outside the list.
  state = 0;
  EXPECT_EQ(VORARunGetLinkProblem(1, path, page, &state, &value), 0);
  EXPECT_EQ(VORARunGetLinkProblem(-1, path, page, &state, &value), 0);
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(VORARunGetFontProblemCount(nullptr), 1);
  VORAClearLinkProblemList();
  EXPECT_EQ(VORARunGetLinkProblemCount(&count), 1);
  EXPECT_EQ(count, 0u);
}

}  // namespace
