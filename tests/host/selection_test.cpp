/*
 * Tests a document's selection: its manager, the target objects for text, tables and page items,
 * and the notices sent when the selection or its data changes. The first part goes through the
 * manager and the host's select functions. The second part adds probe suites and two extensions to
 * the target classes before it builds a document. There a finished command reaches the extensions,
 * they put interface IDs into a broadcast list, and observers on the manager's subject are told by
 * those IDs. The frame extension writes what it hears to a shared log, which tests clear before
 * the step they measure.
 */
#include "host/layout/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/ids/doc_ids.h"
#include "host/layout/selection_extension.h"
#include "host/session/subject.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"

#include "host/doc/document_list.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/active_context.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

// Drops only a text selection.
class TextOnly : public ISelectionFilter {
 public:
  bool Deselects(SelectionKind kind) const override { return kind == SelectionKind::kText; }
};

class SelectionTest : public ::testing::Test {
 protected:
  // Answers for the front document, and null when no document is open. A pointer obtained earlier
  // keeps naming its own document after another one comes to the front.
  ISelectionManager* Active() { return Utils<ISelectionUtils>()->GetActiveSelection(); }

  host::testing::TestSession test_;
};

TEST_F(SelectionTest, EachDocumentHasAnEmptyManagerAndTheUtilityAnswersTheFrontOne) {
  EXPECT_EQ(Active(), nullptr);
  host::testing::DocumentBuilder first(1);
  host::testing::DocumentBuilder second(1);
  InterfacePtr<ISelectionManager> ofFirst(first.document(), IID_ISELECTIONMANAGER);
  InterfacePtr<ISelectionManager> ofSecond(second.document(), IID_ISELECTIONMANAGER);
  ASSERT_TRUE(ofFirst && ofSecond);
  EXPECT_NE(ofFirst.get(), ofSecond.get());
  // The document built last is in front, and the active context leads to the same manager.
  EXPECT_EQ(Active(), ofSecond.get());
  EXPECT_EQ(GetExecutionContextSession()->GetActiveContext()->GetContextSelection(),
            ofSecond.get());
  test_.session().Documents().BringToFront(first.document());
  EXPECT_EQ(Active(), ofFirst.get());
  EXPECT_EQ(ofFirst->GetSelectionKind(), SelectionKind::kNothing);
  EXPECT_TRUE(ofFirst->GetPageItems().IsEmpty());

  host::SetUtilityAbsent(IID_ISELECTIONUTILS, true);
  EXPECT_FALSE(Utils<ISelectionUtils>());
}

TEST_F(SelectionTest, DeselectAllDropsWhatTheFilterTakes) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef story = doc.AddStory(u"Text\r");
  ISelectionManager* manager = Active();
  ASSERT_NE(manager, nullptr);

  ASSERT_TRUE(host::SelectPageItems(manager, UIDList(frame)));
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kPageItems);
  EXPECT_EQ(manager->GetPageItems(), UIDList(frame));
  EXPECT_EQ(manager->GetTextStory(), UIDRef());
  TextOnly textOnly;
  // The filter takes text and nothing else, so the page items stay selected.
  manager->DeselectAll(&textOnly);
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kPageItems);
  manager->DeselectAll();
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);
  EXPECT_TRUE(manager->GetPageItems().IsEmpty());
  // The filtered call dropped nothing and is not counted, which leaves one.
  EXPECT_EQ(manager->GetDeselectCount(), 1);
  // Nothing selected: nothing to drop.
  manager->DeselectAll();
  EXPECT_EQ(manager->GetDeselectCount(), 1);

  ASSERT_TRUE(host::SelectText(manager, story, 1, 2));
  EXPECT_EQ(manager->GetTextStory(), story);
  EXPECT_EQ(manager->GetTextStart(), 1);
  EXPECT_EQ(manager->GetTextLength(), 2);
  manager->DeselectAll(&textOnly);
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);

  const UIDRef table = doc.AddTable(story, 0, 1, 2, {u"a", u"b"});
  // The area is given as top, left, bottom and right with the ends excluded, so (0, 0, 1, 2) is
  // the whole table of one row and two columns.
  ASSERT_TRUE(host::SelectTableArea(manager, table, GridArea(0, 0, 1, 2)));
  EXPECT_EQ(manager->GetTable(), table);
  EXPECT_EQ(manager->GetTableArea(), GridArea(0, 0, 1, 2));
  EXPECT_EQ(manager->GetTextLength(), 0);
  // Without a manager the function reports failure instead of selecting.
  EXPECT_FALSE(host::SelectText(nullptr, story, 0, 1));
}

}  // namespace

