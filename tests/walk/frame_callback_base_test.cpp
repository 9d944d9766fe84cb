#include "walk/frame_callback_base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/doc/data_stores.h"
#include "host/ids/doc_ids.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "tests/walk/progress_window.h"

namespace {

using host::testing::DocumentBuilder;
using host::testing::SlugTag;
using ::testing::ElementsAre;

enum class Accept { kBase, kAll, kPresent };

// A frame callback that logs each step ProcessFrame takes and the chunk ProcessItem saw.
class ItemLog : public VORAFrameCallback {
 public:
  ItemLog() = default;
  ItemLog(std::int16_t progressFlag, const char* taskKey) {
    BeginConstruction();
    CompleteConstruction(progressFlag, PMString(taskKey));
  }

  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override {
    Add("wants");
    if (kindMode >= -1) return FrameKindFilter(item);
    return wanted ? VORAFrameCallback::WantsFrame(item, abortFlag) : 0;
  }
  std::int16_t AcceptData(void* chunk) override {
    Add(chunk ? "data " + std::to_string(GetPtrSize(chunk)) : std::string("no data"));
    switch (accept) {
      case Accept::kBase:
        return VORAFrameCallback::AcceptData(chunk);
      case Accept::kAll:
        return ReturnTrueStub();
      case Accept::kPresent:
        return VORAAcceptRecordPresent(chunk);
    }
    return 0;
  }
  std::int32_t ProcessItem() override {
    std::string seen = "item";
    const auto* bytes = static_cast<const std::uint8_t*>(chunk_);
    for (std::uint32_t i = 0; i < GetPtrSize(chunk_); ++i) seen += " " + std::to_string(bytes[i]);
    Add(seen + (chunkAccepted_ ? "" : " unaccepted"));
    if (replacement.IsValid()) item_ = replacement;
    return 99;  // ignored
  }
  std::int32_t GetResult() override { return result; }

  void Add(const std::string& entry) { log += (log.empty() ? "" : " | ") + entry; }
  void SetKindMode(std::int32_t mode) {
    kindMode = mode;
    frameKindMode_ = mode;
  }

  std::string log;
  bool wanted = true;
  // Below -1: WantsFrame is the base's (or 0 when not wanted); else the kind filter.
  std::int32_t kindMode = -2;
  Accept accept = Accept::kBase;
  UIDRef replacement;
  std::int32_t result = 0;
};

class FrameCallbackBaseTest : public ::testing::Test {
 protected:
  ~FrameCallbackBaseTest() override { Globals().productMode = 0; }

  std::int32_t Visit(ItemLog& callback, const UIDRef& item, UIDRef* handedBack = nullptr,
                     std::int16_t* abortFlag = nullptr) {
    UIDRef ref = item;
    const std::int32_t result = callback.ProcessFrame(&ref, abortFlag);
    if (handedBack) *handedBack = ref;
    return result;
  }

