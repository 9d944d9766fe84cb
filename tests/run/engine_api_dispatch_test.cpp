// The dispatcher over every entry of the opcode table: what a sender sees without a caller
// record, in a mode that is not available, and with every argument slot null; and the
// top-level requests about modules and product modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/idle_task.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/user_agent.h"
#include "run/api_slot_kinds.h"
#include "run/engine_api.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"
#include "tests/data/engine_state.h"
#include "ui/menus.h"

namespace {

// Every message's result starts at this value, so a result of 0 afterwards shows that the
// dispatcher wrote it and that it was not left over.
constexpr std::int32_t kPreset = 0x5A5A5A5A;
// Send turns this preset, when it is still in the record, into kUntouched. An operation that
// really answered 0x5A5A would therefore read as one that wrote nothing, so no expected answer may
// use that value.
constexpr std::int16_t kCallerPreset = 0x5A5A;
// The caller record's result as the sender preset it: the row writes no status.
constexpr std::int32_t kUntouched = std::numeric_limits<std::int32_t>::min();
// The status depends on more than the empty slots (files, the rules module, the walk); the
// row is still run, and must read its slots as its row names them.
constexpr std::int32_t kAnyStatus = kUntouched + 1;

// What each opcode answers in its caller record when every slot is null, in a session with
// the default definition current, no document open and no run: from the opcode table's
// result column and the operations' own failure rules.
const std::map<std::int32_t, std::int32_t> kNullSlotAnswers = {
    {59, kAnyStatus},   {302, kUntouched},  {305, kUntouched},  {401, kUntouched},
    {503, kAnyStatus},  {504, 0},           {506, -6026},       {508, -6005},
    {512, kAnyStatus},  {525, kAnyStatus},  {528, 0},           {529, 0},
    {530, 0},           {531, 0},           {532, 0},           {533, 0},
    {534, 0},           {537, -1},          {538, -1},          {539, kAnyStatus},
    {540, kAnyStatus},  {541, kAnyStatus},  {542, 1},           {543, 1},
    {545, kUntouched},  {546, 0},           {547, 1},           {548, kAnyStatus},
    {549, 0},           {550, -6005},       {553, 1},           {556, kUntouched},
    {557, -1},          {558, kAnyStatus},  {559, kAnyStatus},  {560, -6026},
    {561, 0},           {562, 0},           {566, kAnyStatus},  {567, kAnyStatus},
    {568, kAnyStatus},  {569, kUntouched},  {570, 0},           {571, 0},
    {572, 0},           {573, -6005},       {575, -1},          {576, 0},
    {577, 0},           {579, 1},           {580, 0},           {581, 0},
    {582, kAnyStatus},  {583, kAnyStatus},  {584, -6006},       {585, kUntouched},
    {586, 0},           {587, 0},           {588, -1},          {589, -1},
    {590, 0},           {591, 1},           {592, 1},           {593, kAnyStatus},
    {594, 0},           {595, 0},           {596, -6050},       {597, 1},
    {598, 1},           {599, kAnyStatus},  {609, kUntouched},  {610, 0},
    {611, -6005},       {612, 1},           {613, 0},           {614, 0},
    {615, 0},           {616, -1},          {617, -1},          {618, kAnyStatus},
    {619, kUntouched},  {1203, kAnyStatus}, {1204, 0},          {1205, 0},
    {1206, kAnyStatus}, {1207, kAnyStatus}, {1208, -6006},      {1209, kAnyStatus},
    {1210, -6022},      {1211, -6022},      {1212, -6022},      {1213, 0},
    {1214, -1},         {1216, 1},          {1217, 1},          {1218, -1},
    {1219, -1},         {1220, 0},          {1221, 0},          {1222, 0},
    {1223, 0},          {1229, 0},          {1230, 0},          {1231, 0},
    {1232, 0},          {1233, 1},          {1234, kAnyStatus}, {1235, kAnyStatus},
    {1237, 0},          {1238, -6006},      {1239, 0},          {1240, -6022},
    {1241, 1},          {1242, -6006},      {1244, -1},         {1246, -6022},
    {1248, -6022},      {1250, -6022},      {1251, -6070},      {1252, 0},
    {1253, 0},          {1254, -6072},      {1255, 0},          {1256, 0},
    {1257, 1},          {1258, -6072},      {1260, kAnyStatus}, {1261, 0},
    {1262, 0},          {1263, 0},          {1264, 0},          {1265, 0},
    {1266, 0},          {1267, 0},          {1268, -6050},      {1269, 0},
    {1270, -1},         {1271, -1},         {1272, 0},          {1273, 0},
    {1274, 0},          {1275, 0},          {1277, -6022},      {1278, 1},
    {1279, 0},          {1288, 0},          {1289, 0},          {1290, 0},
    {1291, 0},          {1292, 0},          {1293, 0},          {1294, 0},
    {1306, 0},          {1400, kUntouched}, {1401, kUntouched}, {1404, kAnyStatus},
    {1405, kAnyStatus}, {1406, 0},          {1407, 0},          {1408, 0},
    {2021, kUntouched}, {2024, kUntouched}, {2025, kUntouched},
};

// Top-level opcodes answer 0 without a caller record, where the other kinds answer -1.
bool IsTop(const ApiOpcodeEntry& entry) {
  return entry.kind == ApiDispatchKind::kTop;
}
// Rows of these two kinds run in a fixed product mode, 1 for kPricing and 0 for kVariable, and are
// refused with kApiModeUnavailable when that mode cannot be entered.
bool SwitchesMode(const ApiOpcodeEntry& entry) {
  return entry.kind == ApiDispatchKind::kVariable || entry.kind == ApiDispatchKind::kPricing;
}

// The two answers are kept apart because a failed operation still gives a message result of 0; its
// error code is found in status alone.
struct Sent {
  std::int32_t result;
  std::int32_t status;
};

// The list is a function-local static because the handler that fills it is a lambda without
// captures. It outlives each test, so SetUp empties it.
std::vector<ApiSlotMismatch>& Mismatches() {
  static std::vector<ApiSlotMismatch> list;
  return list;
}

// Members are destroyed in reverse order, so install_ goes before the user_ it points to, and
// test_ goes last. Keep that order when adding members.
class EngineApiDispatchTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body but still run TearDown, so TearDown must
  // cope with a half-finished setup.
  void SetUp() override {
    ddf_test::AddDefaultNames(test_);
    InitGlobals();
    SetDefaultPrefs(0);
    GetRunState() = RunState{};
    ASSERT_EQ(AllocIndexHeaderBuffer(0), 0);
    ASSERT_EQ(engine_state::SelectDefaultDefinition(), 0);
    // The dispatcher reports a pending error after a listed opcode, so one left by the setup would
    // add an alert that no test expects.
    ASSERT_EQ(Globals().errorWord, 0);
    Mismatches().clear();
    SetApiSlotMismatchHandlerForTesting(
        [](const ApiSlotMismatch& m) { Mismatches().push_back(m); });
  }
  // The menu handlers set by the tests capture a local vector by reference. They must be removed
  // here, since a later rebuild would otherwise write to a vector that no longer exists.
  void TearDown() override {
    SetApiSlotMismatchHandlerForTesting(nullptr);
    SetRebuildMenusForModeForTesting(nullptr);
    GetRunState() = RunState{};
    engine_state::ReleaseEngineState();
  }