// --- targets, suites, extensions and notices ----------------------------------------------

namespace {

// A suite every target object carries, so that the integrator target's list tells which
// targets are offered; on the document it stands for the abstract suite.
constexpr InterfaceID IID_IPROBESUITE{0x7E570001};
class IProbeSuite : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPROBESUITE;
  virtual ClassID Where() const = 0;
};
class ProbeSuite : public CPMUnknown<IProbeSuite> {
 public:
  explicit ProbeSuite(IPMUnknown* boss) : CPMUnknown<IProbeSuite>(boss) {}
  // Asks for the class of the object the suite sits on, so that one implementation can tell the
  // targets apart.
  ClassID Where() const override { return GetClass(this); }
};

std::vector<std::string>& Log() {
  // Shared by the suite objects, which the host creates and the tests hold no pointer to. It
  // outlives a test, so the fixture's constructor clears it.
  static std::vector<std::string> log;
  return log;
}

// The frame suite's interface ID: the suite on the layout target adds it to the broadcast
// list when a done slug command's items meet the selected items.
constexpr InterfaceID IID_ITESTFRAMESUITE{0x1B9D01};
class ITestFrameSuite : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITESTFRAMESUITE;
};

// The On... methods and GetObservedProtocols are not part of the interface and not virtual.
// SelectionExt<TestFrameSuite> calls them by name, so their names and parameters have to fit that
// template.
class TestFrameSuite : public CPMUnknown<ITestFrameSuite> {
 public:
  explicit TestFrameSuite(IPMUnknown* boss) : CPMUnknown<ITestFrameSuite>(boss) {}

  void OnExtensionStart() { Log().push_back("start"); }
  void OnExtensionEnd() { Log().push_back("end"); }
  void OnSelectionChanged(SuiteBroadcastData*, const PMIID& protocol, void*) {
    // An unexpected protocol is logged under another word, so that a comparison with the expected
    // log fails.
    Log().push_back(protocol == IID_ISELECTIONMANAGER ? "changed" : "changed?");
  }
  // Adds the suite's interface ID to the list if an item of the finished command is among the
  // selected items. Observers attached under that ID then hear of the change.
  void OnSelectionDataChanged(SuiteBroadcastData* list, const PMIID& protocol, void* message) {
    const auto* notice = static_cast<const CommandNotice*>(message);
    // Logged before the checks, so "data" shows that the notice arrived even if nothing is
    // broadcast afterwards.
    Log().push_back("data");
    // The cast above is unchecked. The notice is read only after the protocol has been found to be
    // the one that carries a CommandNotice.
    if (protocol != IID_ISELECTIONMODELCHANGE || !notice || !notice->command) return;
    // The suite and the layout target sit on the same object, so the selected items can be asked
    // for from here.
    InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
    const UIDList selected = target ? target->GetItemList(1, 0) : UIDList();
    for (UID item : notice->command->GetItemList()) {
      if (selected.Contains(item)) host::AddBroadcastProtocol(*list, IID_ITESTFRAMESUITE);
    }
  }
  void OnSuiteMessage(const ClassID&, ISubject*, const PMIID&, void*, IPMUnknown*) {}
  // Names the protocols whose notices the extension wants; a notice under another one does not
  // reach it. The collection is newly allocated and not kept here, so it passes to the caller.
  ProtocolCollection* GetObservedProtocols() {
    Log().push_back("protocols");
    return new ProtocolCollection{IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE};
  }
};
using TestFrameExtension = SelectionExt<TestFrameSuite>;

