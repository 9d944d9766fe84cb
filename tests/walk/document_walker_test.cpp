#include "walk/document_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "reports/preflight_objects.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

using host::testing::DocumentBuilder;
using Log = std::vector<std::string>;

// What a visit may do besides being logged.
struct Action {
  std::string at;  // the name of the visited item (or story frame) it happens at
  enum Kind { kNone, kAnswer, kAbort, kInsertBehind, kDelete, kReplace } kind = kNone;
  std::int32_t amount = 0;  // the answer, or how many items to insert
};

// Frame and story callbacks that log every visit by the names the fixture gave: "F:name"
// for a frame or group, "S:frame:length" for a story walked from the frame named.
class LoggingCallbacks : public IFrameCallback, public IStoryCallback {
 public:
  LoggingCallbacks(std::map<UID, std::string>& names, DocumentBuilder& doc)
      : names_(names), doc_(doc) {}

  std::vector<Action> actions;
  // Abort at this visit (counted from 1); 0 never.
  std::size_t abortAt = 0;
  Log log;
  void DeleteInserted() {
    for (const UIDRef& item : inserted_) Delete(item);
    inserted_.clear();
  }
  // The lock of the layer watched, as each visit found it.
  std::vector<bool> watchedLocks;
  IDocumentLayer* watchedLayer = nullptr;

  std::int32_t ProcessFrame(UIDRef* item, std::int16_t* abortFlag) override {
    const std::string name = NameOf(item->GetUID());
    Visit("F:" + name, abortFlag);
    std::int32_t result = 0;
    for (const Action& action : actions) {
      if (action.at != name) continue;
      switch (action.kind) {
        case Action::kAnswer:
          result = action.amount;
          break;
        case Action::kInsertBehind:
          InsertBehind(*item, action.amount);
          break;
        case Action::kDelete:
          Delete(*item);
          break;
        case Action::kReplace:
          *item = Replace(*item);
          break;
        default:
          break;
      }
    }
    return result;
  }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  void SetDataKey(std::uint32_t) override {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 0; }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void*) override { return 0; }
  std::int32_t ProcessItem() override { return 0; }

  std::int32_t ProcessStory(ITextModel*, std::int32_t* start, std::int32_t* length,
                            const UIDRef* frame, std::int16_t* abortFlag) override {
    Visit("S:" + NameOf(frame->GetUID()) + ":" + std::to_string(*start) + "+" +
              std::to_string(*length),
          abortFlag);
    return 0;
  }
  std::int32_t EndStory(ITextModel*) override { return 0; }
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 0; }
  std::int32_t ProcessLink(ITextModel*) override { return 0; }

 private:
  std::string NameOf(UID uid) const {
    const auto it = names_.find(uid);
    return it == names_.end() ? "?" + std::to_string(uid.Get()) : it->second;
  }
  void Visit(const std::string& entry, std::int16_t* abortFlag) {
    log.push_back(entry);
    if (watchedLayer) watchedLocks.push_back(watchedLayer->IsLocked());
    if (abortAt != 0 && log.size() == abortAt && abortFlag) *abortFlag = 1;
  }
  // New frames at the back of the visited item's parent, which the walk must not visit.
  void InsertBehind(const UIDRef& item, std::int32_t count) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
    const UIDRef parent(item.GetDataBase(), hierarchy->GetParentUID());
    for (std::int32_t n = 0; n < count; ++n) {
      const UIDRef added = doc_.AddFrameTo(parent, PMRect(40, 40, 60, 60));
      InterfacePtr<IHierarchy> parentHierarchy = InstantiateUID<IHierarchy>(parent);
      parentHierarchy->RemoveChild(added.GetUID());
      parentHierarchy->AddChild(added.GetUID(), 0);
      names_[added.GetUID()] = "new" + std::to_string(n);
      inserted_.push_back(added);
    }
    Globals().walkSiblingAdjustment = count;
  }
  static void Delete(const UIDRef& item) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    command->SetItemList(UIDList(item));
    CmdUtils::ProcessCommand(command.get());
  }
  // A text frame with text on its path in the item's place.
  UIDRef Replace(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
    const UIDRef parent(item.GetDataBase(), hierarchy->GetParentUID());
    const UIDRef replacement = doc_.AddTextFrameTo(parent, PMRect(-400, 36, -200, 136), u"new");
    const UIDRef path = doc_.AddTextOnPath(replacement, u"rim");
    names_[replacement.GetUID()] = "R";
    names_[doc_.ColumnsOf(replacement).GetUID()] = "R";
    names_[path.GetUID()] = "Rpath";
    Delete(item);
    return replacement;
  }

  std::map<UID, std::string>& names_;
  DocumentBuilder& doc_;
  std::vector<UIDRef> inserted_;
};

