/*
 * Exercises the operations that store and clear frame links on listed page items, the two searches
 * for marked control boxes, and the yes-or-no answer of the consecutive-numbering dialog. The
 * tests build frames, call an operation, then read the stored link back as one string, so a single
 * comparison covers key, names and lock. The link operations need a selection as well as a list:
 * the selection only has to exist, while the list decides which items change. The searches also
 * depend on the shared preference byte u8_8702, so that byte is saved before and restored after.
 */
#include "reports/item_engine_ops.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "dialogs/consecutive_numbering_dialog.h"
#include "host/testing/scripted_user.h"
#include "host/testing/stand_in_dialog.h"
#include "host/ui/user_agent.h"
#include "links/link_record.h"
#include "tests/core/pstr.h"
#include "tests/links/link_fields.h"
#include "tests/links/suite_fixture.h"

namespace {

using host::testing::DialogScript;
using host::testing::SlugTag;
using host::testing::StandInDialog;

// Keeps the preference byte and the scripted user in step with each test. Base set-up runs first
// and base teardown last, so the byte is saved, restored and the script checked while the base
// fixture's session still stands.
class ItemEngineOpsTest : public suite_testing::SuiteTest {
 protected:
  void SetUp() override {
    SuiteTest::SetUp();
    savedControlBoxes_ = Prefs().u8_8702;
  }
  void TearDown() override {
    Prefs().u8_8702 = savedControlBoxes_;
    user_.VerifyAllConsumed();
    SuiteTest::TearDown();
  }

  // Each frame is 30 by 30 and starts 40 after the one before, so frames do not overlap: the one
  // at i = 2 runs from 80 to 110.
  UIDList Frames(std::int32_t count) {
    UIDList items(doc_.database());
    for (std::int32_t i = 0; i < count; ++i)
      items.Append(doc_.AddFrame(PMRect(40 * i, 0, 40 * i + 30, 30)).GetUID());
    return items;
  }
  // The item's frame link as "key/extraction/style/rule lk", or "-" without one.
  static std::string LinkOf(const UIDRef& item) {
    dbLinkRec link;
    ClearLinkRecord(&link);
    GetPageItemLinkRecord(item, &link);
    // Freed before the status check, so the early return for an item without a link does not leak
    // the handle.
    DisposeHandle(link.auxKeys);
    if (link.status != 0) return "-";
    return Field(link.key) + "/" + Field(link.extractionRecord) + "/" + Field(link.styleRecord) +
           "/" + Field(link.ruleName) + " " + std::to_string(link.lk);
  }
  // The kind goes into the first of the four slug bytes; the page search further down picks boxes
  // by it.
  void MarkControlBox(const UIDRef& item, std::uint8_t kind) {
    doc_.SetItemSlug(item, {{SlugTag("zrkG"), {kind, 0, 0, 0}}});
  }

