// The document pass on the examples' definition and data: its requests, the idle ticks that
// run it over one document or a batch on a fake batch processor, the report lines it writes
// through the report's stand-ins, and the Lorrin chart steps. The two pull passes are
// stood in for where a test looks at their order; one test pulls for real.
#include "run/document_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "dialogs/lorrin_dialog_contexts.h"
#include "dialogs/pass_dialogs_standin.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/ids/host_class_ids.h"
#include "host/resources/string_tables.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_batch_processor.h"
#include "host/testing/fake_modules.h"
#include "host/testing/stand_in_dialog.h"
#include "host/text/text_model.h"
#include "links/chart_tag_rec.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "reports/merge_report_standin.h"
#include "run/api_build_ops.h"
#include "run/engine_api.h"
#include "run/run_state.h"
#include "tests/data/example_source_fixture.h"
#include "ui/selectable_dialog_standin.h"
#include "walk/chart_tag_callbacks.h"

namespace {

using host::testing::FakeBatchProcessor;
using source_test::ExamplePath;

// InstallBatchProcessor uses this ID twice, once to register the fake and once to add it to the
// session boss. Both uses must match, or the query for IID_IQVLBATCHPROCESSOR would not reach the
// fake.
constexpr ImplementationID kTestBatchProcessorImpl{0x7E5101};

// Byte 0 of the Pascal string holds the length and the text starts at byte 1, so a length of 3
// followed by "ABC" gives "ABC". A zero length gives an empty string, which is how the tests
// recognise cleared values.
std::string P(ConstStr255Param s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// A pull pass stood in for: it records its name and cycle, answers its code and text, and
// can ask for a second cycle, stop the walk or meet a value problem.
struct PassDouble {
  // A nonzero result from the first pass keeps the second from running, but the report line is
  // still written. This differs from abort, which also suppresses the line.
  std::int32_t result = 0;
  // The code is stored unsigned although the tests think in signed numbers: -3 is held as 65533.
  // Tests cast when they set it and expect the pass to read it back as signed.
  std::uint16_t code = 0;
  std::string text;
  bool askAnotherCycle = false;
  bool abort = false;
  bool valueProblem = false;
};

class DocumentPassTest : public source_test::ExampleSourceFixture {
 public:
  void SetUp() override {
    ExampleSourceFixture::SetUp();
    auto& strings = test_.session().Strings();
    // The ^1 is the slot for the alert's argument; with the definition name "Gone" the alert reads
    // "Error 64 Gone". The other two texts take no argument, so tests tell the alerts apart by
    // number alone.
    strings.Add(ErrorKey(64), u"Error 64 ^1");
    strings.Add(ErrorKey(357), u"Error 357");
    strings.Add(ErrorKey(358), u"Error 358");

    MergeReportStandIns report;
    // The error passed in is handed back unchanged, here and in writeExceptionList, so recording a
    // call neither hides an earlier error nor creates a new one.
    report.selectReportDdf = [this](ConstStr255Param name, std::int16_t err) {
      calls_.push_back("select " + P(name));
      return err;
    };
    report.clearReportLinkList = [this] { calls_.push_back("clear links"); };
    report.openMergeReportFile = [this](std::uint8_t* cancelled) -> std::int16_t {
      calls_.push_back("open report");
      *cancelled = cancelReport_ ? 1 : 0;
      return openReportError_;
    };
    report.writeMergeReport = [this](std::int16_t record, std::int16_t code, ConstStr255Param text,
                                     ConstStr255Param definition, ConstStr255Param document) {
      calls_.push_back("line " + std::to_string(record) + " " + std::to_string(code) + " [" +
                       P(text) + "] " + P(definition) + " " + P(document));
      return std::int16_t{0};
    };
    report.writeExceptionList = [this](std::int16_t err) {
      calls_.push_back("exceptions");
      return err;
    };
    report.closeReportFile = [this] {
      calls_.push_back("close report");
      return std::int16_t{0};
    };
    SetMergeReportStandInsForTesting(std::move(report));
    // A batch works with the preferences' pass definition, and saves no copies unless a
    // test asks (the examples' folder is no place for them).
    Prefs().BatchSaveCopies = 0;
    Prefs().passUseDocumentDef = 0;
    source_test::SetSlot(Prefs().passDefName, "Sample");
  }
  // Hooks and run state are global, so whatever a test leaves behind would reach the next one.
  // Documents are closed while the session still exists, hence before the base class tears down.
  void TearDown() override {
    SetMergeReportStandInsForTesting({});
    SetPassDialogStandInsForTesting({});
    SetOpenSelectableDialogForTesting({});
    SetDocPassPullPassesForTesting({}, {});
    GetRunState() = RunState{};
    VORAResetLorrinValues();
    for (IDocument* document : opened_) test_.session().Documents().CloseDocument(document);
    ExampleSourceFixture::TearDown();
  }

 protected:
  // On failure this records a test failure and returns null without stopping the test, so callers
  // assert on the result before using it. A document that did open is listed in opened_ for
  // TearDown to close.
  IDocument* OpenLinks() {
    IDocument* document = test_.session().Documents().OpenDocument(
        IDFile::FromUtf8(platform::FromNativePath(ExamplePath("Links.indd"))));
    EXPECT_NE(document, nullptr) << test_.session().Documents().LastError();
    if (document) opened_.push_back(document);
    return document;
  }
  // The text is read from the model at each call, so a copy taken before a pass can be compared
  // with the text after the pass or after an undo. The document must have at least one story.
  std::string FirstStory(IDocument* document) {
    IDataBase* database = document->GetDocumentDataBase();
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    InterfacePtr<ITextModel> model =
        InstantiateUID<ITextModel>(UIDRef(database, stories->GetNthStoryUID(0)));
    return WideString(std::u16string(model->GetText())).GetUtf8();
  }

  // Both pull passes stood in for by the doubles, which record "T1", "F1", "T2" and so on.
  void StandInPasses() {
    const auto pass = [this](const char* name, PassDouble& d) {
      // The returned lambda holds its double by reference. A test can therefore install the passes
      // once and then change or reset text_ and frames_ for each table row; a copy would freeze
      // the values present at installation.
      return [this, name, &d](IDocument*, std::uint16_t* code, StringPtr text,
                              std::int16_t* abortFlag) {
        // The digit is the cycle, taken from secondCycleFlag at the moment of the call, so "F2"
        // means the frames pass ran while the second cycle was marked.
        passes_.push_back(name + std::to_string(Globals().secondCycleFlag ? 2 : 1));
        // Another cycle is asked for only during the first one. Without the flag test the double
        // would ask again in the second cycle, and the recorded order would no longer show a
        // single repeat.
        if (d.askAnotherCycle && !Globals().secondCycleFlag) Globals().anotherCycleWanted = 1;
        if (d.abort) *abortFlag = 1;
        if (d.valueProblem) Globals().deferredValueAlert = 1;
        *code = d.code;
        // The answer is written as a Pascal string, length byte first. Since one byte holds the
        // length, a double's text must stay within 255 characters.
        text[0] = static_cast<unsigned char>(d.text.size());
        std::copy(d.text.begin(), d.text.end(), text + 1);
        return d.result;
      };
    };
    // The hook takes the frames pass first and the text pass second, whatever order they later run
    // in. Swapping the arguments would turn every "T" and "F" expectation around.
    SetDocPassPullPassesForTesting(pass("F", frames_), pass("T", text_));
  }
  void RequestAndTick(std::int16_t kind = kDocPassDocument) {
    // An error left from an earlier step would be carried into the tick below, so the word starts
    // at zero. The tick's answer is stored back, which lets a test read the outcome from
    // Globals().errorWord.
    Globals().errorWord = 0;
    // A failed ASSERT leaves only this helper: the tick is skipped, but the calling test goes on.
    ASSERT_EQ(VORARequestDocumentPass(0, kind), 0);
    Globals().errorWord = VORARunDocumentPass(Globals().errorWord);
  }
  // The list holds each alert logged since the log was last cleared, so comparing it whole also
  // proves that no unexpected alert appeared.
  std::vector<std::string> Alerts() {
    std::vector<std::string> texts;
    for (const host::AlertRecord& alert : test_.session().Alerts().Log())
      texts.push_back(alert.text.GetUtf8String());
    return texts;
  }
  // Keeps only the report lines and the exception list, in call order. One reported document
  // normally gives two entries, its line and "exceptions", which is why tests compare the size
  // with 2.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const std::string& call : calls_)
      if (call.rfind("line ", 0) == 0 || call == "exceptions") lines.push_back(call);
    return lines;
  }
  FakeBatchProcessor* InstallBatchProcessor() {
    host::testing::RegisterTestImplementation<FakeBatchProcessor>(test_.session(),
                                                                  kTestBatchProcessorImpl);
    test_.session().Classes().AddIn(kSessionBoss,
                                    {IID_IQVLBATCHPROCESSOR, kTestBatchProcessorImpl});
    processor_ =
        InterfacePtr<IQVLBatchProcessor>(GetExecutionContextSession(), IID_IQVLBATCHPROCESSOR);
    // The raw pointer is for the test's convenience; the reference kept in processor_ holds the
    // interface for as long as the test uses it.
    auto* fake = static_cast<FakeBatchProcessor*>(processor_.get());
    // Begin names this plug-in as the processor's owner. The pass runs a batch only on a processor
    // it owns, as the test with a foreign owner shows.
    fake->Begin(kVORAPluginID, PMString());
    return fake;
  }
  // A batch requested as the batch dialog does when confirmed.
  void RequestBatch() {
    SetPassDialogStandIns(PassDialogStandIns{{},
                                             [] {
                                               Prefs().docPassBatchMode = 1;
                                               Globals().batchRequested = 1;
                                               Globals().pullDataSwitch = 1;
                                               Globals().docPassPending = 1;
                                             },
                                             {}});
    RequestAndTick(kDocPassBatchDialog);
  }
  // The three functions stand for the report, batch and link report dialogs, in that order. An
  // empty one means that dialog is not stood in for.
  static void SetPassDialogStandIns(PassDialogStandIns standIns) {
    SetPassDialogStandInsForTesting(std::move(standIns));
  }
  // Ticks until the pass no longer runs; the number of ticks it took.
  int TickToTheEnd() {
    int ticks = 0;
    // The limit of 50 turns a pass that never ends into a failed count instead of a hanging test.
    // If no pass is running the loop is skipped and the answer is 0.
    while (Globals().docPassRunning && ticks < 50) {
      Globals().errorWord = VORARunDocumentPass(Globals().errorWord);
      ++ticks;
    }
    return ticks;
  }

  std::vector<std::string> calls_;
  std::vector<std::string> passes_;
  PassDouble text_;
  PassDouble frames_;
  bool cancelReport_ = false;
  std::int16_t openReportError_ = 0;
  // Holds documents that are still open. A test that closes one itself must also take it out of
  // here, or TearDown would use a pointer to a closed document.
  std::vector<IDocument*> opened_;
  InterfacePtr<IQVLBatchProcessor> processor_;
};

// Each row starts with values opposite to what a successful request leaves, so an untouched value
// cannot pass for a set one. The row that does not ask has a stored kind of 2 and still becomes a
// plain pending pass: the stored kind counts only once the settings dialog has been confirmed.
TEST_F(DocumentPassTest, EachRequestKindMarksThePassPendingOrHandsItToItsDialog) {
  struct Case {
    const char* name;
    std::int16_t kind;
    std::uint8_t ask;
    std::int32_t dialogOpens;  // -1: the settings dialog is not stood in for
    std::uint16_t settingsKind;
    std::uint8_t pending;
    const char* launched;
    bool pagesReset;
  };
  const Case cases[] = {
      {"a document pass", 0, 1, -1, 0, 1, "", true},
      {"ask, not asking", -1, 0, -1, 2, 1, "", true},
      {"ask, the dialog cannot open", -1, 1, -1, 0, 0, "", false},
      {"ask, the dialog cancelled", -1, 1, 0, 0, 0, "", false},
      {"ask, confirmed for a pass", -1, 1, 1, 0, 1, "", false},
      {"ask, confirmed for the batch dialog", -1, 1, 1, 2, 0, "batch", false},
      {"the report dialog", 1, 0, -1, 0, 0, "report", true},
      {"the batch dialog", 2, 0, -1, 0, 0, "batch", true},
      {"the link report", 3, 0, -1, 0, 0, "link report", true},
      {"an unknown kind", 7, 0, -1, 0, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string launched;
    SetPassDialogStandIns({[&] { launched = "report"; }, [&] { launched = "batch"; },
                           [&] { launched = "link report"; }});
    // A negative dialogOpens installs an empty function, so the settings dialog cannot open. With
    // 0 or 1 the dialog opens, and the two differ only in whether the cancel mark is cleared.
    SetOpenSelectableDialogForTesting(
        c.dialogOpens < 0
            ? OpenSelectableDialogFn()
            : [&c](ClassID creator, WidgetID, ServiceID, WidgetID panel, std::int16_t) {
                EXPECT_EQ(creator.Get(), kDocPassSettingsCreator);
                EXPECT_EQ(panel.Get(), kDocPassSettingsFirstPanel);
                // Only a confirmed dialog clears the mark. The row with 0 leaves it alone although
                // the dialog returns 1 as well, and the request then counts as cancelled.
                if (c.dialogOpens == 1) SelectableDialogCancelled = 0;
                return std::int32_t{1};
              });
    Prefs().AskDocPassSettings = c.ask;
    Prefs().DocPassKind = c.settingsKind;
    Globals().docPassPending = 0;
    Globals().pullDataSwitch = 0;
    // Starting from 1 proves that a pending document pass clears an old batch request, since the
    // check below wants 0.
    Globals().batchRequested = 1;
    // A stale range of pages 2 to 3 shows who resets it. Requests that go through the settings
    // question leave the last page at 3; the others put it back to 0.
    Globals().walkFirstPage = 2;
    Globals().walkLastPage = 3;
    GetRunState().lastError = -6000;
    EXPECT_EQ(VORARequestDocumentPass(0, c.kind), 0);
    EXPECT_EQ(Globals().docPassPending, c.pending);
    EXPECT_EQ(launched, c.launched);
    EXPECT_EQ(Globals().walkLastPage, c.pagesReset ? 0u : 3u);
    if (c.pending) {
      EXPECT_EQ(Globals().pullDataSwitch, 1);
      EXPECT_EQ(Globals().batchRequested, 0);
      EXPECT_EQ(Globals().pullKind, 1);
    }
    EXPECT_EQ(GetRunState().lastError, 0) << "the counters are cleared before any dialog";
  }
  // An error that comes in with the request is given back as it is: 5 in, 5 out.
  EXPECT_EQ(VORARequestDocumentPass(5, 0), 5);
}

// One tick processes the front document: the report's entry, the passes in one undo step,
// the report line, then the pass's end.
TEST_F(DocumentPassTest, APassPullsTheFrontDocumentInOneUndoStepAndEndsInItsTick) {
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  const std::string before = FirstStory(document);
  IDataBase* database = document->GetDocumentDataBase();
  const std::size_t steps = database->UndoDepth();
  // Nonzero counters and an unattended mark are planted here so that the zeros checked after the
  // tick come from the pass's own clean-up.
  GetRunState().passCount = 2;
  Globals().unattendedRun = 1;

  RequestAndTick();
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(FirstStory(document).rfind("Olga Hahn lives in Krakow.\r", 0), 0u)
      << FirstStory(document);
  // Exactly one step is added however many changes the pull made, and the single Undo at the end
  // must bring back the whole story text.
  EXPECT_EQ(database->UndoDepth(), steps + 1);
  EXPECT_EQ(database->GetUndoName().GetUtf8String(), kPriceDocumentSequenceKey);
  // The order matters as much as the calls: the report file is opened before a document is
  // selected, the exception list follows the line, and the link list is cleared before the file is
  // closed.
  EXPECT_EQ(calls_, (std::vector<std::string>{"open report", "select Links.indd",
                                              "line 0 0 [] Sample Links.indd", "exceptions",
                                              "clear links", "close report"}));
  const EngineGlobals& g = Globals();
  EXPECT_EQ(g.docPassRunning, 0);
  EXPECT_EQ(g.pullDataSwitch, 0);
  EXPECT_EQ(g.unattendedRun, 0);
  EXPECT_EQ(g.runActive, 0);
  EXPECT_EQ(g.firstOnLinkTracker, nullptr);
  EXPECT_EQ(g.runCloneList, nullptr);
  EXPECT_EQ(GetRunState().passCount, 0);
  EXPECT_EQ(GetRunState().percentDone, 100);

  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(FirstStory(document), before);
}

// The page rules of a document pass run (a document pass is no preflight pass), and the
// document the engine API named is processed under its own name, the front one only when
// none was named; a named document that has closed since is no document.
TEST_F(DocumentPassTest, ThePassAsksThePageRulesAndWorksOnTheDocumentItWasGiven) {
  IDocument* links = OpenLinks();
  ASSERT_NE(links, nullptr);
  IDocument* pricing = test_.session().Documents().OpenDocument(
      IDFile::FromUtf8(platform::FromNativePath(ExamplePath("Pricing.indd"))));
  ASSERT_NE(pricing, nullptr);
  opened_.push_back(pricing);
  // The document opened last is in front. That makes the first half meaningful, because the pass
  // must choose Links.indd although Pricing.indd is the front document.
  ASSERT_EQ(GetFrontDocument(), pricing);
  StandInPasses();
  host::testing::FakeModules modules(test_.session());
  std::vector<std::int32_t> rules;
  // The handler notes each opcode sent to the rules engine and returns the message's own result,
  // so listening does not alter the pass.
  modules.InstallUnrouted(kModuleRulesEngine).OnEvery([&](ModuleMessage& message) {
    rules.push_back(message.opcode);
    return message.result;
  });
  Prefs().RulesEnabled = 1;

  Globals().docPassDocument = ::GetUIDRef(links);
  RequestAndTick();
  // Entry 0 is "open report", so entry 1 is the selection with the document's name.
  EXPECT_EQ(calls_[1], "select Links.indd");
  EXPECT_EQ(Lines()[0], "line 0 0 [] Sample Links.indd");
  EXPECT_NE(std::find(rules.begin(), rules.end(), 2002), rules.end());
  // The named document serves one pass only. It is emptied afterwards, which is why the next
  // request, made without a name, falls to Pricing.indd.
  EXPECT_EQ(Globals().docPassDocument, UIDRef());

  calls_.clear();
  RequestAndTick();
  EXPECT_EQ(calls_[1], "select Pricing.indd");

  calls_.clear();
  Globals().docPassDocument = ::GetUIDRef(links);
  test_.session().Documents().CloseDocument(links);
  // Links.indd was opened first and so is the first entry; it is removed because TearDown must not
  // close it a second time.
  opened_.erase(opened_.begin());
  RequestAndTick();
  // The closed document is not replaced by the front one: the selection gets an empty name and no
  // line is written.
  EXPECT_EQ(calls_[1], "select ");
  EXPECT_TRUE(Lines().empty());
}

// In a batch the pulls open the source with the batch's source options.
TEST_F(DocumentPassTest, ABatchPullsEachOpenedDocumentForReal) {
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  FakeBatchProcessor* batch = InstallBatchProcessor();
  batch->items.push_back({document->GetFile(), ::GetUIDRef(document)});
  RequestBatch();
  // RequestBatch has already used the tick that starts the batch, so one item takes one more. No
  // doubles are installed here, so the story text checked below comes from the real pull passes.
  EXPECT_EQ(TickToTheEnd(), 1);
  EXPECT_EQ(batch->itemResults, std::vector<std::uint32_t>{0});
  EXPECT_EQ(FirstStory(document).rfind("Olga Hahn lives in Krakow.\r", 0), 0u)
      << FirstStory(document);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"line 0 0 [] Sample Links.indd", "exceptions"}));
}

