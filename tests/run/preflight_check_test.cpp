#include "run/preflight_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/page_item_helpers.h"
#include "host/testing/document_builder.h"
#include "reports/item_data.h"
#include "reports/preflight_objects.h"
#include "run/preflight_results_seam.h"
#include "run/run_state.h"
#include "tests/data/source_fixture.h"

namespace {

using host::AlertKind;

// A document with frame links whose preflight results are stored in it.
class PreflightCheckTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    GetRunState() = RunState{};
    Globals().scanFrameLinks = 1;
    doc_.emplace();
    document_ = ::GetUIDRef(doc_->document());
    ASSERT_EQ(SetDocumentStringData(doc_->document(), PMString("{\"version\": 1}")), 0);
  }
  void TearDown() override {
    SetPreflightResultsSeamForTesting({});
    PreflightAssetEntries().clear();
    PreflightObjects().Clear();
    GetRunState() = RunState{};
    doc_.reset();
    SourceFixture::TearDown();
  }

  struct Outcome {
    std::int32_t code;
    std::uint8_t rerunAnswer, unusable;
  };
  Outcome Check() {
    const std::uint32_t from = 1, to = 3, perPage = 1, mode = 1;
    Outcome outcome{0, 9, 9};
    outcome.code = VORACheckPreflightInfo(&document_, &from, &to, &perPage, &mode,
                                          &outcome.rerunAnswer, &outcome.unusable);
    return outcome;
  }

  std::optional<host::testing::DocumentBuilder> doc_;
  UIDRef document_;
};

TEST_F(PreflightCheckTest, ProblemsAnswerTheirCodesAndAskWhetherToPreflightAgain) {
  struct Case {
    const char* what;
    std::int32_t readResult;
    bool collectFails;
    bool missingAsset;
    std::int32_t code;
    const char* message;  // in the question
    std::uint8_t unusable;
  } cases[] = {
      {"version", 1, false, false, -6093, "VersionErrorKey", 1},
      {"missing member", 2, false, false, -6092, "MissingErrorKey", 1},
      {"database", 3, false, false, -6094, "DatabaseErrorKey", 1},
      {"database modified", 4, false, false, -6095, "DatabaseModifiedErrorKey", 1},
      {"parse error", 5, false, false, -6091, "ParseErrorKey", 1},
      {"records not preflighted", 6, false, false, -6097, "RecordsNotPreflightedErrorKey", 1},
      {"another problem", 9, false, false, 9, "", 1},
      {"document modified", 0, true, false, -6096, "DocumentModifiedErrorKey", 1},
      {"missing assets", 0, false, true, -6098, "MissingAssetsWarningKey", 0},
  };
  test_.session().Strings().Add("0x1B9D00kVORAPreflightInfoErrorContinueKey",
                                u"Problem: ^0. Preflight again?");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetRunState().warningCodes[0] = 0;
    PreflightResultsSeam standIns;
    standIns.readPreflightResults = [&](const PMString&, const std::uint32_t* from,
                                        const std::uint32_t* to) {
      EXPECT_EQ(*from, 1u);
      EXPECT_EQ(*to, 3u);
      PreflightAssetEntries().clear();
      if (c.missingAsset)
        PreflightAssetEntries().push_back({PMString(), PMString("gone.jpg"), PMString(), 0});
      return c.readResult;
    };
    // Seven records of frames the document does not have: the list is not the document's.
    PreflightObjects().Clear();
    for (std::uint32_t n = 0; c.collectFails && n < 7; ++n) {
      PreflightObjectRecord record;
      record.frameUID = UID(900 + n);
      PreflightObjects().Append(std::move(record));
    }
    SetPreflightResultsSeamForTesting(standIns);
    user_.PressButton(AlertKind::kQuestion, 2, c.message[0] ? c.message : "Problem: . ");
    const Outcome outcome = Check();
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.rerunAnswer, 0);
    EXPECT_EQ(outcome.unusable, c.unusable);
    EXPECT_EQ(GetRunState().warningCodes[0], c.unusable ? 4u : 0u);
  }
}

