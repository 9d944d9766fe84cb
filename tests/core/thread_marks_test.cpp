#include "core/thread_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/item_commands.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "run/run_checks.h"
#include "run/sibling_module_clients.h"
#include "walk/threaded_frames_callback.h"

namespace {

using host::testing::DocumentBuilder;
using host::testing::SlugChunk;
using Mark = std::pair<std::int32_t, std::int32_t>;

// Each frame shows one line of its story.
const PMRect kLine(36, 36, 236, 56);
PMRect Below(int n) {
  return PMRect(36, 36 + 40 * n, 236, 56 + 40 * n);
}

class ThreadMarksTest : public ::testing::Test {
 protected:
  ~ThreadMarksTest() override {
    Globals().productMode = 0;
    VORAClearMasterList();
  }

  // The frame's mark as the variable-data store holds it.
  std::optional<Mark> MarkOf(const UIDRef& frame) {
    void* data = nullptr;
    std::int32_t length = 0;
    std::optional<Mark> mark;
    if (GetItemSlugChunk(frame, kSlugTagThreadKey, &data, &length, 0) && length == 8) {
      const auto* b = static_cast<const std::uint8_t*>(data);
      mark = Mark(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24,
                  b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24);
    }
    DisposePtr(data);
    return mark;
  }

  // A thread of frames on the spread, one line each.
  std::vector<UIDRef> AddThread(std::u16string_view text, int frames, int spread = 0, int row = 0) {
    std::vector<UIDRef> thread{doc_.AddTextFrame(Below(row), text, spread)};
    for (int n = 1; n < frames; ++n) {
      thread.push_back(doc_.AddTextFrame(Below(row + n), {}, spread));
      EXPECT_TRUE(doc_.Thread(thread[n - 1], thread[n]));
    }
    return thread;
  }

  // Copies of the frames on the spread's layer, in their order.
  std::vector<UIDRef> CopyTo(const std::vector<UIDRef>& frames, int spread) {
    UIDList items(doc_.database());
    for (const UIDRef& frame : frames) items.Append(frame.GetUID());
    InterfacePtr<ICommand> duplicate(Utils<IDuplicateUtils>()->CreateDuplicateCommand(
        items, doc_.SpreadLayer(spread), PMPoint(0, 0), kDuplicateOnTop));
    EXPECT_EQ(CmdUtils::ProcessCommand(duplicate), kSuccess);
    std::vector<UIDRef> copies;
    for (const UID uid : duplicate->GetItemList()) copies.push_back(doc_.Ref(uid));
    return copies;
  }

  std::u16string TextOf(const UIDRef& frame) {
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(doc_.StoryOf(frame));
    return std::u16string(model->GetText());
  }
  std::int32_t ContainersOf(const UIDRef& frame) {
    InterfacePtr<IFrameList> frames = InstantiateUID<IFrameList>(doc_.StoryOf(frame));
    return static_cast<std::int32_t>(frames->GetContainers().size());
  }

  host::testing::TestSession session_;
  DocumentBuilder doc_{4};
};

TEST_F(ThreadMarksTest, MarksThreadsOfThreeAndTwoInListOrderAndNotSingleFrames) {
  const UIDRef single = doc_.AddTextFrame(Below(0), u"alone");
  // A stale mark is removed by the new marking.
  doc_.SetItemSlug(single, {{kSlugTagThreadKey, {5, 0, 0, 0, 0, 0, 0, 0}}});
  const std::vector<UIDRef> three = AddThread(u"one\rtwo\rthree", 3, 0, 1);
  const std::vector<UIDRef> two = AddThread(u"four\rfive", 2, 0, 4);
  // A thread headed on the pasteboard is not marked, even where it reaches a page.
  const UIDRef offPage = doc_.AddTextFrame(PMRect(-400, 36, -200, 56), u"six\rseven");
  const UIDRef follower = doc_.AddTextFrame(Below(6));
  ASSERT_TRUE(doc_.Thread(offPage, follower));
  const std::vector<UIDRef> second = AddThread(u"eight\rnine", 2, 1);

  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Globals().productMode = static_cast<std::uint16_t>(mode);
    VORAMarkThreadedFrames(doc_.document());
    EXPECT_EQ(MarkOf(single), std::nullopt);
    EXPECT_EQ(MarkOf(three[0]), Mark(0, 0));
    EXPECT_EQ(MarkOf(three[1]), Mark(0, 1));
    EXPECT_EQ(MarkOf(three[2]), Mark(0, 2));
    EXPECT_EQ(MarkOf(two[0]), Mark(1, 0));
    EXPECT_EQ(MarkOf(two[1]), Mark(1, 1));
    EXPECT_EQ(MarkOf(second[0]), Mark(2, 0));
    EXPECT_EQ(MarkOf(second[1]), Mark(2, 1));
    EXPECT_EQ(MarkOf(offPage), std::nullopt);
    EXPECT_EQ(MarkOf(follower), std::nullopt);
  }
}