// Selection 0 runs both passes, 1 the text pass, 2 the frames pass and 3 neither. The frames-first
// choice matters only for selection 0. When a second cycle is wanted, the same order is repeated
// in full: T1, F1, T2, F2.
TEST_F(DocumentPassTest, PassSelectionAndFramesFirstOrderThePassesOfEachCycle) {
  ASSERT_NE(OpenLinks(), nullptr);
  StandInPasses();
  struct Case {
    std::int16_t selection;
    std::uint8_t framesFirst;
    bool secondCycle;
    std::int32_t firstResult;  // what the first pass answers
    bool firstAborts;
    std::vector<std::string> passes;
  };
  const Case cases[] = {
      {0, 0, false, 0, false, {"T1", "F1"}},
      {0, 1, false, 0, false, {"F1", "T1"}},
      {0, 0, true, 0, false, {"T1", "F1", "T2", "F2"}},
      {0, 1, true, 0, false, {"F1", "T1", "F2", "T2"}},
      {0, 0, false, 3, false, {"T1"}},
      {0, 1, false, 0, true, {"F1"}},
      {1, 0, true, 0, false, {"T1", "T2"}},
      {1, 1, false, 0, false, {"T1"}},
      {2, 0, false, 0, false, {"F1"}},
      {2, 1, true, 0, false, {"F1", "F2"}},
      {3, 0, true, 0, false, {}},
      {3, 1, false, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selection) + " " + std::to_string(c.framesFirst) + " " +
                 std::to_string(c.secondCycle) + " " + std::to_string(c.firstResult));
    passes_.clear();
    calls_.clear();
    Prefs().linkReportScope = c.selection;
    Prefs().docPassVariant = c.framesFirst;
    // The reference is bound before the doubles are reset, and the reset assigns into the same
    // objects, so it still points at the pass expected to run first when result and abort are set
    // through it.
    PassDouble& first = c.framesFirst ? frames_ : text_;
    text_ = frames_ = PassDouble{};
    text_.askAnotherCycle = frames_.askAnotherCycle = c.secondCycle;
    first.result = c.firstResult;
    first.abort = c.firstAborts;
    RequestAndTick();
    EXPECT_EQ(passes_, c.passes);
    EXPECT_EQ(Globals().secondCycleFlag, 0);
    // The line is written unless the walk was stopped, with no pass too.
    EXPECT_EQ(Lines().size(), c.firstAborts ? 0u : 2u);
  }
}

