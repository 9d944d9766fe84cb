#include "links/suite_forwarding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/plugin_entry.h"
#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/layout/selection.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "links/selection_suites.h"
#include "walk/tag_descriptor.h"

namespace {

// --- counting suites: each call is logged as "name Operation", the first command-form
// call of a walk writes an "x" into the story (so a rollback shows), and each answers its
// object's result ---------------------------------------------------------------------------

struct Counting {
  const void* object;
  std::string name;
  std::int32_t result = 0;
};
std::vector<Counting>& Objects() {
  static std::vector<Counting> objects;
  return objects;
}
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
UIDRef& Story() {
  static UIDRef story;
  return story;
}

std::int32_t Hit(const IPMUnknown* suite, const char* operation, bool changes = true) {
  for (const Counting& counting : Objects()) {
    if (counting.object != HostObject::Of(suite)) continue;
    Calls().push_back(counting.name + " " + operation);
    if (changes) {
      InterfacePtr<ITextModelCmds> commands = InstantiateUID<ITextModelCmds>(Story());
      InterfacePtr<ICommand> insert(commands->InsertCmd(0, WideString(u"x")));
      CmdUtils::ProcessCommand(insert.get());
    }
    return counting.result;
  }
  return 0;
}
std::int16_t Hit16(const IPMUnknown* suite, const char* operation) {
  return static_cast<std::int16_t>(Hit(suite, operation));
}

class CountingText : public CPMUnknown<IVORASuiteText> {
 public:
  explicit CountingText(IPMUnknown* boss) : CPMUnknown<IVORASuiteText>(boss) {}
  bool16 CanApplyToText() const override {
    return static_cast<bool16>(Hit(this, "CanApplyToText", false));
  }
  // Reads start and moves it on by 10, so the next suite reads what this one wrote.
  std::int32_t GetTextRange(std::int32_t& start, std::int32_t&, UIDRef&) override {
    Calls().push_back("read " + std::to_string(start));
    start += 10;
    return Hit(this, "GetTextRange");
  }
  std::int16_t TrimTextRange(std::int32_t&, std::int32_t&, std::int16_t, std::int16_t) override {
    return Hit16(this, "TrimTextRange");
  }
  std::int16_t InsertLink(std::int32_t, std::int32_t, const PMString*, std::int16_t,
                          const dbLinkRec*, std::int32_t&, std::int32_t&, std::int16_t) override {
    return Hit16(this, "InsertLink");
  }
  std::int16_t InsertLinkSequence(std::int32_t, std::int32_t, std::int32_t, const dbLinkRec*,
                                  std::int32_t, std::int32_t, std::int32_t, std::int16_t) override {
    return Hit16(this, "InsertLinkSequence");
  }
  std::int16_t GetLink(std::int32_t, std::int32_t, std::int16_t, dbLinkRec*, std::int32_t&,
                       std::int32_t&, std::int16_t) override {
    return Hit16(this, "GetLink");
  }
  std::int16_t GetNextLink(std::int32_t, std::int32_t, std::int16_t, dbLinkRec*, std::int32_t&,
                           std::int32_t&, std::int16_t) override {
    return Hit16(this, "GetNextLink");
  }
  std::int16_t GetPreviousLink(std::int32_t, std::int32_t, std::int16_t, dbLinkRec*, std::int32_t&,
                               std::int32_t&, std::int16_t) override {
    return Hit16(this, "GetPreviousLink");
  }
  std::int16_t RemoveTagsAt(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveTagsAt");
  }
  std::int16_t PullRange(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "PullRange");
  }
  std::int16_t SetVarTableAttrRec(std::int32_t, std::int32_t, std::int16_t, VarTableAttrRec*,
                                  std::int16_t) override {
    return Hit16(this, "SetVarTableAttrRec");
  }
  std::int16_t GetVarTableAttrRec(std::int32_t, std::int32_t, std::int16_t, VarTableAttrRec*,
                                  std::int16_t) override {
    return Hit16(this, "GetVarTableAttrRec");
  }
  std::int16_t ClearVarTableAttrRec(std::int32_t, std::int32_t, std::int16_t,
                                    std::int16_t) override {
    return Hit16(this, "ClearVarTableAttrRec");
  }
  std::int16_t ChangeKeys(std::int32_t, std::int32_t, std::int16_t, unsigned char*,
                          std::int16_t) override {
    return Hit16(this, "ChangeKeys");
  }
  std::int16_t RemoveLinks(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveLinks");
  }
  std::int16_t ProofRange(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "ProofRange");
  }
  std::int32_t InsertDataTag(tagDataRec&, unsigned char*) override {
    return Hit(this, "InsertDataTag");
  }
  std::int32_t GetPanelKind(IPanelControlData*) override { return 2 + Hit(this, "GetPanelKind"); }
};

