#include "run/output_drivers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "host/db/persist.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/fake_output_driver.h"
#include "host/testing/test_session.h"
#include "run/api_build_ops.h"
#include "run/engine_api.h"
#include "run/run_engine_ops.h"
#include "run/run_phase.h"
#include "run/run_request.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"
#include "ui/menus.h"

namespace {

using host::testing::FakeModules;

// A parameter record that names the module of an output driver at byte 160.
struct DriverRecord {
  std::uint8_t bytes[200] = {};
  explicit DriverRecord(std::uint32_t moduleCode) {
    std::memcpy(bytes + kServiceModuleCodeOffset, &moduleCode, sizeof moduleCode);
  }
};

TEST(ServiceMessageTest, RoutesByOpcodeAndAnswersTheResultsLowWord) {
  host::testing::TestSession test;
  FakeModules modules(test.session());
  constexpr std::uint32_t kDriver = kModuleZrkW;
  std::vector<std::int32_t> presets;
  auto answer = [&](std::int32_t result) {
    return [&presets, result](ModuleMessage& message) {
      presets.push_back(message.result);
      return result;
    };
  };
  modules.Install(ModuleInterfaceID(kDriver))
      .On(kOutputDriverOpJobSettings, answer(0))
      .On(kOutputDriverOpRunJob, answer(0x10003));
  modules.Install(ModuleInterfaceID(kModuleCopyFit))
      .On(kCopyFitOpFirst, answer(5))
      .On(kCopyFitOpLast, answer(-7));

  DriverRecord driver(kDriver);
  int extra = 0;
  EXPECT_EQ(SendModuleServiceMessage(driver.bytes, &extra, kOutputDriverOpJobSettings), 0);
  EXPECT_EQ(SendModuleServiceMessage(driver.bytes, &extra, kOutputDriverOpRunJob), 3);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kCopyFitOpFirst), 5);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kCopyFitOpLast), -7);
  EXPECT_EQ(presets, (std::vector<std::int32_t>(4, kModuleResultUnanswered)));

  // Not delivered: an absent driver module, a driver message without its record, a
  // copy-fit message the module does not know (its preset stays).
  DriverRecord absent(kModuleZrkC);
  EXPECT_EQ(SendModuleServiceMessage(absent.bytes, nullptr, kOutputDriverOpJobSettings), -1);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kOutputDriverOpRunJob), -1);
  EXPECT_EQ(SendModuleServiceMessage(nullptr, nullptr, kCopyFitOpMethodName), -1);

  // Other opcodes are never sent.
  for (const std::int32_t opcode : {kServiceOp200, kServiceOp300, 305, 899, 915}) {
    SCOPED_TRACE(opcode);
    EXPECT_EQ(SendModuleServiceMessage(driver.bytes, nullptr, opcode), 0);
  }
  EXPECT_EQ(modules.Find(ModuleInterfaceID(kDriver))->Received().size(), 2u);
  EXPECT_EQ(modules.Find(ModuleInterfaceID(kModuleCopyFit))->Received().size(), 3u);
}

constexpr std::uint32_t kDriverModule = kModuleZrkC;
constexpr char kVippDatabase[] = "Xerox VIPP (Database Mode)";

std::string EntryName(const OutputDriverRecord& entry) {
  return std::string(reinterpret_cast<const char*>(entry.name + 1), entry.name[0]);
}

void Dispatch(ModuleMessage& message) {
  ModuleApiDispatch(&message);
}

class OutputDriversTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    modules_.emplace(test_.session());
    driver_.emplace(modules_->Install(ModuleInterfaceID(kDriverModule)), kDriverModule, Dispatch);
    SetAddOutputFormatMenuItemForTesting([this](std::uint32_t id) { menuItems_.push_back(id); });
    GetRunState() = RunState{};
    BuildJobSettings() = ApiJobSettings{};
    RememberedCaller() = 0;
  }
  void TearDown() override {
    SetAddOutputFormatMenuItemForTesting({});
    GetRunState() = RunState{};
    Globals().productMode = kProductModeVariableData;
    Globals().unattendedRun = 0;  // as the build's sender ends it
    driver_.reset();
    modules_.reset();
    SourceFixture::TearDown();
  }

  std::optional<host::testing::FakeModules> modules_;
  std::optional<host::testing::FakeOutputDriver> driver_;
  std::vector<std::uint32_t> menuItems_;
};