TEST_F(ThreadMarksTest, CopyFitFramesWithLinksOnPagesAreCounted) {
  const UIDRef fitLinked = doc_.AddFrame(Below(0));
  const UIDRef fitOnly = doc_.AddFrame(Below(1));
  const UIDRef linkedOnly = doc_.AddFrame(Below(2));
  const UIDRef fitLinkedSecondPage = doc_.AddFrame(Below(0), 1);
  const UIDRef onPasteboard = doc_.AddFrame(PMRect(-400, 36, -200, 56));
  const std::vector<UID> fit{fitLinked.GetUID(), fitOnly.GetUID(), fitLinkedSecondPage.GetUID(),
                             onPasteboard.GetUID()};
  const std::vector<UID> linked{fitLinked.GetUID(), linkedOnly.GetUID(),
                                fitLinkedSecondPage.GetUID(), onPasteboard.GetUID()};
  const auto holds = [](const std::vector<UID>& uids, UID uid) {
    return std::find(uids.begin(), uids.end(), uid) != uids.end();
  };
  EXPECT_EQ(VORACountCopyFitLinkedFrames(doc_.document()), 0);  // no copy-fit module

  host::testing::FakeModules modules(session_.session());
  modules.Install(ModuleInterfaceID(kModuleCopyFit))
      .On(kCopyFitOpIsFitFrame, [&](ModuleMessage& m) {
        auto* block = static_cast<CopyFitBlock*>(m.params);
        block->result = holds(fit, block->item.GetUID()) ? 0 : -1;
        return 0;
      });
  SetDocumentHasLinksForTesting([&](const UIDRef* item, std::uint8_t* hasLinks) {
    *hasLinks = holds(linked, item->GetUID()) ? 1 : 0;
  });
  EXPECT_EQ(VORACountCopyFitLinkedFrames(doc_.document()), 2);
  EXPECT_EQ(VORACountCopyFitLinkedFrames(nullptr), 0);
  SetDocumentHasLinksForTesting(nullptr);
}

// In both product modes: the marks are found where they were written.
class ThreadModesTest : public ThreadMarksTest, public ::testing::WithParamInterface<int> {};

TEST_P(ThreadModesTest, CopiedFramesAreThreadedAgainIntoTheOriginalStories) {
  {
    Globals().productMode = static_cast<std::uint16_t>(GetParam());
    const std::vector<UIDRef> three = AddThread(u"one\rtwo\rthree", 3);
    const std::vector<UIDRef> two = AddThread(u"four\rfive", 2, 0, 4);
    VORAMarkThreadedFrames(doc_.document());
    // Copies in another order than the threads', onto page 2: unthreaded, each its own story.
    const std::vector<UIDRef> copies = CopyTo({two[1], three[2], three[0], two[0], three[1]}, 1);
    ASSERT_EQ(ContainersOf(copies[2]), 1);

    VORARethreadFrames(doc_.document(), 2, 2);
    EXPECT_EQ(TextOf(copies[2]), TextOf(three[0]));
    EXPECT_EQ(ContainersOf(copies[2]), 3);
    EXPECT_EQ(doc_.StoryOf(copies[4]), doc_.StoryOf(copies[2]));
    EXPECT_EQ(doc_.StoryOf(copies[1]), doc_.StoryOf(copies[2]));
    EXPECT_EQ(TextOf(copies[3]), TextOf(two[0]));
    EXPECT_EQ(doc_.StoryOf(copies[0]), doc_.StoryOf(copies[3]));
    // The originals on page 1 are as they were.
    EXPECT_EQ(ContainersOf(three[0]), 3);
    EXPECT_EQ(ContainersOf(two[0]), 2);
  }
}
INSTANTIATE_TEST_SUITE_P(ProductModes, ThreadModesTest, ::testing::Values(0, 1));

TEST_F(ThreadMarksTest, AGapInThePositionsEndsTheThread) {
  const std::vector<UIDRef> three = AddThread(u"one\rtwo\rthree", 3);
  VORAMarkThreadedFrames(doc_.document());
  const std::vector<UIDRef> copies = CopyTo({three[0], three[2]}, 1);

  VORARethreadFrames(doc_.document(), 2, 2);
  EXPECT_EQ(ContainersOf(copies[0]), 1);
  EXPECT_EQ(ContainersOf(copies[1]), 1);
  EXPECT_NE(doc_.StoryOf(copies[0]), doc_.StoryOf(copies[1]));
}

