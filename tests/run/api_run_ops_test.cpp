#include "run/api_run_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "data/record_range.h"
#include "host/db/database.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "reports/item_data.h"
#include "run/font_check.h"
#include "run/page_map.h"
#include "run/placed_pictures.h"
#include "run/postscript_fonts.h"
#include "run/run_lists.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "run/template_document.h"
#include "tests/data/source_fixture.h"

namespace {

namespace fs = std::filesystem;
using host::AlertKind;

// What a waiting module heard in a completion notice: the reply block's result, opcode and
// flag.
struct Notice {
  std::uint32_t module;
  std::int32_t result;
  std::int32_t opcode;
  std::uint8_t flag;
  friend bool operator==(const Notice&, const Notice&) = default;
};
void PrintTo(const Notice& n, std::ostream* os) {
  *os << "{module " << n.module << ", result " << n.result << ", opcode " << n.opcode << ", flag "
      << int(n.flag) << "}";
}

// The argument block of a request, filled by slot.
struct Args {
  ModuleArgumentBlock block{};
  Args& Slot(std::size_t n, const void* pointer) {
    block.slots[n - 1].pointer = const_cast<void*>(pointer);
    return *this;
  }
  Args& Flag(std::size_t n, std::uint8_t value) {
    block.reserved[n] = value;
    return *this;
  }
  Args& Value(std::size_t n, std::int32_t value) {
    WriteBlockField<std::int32_t>(&block, kArgValuesOffset + 4 * (n - 1), value);
    return *this;
  }
};

class ApiRunOpsTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    modules_.emplace(test_.session());
    for (std::uint32_t code : {kModuleZrkC, kModuleZrkD, kModuleZRKf}) {
      modules_->Install(ModuleInterfaceID(code))
          .On(kModuleOpCompletionNotice, [this, code](ModuleMessage& m) {
            const auto* reply = static_cast<const unsigned char*>(m.params);
            notices_.push_back({code, ReadBlockField<std::int32_t>(reply, 0),
                                ReadBlockField<std::int32_t>(reply, 4), reply[8]});
            if (onNotice_) onNotice_();
            return 0;
          });
    }
    GetRunState() = RunState{};
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    RememberedCaller() = 0;
  }
  void TearDown() override {
    SetFontCheckForTesting({});
    VORAClearPlacedPictures();
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    modules_.reset();
    SourceFixture::TearDown();
  }

  // Sends the request as the module; answers the caller record's status.
  std::int32_t Send(std::int32_t opcode, std::uint32_t module, ModuleArgumentBlock* args,
                    ModuleCallerRecord* record = nullptr) {
    ModuleCallerRecord own{};
    ModuleCallerRecord& caller = record ? *record : own;
    caller.callerModule = module;
    SetCallerStatus(&caller, 0x5A5A);
    ModuleMessage message{0x5A5A5A5A, opcode, &caller, args};
    ModuleApiDispatch(&message);
    EXPECT_EQ(message.result, 0) << opcode;
    return CallerStatus(&caller);
  }
  std::int32_t Send(std::int32_t opcode, Args& args, std::uint32_t module = kModuleZrkC) {
    return Send(opcode, module, &args.block);
  }

  std::size_t AlertCount() { return test_.session().Alerts().Log().size(); }

  std::optional<host::testing::FakeModules> modules_;
  std::vector<Notice> notices_;
  std::function<void()> onNotice_;
};

TEST_F(ApiRunOpsTest, WithoutAWorkingCopyTheCallerHearsAtOnceAndALaterRequestReplacesIt) {
  host::testing::DocumentBuilder doc;
  UIDRef copy = doc.Root();
  Args close;
  close.Slot(1, &copy);
  EXPECT_EQ(Send(532, close, kModuleZrkD), kApiDone);
  EXPECT_FALSE(copy.IsValid());  // told that no copy is open
  UIDRef opened;
  Args open;
  open.Slot(1, &opened);
  // No copy was saved, so none can be opened: the notice carries the failure, and the
  // engine reports it.
  user_.PressButton(AlertKind::kError, 1);
  EXPECT_EQ(Send(531, open, kModuleZrkD), kApiDone);
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(notices_, (std::vector<Notice>{{kModuleZrkD, 0, 532, 0}, {kModuleZrkD, -1, 531, 0}}));

  // A request that ends later is waited for by its sender until another sender's request
  // comes first: only the second sender hears.
  notices_.clear();
  user_.PressButton(AlertKind::kError, 1);  // the template cannot be saved: no document
  Args none;
  EXPECT_EQ(Send(533, none, kModuleZrkC), kApiDone);
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(Send(532, close, kModuleZrkD), kApiDone);
  EXPECT_EQ(notices_, (std::vector<Notice>{{kModuleZrkD, 0, 532, 0}}));
  EXPECT_EQ(RememberedCaller(), 0u);
}