  host::testing::ScriptedUser user_;
  // Declared after user_, whose address it holds. Members are destroyed in reverse order, so this
  // goes before the user it points to.
  host::ScopedUserAgent install_{&user_};
  std::uint8_t savedControlBoxes_ = 0;
};

// --- Frame links ------------------------------------------------------------------------

TEST_F(ItemEngineOpsTest, SetFrameLinkOnItemsStoresOneLinkOnEveryListedItem) {
  const UIDList items = Frames(3);
  // The third frame is selected and the first two are listed, which tells an operation that
  // follows the list from one that follows the selection.
  ASSERT_TRUE(host::SelectPageItems(Manager(), UIDList(items.GetRef(2))));
  UIDList listed(doc_.database());
  listed.Append(items[0]);
  listed.Append(items[1]);
  const PStr extraction("Price"), style("Bold"), rule("Odd");
  const std::uint8_t locked = 1;
  const std::uint32_t key = 1207;
  EXPECT_EQ(SetFrameLinkOnItems(&listed, extraction.bytes, style.bytes, rule.bytes, &locked, &key),
            0);
  EXPECT_EQ(LinkOf(items.GetRef(0)), "1207/Price/Bold/Odd 1");
  EXPECT_EQ(LinkOf(items.GetRef(1)), "1207/Price/Bold/Odd 1");
  EXPECT_EQ(LinkOf(items.GetRef(2)), "-");  // selected, but not listed
  // One undo step takes both back.
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(LinkOf(items.GetRef(0)), "-");

  // Without the optional values: unlocked, no key, no style or rule.
  EXPECT_EQ(SetFrameLinkOnItems(&listed, extraction.bytes, nullptr, nullptr, nullptr, nullptr), 0);
  // Reads as an empty key, then Price, an empty style, an empty rule and lock 0.
  EXPECT_EQ(LinkOf(items.GetRef(1)), "/Price// 0");
}

TEST_F(ItemEngineOpsTest, SetFrameLinkOnItemsRefusesWhatWouldStoreNothingOrAnotherName) {
  const UIDList items = Frames(1);
  // The longest name that is stored whole. One character more has to be refused, because a name
  // cut to fit would be a different name.
  const std::string longest(kMaxNameLength, 'n');
  const std::string tooLong(kMaxNameLength + 1, 'n');
  struct Case {
    const char* name;
    bool list;
    std::optional<std::string> extraction;
    std::string style;
    bool selected;
    std::int16_t answer;
    std::string link;
  };
  // Bad arguments answer -1, good arguments without a selection answer 1. The row that succeeds
  // must stay last: its link remains on the frame and would break the "-" expected by a row placed
  // after it.
  const Case cases[] = {
      {"no list", false, "Price", "", true, -1, "-"},
      {"no extraction record", true, std::nullopt, "", true, -1, "-"},
      {"an empty extraction record", true, "", "", true, -1, "-"},
      {"an extraction record too long", true, tooLong, "", true, -1, "-"},
      {"a style record too long", true, "Price", tooLong, true, -1, "-"},
      {"nothing selected", true, "Price", "", false, 1, "-"},
      {"the longest names", true, longest, longest, true, 0, "/" + longest + "/" + longest + "/ 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.selected)
      ASSERT_TRUE(host::SelectPageItems(Manager(), items));
    else
      Manager()->DeselectAll();
    // A missing name becomes a null pointer and an empty one a string of length zero, so the two
    // refusals are tested apart. The optional is a named local because the call gets a pointer
    // into it.
    const std::optional<PStr> extraction =
        c.extraction ? std::optional<PStr>(PStr(*c.extraction)) : std::nullopt;
    const PStr style(c.style);
    EXPECT_EQ(
        SetFrameLinkOnItems(c.list ? &items : nullptr, extraction ? extraction->bytes : nullptr,
                            style.bytes, nullptr, nullptr, nullptr),
        c.answer);
    EXPECT_EQ(LinkOf(items.GetRef(0)), c.link);
  }
}

TEST_F(ItemEngineOpsTest, ListedUidsThatNameNoItemAreNoHarm) {
  const UIDList items = Frames(1);
  ASSERT_TRUE(host::SelectPageItems(Manager(), items));
  UIDList listed(doc_.database());
  // The unknown UID goes in before the real frame, so the frame is reached only if the loop
  // carries on past an entry it cannot resolve.
  listed.Append(UID{987654});
  listed.Append(items[0]);
  UIDList noDatabase(nullptr, UID{5});
  const PStr extraction("Price");
  // The answers of these calls are left unchecked; what counts is that the real frame gets its
  // link and later loses it.
  SetFrameLinkOnItems(&listed, extraction.bytes, nullptr, nullptr, nullptr, nullptr);
  SetFrameLinkOnItems(&noDatabase, extraction.bytes, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(LinkOf(items.GetRef(0)), "/Price// 0");
  ClearFrameLinksOnItems(&listed);
  ClearFrameLinksOnItems(&noDatabase);
  EXPECT_EQ(LinkOf(items.GetRef(0)), "-");
  // With the preference off the page search would answer 0 and find nothing for whatever list it
  // got, so the checks below need it on.
  Prefs().u8_8702 = 1;
  UIDList found;
  EXPECT_EQ(CollectControlBoxesOnPages(&listed, 0, 0, 9, &found), 0);
  EXPECT_EQ(CollectControlBoxesOnPages(&noDatabase, 0, 0, 9, &found), 0);
  EXPECT_TRUE(found.IsEmpty());
  const UIDRef unknown = doc_.Ref(UID{987654});
  EXPECT_EQ(CollectControlBoxes(&unknown, &found), -6005);
}

TEST_F(ItemEngineOpsTest, ClearFrameLinksOnItemsRemovesTheListedItemsLinks) {
  const UIDList items = Frames(2);
  ASSERT_TRUE(host::SelectPageItems(Manager(), items));
  const PStr extraction("Price");
  const std::uint32_t key = 5;
  ASSERT_EQ(SetFrameLinkOnItems(&items, extraction.bytes, nullptr, nullptr, nullptr, &key), 0);
  const UIDList first(items.GetRef(0));

  // No list means nothing to clear and answers 0, whereas setting a link without a list answers
  // -1.
  EXPECT_EQ(ClearFrameLinksOnItems(nullptr), 0);
  Manager()->DeselectAll();
  // Clearing has the same guard as setting: without a selection it answers 1 and the link stays.
  EXPECT_EQ(ClearFrameLinksOnItems(&first), 1);
  EXPECT_EQ(LinkOf(items.GetRef(0)), "5/Price// 0");

  ASSERT_TRUE(host::SelectPageItems(Manager(), items));
  // Both frames are selected but one is listed, so the second must keep its link.
  EXPECT_EQ(ClearFrameLinksOnItems(&first), 0);
  EXPECT_EQ(LinkOf(items.GetRef(0)), "-");
  EXPECT_EQ(LinkOf(items.GetRef(1)), "5/Price// 0");
}

// --- Control boxes ----------------------------------------------------------------------

TEST_F(ItemEngineOpsTest, CollectControlBoxesFindsEveryMarkedItemOfTheDocument) {
  const UIDList items = Frames(3);
  // Kind 0 counts as marked just like kind 4; the frame between them has no slug and must not turn
  // up.
  MarkControlBox(items.GetRef(0), 0);
  MarkControlBox(items.GetRef(2), 4);
  const UIDRef document = doc_.Root();
  // Seeded with a UID that no search would return, to show whether a call rewrites the list or
  // leaves it.
  UIDList found(doc_.database(), UID{999});

  EXPECT_EQ(CollectControlBoxes(&document, nullptr), -1);
  Prefs().u8_8702 = 0;
  EXPECT_EQ(CollectControlBoxes(&document, &found), 0);
  EXPECT_EQ(found.UIDs(), std::vector<UID>{UID{999}});  // the feature is off: left alone

  Prefs().u8_8702 = 1;
  const UIDRef notADocument = items.GetRef(0);
  EXPECT_EQ(CollectControlBoxes(&notADocument, &found), -6005);
  EXPECT_EQ(CollectControlBoxes(nullptr, &found), -6005);
  EXPECT_EQ(CollectControlBoxes(&document, &found), 0);
  EXPECT_EQ(found.GetDataBase(), doc_.database());
  // A length of 2 proves that the seeded 999 is gone. The two membership checks leave the order of
  // the results open.
  ASSERT_EQ(found.Length(), 2);
  EXPECT_TRUE(found.Contains(items[0]));
  EXPECT_TRUE(found.Contains(items[2]));
}

// Runs outside the fixture on a document built with three pages, so it saves and restores the
// preference byte itself.
TEST(ItemEngineOpsPagesTest, CollectControlBoxesOnPagesKeepsTheKindOnThePages) {
  host::testing::TestSession test;
  host::testing::DocumentBuilder doc(3);
  const std::uint8_t saved = Prefs().u8_8702;
  Prefs().u8_8702 = 1;
  // A kind-2 box on each of the three pages, a kind-3 box on page 1 and one on no page.
  UIDList items(doc.database());
  for (std::int32_t spread = 0; spread < 3; ++spread)
    items.Append(doc.AddFrame(PMRect(10, 10, 50, 50), spread).GetUID());
  items.Append(doc.AddFrame(PMRect(60, 10, 90, 50), 1).GetUID());
  items.Append(doc.AddFrame(PMRect(-400, 10, -300, 50), 0).GetUID());
  // By index, kind 3 belongs to items[3] alone, and the last 2 to the frame at x -400 to -300,
  // which lies off the page.
  const std::uint8_t kinds[] = {2, 2, 2, 3, 2};
  for (std::int32_t i = 0; i < items.Length(); ++i)
    doc.SetItemSlug(items.GetRef(i), {{SlugTag("zrkG"), {kinds[i], 0, 0, 0}}});
  const UID unmarked = doc.AddFrame(PMRect(100, 100, 120, 120), 1).GetUID();
  // The unmarked frame is searched too and also seeds each result list, so finding it afterwards
  // means either a wrong match or a list that was not emptied.
  items.Append(unmarked);

  struct Case {
    const char* name;
    std::int32_t kind, first, last;
    std::vector<UID> found;
  };
  // The last row guards against giving an item without a page a negative page number: a value such
  // as -1 would fall inside -5 to 0 and let the pasteboard box in.
  const Case cases[] = {
      {"every page", 2, 0, 2, {items[0], items[1], items[2]}},
      {"one page", 2, 1, 1, {items[1]}},
      {"another kind", 3, 0, 2, {items[3]}},
      {"a kind no box has", 7, 0, 2, {}},
      {"pages past the document", 2, 3, 9, {}},
      {"first above last", 2, 2, 0, {}},
      {"a range from below the first page never takes the pasteboard", 2, -5, 0, {items[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDList found(doc.database(), unmarked);
    EXPECT_EQ(CollectControlBoxesOnPages(&items, c.kind, c.first, c.last, &found), 0);
    EXPECT_EQ(found.UIDs(), c.found);
    EXPECT_EQ(found.GetDataBase(), doc.database());
  }
  UIDList found(doc.database(), unmarked);
  EXPECT_EQ(CollectControlBoxesOnPages(nullptr, 2, 0, 2, &found), -1);
  EXPECT_EQ(CollectControlBoxesOnPages(&items, 2, 0, 2, nullptr), -1);
  Prefs().u8_8702 = 0;
  EXPECT_EQ(CollectControlBoxesOnPages(&items, 2, 0, 2, &found), 0);
  // Off leaves an empty list here, while CollectControlBoxes with the preference off keeps what
  // the list held.
  EXPECT_TRUE(found.IsEmpty());
  Prefs().u8_8702 = saved;
}

// --- The consecutive-numbering dialog ---------------------------------------------------

TEST_F(ItemEngineOpsTest, TheConsecutiveNumberingDialogAnswersFalseWhenCancelledOrNotOpened) {
  EXPECT_FALSE(RunConsecutiveNumberingDialog());  // no layout: it cannot open

  // The callback records a cancel in the shared dialog context, which outlives a single run. That
  // is why a confirmed run follows the cancelled one below.
  StandInDialog dialog(test_.session(), kVORAConsecutiveNumberingDialogViewId, {},
                       [] { consecutiveNumberingDialogContext.cancelled = 1; });
  user_.Dialog(kVORAConsecutiveNumberingDialogViewId, DialogScript().Confirm());
  EXPECT_TRUE(RunConsecutiveNumberingDialog());
  user_.Dialog(kVORAConsecutiveNumberingDialogViewId, DialogScript().Cancel());
  EXPECT_FALSE(RunConsecutiveNumberingDialog());
  // A cancel before does not stick.
  user_.Dialog(kVORAConsecutiveNumberingDialogViewId, DialogScript().Confirm());
  EXPECT_TRUE(RunConsecutiveNumberingDialog());
  // Three runs opened the dialog and two were confirmed, so the cancelled one must not count.
  EXPECT_EQ(dialog.OKCount(), 2);
}

}  // namespace