// The walk's options, as WalkDocument takes them.
struct Options {
  std::uint32_t firstPage = 0;
  std::uint32_t lastPage = 0;
  std::uint32_t itemMode = 0;
  std::int16_t skipHidden = 0;
  std::int16_t skipPasteboard = 0;
  std::int16_t walkHidden = 0;
};

class DocumentWalkerTest : public ::testing::Test {
 protected:
  // Two spreads (page 1; pages 2 and 3), masters A (pages 1 and 2), B (page 3) and C
  // (unused). Layers after the host's entry: "Layer 1", "Locked" (locked, hidden on the
  // second spread) and "Hidden" (hidden on the first spread).
  DocumentWalkerTest() {
    Prefs().u8_18997 = 1;  // the clone walk, on by default
    const UIDRef masterB = doc_.AddMaster();
    const UIDRef masterC = doc_.AddMaster();
    PageItemUtils::NewPage(doc_.Spread(1), 612, 792, masterB.GetUID());
    locked_ = doc_.AddLayer(PMString("Locked"));
    hidden_ = doc_.AddLayer(PMString("Hidden"));
    doc_.SetLayerLocked(locked_, true);
    doc_.SetLayerVisible(doc_.SpreadLayer(0, hidden_), false);
    doc_.SetLayerVisible(doc_.SpreadLayer(1, locked_), false);

    // Layer 1 of the first spread, back to front: the story's first frame, nested groups,
    // a pasteboard frame, a preflight clone group and a clone of the run.
    const UIDRef t1 = Name(doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"Once upon a time"), "T1");
    const UIDRef t2 = Name(doc_.AddTextFrame(PMRect(36, 36, 236, 136), {}, 1), "T2");
    const UIDRef t3 =
        Name(doc_.AddTextFrameTo(doc_.SpreadLayer(1), PMRect(648, 36, 848, 136)), "T3");
    EXPECT_TRUE(doc_.Thread(t1, t2));
    EXPECT_TRUE(doc_.Thread(t2, t3));
    const UIDRef g1 = Name(doc_.AddGroup(PMRect(36, 300, 236, 400)), "G1");
    Name(doc_.AddFrameTo(g1, PMRect(0, 0, 50, 50)), "F1");
    const UIDRef g2 = Name(doc_.AddGroupTo(g1, PMRect(60, 0, 160, 100)), "G2");
    Name(doc_.AddFrameTo(g2, PMRect(0, 0, 50, 50)), "F2");
    Name(doc_.AddFrame(PMRect(-400, 36, -200, 136)), "P");
    const UIDRef preflightGroup = Name(doc_.AddGroup(PMRect(300, 300, 400, 400)), "PG");
    Name(doc_.AddFrameTo(preflightGroup, PMRect(0, 0, 50, 50)), "PGF");
    // The group is the clone preflight made of a frame it checked (which lies elsewhere).
    PreflightObjectRecord record;
    record.frameUID = UID(9999);
    PreflightCloneEntry entry;
    entry.cloneUID = preflightGroup.GetUID();
    entry.useCount = 1;
    record.clones.Append(entry);
    PreflightObjects().Append(record);
    const UIDRef clone = Name(doc_.AddFrame(PMRect(300, 36, 400, 136)), "CL");
    clones_.Append(clone.GetUID());
    Globals().runCloneList = &clones_;