  host::testing::TestSession session_;
  DocumentBuilder doc_;
};

TEST_F(FrameCallbackBaseTest, TheChunkReachesProcessItemOnlyWhenAccepted) {
  const UIDRef linked = doc_.AddFrame(PMRect(0, 0, 50, 50));
  const UIDRef bare = doc_.AddFrame(PMRect(60, 0, 110, 50));
  doc_.SetItemSlug(linked, {{kSlugTagLinkBlob, {1, 2, 3}}, {SlugTag("ZRKq"), {9}}});
  struct Case {
    const char* name;
    Accept accept;
    UIDRef item;
    const char* log;
  };
  const Case cases[] = {
      {"the base accepts nothing", Accept::kBase, linked, "wants | data 3"},
      {"a chunk, accepted when present", Accept::kPresent, linked, "wants | data 3 | item 1 2 3"},
      {"no chunk, refused when absent", Accept::kPresent, bare, "wants | no data"},
      {"no chunk, taken by the stub", Accept::kAll, bare, "wants | no data | item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t liveBefore = session_.memory().LiveBlocks();
    ItemLog callback;
    callback.accept = c.accept;
    callback.result = 4;
    UIDRef back;
    EXPECT_EQ(Visit(callback, c.item, &back), 4);
    EXPECT_EQ(callback.log, c.log);
    EXPECT_EQ(back, c.item);
    EXPECT_EQ(callback.WalkedCount(), 1);
    // The chunk was the walk's: freed, and gone from the fields.
    EXPECT_EQ(session_.memory().LiveBlocks(), liveBefore);
    EXPECT_EQ(callback.Item(), c.item);
  }
}

TEST_F(FrameCallbackBaseTest, TheDataKeyAndTheProductModeChooseTheChunk) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  doc_.SetItemSlug(frame, {{kSlugTagLinkBlob, {1}}, {SlugTag("ZRKq"), {2, 2}}});
  doc_.SetItemSlug(frame, {{kSlugTagLinkBlob, {7, 7, 7}}}, IID_IPAGEITEMDATASTORE, "Tallivo");
  struct Case {
    std::uint16_t mode;
    std::uint32_t key;
    const char* log;
  };
  const Case cases[] = {
      {0, 0, "wants | data 1 | item 1"},
      {0, SlugTag("ZRKq"), "wants | data 2 | item 2 2"},
      {1, 0, "wants | data 3 | item 7 7 7"},
      {1, SlugTag("ZRKq"), "wants | no data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Globals().productMode = c.mode;
    ItemLog callback;
    EXPECT_EQ(callback.DataKey(), kSlugTagLinkBlob);
    if (c.key != 0) callback.SetDataKey(c.key);
    callback.accept = Accept::kPresent;
    Visit(callback, frame);
    EXPECT_EQ(callback.log, c.log);
  }
}

TEST_F(FrameCallbackBaseTest, AnUnwantedItemCountsAndComesBackAsItWas) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  doc_.SetItemSlug(frame, {{kSlugTagLinkBlob, {1}}});
  ItemLog callback;
  callback.wanted = false;
  callback.accept = Accept::kAll;
  callback.result = 6;
  callback.replacement = doc_.AddFrame(PMRect(60, 0, 110, 50));
  std::int16_t abort = 0;
  UIDRef back;
  EXPECT_EQ(Visit(callback, frame, &back, &abort), 0);
  EXPECT_EQ(callback.log, "wants");
  EXPECT_EQ(back, frame);
  EXPECT_EQ(callback.WalkedCount(), 1);
  EXPECT_EQ(callback.AbortFlag(), &abort);
}

TEST_F(FrameCallbackBaseTest, AnItemReplacedInProcessItemIsHandedBackToTheWalker) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 50, 50));
  const UIDRef replacement = doc_.AddFrame(PMRect(60, 0, 110, 50));
  ItemLog callback;
  callback.accept = Accept::kAll;
  callback.replacement = replacement;
  UIDRef back;
  EXPECT_EQ(Visit(callback, frame, &back), 0);
  EXPECT_EQ(back, replacement);
  EXPECT_EQ(callback.ProcessFrame(nullptr, nullptr), 0);
  EXPECT_EQ(callback.WalkedCount(), 1);
}

TEST_F(FrameCallbackBaseTest, TheFrameKindFilterTellsTextFramesFromOtherItems) {
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 0, 50, 50), u"text");
  const UIDRef graphic = doc_.AddFrame(PMRect(60, 0, 110, 50));
  const UIDRef group = doc_.AddGroup(PMRect(0, 60, 50, 110));
  struct Case {
    std::int32_t mode;
    std::int16_t text, graphic, group;
  };
  const Case cases[] = {
      {kFrameKindTextFrames, 1, 0, 0},
      {kFrameKindOtherFrames, 0, 1, 1},
      {kFrameKindAllFrames, 1, 1, 1},
      {3, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(VORAFrameKindFilter(&text, c.mode), c.text);
    EXPECT_EQ(VORAFrameKindFilter(&graphic, c.mode), c.graphic);
    EXPECT_EQ(VORAFrameKindFilter(&group, c.mode), c.group);
    ItemLog callback;
    callback.SetKindMode(c.mode);
    callback.accept = Accept::kAll;
    Visit(callback, text);
    EXPECT_EQ(callback.log, c.text ? "wants | no data | item" : "wants");
  }
  EXPECT_EQ(VORAFrameKindFilter(nullptr, kFrameKindAllFrames), 0);
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, true);
  EXPECT_EQ(VORAFrameKindFilter(&graphic, kFrameKindAllFrames), 0);
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, false);
}

TEST_F(FrameCallbackBaseTest, ProgressStepsBy10PerTenthOfTheItems) {
  walk_test::ProgressWindow window(session_);
  std::vector<UIDRef> frames;
  for (int i = 0; i < 20; ++i) frames.push_back(doc_.AddFrame(PMRect(0, 0, 10, 10)));
  std::vector<std::int32_t> shown;
  {
    ItemLog callback(1, "Walking frames");
    callback.SetTotal(20);
    for (const UIDRef& frame : frames) {
      Visit(callback, frame);
      shown.push_back(walk_test::ProgressWindow::Bar());
    }
  }
  EXPECT_THAT(shown, ElementsAre(0, 10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60, 70, 70, 80, 80,
                                 90, 90, 100));
  EXPECT_EQ(walk_test::ProgressWindow::Open(), nullptr);
}

}  // namespace