// On the text target: adds two other interface IDs, one each side of the frame suite's, for
// every notice of the frame-tag data.
constexpr InterfaceID IID_ITESTOTHERSUITE{0x7E570002};
class ITestOtherSuite : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITESTOTHERSUITE;
};
class TestOtherSuite : public CPMUnknown<ITestOtherSuite> {
 public:
  explicit TestOtherSuite(IPMUnknown* boss) : CPMUnknown<ITestOtherSuite>(boss) {}
  void OnExtensionStart() {}
  void OnExtensionEnd() {}
  void OnSelectionChanged(SuiteBroadcastData*, const PMIID&, void*) {}
  void OnSelectionDataChanged(SuiteBroadcastData* list, const PMIID&, void*) {
    // Added in falling order, on either side of the frame suite's 0x1B9D01, yet the tests expect
    // 0x1B9D00, 0x1B9D01, 0x1B9D02: the order is that of the list, not of the calls. This
    // extension is on the text target and still hears of commands while page items are selected.
    host::AddBroadcastProtocol(*list, InterfaceID(0x1B9D02));
    host::AddBroadcastProtocol(*list, InterfaceID(0x1B9D00));
  }
  void OnSuiteMessage(const ClassID&, ISubject*, const PMIID&, void*, IPMUnknown*) {}
  ProtocolCollection* GetObservedProtocols() { return new ProtocolCollection{IID_IFRAMETAGDATA}; }
};
using TestOtherExtension = SelectionExt<TestOtherSuite>;

// Records what it is told: the change, the protocol and, for a selection-attribute change,
// the interface IDs of the list.
constexpr ClassID kTestObserverBoss{0x7E570000};
class TestObserver : public CObserver {
 public:
  explicit TestObserver(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol,
              void* changedBy) override {
    std::string line = theChange == kSelectionChangedMessage ? "selection" : "attribute";
    line += " " + std::to_string(protocol.Get());
    // The pointer is a broadcast list only for this kind of change, so it is not cast for the
    // other.
    if (theChange == kSelectionAttributeChangedMessage) {
      for (const auto& entry : *static_cast<SuiteBroadcastData*>(changedBy)) {
        line += " " + std::to_string(entry.protocol.Get());
      }
    }
    told.push_back(line);
  }
  // Tests reach this through a static_cast from IObserver, which holds because kTestObserverBoss
  // is defined with this implementation as its IID_IOBSERVER.
  std::vector<std::string> told;
};

constexpr ImplementationID kProbeSuiteImpl{0x7E570001};
constexpr ImplementationID kTestFrameSuiteImpl{0x7E570002};
constexpr ImplementationID kTestFrameExtensionImpl{0x7E570003};
constexpr ImplementationID kTestOtherSuiteImpl{0x7E570004};
constexpr ImplementationID kTestOtherExtensionImpl{0x7E570005};
constexpr ImplementationID kTestObserverImpl{0x7E570006};