    // The story: an anchored group (a frame, and a frame in a nested group), an anchored
    // text frame holding an anchored frame, and a table.
    const UIDRef story = doc_.StoryOf(t1);
    const UIDRef group = Name(doc_.AddGroup(PMRect(0, 0, 100, 100)), "AG");
    Name(doc_.AddFrameTo(group, PMRect(0, 0, 20, 20)), "AG1");
    const UIDRef inner = Name(doc_.AddGroupTo(group, PMRect(30, 0, 80, 50)), "AGG");
    Name(doc_.AddFrameTo(inner, PMRect(0, 0, 20, 20)), "AG2");
    Anchor(story, group, 4);
    const UIDRef anchoredText = Name(doc_.AddTextFrame(PMRect(0, 0, 100, 40), u"inner"), "AT");
    Anchor(story, anchoredText, 12);
    Name(doc_.AddAnchoredFrame(doc_.StoryOf(anchoredText), 0, 10, 10), "AF");
    doc_.AddTable(story, 14, 2, 2, {u"a", u"b", u"c", u"d"});

    // The locked layer: a frame behind a frame with text on its path.
    Name(doc_.AddFrameTo(doc_.SpreadLayer(0, locked_), PMRect(300, 500, 400, 600)), "L0");
    const UIDRef l1 =
        Name(doc_.AddFrameTo(doc_.SpreadLayer(0, locked_), PMRect(36, 500, 236, 600)), "L1");
    Name(doc_.AddTextOnPath(l1, u"path"), "L1path");
    Name(doc_.AddFrameTo(doc_.SpreadLayer(0, hidden_), PMRect(36, 650, 136, 700)), "H1");

    // The second spread: a frame on page 3 in front of the story's other frames, and the
    // hidden layer, visible here.
    Name(doc_.AddFrameTo(doc_.SpreadLayer(1), PMRect(648, 300, 748, 400)), "Q3");
    Name(doc_.AddFrameTo(doc_.SpreadLayer(1, hidden_), PMRect(36, 650, 136, 700)), "H2");

    // Master items: a frame and a group with a frame on A, a frame on B and on C.
    const UIDRef onA = doc_.SpreadLayerOn(doc_.MasterSpread(0));
    Name(doc_.AddFrameTo(onA, PMRect(36, 700, 136, 750)), "MA");
    const UIDRef masterGroup = Name(doc_.AddGroupTo(onA, PMRect(300, 700, 400, 750)), "MG");
    Name(doc_.AddFrameTo(masterGroup, PMRect(0, 0, 20, 20)), "MGF");
    Name(doc_.AddFrameTo(doc_.SpreadLayerOn(masterB), PMRect(36, 700, 136, 750)), "MB");
    Name(doc_.AddFrameTo(doc_.SpreadLayerOn(masterC), PMRect(36, 700, 136, 750)), "MC");
    doc_.Clean();

