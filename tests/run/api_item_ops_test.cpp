#include "run/api_item_ops.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "dialogs/data_preview.h"
#include "dialogs/db_defs_dialog.h"
#include "dialogs/edit_data_string_dialog.h"
#include "host/testing/scripted_user.h"
#include "host/testing/stand_in_dialog.h"
#include "host/ui/user_agent.h"
#include "links/link_record.h"
#include "reports/preflight_clones.h"
#include "reports/tags_report.h"
#include "run/engine_api.h"
#include "tests/core/pstr.h"
#include "tests/links/suite_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "ui/var_link_panel.h"

namespace {

using host::testing::DialogScript;
using host::testing::StandInDialog;

// Differs from the statuses expected here, so an operation that leaves the caller record unwritten
// shows up as 23130 instead of passing for 0.
constexpr std::int32_t kPreset = 0x5A5A;

class ApiItemOpsTest : public suite_testing::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    Globals().productModeAvailable[0] = Globals().productModeAvailable[1] = 1;
    panelRefreshRequest = 0;
  }
  void TearDown() override {
    user_.VerifyAllConsumed();
    // The doubles are lambdas that capture locals of the test body by reference. Those locals are
    // gone by now, so the doubles must not stay installed for the next test.
    SetTagsReportForTesting({});
    SetCloneFromPreflightInfoForTesting({});
    SetProcessCloneListForTesting({});
    SetDataPreviewForTesting({});
    panelRefreshRequest = 0;
    SuiteTest::TearDown();
  }

  // Sends the opcode with the slots (A1, A2, ...) and the values (B1, B2, ...); answers the
  // status the operation wrote into the caller record.
  std::int32_t Send(std::int32_t opcode, std::vector<void*> slots,
                    std::vector<std::int32_t> values = {}) {
    ModuleCallerRecord caller{};
    SetCallerStatus(&caller, static_cast<std::int16_t>(kPreset));
    // Value initialisation leaves the slots that are not passed as null, so a short slot list
    // stands for missing arguments and Send(549, {}) hands over a block of empty slots.
    ModuleArgumentBlock args{};
    for (std::size_t n = 0; n < slots.size(); ++n) args.slots[n].pointer = slots[n];
    // Values lie 4 bytes apart from kArgValuesOffset on: for {5, 0, 0} the 5 goes to offset + 0
    // and the zeros to + 4 and + 8.
    for (std::size_t n = 0; n < values.size(); ++n)
      WriteBlockField<std::int32_t>(&args, kArgValuesOffset + 4 * n, values[n]);
    ModuleMessage message{-7, opcode, &caller, &args};
    ModuleApiDispatch(&message);
    EXPECT_EQ(message.result, 0);
    return CallerStatus(&caller);
  }

  host::testing::ScriptedUser user_;
  // Declared after user_, so it is built later and destroyed earlier: the address it holds stays
  // valid for as long as the agent is installed.
  host::ScopedUserAgent install_{&user_};
};

// What the user does with a dialog: OK, Cancel, or there is no dialog to open.
enum class Outcome { kOK, kCancel, kNotOpened };

