/*
 * Checks how marked frames are listed and unmarked, and which frame counts as the holder of a
 * story. The first test feeds frames to the callback by hand, then lets the walker drive a
 * removing one over the same document. The second threads two frames and asks for the container of
 * their common story.
 */
#include "walk/threaded_frames_callback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/doc/data_stores.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DocumentBuilder;

const PMRect kLine(36, 36, 236, 56);

class ThreadedFramesCallbackTest : public ::testing::Test {
 protected:
  // The product mode is global; resetting it here also covers a test that ended early on a failed
  // assertion.
  ~ThreadedFramesCallbackTest() override { Globals().productMode = 0; }

  // Looks for the thread key in the store that the last argument picks, 0 for variable data and 1
  // for pricing; a non-zero answer counts as marked.
  bool Marked(const UIDRef& frame, std::int16_t pricing = 0) {
    return GetItemSlugChunk(frame, kSlugTagThreadKey, nullptr, nullptr, pricing) != 0;
  }

  // Declared before the document, so the session is constructed first and destroyed last.
  host::testing::TestSession session_;
  DocumentBuilder doc_;
};

TEST_F(ThreadedFramesCallbackTest, ListsMarkedItemsOnceAndRemovesInTheVariableDataStore) {
  const std::vector<std::uint8_t> mark(8, 0);
  const UIDRef first = doc_.AddTextFrame(kLine, u"one");
  const UIDRef second = doc_.AddTextFrame(PMRect(36, 76, 236, 96));
  const UIDRef unmarked = doc_.AddFrame(PMRect(36, 116, 236, 136));
  const UIDRef pricingOnly = doc_.AddFrame(PMRect(36, 156, 236, 176));
  doc_.SetItemSlug(first, {{kSlugTagThreadKey, mark}});
  doc_.SetItemSlug(second, {{kSlugTagThreadKey, mark}});
  doc_.SetItemSlug(pricingOnly, {{kSlugTagThreadKey, mark}}, IID_IPAGEITEMDATASTORE, "Tallivo");

  // In pricing mode too the marks are the variable-data store's.
  Globals().productMode = 1;
  UIDList found(doc_.database());
  VORAThreadedTextFramesCallback collect(&found, 0, 0, PMString("Threads"));
  ASSERT_EQ(collect.GetStatus(), 0);
  EXPECT_EQ(collect.DataKey(), kSlugTagThreadKey);
  // The first frame is passed twice but must be listed once, and the frame marked in the pricing
  // store alone must be left out. ProcessFrame answers 0 for skipped frames too.
  for (const UIDRef& frame : {first, second, first, unmarked, pricingOnly}) {
    UIDRef item = frame;
    EXPECT_EQ(collect.ProcessFrame(&item, nullptr), 0);
  }
  EXPECT_EQ(found.UIDs(), (std::vector<UID>{first.GetUID(), second.GetUID()}));
  EXPECT_TRUE(Marked(first));

  // Removing while listing: a null list only removes.
  UIDList listed(doc_.database());
  // The second argument 1 asks for removal; the collecting callback above passed 0 and left the
  // marks in place.
  VORAThreadedTextFramesCallback remove(&listed, 1, 0, PMString());
  WalkDocument(doc_.document(), &remove, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(listed.Length(), 2);
  EXPECT_FALSE(Marked(first));
  EXPECT_FALSE(Marked(second));
  EXPECT_TRUE(Marked(pricingOnly, 1));
}

TEST_F(ThreadedFramesCallbackTest, TheStoryIsHeldByTheFrameShowingItsStart) {
  const UIDRef frame = doc_.AddTextFrame(kLine, u"one\rtwo");
  const UIDRef next = doc_.AddTextFrame(PMRect(36, 76, 236, 96));
  ASSERT_TRUE(doc_.Thread(frame, next));
  // The model is reached through the second frame, yet the answer is the first, where the shared
  // story starts. A null model or a story without a frame gives an empty reference.
  EXPECT_EQ(GetStoryContainerRef(StoryUtils::GetTextModel(doc_.StoryOf(next)).get()), frame);
  EXPECT_EQ(GetStoryContainerRef(nullptr), UIDRef());
  const UIDRef unshown = doc_.AddStory(u"unshown");
  EXPECT_EQ(GetStoryContainerRef(StoryUtils::GetTextModel(unshown).get()), UIDRef());
}

}  // namespace