TEST_F(PreflightCheckTest, NothingIsReadWithoutFrameLinksAndGoodResultsLeaveTheOutputs) {
  bool read = false;
  PreflightResultsSeam standIns;
  standIns.readPreflightResults = [&](const PMString&, const std::uint32_t*, const std::uint32_t*) {
    read = true;
    return 0;
  };
  SetPreflightResultsSeamForTesting(standIns);
  EXPECT_EQ(Check().code, 0);
  EXPECT_TRUE(read);
  const Outcome good = Check();
  EXPECT_EQ(good.rerunAnswer, 9);
  EXPECT_EQ(good.unusable, 9);

  read = false;
  Globals().scanFrameLinks = 0;
  const Outcome none = Check();
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.unusable, 1);
  EXPECT_FALSE(read);
}

TEST_F(PreflightCheckTest, ResultsThatAreMissingAreAnErrorAndAnUnattendedRunIsNotAsked) {
  host::testing::DocumentBuilder unchecked;
  document_ = ::GetUIDRef(unchecked.document());
  Globals().unattendedRun = 1;
  Globals().alertsAllowed = 0;
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.code, -6090);
  EXPECT_EQ(outcome.unusable, 1);
  Globals().unattendedRun = 0;
}

TEST_F(PreflightCheckTest, PreflightingAgainRunsTheRecordsAndTakesTheDialogsAnswer) {
  GetRunState().recordCount = 3;
  std::vector<std::uint8_t> steps;
  PreflightResultsSeam standIns;
  standIns.readPreflightResults = [](const PMString&, const std::uint32_t*, const std::uint32_t*) {
    return 6;
  };
  standIns.recordLoopStep = [&](std::uint8_t firstStep, std::int16_t*, std::uint16_t err) {
    steps.push_back(firstStep);
    EXPECT_EQ(GetRunState().outputDocument, document_);
    ++GetRunState().doneSteps;
    return err;
  };
  standIns.preflightReportDialog = [] { return std::uint8_t{7}; };
  SetPreflightResultsSeamForTesting(standIns);
  user_.PressButton(AlertKind::kQuestion, 1);
  GetRunState().snapshotTaken = 1;
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.code, -6097);
  EXPECT_EQ(outcome.rerunAnswer, 7);
  EXPECT_EQ(outcome.unusable, 0);
  EXPECT_EQ(steps, (std::vector<std::uint8_t>{1, 0, 0}));
  EXPECT_EQ(GetRunState().warningCodes[0], 0u);
  // The clean-up leaves nothing of the preflight run behind.
  EXPECT_EQ(GetRunState().outputDocument, UIDRef());
  EXPECT_EQ(GetRunState().doneSteps, 0);
  EXPECT_EQ(GetRunState().totalSteps, 0);
  EXPECT_EQ(GetRunState().snapshotTaken, 0);
}

TEST_F(PreflightCheckTest, ALoopStepThatDoesNoRecordEndsTheRerun) {
  GetRunState().recordCount = 3;
  int calls = 0;
  bool shown = false;
  PreflightResultsSeam standIns;
  // Would hang without the unchanged-counter rule: bounded, it aborts on its second call.
  standIns.recordLoopStep = [&](std::uint8_t, std::int16_t* abortFlag, std::uint16_t err) {
    if (++calls == 2) *abortFlag = 1;
    return err;
  };
  standIns.preflightReportDialog = [&] {
    shown = true;
    return std::uint8_t{1};
  };
  SetPreflightResultsSeamForTesting(standIns);
  std::uint8_t answer = 5;
  VORARerunPreflight(&document_, 1, 3, 1, 1, &answer);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GetRunState().abortFlag, 1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(answer, 5);
}

TEST_F(PreflightCheckTest, RecordsPerPageBelowOneCountAsOne) {
  GetRunState().recordCount = 3;
  std::vector<std::int32_t> perPage;
  PreflightResultsSeam standIns;
  standIns.recordLoopStep = [&](std::uint8_t, std::int16_t*, std::uint16_t err) {
    perPage.push_back(GetRunState().recordsPerPage);
    GetRunState().doneSteps = GetRunState().totalSteps;
    return err;
  };
  SetPreflightResultsSeamForTesting(standIns);
  for (std::uint32_t given : {0u, 2u}) {
    VORARerunPreflight(&document_, 1, 3, given, 1, nullptr);
  }
  EXPECT_EQ(perPage, (std::vector<std::int32_t>{1, 2}));
  // No data list: answer 1, no record.
  standIns.newPreflightData = [](std::int16_t) { return std::int16_t{347}; };
  SetPreflightResultsSeamForTesting(standIns);
  std::uint8_t answer = 0;
  VORARerunPreflight(&document_, 1, 3, 1, 1, &answer);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(perPage.size(), 2u);
}

}  // namespace