// A nonzero code beats zero, and in the rows with two nonzero codes the lower signed one wins and
// brings its text along: -3 against -1 gives 120 with "text", 2 against 5 gives 121 with "text".
// With both at zero the frames text is reported. The same code can be reported differently
// depending on the source options: -2 becomes 124, but 122 when BatchSourceOption is 1.
TEST_F(DocumentPassTest, TheReportCodeFollowsTheWorseOfTheTwoPassCodes) {
  ASSERT_NE(OpenLinks(), nullptr);
  StandInPasses();
  struct Case {
    std::int16_t textCode;
    std::int16_t framesCode;
    std::uint16_t batchSource;
    std::uint8_t useSource;
    const char* line;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "line 0 0 [frames] Sample Links.indd"},
      {-4, 0, 0, 0, "line 0 125 [text] Sample Links.indd"},
      {0, 1, 0, 0, "line 0 125 [frames] Sample Links.indd"},
      {-3, -1, 0, 0, "line 0 120 [text] Sample Links.indd"},
      {-1, -2, 0, 0, "line 0 124 [frames] Sample Links.indd"},
      {0, -2, 1, 0, "line 0 122 [frames] Sample Links.indd"},
      {-1, 0, 0, 1, "line 0 123 [text] Sample Links.indd"},
      {-1, 0, 1, 1, "line 0 122 [text] Sample Links.indd"},
      {-1, 0, 0, 0, "line 0 122 [text] Sample Links.indd"},
      {2, 5, 0, 0, "line 0 121 [text] Sample Links.indd"},
      {7, -5, 0, 0, "line 0 121 [frames] Sample Links.indd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    calls_.clear();
    text_ = frames_ = PassDouble{};
    // The cast keeps the bits, so -5 travels as 65531. The row with 7 and -5 expects the frames
    // pass to win, which holds only if the codes are compared as signed numbers.
    text_.code = static_cast<std::uint16_t>(c.textCode);
    text_.text = "text";
    frames_.code = static_cast<std::uint16_t>(c.framesCode);
    frames_.text = "frames";
    Prefs().BatchSourceOption = c.batchSource;
    Prefs().passUseDocumentDef = c.useSource;
    RequestAndTick();
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], c.line);
  }
}