class CountingTable : public CPMUnknown<IVORASuiteTable> {
 public:
  explicit CountingTable(IPMUnknown* boss) : CPMUnknown<IVORASuiteTable>(boss) {}
  bool16 CanApplyToTable() const override {
    return static_cast<bool16>(Hit(this, "CanApplyToTable", false));
  }
  std::int32_t GetCells(GridArea& cells) override {
    Calls().push_back("read " + std::to_string(cells.topRow));
    cells.topRow += 10;
    return Hit(this, "GetCells");
  }
  std::int16_t InsertLink(GridArea, std::int16_t, const dbLinkRec*, std::int32_t&, std::int32_t&,
                          std::int16_t) override {
    return Hit16(this, "InsertLink");
  }
  std::int16_t InsertLinkSequence(GridArea, std::int16_t, const dbLinkRec*, std::int32_t,
                                  std::int32_t, std::int32_t, std::int16_t) override {
    return Hit16(this, "InsertLinkSequence");
  }
  std::int16_t GetLink(GridArea, std::int16_t, dbLinkRec*, std::int32_t&, std::int32_t&,
                       std::int16_t) override {
    return Hit16(this, "GetLink");
  }
  std::int32_t GetCellDataTag(tagDataRec&, std::int32_t, std::int32_t, std::int16_t,
                              unsigned char**, std::int32_t&, std::int32_t&) override {
    return Hit(this, "GetCellDataTag");
  }
  std::int32_t GetOtherCellDataTag(tagDataRec&, std::int32_t, std::int32_t, std::int16_t,
                                   unsigned char**, std::int32_t&, std::int32_t&) override {
    return Hit(this, "GetOtherCellDataTag");
  }
  std::int16_t RemoveLinks(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveLinks");
  }
  std::int16_t PullCells(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "PullCells");
  }
  std::int16_t SetVarTableAttrRec(GridArea, std::int16_t, VarTableAttrRec*, std::int16_t) override {
    return Hit16(this, "SetVarTableAttrRec");
  }
  std::int16_t GetVarTableAttrRec(GridArea, std::int16_t, VarTableAttrRec*, std::int16_t) override {
    return Hit16(this, "GetVarTableAttrRec");
  }
  std::int16_t ClearVarTableAttrRec(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "ClearVarTableAttrRec");
  }
  std::int16_t ChangeKeys(GridArea, std::int16_t, unsigned char*, std::int16_t) override {
    return Hit16(this, "ChangeKeys");
  }
  std::int16_t ProofCells(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "ProofCells");
  }
  std::int32_t InsertDataTag(tagDataRec&, unsigned char*) override {
    return Hit(this, "InsertDataTag");
  }
  std::int32_t GetPanelKind(IPanelControlData*) override { return 2 + Hit(this, "GetPanelKind"); }
};

