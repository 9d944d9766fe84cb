/*
 * Runs the page flag calls against a five-page test document and a page index filled by hand, then
 * checks the flags left in the index, the page names the document shows and the section commands
 * that were logged. Run state and prefs are global, so the fixture sets them before each test and
 * puts them back after it. Flags are tested first alone, then applied as a new section on the
 * following page, and last through a module message.
 */
#include "run/page_flags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/sections.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "run/engine_api.h"
#include "run/page_map.h"
#include "run/run_state.h"

namespace {

class PageFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefs_ = Prefs();
    Prefs().PageSectionSameGroupOnly = 0;
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    // One entry per page of the document, two pages to a group, as a build fills it.
    RunState& run = GetRunState();
    // The block is replaced by one sized for exactly kPages entries. Pages 0 to 4 get groups 0, 0,
    // 1, 1, 2, so pages 1 and 2 are neighbours in different groups.
    DisposePtr(run.pageIndex);
    run.pageIndex = static_cast<PageIndexEntry*>(NewPtrClear(kPages * sizeof(PageIndexEntry)));
    for (std::int32_t p = 0; p < kPages; ++p)
      run.pageIndex[run.pageIndexCount++] = PageIndexEntry{p / 2, p % 2, 0, 0, 0};
  }
  void TearDown() override {
    // The map must be freed while the run state still holds its pointers; resetting the state
    // first would lose the blocks.
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    Prefs() = savedPrefs_;
  }

  static std::uint16_t Flags(std::int32_t page) { return GetRunState().pageIndex[page].pageFlags; }
  std::string Names() const {
    InterfacePtr<IPageList> pages(doc_.document(), IID_IPAGELIST);
    std::string names;
    for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) {
      PMString name;
      pages->GetPageString(pages->GetNthPageUID(i), &name);
      names += (i ? " " : "") + name.GetUtf8String();
    }
    return names;
  }
  void StartSection(std::int32_t page, const PageSectionSettings& settings) {
    InterfacePtr<IPageList> pages(doc_.document(), IID_IPAGELIST);
    InterfacePtr<ICommand> command(
        SectionUtils::NewSectionCmd(doc_.Root(), pages->GetNthPageUID(page), settings));
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  }
  // Counts section commands from the session's log, including those StartSection runs itself, so a
  // test that uses StartSection has to allow for them in its expected count.
  std::size_t SectionCommands() {
    std::size_t n = 0;
    for (const auto& record : test_.session().Commands().CommandLog())
      n += record.commandClass == kNewSectionCmdBoss ? 1 : 0;
    return n;
  }

  static constexpr std::int32_t kPages = 5;
  // Members are built in this order and destroyed in reverse, so the session exists before the
  // document and outlives it.
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{kPages};
  PrefsBlock savedPrefs_;
};

TEST_F(PageFlagsTest, FlagsAreOredIntoPagesOfThePageIndexOnly) {
  // The cases share one page index and build on each other: page 2 goes from 0 to 2, then 2 | 1 =
  // 3, and flags of 0 leave it at 3.
  struct Case {
    std::int32_t page;
    std::uint16_t flags;
    std::int32_t result;
    std::uint16_t page2After;
  } cases[] = {
      {-1, 1, 1, 0},  // before the page index: nothing written anywhere
      {kPages, 1, 1, 0}, {kPages + 1, 4, 1, 0},
      {2, 2, 0, 2},      {2, 1, 0, 3},  // ored into what was there
      {2, 0, 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VORARunSetPageFlags(doc_.Root(), c.page, c.flags, 0), c.result) << c.page;
    EXPECT_EQ(Flags(2), c.page2After) << c.page;
  }
  for (std::int32_t p : {0, 1, 3, 4}) EXPECT_EQ(Flags(p), 0) << p;
  EXPECT_EQ(SectionCommands(), 0u);
}

TEST_F(PageFlagsTest, AppliedFlagsStartASectionAfterThePageShowingItsNumberAndAreUndone) {
  StartSection(
      1, PageSectionSettings{PMString("P-"), PMString("Back"), PageNumberStyle::kLowerRoman, 5});
  ASSERT_EQ(Names(), "1 P-v P-vi P-vii P-viii");
  const std::size_t undoBefore = doc_.database()->UndoDepth();

  EXPECT_EQ(VORARunSetPageFlags(doc_.Root(), 2, 1, 1), 0);
  EXPECT_EQ(Flags(2), 1);
  // Page 3 opens a section that takes over page 2's number, 6, so vi shows twice and the page
  // after it becomes vii.
  EXPECT_EQ(Names(), "1 P-v P-vi P-vi P-vii");
  InterfacePtr<ISectionList> sections(doc_.document(), IID_ISECTIONLIST);
  PageSection started;
  InterfacePtr<IPageList> pages(doc_.document(), IID_IPAGELIST);
  sections->GetSectionOf(pages->GetNthPageUID(3), &started);
  EXPECT_EQ(started.firstPage, pages->GetNthPageUID(3));
  EXPECT_EQ(started.settings, (PageSectionSettings{PMString("P-"), PMString("Back"),
                                                   PageNumberStyle::kLowerRoman, 6}));

  // No flags: nothing applied.
  EXPECT_EQ(VORARunSetPageFlags(doc_.Root(), 0, 0, 1), 0);
  EXPECT_EQ(SectionCommands(), 2u);

  // The new section is a single undo step, so one Undo brings back the numbering from before it.
  ASSERT_EQ(doc_.database()->UndoDepth(), undoBefore + 1);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Names(), "1 P-v P-vi P-vii P-viii");
}

