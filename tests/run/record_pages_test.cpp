/*
 * Checks how one step's pages are built: the template's spreads are duplicated until the page map
 * holds the wanted number of groups, and each page is indexed by group and template page. An
 * interceptor sees the duplicate commands before they run, which lets a test count them, advance
 * the clock or set the abort flag in the middle of a build. The page map must be allocated before
 * a template resets it, and reset before a build. Map, index and abort flag live in the global run
 * state.
 */
#include "run/record_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/command/cmd_utils.h"
#include "host/command/command_interceptor.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/masters.h"
#include "host/object/host_object.h"
#include "host/object/implementation_registry.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "platform/clock.h"
#include "run/page_map.h"
#include "run/run_state.h"

namespace {

constexpr PluginID kTestPlugin{0x7E6100};
constexpr ClassID kDuplicateWatchBoss{0x7E6101};
constexpr ImplementationID kDuplicateWatchImpl{0x7E6101};

// Sees every duplicate-spread command before it runs and does what the test says.
std::function<void(std::int32_t call)> gOnDuplicate;
// Number of the latest duplicate command, from 1; a test that builds several times sets it back to
// 0 before each build.
std::int32_t gDuplicates = 0;

class DuplicateWatch : public CPMUnknown<ICommandInterceptor> {
 public:
  explicit DuplicateWatch(IPMUnknown* boss) : CPMUnknown<ICommandInterceptor>(boss) {}
  InterceptResult InterceptProcess(ICommand* command) override {
    // The class is compared first, so other commands neither count nor reach the callback. The
    // increment comes before the call, which makes the first call number 1.
    if (GetClass(command) == kDuplicateSpreadCmdBoss && gOnDuplicate) gOnDuplicate(++gDuplicates);
    // Reporting the command as not handled lets it run normally; the watch only looks on.
    return kCmdNotHandled;
  }
  InterceptResult InterceptSchedule(ICommand*) override { return kCmdNotHandled; }
  InterceptResult InterceptUndo(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override { host::InstallCommandInterceptor(this); }
  void DeinstallSelf() override { host::DeinstallCommandInterceptor(this); }
  InterceptResult InterceptRedo(ICommand*) override { return kCmdNotHandled; }
};

class RecordPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VORAAllocPageMap(0), 0);
    host::Session& session = test_.session();
    session.Registry().Register(
        kTestPlugin, kDuplicateWatchImpl, &CreateImplementationOf<DuplicateWatch>,
        &DestroyImplementationOf<DuplicateWatch>, &SizeOfImplementation<DuplicateWatch>);
    // The class refers to the implementation registered above, and CreateObject needs both to make
    // the watch.
    session.Classes().Define({kDuplicateWatchBoss,
                              kInvalidClass,
                              "kDuplicateWatchBoss",
                              {{IID_ICOMMANDINTERCEPTOR, kDuplicateWatchImpl}}});
    watch_.reset(static_cast<ICommandInterceptor*>(
        session.CreateObject(kDuplicateWatchBoss, IID_ICOMMANDINTERCEPTOR)));
    watch_->InstallSelf();
    gDuplicates = 0;
    // An empty callback instead of none, because commands are counted only while one is set.
    gOnDuplicate = [](std::int32_t) {};
  }
  void TearDown() override {
    watch_->DeinstallSelf();
    gOnDuplicate = nullptr;
    // The map is released before the run state is overwritten, since that state carries the page
    // index pointer and the counts.
    VORAFreePageMap(0);
    GetRunState() = RunState{};
    test_.session().Commands().ClearCommandFailures();
    // The test with a failing command leaves the global error code set, and it would otherwise
    // carry over into the next test.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }

  // A template of the pages, so many to a spread, whose map is reset for a step.
  void Template(std::int32_t pages, std::int32_t perSpread = 1) {
    IDocument* document =
        host::Session::Current()->Documents().NewDocument({}, pages, kSuppressUI, perSpread);
    ASSERT_NE(document, nullptr);
    IDataBase* db = document->GetDocumentDataBase();
    doc_ = UIDRef(db, db->GetRootUID());
    ASSERT_EQ(VORAResetPageMap(&doc_, 0), 0);
    ASSERT_EQ(GetRunState().templatePageCount, pages);
  }
  std::int16_t Build(std::int32_t groups, std::uint16_t adaptive = 0) {
    // This is the total the map should reach, with the template's own pages counted as the first
    // group.
    GetRunState().groupsPerStep = groups;
    return VORABuildRecordPages(&doc_, adaptive, 0, 0, 0, 0, 0);
  }
  std::int32_t DocumentPages() const { return InstantiateUID<IPageList>(doc_)->GetPageCount(); }
  // Each page of the index as group:templatePage.
  static std::string Index() {
    const RunState& run = GetRunState();
    std::string text;
    for (std::int32_t i = 0; i < run.pageIndexCount; ++i)
      text += (i ? " " : "") + std::to_string(run.pageIndex[i].entryNumber) + ":" +
              std::to_string(run.pageIndex[i].templatePage);
    return text;
  }

  host::testing::TestSession test_;
  InterfacePtr<ICommandInterceptor> watch_;
  UIDRef doc_;
};