class CountingFrame : public CPMUnknown<IVORASuiteFrame> {
 public:
  explicit CountingFrame(IPMUnknown* boss) : CPMUnknown<IVORASuiteFrame>(boss) {}
  bool16 HasTaggedFrames() const override {
    return static_cast<bool16>(Hit(this, "HasTaggedFrames", false));
  }
  std::int32_t SetFrameTagName(const PMString&) override { return Hit(this, "SetFrameTagName"); }
  bool16 CanApplyFrameTag() const override {
    return static_cast<bool16>(Hit(this, "CanApplyFrameTag", false));
  }
  void GetFrameTagNames(K2Vector<PMString>& names) override {
    names.push_back(PMString("n"));
    Hit(this, "GetFrameTagNames", false);
  }
  std::int32_t GetTargetFrames(UIDList& frames, std::int16_t) override {
    Calls().push_back("read " + std::to_string(frames.Length()));
    frames.Append(UID(frames.Length() + 1));
    return Hit(this, "GetTargetFrames");
  }
  std::int16_t SetLink(UIDList, std::int16_t, const dbLinkRec*, std::int16_t) override {
    return Hit16(this, "SetLink");
  }
  std::int16_t GetLink(UIDList, std::int16_t, dbLinkRec*, std::int16_t) override {
    return Hit16(this, "GetLink");
  }
  std::int16_t GetNextLink(UIDList, std::int16_t, dbLinkRec*, std::int16_t) override {
    return Hit16(this, "GetNextLink");
  }
  std::int16_t GetPreviousLink(UIDList, std::int16_t, dbLinkRec*, std::int16_t) override {
    return Hit16(this, "GetPreviousLink");
  }
  std::int16_t RemoveLinks(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveLinks");
  }
  std::int16_t PullFrames(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "PullFrames");
  }
  std::int16_t ChangeKeys(UIDList, std::int16_t, unsigned char*, std::int16_t) override {
    return Hit16(this, "ChangeKeys");
  }
  std::int16_t ProofFrames(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "ProofFrames");
  }
  std::int16_t SetChartTag(UIDList, std::int16_t, const lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "SetChartTag");
  }
  std::int16_t GetChartTag(UIDList, std::int16_t, lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "GetChartTag");
  }
  std::int16_t GetNextChartTag(UIDList, std::int16_t, lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "GetNextChartTag");
  }
  std::int16_t GetPreviousChartTag(UIDList, std::int16_t, lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "GetPreviousChartTag");
  }
  std::int16_t RemoveChartTags(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveChartTags");
  }
  std::int16_t SetActionFrameAttrRec(UIDList, std::int16_t, ActionFrameAttrRec*,
                                     std::int16_t) override {
    return Hit16(this, "SetActionFrameAttrRec");
  }
  std::int16_t GetActionFrameAttrRec(UIDList, std::int16_t, ActionFrameAttrRec*,
                                     std::int16_t) override {
    return Hit16(this, "GetActionFrameAttrRec");
  }
  std::int16_t ClearActionFrameAttrRec(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "ClearActionFrameAttrRec");
  }
};

constexpr ClassID kCountingTargetBoss{0x7E570010};
constexpr ImplementationID kCountingTextImpl{0x7E570011};
constexpr ImplementationID kCountingTableImpl{0x7E570012};
constexpr ImplementationID kCountingFrameImpl{0x7E570013};

// One abstract suite as the table's rows see it: an int16 command (RemoveLinks), an int32
// command (InsertDataTag, SetFrameTagName for frames), the query, and the out-argument call,
// which answers what the caller finally holds.
struct SuiteRow {
  const char* name;
  PMIID iid;
  std::function<std::int32_t(IPMUnknown*)> command16;
  std::function<std::int32_t(IPMUnknown*)> command32;
  std::function<std::int32_t(IPMUnknown*)> query;
  std::function<std::int32_t(IPMUnknown*, std::int32_t&)> out;
  const char* command16Name;
  const char* command32Name;
  const char* queryName;
  const char* outName;
};

tagDataRec& SomeTag() {
  static tagDataRec tag{};
  return tag;
}

