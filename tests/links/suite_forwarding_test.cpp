/*
 * Checks how the abstract text, table and frame suites pass a call on to the concrete suites in
 * the selection, and what each kind of call leaves behind. The Rows table hides the three
 * interfaces behind the same four signatures, so one test body can loop over them. Fresh rebuilds
 * the document and empties the state shared with the counting targets; AddTargets then fills the
 * selection, and the suite is taken from the selection manager after that. Expectations are read
 * from the call log, the command processor's sequence log, the story's text and the undo depth.
 */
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
#include "tests/links/counting_suites.h"
#include "walk/tag_descriptor.h"

namespace {

using counting_suites::Calls;
using counting_suites::Counting;
using counting_suites::kCountingTargetBoss;
using counting_suites::Objects;
using counting_suites::Story;

// One abstract suite as the table's rows see it: an int16 command (RemoveLinks), an int32
// command (InsertDataTag, SetFrameTagName for frames), the query, and the out-argument call,
// which answers what the caller finally holds.
struct SuiteRow {
  const char* name;
  PMIID iid;
  // The casts from IPMUnknown in these functions are unchecked, so each must name the interface
  // that the row's iid asks for.
  std::function<std::int32_t(IPMUnknown*)> command16;
  std::function<std::int32_t(IPMUnknown*)> command32;
  std::function<std::int32_t(IPMUnknown*)> query;
  std::function<std::int32_t(IPMUnknown*, std::int32_t&)> out;
  // Expected log lines are built as the target's name, a space and one of these strings, so they
  // have to match what the counting suites log, letter for letter.
  const char* command16Name;
  const char* command32Name;
  const char* queryName;
  const char* outName;
};

// One zeroed tag serves every InsertDataTag call. Being a function-local static, it can be used by
// the table's functions without a capture and outlives each call.
tagDataRec& SomeTag() {
  static tagDataRec tag{};
  return tag;
}

// The order text, table, frame matters: the out-argument test pairs its expected values with the
// rows by index.
const std::vector<SuiteRow>& Rows() {
  static const std::vector<SuiteRow> rows = {
      {"text", IID_IVORASUITETEXT,
       [](IPMUnknown* s) { return static_cast<IVORASuiteText*>(s)->RemoveLinks(0, 1, 0, 0); },
       [](IPMUnknown* s) {
         return static_cast<IVORASuiteText*>(s)->InsertDataTag(SomeTag(), nullptr);
       },
       [](IPMUnknown* s) {
         // Brace initialisation accepts the answer only if its type converts to int32 without
         // narrowing, so a wider return type would not compile.
         return std::int32_t{static_cast<IVORASuiteText*>(s)->CanApplyToText()};
       },
       [](IPMUnknown* s, std::int32_t& value) {
         std::int32_t length = 0;
         UIDRef story;
         // Starts at 1 rather than 0 so that a suite handed a fresh zero instead of the caller's
         // variable would log a different read.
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
         // The top row plays the part of the value here and starts at 1, as in the text row.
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
         // Starts empty, so the length afterwards is the number of frames the suites appended.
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
  // The plug-in is attached and the counting target registered before Fresh, and so before
  // AddTargets creates an object of that boss.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    counting_suites::RegisterCountingTarget(test_.session());
    Fresh();
  }
  // Objects and Story are reached through functions outside the fixture and outlive it, so they
  // are emptied while the session and document they refer to still exist.
  void TearDown() override {
    Objects().clear();
    Story() = UIDRef();
  }
  // A new document, no targets, nothing logged.
  void Fresh() {
    Objects().clear();
    // Destroys the old document first. Assigning directly would build the new one while the old
    // one was still there, and two documents would exist for a moment.
    doc_.reset();
    doc_ = std::make_unique<host::testing::DocumentBuilder>(1);
    Story() = doc_->AddStory(u"abc\r");
    // With the history cleared after the story is added, a later UndoDepth counts only what the
    // test itself did.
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
      // Ties the object just created to its name and the result it is to answer.
      Objects().push_back(Counting{HostObject::Of(target.get()), name, result});
    }
  }
  // The abstract suite, on the document's object whether or not the selection offers one.
  InterfacePtr<IPMUnknown> Abstract(const PMIID& iid) {
    return InterfacePtr<IPMUnknown>(doc_->document()->QueryInterface(iid));
  }
  std::string StoryText() {
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(Story());
    // Copies character by character into char, which loses nothing for the plain ASCII text these
    // tests use.
    return std::string(model->GetText().begin(), model->GetText().end());
  }
  host::CommandProcessor& Commands() { return test_.session().Commands(); }

  // Declared before doc_, so the document is destroyed before the session.
  host::testing::TestSession test_;
  std::unique_ptr<host::testing::DocumentBuilder> doc_;
};

TEST_F(SuiteForwardingTest, AnEmptySelectionAnswersZeroWithoutASequence) {
  for (const SuiteRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    InterfacePtr<IPMUnknown> suite = Abstract(row.iid);
    ASSERT_TRUE(suite);
    // The manager offers no suite when there are no targets, which is why the test calls the one
    // on the document's object.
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

// All steps of a walk share one unnamed sequence. With results 7 for front and 0 for back, back
// runs first and succeeds, then front fails, and the rollback removes back's insertion too: the
// story reads "abc" again.
TEST_F(SuiteForwardingTest, TheCommandFormWalksFromTheLastSuiteAndStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    std::int32_t front, back;
    bool int32Call;
    std::int32_t result;
    std::vector<const char*> called;  // in order
    std::string text;                 // the story after the walk
  };
  // On success each suite adds one "x", hence "xxabc". The last two rows guard the result's width:
  // -3 widened without its sign would come back as 65533, and 70000 cut to 16 bits as 4464.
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
      // Fatal on a mismatch, because back() on an empty log would be undefined.
      ASSERT_EQ(Commands().SequenceLog().size(), 1u);
      const host::SequenceRecord& sequence = Commands().SequenceLog().back();
      EXPECT_TRUE(sequence.name.IsEmpty());
      EXPECT_EQ(sequence.errorAtEnd, result);
      EXPECT_EQ(sequence.rolledBack, result != 0);
      EXPECT_EQ(StoryText(), c.text);
      // Two suites' edits make a single undo step, and a rolled-back walk leaves none.
      EXPECT_EQ(doc_->database()->UndoDepth(), result == 0 ? 1u : 0u);
    }
  }
}

// The results now act as answers: a non-zero one ends the walk, so with back answering 1 front is
// not asked.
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
      // An error already pending must neither stop the query nor be changed by it. It is set after
      // the targets are in place, so that the set-up runs without it.
      ErrorUtils::PMSetGlobalErrorCode(9);
      InterfacePtr<IPMUnknown> suite(Manager()->QueryIntegratorSuite(row.iid));
      ASSERT_TRUE(suite);
      EXPECT_EQ(row.query(suite.get()), c.answer);
      std::vector<std::string> called;
      for (const char* who : c.called) called.push_back(std::string(who) + " " + row.queryName);
      EXPECT_EQ(Calls(), called);
      EXPECT_TRUE(Commands().SequenceLog().empty());
      EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 9);
      // Cleared here so that the next Fresh does not build its document under a pending error.
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
  }
}