// Both doubles report a problem in each document, so a single pass meets two and the batch six,
// yet each shows one alert. The number tells which kind of run ended: 357 for a pass, 358 for a
// batch.
TEST_F(DocumentPassTest, ValueProblemsAreShownOnceAtTheEndOfThePassOrOfTheBatch) {
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  StandInPasses();
  text_.valueProblem = frames_.valueProblem = true;
  user_.PressButton(host::AlertKind::kError, 1, "Error 357");
  RequestAndTick();
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error 357"}));
  EXPECT_EQ(Globals().deferredValueAlert, 0);

  // The log still holds the alert of the single pass; clearing it lets the comparison at the end
  // see the batch's alert alone.
  test_.session().Alerts().ClearLog();
  FakeBatchProcessor* batch = InstallBatchProcessor();
  for (int i = 0; i < 3; ++i) batch->items.push_back({document->GetFile(), ::GetUIDRef(document)});
  RequestBatch();
  user_.PressButton(host::AlertKind::kError, 1, "Error 358");
  EXPECT_EQ(TickToTheEnd(), 3);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error 358"}));
}

TEST_F(DocumentPassTest, ABatchOfThreeWritesOneReportAndSavesItsCopiesBesideTheDocuments) {
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  StandInPasses();
  FakeBatchProcessor* batch = InstallBatchProcessor();
  // The dot in the folder name shows that the extension is looked for in the file name only. The
  // folder must exist, because the copies are really saved into it.
  const std::string folder = "C:\\Jobs.v2";
  std::error_code ec;
  platform::CreateFolders(folder, ec);
  const char* names[] = {"Flyer.indd", "Poster.v1.indd", "Card"};
  // All three items refer to the same open document but carry different files, so the report lines
  // and copy names must come from the item's file, not from the document's own name.
  for (const char* name : names)
    batch->items.push_back({IDFile::FromUtf8(folder + "\\" + name), ::GetUIDRef(document)});
  Prefs().BatchOneReport = 1;
  Prefs().BatchSaveCopies = 1;
  // A colon cannot stand in a file name; it becomes an underscore, so the copies carry "_d_ne".
  source_test::SetSlot(Prefs().BatchCopySuffix, "_d:ne");
  Prefs().BatchOpenOption = 1;

  RequestBatch();
  EXPECT_EQ(batch->calls.front(), "start 0 1");
  EXPECT_EQ(Globals().docPassRunning, 1);
  EXPECT_EQ(TickToTheEnd(), 3);
  EXPECT_EQ(Globals().docPassRunning, 0);
  EXPECT_EQ(batch->calls.back(), "finish 1");
  EXPECT_EQ(batch->itemResults, (std::vector<std::uint32_t>{0, 0, 0}));
  // Documents before the last are written only with a code; the exception list once.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"line 0 0 [] Sample Card", "exceptions"}));
  for (const char* copy : {"Flyer_d_ne.indd", "Poster.v1_d_ne.indd", "Card_d_ne"}) {
    EXPECT_TRUE(platform::Status(folder + "\\" + copy).exists) << copy;
  }

  // A failing document before the last is written.
  calls_.clear();
  // The batch is requested again over the same three items. Code -3 is reported as 120 for each
  // document, while the exception list still comes only once, after the last.
  text_.code = static_cast<std::uint16_t>(-3);
  RequestBatch();
  TickToTheEnd();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"line 0 120 [] Sample Flyer.indd",
                                               "line 0 120 [] Sample Poster.v1.indd",
                                               "line 0 120 [] Sample Card", "exceptions"}));
}