  // The message's result and the caller record's result (kUntouched when still preset).
  static Sent Send(std::int32_t opcode, bool withCaller, ModuleArgumentBlock* args) {
    // A fresh record for each call keeps one opcode's status from being taken for the next one's.
    ModuleCallerRecord record{};
    SetCallerStatus(&record, kCallerPreset);
    ModuleMessage message{kPreset, opcode, withCaller ? &record : nullptr, args};
    ModuleApiDispatch(&message);
    // Without a caller the record is not handed to the dispatcher, so its preset is intact and the
    // returned status is kUntouched.
    const std::int32_t status = CallerStatus(&record);
    return {message.result, status == kCallerPreset ? kUntouched : status};
  }

  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  host::testing::TestSession test_;
  host::testing::DefaultButtonUser user_;
  host::ScopedUserAgent install_{&user_};
};

// Gives the area letter and the number of the read, such as A1, followed by the kind that the row
// holds for that slot.
std::string Describe(const ApiSlotMismatch& m) {
  return std::string("opcode ") + std::to_string(m.opcode) + " reads " + m.area +
         std::to_string(m.n) + " (row names " + ApiSlotKindName(m.slot.kind) + ")";
}

// For each slot row this sends the opcode without a caller, with a zeroed block, with no block
// and, for mode-bound rows, with the mode withdrawn. The mismatch handler records wrongly typed
// reads during all of these sends.
TEST_F(EngineApiDispatchTest, EveryEntryAnswersAsItsRowSays) {
  for (const ApiSlotRow& row : kApiSlotRows) {
    const std::int32_t opcode = row.opcode;
    SCOPED_TRACE(opcode);
    const ApiOpcodeEntry* entry = FindApiOpcode(opcode);
    ASSERT_NE(entry, nullptr);
    // Comparing addresses also catches an opcode listed twice: the lookup can return just one of
    // the two rows, so the other one fails here.
    ASSERT_EQ(FindApiSlotRow(opcode), &row);
    // This comes before at(), which would throw on a missing key instead of naming the opcode. A
    // new slot row therefore needs an entry in kNullSlotAnswers.
    ASSERT_TRUE(kNullSlotAnswers.count(opcode)) << "no expected answer for " << opcode;
    const std::int32_t expected = kNullSlotAnswers.at(opcode);

    // No caller record: -1 for an engine request, 0 for a top-level opcode.
    EXPECT_EQ(Send(opcode, false, nullptr).result, IsTop(*entry) ? 0 : -1);

    // Every slot null, with a zeroed block and without one: the row's answer.
    ModuleArgumentBlock block{};
    const Sent zeroed = Send(opcode, true, &block);
    // The result is 0 even for operations that fail. For opcode 506 the message result is 0 while
    // the caller's status is -6026.
    EXPECT_EQ(zeroed.result, 0);
    if (expected != kAnyStatus) {
      EXPECT_EQ(zeroed.status, expected);
    }
    const Sent none = Send(opcode, true, nullptr);
    EXPECT_EQ(none.result, 0);
    if (expected != kAnyStatus) {
      EXPECT_EQ(none.status, expected);
    }

    // A mode that is not available: -6023, and the operation's own answer never lands.
    if (SwitchesMode(*entry)) {
      const std::uint16_t wanted = entry->kind == ApiDispatchKind::kPricing ? 1 : 0;
      EngineGlobals& g = Globals();
      // The current mode has to be the other one, or no switch would be needed and nothing could
      // be refused. For a pricing row, wanted is 1, so productMode is set to 0 and mode 1 is made
      // unavailable.
      g.productMode = 1 - wanted;
      g.productModeAvailable[wanted] = 0;
      ModuleArgumentBlock again{};
      const Sent refused = Send(opcode, true, &again);
      EXPECT_EQ(refused.result, 0);
      EXPECT_EQ(refused.status, kApiModeUnavailable);
      // A refused switch must leave the engine in the mode it was in, not halfway into the wanted
      // one.
      EXPECT_EQ(g.productMode, 1 - wanted);
      // Availability is given back for the later rows, but productMode stays at 1 - wanted. A
      // mode-bound row of the same kind directly after this one thus begins with a switch that can
      // succeed.
      g.productModeAvailable[wanted] = 1;
    }
    // An operation may leave an error behind, which the next dispatch would report as its own.
    Globals().errorWord = 0;
  }
  // Mismatches are collected over the whole loop and added as non-fatal failures, so one run names
  // every wrong read instead of stopping at the first.
  for (const ApiSlotMismatch& m : Mismatches()) ADD_FAILURE() << Describe(m);
}