// A story "Hello world" with a 2 x 2 table in it (cells "a", "bb", "c", "d"), and two frames.
class SelectionTargetsTest : public ::testing::Test {
 public:
  SelectionTargetsTest() {
    Log().clear();
    host::Session& session = test_.session();
    host::testing::RegisterTestImplementation<ProbeSuite>(session, kProbeSuiteImpl);
    host::testing::RegisterTestImplementation<TestFrameSuite>(session, kTestFrameSuiteImpl);
    host::testing::RegisterTestImplementation<TestFrameExtension>(session, kTestFrameExtensionImpl);
    host::testing::RegisterTestImplementation<TestOtherSuite>(session, kTestOtherSuiteImpl);
    host::testing::RegisterTestImplementation<TestOtherExtension>(session, kTestOtherExtensionImpl);
    host::testing::RegisterTestImplementation<TestObserver>(session, kTestObserverImpl);
    ClassTable& classes = session.Classes();
    // kDocBoss is included so that the abstract suite can be told from the concrete ones.
    // kTestObserverBoss is defined further down, but its objects are expected to carry this added
    // suite too.
    for (ClassID target : {kDocBoss, kTextSelectionTargetBoss, kTableSelectionTargetBoss,
                           kLayoutSelectionTargetBoss, kTestObserverBoss}) {
      classes.AddIn(target, {IID_IPROBESUITE, kProbeSuiteImpl});
    }
    classes.AddIn(kLayoutSelectionTargetBoss, {IID_ITESTFRAMESUITE, kTestFrameSuiteImpl});
    classes.AddIn(kLayoutSelectionTargetBoss, {IID_ISELECTIONEXTENSION, kTestFrameExtensionImpl});
    classes.AddIn(kTextSelectionTargetBoss, {IID_ITESTOTHERSUITE, kTestOtherSuiteImpl});
    classes.AddIn(kTextSelectionTargetBoss, {IID_ISELECTIONEXTENSION, kTestOtherExtensionImpl});
    classes.Define(ClassDefinition{kTestObserverBoss,
                                   kInvalidClass,
                                   "kTestObserverBoss",
                                   {{IID_IOBSERVER, kTestObserverImpl}}});

    // Built after the class table is complete, so that the objects made for the document carry the
    // added suites and extensions.
    doc_ = std::make_unique<host::testing::DocumentBuilder>(1);
    story_ = doc_->AddStory(u"Hello world\r");
    // The table goes in at index 6, before "world", so a selection of the first five characters
    // stays clear of it.
    table_ = doc_->AddTable(story_, 6, 2, 2, {u"a", u"bb", u"c", u"d"});
    frameA_ = doc_->AddFrame(PMRect(0, 0, 10, 10));
    frameB_ = doc_->AddFrame(PMRect(20, 0, 30, 10));
  }

  ISelectionManager* Manager() { return Utils<ISelectionUtils>()->GetActiveSelection(); }

  // The classes of the offered targets' probe suites, in the integrator target's order.
  std::vector<ClassID> Offered() {
    InterfacePtr<IIntegratorTarget> integrator(Manager(), IID_IINTEGRATORTARGET);
    std::vector<ClassID> classes;
    for (const auto& suite : integrator->GetTarget(IID_IPROBESUITE)) {
      // The suites come back without their type; the cast holds because the ID asked for is that
      // of IProbeSuite.
      classes.push_back(static_cast<IProbeSuite*>(suite.get())->Where());
    }
    return classes;
  }

  // The focus of the text target on the target object of the class, as "story start
  // length"; "none" without one.
  std::string FocusOn(ClassID targetClass) {
    InterfacePtr<ITextTarget> target(host::SelectionTargetObject(Manager(), targetClass),
                                     IID_ITEXTTARGET);
    // A missing target object and a target without a focus both end as "none".
    InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
    if (!focus) return "none";
    InterfacePtr<ITextModel> model(focus->QueryModel());
    // A focus whose model is no longer there reads "gone", so it cannot pass for one on a living
    // story.
    return std::string(model ? "story " : "gone ") + std::to_string(focus->GetStart()) + " " +
           std::to_string(focus->GetLength());
  }

  host::testing::TestSession test_;
  // A pointer, because the document can be made only after the constructor's body has changed the
  // class table, not in the initialiser list.
  std::unique_ptr<host::testing::DocumentBuilder> doc_;
  UIDRef story_, table_, frameA_, frameB_;
};