TEST_F(DocumentPassTest, ACopyThatCannotBeSavedCancelsTheBatchWithError118) {
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  StandInPasses();
  FakeBatchProcessor* batch = InstallBatchProcessor();
  for (int i = 0; i < 3; ++i)
    batch->items.push_back({IDFile::FromUtf8("Q:\\nowhere\\Flyer.indd"), ::GetUIDRef(document)});
  Prefs().BatchSaveCopies = 1;
  source_test::SetSlot(Prefs().BatchCopySuffix, "_done");
  RequestBatch();
  // This tick handles the first item. The failed save leaves its error in the word and sets the
  // cancel mark on the processor.
  Globals().errorWord = VORARunDocumentPass(Globals().errorWord);
  EXPECT_EQ(Globals().errorWord, kBatchCopySaveFailed);
  EXPECT_EQ(batch->cancel, 1);
  // The error has been checked, so it is taken out before the remaining ticks. They must then end
  // the batch without touching the other two items: one result is recorded, not three.
  Globals().errorWord = 0;
  TickToTheEnd();
  EXPECT_EQ(batch->itemResults.size(), 1u);
  std::uint16_t cancelled = 0;
  // Finish is called directly to read the answer through its last argument, which confirms that
  // the processor itself regards the batch as cancelled.
  batch->Finish(PluginID(0), 0, &cancelled);
  EXPECT_EQ(cancelled, 1);
}

