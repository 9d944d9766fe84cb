#include "walk/selection_walkers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/slug_store.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "tests/core/pstr.h"
#include "tests/walk/derived_fakes.h"
#include "walk/frame_callback.h"
#include "walk/proof_callbacks.h"
#include "walk/story_callback.h"

namespace {

using host::testing::DocumentBuilder;
using Log = std::vector<std::string>;

// What the walkers' callbacks saw, by the names the fixture gave: "F:name" for a frame,
// "S:name:start+length" for a story walked from the item named.
struct Visits {
  std::map<UID, std::string> names;
  Log log;
  std::int32_t status = 0;
  std::map<std::string, std::int32_t> answers;  // a frame's answer by its name
  std::int32_t built = 0;

  std::string NameOf(UID uid) const {
    const auto it = names.find(uid);
    return it == names.end() ? "?" : it->second;
  }
};

class LoggingFrames : public IFrameCallback {
 public:
  explicit LoggingFrames(Visits& visits) : visits_(visits) {}
  std::int32_t ProcessFrame(UIDRef* item, std::int16_t*) override {
    const std::string name = visits_.NameOf(item->GetUID());
    visits_.log.push_back("F:" + name);
    const auto it = visits_.answers.find(name);
    return it == visits_.answers.end() ? 0 : it->second;
  }
  std::int32_t GetStatus() const override { return visits_.status; }
  void SetTotal(std::int32_t) override {}
  void SetDataKey(std::uint32_t) override {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 1; }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void*) override { return 0; }
  std::int32_t ProcessItem() override { return 0; }

 private:
  Visits& visits_;
};

class LoggingStories : public IStoryCallback {
 public:
  explicit LoggingStories(Visits& visits) : visits_(visits) {}
  std::int32_t ProcessStory(ITextModel*, std::int32_t* start, std::int32_t* length,
                            const UIDRef* frame, std::int16_t*) override {
    visits_.log.push_back("S:" + visits_.NameOf(frame->GetUID()) + ":" + std::to_string(*start) +
                          "+" + std::to_string(*length));
    return 0;
  }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  std::int32_t EndStory(ITextModel*) override { return 0; }
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 0; }
  std::int32_t ProcessLink(ITextModel*) override { return 0; }

 private:
  Visits& visits_;
};

class SelectionWalkersTest : public ::testing::Test {
 protected:
  SelectionWalkersTest() {
    for (SelectionWalk walk :
         {SelectionWalk::kPull, SelectionWalk::kProof, SelectionWalk::kChangeKeys}) {
      SetSelectionCallbacksForTesting(walk, [this] {
        ++visits_.built;
        return SelectionCallbacks{std::make_unique<LoggingFrames>(visits_),
                                  std::make_unique<LoggingStories>(visits_)};
      });
    }
  }
  ~SelectionWalkersTest() override {
    for (SelectionWalk walk :
         {SelectionWalk::kPull, SelectionWalk::kProof, SelectionWalk::kChangeKeys})
      SetSelectionCallbacksForTesting(walk, nullptr);
  }

  // Names a text frame by its spline and its multi-column item (the story's frame).
  UIDRef Name(const UIDRef& item, const std::string& name) {
    visits_.names[item.GetUID()] = name;
    return item;
  }
  UIDRef NameTextFrame(const UIDRef& frame, const std::string& name) {
    Name(doc_.ColumnsOf(frame), name + "/text");
    return Name(frame, name);
  }
  InterfacePtr<IHierarchy> Hierarchy(const UIDRef& item) {
    return InstantiateUID<IHierarchy>(item);
  }
  Log TakeLog() { return std::exchange(visits_.log, {}); }

  host::testing::TestSession session_;
  DocumentBuilder doc_;
  Visits visits_;
};

TEST_F(SelectionWalkersTest, TheScopeOfAKeyChange) {
  const UIDRef group = Name(doc_.AddGroup(PMRect(0, 0, 300, 300)), "G");
  NameTextFrame(doc_.AddTextFrameTo(group, PMRect(0, 0, 100, 50), u"abc"), "T");
  Name(doc_.AddFrameTo(group, PMRect(0, 100, 50, 150)), "E");
  const UIDRef placed = Name(doc_.AddFrameTo(group, PMRect(100, 100, 150, 150)), "P");
  doc_.AddContent(placed, PMRect(0, 0, 10, 10));
  const Log every{"F:P", "F:E", "F:T", "S:T/text:0+3"};
  const struct {
    std::int16_t scope;
    Log visits;
  } cases[] = {{1, every},
               {4, every},
               {2, {"F:T", "S:T/text:0+3"}},
               // A graphic frame counts as empty with or without its picture.
               {3, {"F:P", "F:E"}},
               {0, {}},
               {5, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeKeysInPageItem(Hierarchy(group).get(), PStr("9"), c.scope), 0);
    EXPECT_EQ(TakeLog(), c.visits) << "scope " << c.scope;
  }
}