TEST_F(ApiRunOpsTest, CollectedFontsAreInTheFolderWhenTheCallerHearsOfThem) {
  host::testing::DocumentBuilder doc;
  const UIDRef sample = doc.AddFrame(PMRect(0, 0, 100, 40));
  const std::string exported = std::string(kFontResourceBegin) + "Alpha\r\nAAA\r\n" +
                               kFontResourceEnd + "\r\n" + kFontResourceBegin + "Beta\r\nBBB\r\n" +
                               kFontResourceEnd + "\r\n";
  source_test::WriteNative("C:\\data\\sample.eps", exported);
  std::error_code ec;
  platform::CreateFolders("C:\\fonts", ec);
  FontCheckForTesting fonts;
  fonts.check = [&](const UIDRef&, UIDRef* placed, std::int16_t err) {
    *placed = sample;
    return err;
  };
  fonts.exportEps = [](const UIDRef&, std::string* path, std::int16_t err) {
    *path = "C:\\data\\sample.eps";
    return err;
  };
  SetFontCheckForTesting(fonts);
  std::set<std::string> filesAtNotice;
  onNotice_ = [&] {
    for (const auto& entry : fs::directory_iterator(source_test::Native("C:\\fonts")))
      filesAtNotice.insert(entry.path().filename().string());
  };

  const UIDRef document = doc.Root();
  const char folder[] = "C:\\fonts";
  void* list = nullptr;
  std::uint32_t count = 0;
  Args args;
  args.Slot(1, &document).Slot(2, folder).Slot(3, &list).Slot(4, &count);
  EXPECT_EQ(Send(572, args, kModuleZrkD), kApiDone);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(filesAtNotice, (std::set<std::string>{"Alpha.pfa", "Beta.pfa"}));
  EXPECT_EQ(notices_, (std::vector<Notice>{{kModuleZrkD, 0, 572, 0}}));
  for (auto* node = static_cast<FoundFontNode*>(list); node;) {
    FoundFontNode* next = node->next;
    DisposePtr(node);
    node = next;
  }
}

TEST_F(ApiRunOpsTest, OutputFileNamesTakeTheFormatByName) {
  struct Case {
    const char* format;  // null: no slot
    const char* want;
  };
  for (const Case& c : {Case{"pdf", "Job_A-B.pdf"}, Case{"PostScript", "Job_A-B.ps"},
                        Case{"NATIVE", "Job_A-B.indd"}, Case{"None", "Job_A-B"},
                        Case{"Portable", "Job_A-B"}, Case{nullptr, "Job_A-B"}}) {
    std::optional<PStr> format;
    if (c.format) format.emplace(c.format);
    PStr part1("A"), part2("B"), name("Job");
    Args args;
    args.Slot(1, format ? format->bytes : nullptr).Slot(2, part1.bytes).Slot(3, part2.bytes);
    args.Slot(4, name.bytes);
    EXPECT_EQ(Send(538, args), kApiDone) << c.want;
    EXPECT_EQ(name.Text(), c.want);
  }
  // JDT has no extension of its own: the table's first open entry ends the search.
  EXPECT_EQ(OutputFormatCodeByName(PStr("jdt")), 8u);
  Args noName;
  EXPECT_EQ(Send(538, noName), kApiFailed);
}