TEST_F(EngineApiDispatchTest, ReadsThatTheRowDoesNotNameAreReported) {
  // The mapping of a read's type to the kinds it may look at.
  using api_slot::S;
  struct Case {
    ApiSlot slot;
    ApiRead read;
    bool takes;
  };
  // Width matters for integers but sign does not: an I32 slot takes a std::uint32_t and refuses a
  // std::int16_t. A read as void is accepted for the Rect slot, yet refused for a slot that the
  // row leaves empty.
  const Case cases[] = {
      {S, ApiReadOf<const unsigned char>(), true},
      {S, ApiReadOf<char>(), false},
      {api_slot::Path, ApiReadOf<const char>(), true},
      {api_slot::U8, ApiReadOf<std::uint8_t>(), true},
      {api_slot::U16, ApiReadOf<std::uint8_t>(), false},
      {api_slot::I32, ApiReadOf<std::uint32_t>(), true},
      {api_slot::I32, ApiReadOf<std::int16_t>(), false},
      {api_slot::F64, ApiReadOf<double>(), true},
      {api_slot::F64, ApiReadOf<float>(), false},
      {api_slot::HS, ApiReadOf<PMString>(), true},
      {api_slot::HS, ApiReadOf<unsigned char>(), false},
      {api_slot::Ref, ApiReadOf<const UIDRef>(), true},
      {api_slot::Ref, ApiReadOf<UIDList>(), false},
      {api_slot::Out, ApiReadOf<char*>(), true},
      {api_slot::Out, ApiReadOf<std::uint32_t>(), false},
      {api_slot::Hdl, ApiReadOf<Handle>(), true},
      {api_slot::WarningCodes, ApiReadOf<std::uint32_t>(), true},
      {api_slot::Buf(6), ApiReadOf<std::uint32_t>(), false},
      {api_slot::Rec(16), ApiReadOf<UIDRef>(), false},
      {api_slot::Rec(16), ApiReadOf<std::uint64_t>(), false},
      {{}, ApiReadOf<void>(), false},
      {api_slot::Rect, ApiReadOf<void>(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ApiSlotKindName(c.slot.kind)) + " " +
                 std::to_string(static_cast<int>(c.read.cls)));
    EXPECT_EQ(ApiSlotTakes(c.slot, c.read), c.takes);
  }

  // Through ApiArgs: 1213 reads A1 as a u8 and nothing else.
  const ApiSlotRow* row = FindApiSlotRow(kApiOpShowAlerts);
  // Without a row ApiArgs checks nothing, so a failed lookup must stop the test here and not let
  // the reads below pass unchecked.
  ASSERT_NE(row, nullptr);
  ModuleArgumentBlock block{};
  const ApiArgs args(&block, row);
  // The slot is null and the returned pointer is ignored: the check looks at the type asked for,
  // not at the data. That is why null slots are enough in the test over all rows.
  args.Pointer<std::uint8_t>(1);
  EXPECT_TRUE(Mismatches().empty());
  // Each of these five reads must be reported once: A1 with the wrong width, A2 which the row
  // leaves empty, a flag, a value, and a slot number past the end. Naming A1 does not allow
  // Value(1), which belongs to area B.
  args.Pointer<std::uint32_t>(1);
  args.Pointer<std::uint8_t>(2);
  args.Flag(0);
  args.Value(1);
  args.Pointer<std::uint8_t>(kModuleArgumentSlotCount + 1);
  // The size is asserted because the lines below index entries 0 to 4.
  ASSERT_EQ(Mismatches().size(), 5u);
  EXPECT_EQ(Mismatches()[0].area, 'A');
  EXPECT_EQ(Mismatches()[0].slot.kind, ApiSlotKind::kInteger);
  EXPECT_EQ(Mismatches()[1].slot.kind, ApiSlotKind::kNone);
  EXPECT_EQ(Mismatches()[2].area, 'F');
  EXPECT_EQ(Mismatches()[3].area, 'B');
  EXPECT_EQ(Mismatches()[4].n, kModuleArgumentSlotCount + 1);
  // Made with a block only, nothing is checked.
  Mismatches().clear();
  // With the row given, this read of an unnamed slot would have been reported.
  ApiArgs(&block).Pointer<double>(3);
  EXPECT_TRUE(Mismatches().empty());
}