TEST_F(SelectionWalkersTest, APullTakesTheWholeStoryFromAnyFrameOfItsThread) {
  const UIDRef first = NameTextFrame(doc_.AddTextFrame(PMRect(0, 0, 100, 20), u"one\rtwo"), "A");
  const UIDRef second = NameTextFrame(doc_.AddTextFrame(PMRect(0, 40, 100, 60)), "B");
  ASSERT_TRUE(doc_.Thread(first, second));
  EXPECT_EQ(PullPageItem(Hierarchy(second).get()), 0);
  EXPECT_EQ(TakeLog(), (Log{"F:B", "S:B/text:0+7"}));
  // Each frame and text frame had its own pair.
  EXPECT_EQ(visits_.built, 2);
}

TEST_F(SelectionWalkersTest, TextOnAPathBeforeTheFramesOwnLink) {
  const UIDRef spline = Name(doc_.AddFrame(PMRect(0, 0, 100, 100)), "S");
  doc_.AddTextOnPath(spline, u"path");
  EXPECT_EQ(ProofPageItem(Hierarchy(spline).get()), 0);
  EXPECT_EQ(TakeLog(), (Log{"S:S:0+4", "F:S"}));
  // The key change keeps the path's result; a frame that is not offered leaves it.
  EXPECT_EQ(ChangeKeysInPageItem(Hierarchy(spline).get(), PStr("9"), 2), 0);
  EXPECT_EQ(TakeLog(), (Log{"S:S:0+4"}));
}

TEST_F(SelectionWalkersTest, ResultsEndTheSiblingsButStayWithTheirItem) {
  const UIDRef group = Name(doc_.AddGroup(PMRect(0, 0, 300, 300)), "G");
  Name(doc_.AddFrameTo(group, PMRect(0, 0, 50, 50)), "first");
  const UIDRef last = Name(doc_.AddFrameTo(group, PMRect(100, 0, 150, 50)), "last");
  visits_.answers["last"] = 7;
  EXPECT_EQ(PullPageItem(Hierarchy(group).get()), 0);
  EXPECT_EQ(TakeLog(), (Log{"F:last"}));
  EXPECT_EQ(PullPageItem(Hierarchy(last).get()), 7);
  TakeLog();

  // A pair that cannot be built ends the walk at the first frame with 1, nothing visited.
  visits_.status = 1;
  EXPECT_EQ(PullPageItem(Hierarchy(last).get()), 1);
  EXPECT_EQ(PullPageItem(nullptr), 0);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SelectionWalkersTest, ProofAndKeyChangeWorkThroughTheItem) {
  SetSelectionCallbacksForTesting(SelectionWalk::kProof, nullptr);
  SetSelectionCallbacksForTesting(SelectionWalk::kChangeKeys, nullptr);
  const UIDRef frame = doc_.AddTextFrame(PMRect(0, 0, 100, 50), u"abc def");
  doc_.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBytes("5", "Name")}});
  doc_.AddTag(doc_.StoryOf(frame), 0, 3, 1, walk_test::LinkBytes("6", "Name"));
  const UIDRef emptyGroup = doc_.AddGroup(PMRect(100, 100, 150, 150));
  EXPECT_EQ(ProofPageItem(Hierarchy(emptyGroup).get()), 0);
  const struct {
    std::int16_t scope;
    std::string frameLink;
    std::vector<std::string> textLinks;
  } cases[] = {{3, "5/Name", {"abc 6/Name #1 Spare"}},
               {0, "5/Name", {"abc 6/Name #1 Spare"}},
               {2, "9/Name", {"abc 9/Name #1 Spare"}},
               {1, "9/Name", {"abc 9/Name #1 Spare"}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeKeysInPageItem(Hierarchy(frame).get(), PStr("9"), c.scope), 0) << c.scope;
    EXPECT_EQ(walk_test::FrameLink(frame), c.frameLink) << c.scope;
    EXPECT_EQ(walk_test::SurveyLinks(doc_.document()), c.textLinks) << c.scope;
  }
  // The frame shows the proof text of its link.
  EXPECT_EQ(ProofPageItem(Hierarchy(frame).get()), 0);
  dbLinkRec link;
  ClearLinkRecord(&link);
  PStrCopy(link.key, PStr("9"));
  PStrCopy(link.extractionRecord, PStr("Name"));
  const std::string text = walk_test::WholeStoryText(doc_.StoryOf(frame));
  EXPECT_NE(text.find(VORAProofText(link).GetUtf8String()), std::string::npos) << text;
  EXPECT_EQ(text.find("def"), std::string::npos) << text;
}

TEST(SelectionWalkersStandInTest, AFunctionCanStandInForTheKeyChange) {
  std::string key;
  std::int16_t scope = 0;
  SetChangeKeysInPageItemForTesting([&](IHierarchy*, ConstStr255Param newKey, std::int16_t s) {
    key.assign(reinterpret_cast<const char*>(newKey + 1), newKey[0]);
    scope = s;
    return 3;
  });
  EXPECT_EQ(ChangeKeysInPageItem(nullptr, PStr("12"), 2), 3);
  EXPECT_EQ(key, "12");
  EXPECT_EQ(scope, 2);
  SetChangeKeysInPageItemForTesting(nullptr);
  EXPECT_EQ(ChangeKeysInPageItem(nullptr, PStr("12"), 1), 0);
}

}  // namespace