TEST_F(RecordPagesTest, EachGroupGetsOneCopyOfEveryTemplatePageAndWholeSpreadsAreDuplicated) {
  const struct {
    const char* what;
    std::int32_t pages, perSpread, groups;
    std::string index;
    // The first group uses the template's pages and needs no command. Three one-page spreads for
    // four groups take (4 - 1) x 3 = 9, while one command copies both pages of a two-page spread,
    // so three groups take 2.
    std::int32_t duplicates;
  } kCases[] = {
      {"3 pages x 4 groups", 3, 1, 4, "0:0 0:1 0:2 1:0 1:1 1:2 2:0 2:1 2:2 3:0 3:1 3:2", 9},
      {"a two-page spread, twice", 2, 2, 2, "0:0 0:1 1:0 1:1", 1},
      {"a two-page spread, thrice", 2, 2, 3, "0:0 0:1 1:0 1:1 2:0 2:1", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Template(c.pages, c.perSpread);
    gDuplicates = 0;
    ASSERT_EQ(Build(c.groups), 0);
    EXPECT_EQ(Index(), c.index);
    EXPECT_EQ(GetRunState().pageMapCount, c.groups);
    EXPECT_EQ(DocumentPages(), c.pages * c.groups);
    EXPECT_EQ(gDuplicates, c.duplicates);
    // The pages are refreshed once the step's pages are built.
    InterfacePtr<IDocumentRefresh> refresh = InstantiateUID<IDocumentRefresh>(doc_);
    ASSERT_FALSE(refresh->GetRequests().empty());
    EXPECT_EQ(refresh->GetRequests().back(), "pages");
  }
}

TEST_F(RecordPagesTest, ThePageIndexAndTheMapGrowPast256Entries) {
  Template(1);
  ASSERT_EQ(Build(300), 0);
  const RunState& run = GetRunState();
  ASSERT_EQ(run.pageIndexCount, 300);
  // The block's size tells the capacity, not the entries in use: 300 entries have outgrown 256 and
  // sit in room for 512.
  EXPECT_EQ(GetPtrSize(run.pageIndex), 512u * sizeof(PageIndexEntry));
  // With one page to a group, index and group number agree, so the last entry shows that writing
  // went on correctly after the block grew.
  EXPECT_EQ(run.pageIndex[299].entryNumber, 299);
  EXPECT_EQ(run.pageMapCount, 300);
  EXPECT_EQ(DocumentPages(), 300);
}

TEST_F(RecordPagesTest, AFailedDuplicateAbortsTheBuildWithoutIndexingAnAbsentPage) {
  Template(1);
  test_.session().Commands().SetCommandFailure(kDuplicateSpreadCmdBoss, kFailure);
  // Were the loop to go on, its second attempt would stop it.
  gOnDuplicate = [](std::int32_t call) {
    if (call == 2) GetRunState().abortFlag = 1;
  };
  // The build answers 0 although the command failed; the failure is reported through the abort
  // flag and lastError. Group 0 needs no command, so the first one issued, for group 1, is the one
  // that fails.
  EXPECT_EQ(Build(3), 0);
  const RunState& run = GetRunState();
  EXPECT_EQ(gDuplicates, 1);
  EXPECT_EQ(run.abortFlag, 1);
  EXPECT_EQ(run.lastError, -1);
  EXPECT_EQ(Index(), "0:0");  // the template's own page only
  EXPECT_EQ(run.pageMapCount, 1);
  EXPECT_EQ(run.pagesConsumed, 1);
  EXPECT_EQ(DocumentPages(), 1);
  // The failed command's error stays for the run's sequence to roll back with.
  EXPECT_NE(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

TEST_F(RecordPagesTest, AStepHoldingMoreGroupsThanAskedBuildsNothingMore) {
  Template(1);
  // Two groups in the map against one asked for: a loop that waited for the counts to be equal
  // would never stop, and the callback below bounds such a run at its second command.
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  ASSERT_EQ(VORAPageMapAddEntry(0), 0);
  gOnDuplicate = [](std::int32_t call) {
    if (call == 2) GetRunState().abortFlag = 1;
  };
  EXPECT_EQ(Build(1), 0);
  EXPECT_EQ(gDuplicates, 0);
  EXPECT_EQ(GetRunState().pageMapCount, 2);
  EXPECT_EQ(GetRunState().pageIndexCount, 0);
}

TEST_F(RecordPagesTest, AdaptiveTimingEndsTheStepOnceGroupsStayClearlySlower) {
  const struct {
    std::uint16_t adaptive;
    // With timing on, the step ends at group 15, after five fast groups and ten slow ones.
    std::int32_t groups;
  } kCases[] = {{0, 40}, {1, 15}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.adaptive);
    Template(1);
    // The clock step depends on the call number. Without the reset the second case would start at
    // call 40 and see 200 ms throughout, with no faster groups to compare against.
    gDuplicates = 0;
    // Group g (from 1) duplicates in call g - 1: the first five take 100 ms, later ones 200.
    gOnDuplicate = [](std::int32_t call) { platform::AdvanceClock(call + 1 < 6 ? 100 : 200); };
    ASSERT_EQ(Build(40, c.adaptive), 0);
    EXPECT_EQ(GetRunState().pageMapCount, c.groups);
    // The count actually reached is written back, so groupsPerStep drops from 40 to 15 when the
    // step ends early.
    EXPECT_EQ(GetRunState().groupsPerStep, c.groups);
  }
}

TEST_F(RecordPagesTest, ANullDocumentOrAnIncomingErrorBuildsNothing) {
  Template(1);
  GetRunState().groupsPerStep = 2;
  EXPECT_EQ(VORABuildRecordPages(nullptr, 0, 0, 0, 0, 0, 0), 0);
  // An error code passed in comes straight back and nothing is built; the duplicate call below
  // follows the same rule.
  EXPECT_EQ(VORABuildRecordPages(&doc_, 0, 0, 0, 0, 0, 7), 7);
  EXPECT_EQ(VORADuplicateTemplatePage(doc_, 0, 7), 7);
  EXPECT_EQ(GetRunState().pageMapCount, 0);
  EXPECT_EQ(DocumentPages(), 1);
}

}  // namespace