TEST_F(PageFlagsTest, NoSectionForTheLastPageAcrossGroupsWhenKeptOrWithoutADocument) {
  // The last page of the page index, and pages outside it.
  for (std::int32_t page : {kPages - 1, kPages, -1})
    EXPECT_EQ(VORAStartSectionAfterPage(doc_.Root(), page, 1, 1), 1u) << page;
  // Pages 1 and 2 lie in different groups.
  Prefs().PageSectionSameGroupOnly = 1;
  // With the pref set, page 2 in group 1 may not continue from page 1 in group 0; the answer 1
  // means no section was started.
  EXPECT_EQ(VORAStartSectionAfterPage(doc_.Root(), 1, 1, 1), 1u);
  EXPECT_EQ(SectionCommands(), 0u);
  // Within a group it goes on.
  EXPECT_EQ(VORAStartSectionAfterPage(doc_.Root(), 0, 1, 1), 0u);
  EXPECT_EQ(Names(), "1 1 2 3 4");
  Prefs().PageSectionSameGroupOnly = 0;
  EXPECT_EQ(VORAStartSectionAfterPage(doc_.Root(), 1, 1, 1), 0u);
  EXPECT_EQ(Names(), "1 1 1 2 3");

  // Without a document, or one without page i + 1, nothing is applied; the flags still are.
  EXPECT_EQ(VORAStartSectionAfterPage(UIDRef(), 2, 1, 1), 1u);
  host::testing::DocumentBuilder small(2);
  EXPECT_EQ(VORAStartSectionAfterPage(small.Root(), 1, 1, 1), 1u);
  // Page 3 is in the page index but not in the two-page document, so the flags call answers 0
  // although no section follows.
  EXPECT_EQ(VORARunSetPageFlags(small.Root(), 3, 8, 1), 0);
  EXPECT_EQ(Flags(3), 8);
  EXPECT_EQ(SectionCommands(), 2u);

  // A failing section command is the answer.
  test_.session().Commands().SetCommandFailure(kNewSectionCmdBoss, kFailure);
  EXPECT_EQ(VORAStartSectionAfterPage(doc_.Root(), 2, 1, 1), static_cast<std::uint32_t>(kFailure));
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(Names(), "1 1 1 2 3");
}

TEST_F(PageFlagsTest, Opcode541SetsAndAppliesTheFlagsOfItsArguments) {
  UIDRef document = doc_.Root();
  ModuleArgumentBlock args{};
  // Page, flags and the apply byte go into the argument block, the document into slot 0.
  // message.result stays 0 even for a refused page, so the call's own answer is read from the
  // caller's status.
  auto send = [&](std::int32_t page, std::uint8_t flags, std::uint8_t apply, const UIDRef* doc) {
    WriteBlockField<std::int32_t>(&args, kArgValuesOffset, page);
    args.reserved[0] = flags;
    args.reserved[1] = apply;
    args.slots[0].pointer = const_cast<UIDRef*>(doc);
    ModuleCallerRecord caller{};
    ModuleMessage message{-1, 541, &caller, &args};
    ModuleApiDispatch(&message);
    EXPECT_EQ(message.result, 0);
    return CallerStatus(&caller);
  };
  EXPECT_EQ(send(1, 4, 0, &document), 0);
  EXPECT_EQ(Flags(1), 4);
  EXPECT_EQ(send(-1, 4, 0, &document), 1);
  EXPECT_EQ(send(kPages, 4, 0, &document), 1);
  // A null document: the flags are set, nothing is applied.
  EXPECT_EQ(send(0, 2, 1, nullptr), 0);
  EXPECT_EQ(Flags(0), 2);
  EXPECT_EQ(SectionCommands(), 0u);
  EXPECT_EQ(send(0, 1, 1, &document), 0);
  EXPECT_EQ(Flags(0), 3);
  EXPECT_EQ(Names(), "1 1 2 3 4");
}

}  // namespace