// Record -1 marks a document that could not be processed: 94 when there is no document, 109 when
// the definition is not found. Such a line is written in a batch only; a single pass with the same
// trouble leaves none.
TEST_F(DocumentPassTest, WithoutADocumentOrDefinitionOnlyABatchWritesItsLine) {
  StandInPasses();
  FakeBatchProcessor* batch = InstallBatchProcessor();
  batch->items.push_back({IDFile::FromUtf8("C:\\Gone.indd"), UIDRef()});
  batch->items.push_back({IDFile::FromUtf8("C:\\Gone2.indd"), UIDRef()});
  RequestBatch();
  TickToTheEnd();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"line -1 94 [] Sample Gone.indd", "exceptions",
                                               "line -1 94 [] Sample Gone2.indd", "exceptions"}));

  // No document outside a batch: no line.
  calls_.clear();
  RequestAndTick();
  EXPECT_TRUE(Lines().empty());

  // No definition: 109 with the name quoted, and alert 64 in a batch with a source value.
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  // A single pass uses the current definition, a batch the one named in the preferences, so the
  // missing name has to be set in two places, here and in passDefName below.
  SetCurrentDbDefName(PStr("Gone"));
  calls_.clear();
  RequestAndTick();
  EXPECT_TRUE(Lines().empty()) << "outside a batch the record -1 writes nothing";
  Prefs().passUseDocumentDef = 0;
  source_test::SetSlot(Prefs().passDefName, "Gone");
  Prefs().BatchSourceValue = 1;
  // Replaces the two items without a document by one that has one, so that only the definition is
  // missing.
  batch->items.assign(1, {document->GetFile(), ::GetUIDRef(document)});
  user_.PressButton(host::AlertKind::kError, 1, "Error 64 Gone");
  RequestBatch();
  TickToTheEnd();
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"line -1 109 [\"Gone\".] Gone Links.indd", "exceptions"}));
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error 64 Gone"}));
  // Covers the whole test: with either the document or the definition missing, no pull pass was
  // ever started.
  EXPECT_TRUE(passes_.empty());
}

TEST_F(DocumentPassTest, ABatchWithoutTheBatchProcessorEndsAtOnce) {
  StandInPasses();
  // A value problem is already waiting when the batch is refused. It must still be shown, with the
  // batch's number 358, because ending at once goes through the same closing steps.
  Globals().deferredValueAlert = 1;
  user_.PressButton(host::AlertKind::kError, 1, "Error 358");
  RequestBatch();
  EXPECT_EQ(Globals().docPassRunning, 0);
  EXPECT_EQ(Globals().batchRequested, 0);
  EXPECT_EQ(Prefs().docPassBatchMode, 0);
  EXPECT_EQ(GetRunState().percentDone, 100);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error 358"}));
  EXPECT_EQ(calls_.back(), "close report");

  // Nor does a processor whose owner is another plug-in run it.
  FakeBatchProcessor* other = InstallBatchProcessor();
  // The second Begin hands the fake to another owner. The refusal is then visible in two ways: the
  // pass is not running, and the fake's call list stays empty because the batch was never started.
  other->Begin(PluginID(0x7E5000), PMString());
  other->items.push_back({IDFile::FromUtf8("C:\\Flyer.indd"), UIDRef()});
  RequestBatch();
  EXPECT_EQ(Globals().docPassRunning, 0);
  EXPECT_TRUE(other->calls.empty());
}

// A cancelled report ends the pass with error 0, a failed one with its own error, here 74. Both
// stop before a document is selected, so "open report" is the only call recorded.
TEST_F(DocumentPassTest, AReportFileThatFailsOrIsCancelledEndsThePassWithItsResult) {
  ASSERT_NE(OpenLinks(), nullptr);
  StandInPasses();
  struct Case {
    bool cancel;
    std::int16_t error;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 74}}) {
    SCOPED_TRACE(c.error);
    calls_.clear();
    cancelReport_ = c.cancel;
    openReportError_ = c.error;
    // A length byte of 1 makes the chart prefix count as set; finding 0 afterwards shows that the
    // early end clears the Lorrin values too.
    Globals().lorrinChartPrefix[0] = 1;
    GetRunState().passCount = 2;
    RequestAndTick();
    EXPECT_EQ(Globals().errorWord, c.error);
    Globals().errorWord = 0;
    EXPECT_EQ(calls_, std::vector<std::string>{"open report"});
    EXPECT_EQ(Globals().docPassRunning, 0);
    EXPECT_EQ(Globals().pullDataSwitch, 0);
    EXPECT_EQ(Globals().lorrinChartPrefix[0], 0);
    EXPECT_EQ(GetRunState().passCount, 0);
    EXPECT_TRUE(passes_.empty());
  }
}