TEST_F(SelectionTargetsTest, EachKindOffersItsTargetsAndTheirSuites) {
  const TextIndex cellC = doc_->CellStart(table_, 1, 0);
  const TextIndex cellA = doc_->CellStart(table_, 0, 0);
  const GridArea cell10(1, 0, 2, 1);
  const GridArea all(0, 0, 2, 2);
  struct Case {
    const char* name;
    // The functions reach the fixture through a reference to the base class, not through the
    // test's own object. C++ permits that because the members are public; protected ones would not
    // compile.
    std::function<bool(SelectionTargetsTest&)> select;
    std::vector<ClassID> offered;
    std::string textFocus;   // of the text target's object
    std::string tableFocus;  // of the table target's object
    GridArea tableRange;
    UIDList items;
  };
  const std::vector<Case> cases = {
      {"none",
       [](SelectionTargetsTest& t) {
         t.Manager()->DeselectAll();
         return true;
       },
       {},
       "none",
       "none",
       GridArea(),
       UIDList()},
      {"range",
       [](SelectionTargetsTest& t) {
         InterfacePtr<ITextSelectionSuite> suite(
             host::SelectionTargetObject(t.Manager(), kTextSelectionTargetBoss),
             IID_ITEXTSELECTIONSUITE);
         return suite->SetTextSelection(t.story_, 0, 5, 1, nullptr);
       },
       {kTextSelectionTargetBoss},
       "story 0 5",
       "none",
       GridArea(),
       UIDList()},
      {"caret in a cell",
       [cellC](SelectionTargetsTest& t) {
         // The suite is taken from the text target's object, which can be had even while that
         // target is not offered.
         InterfacePtr<ITextSelectionSuite> suite(
             host::SelectionTargetObject(t.Manager(), kTextSelectionTargetBoss),
             IID_ITEXTSELECTIONSUITE);
         // A caret in cell "c" brings in two targets. The text target keeps the caret with length
         // 0, the table target takes the whole cell: length 1 and the area (1, 0, 2, 1).
         return suite->SetTextSelection(t.story_, cellC, 0, 1, nullptr);
       },
       {kTextSelectionTargetBoss, kTableSelectionTargetBoss},
       "story " + std::to_string(cellC) + " 0",
       "story " + std::to_string(cellC) + " 1",
       cell10,
       UIDList()},
      {"cells",
       [all](SelectionTargetsTest& t) {
         InterfacePtr<ITableSelectionSuite> suite(
             Utils<ISelectionUtils>()->QueryTableSelectionSuite());
         InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(t.table_);
         // Four cells are selected, but the table target's text focus is expected on the first
         // one, "a", with length 1.
         return suite->Select(model.get(), all, 0, 0);
       },
       {kTableSelectionTargetBoss},
       "none",
       "story " + std::to_string(cellA) + " 1",
       all,
       UIDList()},
      {"frames",
       [](SelectionTargetsTest& t) {
         InterfacePtr<ILayoutSelectionSuite> suite(
             Utils<ISelectionUtils>()->QueryLayoutSelectionSuite());
         // The list runs B, A, against the order in which the frames were made, and the layout
         // target has to give back an equal list.
         UIDList items(t.frameB_);
         items.Append(t.frameA_.GetUID());
         return suite->SelectPageItems(items, 0, 0);
       },
       {kLayoutSelectionTargetBoss},
       "none",
       "none",
       GridArea(),
       [this] {
         UIDList items(frameB_);
         items.Append(frameA_.GetUID());
         return items;
       }()},
  };
  // The cases share one manager and do not deselect in between, so each selection also has to
  // replace the one before: after the caret, selecting cells must withdraw the text target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.select(*this));
    EXPECT_EQ(Offered(), c.offered);
    EXPECT_EQ(FocusOn(kTextSelectionTargetBoss), c.textFocus);
    EXPECT_EQ(FocusOn(kTableSelectionTargetBoss), c.tableFocus);
    InterfacePtr<ITableTarget> table(
        host::SelectionTargetObject(Manager(), kTableSelectionTargetBoss), IID_ITABLETARGET);
    InterfacePtr<ITableModel> model(table->QueryModel());
    // The table target has a model exactly when its range is not empty.
    EXPECT_EQ(model != nullptr, !c.tableRange.IsEmpty());
    EXPECT_EQ(table->GetRange(), c.tableRange);
    InterfacePtr<ILayoutTarget> layout(
        host::SelectionTargetObject(Manager(), kLayoutSelectionTargetBoss), IID_ILAYOUTTARGET);
    EXPECT_EQ(layout->GetItemList(1, 0), c.items);
    // The abstract suite is answered only when a concrete one is offered.
    InterfacePtr<IProbeSuite> abstract(
        static_cast<IProbeSuite*>(Manager()->QueryIntegratorSuite(IID_IPROBESUITE)));
    EXPECT_EQ(abstract != nullptr, !c.offered.empty());
    if (abstract) {
      // The answer is the document's own suite, not that of a target.
      EXPECT_EQ(abstract->Where(), kDocBoss);
    }
    // The text target is an interface of the target objects and has no abstract suite to answer
    // for it, whatever is selected.
    EXPECT_EQ(Manager()->QueryIntegratorSuite(IID_ITEXTTARGET), nullptr);
  }
}