TEST_F(OutputDriversTest, RegistrationsFillTheDriverTable) {
  struct Registration {
    std::int32_t id;
    const char* name;
  };
  struct Entry {
    std::uint32_t id;
    std::string name;
    bool module;  // the driver's module code, else none
  };
  const std::string longName(70, 'L');
  const std::string placeholder = EntryName(Prefs().OutputDriverTable[0]);
  struct Case {
    const char* what;
    std::uint16_t productMode;
    std::vector<Registration> registrations;
    std::vector<Entry> entries;  // from entry 0 on; the rest free
    std::vector<std::uint32_t> menuItems;
  };
  const Case cases[] = {
      {"11011 twice overwrites entry 0",
       kProductModeVariableData,
       {{11011, "First"}, {11011, "Second"}},
       {{11011, "Second", true}},
       {11011, 11011}},
      {"any other id takes the first free entry",
       kProductModeVariableData,
       {{11001, "PDF"}, {11007, "PPML"}},
       {{1000, placeholder, false}, {11001, "PDF", true}, {11007, "PPML", true}},
       {11001, 11007}},
      {"in the pricing mode no menu item",
       kProductModePricing,
       {{11001, "PDF"}},
       {{1000, placeholder, false}, {11001, "PDF", true}},
       {}},
      {"2001 derives 1003; a later 11005 adds no second",
       kProductModeVariableData,
       {{2001, "VIPP"}, {11005, "VIPP DB"}},
       {{1000, placeholder, false}, {1003, kVippDatabase, false}, {11005, "VIPP DB", true}},
       {}},
      {"11005 derives 1003 in the next entry; a later 2001 keeps only its id",
       kProductModeVariableData,
       {{11005, "VIPP DB"}, {2001, "VIPP"}},
       {{1000, placeholder, false},
        {11005, "VIPP DB", true},
        {1003, kVippDatabase, false},
        {2001, "", false}},
       {}},
      {"3000 becomes 1009 without a module",
       kProductModeVariableData,
       {{3000, "Streamer"}},
       {{1000, placeholder, false}, {1009, "Xeikon PrintStreamer", false}},
       {}},
      {"a long name is cut to 63",
       kProductModeVariableData,
       {{11010, longName.c_str()}},
       {{1000, placeholder, false}, {11010, longName.substr(0, 63), true}},
       {11010}},
  };
  driver_->jobAnswer = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDefaultPrefs(0);
    menuItems_.clear();
    Globals().productMode = c.productMode;
    for (const Registration& r : c.registrations) driver_->Register(r.id, 0, r.name);
    for (std::size_t i = 0; i < kOutputDriverCount; ++i) {
      const OutputDriverRecord& entry = Prefs().OutputDriverTable[i];
      if (i >= c.entries.size()) {
        EXPECT_EQ(entry.driverId, 0u) << i;
        continue;
      }
      const Entry& want = c.entries[i];
      EXPECT_EQ(entry.driverId, want.id) << i;
      EXPECT_EQ(EntryName(entry), want.name) << i;
      EXPECT_EQ(entry.moduleCode, want.module ? kDriverModule : 0u) << i;
      EXPECT_TRUE(VORAOutputDriverRegistered(want.id));
      EXPECT_EQ(VORAFindOutputDriverByName(entry.name), want.id);
      // Only an entry naming a module takes a job.
      EXPECT_EQ(VORASendDriverJobSettings(want.id), want.module ? 0 : -1) << want.id;
    }
    EXPECT_EQ(menuItems_, c.menuItems);
  }
  EXPECT_FALSE(VORAOutputDriverRegistered(11003));
  // 305 registers as 302 does; without a record neither does anything.
  for (const std::int32_t opcode : {302, 305}) {
    ModuleMessage none{-1, opcode, nullptr, nullptr};
    ModuleApiDispatch(&none);
    EXPECT_EQ(none.result, 0);
  }
  EXPECT_FALSE(VORAOutputDriverRegistered(11003));
  ModuleCallerRecord record{};
  WriteBlockField<std::int32_t>(&record, kRegistrationDriverId, 11003);
  ModuleMessage message{-1, 305, &record, nullptr};
  ModuleApiDispatch(&message);
  EXPECT_EQ(message.result, 0);
  EXPECT_TRUE(VORAOutputDriverRegistered(11003));
  EXPECT_EQ(VORAFindOutputDriverByName(PStr("Nobody")), 0u);
}

TEST_F(OutputDriversTest, AFullTableDropsARegistrationAndStillSaves) {
  for (std::int32_t id = 5001; id <= 5009; ++id) driver_->Register(id, 0, "D");
  Prefs().u8_8701 = 9;  // saved with the dropped registration
  driver_->Register(5010, 0, "Dropped");
  EXPECT_FALSE(VORAOutputDriverRegistered(5010));
  // So is 11005's derived entry, for want of a next entry.
  Prefs().OutputDriverTable[9].driverId = 0;
  driver_->Register(11005, 0, "Last");
  EXPECT_EQ(Prefs().OutputDriverTable[9].driverId, 11005u);
  EXPECT_FALSE(VORAOutputDriverRegistered(1003));

  Prefs().OutputDriverTable[3].driverId = 0;
  Prefs().u8_8701 = 0;
  LoadPrefsFile();
  EXPECT_EQ(Prefs().OutputDriverTable[3].driverId, 5003u);
  EXPECT_EQ(Prefs().OutputDriverTable[9].driverId, 11005u);
  EXPECT_EQ(Prefs().u8_8701, 9);
}