TEST_F(DocumentPassTest, TheEngineApiPassRefusesWhatItCannotRun) {
  struct Case {
    const char* name;
    bool running;
    // The operations are plain function pointers, which works because the lambdas in the table
    // capture nothing.
    std::int16_t (*op)();
    std::int16_t answer;
  };
  const Case cases[] = {
      {"550 without any document", false,
       [] {
         const UIDRef none;
         return VORAApiPrepareDocumentPass(&none);
       },
       kApiNoDocument},
      {"560 while a pass runs", true,
       [] {
         // The range 1 to 2 is valid on purpose, so the refusal can only come from the running
         // pass.
         const std::int32_t first = 1, last = 2;
         return VORAApiSetPassPageRange(&first, &last);
       },
       kApiBuildRunning},
      {"560 with last below first", false,
       [] {
         const std::int32_t first = 2, last = 1;
         return VORAApiSetPassPageRange(&first, &last);
       },
       kApiBadRange},
      {"560 without a last page", false,
       [] {
         const std::int32_t first = 1;
         return VORAApiSetPassPageRange(&first, nullptr);
       },
       kApiBadRange},
      {"562 while a pass runs", true, [] { return VORAApiStartDocumentPass(); }, kApiBuildRunning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is set by hand and no pass stands behind it, so it is cleared again after the loop.
    Globals().docPassRunning = c.running ? 1 : 0;
    Globals().docPassPending = 0;
    EXPECT_EQ(c.op(), c.answer);
    EXPECT_EQ(Globals().docPassPending, 0);
  }
  Globals().docPassRunning = 0;
}

// The suffix goes before the last dot of the file name: "Flyer.v2.indd" becomes
// "Flyer.v2_done.indd". Separators, colons, asterisks and control characters turn into underscores
// while dots stay, so "\..\x" gives "_.._x" and the copy remains in the document's folder. A
// suffix byte of E9 comes out as the two UTF-8 bytes C3 A9, and an empty suffix gives the
// document's own path.
TEST_F(DocumentPassTest, ABatchCopyTakesItsSuffixInItsFileName) {
  struct Case {
    const char* path;
    const char* suffix;
    const char* copy;
  };
  const Case cases[] = {
      {"C:\\Jobs\\Flyer.indd", "_done", "C:\\Jobs\\Flyer_done.indd"},
      {"C:\\Jobs\\Flyer", "_done", "C:\\Jobs\\Flyer_done"},
      {"C:\\Jobs.v2\\Flyer", "_done", "C:\\Jobs.v2\\Flyer_done"},
      {"C:\\Jobs\\Flyer.v2.indd", "_done", "C:\\Jobs\\Flyer.v2_done.indd"},
      {"C:\\Jobs\\Flyer.indd", "\\..\\x", "C:\\Jobs\\Flyer_.._x.indd"},
      {"C:\\Jobs\\Flyer.indd", "a:b*\x01", "C:\\Jobs\\Flyera_b__.indd"},
      {"C:\\Jobs\\Flyer.indd", "\xE9", "C:\\Jobs\\Flyer\xC3\xA9.indd"},
      {"C:\\Jobs\\Flyer.indd", "", "C:\\Jobs\\Flyer.indd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + std::string(" ") + c.suffix);
    Str255 suffix;
    source_test::SetSlot(suffix, c.suffix);
    EXPECT_EQ(VORABatchCopyPath(c.path, suffix), c.copy);
  }
}

// The marker "pg" is found in either case, page numbers are separated by underscores and lose
// leading zeros, and reading stops at the first other character: "3_04_5-final" gives "3,4,5". The
// prefix is not always the full text before the marker, as "Shop" gives "Sho" while "Catalog"
// stays whole. A name without the marker gives two empty strings.
TEST_F(DocumentPassTest, TheLorrinChartValuesComeFromTheDocumentName) {
  struct Case {
    const char* name;
    const char* prefix;
    const char* pages;
  };
  const Case cases[] = {
      {"ABC pg 01_02.indd", "ABC", "1,2"},
      {"Catalog pg 3_04_5-final.indd", "Catalog", "3,4,5"},
      {"X PG 10_100", "X", "10,100"},
      {"Shop pg 1", "Sho", "1"},
      {"plain.indd", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Str255 prefix;
    Str255 pages;
    VORAParseLorrinDocumentName(PStr(c.name), prefix, pages);
    EXPECT_EQ(P(prefix), c.prefix);
    EXPECT_EQ(P(pages), c.pages);
  }
}

// The chart setup asks the user (285) and, when the document's pages are others than the
// name gives, asks again (286); a dialog that cannot open, or is cancelled, cancels.
TEST_F(DocumentPassTest, TheLorrinSetupStoresTheValuesTheUserConfirmed) {
  IDocument* document = OpenLinks();
  ASSERT_NE(document, nullptr);
  struct Case {
    const char* name;
    const char* name285Pages;  // what the user leaves in the setup dialog's page list
    int setup;                 // 0 no dialog, 1 OK, 2 cancel
    int warning;
    std::int16_t result;
    const char* prefix;
    const char* pages;
  };
  const Case cases[] = {
      {"ABC pg 1.indd", nullptr, 0, 0, 0, "", ""},
      {"ABC pg 1.indd", nullptr, 2, 0, 0, "", ""},
      {"ABC pg 1.indd", nullptr, 1, 0, 1, "ABCD", "1"},
      {"ABC pg 1_2.indd", nullptr, 1, 0, 0, "", ""},
      {"ABC pg 1_2.indd", nullptr, 1, 2, 0, "", ""},
      {"ABC pg 1_2.indd", nullptr, 1, 1, 1, "ABCD", "7"},
      {"ABC pg 4.indd", "1", 1, 0, 1, "ABCD", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.setup) + std::to_string(c.warning));
    // Stored values from the row before would make the setup skip its questions, so each row
    // starts empty.
    VORAResetLorrinValues();
    std::unique_ptr<host::testing::StandInDialog> setup;
    std::unique_ptr<host::testing::StandInDialog> warning;
    std::string shown;
    if (c.setup) {
      setup = std::make_unique<host::testing::StandInDialog>(
          test_.session(), kVORALorrinSetupDialogViewId,
          [&] {
            // What the dialog was offered is noted before the lines below overwrite it; the check
            // afterwards looks for the prefix parsed from the name, "ABC".
            shown = P(lorrinSetupContext.effortCode) + "|" + P(lorrinSetupContext.pageList);
            source_test::SetSlot(lorrinSetupContext.effortCode, "ABCD");
            // A null entry leaves the page list as parsed. In the last row the user changes 4 to
            // 1, which matches the document's only page, so no warning is asked for and the setup
            // succeeds.
            if (c.name285Pages) source_test::SetSlot(lorrinSetupContext.pageList, c.name285Pages);
            *lorrinSetupContext.cancelled = 0;
          },
          [&] { *lorrinSetupContext.cancelled = 1; });
      user_.Dialog(kVORALorrinSetupDialogViewId, c.setup == 1
                                                     ? host::testing::DialogScript().Confirm()
                                                     : host::testing::DialogScript().Cancel());
    }
    if (c.warning) {
      warning = std::make_unique<host::testing::StandInDialog>(
          test_.session(), kVORALorrinPgNumWarnDialogViewId,
          [&] {
            EXPECT_EQ(P(lorrinPgNumWarnContext.pagesFromName), "1,2");
            EXPECT_EQ(P(lorrinPgNumWarnContext.pagesOfDocument), "1");
            // The choice is neither the name's list nor the document's, so finding "7" stored
            // proves that the warning dialog's answer is what counts.
            source_test::SetSlot(lorrinPgNumWarnContext.chosenPages, "7");
            *lorrinPgNumWarnContext.cancelled = 0;
          },
          [&] { *lorrinPgNumWarnContext.cancelled = 1; });
      user_.Dialog(kVORALorrinPgNumWarnDialogViewId, c.warning == 1
                                                         ? host::testing::DialogScript().Confirm()
                                                         : host::testing::DialogScript().Cancel());
    }
    std::int16_t abort = 0;
    EXPECT_EQ(VORALorrinChartSetup(document, PStr(c.name), 1, 0, &abort), c.result);
    // Result and abort mark are opposites here: 1 comes with no abort, 0 with abort set and both
    // stored values empty.
    EXPECT_EQ(abort, c.result == 1 ? 0 : 1);
    EXPECT_EQ(P(Globals().lorrinChartPrefix), c.prefix);
    EXPECT_EQ(P(Globals().lorrinPageNumbers), c.pages);
    if (c.setup == 1) {
      EXPECT_EQ(shown.substr(0, 4), "ABC|");
    }
  }
  // Values set already, or a batch, ask nothing.
  VORAResetLorrinValues();
  std::int16_t abort = 0;
  // No dialog is stood in for any more, so a question would fail and return 0. The answer 1
  // therefore shows that nothing was asked, first because of the batch argument and then because
  // the values were already set.
  EXPECT_EQ(VORALorrinChartSetup(document, PStr("ABC pg 1"), 1, 1, &abort), 1);
  source_test::SetSlot(Globals().lorrinChartPrefix, "K");
  source_test::SetSlot(Globals().lorrinPageNumbers, "9");
  EXPECT_EQ(VORALorrinChartSetup(document, PStr("ABC pg 1"), 1, 0, &abort), 1);
  EXPECT_EQ(abort, 0);
}

// The sort pass runs only for the chart report with a report module and a confirmed setup,
// and only while the sort list is empty; it sorts the document's chart-tagged frames.
TEST_F(DocumentPassTest, TheLorrinSortPassSortsTheChartFramesOnlyForTheChartReport) {
  host::testing::DocumentBuilder doc(2);
  lorrinTagRec tag = {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&tag);
  // One tagged frame on each of the two spreads, so a sort over the whole document lists 2.
  for (std::int32_t spread : {0, 1}) {
    const UIDRef frame = doc.AddFrame(PMRect(10, 10, 30, 30), spread);
    // The slug takes 268 bytes from the zeroed record, so lorrinTagRec must be at least that large
    // for the range to stay inside it.
    doc.SetItemSlug(frame, {{kSlugTagChartTag, std::vector<std::uint8_t>(bytes, bytes + 268)}});
  }
  struct Case {
    const char* name;
    std::uint8_t reportMode;
    std::uint16_t kind;
    std::uint8_t module;
    bool listed;  // the list holds an entry already
    std::size_t sorted;
  };
  const Case cases[] = {
      {"the chart report", 1, 3, 1, false, 2}, {"no report mode", 0, 3, 1, false, 0},
      {"another report", 1, 1, 1, false, 0},   {"no report module", 1, 3, 0, false, 0},
      {"sorted already", 1, 3, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sort list is global: the first row leaves two entries in it and the second expects none,
    // so the reset must come before each row.
    VORAResetLorrinValues();
    // With prefix and pages already set the chart setup asks nothing, and the rows test only the
    // conditions of the sort itself.
    source_test::SetSlot(Globals().lorrinChartPrefix, "ABC");
    source_test::SetSlot(Globals().lorrinPageNumbers, "1,2");
    if (c.listed) LorrinSortItemList.push_back(UIDRef());
    Prefs().MergeReportKind = c.kind;
    Prefs().reportModulePresentA = 0;
    Prefs().reportModulePresentB = c.module;
    std::int16_t abort = 0;
    // The answer is 1 in each row, sorted or not: skipping the sort is no failure. In the last row
    // the list keeps just the entry placed there beforehand.
    EXPECT_EQ(VORALorrinSortPass(doc.document(), PStr("ABC pg 1_2"), c.reportMode, 0, &abort), 1);
    EXPECT_EQ(LorrinSortItemList.size(), c.sorted);
    EXPECT_EQ(abort, 0);
  }
  VORAResetLorrinValues();
}

// A cancelled Lorrin setup in the chart report stops the document: nothing pulled, no line.
TEST_F(DocumentPassTest, ACancelledChartSetupStopsTheDocumentWithoutALine) {
  ASSERT_NE(OpenLinks(), nullptr);
  StandInPasses();
  Prefs().MergeReportKind = 3;
  Prefs().reportModulePresentA = 1;
  // The confirmed report dialog is imitated by its switches. reportModeSwitch is the one that,
  // together with report kind 3 and a present report module, brings the pass to the chart setup.
  SetPassDialogStandIns({[] {
                           Globals().reportModeSwitch = 1;
                           Globals().pullDataSwitch = 1;
                           Globals().docPassPending = 1;
                         },
                         {},
                         {}});
  RequestAndTick(kDocPassReportDialog);  // 'VIEW' 285 cannot open here
  EXPECT_TRUE(passes_.empty());
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Globals().docPassRunning, 0);
  // Stopping early must still release what the pass had set up, so the tracker is gone just as
  // after a complete pass.
  EXPECT_EQ(Globals().firstOnLinkTracker, nullptr);
}

}  // namespace