TEST_F(EngineApiDispatchTest, AfterOpenDataFileForARunTheUnattendedFlagIsClear) {
  for (bool withBlock : {false, true}) {
    // The flag is raised again on each pass, so the pass with a block cannot succeed on the
    // clearing done by the pass without one.
    Globals().unattendedRun = 1;
    ModuleArgumentBlock block{};
    EXPECT_EQ(Send(kApiOpOpenDataFileForRun, true, withBlock ? &block : nullptr).result, 0);
    EXPECT_EQ(Globals().unattendedRun, 0);
    Globals().errorWord = 0;
  }
}

TEST_F(EngineApiDispatchTest, APendingErrorIsReportedOnceWithItsArgumentAfterAnyListedOpcode) {
  // The argument text takes the place of ^1 in the message. With an empty argument the marker
  // stays in the shown text, as the case for opcode 528 expects.
  test_.session().Strings().Add(ErrorKey(kUnattendedDataFileErr), u"The data file ^1 is missing.");
  struct Case {
    std::int32_t opcode;
    bool withCaller;
    const char* argument;
    const char* shown;  // null: no alert
  };
  const Case cases[] = {
      {1274, true, "a.txt", "The data file a.txt is missing."},   // a request
      {1274, false, "b.txt", "The data file b.txt is missing."},  // without a caller record
      {528, true, "", "The data file ^1 is missing."},            // top-level, no argument
      {1263, true, "c.txt", "The data file c.txt is missing."},   // a mode switch refused below
      {600, true, "d.txt", nullptr},                              // outside the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    EngineGlobals& g = Globals();
    // Mode 0 is withdrawn while mode 1 is current, so opcode 1263 is refused. The pending error
    // must be shown all the same.
    if (c.opcode == 1263) {
      g.productMode = 1;
      g.productModeAvailable[0] = 0;
    }
    g.errorWord = kUnattendedDataFileErr;
    PStrCopy(g.errorArgText, PStr(c.argument));
    // The alert log grows over the cases, so each case compares with the count taken just before
    // its own send.
    const std::size_t before = Alerts().size();
    Send(c.opcode, c.withCaller, nullptr);
    if (c.shown) {
      ASSERT_EQ(Alerts().size(), before + 1);
      EXPECT_EQ(Alerts().back().text.GetUtf8String(), c.shown);
      EXPECT_EQ(g.errorWord, 0);
      // The first byte of the text is its length, so 0 means that the argument was cleared
      // together with the error.
      EXPECT_EQ(g.errorArgText[0], 0);
    } else {
      EXPECT_EQ(Alerts().size(), before);
      // An opcode outside the table shows nothing and leaves the error pending, so it is not lost.
      EXPECT_EQ(g.errorWord, kUnattendedDataFileErr);
    }
    // The case for opcode 600 leaves its error set and the one for 1263 changes the modes, so all
    // three fields are put back before the next case.
    g.errorWord = 0;
    g.productModeAvailable[0] = 1;
    g.productMode = 0;
  }
}

