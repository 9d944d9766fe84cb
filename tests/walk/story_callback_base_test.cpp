#include "walk/story_callback_base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "host/db/persist.h"
#include "tests/host/text_fixture.h"
#include "tests/walk/progress_window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string Range(std::int32_t start, std::int32_t length) {
  return std::to_string(start) + "+" + std::to_string(length);
}

std::uint32_t StampOf(IPMUnknown* attribute) {
  InterfacePtr<IVORADataTagAttr> tag(attribute, IID_IVORADATATAGATTR);
  return tag ? tag->GetStamp() : 0;
}

// A story callback that logs what the run walk hands it and does what a case asks: refuse
// offers, replace each link's text, stop, set the error word or the abort flag.
class LinkLog : public VORAStoryCallback {
 public:
  LinkLog() = default;
  LinkLog(std::int16_t progressFlag, const char* taskKey) {
    BeginConstruction();
    CompleteConstruction(progressFlag, PMString(taskKey));
  }

  std::int16_t AcceptLink(ITextModel*, IPMUnknown* attribute) override {
    ++offers;
    if (onOffer) onOffer(*this);
    const bool refused = offers <= refuseOffers;
    Add("offer " + Range(walkPosition_, runLength_) + " t" + std::to_string(StampOf(attribute)) +
        (refused ? " refused" : ""));
    return refused ? 0 : 1;
  }
  std::int32_t ProcessLink(ITextModel* model) override {
    ++links;
    Add("link " + Range(linkStart_, linkLength_) + " t" + std::to_string(currentLink_->GetStamp()) +
        (linkAtSpanEnd_ ? " end" : ""));
    frames.push_back(currentFrame_);
    if (replacement.empty()) {
      SkipLink();
    } else {
      // The span's closing character stays, as every text-changing callback keeps it.
      const std::int32_t replaced = linkLength_ - linkAtSpanEnd_;
      InterfacePtr<ITextModelCmds> cmds = InstantiateUID<ITextModelCmds>(GetUIDRef(model));
      InterfacePtr<ICommand> command(
          cmds->ReplaceCmd(linkStart_, replaced, WideString(std::u16string(replacement))));
      EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
      LinkTextChanged(static_cast<std::int32_t>(replacement.size()) + linkAtSpanEnd_);
    }
    if (onLink) onLink(*this);
    return links == stopAtLink ? 7 : 0;
  }
  std::int32_t EndStory(ITextModel*) override {
    Add("end");
    if (onEnd) onEnd(*this);
    return endResult;
  }

  void Add(const std::string& entry) { log += (log.empty() ? "" : " | ") + entry; }
  void Abort() { *abortFlag_ = 1; }

  std::string log;
  int offers = 0;
  int links = 0;
  int refuseOffers = 0;
  int stopAtLink = 0;
  std::int32_t endResult = 0;
  std::u16string replacement;
  std::function<void(LinkLog&)> onOffer;
  std::function<void(LinkLog&)> onLink;
  std::function<void(LinkLog&)> onEnd;
  std::vector<UIDRef> frames;
};

class StoryCallbackBaseTest : public text_test::TextTest {
 protected:
  ~StoryCallbackBaseTest() override {
    Globals().errorWord = 0;
    Globals().productMode = 0;
  }

  struct Walked {
    std::int32_t result;
    std::int32_t start;
    std::int32_t length;
  };
  Walked Walk(LinkLog& callback, const UIDRef& story, std::int32_t start, std::int32_t length,
              std::int16_t* abortFlag = nullptr, const UIDRef& frame = UIDRef()) {
    Walked walked{0, start, length};
    walked.result =
        callback.ProcessStory(Model(story), &walked.start, &walked.length, &frame, abortFlag);
    return walked;
  }
  // The whole story but its end-of-story character, as the walker hands it over.
  Walked WalkAll(LinkLog& callback, const UIDRef& story, std::int16_t* abortFlag = nullptr) {
    return Walk(callback, story, 0, Model(story)->TotalLength() - 1, abortFlag);
  }
};