TEST_F(OutputDriversTest, OutputFileNamesTakeTheAffixAndTheFormatsExtension) {
  const std::string longName(250, 'n');
  struct Case {
    std::uint32_t format;
    const char* part1;
    const char* part2;
    std::string name;
    std::uint16_t position;
    bool fullTable;  // ten entries, none for format 8
    std::string want;
    std::int16_t answer;
  };
  const Case cases[] = {
      {3, "A", "B", "Job", 2, false, "Job_A-B.pdf", 0},
      {3, "A", "B", "Job", 1, false, "A-B_Job.pdf", 0},
      {3, "", "", "Job", 2, false, "Job_.pdf", 0},
      {3, "", "B", "Job", 1, false, "B_Job.pdf", 0},
      {3, "A", "B", "Job", 0, false, "Job.pdf", 0},
      {0, "A", "", "Job", 2, false, "Job_A", 0},
      {8, "", "", "Job", 2, false, "Job_", 0},  // the first empty entry's extension
      {8, "", "", "Job", 2, true, "Job_", 1},
      {5, "", "", longName, 2, false, (longName + "_.ppml").substr(0, 255), 0},
  };
  for (const Case& c : cases) {
    SetDefaultPrefs(0);
    Prefs().u16_8686 = c.position;
    if (c.fullTable) {
      for (std::size_t i = 0; i < kOutputFormatExtensionCount; ++i) {
        if (Prefs().outputFormatExtensions[i].formatCode == 0)
          Prefs().outputFormatExtensions[i].formatCode = static_cast<std::int32_t>(20 + i);
      }
    }
    PStr name(c.name);
    EXPECT_EQ(VORAMakeOutputFileName(c.format, PStr(c.part1), PStr(c.part2), name), c.answer)
        << c.want;
    EXPECT_EQ(name.Text(), c.want);
  }
  EXPECT_EQ(VORAMakeOutputFileName(3, PStr("A"), PStr("B"), nullptr), 1);
  PStr name("Job");  // null parts count as empty
  EXPECT_EQ(VORAMakeOutputFileName(4, nullptr, nullptr, name), 0);
  EXPECT_EQ(name.Text(), "Job_.ps");
}

