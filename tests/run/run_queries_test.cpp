#include "run/run_queries.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/engine_globals.h"
#include "core/module_gateway.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/engine_api.h"
#include "run/run_phase.h"
#include "run/run_record_numbers.h"
#include "run/run_state.h"

namespace {

using host::testing::SlugTag;

class RunQueriesTest : public ::testing::Test {
 protected:
  UIDRef Child(const UIDRef& item, std::int32_t index) const {
    return doc_.Ref(InstantiateUID<IHierarchy>(item)->GetChildUID(index));
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
};

TEST_F(RunQueriesTest, ResolveFrameItemFindsTheFrameThatCarriesAnItem) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  const UIDRef content = doc_.AddContent(frame, PMRect(0, 0, 80, 80));
  const UIDRef group = doc_.AddGroup(PMRect(200, 0, 300, 100));
  const UIDRef member = doc_.AddFrameTo(group, PMRect(0, 0, 20, 20));
  const UIDRef textFrame = doc_.AddTextFrame(PMRect(0, 200, 100, 300), u"text", 0, 2);
  const UIDRef columns = doc_.ColumnsOf(textFrame);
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
    UIDRef found;
    VORAResolveFrameItem(&found, c.item);
    EXPECT_EQ(found, c.expected) << c.what;
  }
  VORAResolveFrameItem(nullptr, content);  // no out: nothing happens
}

TEST_F(RunQueriesTest, ControlBoxKindThroughTheEngineApi) {
  const UIDRef marked = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef plain = doc_.AddFrame(PMRect(20, 0, 30, 10));
  doc_.SetItemSlug(marked, {{SlugTag("zrkG"), {5, 0, 0, 0}}});

  std::uint8_t isBox = 9;
  std::uint32_t kind = 0;
  EXPECT_EQ(VORAApiGetControlBoxKind(&marked, &isBox, &kind), 0);
  EXPECT_EQ(isBox, 1);
  EXPECT_EQ(kind, 5u);
  EXPECT_EQ(VORAApiGetControlBoxKind(&plain, &isBox, nullptr), 0);
  EXPECT_EQ(isBox, 0);
  EXPECT_EQ(VORAApiGetControlBoxKind(nullptr, &isBox, &kind), 0);
  EXPECT_EQ(isBox, 0);
  EXPECT_EQ(VORAApiGetControlBoxKind(&marked, nullptr, nullptr), 0);

  // Entry 1406 of the engine API hands its three arguments on.
  ModuleCallerRecord caller{};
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
  EXPECT_EQ(first, 10);
  EXPECT_EQ(header, 1);
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(VORARunGetFirstRecordNumber(nullptr) + VORARunGetHeaderOffset(nullptr) +
                VORARunGetTemplatePageCount(nullptr),
            3);

  for (std::int32_t phase : {kRunPhaseIdle, kRunPhaseSetup, kRunPhaseRunning, kRunPhaseReport}) {
    GetRunState().phase = phase;
    EXPECT_EQ(VORARunGetPhase(), phase);
  }
  GetRunState().phase = kRunPhaseIdle;

  EXPECT_EQ(VORARunCountDataError() + VORARunCountDataError(), 2);
  EXPECT_EQ(VORARunCountModuleDataFailure(), 1);
  EXPECT_EQ(VORARunCountMissingRecord(), 1);
  EXPECT_EQ(run.dataErrors, 2);
  EXPECT_EQ(run.moduleDataFailures, 1);
  EXPECT_EQ(run.missingRecordCount, 1);
  run = RunState{};
}

TEST_F(RunQueriesTest, TheLinkActionIsNeverAskedUnlessADoubleStandsIn) {
  std::uint32_t answer = 9;
  EXPECT_EQ(VORARunAskLinkAction(&answer, nullptr, nullptr), 0);
  EXPECT_EQ(answer, 9u);
  const UIDRef item = doc_.AddFrame(PMRect(0, 0, 10, 10));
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

TEST_F(RunQueriesTest, WarningCodesKeepTheirFirstOrderAndDropTheEleventh) {
  GetRunState() = RunState{};
  for (std::uint32_t code = 1; code <= 10; ++code) EXPECT_EQ(VORAAddRunWarningCode(code * 7), 0);
  // A code already listed keeps its slot; a new one finds no room.
  EXPECT_EQ(VORAAddRunWarningCode(21), 0);
  EXPECT_EQ(VORAAddRunWarningCode(99), 1);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(GetRunState().warningCodes[i], (i + 1) * 7);
  GetRunState() = RunState{};
  EXPECT_EQ(VORAAddRunWarningCode(4), 0);
  EXPECT_EQ(VORAAddRunWarningCode(59438), 0);
  EXPECT_EQ(VORAAddRunWarningCode(4), 0);
  EXPECT_EQ(GetRunState().warningCodes[0], 4u);
  EXPECT_EQ(GetRunState().warningCodes[1], 59438u);
  EXPECT_EQ(GetRunState().warningCodes[2], 0u);
  GetRunState() = RunState{};
}

}  // namespace