// Opcode 1239 edits the sender's string in place. A cancelled dialog still answers 0 and leaves
// the string alone, while a dialog that cannot be opened answers -1. A null string slot answers 0
// without needing a dialog.
TEST_F(ApiItemOpsTest, TheDataStringIsEditedInItsDialogUnderTheSendersTitle) {
  struct Case {
    const char* name;
    bool dataString;
    std::optional<std::string> title;
    Outcome outcome;
    std::int32_t status;
    std::string after;
    std::string titleShown;
  };
  const Case cases[] = {
      {"OK", true, "Contact card", Outcome::kOK, 0, "BEGIN:VCARD <$Name>", "Contact card"},
      {"OK without a title", true, std::nullopt, Outcome::kOK, 0, "BEGIN:VCARD <$Name>", ""},
      {"cancelled", true, "Contact card", Outcome::kCancel, 0, "<$Name>", "Contact card"},
      {"not openable", true, "Contact card", Outcome::kNotOpened, -1, "<$Name>", ""},
      {"no data string opens nothing", false, "Contact card", Outcome::kNotOpened, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The context is global, so a title or a cancelled flag of 1 from one row would otherwise leak
    // into the next.
    editDataStringContext = EditDataStringContext();
    std::string shownTitle, shownString;
    std::optional<StandInDialog> dialog;
    if (c.outcome != Outcome::kNotOpened) {
      dialog.emplace(
          test_.session(), kVORAEditDataStringDialogViewId,
          [&] {
            shownTitle = editDataStringContext.title.GetUtf8String();
            shownString = editDataStringContext.dataString.GetUtf8String();
            editDataStringContext.dataString = PMString("BEGIN:VCARD <$Name>");
          },
          [&] {
            shownTitle = editDataStringContext.title.GetUtf8String();
            // An operation that copied this back without looking at the cancelled flag would
            // return "half edited" where the row expects "<$Name>".
            editDataStringContext.dataString = PMString("half edited");
            editDataStringContext.cancelled = 1;
          });
      user_.Dialog(kVORAEditDataStringDialogViewId,
                   c.outcome == Outcome::kOK ? DialogScript().Confirm() : DialogScript().Cancel());
    }
    PMString dataString("<$Name>");
    PMString title(c.title.value_or("").c_str());
    EXPECT_EQ(Send(1239, {c.dataString ? &dataString : nullptr, c.title ? &title : nullptr}),
              c.status);
    if (c.dataString) {
      EXPECT_EQ(dataString.GetUtf8String(), c.after);
    }
    EXPECT_EQ(shownTitle, c.titleShown);
    if (c.outcome == Outcome::kOK) {
      EXPECT_EQ(shownString, "<$Name>");
    }
  }
}

// Opcode 549 asks for a panel refresh by the bits the dialog sets, not by the button: Cancel after
// a change gives 1, as OK does. With the preview open the dialog stays shut and the status is
// still 0.
TEST_F(ApiItemOpsTest, TheDataDefinitionsDialogOpensUnlessThePreviewIsOpen) {
  struct Case {
    const char* name;
    bool previewOpen;
    std::optional<Outcome> outcome;  // none: the dialog must not open
    std::uint16_t changed;           // what the dialog ORs into the opener's word
    std::uint8_t refresh;
  };
  const Case cases[] = {
      {"OK", false, Outcome::kOK, 1, 1},
      {"cancelled without a change", false, Outcome::kCancel, 0, 0},
      {"cancelled after a change", false, Outcome::kCancel, 1, 1},
      {"the preview is open", true, std::nullopt, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panelRefreshRequest = 0;
    SetDataPreviewForTesting({[&] { return c.previewOpen; }, {}, {}, {}});
    const auto orInto = [&] {
      if (dbDefsDialogContext.refreshFlag) *dbDefsDialogContext.refreshFlag |= c.changed;
    };
    // Registered in the preview row too. A count of 0 there shows that the operation held back,
    // not that there was no dialog to open.
    StandInDialog dialog(test_.session(), kVORADbDefsDialogViewId, orInto, orInto);
    if (c.outcome) {
      user_.Dialog(kVORADbDefsDialogViewId,
                   *c.outcome == Outcome::kOK ? DialogScript().Confirm() : DialogScript().Cancel());
    }
    EXPECT_EQ(Send(549, {}), 0);
    EXPECT_EQ(dialog.OKCount() + dialog.CancelCount(), c.outcome ? 1 : 0);
    EXPECT_EQ(panelRefreshRequest, c.refresh);
    EXPECT_EQ(dbDefsDialogContext.refreshFlag, nullptr);
  }
}

// Runs 612, 616 and 617 first with nothing plugged in and then with doubles. Without doubles 612
// answers 1, and the other two answer 0 with a document and -1 without one.
TEST_F(ApiItemOpsTest, TheReportSeamsAnswerWithoutDoingAnythingUntilTheyAreBuilt) {
  PMString text("old report");
  const std::uint16_t pretty = 1;
  EXPECT_EQ(Send(612, {nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr}), 1);
  EXPECT_TRUE(text.IsEmpty());
  const UIDRef document = doc_.Root();
  std::int16_t abort = 0;
  std::uint16_t noPageRules = 7;
  const std::uint32_t mode = 3;
  EXPECT_EQ(Send(616, {nullptr, &abort}), -1);
  EXPECT_EQ(Send(616, {const_cast<UIDRef*>(&document), &abort}), 0);
  EXPECT_EQ(Send(617, {nullptr, &noPageRules, const_cast<std::uint32_t*>(&mode)}), -1);
  EXPECT_EQ(
      Send(617, {const_cast<UIDRef*>(&document), &noPageRules, const_cast<std::uint32_t*>(&mode)}),
      0);
  EXPECT_EQ(noPageRules, 7);

  // Doubles see the sender's slots: an invalid or missing document stays invalid (the
  // report takes the front document itself), the options as given.
  std::vector<std::string> seen;
  SetTagsReportForTesting([&](const UIDRef& doc, PMString* out, const std::uint16_t* a,
                              const std::uint16_t*, const std::uint16_t*, const std::uint16_t*,
                              const std::uint16_t* e) {
    seen.push_back(std::string(doc.IsValid() ? "doc" : "front") + (a ? " a" : "") +
                   (e ? " e=" + std::to_string(*e) : ""));
    *out = PMString("{}");
    return 0;
  });
  SetCloneFromPreflightInfoForTesting([&](const UIDRef& doc, std::int16_t* abortFlag) {
    seen.push_back(std::string("clone ") + (doc == document ? "doc" : "?"));
    *abortFlag = 1;
    return 4;
  });
  // Records nothing in seen, unlike the other two doubles. Mode 3 makes it replace the preset 7
  // with 1.
  SetProcessCloneListForTesting([&](const UIDRef&, std::uint16_t* flag, const std::uint32_t* m) {
    *flag = *m == 3 ? 1 : 0;
    return 0;
  });
  EXPECT_EQ(Send(612, {nullptr, &text, nullptr, nullptr, nullptr, nullptr,
                       const_cast<std::uint16_t*>(&pretty)}),
            0);
  EXPECT_EQ(text.GetUtf8String(), "{}");
  EXPECT_EQ(Send(616, {const_cast<UIDRef*>(&document), &abort}), 4);
  EXPECT_EQ(abort, 1);
  EXPECT_EQ(
      Send(617, {const_cast<UIDRef*>(&document), &noPageRules, const_cast<std::uint32_t*>(&mode)}),
      0);
  EXPECT_EQ(noPageRules, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"front e=1", "clone doc"}));
}