TEST_F(SuiteForwardingTest, AnOutArgumentWrittenByOneSuiteIsReadByTheNext) {
  // Text and table move the value on by 10 per suite; frames append one item each.
  const std::vector<std::vector<std::string>> reads = {
      {"read 1", "read 11"}, {"read 1", "read 11"}, {"read 0", "read 1"}};
  // Text and table go 1, 11, 21 and frames 0, 1, 2. The second read shows that front receives what
  // back wrote, not the caller's starting value.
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
  // Both targets hold the result 1, which would end a command or query walk at back; here front is
  // still called and each adds one name.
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
    // Taken before the call, so that only alerts raised from here on make a difference.
    const std::int32_t alerts = Commands().FailureAlertCount();
    const std::int32_t kind =
        iid == IID_IVORASUITETEXT
            ? static_cast<IVORASuiteText*>(suite.get())->GetPanelKind(nullptr)
            : static_cast<IVORASuiteTable*>(suite.get())->GetPanelKind(nullptr);
    // A non-zero answer from a command would roll the sequence back. This one comes back as 2 and
    // back's "x" stays in the story.
    EXPECT_EQ(kind, 2);
    // The walk stopped at the first suite; its step stands and no failure is reported.
    EXPECT_EQ(Calls(), std::vector<std::string>{"back GetPanelKind"});
    ASSERT_EQ(Commands().SequenceLog().size(), 1u);
    EXPECT_FALSE(Commands().SequenceLog().back().rolledBack);
    EXPECT_EQ(StoryText(), "xabc\r");
    // The alert count is compared only after the operation has ended, so an error left pending by
    // the call would have had its chance to be reported.
    host::EndTopLevelOperation();
    EXPECT_EQ(Commands().FailureAlertCount(), alerts);
  }
}

}  // namespace