const std::vector<SuiteRow>& Rows() {
  static const std::vector<SuiteRow> rows = {
      {"text", IID_IVORASUITETEXT,
       [](IPMUnknown* s) { return static_cast<IVORASuiteText*>(s)->RemoveLinks(0, 1, 0, 0); },
       [](IPMUnknown* s) {
         return static_cast<IVORASuiteText*>(s)->InsertDataTag(SomeTag(), nullptr);
       },
       [](IPMUnknown* s) {
         return std::int32_t{static_cast<IVORASuiteText*>(s)->CanApplyToText()};
       },
       [](IPMUnknown* s, std::int32_t& value) {
         std::int32_t length = 0;
         UIDRef story;
         value = 1;
         const std::int32_t result =
             static_cast<IVORASuiteText*>(s)->GetTextRange(value, length, story);
         return result;
       },
       "RemoveLinks", "InsertDataTag", "CanApplyToText", "GetTextRange"},
      {"table", IID_IVORASUITETABLE,
       [](IPMUnknown* s) {
         return static_cast<IVORASuiteTable*>(s)->RemoveLinks(GridArea(0, 0, 1, 1), 0, 0);
       },
       [](IPMUnknown* s) {
         return static_cast<IVORASuiteTable*>(s)->InsertDataTag(SomeTag(), nullptr);
       },
       [](IPMUnknown* s) {
         return std::int32_t{static_cast<IVORASuiteTable*>(s)->CanApplyToTable()};
       },
       [](IPMUnknown* s, std::int32_t& value) {
         GridArea cells(1, 0, 2, 1);
         const std::int32_t result = static_cast<IVORASuiteTable*>(s)->GetCells(cells);
         value = cells.topRow;
         return result;
       },
       "RemoveLinks", "InsertDataTag", "CanApplyToTable", "GetCells"},
      {"frame", IID_IVORASUITEFRAME,
       [](IPMUnknown* s) { return static_cast<IVORASuiteFrame*>(s)->RemoveLinks(UIDList(), 0, 0); },
       [](IPMUnknown* s) {
         return static_cast<IVORASuiteFrame*>(s)->SetFrameTagName(PMString("T"));
       },
       [](IPMUnknown* s) {
         return std::int32_t{static_cast<IVORASuiteFrame*>(s)->HasTaggedFrames()};
       },
       [](IPMUnknown* s, std::int32_t& value) {
         UIDList frames;
         const std::int32_t result = static_cast<IVORASuiteFrame*>(s)->GetTargetFrames(frames, 1);
         value = frames.Length();
         return result;
       },
       "RemoveLinks", "SetFrameTagName", "HasTaggedFrames", "GetTargetFrames"},
  };
  return rows;
}

// The plug-in attached, a document with a story, and two counting targets: "front" first in
// the selection's list, "back" last (so called first).
class SuiteForwardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    host::testing::RegisterTestImplementation<CountingText>(test_.session(), kCountingTextImpl);
    host::testing::RegisterTestImplementation<CountingTable>(test_.session(), kCountingTableImpl);
    host::testing::RegisterTestImplementation<CountingFrame>(test_.session(), kCountingFrameImpl);
    test_.session().Classes().Define(ClassDefinition{kCountingTargetBoss,
                                                     kInvalidClass,
                                                     "kCountingTargetBoss",
                                                     {{IID_IVORASUITETEXT, kCountingTextImpl},
                                                      {IID_IVORASUITETABLE, kCountingTableImpl},
                                                      {IID_IVORASUITEFRAME, kCountingFrameImpl}}});
    Fresh();
  }
  void TearDown() override {
    Objects().clear();
    Story() = UIDRef();
  }
  // A new document, no targets, nothing logged.
  void Fresh() {
    Objects().clear();
    doc_.reset();
    doc_ = std::make_unique<host::testing::DocumentBuilder>(1);
    Story() = doc_->AddStory(u"abc\r");
    doc_->database()->ClearUndoHistory();
    Calls().clear();
    Commands().ClearSequenceLog();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }

  ISelectionManager* Manager() { return Utils<ISelectionUtils>()->GetActiveSelection(); }

  // Adds the two counting targets with their results.
  void AddTargets(std::int32_t front, std::int32_t back) {
    for (auto& [name, result, end] : {std::tuple{"front", front, host::TargetEnd::kFront},
                                      std::tuple{"back", back, host::TargetEnd::kBack}}) {
      InterfacePtr<IVORASuiteText> target(CreateObject2<IVORASuiteText>(kCountingTargetBoss));
      ASSERT_TRUE(host::AddSelectionTarget(Manager(), target.get(), end));
      Objects().push_back(Counting{HostObject::Of(target.get()), name, result});
    }
  }
  // The abstract suite, on the document's object whether or not the selection offers one.
  InterfacePtr<IPMUnknown> Abstract(const PMIID& iid) {
    return InterfacePtr<IPMUnknown>(doc_->document()->QueryInterface(iid));
  }
  std::string StoryText() {
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(Story());
    return std::string(model->GetText().begin(), model->GetText().end());
  }
  host::CommandProcessor& Commands() { return test_.session().Commands(); }

  host::testing::TestSession test_;
  std::unique_ptr<host::testing::DocumentBuilder> doc_;
};