TEST_F(ApiItemOpsTest, ConvertingTagsGoesByTheTextInEitherModesOwnTags) {
  const UIDRef story = doc_.StoryOf(doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"abc de"));
  // In "abc de" the mode 1 tag covers "abc" (from 0, length 3) and the mode 2 tag covers "de"
  // (from 4, length 2), so 1257 has one tag to convert and one to leave.
  doc_.AddTag(story, 0, 3, host::testing::ModeTag(1, walk_test::LinkBytes("7", "Name"), false));
  doc_.AddTag(story, 4, 2, host::testing::ModeTag(2, walk_test::LinkBytes("8", "Price"), true));
  const PStr some("x"), none("");
  const UIDRef invalid;
  const auto tagged = [&] { return walk_test::WholeStoryText(story).find("<!$"); };

  // 1257 converts the variable-data tag, 1233 the pricing one, each for a non-empty text.
  EXPECT_EQ(Send(1257, {const_cast<UIDRef*>(&invalid), const_cast<unsigned char*>(some.bytes)}), 0);
  const std::string afterVariable = walk_test::WholeStoryText(story);
  EXPECT_NE(afterVariable.find("<!$7"), std::string::npos) << afterVariable;
  EXPECT_EQ(afterVariable.find("<!$8"), std::string::npos) << afterVariable;
  const UIDRef document = doc_.Root();
  EXPECT_EQ(Send(1233, {const_cast<UIDRef*>(&document), const_cast<unsigned char*>(some.bytes)}),
            0);
  EXPECT_NE(walk_test::WholeStoryText(story).find("<!$8"), std::string::npos);
  // An empty text, or none, turns the tags back.
  EXPECT_EQ(Send(1233, {nullptr, const_cast<unsigned char*>(none.bytes)}), 0);
  EXPECT_EQ(Send(1257, {nullptr, nullptr}), 0);
  EXPECT_EQ(tagged(), std::string::npos);
  EXPECT_EQ(walk_test::WholeStoryText(story), "abc de\r");

  // A reference that names no document: 1, and nothing converts.
  const UIDRef unknown = doc_.Ref(UID{999999});
  // Holds the story's UID, which exists in the database but is not the document, so it is refused
  // like an unknown UID.
  const UIDRef frame = doc_.Ref(story.GetUID());
  EXPECT_EQ(Send(1257, {const_cast<UIDRef*>(&unknown), const_cast<unsigned char*>(some.bytes)}), 1);
  EXPECT_EQ(Send(1257, {const_cast<UIDRef*>(&frame), const_cast<unsigned char*>(some.bytes)}), 1);
  EXPECT_EQ(tagged(), std::string::npos);
}