TEST_F(SelectionTargetsTest, TestTargetsJoinAtEitherEndAndTheValuesAreRecorded) {
  InterfacePtr<IObserver> front(CreateObject2<IObserver>(kTestObserverBoss));
  InterfacePtr<IObserver> back(CreateObject2<IObserver>(kTestObserverBoss));
  ASSERT_TRUE(host::AddSelectionTarget(Manager(), front.get(), host::TargetEnd::kFront));
  ASSERT_TRUE(host::AddSelectionTarget(Manager(), back.get(), host::TargetEnd::kBack));
  // Nothing is selected yet and both are offered: a target added this way does not depend on the
  // selection.
  EXPECT_EQ(Offered(), (std::vector<ClassID>{kTestObserverBoss, kTestObserverBoss}));

  InterfacePtr<ITextSelectionSuite> text(
      host::SelectionTargetObject(Manager(), kTableSelectionTargetBoss), IID_ITEXTSELECTIONSUITE);
  const TextKeyRange keys{0, 1};
  // One character of cell "bb" is selected, which offers the text and the table target. The 7 and
  // the key range have no visible effect here; they are read back from the recorded values below.
  ASSERT_TRUE(text->SetTextSelection(story_, doc_->CellStart(table_, 0, 1), 1, 7, &keys));
  // The added targets stay at their ends, and the offered ones come in between.
  EXPECT_EQ(Offered(), (std::vector<ClassID>{kTestObserverBoss, kTextSelectionTargetBoss,
                                             kTableSelectionTargetBoss, kTestObserverBoss}));
  InterfacePtr<ITableSelectionSuite> cells(Utils<ISelectionUtils>()->QueryTableSelectionSuite());
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table_);
  ASSERT_TRUE(cells->Select(model.get(), GridArea(0, 0, 1, 1), 3, 4));
  InterfacePtr<ILayoutSelectionSuite> layout(Utils<ISelectionUtils>()->QueryLayoutSelectionSuite());
  ASSERT_TRUE(layout->SelectPageItems(UIDList(frameA_), 5, 6));
  InterfacePtr<ILayoutTarget> target(
      host::SelectionTargetObject(Manager(), kLayoutSelectionTargetBoss), IID_ILAYOUTTARGET);
  // Called for its arguments alone, which are recorded as the target options.
  target->GetItemList(8, 9);
  // The values of the text and table selections are still recorded after the page items have
  // replaced both.
  const host::RecordedSelectionValues values = host::RecordedValues(Manager());
  EXPECT_EQ(values.textAction, 7);
  EXPECT_TRUE(values.textKeyRange);
  EXPECT_EQ(values.tableAction, 3);
  EXPECT_EQ(values.tableLast, 4);
  EXPECT_EQ(values.layoutOption1, 5);
  EXPECT_EQ(values.layoutOption2, 6);
  EXPECT_EQ(values.targetOption1, 8);
  EXPECT_EQ(values.targetOption2, 9);

  // Another document's objects are not selected here.
  host::testing::DocumentBuilder other(1);
  const UIDRef otherFrame = other.AddFrame(PMRect(0, 0, 5, 5));
  // Building the other document brought it to the front, and Manager() would answer for that one.
  test_.session().Documents().BringToFront(doc_->document());
  EXPECT_FALSE(layout->SelectPageItems(UIDList(otherFrame), 0, 0));
  EXPECT_FALSE(text->SetTextSelection(other.AddStory(u"x\r"), 0, 0, 1, nullptr));
  // The refused calls must leave the earlier selection in place.
  EXPECT_EQ(Manager()->GetPageItems(), UIDList(frameA_));
}