    InterfacePtr<ILayerList> layers(doc_.document(), IID_ILAYERLIST);
    lockedLayer_ = InterfacePtr<IDocumentLayer>(layers->QueryLayer(locked_ + 1));
    mainLength_ = Walked(story);
    innerLength_ = Walked(doc_.StoryOf(anchoredText));
  }
  ~DocumentWalkerTest() override {
    Globals().runCloneList = nullptr;
    PreflightObjects().Clear();
    Prefs().u8_18997 = 0;
  }

  UIDRef Name(const UIDRef& item, const std::string& name) {
    names_[item.GetUID()] = name;
    // A text frame's story is walked from its column container.
    if (const UIDRef columns = TextFrameUtils::GetMultiColumnItem(item); columns.IsValid())
      names_[columns.GetUID()] = name;
    return item;
  }
  void Anchor(const UIDRef& story, const UIDRef& item, TextIndex at) {
    doc_.InsertText(story, at, u"\uFFFC");
    ASSERT_TRUE(StoryUtils::AnchorPageItem(story, item, at).IsValid());
  }
  static std::int32_t Walked(const UIDRef& story) {
    return StoryUtils::GetTextModel(story)->TotalLength() - 1;
  }

  // The order of the Part's walk over the fixture with every item walked: the spreads,
  // then the masters, then the clone.
  Log FullOrder() const {
    return {"F:P",
            "F:G1",
            "F:G2",
            "F:F2",
            "F:F1",
            "F:T1",
            "S:T1:0+" + std::to_string(mainLength_),
            "F:AG1",
            "F:AG2",
            "F:AT",
            "S:AT:0+" + std::to_string(innerLength_),
            "F:AF",
            "F:L1",
            "S:L1path:0+4",
            "F:L0",
            "F:H1",
            "F:Q3",
            "F:T3",
            "F:T2",
            "F:H2",
            "F:MG",
            "F:MGF",
            "F:MA",
            "F:MB",
            "F:MC",
            "F:CL"};
  }
  // The full order without the entries given.
  Log Without(std::initializer_list<const char*> left, Log order) const {
    for (const char* entry : left) std::erase(order, std::string(entry));
    return order;
  }

  std::int32_t Walk(LoggingCallbacks* callbacks, const Options& o, std::uint32_t* frames,
                    std::uint32_t* chars, std::int16_t* abort) {
    return WalkDocument(doc_.document(), callbacks, callbacks, o.firstPage, o.lastPage, o.itemMode,
                        o.skipHidden, o.skipPasteboard, frames, chars, abort, o.walkHidden);
  }

  // The counting walk (no callbacks) counts the frames and characters the walk with
  // callbacks visits.
  void ExpectCountsMatch(const Log& log, const Options& o) {
    std::uint32_t frames = 99;
    std::uint32_t chars = 0;
    std::int16_t abort = 0;
    WalkDocument(doc_.document(), nullptr, nullptr, o.firstPage, o.lastPage, o.itemMode,
                 o.skipHidden, o.skipPasteboard, &frames, &chars, &abort, o.walkHidden);
    std::uint32_t loggedFrames = 0;
    std::uint32_t loggedChars = 0;
    for (const std::string& entry : log) {
      if (entry.starts_with("F:")) ++loggedFrames;
      if (entry.starts_with("S:"))
        loggedChars += static_cast<std::uint32_t>(std::stoi(entry.substr(entry.find('+') + 1)));
    }
    EXPECT_EQ(frames, loggedFrames);
    EXPECT_EQ(chars, loggedChars);
  }

  host::testing::TestSession session_;
  DocumentBuilder doc_{2};
  std::map<UID, std::string> names_;
  UIDList clones_{doc_.database()};
  std::int32_t locked_ = 0;
  std::int32_t hidden_ = 0;
  InterfacePtr<IDocumentLayer> lockedLayer_;
  std::int32_t mainLength_ = 0;
  std::int32_t innerLength_ = 0;
};

TEST_F(DocumentWalkerTest, WithoutADocumentNothingIsWalkedAndTheFrameCountStartsAtZero) {
  std::uint32_t frames = 9;
  std::uint32_t chars = 4;
  std::int16_t abort = 0;
  EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 0, 0, 2, 1, 1, &frames, &chars, &abort, 0), 0);
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(chars, 4u);
  EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 0, 0, 2, 1, 1, nullptr, nullptr, nullptr, 0),
            0);
  // The character count is added to, never reset.
  WalkDocument(doc_.document(), nullptr, nullptr, 0, 0, 0, 0, 0, &frames, &chars, &abort, 0);
  const std::uint32_t once = chars - 4;
  WalkDocument(doc_.document(), nullptr, nullptr, 0, 0, 0, 0, 0, &frames, &chars, &abort, 0);
  EXPECT_EQ(chars, 4 + 2 * once);
}