TEST_F(SuiteForwardingTest, AnEmptySelectionAnswersZeroWithoutASequence) {
  for (const SuiteRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    InterfacePtr<IPMUnknown> suite = Abstract(row.iid);
    ASSERT_TRUE(suite);
    EXPECT_EQ(Manager()->QueryIntegratorSuite(row.iid), nullptr);
    Commands().ClearSequenceLog();
    std::int32_t value = 0;
    EXPECT_EQ(row.command16(suite.get()), 0);
    EXPECT_EQ(row.command32(suite.get()), 0);
    EXPECT_EQ(row.query(suite.get()), 0);
    EXPECT_EQ(row.out(suite.get(), value), 0);
    EXPECT_TRUE(Commands().SequenceLog().empty());
    EXPECT_EQ(doc_->database()->UndoDepth(), 0u);
  }
}

TEST_F(SuiteForwardingTest, TheCommandFormWalksFromTheLastSuiteAndStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    std::int32_t front, back;
    bool int32Call;
    std::int32_t result;
    std::vector<const char*> called;  // in order
    std::string text;                 // the story after the walk
  };
  const std::vector<Case> cases = {
      {"both succeed", 0, 0, false, 0, {"back", "front"}, "xxabc\r"},
      {"the last fails", 0, 5, false, 5, {"back"}, "abc\r"},
      {"the first fails", 7, 0, false, 7, {"back", "front"}, "abc\r"},
      {"a negative int16 widens with its sign", -3, 0, false, -3, {"back", "front"}, "abc\r"},
      {"an int32 result", 0, 70000, true, 70000, {"back"}, "abc\r"},
  };
  for (const SuiteRow& row : Rows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(row.name) + ": " + c.name);
      Fresh();
      AddTargets(c.front, c.back);
      InterfacePtr<IPMUnknown> suite(Manager()->QueryIntegratorSuite(row.iid));
      ASSERT_TRUE(suite);
      const bool widened = !c.int32Call;
      const std::int32_t result =
          c.int32Call ? row.command32(suite.get()) : row.command16(suite.get());
      EXPECT_EQ(result, widened ? static_cast<std::int16_t>(c.result) : c.result);
      std::vector<std::string> called;
      for (const char* who : c.called) {
        called.push_back(std::string(who) + " " +
                         (c.int32Call ? row.command32Name : row.command16Name));
      }
      EXPECT_EQ(Calls(), called);
      ASSERT_EQ(Commands().SequenceLog().size(), 1u);
      const host::SequenceRecord& sequence = Commands().SequenceLog().back();
      EXPECT_TRUE(sequence.name.IsEmpty());
      EXPECT_EQ(sequence.errorAtEnd, result);
      EXPECT_EQ(sequence.rolledBack, result != 0);
      EXPECT_EQ(StoryText(), c.text);
      EXPECT_EQ(doc_->database()->UndoDepth(), result == 0 ? 1u : 0u);
    }
  }
}