TEST_F(ApiRunOpsTest, ARecordRangeAppliedLeavesTheRunWhereTheDriverWantsIt) {
  GetRunState().recordCount = 10;
  GetRunState().pageMixFlag = 1;
  GetRunState().singleRecordCheck = 1;
  const std::int32_t margins[6] = {0x10000, 0x20000, 0x30000, 0x40000, 0x50000, 0x60000};
  std::uint32_t processed = 99;
  Args args;
  args.Value(1, 3).Value(2, 7).Value(3, 2).Value(4, 3).Flag(1, 1).Flag(2, 0);
  args.Slot(2, &processed);
  for (std::size_t n = 3; n <= 8; ++n) args.Slot(n, &margins[n - 3]);
  user_.PressButton(AlertKind::kError, 1);  // pages of records mixed with pages past the data
  EXPECT_EQ(Send(504, args), kApiDone);

  std::int32_t current = 0, done = -1, total = 0, perPage = 0, mode = 0;
  VORARunGetCurrentRecord(&current);
  VORARunGetDoneSteps(&done);
  VORARunGetTotalSteps(&total);
  VORARunGetRecordsPerPageRaw(&perPage);
  VORARunGetRangeMode(&mode);
  EXPECT_EQ((std::vector<std::int32_t>{current, done, total, perPage, mode}),
            (std::vector<std::int32_t>{3, 0, 4, 2, 3}));
  EXPECT_EQ(processed, 0u);
  EXPECT_EQ(Globals().recordPlacedPictures, 1);
  EXPECT_EQ(Globals().matchPlacedGeometry, 0);
  // Page margins 1 to 4 come from A4, A6, A3, A5; the inset's from A7 and A8.
  const std::int32_t* limits = Globals().overhangLimits;
  EXPECT_EQ((std::vector<std::int32_t>(limits, limits + 6)),
            (std::vector<std::int32_t>{0x20000, 0x40000, 0x10000, 0x30000, 0x50000, 0x60000}));
  EXPECT_EQ(GetRunState().singleRecordCheck, 0);  // the alert is given once

  Args window;
  window.Value(1, 2).Value(2, 5);
  EXPECT_EQ(Send(576, window), kApiDone);
  std::int32_t start = -1, end = -1;
  VORARunGetSequenceStart(&start);
  VORARunGetSequenceEnd(&end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
}

TEST_F(ApiRunOpsTest, RangePagesAreBuiltInStepsThatFitThePageLimit) {
  struct Case {
    std::uint8_t noLimit;
    std::int32_t pagesPerFile;
    std::uint8_t fit;
    std::int32_t most;
    std::int32_t groups;
  };
  for (const Case& c : {Case{1, 10, 1, 100, 84},   // 250 pages a file: (249 + 3) / 3
                        Case{0, 10, 1, 100, 4},    // (9 + 3) / 3
                        Case{0, 10, 1, 2, 2},      // no more than the sender allows
                        Case{0, 10, 0, 100, 1},    // not fitted
                        Case{0, 0, 1, 100, 1}}) {  // a step builds at least one group
    // Each build adds its pages: the next one starts from a template of three again.
    host::testing::DocumentBuilder doc(3);
    const UIDRef document = doc.Root();
    Prefs().u8_8692 = c.noLimit;
    Prefs().i32_8696 = c.pagesPerFile;
    Args args;
    args.Slot(1, &document).Value(1, c.most).Flag(2, c.fit);
    EXPECT_EQ(Send(573, args), kApiDone);
    std::int32_t groups = 0;
    VORARunGetGroupsPerStep(&groups);
    EXPECT_EQ(groups, c.groups) << c.pagesPerFile << " " << int(c.fit) << " " << c.most;
  }

  // With smart tags on, the build's walk of them is done once here.
  host::testing::DocumentBuilder doc(3);
  const UIDRef document = doc.Root();
  Prefs().trimLinkSelection = 1;
  Globals().smartTagsDone = 0;
  Args smart;
  smart.Slot(1, &document);
  EXPECT_EQ(Send(573, smart), kApiDone);
  EXPECT_EQ(Globals().smartTagsDone, 1);

  // Nothing to build into: no block, no document, or an item that is no document.
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));
  VORARunSetGroupsPerStep(7);
  EXPECT_EQ(Send(573, kModuleZrkC, nullptr), kApiNoDocument);
  for (const UIDRef* target : {static_cast<const UIDRef*>(nullptr), &frame}) {
    Args args;
    args.Slot(1, target).Flag(2, 1);
    EXPECT_EQ(Send(573, args), kApiNoDocument);
  }
  std::int32_t groups = 0;
  VORARunGetGroupsPerStep(&groups);
  EXPECT_EQ(groups, 7);
}

