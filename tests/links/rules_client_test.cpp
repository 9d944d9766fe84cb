/*
 * Exercises the rules client against a fake rules module that stands at the far end of its
 * messages. The fixture resets the shared globals, InstallRules routes messages to a handler that
 * copies the incoming blocks, and a test steers that handler through two maps keyed by opcode: one
 * holds result codes, the other code to run against the live message. Tests then call the client
 * and compare the copied blocks, the shared rule context, the run state and the alert log. A test
 * must call InstallRules before it expects messages, and must script an alert's button before the
 * call that raises the alert.
 */
#include "links/rules_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/item_page_info.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/pstring.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"
#include "host/doc/document.h"
#include "host/object/interface_ptr.h"
#include "host/resources/string_tables.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "host/ui/user_agent.h"
#include "run/page_map.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/run/page_groups.h"

namespace {

using host::AlertKind;

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment and no
// aliasing rule is broken. T must be trivially copyable. Nothing checks the range: offset plus
// sizeof(T) has to stay within the block, so an empty block must not be passed.
template <typename T>
T SlotAt(const std::vector<unsigned char>& block, std::size_t offset) {
  T value;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

// The first byte of a Pascal string is its length and the characters follow without a terminator:
// 5, R, o, u, n, d gives "Round", and a length of 0 gives an empty string.
std::string Text(ConstStr255Param s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A message as the rules module received it: its blocks copied at the time.
struct Received {
  std::int32_t opcode = 0;
  // The result field as it stood on arrival, before an action or answer could change it.
  std::int32_t preset = 0;
  // Stays empty when the message carried no block, which is how the tests tell "no block" from "a
  // block of zeros".
  std::vector<unsigned char> params;
  std::vector<unsigned char> extension;
};

class RulesClientTest : public ::testing::Test {
 protected:
  // The engine globals, preferences and string table outlive a single call, so known values are
  // put in place before any client code runs. The "^0" in the prefixes is where the rule name
  // goes: "Round" turns the first one into: Link rule "Round": . An alert is built as prefix, then
  // reason, then the continue prompt, which is why the prompt starts with a space and the prefixes
  // end with one.
  void SetUp() override {
    // Turns a complaint from the scripted user into a failure of the running test.
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    Globals() = EngineGlobals{};
    Prefs().recordBaseOne = 0;
    Prefs().RulesSharedFlag = 0;
    auto& strings = test_.session().Strings();
    strings.Add("0x1B9E00kVORALinkTypeRuleErrorWithName", u"Link rule \"^0\": ");
    strings.Add("0x1B9E00kVORABoxTypeRuleErrorWithName", u"Box rule \"^0\": ");
    strings.Add("0x1B9E00kVORAPageTypeRuleErrorWithName", u"Page rule \"^0\": ");
    strings.Add("0x1B9E00kVORAUnknownTypeRuleErrorWithName", u"Rule \"^0\": ");
    strings.Add("0x1B9E00kVORAGenericRuleManagerError", u"A rule failed: ");
    strings.Add("0x1B9E00kVORARuleErrorLaunchingExternalScript", u"no external script.");
    strings.Add("0x1B9E00kVORARuleErrorUnknown", u"unknown error.");
    strings.Add("0x1B9E00kVORARuleErrorInvalidVersion", u"wrong version.");
    strings.Add("0x1B9E00kVORARuleErrorVariableLinkNotDefined", u"no such link.");
    strings.Add("0x1B9E00kVORARuleErrorContinuePrompt", u" Continue?");
  }
  // The order matters. The fake modules go first because their handler captures this fixture. The
  // page map is freed before the run state is overwritten, since the run state is what leads to
  // the map. The check for unused button presses comes last, so an alert that was scripted but
  // never shown fails the test.
  void TearDown() override {
    modules_.reset();
    SetGetItemPageInfoForTesting(nullptr);
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    GetRunState().phase = kRunPhaseIdle;
    Globals() = EngineGlobals{};
    user_.VerifyAllConsumed();
  }

  // The rules module, answering each selector by the map (default: the preset stays).
  void InstallRules() {
    // The handler works in a fixed order: record, run the action, look up the answer. An entry in
    // answers_ wins over whatever the action put in m.result; without an entry, m.result is
    // returned, either as the client preset it or as the action changed it. Both maps are searched
    // at the time of the message, so a test may alter them between two calls.
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    modules_->InstallUnrouted(kModuleRulesEngine).OnEvery([this](ModuleMessage& m) {
      Received r;
      r.opcode = m.opcode;
      r.preset = m.result;
      if (m.params) {
        // Selector 2030 passes a block of the extension's size in the params position, so the
        // number of bytes to copy depends on the opcode.
        const std::size_t size = m.opcode == 2030 ? kRulesExtensionBlockSize : kRulesParamBlockSize;
        const auto* p = static_cast<unsigned char*>(m.params);
        r.params.assign(p, p + size);
      }
      if (m.extra) {
        const auto* e = static_cast<unsigned char*>(m.extra);
        r.extension.assign(e, e + kRulesExtensionBlockSize);
      }
      // Stored before the action runs, so the copy shows the block as it was sent, not as the
      // action left it.
      received_.push_back(r);
      auto action = actions_.find(m.opcode);
      if (action != actions_.end()) action->second(m);
      auto answer = answers_.find(m.opcode);
      return answer != answers_.end() ? answer->second : m.result;
    });
  }

  // Every frame stands on page index 4 of spread index 2.
  void FramesOnPage(std::uint32_t pageIndex, std::uint32_t spreadIndex) {
    // Replaces the page lookup for all frames. The indices count from zero, while the rule context
    // counts from one: (4, 2) shows up there as page 5 and spread 3. Either output pointer may be
    // null and is then skipped.
    SetGetItemPageInfoForTesting([pageIndex, spreadIndex](UIDRef*, std::uint32_t* page,
                                                          std::uint32_t* spread, StringPtr,
                                                          StringPtr, std::int16_t, std::int16_t,
                                                          std::int16_t, std::int16_t*) {
      if (page) *page = pageIndex;
      if (spread) *spread = spreadIndex;
    });
  }

  // Calls RunLinkRules with fixed names, so a test varies just the frame, the pull kind and the
  // record. The strings are all different, which makes a swapped argument visible in the context.
  std::int16_t RunLink(const UIDRef* frame, std::int16_t pullKind, std::uint32_t record = 7) {
    void* value = nullptr;
    std::int32_t length = 0;
    ExtractionRecord extraction{};
    // Six bytes are the length byte plus the five letters of "Price".
    std::memcpy(extraction.name, PStr("Price").bytes, 6);
    return RunLinkRules(frame, PStr("Round"), &value, &length, 0, nullptr, record, pullKind,
                        &extraction, PStr("12"), PStr("ByCity"), PStr("Euro"), 0);
  }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  // Declared after user_, whose address it holds, so it is destroyed before the user it points to.
  host::ScopedUserAgent install_{&user_};
  std::unique_ptr<host::testing::FakeModules> modules_;
  std::vector<Received> received_;
  // Result codes by opcode. Setting one hides a result that an action writes for the same opcode.
  std::map<std::int32_t, std::int32_t> answers_;
  // Code run against the live message, for tests that have to read or write through the pointers
  // in its block.
  std::map<std::int32_t, std::function<void(ModuleMessage&)>> actions_;
};

// --- The senders ----------------------------------------------------------------------------

struct Slot {
  // One expected field of a block: where it starts, what it holds and how many bytes it takes. The
  // default width suits pointers; UIDs, indices and counts are given as 4 and one flag as 2.
  std::size_t offset;
  std::uint64_t value;  // a pointer or a number, as its 8 bytes hold it
  std::size_t width = 8;
};

std::uint64_t P(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

// Sends each message once and checks the whole block, not just the filled slots: a byte outside
// the listed ones must be zero. A sender that writes a field at the wrong offset therefore fails
// twice, once for the missing value and once for the stray bytes.
TEST_F(RulesClientTest, EachSenderFillsItsSlotsAndNothingElse) {
  InstallRules();
  EngineGlobals& g = Globals();
  const PStr name("Prices");
  RuleRecord record;
  std::uint32_t flags = 0;
  // These variables serve as distinct addresses to look for in the blocks; their values do not
  // matter to the checks.
  int a = 0, b = 0, c = 0, d = 0;
  void* value = nullptr;
  std::int32_t length = 0;
  std::uint16_t type = 1;
  std::uint16_t preflight = 1;
  Str255 ruleName = {};
  auto* doc = reinterpret_cast<IDocument*>(&d);
  auto* model = reinterpret_cast<ITextModel*>(&c);
  auto* source = reinterpret_cast<OpenSourceRecord*>(&b);
  // The run selectors 2005, 2006 and 2007 pass the address of the one shared context in slot 136,
  // so a rule can read and change what the engine sees.
  const std::uint64_t context = P(&CurrentRuleContext());
  struct Case {
    const char* what;
    std::function<std::int32_t()> send;
    std::int32_t opcode;
    std::vector<Slot> params;  // empty with no block
    bool hasParams;
    std::vector<Slot> extension;
    bool hasExtension;
  };
  // The work blocks are the engine's own: their slots are checked for a value, not for
  // which one.
  const std::vector<Case> cases = {
      {"401", [] { return RulesMsg401Available(); }, 401, {}, false, {}, false},
      {"2000",
       [&] { return RulesMsg2000OpenEditor(name, &a); },
       2000,
       {{48, P(name.bytes)}, {64, P(&a)}},
       true,
       {},
       false},
      {"2001",
       [&] { return RulesMsg2001GetBoxRule(UIDRef(nullptr, UID(9)), &record, &a); },
       2001,
       {{104, 9, 4}, {128, P(&record)}},
       true,
       {{584, P(&a)}},
       true},
      {"2002",
       [&] { return RulesMsg2002GetPageRule(doc, 3, &record, &flags); },
       2002,
       {{32, 3, 4}, {88, P(doc)}, {128, P(&record)}},
       true,
       {{584, P(&flags)}},
       true},
      {"2003",
       [&] { return RulesMsg2003KeyChanged(UIDRef(nullptr, UID(9)), &a); },
       2003,
       {{104, 9, 4}, {128, P(&a)}},
       true,
       {},
       false},
      {"2004",
       [&] { return RulesMsg2004TagConverted(doc, 2, name); },
       2004,
       {{32, 2, 4}, {88, P(doc)}, {128, P(name.bytes)}},
       true,
       {},
       false},
      {"2005",
       [&] { return RulesMsg2005RunLinkRules(&value, &length, &type, &a, 1); },
       2005,
       {{0, P(&value)}, {8, P(&length)}, {16, P(&type)}, {136, context}, {152, P(&a)}, {160, 1}},
       true,
       {{584, P(&g.unattendedRun)}, {592, P(&g.alertsAllowed)}},
       true},
      {"2006",
       [&] { return RulesMsg2006RunBoxRules(source, &preflight, &a); },
       2006,
       {{0, P(&a)}, {136, context}, {144, P(source)}, {160, P(&preflight)}},
       true,
       {{584, P(&g.unattendedRun)}, {592, P(&g.alertsAllowed)}},
       true},
      {"2007",
       [&] { return RulesMsg2007RunPageRules(doc, 1); },
       2007,
       {{88, P(doc)}, {136, context}, {176, 1, 2}},
       true,
       {{584, P(&g.unattendedRun)}, {592, P(&g.alertsAllowed)}},
       true},
      {"2014",
       [&] { return RulesMsg2014SaveWithDocument(&a, &b); },
       2014,
       {{0, P(&a)}, {8, P(&b)}},
       true,
       {},
       false},
      {"2017",
       [&] { return RulesMsg2017GetRuleName(name, ruleName, &a, 4); },
       2017,
       {{36, 4, 4}, {40, P(&a)}, {48, P(name.bytes)}, {64, P(ruleName)}},
       true,
       {},
       false},
      {"2022",
       [&] { return RulesMsg2022Translate(model, 10, 5, &a, 3, name); },
       2022,
       {{36, 3, 4}, {64, P(name.bytes)}, {80, P(&a)}, {112, P(model)}, {120, 10, 4}, {124, 5, 4}},
       true,
       {{584, P(&g.unattendedRun)}, {592, P(&g.alertsAllowed)}},
       true},
      {"2023",
       [&] { return RulesMsg2023Translate(model, 10, 5, &a, 3, name); },
       2023,
       {{36, 3, 4}, {64, P(name.bytes)}, {80, P(&a)}, {112, P(model)}, {120, 10, 4}, {124, 5, 4}},
       true,
       {{584, P(&g.unattendedRun)}, {592, P(&g.alertsAllowed)}},
       true},
      {"2028", [] { return RulesMsg2028(); }, 2028, {}, false, {}, false},
      {"2029", [] { return RulesMsg2029(); }, 2029, {}, false, {}, false},
      {"2031",
       [] {
         // The lambda returns -1018 itself, so for this case it is the recorded message, not the
         // result, that tests the client.
         RulesSettingsChanged();
         return -1018;
       },
       2031,
       {},
       false,
       {},
       false},
      {"2032",
       [&] { return RulesMsg2032FrameUnlinked(UIDRef(nullptr, UID(9))); },
       2032,
       {{104, 9, 4}},
       true,
       {},
       false},
      {"2033",
       [&] { return RulesMsg2033PageCleared(doc, 6); },
       2033,
       {{32, 6, 4}, {88, P(doc)}},
       true,
       {},
       false},
      {"2034", [] { return RulesMsg2034PrefsReset(); }, 2034, {}, false, {}, false},
      {"2035",
       [&] { return RulesMsg2035Report(&a, &b, &c, &d); },
       2035,
       {{48, P(&a)}, {64, P(&b)}, {184, P(&c)}, {192, P(&d)}},
       true,
       {},
       false},
      {"2036",
       [&] { return RulesMsg2036Report(&a, &b); },
       2036,
       {{88, P(&a)}, {200, P(&b)}},
       true,
       {},
       false},
  };
  // Compares the listed slots, marks their bytes as expected, then requires zero everywhere else.
  // The slot {104, 9, 4} compares bytes 104 to 107 with 9 and marks them; bytes 108 to 111 are
  // then checked for zero unless another slot covers them.
  const auto check = [](const std::vector<unsigned char>& block, const std::vector<Slot>& slots,
                        std::vector<std::size_t> skip) {
    std::vector<bool> expected(block.size(), false);
    for (const Slot& s : slots) {
      std::uint64_t got = 0;
      // The copy fills the start of a zeroed 64-bit integer, so a 4-byte or 2-byte slot compares
      // correctly on a little-endian machine.
      std::memcpy(&got, block.data() + s.offset, s.width);
      EXPECT_EQ(got, s.value) << "at " << s.offset;
      for (std::size_t i = 0; i < s.width; ++i) expected[s.offset + i] = true;
    }
    // Work block slots must hold some pointer; their eight bytes are then left out of the zero
    // check.
    for (std::size_t at : skip) {
      EXPECT_NE(SlotAt<void*>(block, at), nullptr) << "work block at " << at;
      for (std::size_t i = 0; i < 8; ++i) expected[at + i] = true;
    }
    for (std::size_t at = 0; at < block.size(); ++at) {
      if (!expected[at]) {
        EXPECT_EQ(block[at], 0) << "at " << at;
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received_.clear();
    // No answer is set, so the fake hands back the preset. Getting -1018 here shows that the
    // sender returns the module's result, and the preset check below shows that the sender put the
    // value there itself.
    EXPECT_EQ(c.send(), -1018);
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(received_.size(), 1u);
    const Received& r = received_[0];
    EXPECT_EQ(r.opcode, c.opcode);
    EXPECT_EQ(r.preset, -1018);
    EXPECT_EQ(!r.params.empty(), c.hasParams);
    EXPECT_EQ(!r.extension.empty(), c.hasExtension);
    std::vector<std::size_t> work;
    // Slot 144 is a work block for 2005 and 2007, but for 2006 it carries the source record, so
    // there the work block sits at 152 alone.
    if (c.opcode == 2005) work = {144};
    if (c.opcode == 2006) work = {152};
    if (c.opcode == 2007) work = {144, 152};
    if (c.hasParams) check(r.params, c.params, work);
    if (c.hasExtension) check(r.extension, c.extension, {});
  }
}

// The state comes from the block and not from the message result: the fake returns the preset
// here, yet the call yields the 3 written into the block. With no module the state is 0 rather
// than an error code.
TEST_F(RulesClientTest, TheStateIsTheFirstWordOfItsAnswerBlock) {
  EXPECT_EQ(RulesMsg2030State(), 0);  // no module
  InstallRules();
  actions_[2030] = [](ModuleMessage& m) {
    const std::int32_t on = 3;
    std::memcpy(m.params, &on, sizeof on);
  };
  EXPECT_EQ(RulesMsg2030State(), 3);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].params.size(), kRulesExtensionBlockSize);
}

TEST_F(RulesClientTest, TheInitialisationCarriesTheNameTheRuleSetAndItsSize) {
  InstallRules();
  unsigned char ruleSet[12] = {1, 2, 3};
  const PStr name("Prices");
  // Slots 0 and 8 hold the addresses of variables that contain the rule set pointer and its size,
  // so one more step of indirection is needed. They are followed while the message is being
  // handled, because the recorded copy keeps the addresses and not what they point to.
  actions_[2015] = [&](ModuleMessage& m) {
    void** block = nullptr;
    std::uint32_t* size = nullptr;
    std::memcpy(&block, static_cast<unsigned char*>(m.params) + 0, sizeof block);
    std::memcpy(&size, static_cast<unsigned char*>(m.params) + 8, sizeof size);
    EXPECT_EQ(*block, ruleSet);
    EXPECT_EQ(*size, sizeof ruleSet);
  };
  answers_[2015] = -108;
  EXPECT_EQ(RulesMsg2015Init(name, ruleSet, sizeof ruleSet), -108);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(SlotAt<const unsigned char*>(received_[0].params, 48), name.bytes);
  // Bytes 16 to 47 lie between the two leading pointers and the name at 48 and must stay zero.
  for (std::size_t at = 16; at < 48; ++at) EXPECT_EQ(received_[0].params[at], 0) << at;
}

// --- The module absent ----------------------------------------------------------------------

TEST_F(RulesClientTest, WithoutTheModuleEverythingGoesOnWithoutRules) {
  // The code stays unrouted: without a test route nothing arrives.
  EXPECT_EQ(ModuleInterfaceID(kModuleRulesEngine), kInvalidInterfaceID);
  // The senders report the missing module as -1018, but the run functions below turn that into 0,
  // so a run carries on and no alert appears.
  EXPECT_EQ(RulesMsg2015Init(PStr("Prices"), nullptr, 0), -1018);
  EXPECT_EQ(RulesMsg401Available(), -1018);
  EXPECT_EQ(RunLink(nullptr, 1), 0);
  host::testing::DocumentBuilder doc(2);
  EXPECT_EQ(RunBoxRules(doc.AddFrame(PMRect(0, 0, 10, 10)), 1, nullptr, nullptr, 0), 0);
  EXPECT_EQ(RunPageRules(doc.document(), 1, 2, 0, 0, 1, nullptr, 0), 0);
  EXPECT_FALSE(IsRulesModulePresent());
  EXPECT_FALSE(IsRuleNameDefined(PStr("Round")));
  EXPECT_EQ(RulesMsg2030State(), 0);
  EXPECT_TRUE(test_.session().Alerts().Log().empty());
}

// --- The rule context -----------------------------------------------------------------------

TEST_F(RulesClientTest, TheLinkRuleContextTellsWhereAndWhatTheLinkIs) {
  InstallRules();
  FramesOnPage(4, 2);
  SetCurrentDbDefName(PStr("Prices"));
  struct Case {
    const char* what;
    bool frame;
    std::int16_t pullKind;
    std::int32_t templatePages;
    std::uint8_t header;
    std::uint32_t page, templatePage, spread, reported;
  };
  // The page is the index plus one, here 5. For pull kind 2 it is folded into the template: with
  // two template pages, (5 - 1) % 2 + 1 = 1; with five, 4 % 5 + 1 = 5. With no template pages
  // there is nothing to divide by and the page stays 5. Without a frame, page and spread are both
  // 1. A header record lowers the reported record from 7 to 6, while the record number itself
  // stays 7.
  const std::vector<Case> cases = {
      {"no frame", false, 1, 2, 0, 1, 1, 1, 7},
      {"a frame, pull kind 1", true, 1, 2, 0, 5, 5, 3, 7},
      {"pull kind 2, two template pages", true, 2, 2, 0, 5, 1, 3, 7},
      {"pull kind 2, five template pages", true, 2, 5, 0, 5, 5, 3, 7},
      {"pull kind 2, no template pages", true, 2, 0, 0, 5, 5, 3, 7},
      {"a header record", true, 1, 2, 1, 5, 5, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received_.clear();
    GetRunState().templatePageCount = c.templatePages;
    Prefs().recordBaseOne = c.header;
    // The frame has no database behind it. It serves as an identity to compare, which is enough
    // because the page lookup is replaced.
    const UIDRef frame(nullptr, UID(5));
    EXPECT_EQ(RunLink(c.frame ? &frame : nullptr, c.pullKind), 0);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].opcode, 2005);
    // The context keeps its contents after the call returns, so it can be inspected here.
    const RuleContext& ctx = CurrentRuleContext();
    EXPECT_EQ(ctx.recordNumber, 7u);
    EXPECT_EQ(ctx.reportedRecord, c.reported);
    EXPECT_EQ(ctx.pageNumber, c.page);
    EXPECT_EQ(ctx.templatePage, c.templatePage);
    EXPECT_EQ(ctx.spreadNumber, c.spread);
    EXPECT_EQ(ctx.spreadOfPage, c.spread);
    EXPECT_EQ(ctx.frame, c.frame ? frame : UIDRef());
    EXPECT_EQ(Text(ctx.definitionName), "Prices");
    EXPECT_EQ(Text(ctx.ruleName), "Round");
    EXPECT_EQ(Text(ctx.key), "12");
    EXPECT_EQ(ctx.sequenceNumber, 12u);
    EXPECT_EQ(Text(ctx.extractionRecord), "Price");
    EXPECT_EQ(Text(ctx.searchCriteria), "ByCity");
    EXPECT_EQ(Text(ctx.styleRecord), "Euro");
  }
  // Pull kind 3 (the field-extreme scan) runs no rules.
  received_.clear();
  EXPECT_EQ(RunLink(nullptr, 3), 0);
  EXPECT_TRUE(received_.empty());
}

TEST_F(RulesClientTest, ARuleThatChangesTheSharedFlagChangesThePreferences) {
  InstallRules();
  // The rule writes to the shared context, not to its message block; the client has to carry the
  // flag over to the preferences once the message returns.
  actions_[2005] = [](ModuleMessage&) { CurrentRuleContext().sharedFlag = 1; };
  EXPECT_EQ(RunLink(nullptr, 1), 0);
  EXPECT_EQ(Prefs().RulesSharedFlag, 1);
}

TEST_F(RulesClientTest, TheContextIsReadBackForTheEngineApi) {
  InstallRules();
  FramesOnPage(1, 0);
  const UIDRef frame(nullptr, UID(5));
  // The value needs more than 16 bits, so a narrowing copy on its way to runMode would show.
  Prefs().i32_22060 = 0x10001;
  RunLink(&frame, 1);

  std::uint32_t values[6] = {};
  std::int32_t runMode = 0;
  UIDRef gotFrame;
  Str255 names[5] = {};
  // The variable-data mode answers only during a run.
  Globals().productMode = 0;
  // Product mode 0 with no run under way is refused, even though the link rule above has filled
  // the context.
  EXPECT_EQ(GetRuleContext(&values[0], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kRulesNoRunContext);
  GetRunState().phase = kRunPhaseRunning;
  // The lookup gave page index 1 and spread index 0, so the page and spread outputs read 2 and 1.
  // The sequence number 12 is the key "12" read as a number.
  EXPECT_EQ(GetRuleContext(&values[0], &values[1], &values[2], names[0], &values[3], &values[4],
                           &runMode, &gotFrame, &values[5], names[1], names[2], names[3], names[4]),
            0);
  EXPECT_EQ(values[0], 7u);
  EXPECT_EQ(values[1], 2u);
  EXPECT_EQ(values[2], 1u);
  EXPECT_EQ(Text(names[0]), "Round");
  EXPECT_EQ(values[3], 2u);
  EXPECT_EQ(values[4], 1u);
  EXPECT_EQ(runMode, 0x10001);
  EXPECT_EQ(gotFrame, frame);
  EXPECT_EQ(values[5], 12u);
  EXPECT_EQ(Text(names[1]), "Price");
  EXPECT_EQ(Text(names[2]), "12");
  EXPECT_EQ(Text(names[3]), "ByCity");
  EXPECT_EQ(Text(names[4]), "Euro");
  // The pricing mode answers at any time, skipping the outputs not asked for.
  GetRunState().phase = kRunPhaseIdle;
  Globals().productMode = 1;
  EXPECT_EQ(GetRuleContext(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr),
            0);
}

// --- Box and page rules ---------------------------------------------------------------------

// A rule record with its name and key.
void FillRule(ModuleMessage& m, const char* name, const char* key) {
  // Slot 128 holds the address of the caller's record, so the name and key are written straight
  // into the client's memory. The copy length is the letters plus the length byte: 6 for "Stock".
  unsigned char* record = nullptr;
  std::memcpy(&record, static_cast<unsigned char*>(m.params) + 128, sizeof record);
  std::memcpy(record + kRuleRecordName, PStr(name).bytes, std::strlen(name) + 1);
  std::memcpy(record + kRuleRecordKey, PStr(key).bytes, std::strlen(key) + 1);
}

TEST_F(RulesClientTest, ABoxRuleFindsItsRecordByKeyOrByPageAndSequence) {
  InstallRules();
  FramesOnPage(4, 2);
  const UIDRef frame(nullptr, UID(5));
  // No box rule: nothing more is sent.
  answers_[2001] = kRulesNoBoxRule;
  // A lookup that finds no box rule is a normal outcome: the result is 0 and 2006 is not sent.
  EXPECT_EQ(RunBoxRules(frame, 1, nullptr, nullptr, 0), 0);
  EXPECT_EQ(received_.size(), 1u);

  answers_[2001] = 0;
  // The key "3" is what becomes sequence number 3 in the context.
  actions_[2001] = [](ModuleMessage& m) { FillRule(m, "Stock", "3"); };
  // Page 5 is the first of the third group of two template pages. That group shows record 9
  // first (entry 2 plus its offset 7); a stacked window of 20 records shared out over 10 per
  // page starts the stretch of sequence 3 at 5.
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  // Three groups of two pages, filled in after the map has been allocated. Page 5 falls into group
  // (5 - 1) / 2 = 2 as its page (5 - 1) % 2 + 1 = 1.
  BuildPageGroups(3, 2);
  RunState& run = GetRunState();
  run.templatePageCount = 2;
  run.pageMap[2].recordOffset = 7;
  run.rangeMode = 3;
  run.recordsPerPage = 10;
  run.sequenceEnd = 20;
  run.recordCount = 20;
  GetRunState().phase = kRunPhaseRunning;
  received_.clear();
  EXPECT_EQ(RunBoxRules(frame, 2, nullptr, nullptr, 0), 0);
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[1].opcode, 2006);
  const RuleContext& c = CurrentRuleContext();
  // Twenty records over 10 per page give 2 records to a sequence, so sequence 3 starts after 4 of
  // them. From record 9 that is 9 + 4 = 13 counting from zero, and 14 in the context, which counts
  // from one.
  EXPECT_EQ(c.recordNumber, 14u);
  EXPECT_EQ(c.sequenceNumber, 3u);
  EXPECT_EQ(c.pageNumber, 5u);
  EXPECT_EQ(c.templatePage, 1u);
  EXPECT_EQ(c.frame, frame);
  EXPECT_EQ(Text(c.ruleName), "Stock");
  // The record is noted on the page's group alone, as the pulls note theirs.
  EXPECT_EQ(run.pageMap[2].hasData, 1);
  // The page map counts records from zero, so it holds 13 for the context's 14. One record was
  // noted, which makes lowest and highest equal.
  EXPECT_EQ(run.pageMap[2].lowestRecord, 13);
  EXPECT_EQ(run.pageMap[2].highestRecord, 13);
  EXPECT_EQ(run.pageMap[1].hasData + run.pageMap[0].hasData, 0);

  // An error of the box rule is reported with the rule's name.
  answers_[2006] = -1001;
  user_.PressButton(AlertKind::kQuestion, 2, "Box rule \"Stock\": ");
  // Button 2 ends the run, so the module's -1001 comes back as the stop code and not as itself.
  EXPECT_EQ(RunBoxRules(frame, 2, nullptr, nullptr, 0), kRulesStop);
  // Pull kind 3 asks nothing.
  received_.clear();
  EXPECT_EQ(RunBoxRules(frame, 3, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(received_.empty());
}

TEST_F(RulesClientTest, PageRulesRunPageByPageAndStopWhenTheUserStops) {
  InstallRules();
  host::testing::DocumentBuilder doc(4);
  std::vector<std::uint32_t> asked;
  std::vector<std::uint32_t> run;
  // Answers through m.result because the reply depends on the page. This works as long as answers_
  // has no entry for 2002, which would take precedence.
  actions_[2002] = [&](ModuleMessage& m) {
    std::uint32_t page = 0;
    std::memcpy(&page, static_cast<unsigned char*>(m.params) + 32, sizeof page);
    asked.push_back(page);
    FillRule(m, "Cover", "1");
    // Page 1 reports that it has no rule. It is then missing from the pages run, and the scan goes
    // on to page 2 without an alert.
    m.result = page == 1 ? kRulesNoPageRule : 0;
  };
  // The page number is taken while the message is handled, since the shared context is filled anew
  // for the next page.
  actions_[2007] = [&](ModuleMessage&) { run.push_back(CurrentRuleContext().pageNumber); };
  const std::int32_t spreads =
      InterfacePtr<ISpreadList>(doc.document(), IID_ISPREADLIST)->GetSpreadCount();
  // A range of 0 to 0 covers all pages. Page numbers count from one here.
  EXPECT_EQ(RunPageRules(doc.document(), 1, spreads, 0, 0, 1, nullptr, 0), 0);
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(run, (std::vector<std::uint32_t>{2, 3, 4}));

  // A page range, and a preflight pass that runs none.
  asked.clear();
  run.clear();
  // The range includes both ends: 2 to 3 asks for pages 2 and 3.
  EXPECT_EQ(RunPageRules(doc.document(), 1, spreads, 2, 3, 1, nullptr, 0), 0);
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(RunPageRules(doc.document(), 1, spreads, 0, 0, 1, nullptr, 1), 0);
  // The list was not cleared after the range call, so a size still at 2 shows that the preflight
  // pass does not even look up page rules.
  EXPECT_EQ(asked.size(), 2u);

  // Stop at the first failing page rule.
  asked.clear();
  run.clear();
  answers_[2007] = -1014;
  user_.PressButton(AlertKind::kQuestion, 2, "Page rule \"Cover\": ");
  EXPECT_EQ(RunPageRules(doc.document(), 1, spreads, 0, 0, 1, nullptr, 0), kRulesStop);
  // Page 1 has no rule, so page 2 is the first to run and fail. Pages 3 and 4 are not run after
  // the stop.
  EXPECT_EQ(run, (std::vector<std::uint32_t>{2}));
}

TEST_F(RulesClientTest, RulesClearPagesTellsEveryPage) {
  InstallRules();
  host::testing::DocumentBuilder doc(3);
  RulesClearPages(doc.document());
  std::vector<std::uint32_t> pages;
  for (const Received& r : received_) {
    EXPECT_EQ(r.opcode, 2033);
    pages.push_back(SlotAt<std::uint32_t>(r.params, 32));
  }
  // Message 2033 carries page indices from zero, unlike the lookup of page rules, which numbers
  // pages from one.
  EXPECT_EQ(pages, (std::vector<std::uint32_t>{0, 1, 2}));
}

// --- Queries --------------------------------------------------------------------------------

TEST_F(RulesClientTest, RuleNamesAreEnumeratedUntilAnEmptyName) {
  InstallRules();
  const std::vector<std::string> names = {"Round", "Stock"};
  answers_[2017] = 0;
  // Slot 36 holds the index asked for and slot 64 the buffer for the name. Past the last name
  // nothing is written, so the enumeration ends only if the buffer is empty when the message is
  // sent.
  actions_[2017] = [&](ModuleMessage& m) {
    std::uint32_t n = 0;
    unsigned char* out = nullptr;
    std::memcpy(&n, static_cast<unsigned char*>(m.params) + 36, sizeof n);
    std::memcpy(&out, static_cast<unsigned char*>(m.params) + 64, sizeof out);
    if (n < names.size()) std::memcpy(out, PStr(names[n]).bytes, names[n].size() + 1);
  };
  EXPECT_TRUE(IsRulesModulePresent());
  // The comparison ignores case: "stock" finds "Stock".
  EXPECT_TRUE(IsRuleNameDefined(PStr("stock")));
  EXPECT_FALSE(IsRuleNameDefined(PStr("Missing")));
  answers_[2017] = -1007;
  // An error during the enumeration counts as "not defined", even for a name the module would
  // list. Presence of the module is a separate question and stays true.
  EXPECT_FALSE(IsRuleNameDefined(PStr("Round")));
  EXPECT_TRUE(IsRulesModulePresent());
}

// --- The error map --------------------------------------------------------------------------

TEST_F(RulesClientTest, ErrorCodesMapToMessagesAndRunErrors) {
  struct Case {
    const char* what;
    const char* name;
    std::int16_t kind;
    std::int16_t code;
    const char* message;  // null: no alert
    std::int16_t button;  // 1 Continue, 2 Abort
    std::int16_t result;
    std::int32_t lastError;
  };
  // The codes fall into three groups. 0 and -2000 pass through unchanged. The codes -1060 and
  // -1064 to -1068 stop the run without an alert and leave a run error; the mapping is a table and
  // not an offset, as -1065 gives -6099 but -1064 gives -6101. The remaining codes ask the user,
  // with Continue giving 0 and Abort -2000, and leave the run error alone. Kind 9 has no prefix of
  // its own and falls back to the neutral one, and a missing name selects the generic prefix.
  const std::vector<Case> cases = {
      {"nothing to report", "Round", 1, 0, nullptr, 0, 0, 0},
      {"a stop stays a stop", "Round", 1, -2000, nullptr, 0, -2000, 0},
      {"-1066 stops the run", "Round", 1, -1066, nullptr, 0, -2000, -6100},
      {"-1068", "Round", 2, -1068, nullptr, 0, -2000, -6102},
      {"-1067", nullptr, 3, -1067, nullptr, 0, -2000, -6103},
      {"-1065", "Round", 1, -1065, nullptr, 0, -2000, -6099},
      {"-1064", "Round", 1, -1064, nullptr, 0, -2000, -6101},
      {"-1060", "Round", 1, -1060, nullptr, 0, -2000, -6104},
      {"a known code, continued", "Round", 1, -1024,
       "Link rule \"Round\": wrong version. Continue?", 1, 0, 0},
      {"the last known code, stopped", "Round", 2, -1000,
       "Box rule \"Round\": no such link. Continue?", 2, -2000, 0},
      {"an external script", "Round", 3, -1071,
       "Page rule \"Round\": no external script. Continue?", 1, 0, 0},
      {"an unknown code", "Round", 9, -1030, "Rule \"Round\": unknown error. Continue?", 1, 0, 0},
      {"no name", nullptr, 1, -1030, "A rule failed: unknown error. Continue?", 1, 0, 0},
      {"a positive code", "Round", 1, 5, "Link rule \"Round\": unknown error. Continue?", 2, -2000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so an error left by the previous one cannot pass for this one's.
    GetRunState().lastError = 0;
    const std::size_t alerts = test_.session().Alerts().Log().size();
    if (c.message) user_.PressButton(AlertKind::kQuestion, c.button, c.message);
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // during the call.
    EXPECT_EQ(ReportRuleError(c.name ? PStr(c.name).bytes : nullptr, c.kind, c.code), c.result);
    EXPECT_EQ(GetRunState().lastError, c.lastError);
    EXPECT_EQ(test_.session().Alerts().Log().size(), alerts + (c.message ? 1 : 0));
  }
}

TEST_F(RulesClientTest, AnUnattendedRunWithoutAlertsStopsSilently) {
  Globals().unattendedRun = 1;
  Globals().alertsAllowed = 0;
  // The code -1024 would normally ask the user. With nobody to answer, the result is a stop and
  // not a silent continue.
  EXPECT_EQ(ReportRuleError(PStr("Round"), 1, -1024), kRulesStop);
  EXPECT_TRUE(test_.session().Alerts().Log().empty());
  // With alerts allowed the user is asked.
  Globals().alertsAllowed = 1;
  // A fragment from the middle of the alert text is enough to match it.
  user_.PressButton(AlertKind::kQuestion, 1, "wrong version");
  EXPECT_EQ(ReportRuleError(PStr("Round"), 1, -1024), 0);
}

TEST_F(RulesClientTest, ALinkRuleErrorGoesThroughTheMap) {
  InstallRules();
  answers_[2005] = -1066;
  EXPECT_EQ(RunLink(nullptr, 1), kRulesStop);
  EXPECT_EQ(GetRunState().lastError, -6100);
  // A positive result is not an error for a link rule: it comes back unchanged and no alert is
  // raised, although ReportRuleError itself would ask about a positive code.
  answers_[2005] = 3;
  EXPECT_EQ(RunLink(nullptr, 1), 3);
}

}  // namespace
