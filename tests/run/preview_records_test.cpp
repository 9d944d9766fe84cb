#include "run/preview_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/ddf_records.h"
#include "data/record_range.h"
#include "host/testing/test_session.h"
#include "run/run_state.h"

namespace {

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void SetName(unsigned char* out, const std::string& text) {
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

class PreviewRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetRunState();
    GetRunState().rangeFrom = 5;
    GetRunState().rangeTo = 9;
    GetRunState().currentIndex = 4;
  }
  void TearDown() override {
    ClearRecordList(&RecordRemapTable());
    GetRunState() = saved_;
  }
  void Remap(const std::vector<std::int32_t>& entries) {
    ClearRecordList(&RecordRemapTable());
    for (std::int32_t entry : entries)
      ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), entry));
  }

  host::testing::TestSession test_;
  RunState saved_;
};

TEST_F(PreviewRecordsTest, StepsAndJumpsStayInsideTheRange) {
  enum Op { kForward, kBack, kCanForward, kCanBack, kGoTo };
  struct Case {
    Op op;
    std::uint32_t n;
    std::int16_t result;
    std::int32_t currentAfter;
  };
  // Range 5 to 9, current index 4 (record 5) before each case.
  const Case cases[] = {
      {kBack, 1, 0, 4},
      {kCanBack, 1, 0, 4},
      {kBack, 0, 1, 4},
      {kForward, 4, 1, 8},
      {kCanForward, 4, 1, 4},
      {kForward, 5, 0, 4},
      {kCanForward, 5, 0, 4},
      {kGoTo, 10, 0, 4},
      {kGoTo, 9, 1, 8},
      {kGoTo, 5, 1, 4},
      {kGoTo, 4, 0, 4},
      {kGoTo, 0, 0, 4},
      {kForward, 0xFFFFFFFF, 0, 4},
  };
  for (const Case& c : cases) {
    GetRunState().currentIndex = 4;
    std::int16_t result = -1;
    switch (c.op) {
      case kForward:
        result = VORAPreviewStepRecord(c.n);
        break;
      case kBack:
        result = VORAPreviewStepBack(c.n);
        break;
      case kCanForward:
        result = VORAPreviewCanStepForward(c.n);
        break;
      case kCanBack:
        result = VORAPreviewCanStepBack(c.n);
        break;
      case kGoTo:
        result = VORAPreviewGoToRecord(c.n);
        break;
    }
    EXPECT_EQ(result, c.result) << "op " << c.op << " n " << c.n;
    EXPECT_EQ(GetRunState().currentIndex, c.currentAfter) << "op " << c.op << " n " << c.n;
  }
}

TEST_F(PreviewRecordsTest, ResettingTheStepsFollowsTheRangeMode) {
  struct Case {
    std::int32_t rangeMode;
    std::int32_t totalSteps;
  };
  for (const Case c : {Case{1, 6}, Case{3, 1}, Case{4, 1}, Case{5, 1}, Case{0, 17}, Case{2, 17}}) {
    RunState& run = GetRunState();
    run.rangeMode = c.rangeMode;
    run.recordsPerPage = 2;
    run.groupsPerStep = 3;
    run.totalSteps = 17;
    run.doneSteps = 4;
    VORAPreviewResetSteps();
    EXPECT_EQ(run.doneSteps, 0);
    EXPECT_EQ(run.totalSteps, c.totalSteps) << "range mode " << c.rangeMode;
  }
}

TEST_F(PreviewRecordsTest, TheNextSelectedRecordPassesOverSkippedPositions) {
  constexpr std::int32_t kSkip = kSkippedRecord;
  struct Case {
    std::vector<std::int32_t> table;
    std::uint32_t record;
    std::int32_t direction;
    std::uint16_t stop;
    std::uint32_t result;
  };
  const Case cases[] = {
      {{0, 1, kSkip, kSkip, 4, 5}, 3, 1, 0, 5},
      {{0, 1, kSkip, kSkip, 4, 5}, 5, 1, 0, 5},
      {{0, 1, kSkip, kSkip, 4, 5}, 4, -1, 0, 2},
      {{kSkip, kSkip, 2}, 2, -1, 0, 0xFFFFFFFF},
      {{0, kSkip, kSkip}, 2, 1, 0, 0xFFFFFFFF},
      // A record the selection maps elsewhere gives the mapped one.
      {{3, 0, 1}, 1, 1, 0, 4},
      // Without a selection every record is its own.
      {{}, 7, 1, 0, 7},
      // Without a direction a skipped position has no next record at once.
      {{0, kSkip, 2}, 2, 0, 0, 0xFFFFFFFF},
      {{0, kSkip, 2}, 1, 0, 0, 1},
      // A stop leaves the skipped position as it is.
      {{0, kSkip, 2}, 2, 1, 1, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    Remap(c.table);
    std::uint32_t record = c.record;
    const std::uint16_t stop = c.stop;
    EXPECT_EQ(VORAPreviewNextSelectedRecord(&record, c.direction, &stop), 0);
    EXPECT_EQ(record, c.result) << "record " << c.record << " direction " << c.direction;
  }
  Remap({0, kSkip, 2});
  std::uint32_t record = 2;
  VORAPreviewNextSelectedRecord(&record, 1, nullptr);
  EXPECT_EQ(record, 3u);
}

TEST_F(PreviewRecordsTest, AFieldShowsItsNameAndItsNumberInThreeDigits) {
  auto definition = std::make_unique<RecordDefinition>();
  std::memset(definition.get(), 0, sizeof(RecordDefinition));
  const std::uint16_t numbers[] = {7, 42, 123};
  std::vector<ExtractionRecord> records(3);
  for (std::size_t i = 0; i < 3; ++i) {
    std::memset(&records[i], 0, sizeof(ExtractionRecord));
    SetName(records[i].name, "Record " + std::to_string(i));
    SetName(records[i].field, "Field" + std::to_string(i));
    definition->body.fields[i].number = numbers[i];
    SetName(definition->body.fields[i].name, "Field" + std::to_string(i));
    definition->extractionRecords[i] = &records[i];
  }
  GetRunState().recordDefinition = definition.get();

  const char* texts[] = {"007", "042", "123"};
  for (std::int32_t i = 0; i < 3; ++i) {
    std::int32_t index = i;
    Str255 name;
    Str255 number;
    PMString value;
    std::uint16_t stop = 0;
    VORAPreviewGetRecord(&index, name, number, &value, 0, &stop, 0);
    EXPECT_EQ(index, i);
    EXPECT_EQ(Text(name), "Record " + std::to_string(i));
    EXPECT_EQ(Text(number), texts[i]);
  }

  // Past the last record: nothing, index -1; a negative index: nothing, index kept; an
  // error word in comes back untouched.
  std::int32_t index = 3;
  Str255 name;
  Str255 number;
  SetName(name, "old");
  EXPECT_EQ(VORAPreviewGetRecord(&index, name, number, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(name[0], 0);
  index = -4;
  EXPECT_EQ(VORAPreviewGetRecord(&index, name, number, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(index, -4);
  index = 0;
  SetName(name, "old");
  EXPECT_EQ(VORAPreviewGetRecord(&index, name, number, nullptr, 55, nullptr, 0), 55);
  EXPECT_EQ(Text(name), "old");
}

}  // namespace