TEST_F(SelectionTargetsTest, TheSelectionFollowsItsDocument) {
  ISelectionManager* manager = Manager();
  const UIDRef story = doc_->AddStory(u"abcdefgh\r");
  {
    // A range past the story ends before its closing mark.
    ASSERT_TRUE(host::SelectText(manager, story, 3, 100));
    // The text has eight characters before its closing mark, so a range from 3 can hold 8 - 3 = 5
    // of the 100 asked for.
    EXPECT_EQ(manager->GetTextLength(), 5);
    ASSERT_TRUE(host::SelectText(manager, story, 500, 2));
    // A start past the end is moved to 8, just before the mark, and no length is left.
    EXPECT_EQ(manager->GetTextStart(), 8);
    EXPECT_EQ(manager->GetTextLength(), 0);
    // Text deleted under the range clamps it again.
    ASSERT_TRUE(host::SelectText(manager, story, 2, 3));
    InterfacePtr<ITextModelCmds> commands = InstantiateUID<ITextModelCmds>(story);
    // Deleting six characters leaves "gh" and the mark, so the end is now 2. The range of 2 to 5
    // keeps its start and loses its length; it does not move back with the deleted text.
    InterfacePtr<ICommand> shorten(commands->DeleteCmd(0, 6));
    ASSERT_EQ(CmdUtils::ProcessCommand(shorten.get()), kSuccess);
    EXPECT_EQ(manager->GetTextStart(), 2);
    EXPECT_EQ(manager->GetTextLength(), 0);
  }

  // Deleted items drop out, the last one ends the selection.
  UIDList items(frameA_);
  items.Append(frameB_.GetUID());
  ASSERT_TRUE(host::SelectPageItems(manager, items));
  auto deleteItem = [](const UIDRef& item) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command.get());
  };
  ASSERT_EQ(deleteItem(frameA_), kSuccess);
  // The remaining frame stays selected, so the selection keeps its kind until that one is deleted
  // as well.
  EXPECT_EQ(manager->GetPageItems(), UIDList(frameB_));
  ASSERT_EQ(deleteItem(frameB_), kSuccess);
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);

  // A deleted table ends its cell selection.
  ASSERT_TRUE(host::SelectTableArea(manager, table_, GridArea(0, 0, 1, 1)));
  ASSERT_EQ(InstantiateUID<ITableCommands>(table_)->DeleteTable(), kSuccess);
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);
  EXPECT_EQ(Offered(), std::vector<ClassID>{});

  // A closed document's selection is gone with it, its extensions told last.
  ASSERT_TRUE(host::SelectText(manager, story_, 0, 1));
  // Cleared after the selection was made, so that the log holds just what the close causes.
  Log().clear();
  test_.session().Documents().CloseDocument(doc_->document());
  // The manager pointer above belongs to the closed document, so the active selection is asked for
  // anew.
  EXPECT_EQ(Utils<ISelectionUtils>()->GetActiveSelection(), nullptr);
  // The close ends the extension without a further "changed".
  EXPECT_EQ(Log(), std::vector<std::string>{"end"});
}