TEST_F(SuiteForwardingTest, TheQueryFormStopsAtTheFirstTrueAnswerWithoutASequence) {
  struct Case {
    std::int32_t front, back;
    std::int32_t answer;
    std::vector<const char*> called;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, {"back", "front"}},
      {1, 0, 1, {"back", "front"}},
      {0, 1, 1, {"back"}},
  };
  for (const SuiteRow& row : Rows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(c.front) + std::to_string(c.back));
      Fresh();
      AddTargets(c.front, c.back);
      Commands().ClearSequenceLog();
      ErrorUtils::PMSetGlobalErrorCode(9);
      InterfacePtr<IPMUnknown> suite(Manager()->QueryIntegratorSuite(row.iid));
      ASSERT_TRUE(suite);
      EXPECT_EQ(row.query(suite.get()), c.answer);
      std::vector<std::string> called;
      for (const char* who : c.called) called.push_back(std::string(who) + " " + row.queryName);
      EXPECT_EQ(Calls(), called);
      EXPECT_TRUE(Commands().SequenceLog().empty());
      EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 9);
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
  }
}

TEST_F(SuiteForwardingTest, AnOutArgumentWrittenByOneSuiteIsReadByTheNext) {
  // Text and table move the value on by 10 per suite; frames append one item each.
  const std::vector<std::vector<std::string>> reads = {
      {"read 1", "read 11"}, {"read 1", "read 11"}, {"read 0", "read 1"}};
  const std::vector<std::int32_t> finals = {21, 21, 2};
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    const SuiteRow& row = Rows()[i];
    SCOPED_TRACE(row.name);
    Fresh();
    AddTargets(0, 0);
    InterfacePtr<IPMUnknown> suite(Manager()->QueryIntegratorSuite(row.iid));
    std::int32_t value = 0;
    EXPECT_EQ(row.out(suite.get(), value), 0);
    EXPECT_EQ(value, finals[i]);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{reads[i][0], std::string("back ") + row.outName,
                                        reads[i][1], std::string("front ") + row.outName}));
  }
}

TEST_F(SuiteForwardingTest, TheFrameSuitesNamesGoToEverySuiteWithoutASequence) {
  AddTargets(1, 1);
  Commands().ClearSequenceLog();
  InterfacePtr<IVORASuiteFrame> suite(
      static_cast<IVORASuiteFrame*>(Manager()->QueryIntegratorSuite(IID_IVORASUITEFRAME)));
  ASSERT_TRUE(suite);
  K2Vector<PMString> names;
  suite->GetFrameTagNames(names);
  EXPECT_EQ(names.Length(), 2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"back GetFrameTagNames", "front GetFrameTagNames"}));
  EXPECT_TRUE(Commands().SequenceLog().empty());
}

TEST_F(SuiteForwardingTest, GetPanelKindsAnswerLeavesNoFailure) {
  const std::vector<std::pair<const char*, PMIID>> suites = {{"text", IID_IVORASUITETEXT},
                                                             {"table", IID_IVORASUITETABLE}};
  for (const auto& [name, iid] : suites) {
    SCOPED_TRACE(name);
    Fresh();
    AddTargets(0, 0);
    InterfacePtr<IPMUnknown> suite(Manager()->QueryIntegratorSuite(iid));
    const std::int32_t alerts = Commands().FailureAlertCount();
    const std::int32_t kind =
        iid == IID_IVORASUITETEXT
            ? static_cast<IVORASuiteText*>(suite.get())->GetPanelKind(nullptr)
            : static_cast<IVORASuiteTable*>(suite.get())->GetPanelKind(nullptr);
    EXPECT_EQ(kind, 2);
    // The walk stopped at the first suite; its step stands and no failure is reported.
    EXPECT_EQ(Calls(), std::vector<std::string>{"back GetPanelKind"});
    ASSERT_EQ(Commands().SequenceLog().size(), 1u);
    EXPECT_FALSE(Commands().SequenceLog().back().rolledBack);
    EXPECT_EQ(StoryText(), "xabc\r");
    host::EndTopLevelOperation();
    EXPECT_EQ(Commands().FailureAlertCount(), alerts);
  }
}

}  // namespace