TEST_F(EngineApiDispatchTest, ProductModulesRegisterInEitherOrder) {
  // In these cases variable data (1400) ends in mode 0 whenever it registers last, even with 1
  // saved. Pricing (1401) ends in mode 1 if it is alone or if 1 was saved and it comes last; with
  // 0 saved and variable data already registered, mode 0 stays.
  struct Case {
    const char* name;
    std::uint16_t savedMode;  // the preferences' last product mode
    std::vector<std::int32_t> order;
    std::uint16_t mode;  // afterwards
  };
  const Case cases[] = {
      {"variable data, then pricing", 0, {1400, 1401}, 0},
      {"pricing, then variable data", 0, {1401, 1400}, 0},
      {"pricing alone", 0, {1401}, 1},
      {"restore the pricing mode", 1, {1400, 1401}, 1},
      {"restore the pricing mode, pricing first", 1, {1401, 1400}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitGlobals();
    SetDefaultPrefs(0);
    // Set after SetDefaultPrefs so that the defaults cannot replace the saved mode under test.
    Prefs().lastProductMode = c.savedMode;
    std::vector<std::uint16_t> rebuilds;
    SetRebuildMenusForModeForTesting([&](std::uint16_t mode) { rebuilds.push_back(mode); });
    EngineGlobals& g = Globals();
    g.productModeRegistered[0] = g.productModeRegistered[1] = 0;
    g.productModeAvailable[0] = g.productModeAvailable[1] = 0;
    // One settings block per mode, indexed by opcode - 1400: 1400 uses settings[0] and 1401 uses
    // settings[1].
    unsigned char settings[2][1508] = {};
    for (std::int32_t opcode : c.order) {
      ModuleArgumentBlock block{};
      block.slots[0].pointer = settings[opcode - 1400];
      // Raised before every registration, so the check below proves that each module clears it,
      // not just the first.
      g.panelLaidOut = 1;
      EXPECT_EQ(Send(opcode, false, &block).result, 0);
      EXPECT_EQ(g.panelLaidOut, 0);
    }
    EXPECT_EQ(g.productMode, c.mode);
    // The last rebuild has to match the final mode; earlier ones may have been for a mode that a
    // later registration replaced.
    EXPECT_EQ(rebuilds.back(), c.mode);
    for (std::int32_t opcode : c.order) {
      const int mode = opcode - 1400;
      EXPECT_EQ(g.productModeRegistered[mode], 1);
      EXPECT_EQ(g.productModeAvailable[mode], 1);
      // The engine keeps the address it was given, not a copy, so a module's settings block must
      // live as long as its mode is in use.
      EXPECT_EQ(g.productModeSettings[mode], settings[mode]);
    }
  }
}

TEST_F(EngineApiDispatchTest, ModulePresenceIsKeptAndTheStylesEnablerRebuildsTheMenusOnce) {
  struct Case {
    std::int32_t opcode;
    // A pointer to member lets one loop check a different preference field per case. Opcode 556
    // sets two fields and so appears twice.
    std::uint8_t PrefsBlock::*flag;
  };
  const Case cases[] = {
      {556, &PrefsBlock::reportModulePresentA}, {556, &PrefsBlock::reportModulePresentB},
      {569, &PrefsBlock::Use2DBarcodes},        {585, &PrefsBlock::PriceStylesInVariableData},
      {609, &PrefsBlock::HttpAssetsEnabled},    {619, &PrefsBlock::actionFrameRulesPresent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    Prefs().*c.flag = 0;
    Globals().menusBuilt = 1;
    EXPECT_EQ(Send(c.opcode, false, nullptr).result, 0);
    EXPECT_EQ(Prefs().*c.flag, 1);
    // Opcode 585 alone marks the menus as out of date; the other opcodes must leave them as built.
    EXPECT_EQ(Globals().menusBuilt, c.opcode == 585 ? 0 : 1);
  }

  // A mode other than 0 shows that the rebuild is given the current mode and not a default.
  Globals().productMode = 1;
  std::vector<std::uint16_t> rebuilds;
  SetRebuildMenusForModeForTesting([&](std::uint16_t mode) { rebuilds.push_back(mode); });
  EXPECT_EQ(Send(585, true, nullptr).status, kUntouched);
  // The request merely clears menusBuilt. The rebuild itself waits for the idle task, so nothing
  // may have happened yet.
  EXPECT_TRUE(rebuilds.empty());
  RunIdleTaskTick();
  // The first tick rebuilds and sets menusBuilt back to 1; the second must find nothing to do,
  // leaving a single entry in rebuilds.
  RunIdleTaskTick();
  EXPECT_EQ(rebuilds, std::vector<std::uint16_t>{1});
  EXPECT_EQ(Globals().menusBuilt, 1);
}

}  // namespace

#ifdef VTD_CHECK_API_SLOTS
// Sanitizer and fuzz builds stop at the first read of the wrong kind, naming it.
TEST(EngineApiSlotCheckDeathTest, AReadOfAnotherKindAbortsNamingTheOpcodeAndTheSlot) {
  // No fixture is used here, so no handler collects the mismatch and the read aborts.
  ModuleArgumentBlock block{};
  const ApiArgs args(&block, FindApiSlotRow(kApiOpShowAlerts));
  // EXPECT_DEATH runs the read in a child process and matches the text against its error output,
  // so the test goes on to the second read after the first has aborted.
  EXPECT_DEATH(args.Pointer<double>(1), "opcode 1213 reads A1 as a real of 8 bytes");
  EXPECT_DEATH(args.Value(2), "opcode 1213 reads B2, which its row does not name");
}
#endif