TEST_F(ApiRunOpsTest, APlacedPictureIsReadByTheItemsIndexWhileTheRunKeepsIt) {
  host::testing::DocumentBuilder doc;
  const UIDRef frame = doc.AddFrame(PMRect(100, 100, 300, 200));
  doc.AddContent(frame, PMRect(10, 20, 190, 90));
  ASSERT_EQ(RecordPlacedPicture(frame, PMString("C:\\pictures\\a.png"), 1, -1), 0);
  VORAPutGroupPictureIndex(frame, 0, 5);
  const PlacedPictureRecord record = PlacedPictures()[0];

  char* path = nullptr;
  std::int32_t childClass = 0;
  PMRect bounds;
  double values[4] = {};
  std::uint16_t flag = 0;
  Args args;
  args.Slot(1, &frame).Slot(2, &path).Slot(3, &childClass).Slot(4, &bounds).Slot(9, &flag);
  for (std::size_t i = 0; i < 4; ++i) args.Slot(5 + i, &values[i]);
  ASSERT_EQ(Send(575, args), kApiDone);
  ASSERT_NE(path, nullptr);
  EXPECT_STREQ(path, "C:\\pictures\\a.png");
  EXPECT_EQ(GetPtrSize(path), 18);
  DisposePtr(path);
  EXPECT_EQ(childClass, static_cast<std::int32_t>(record.childClass.Get()));
  EXPECT_NE(childClass, 0);
  EXPECT_EQ(bounds, record.childBounds);
  EXPECT_EQ(std::vector<double>(values, values + 4),
            std::vector<double>(record.childValues, record.childValues + 4));
  EXPECT_EQ(flag, 5);

  // The report phase empties the list while the item keeps its index.
  VORAClearPlacedPictures();
  path = nullptr;
  EXPECT_EQ(Send(575, args), kApiFailed);
  EXPECT_EQ(path, nullptr);
  const UIDRef unmarked = doc.AddFrame(PMRect(0, 0, 10, 10));
  args.Slot(1, &unmarked);
  EXPECT_EQ(Send(575, args), kApiFailed);
}