TEST_F(DocumentWalkerTest, VisitsInTheFixedOrderUnderEveryOption) {
  const Log full = FullOrder();
  const Log masters{"F:MG", "F:MGF", "F:MA", "F:MB", "F:MC"};
  const struct {
    const char* what;
    Options options;
    Log expected;
  } cases[] = {
      {"every page, document items and the pasteboard",
       {},
       Without({"F:MGF", "F:MA", "F:MB", "F:MC"}, full)},
      // Groups are offered whatever their page and the mode; only their frames are
      // filtered.
      {"master items only", {0, 0, 1}, {"F:G1", "F:G2", "F:MG", "F:MGF", "F:MA", "F:MB", "F:MC"}},
      {"both", {0, 0, 2}, full},
      {"both, masters only when a page uses them", {0, 0, 3}, Without({"F:MC"}, full)},
      // The story's first frame lies outside the range: the story is not walked at all.
      {"page 3", {3, 3, 0}, {"F:P", "F:G1", "F:G2", "F:Q3", "F:T3", "F:MG"}},
      {"pages 1 to 2, masters too", {1, 2, 2}, Without({"F:Q3", "F:T3"}, full)},
      {"hidden layers skipped", {0, 0, 2, 1}, Without({"F:H1"}, full)},
      {"hidden layers walked all the same", {0, 0, 2, 1, 0, 1}, full},
      // A master item is never a pasteboard item.
      {"pasteboard items skipped", {0, 0, 2, 0, 1}, Without({"F:P"}, full)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.watchedLayer = lockedLayer_.get();
    std::uint32_t frames = 0;
    std::uint32_t chars = 0;
    std::int16_t abort = 0;
    EXPECT_EQ(Walk(&callbacks, c.options, &frames, &chars, &abort), 0);
    EXPECT_EQ(callbacks.log, c.expected);
    ExpectCountsMatch(callbacks.log, c.options);
    // Locked while nothing of its own is visited, unlocked for its items, locked after.
    for (std::size_t n = 0; n < callbacks.log.size(); ++n) {
      const bool onLocked = callbacks.log[n] == "F:L1" || callbacks.log[n] == "F:L0" ||
                            callbacks.log[n].starts_with("S:L1path");
      EXPECT_EQ(callbacks.watchedLocks[n], !onLocked) << callbacks.log[n];
    }
    EXPECT_TRUE(lockedLayer_->IsLocked());
    // The unlock and relock leave the document as it was.
    EXPECT_FALSE(doc_.database()->CanUndo());
    EXPECT_FALSE(doc_.database()->IsModified());
  }
}

TEST_F(DocumentWalkerTest, ResultsAndMissingLayersEndWhatTheyShould) {
  const Log full = FullOrder();
  const Options both{0, 0, 2};
  // An answer ends the item's subtree and its siblings not yet walked; the walk goes on
  // one level up. Only in the clone pass does it end the walk and become its result.
  {
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.actions = {{"G2", Action::kAnswer, 7}};
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(callbacks.log, Without({"F:F2", "F:F1"}, full));
  }
  {
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.actions = {{"P", Action::kAnswer, 7}};
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(callbacks.log[0], "F:P");
    EXPECT_EQ(callbacks.log[1], "F:L1");
  }
  {
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.actions = {{"CL", Action::kAnswer, 5}};
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 5);
    EXPECT_EQ(callbacks.log, full);
  }
  // A frame callback that stops at a frame with text on its path ends the frame's subtree
  // and its layer (L0 is not walked), and the path's text is walked all the same.
  {
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.actions = {{"L1", Action::kAnswer, 3}};
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(callbacks.log, Without({"F:L0"}, full));
  }
  // Without clones or with the clone walk off, no clone pass.
  {
    Prefs().u8_18997 = 0;
    LoggingCallbacks callbacks(names_, doc_);
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(callbacks.log, Without({"F:CL"}, full));
    Prefs().u8_18997 = 1;
  }

  // A spread layer that cannot be had: on a document spread it ends the walk with 1, on a
  // master spread only the master loop; either way the locked layer is locked again.
  const struct {
    const char* what;
    UIDRef spread;
    std::int32_t result;
    Log expected;
  } missing[] = {
      {"on the second spread", doc_.Spread(1), 1,
       Log(full.begin(), full.begin() + 19)},  // through T2, the second spread's first layer
      {"on master A", doc_.MasterSpread(0), 0,
       Log(full.begin(), full.begin() + 23)},  // through MA, master A's first layer
  };
  for (const auto& c : missing) {
    SCOPED_TRACE(c.what);
    const UIDRef spreadLayer = doc_.SpreadLayerOn(c.spread, locked_);
    InterfacePtr<IHierarchy> spread = InstantiateUID<IHierarchy>(c.spread);
    const std::int32_t at =
        static_cast<std::int32_t>(std::find(spread->GetChildren().begin(),
                                            spread->GetChildren().end(), spreadLayer.GetUID()) -
                                  spread->GetChildren().begin());
    spread->RemoveChild(spreadLayer.GetUID());
    LoggingCallbacks callbacks(names_, doc_);
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), c.result);
    Log expected = c.expected;
    if (c.result == 0) expected.push_back("F:CL");
    EXPECT_EQ(callbacks.log, expected);
    EXPECT_TRUE(lockedLayer_->IsLocked());
    ExpectCountsMatch(callbacks.log, both);
    spread->AddChild(spreadLayer.GetUID(), at);
  }

  // One spread alone, from the layer list's second entry.
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(doc_.Spread(0));
  LoggingCallbacks callbacks(names_, doc_);
  EXPECT_EQ(WalkSpread(doc_.document(), spread.get(), &callbacks, &callbacks, 0, 0, 2, 0, 0,
                       nullptr, nullptr, nullptr, 0),
            0);
  EXPECT_EQ(callbacks.log, Log(full.begin(), full.begin() + 16));
}