TEST_F(SelectionTargetsTest, ExtensionsAndObserversHearOfEachChangeOnce) {
  ISelectionManager* manager = Manager();
  InterfacePtr<IObserver> observer(CreateObject2<IObserver>(kTestObserverBoss));
  InterfacePtr<ISubject> subject(manager, IID_ISUBJECT);
  subject->AttachObserver(observer.get(), IID_ISELECTIONMANAGER);
  ASSERT_TRUE(host::SelectText(manager, story_, 0, 2));
  ASSERT_TRUE(host::SelectPageItems(manager, UIDList(frameA_)));
  manager->DeselectAll();
  manager->DeselectAll();  // nothing to drop: no change
  // The extension starts and gives its protocols once, at the first selection. The three changes
  // are the text, the page item and the first deselection; the frame extension hears of the text
  // selection too, although it sits on the layout target.
  EXPECT_EQ(Log(),
            (std::vector<std::string>{"start", "protocols", "changed", "changed", "changed"}));
  const std::string selection = "selection " + std::to_string(IID_ISELECTIONMANAGER.Get());
  EXPECT_EQ(static_cast<TestObserver*>(observer.get())->told,
            (std::vector<std::string>{selection, selection, selection}));
  // The observer is released at the end of the test, before the fixture's document goes, so the
  // subject must let go of it first.
  subject->DetachObserver(observer.get(), IID_ISELECTIONMANAGER);
}

TEST_F(SelectionTargetsTest, ADoneSlugCommandOnASelectedItemTellsTheFrameSuitesObservers) {
  // The line an observer records when both extensions have added their IDs: the ID it is attached
  // under, then the list in rising order.
  const std::string attribute = "attribute " + std::to_string(IID_ITESTFRAMESUITE.Get()) + " " +
                                std::to_string(0x1B9D00) + " " + std::to_string(0x1B9D01) + " " +
                                std::to_string(0x1B9D02);
  struct Case {
    const char* name;
    ClassID command;
    bool selected;
    bool fails;
    std::vector<std::string> told;
    std::vector<std::string> log;  // after the selection's start
  };
  // Both extensions observe frame-tag data, so the first case lists three IDs. The second command
  // concerns the page-item data store, which the frame suite alone observes. With an unselected
  // item the other extension still adds its two IDs, but the frame suite's is missing and its
  // observer is not told. A failed command sends no notice at all.
  const std::vector<Case> cases = {
      {"frame tag on a selected item", kFrameTagCmdBoss, true, false, {attribute}, {"data"}},
      {"page-item data on a selected item",
       kPageItemDataCmdBoss,
       true,
       false,
       {"attribute " + std::to_string(IID_ITESTFRAMESUITE.Get()) + " " + std::to_string(0x1B9D01)},
       {"data"}},
      {"an unselected item", kFrameTagCmdBoss, false, false, {}, {"data"}},
      {"a failed command", kFrameTagCmdBoss, true, true, {}, {}},
  };
  ISelectionManager* manager = Manager();
  ASSERT_TRUE(host::SelectPageItems(manager, UIDList(frameA_)));
  InterfacePtr<IObserver> observer(CreateObject2<IObserver>(kTestObserverBoss));
  InterfacePtr<ISubject> subject(manager, IID_ISUBJECT);
  // Attached under the frame suite's ID, so it is told only when that ID is in the list.
  subject->AttachObserver(observer.get(), IID_ITESTFRAMESUITE);
  auto& told = static_cast<TestObserver*>(observer.get())->told;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    Log().clear();
    // Takes back the failure that an earlier case may have set for the same command.
    test_.session().Commands().ClearCommandFailures();
    if (c.fails) test_.session().Commands().SetCommandFailure(c.command, kFailure);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(c.command));
    InterfacePtr<IItemSlugData> data(command.get(), IID_IFRAMETAGDATA);
    data->SetName("Tag");
    command->SetItemList(UIDList(c.selected ? frameA_ : frameB_));
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), c.fails ? kFailure : kSuccess);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(Log(), c.log);
    // The failed command leaves its code behind, which would carry over into what follows.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  // Another protocol's notice reaches no extension.
  told.clear();
  Log().clear();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kFrameTagCmdBoss));
  command->SetItemList(UIDList(frameA_));
  // Sent directly on the manager's subject under a protocol that neither extension names in
  // GetObservedProtocols, so not even "data" is logged.
  subject->Change(kFrameTagCmdBoss, IID_IPROBESUITE, command.get());
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(Log().empty());
  subject->DetachObserver(observer.get(), IID_ITESTFRAMESUITE);
}

}  // namespace