TEST_F(ApiRunOpsTest, TheResourceQuestionIsPutByFindingsAndByTheCallersCode) {
  struct Case {
    const char* what;
    std::uint32_t module;
    std::uint8_t ask;
    std::uint32_t fonts;
    std::uint32_t created;
    std::uint32_t withLinks;
    std::uint8_t countsOption;  // byte 8559
    std::optional<std::uint8_t> countsWanted;
    bool asked;
  };
  const Case cases[] = {
      {"a missing font", kModuleZrkC, 1, 1, 0, 0, 0, {}, true},
      {"not asked to ask", kModuleZrkC, 0, 1, 0, 0, 0, {}, false},
      {"created items for ZrkD", kModuleZrkD, 1, 0, 2, 0, 1, {}, true},
      {"created items for another", kModuleZRKf, 1, 0, 2, 0, 1, {}, false},
      {"linked items for ZRKf", kModuleZRKf, 1, 0, 0, 1, 1, {}, true},
      {"linked items for another", kModuleZrkC, 1, 0, 0, 1, 1, {}, false},
      {"counts off in the preferences", kModuleZrkD, 1, 0, 2, 0, 0, {}, false},
      {"counts not wanted", kModuleZrkD, 1, 0, 2, 0, 1, 0, false},
      {"counts wanted", kModuleZrkD, 1, 0, 2, 0, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices_.clear();
    for (std::uint32_t i = 0; i < c.fonts; ++i)
      VORAAddMissingFontEntry(PStr("Gone"), PStr(""), 0, 1);
    ResourceCheckCounts()[0] = c.created;
    ResourceCheckCounts()[1] = c.withLinks;
    Prefs().u8_8559 = c.countsOption;
    // The sender answers No.
    if (c.asked) user_.PressButton(AlertKind::kQuestion, 2);
    const std::size_t alerts = AlertCount();
    std::uint8_t answer = 9;
    std::uint8_t wanted = c.countsWanted.value_or(0);
    Args args;  // no document: the lists stand as they were filled
    args.Flag(0, c.ask).Slot(6, &answer).Slot(7, c.countsWanted ? &wanted : nullptr);
    EXPECT_EQ(Send(570, args, c.module), kApiDone);
    EXPECT_EQ(AlertCount() - alerts, c.asked ? 1u : 0u);
    const std::uint8_t no = c.asked ? 1 : 0;
    EXPECT_EQ(answer, no);
    EXPECT_EQ(notices_, (std::vector<Notice>{{c.module, 0, 570, no}}));
    std::uint32_t left = 9;
    VORARunGetFontProblemCount(&left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(ResourceCheckCounts()[0] + ResourceCheckCounts()[1], 0u);
  }
}

TEST_F(ApiRunOpsTest, ARangeIsMappedPastSkippedRecordsUnlessTheyAreKept) {
  // Positions 0..5 of the table: records 4, skipped, skipped, 7, skipped, 9.
  RecordList& table = RecordRemapTable();
  for (std::int32_t entry : {4, kSkippedRecord, kSkippedRecord, 7, kSkippedRecord, 9})
    ASSERT_TRUE(AppendRecordListEntry(&table, entry));
  Globals().effectiveFrom = 2;
  Globals().effectiveTo = 6;
  Prefs().i32_8560 = 3;
  Prefs().u16_26132 = 1;
  struct Case {
    std::int32_t first, last;
    std::optional<std::uint16_t> keep;
    std::int32_t wantFirst, wantLast;
  };
  for (const Case& c : {
           Case{2, 3, {}, 8, 5},    // forward to position 3, backward to position 0
           Case{2, 3, 0, 8, 5},     // a zero flag does not keep them either
           Case{2, 3, 1, -1, -1},   // kept: the skipped marks themselves
           Case{1, 6, {}, 5, 10},   // nothing skipped at either end
           Case{5, 5, {}, 10, 8},   // each end walks its own way
           Case{8, 9, {}, 8, 9},    // past the table: unchanged
           Case{0, -4, {}, 0, -4},  // before it: unchanged
       }) {
    std::int32_t first = c.first, last = c.last;
    std::int32_t effectiveFirst = 0, effectiveLast = 0, mode = 0;
    std::uint16_t labelSort = 0;
    std::uint16_t keep = c.keep.value_or(0);
    Args args;
    args.Slot(1, &first).Slot(2, &last).Slot(3, &effectiveFirst).Slot(4, &effectiveLast);
    args.Slot(5, &mode).Slot(6, &labelSort).Slot(7, c.keep ? &keep : nullptr);
    EXPECT_EQ(Send(1293, args), kApiDone);
    EXPECT_EQ(first, c.wantFirst) << c.first << ".." << c.last;
    EXPECT_EQ(last, c.wantLast) << c.first << ".." << c.last;
    EXPECT_EQ((std::vector<std::int32_t>{effectiveFirst, effectiveLast, mode, labelSort}),
              (std::vector<std::int32_t>{2, 6, 3, 1}));
  }
  // Every record skipped to the table's end: nothing is left to map to.
  std::int32_t first = 5, last = 5;
  Args args;
  args.Slot(1, &first).Slot(2, &last);
  table.count = 5;
  EXPECT_EQ(Send(1293, args), kApiDone);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, 8);
}

TEST_F(ApiRunOpsTest, TheDataFileOfAPassIsOpenedAsTheSenderNamesIt) {
  const std::string path = WriteData("K1,Apple,1\r\nK2,Pear,2\r\nK3,Fig,3\r\n");
  Prefs().recordBaseOne = 1;
  struct Case {
    std::int32_t opcode;
    std::uint8_t runFlagAfter;  // only the request that ends a run clears the flag
  };
  for (const Case& c : {Case{559, 1}, Case{1209, 0}}) {
    ModuleCallerRecord record{};
    WriteBlockField<std::uint16_t>(&record, kCallerHeaderFlag, 9);
    std::uint32_t count = 0;
    Args args;
    args.Slot(1, path.c_str()).Slot(2, &count);
    EXPECT_EQ(Send(c.opcode, kModuleZrkC, &args.block, &record), kApiDone) << c.opcode;
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(ReadBlockField<std::uint16_t>(&record, kCallerHeaderFlag), 1);
    EXPECT_EQ(ReadBlockField<std::uint16_t>(&record, kCallerCountError), 0);
    EXPECT_EQ(ReadBlockField<std::uint32_t>(&record, kCallerCount), 0u);  // A2 takes it
    EXPECT_EQ(Globals().unattendedRun, c.runFlagAfter) << c.opcode;
  }
  Globals().unattendedRun = 0;
}

TEST_F(ApiRunOpsTest, TheRunLogIsStartedAfreshAndWrittenWhereTheSenderSays) {
  const std::string logPath = "C:\\data\\run.log";
  source_test::WriteNative(logPath, "old run\r\n");
  Args start;
  start.Slot(1, logPath.c_str());
  EXPECT_EQ(Send(1204, start), kApiDone);
  Args line, bare;
  const char text[] = "first line";
  const char ended[] = "second\n";
  line.Slot(1, text);
  EXPECT_EQ(Send(1214, line), kApiDone);
  line.Slot(1, ended);
  EXPECT_EQ(Send(1214, line), kApiDone);
  EXPECT_EQ(Send(1214, bare), kApiFailed);
  EXPECT_EQ(source_test::ReadNative(logPath), "first line\r\nsecond\n");

  // An empty path, or one no file can have, leaves no log.
  const std::string tooLong(kEnginePathSize + 10, 'x');
  for (const char* path : {"", tooLong.c_str()}) {
    Args args;
    args.Slot(1, path);
    EXPECT_EQ(Send(1204, args), path[0] ? kApiFailed : kApiDone);
    EXPECT_EQ(Globals().runLogPath, nullptr);
  }
  EXPECT_EQ(Send(1214, line), kApiDone);  // nowhere to write: nothing happens
}

TEST_F(ApiRunOpsTest, SmallRequestsAnswerWithoutTheirOptionalSlots) {
  host::testing::DocumentBuilder doc;
  const UIDRef item = doc.AddFrame(PMRect(0, 0, 10, 10));
  Args none;
  // A needed slot missing answers -1; an optional one is passed over.
  for (std::int32_t opcode : {537, 538, 559, 1209, 1214, 1218, 1219, 1260})
    EXPECT_EQ(Send(opcode, none), kApiFailed) << opcode;
  for (std::int32_t opcode : {576, 587, 614, 615, 1256, 1279, 1293, 1294})
    EXPECT_EQ(Send(opcode, none), kApiDone) << opcode;

  // Outputs cleared first are cleared without a document too.
  for (std::int32_t opcode : {59, 548, 1407}) {
    std::uint8_t out = 7;
    Args args;
    args.Slot(2, &out);
    Send(opcode, args);
    EXPECT_EQ(out, 0) << opcode;
  }
  std::uint16_t type = 7;
  Args extraction;
  extraction.Slot(2, &type);
  EXPECT_EQ(Send(1278, extraction), kApiNothing);
  EXPECT_EQ(type, 0);

  // The item's name round-trips.
  PStr name("Logo");
  Str255 read = {};
  Args set, get;
  set.Slot(1, &item).Slot(2, name.bytes);
  get.Slot(1, &item).Slot(2, read);
  EXPECT_EQ(Send(1218, set), 0);
  EXPECT_EQ(Send(1219, get), 0);
  EXPECT_EQ(source_test::Text(read), "Logo");
  const UIDRef document = doc.Root();
  UIDRef found;
  PStr otherCase("LOGO");
  Args find;
  find.Slot(1, &document).Slot(2, otherCase.bytes).Slot(4, &found);
  EXPECT_EQ(Send(1217, find), 0);
  EXPECT_EQ(found, item);

  // Pass-through: without an item the answer is 0.
  std::uint16_t passThrough = 7;
  Args pass;
  pass.Slot(2, &passThrough);
  EXPECT_EQ(Send(587, pass), kApiDone);
  EXPECT_EQ(passThrough, 0);

  // The PDF page to place in the item.
  const std::uint32_t pdfPage = 4;
  Args pdf;
  pdf.Slot(1, &item).Slot(2, &pdfPage);
  EXPECT_EQ(Send(1279, pdf), kApiDone);
  EXPECT_EQ(GetPDFPageNumber(item), 4);

  // The file whose definition is read again once it opens, and the flag taken back.
  const IDFile file = IDFile::FromUtf8("C:\\jobs\\a.indd");
  Args stored;
  stored.Slot(1, &file);
  EXPECT_EQ(Send(614, stored), kApiDone);
  EXPECT_EQ(Globals().storedFile, file);
  EXPECT_EQ(Globals().storedFileFlag, 1);
  EXPECT_EQ(Send(615, none), kApiDone);
  EXPECT_EQ(Globals().storedFileFlag, 0);

  // The group copies: none before a run collected them.
  const std::uint32_t* copies = reinterpret_cast<const std::uint32_t*>(&item);
  Args list;
  list.Slot(1, &copies);
  EXPECT_EQ(Send(1294, list), kApiDone);
  EXPECT_EQ(copies, nullptr);

  // The variable-data mode's flag and the mode itself.
  Prefs().u8_22056 = 1;
  std::uint16_t flag = 9, mode = 9;
  Args modeFlags;
  modeFlags.Slot(1, &flag).Slot(2, &mode);
  EXPECT_EQ(Send(1256, modeFlags), kApiDone);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(mode, 0);
}

}  // namespace