TEST_F(ThreadMarksTest, EachRunOfPagesIsThreadedOnItsOwnInOneWalk) {
  const std::vector<UIDRef> three = AddThread(u"one\rtwo\rthree", 3);
  VORAMarkThreadedFrames(doc_.document());
  const std::vector<UIDRef> second = CopyTo(three, 1);
  const std::vector<UIDRef> third = CopyTo(three, 2);
  const std::vector<UIDRef> fourth = CopyTo(three, 3);

  VORARethreadPageRuns(doc_.document(), {{2, 2}, {3, 3}});
  for (const std::vector<UIDRef>* copies : {&second, &third}) {
    EXPECT_EQ(ContainersOf((*copies)[0]), 3);
    EXPECT_EQ(TextOf((*copies)[0]), TextOf(three[0]));
    EXPECT_EQ(doc_.StoryOf((*copies)[2]), doc_.StoryOf((*copies)[0]));
  }
  EXPECT_NE(doc_.StoryOf(second[0]), doc_.StoryOf(third[0]));
  // A page outside every run stays as copied.
  EXPECT_EQ(ContainersOf(fourth[0]), 1);
  EXPECT_EQ(ContainersOf(three[0]), 3);
  VORARethreadPageRuns(doc_.document(), {});
  VORARethreadPageRuns(nullptr, {{1, 1}});
}

TEST_F(ThreadMarksTest, RelatedMastersShareTheLinkFlagAsTheOnePassReachesThem) {
  // List order: A-Master, q (based on linked), s (based on p), linked, p (based on linked),
  // r (based on p).
  const UIDRef q = doc_.AddMaster();
  const UIDRef s = doc_.AddMaster();
  const UIDRef linked = doc_.AddMaster();
  const UIDRef p = doc_.AddMaster(1, linked.GetUID());
  const UIDRef r = doc_.AddMaster(1, p.GetUID());
  {
    host::DatabaseTransaction transaction(doc_.database());
    InstantiateUID<IMasterSpread>(q)->SetBaseMasterUID(linked.GetUID());
    InstantiateUID<IMasterSpread>(s)->SetBaseMasterUID(p.GetUID());
  }
  InterfacePtr<IHierarchy> master = InstantiateUID<IHierarchy>(linked);
  const UIDRef linkedItem = doc_.AddFrameTo(doc_.Ref(master->GetChildUID(0)), kLine);
  SetDocumentHasLinksForTesting([linkedItem](const UIDRef* item, std::uint8_t* hasLinks) {
    *hasLinks = *item == linkedItem ? 1 : 0;
  });

  EXPECT_EQ(VORACollectLinkedMasters(doc_.document()), 0);
  SetDocumentHasLinksForTesting(nullptr);
  const UID a = doc_.MasterSpread(0).GetUID();
  std::vector<std::pair<UID, std::uint16_t>> flags;
  for (const MasterLinkEntry& entry : MasterLinkList())
    flags.emplace_back(entry.uid, entry.hasLinks);
  EXPECT_EQ(flags, (std::vector<std::pair<UID, std::uint16_t>>{{a, 0},
                                                               {q.GetUID(), 1},
                                                               {s.GetUID(), 0},
                                                               {linked.GetUID(), 1},
                                                               {p.GetUID(), 1},
                                                               {r.GetUID(), 1}}));
  EXPECT_EQ(MasterLinkList()[0].name, PMString("A-Master"));
  EXPECT_EQ(VORAMasterHasLinks(p.GetUID()), 1);
  EXPECT_EQ(VORAMasterHasLinks(doc_.Page(0).GetUID()), 0);
  VORAClearMasterList();
  EXPECT_EQ(VORAMasterHasLinks(linked.GetUID()), 0);
  EXPECT_TRUE(MasterLinkList().empty());
}

TEST_F(ThreadMarksTest, AControlBoxOnAMasterCountsAsALink) {
  const UIDRef boxed = doc_.AddMaster();
  InterfacePtr<IHierarchy> master = InstantiateUID<IHierarchy>(boxed);
  const UIDRef box = doc_.AddFrameTo(doc_.Ref(master->GetChildUID(0)), kLine);
  doc_.SetItemSlug(box, {{kSlugTagControlBoxKind, {3, 0, 0, 0}}});
  VORACollectLinkedMasters(doc_.document());
  EXPECT_EQ(VORAMasterHasLinks(boxed.GetUID()), 1);
  EXPECT_EQ(VORAMasterHasLinks(doc_.MasterSpread(0).GetUID()), 0);
}

TEST_F(ThreadMarksTest, DependentMastersCountWhenTheirPagesAreUsed) {
  // The document's pages use A-Master; unused is applied nowhere.
  const UIDRef unused = doc_.AddMaster();
  InterfacePtr<ISpread> aMaster = InstantiateUID<ISpread>(doc_.MasterSpread(0));
  InterfacePtr<ISpread> unusedSpread = InstantiateUID<ISpread>(unused);
  EXPECT_EQ(CollectDependentMasters(doc_.document(), aMaster->GetNthPageUID(0)), 1);
  EXPECT_EQ(CollectDependentMasters(doc_.document(), unusedSpread->GetNthPageUID(0)), 0);
  EXPECT_EQ(CollectDependentMasters(nullptr, unusedSpread->GetNthPageUID(0)), 0);
}

}  // namespace