TEST_F(StoryCallbackBaseTest, RunsOfOneStampAreOneLinkAndEachOtherStampAnother) {
  struct Case {
    const char* name;
    std::function<UIDRef(host::testing::DocumentBuilder&)> build;
    std::uint16_t mode;
    int refuseOffers;
    std::int32_t length;  // -1: the whole story but its last character
    const char* log;
  };
  const auto split = [](host::testing::DocumentBuilder& doc) {
    // One tag in three runs: a point size over its middle.
    const UIDRef story = doc.AddStory(u"aaaabbbbcc");
    doc.AddTag(story, 0, 8, 5);
    doc.ApplyRealNumber(story, 2, 4, kTextAttrPointSizeBoss, 14);
    return story;
  };
  const auto mixed = [](host::testing::DocumentBuilder& doc) {
    // A pricing tag, then a variable-data tag.
    const UIDRef story = doc.AddStory(u"aaaa");
    host::testing::TextTag pricing;
    pricing.stamp = 4;
    pricing.owner = "Tallivo";
    pricing.attributeClass = kPricingDataTagTextAttrBoss;
    doc.AddTag(story, 0, 2, pricing);
    doc.AddTag(story, 2, 2, 3);
    return story;
  };
  const Case cases[] = {
      {"adjacent runs of one stamp", split, 0, 0, -1, "offer 0+2 t5 | link 0+8 t5 | end"},
      {"a refused link is offered again at its next run", split, 0, 1, -1,
       "offer 0+2 t5 refused | offer 2+4 t5 | link 2+6 t5 | end"},
      {"every run refused", split, 0, 3, -1,
       "offer 0+2 t5 refused | offer 2+4 t5 refused | offer 6+2 t5 refused | end"},
      {"two stamps side by side",
       [](host::testing::DocumentBuilder& doc) {
         const UIDRef story = doc.AddStory(u"aaaabbbbcc");
         doc.AddTag(story, 0, 4, 5);
         doc.AddTag(story, 4, 4, 6);
         return story;
       },
       0, 0, -1, "offer 0+4 t5 | link 0+4 t5 | offer 4+4 t6 | link 4+4 t6 | end"},
      {"a link that runs to the range's end is processed after the loop",
       [](host::testing::DocumentBuilder& doc) {
         const UIDRef story = doc.AddStory(u"aaaaaabbbb");
         doc.AddTag(story, 6, 5, 9);  // over the end-of-story character too
         return story;
       },
       0, 0, -1, "offer 6+5 t9 | link 6+5 t9 end | end"},
      {"the walk stops at the range's end", split, 0, 0, 3, "offer 0+2 t5 | link 0+6 t5 | end"},
      {"a pricing tag is no link in variable-data mode", mixed, 0, 0, -1,
       "offer 2+2 t3 | link 2+2 t3 | end"},
      {"and the variable-data tag none in pricing mode", mixed, 1, 0, -1,
       "offer 0+2 t4 | link 0+2 t4 | end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef story = c.build(doc_);
    Globals().productMode = c.mode;
    LinkLog callback;
    callback.refuseOffers = c.refuseOffers;
    const std::int32_t length = c.length < 0 ? Model(story)->TotalLength() - 1 : c.length;
    const Walked walked = Walk(callback, story, 0, length);
    EXPECT_EQ(callback.log, c.log);
    EXPECT_EQ(walked.result, 0);
    EXPECT_EQ(walked.length, length);
    EXPECT_EQ(callback.WalkedCount(), length);
  }
}

TEST_F(StoryCallbackBaseTest, NoLinkCrossesACellAndOneEndingACellIsAtItsSpanEnd) {
  const UIDRef story = doc_.AddStory(u"ab");
  const UIDRef table = doc_.AddTable(story, 2, 1, 3, {u"cd", u"ef", u"g"});
  const TextIndex c0 = doc_.CellStart(table, 0, 0);
  const TextIndex c1 = doc_.CellStart(table, 0, 1);
  const TextIndex c2 = doc_.CellStart(table, 0, 2);
  // One stamp from the primary text over the first two cells and into the third: one run
  // that the thread spans cut.
  doc_.AddTag(story, 0, c2 + 1, 8);
  const std::int32_t total = Model(story)->TotalLength();
  EXPECT_EQ(RunsOf(story),
            "0+" + std::to_string(c2 + 1) + " t8 | " + Range(c2 + 1, total - c2 - 1));

  LinkLog callback;
  const Walked walked = WalkAll(callback, story);
  EXPECT_EQ(callback.log, "offer 0+" + std::to_string(c0) + " t8 | link 0+" + std::to_string(c0) +
                              " t8 end | offer " + Range(c0, 3) + " t8 | link " + Range(c0, 3) +
                              " t8 end | offer " + Range(c1, 3) + " t8 | link " + Range(c1, 3) +
                              " t8 end | offer " + Range(c2, 1) + " t8 | link " + Range(c2, 1) +
                              " t8 | end");
  EXPECT_EQ(walked.result, 0);
}

TEST_F(StoryCallbackBaseTest, ALengthChangingProcessLinkMovesTheWalkAndTheRangeWrittenBack) {
  const UIDRef story = doc_.AddStory(u"aa-bb-cc-dd");
  doc_.AddTag(story, 0, 2, 1);
  doc_.AddTag(story, 3, 2, 2);
  doc_.AddTag(story, 6, 2, 3);
  doc_.AddTag(story, 9, 3, 4);  // to the end of the story

  LinkLog callback;
  callback.replacement = u"WXYZ";
  const Walked walked = WalkAll(callback, story);
  EXPECT_EQ(callback.log,
            "offer 0+2 t1 | link 0+2 t1 | offer 5+2 t2 | link 5+2 t2 | offer 10+2 t3 | "
            "link 10+2 t3 | offer 15+3 t4 | link 15+3 t4 end | end");
  EXPECT_EQ(TextOf(story), u"WXYZ-WXYZ-WXYZ-WXYZ\r");
  // Replaced text keeps its tag; the walk never split one.
  EXPECT_EQ(RunsOf(story), "0+4 t1 | 4+1 | 5+4 t2 | 9+1 | 10+4 t3 | 14+1 | 15+5 t4");
  EXPECT_EQ(walked.result, 0);
  EXPECT_EQ(walked.start, 0);
  EXPECT_EQ(walked.length, 19);
  EXPECT_EQ(callback.WalkedCount(), 19);
}

TEST_F(StoryCallbackBaseTest, StopsAndErrorsEndTheStoryWithoutWritingBackTheRange) {
  struct Case {
    const char* name;
    int stopAtLink;
    std::function<void(LinkLog&)> onOffer;
    const char* log;
    std::int32_t result;
  };
  const Case cases[] = {
      {"a non-zero ProcessLink", 2, nullptr,
       "offer 0+2 t1 | link 0+2 t1 | offer 5+2 t2 | link 5+2 t2", 7},
      {"the error word after an accepted offer", 0,
       [](LinkLog& log) {
         if (log.offers == 2) Globals().errorWord = 95;
       },
       "offer 0+2 t1 | link 0+2 t1 | offer 5+2 t2", 95},
      {"the error word after a refused offer", 0,
       [](LinkLog& log) {
         if (log.offers == 2) {
           log.refuseOffers = 2;
           Globals().errorWord = -108;
         }
       },
       "offer 0+2 t1 | link 0+2 t1 | offer 5+2 t2 refused", -108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef story = doc_.AddStory(u"aa-bb-cc");
    doc_.AddTag(story, 0, 2, 1);
    doc_.AddTag(story, 3, 2, 2);
    doc_.AddTag(story, 6, 2, 3);
    LinkLog callback;
    callback.replacement = u"WXYZ";
    callback.stopAtLink = c.stopAtLink;
    callback.onOffer = c.onOffer;
    const Walked walked = Walk(callback, story, 0, 8);
    EXPECT_EQ(callback.log, c.log);
    EXPECT_EQ(walked.result, c.result);
    EXPECT_EQ(walked.length, 8);  // the first link grew by 2: not written back
    EXPECT_EQ(callback.CurrentLink(), nullptr);
    // The error word is left for the caller.
    EXPECT_EQ(Globals().errorWord, c.result == 7 ? 0 : c.result);
    Globals().errorWord = 0;
  }
}

TEST_F(StoryCallbackBaseTest, AnAbortEndsTheRunWalkButTheGatheredLinkAndEndStoryStillRun) {
  struct Case {
    const char* name;
    std::int16_t flagAtStart;
    std::function<void(LinkLog&)> onOffer;
    std::function<void(LinkLog&)> onLink;
    const char* log;
  };
  const Case cases[] = {
      {"set before the walk", 1, nullptr, nullptr, "end"},
      {"set when the first link was accepted", 0, [](LinkLog& log) { log.Abort(); }, nullptr,
       "offer 0+2 t1 | link 0+2 t1 | end"},
      {"set by the first ProcessLink", 0, nullptr, [](LinkLog& log) { log.Abort(); },
       "offer 0+2 t1 | link 0+4 t1 | end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef story = doc_.AddStory(u"aaaa-bb");
    doc_.AddTag(story, 0, 4, 1);
    doc_.ApplyRealNumber(story, 2, 2, kTextAttrPointSizeBoss, 14);
    doc_.AddTag(story, 5, 2, 2);
    LinkLog callback;
    callback.onOffer = c.onOffer;
    callback.onLink = c.onLink;
    callback.endResult = 3;
    std::int16_t abort = c.flagAtStart;
    const Walked walked = Walk(callback, story, 0, 7, &abort);
    EXPECT_EQ(callback.log, c.log);
    EXPECT_EQ(walked.result, 3);
    EXPECT_EQ(abort, 1);
    EXPECT_EQ(callback.AbortFlag(), &abort);
    EXPECT_EQ(walked.length, 7);
  }
}

TEST_F(StoryCallbackBaseTest, AnEmptyRangeRunsOnlyEndStoryAndAMissingModelNothing) {
  const UIDRef story = doc_.AddStory(u"aaaa");
  doc_.AddTag(story, 0, 4, 1);
  LinkLog callback;
  callback.endResult = 5;
  const Walked walked = Walk(callback, story, 3, 0);
  EXPECT_EQ(callback.log, "end");
  EXPECT_EQ(walked.result, 5);
  EXPECT_EQ(walked.start, 3);
  EXPECT_EQ(walked.length, 0);
  EXPECT_EQ(callback.WalkedCount(), 0);

  std::int32_t start = 0;
  std::int32_t length = 4;
  const UIDRef frame;
  LinkLog none;
  EXPECT_EQ(none.ProcessStory(nullptr, &start, &length, &frame, nullptr), 1);
  EXPECT_EQ(none.log, "");
  EXPECT_EQ(none.WalkedCount(), 0);
}

TEST_F(StoryCallbackBaseTest, TheBaseHooksTakeNothingAndAProcessLinkWithoutLinkAnswers1) {
  const UIDRef story = doc_.AddStory(u"aaaa");
  doc_.AddTag(story, 0, 4, 1);
  struct Plain : VORAStoryCallback {
  } plain;
  EXPECT_EQ(plain.GetStatus(), 0);
  EXPECT_EQ(plain.ProcessLink(Model(story)), 1);
  std::int32_t start = 0;
  std::int32_t length = 4;
  const UIDRef frame;
  EXPECT_EQ(plain.ProcessStory(Model(story), &start, &length, &frame, nullptr), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(plain.CurrentLink(), nullptr);
}

TEST_F(StoryCallbackBaseTest, EachLinkGetsTheFrameShowingItsStartAndOversetKeepsTheLastOne) {
  // Two lines a frame: the first frame shows "aa" and "bb", the second "cc" and "dd"; "ee"
  // is overset.
  const UIDRef first = doc_.AddTextFrame(PMRect(0, 0, 60, 30), u"aa\rbb\rcc\rdd\ree");
  const UIDRef second = doc_.AddTextFrame(PMRect(0, 100, 60, 130));
  ASSERT_TRUE(doc_.Thread(first, second));
  const UIDRef story = doc_.StoryOf(first);
  doc_.AddTag(story, 3, 2, 1);
  doc_.AddTag(story, 6, 2, 2);
  doc_.AddTag(story, 12, 2, 3);
  const UIDRef loose = doc_.AddStory(u"ff");
  doc_.AddTag(loose, 0, 2, 4);

  LinkLog callback;
  EXPECT_EQ(WalkAll(callback, story).result, 0);
  EXPECT_THAT(callback.frames,
              ElementsAre(doc_.ColumnsOf(first), doc_.ColumnsOf(second), doc_.ColumnsOf(second)));

  // A story no frame shows keeps the frame it was given.
  LinkLog unframed;
  EXPECT_EQ(Walk(unframed, loose, 0, 2, nullptr, first).result, 0);
  EXPECT_THAT(unframed.frames, ElementsAre(first));
}

class StoryCallbackProgressTest : public StoryCallbackBaseTest {
 protected:
  walk_test::ProgressWindow window_{test_};
};

TEST_F(StoryCallbackProgressTest, ARangeStartingAt500StepsBy10To100) {
  const UIDRef story = doc_.AddStory(std::u16string(1000, u'x'));
  for (std::uint32_t i = 0; i < 10; ++i) doc_.AddTag(story, 500 + 50 * i, 50, i + 1);

  std::vector<std::int32_t> shown;
  {
    LinkLog callback(1, "Walking links");
    EXPECT_EQ(walk_test::ProgressWindow::Bar(), 0);
    EXPECT_EQ(walk_test::ProgressWindow::Text(), "Walking links");
    callback.SetTotal(500);
    callback.onOffer = [&](LinkLog&) { shown.push_back(walk_test::ProgressWindow::Bar()); };
    callback.onEnd = callback.onOffer;
    const Walked walked = Walk(callback, story, 500, 500);
    shown.push_back(walk_test::ProgressWindow::Bar());
    EXPECT_EQ(walked.result, 0);
    EXPECT_EQ(walked.start, 500);
    EXPECT_EQ(callback.links, 10);
    EXPECT_EQ(callback.WalkedCount(), 500);
    EXPECT_EQ(callback.LastShownPercent(), 100);
  }
  EXPECT_THAT(shown, ElementsAre(0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100));
  // Closed with the callback.
  EXPECT_EQ(walk_test::ProgressWindow::Open(), nullptr);
  EXPECT_EQ(walk_test::ProgressWindow::Made(), 1u);
}

TEST_F(StoryCallbackProgressTest, ProgressCarriesOverFromStoryToStory) {
  const UIDRef story = doc_.AddStory(std::u16string(1000, u'x'));
  for (std::uint32_t i = 0; i < 20; ++i) doc_.AddTag(story, 50 * i, 50, i + 1);

  std::vector<std::int32_t> shown;
  LinkLog callback(1, "Walking links");
  callback.SetTotal(1000);
  callback.onOffer = [&](LinkLog&) { shown.push_back(walk_test::ProgressWindow::Bar()); };
  EXPECT_EQ(Walk(callback, story, 500, 500).result, 0);
  EXPECT_EQ(Walk(callback, story, 0, 500).result, 0);
  shown.push_back(walk_test::ProgressWindow::Bar());
  EXPECT_THAT(shown, ElementsAreArray({0,  0,  10, 10, 20, 20, 30, 30, 40, 40, 50,
                                       50, 60, 60, 70, 70, 80, 80, 90, 90, 100}));
  EXPECT_EQ(callback.WalkedCount(), 1000);
}

TEST_F(StoryCallbackProgressTest, ATotalOf0Shows100AtTheFirstUpdateAndNoFlagShowsNothing) {
  const UIDRef story = doc_.AddStory(u"aaaa");
  doc_.AddTag(story, 0, 2, 1);
  doc_.AddTag(story, 2, 2, 2);
  {
    std::vector<std::int32_t> shown;
    LinkLog callback(1, "Walking links");
    callback.onOffer = [&](LinkLog&) { shown.push_back(walk_test::ProgressWindow::Bar()); };
    EXPECT_EQ(Walk(callback, story, 0, 4).result, 0);
    EXPECT_THAT(shown, ElementsAre(0, 100));
  }
  {
    LinkLog quiet(0, "Walking links");
    EXPECT_EQ(quiet.GetStatus(), 0);
    EXPECT_EQ(Walk(quiet, story, 0, 4).result, 0);
    EXPECT_EQ(quiet.LastShownPercent(), 0);
  }
  EXPECT_EQ(walk_test::ProgressWindow::Made(), 1u);
}

}  // namespace