TEST_F(DocumentWalkerTest, AnAbortAtAnyVisitStopsTheWholeWalkThere) {
  const Log full = FullOrder();
  const Options both{0, 0, 2};
  for (std::size_t n = 1; n <= full.size(); ++n) {
    SCOPED_TRACE(full[n - 1]);
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.abortAt = n;
    std::int16_t abort = 0;
    std::uint32_t frames = 0;
    EXPECT_EQ(Walk(&callbacks, both, &frames, nullptr, &abort), 0);
    Log expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    // A frame's text on a path, and an anchored frame's story, are walked before the abort
    // flag is looked at.
    if (full[n - 1] == "F:L1") expected.push_back("S:L1path:0+4");
    if (full[n - 1] == "F:AT") expected.push_back(full[n]);
    EXPECT_EQ(callbacks.log, expected);
    EXPECT_TRUE(lockedLayer_->IsLocked());
  }
}

TEST_F(DocumentWalkerTest, CallbacksThatInsertDeleteOrReplaceTheItem) {
  const Log full = FullOrder();
  const Options both{0, 0, 2};
  // k items inserted at the back of the visited item's parent: the next item visited is
  // the visited item's previous sibling; the new items, behind every sibling, come last in
  // the parent. A group's own children do not lose the count its callback set.
  for (std::int32_t k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    Log added;
    for (std::int32_t n = 0; n < k; ++n) added.push_back("F:new" + std::to_string(n));
    const struct {
      const char* at;
      const char* before;  // the entry the new items come before
    } places[] = {{"P", "F:L1"}, {"G2", "F:T1"}, {"F2", "F:F1"}};
    for (const auto& place : places) {
      SCOPED_TRACE(place.at);
      LoggingCallbacks callbacks(names_, doc_);
      callbacks.actions = {{place.at, Action::kInsertBehind, k}};
      EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
      Log expected = full;
      expected.insert(std::find(expected.begin(), expected.end(), place.before), added.begin(),
                      added.end());
      EXPECT_EQ(callbacks.log, expected);
      callbacks.DeleteInserted();
    }
  }
  // A replacement is walked on: its text on a path, then its children (its story).
  {
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.actions = {{"P", Action::kReplace}};
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
    Log expected = full;
    expected.insert(expected.begin() + 1, {"S:Rpath:0+3", "S:R:0+3"});
    EXPECT_EQ(callbacks.log, expected);
  }
}

TEST_F(DocumentWalkerTest, AnItemTheCallbackDeletedHasItsChildrenPassedOver) {
  const Log full = FullOrder();
  const Options both{0, 0, 2};
  // A deleted group's members are not walked.
  {
    LoggingCallbacks callbacks(names_, doc_);
    callbacks.actions = {{"G1", Action::kDelete}};
    EXPECT_EQ(Walk(&callbacks, both, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(callbacks.log, Without({"F:G2", "F:F2", "F:F1"}, full));
  }
}

TEST_F(DocumentWalkerTest, WalkStoriesHandsEveryStoryWholeWithoutAFrame) {
  LoggingCallbacks callbacks(names_, doc_);
  EXPECT_EQ(WalkStories(doc_.document(), &callbacks), 0);
  InterfacePtr<IStoryList> stories(doc_.document(), IID_ISTORYLIST);
  ASSERT_EQ(callbacks.log.size(), static_cast<std::size_t>(stories->GetStoryCount()));
  for (std::int32_t n = 0; n < stories->GetStoryCount(); ++n) {
    const std::int32_t length =
        StoryUtils::GetTextModel(doc_.Ref(stories->GetNthStoryUID(n)))->TotalLength();
    EXPECT_EQ(callbacks.log[static_cast<std::size_t>(n)], "S:?0:0+" + std::to_string(length));
  }
  EXPECT_EQ(WalkStories(nullptr, &callbacks), 0);
}

}  // namespace