// 582 stores a link on the listed frames, 583 removes it, and 588 and 589 collect frames by their
// slug. Leaving out slots that 582 or 588 need answers -1.
TEST_F(ApiItemOpsTest, FrameLinkAndControlBoxRowsReadTheirSlots) {
  UIDList items(doc_.database());
  items.Append(doc_.AddFrame(PMRect(0, 0, 30, 30)).GetUID());
  items.Append(doc_.AddFrame(PMRect(40, 0, 70, 30)).GetUID());
  ASSERT_TRUE(host::SelectPageItems(Manager(), items));
  const PStr extraction("Price"), style("Bold"), rule("Odd");
  std::uint8_t locked = 1;
  std::uint32_t key = 42;
  EXPECT_EQ(Send(582, {&items, const_cast<unsigned char*>(extraction.bytes),
                       const_cast<unsigned char*>(style.bytes),
                       const_cast<unsigned char*>(rule.bytes), &locked, &key}),
            0);
  EXPECT_EQ(walk_test::FrameLink(items.GetRef(1)), "42/Price");
  EXPECT_EQ(Send(582, {&items}), -1);
  UIDList first(items.GetRef(0));
  EXPECT_EQ(Send(583, {&first}), 0);
  EXPECT_EQ(walk_test::FrameLink(items.GetRef(0)), "-");
  EXPECT_EQ(walk_test::FrameLink(items.GetRef(1)), "42/Price");

  // This preference outlives the test, so it is put back at the end. The checks in between must
  // stay EXPECTs: an ASSERT would return early and skip the restore.
  const std::uint8_t saved = Prefs().u8_8702;
  Prefs().u8_8702 = 1;
  // The slug goes on the second frame alone, and its leading 5 is what the first value of 589 is
  // matched against: 5 finds the frame, 4 finds none.
  doc_.SetItemSlug(items.GetRef(1), {{host::testing::SlugTag("zrkG"), {5, 0, 0, 0}}});
  UIDRef document = doc_.Root();
  UIDList found;
  EXPECT_EQ(Send(588, {&document, &found}), 0);
  EXPECT_EQ(found.UIDs(), std::vector<UID>{items[1]});
  EXPECT_EQ(Send(588, {&document}), -1);
  UIDList onPages;
  EXPECT_EQ(Send(589, {&items, &onPages}, {5, 0, 0}), 0);
  EXPECT_EQ(onPages.UIDs(), std::vector<UID>{items[1]});
  // Reuses the filled list: it comes back empty, so 589 replaces the contents and does not add to
  // them.
  EXPECT_EQ(Send(589, {&items, &onPages}, {4, 0, 0}), 0);
  EXPECT_TRUE(onPages.IsEmpty());
  Prefs().u8_8702 = saved;
}

}  // namespace