TEST_F(OutputDriversTest, TheCallerIsNotifiedOnceWithTheReplyBlock) {
  host::testing::FakeModule& caller = modules_->Install(ModuleInterfaceID(kModuleZrkD));
  std::vector<std::vector<unsigned char>> notices;
  caller.On(kModuleOpCompletionNotice, [&](ModuleMessage& m) {
    const auto* bytes = static_cast<const unsigned char*>(m.params);
    notices.emplace_back(bytes, bytes + 12);
    EXPECT_EQ(m.extra, nullptr);
    EXPECT_EQ(RememberedCaller(), 0u);  // forgotten before the notice goes
    return 0;
  });
  VORANotifyCallerModule(1, -5);  // nobody waits
  EXPECT_TRUE(caller.Received().empty());

  ModuleCallerRecord record{};
  record.callerModule = kModuleZrkD;
  RememberApiCaller(&record, 572);
  EXPECT_EQ(VORANotifyCallerModule(1, -6021), 0);
  VORANotifyCallerModule(0, 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(ReadBlockField<std::int32_t>(notices[0].data(), 0), -6021);
  EXPECT_EQ(ReadBlockField<std::int32_t>(notices[0].data(), 4), 572);
  EXPECT_EQ(notices[0][8], 1);
}

// The build start the engine API gives a driver, through the run's own functions.
std::int16_t StartDriverBuildStandIn(std::uint32_t driverId) {
  RunState& run = GetRunState();
  if (run.apiBuildState != 1) return kApiBuildRunning;
  std::int32_t error = VORAStartBuildDocument();
  if (error == 0 && !VORAOutputDriverRegistered(driverId)) error = -6021;
  if (error != 0) {
    run.apiBuildState = 0;
    return static_cast<std::int16_t>(error);
  }
  Prefs().i32_22548 = static_cast<std::int32_t>(driverId);
  Prefs().i32_22060 = kRunModeDriverOutput;
  Globals().unattendedRun = 1;
  Globals().unattendedRun = 1;
  run.phase = kRunPhaseSetup;
  return kApiDone;
}

TEST_F(OutputDriversTest, ADriverBuildHandsTheRunToTheRegisteredDriver) {
  ASSERT_NE(OpenData(WriteData("K1,Apple,1\r\nK2,Pear,2\r\nK3,Fig,3\r\n")), nullptr);
  Prefs().recordBaseOne = 0;  // no header record
  host::testing::DocumentBuilder doc(1);
  doc.SetItemSlug(doc.AddFrame(PMRect(36, 36, 136, 136)),
                  {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("1", "Name")}});
  const UIDRef document = ::GetUIDRef(doc.document());
  driver_->Register(11001, 0, "Fake PDF");
  driver_->steps = 3;
  driver_->status = 4;
  driver_->counters[0] = 10;
  driver_->counters[2] = 30;
  driver_->flags[1] = 1;
  std::vector<std::int32_t> answers;  // 539, 542, 543 on each step
  driver_->duringRun = [&](host::testing::FakeOutputDriver& d, std::int32_t) {
    ModuleArgumentBlock args{};
    std::uint32_t total = 99;
    args.slots[0].pointer = const_cast<UIDRef*>(&document);
    args.slots[1].pointer = &total;
    WriteBlockField<std::int32_t>(&args, kArgValuesOffset + 4, 10);  // B2: the window's end
    answers.push_back(d.Call(539, &args));
    answers.push_back(d.Call(542, &args));
    answers.push_back(d.Call(543, &args));
  };

  ModuleArgumentBlock arm{};
  PMString job(u"Job A");
  std::uint32_t number = 7;
  arm.slots[0].pointer = const_cast<UIDRef*>(&document);
  arm.slots[1].pointer = &job;
  arm.slots[2].pointer = &number;
  EXPECT_EQ(driver_->Call(kApiOpArmBuild, &arm), kApiDone);
  // A driver nobody registered: refused, and the build disarmed.
  EXPECT_EQ(StartDriverBuildStandIn(11007), -6021);
  EXPECT_EQ(GetRunState().apiBuildState, 0);
  EXPECT_EQ(driver_->Call(kApiOpArmBuild, &arm), kApiDone);
  ModuleArgumentBlock range{};
  const std::int32_t first = 2, last = 3;
  range.slots[0].pointer = const_cast<std::int32_t*>(&first);
  range.slots[1].pointer = const_cast<std::int32_t*>(&last);
  EXPECT_EQ(driver_->Call(kApiOpSetRecordRange, &range), kApiDone);
  ASSERT_EQ(StartDriverBuildStandIn(11001), kApiDone);

  std::int32_t ticks = 0;
  while (GetRunState().phase != kRunPhaseIdle && ticks < 10) {
    VORARunIdleStep(0);
    ++ticks;
  }
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
  ASSERT_EQ(driver_->jobSettings.size(), 1u);
  const std::vector<unsigned char>& settings = driver_->jobSettings[0].params;
  EXPECT_EQ(ReadBlockField<std::uint32_t>(settings.data(), kServiceModuleCodeOffset),
            kDriverModule);
  EXPECT_EQ(ReadBlockField<std::int32_t>(settings.data(), kDriverJobCurrentRecord), 2);
  EXPECT_EQ(ReadBlockField<std::int32_t>(settings.data(), kDriverJobLastRecord), 4);
  EXPECT_EQ(ReadBlockField<std::int32_t>(settings.data(), kDriverJobHeaderOffset), 0);
  EXPECT_EQ(settings[kDriverJobApiRunFlag], 1);
  const auto* text = ReadBlockField<PMString*>(settings.data(), kDriverJobTexts);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, PMString(u"Job A"));
  EXPECT_EQ(ReadBlockField<std::uint32_t>(settings.data(), kDriverJobTexts + 8), 7u);
  EXPECT_EQ(ReadBlockField<PMString*>(settings.data(), kDriverJobTexts + 16), nullptr);
  // Each step's block names only the driver's module.
  ASSERT_EQ(driver_->runs.size(), 3u);
  for (const std::vector<unsigned char>& block : driver_->runs) {
    std::vector<unsigned char> want(kDriverJobBlockSize, 0);
    WriteBlockField<std::uint32_t>(want.data(), kServiceModuleCodeOffset, kDriverModule);
    EXPECT_EQ(block, want);
  }
  // Driver output builds no pages of the plug-in's own: the page operations find none.
  EXPECT_EQ(answers, std::vector<std::int32_t>(9, kApiNothing));

  // The status after the end: the build is over and the driver's counters were kept.
  std::int32_t state = 9, percent = 0, counters[3] = {};
  ModuleArgumentBlock status{};
  status.slots[2].pointer = &state;
  status.slots[3].pointer = &percent;
  for (std::size_t n = 0; n < 3; ++n) status.slots[7 + n].pointer = &counters[n];
  EXPECT_EQ(driver_->Call(kApiOpGetBuildStatus, &status), GetRunState().lastError);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(percent, 100);
  EXPECT_EQ(counters[0], 10);
  EXPECT_EQ(counters[2], 30);
}

}  // namespace
