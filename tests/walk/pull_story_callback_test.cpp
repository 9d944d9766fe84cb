/*
 * Runs VORAPullStoryCallback over small documents built in memory and checks what a pull leaves
 * behind: the text, the stored link keys, the formatting, the run counters and the error word. The
 * fixture opens kData as the data source, turns pieces of text into a story whose links are
 * flattened blobs held in tags, and drives a single ProcessStory call per Pull. Module answers,
 * prompts, imports and allocation failures come from fakes and test hooks set before the pull.
 * Preferences, globals, hooks and frame lists are shared by the process, so a test either puts
 * them back itself or relies on TearDown. TearDown also compares the live memory blocks with the
 * count taken in SetUp, which makes a leaked value or blob fail the test that caused it.
 */
#include "walk/pull_story_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "core/sibling_modules.h"
#include "data/trans_table.h"
#include "host/command/cmd_utils.h"
#include "host/doc/document_list.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/tables.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "host/ui/alerts.h"
#include "links/action_frames.h"
#include "links/data_tag_manager.h"
#include "links/keyword_links.h"
#include "links/link_blob.h"
#include "links/rule_records.h"
#include "links/var_table_rules.h"
#include "platform/files.h"
#include "reports/link_report.h"
#include "reports/preflight_data.h"
#include "reports/story_text.h"
#include "reports/value_import.h"
#include "run/page_map.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_state.h"
#include "tests/data/source_fixture.h"
#include "tests/run/page_groups.h"
#include "walk/first_on_tracker.h"
#include "walk/frame_callback.h"
#include "walk/pull_text_attributes.h"

namespace {

using host::testing::DocumentBuilder;
using host::testing::TextTag;
using source_test::SetSlot;

// Keys K1 to K3 carry names and prices; P1 to P9 only prices, one per price case.
const std::string kData =
    "K1,Apple,12.00\r\n"
    "K2,Pear,\r\n"
    "K3,Fig,0.45\r\n"
    "P1,x,12.45\r\n"
    "P2,x,.45\r\n"
    "P3,x,0.00\r\n"
    "P4,x,12.45 each\r\n"
    "P5,x,5\r\n"
    "P6,x,1.234\r\n"
    "P7,x,$12.45\r\n"
    "P8,x,12.00\r\n"
    "P9,x,0.45\r\n";

// Describes a link for a test before it becomes a record. The constructor takes everything but the
// style, so that case tables can write Link{"Name", "K1", "Rule"}; Styled() fills the style in
// afterwards.
struct Link {
  Link(std::string extraction, std::string key, std::string rule = "", bool locked = false)
      : extraction(std::move(extraction)),
        key(std::move(key)),
        rule(std::move(rule)),
        locked(locked) {}
  std::string extraction;
  std::string key;
  std::string rule;
  bool locked = false;
  std::string style;
};

// A link with the price style "Style".
Link Styled(const std::string& extraction, const std::string& key) {
  Link link(extraction, key);
  link.style = "Style";
  return link;
}

// Gives the bytes a tag stores for the link. FlattenLinkRecord allocates the block, which is
// copied into the vector and disposed of here, so callers own plain bytes and the block count
// compared in TearDown stays even.
std::vector<std::uint8_t> LinkBlob(const Link& spec) {
  dbLinkRec link;
  // Clearing comes first because the slots set below are only part of the record, and the whole
  // record is flattened.
  ClearLinkRecord(&link);
  SetSlot(link.extractionRecord, spec.extraction);
  SetSlot(link.key, spec.key);
  SetSlot(link.ruleName, spec.rule);
  SetSlot(link.styleRecord, spec.style);
  link.lk = spec.locked ? 1 : 0;
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  // The flatten call reports no length, so the size is taken from the block itself.
  std::vector<std::uint8_t> data(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return data;
}

// The text of a story without its final return.
std::string StoryText(const UIDRef& story) {
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  WideString text;
  // TotalLength counts the final return, hence the stop one short of it: a story showing "<Apple>"
  // has a total length of 8, and the indexes 0 to 6 are read.
  for (TextIndex at = 0; at + 1 < model->TotalLength(); ++at) text.Append(model->GetChar(at));
  return text.GetUtf8();
}

// What one Pull gives back. abort and length go into ProcessStory and come out changed, pulled is
// written by the callback through the pointer its constructor got, and text is read from the story
// afterwards.
struct Pulled {
  std::int32_t result = 0;
  std::string text;
  std::int16_t abort = 0;
  std::int32_t length = 0;
  std::uint16_t pulled = 0;
};

// Holds the document, the source and the fake modules of one test. Records must be added through
// the makers of this class once SetUp is done, since TearDown expects one more live block for each
// record they counted.
class PullTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    std::string error;
    // A plug-in that fails to attach ends SetUp here, and GoogleTest then skips the test body, so
    // no test runs against a half-built fixture.
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    CAlert::SetShowAlerts(false);
    source_test::TurnOffSubstitutionTexts();
    // These preferences start at 0, and the tests that need trimming, rules or price styles turn
    // them on themselves.
    Prefs().verifyDataFile = 0;
    Prefs().trimLinkSelection = 0;
    modules_.emplace(test_.session());
    Globals().pullDataSwitch = 1;
    Globals().pullKind = 1;
    // Calls the base maker on purpose: this record exists before the block count is taken below,
    // so counting it in recordsAdded_ as well would make TearDown expect one block too many.
    key_ = SourceFixture::AddExtraction("Key", "Key");
    source_ = OpenData(WriteData(kData));
    // The baseline is taken with the source open and the key record in place, but before the
    // document exists. What the document allocates has to be gone again when TearDown compares.
    liveBlocks_ = test_.memory().LiveBlocks();
    doc_.emplace();
  }
  void TearDown() override {
    // The document must go before the comparison, as it was created after the baseline and its
    // tags hold link data.
    doc_.reset();
    // Every value, rule-action block, link blob and aux-key handle went back; what is left
    // are the records the test added to the definition.
    EXPECT_EQ(test_.memory().LiveBlocks(), liveBlocks_ + recordsAdded_);
    // The fake modules were set up before the baseline, so they are removed only after the
    // comparison to keep both counts on the same footing.
    modules_.reset();
    // A test points this global at a tracker on its own stack, so a pointer left over from a
    // failed test would dangle in the next one.
    Globals().firstOnLinkTracker = nullptr;
    // The hooks may hold lambdas that refer to locals of the finished test. The report, preflight
    // and file-placing hooks are not among those reset here; the tests that set them clear them in
    // their own bodies.
    SetRunAskLinkActionForTesting({});
    SetInsertValueTextForTesting({});
    ActionFrameList().clear();
    OversetFrameList().clear();
    Globals().productMode = kProductModeVariableData;
    Globals().errorWord = 0;
    CAlert::SetShowAlerts(true);
    SourceFixture::TearDown();
  }

  // A story of the pieces: each link's text is tagged with its own stamp.
  struct Piece {
    Piece(std::u16string text) : text(std::move(text)) {}  // NOLINT: pieces read as text
    // Neither constructor is explicit, which is what lets a story be written as {{u"<"}, {u"old",
    // Link{"Name", "K1"}}, {u">"}}.
    Piece(std::u16string text, Link link) : text(std::move(text)), link(std::move(link)) {}
    std::u16string text;
    std::optional<Link> link;
  };
  // framed: shown by a text frame on the first page.
  UIDRef Story(const std::vector<Piece>& pieces, bool framed = false) {
    // The whole text goes into the story first and the tags follow, because a tag needs its
    // position in the finished text.
    std::u16string text;
    for (const Piece& piece : pieces) text += piece.text;
    const UIDRef story = framed ? doc_->StoryOf(doc_->AddTextFrame(PMRect(36, 36, 536, 236), text))
                                : doc_->AddStory(text);
    TextIndex at = 0;
    // Only linked pieces use up a stamp, so the links of a story get 10, 11, 12 and so on, and two
    // neighbouring links never share one.
    std::uint32_t stamp = 10;
    for (const Piece& piece : pieces) {
      const auto length = static_cast<std::int32_t>(piece.text.size());
      // For "<", "old" with a link, and ">", this tags index 1 with length 3; the position then
      // moves on by the piece's length whether or not it had a link.
      if (piece.link) doc_->AddTag(story, at, length, stamp++, LinkBlob(*piece.link));
      at += length;
    }
    return story;
  }

  // A table of one column at the story's end, its cells' texts given row by row, whose rule
  // deletes blank rows.
  UIDRef BlankRowTable(const UIDRef& story,
                       const std::vector<std::u16string>& cells = {u"", u"filled"}) {
    // The table is anchored just before the story's final return, which is why 1 is taken off the
    // total length. With the default cells it has a blank first row and a filled second, so a pull
    // that runs the rule leaves one row.
    const UIDRef table = doc_->AddTable(story, StoryUtils::GetTextModel(story)->TotalLength() - 1,
                                        static_cast<std::int32_t>(cells.size()), 1, cells);
    InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
    VarTableAttrRec rule;
    rule.critList.push_back(RuleItem{1, PMString(), 0});
    rule.actionList.push_back(RuleItem{4, PMString(), 0});
    // The rule is stored on the table itself and does nothing yet; it is the end of a pull over
    // the story that runs it.
    EXPECT_EQ(SetVarTableAttrRec(model, &rule), 0);
    return table;
  }
  // The texts of the cells of a one-column table of the story, row by row.
  std::vector<std::string> CellTexts(const UIDRef& story, const UIDRef& table) const {
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    std::vector<std::string> texts;
    // The row count is asked of the table here, not remembered, so the function also works after a
    // rule has deleted rows.
    for (std::int32_t row = 0; row < RowsOf(table); ++row) {
      TextStoryThreadSpan span;
      const TextIndex start = doc_->CellStart(table, row, 0);
      // Each cell is a story thread of its own. Its span ends with the cell's return, which the
      // loop below leaves out in the same way as StoryText does for the story.
      EXPECT_TRUE(model->GetStoryThread(start, &span));
      WideString text;
      for (TextIndex at = start; at + 1 < span.End(); ++at) text.Append(model->GetChar(at));
      texts.push_back(text.GetUtf8());
    }
    return texts;
  }
  static std::int32_t RowsOf(const UIDRef& table) {
    InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
    // A table that no longer exists counts as 0 rows, so a test comparing row counts fails on the
    // number and does not dereference a null model.
    return model ? model->GetRowCount() : 0;
  }

  // Pulls one story with a fresh callback and gathers the results. It reads its settings from the
  // globals and preferences, so those must be set before the call.
  Pulled Pull(const UIDRef& story, std::int16_t abort = 0) {
    Pulled out;
    out.abort = abort;
    // The definition and source are passed in so that the callback works on the fixture's data;
    // with null for both it finds its own, as ConstructionOutsideARunOpensTheSource checks. The
    // callback keeps a pointer to out.pulled, so out has to be declared first.
    VORAPullStoryCallback pull(0, 0, PMString(), &out.pulled, nullptr, nullptr, definition_,
                               source_, 0, nullptr, 0);
    EXPECT_EQ(pull.GetStatus(), 0);
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    std::int32_t start = 0;
    // The range handed over is the story without its final return. ProcessStory changes the length
    // as it replaces text: "<old>" goes in as 5 and comes back as 7 when the text has become
    // "<Apple>".
    out.length = model->TotalLength() - 1;
    out.result = pull.ProcessStory(model.get(), &start, &out.length, nullptr, &out.abort);
    out.text = StoryText(story);
    return out;
  }

  // The key stored in the tag at the index, or nothing.
  std::optional<std::string> StoredKey(const UIDRef& story, TextIndex at,
                                       std::int32_t* length = nullptr) {
    // Reads the key back out of the document, which shows whether a pull stored a new one. The
    // optional length receives how much text the tag covers.
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    tagDataRec tag;
    std::int32_t start = at;
    std::int32_t len = 0;
    void* data = nullptr;
    std::int32_t outStart = -1;
    std::int32_t outLength = -1;
    manager->GetTag(model.get(), &tag, &start, &len, &data, &outStart, &outLength);
    // GetTag may report a tag that starts elsewhere than at the index asked for, and that counts
    // as no tag here. The block it returned is disposed of on this path because the unflatten call
    // below, which otherwise takes it, is not reached.
    if (outStart != at) {
      DisposePtr(data);
      return std::nullopt;
    }
    if (length) *length = outLength;
    dbLinkRec link;
    ClearLinkRecord(&link);
    EXPECT_EQ(UnflattenLinkRecordHandle(data, 1, &link, 0), 0);
    return source_test::Text(link.key);
  }

  // The fixture's record makers, counting the blocks the records take.
  ExtractionRecord* AddExtraction(const std::string& name, const std::string& field) {
    ++recordsAdded_;
    return SourceFixture::AddExtraction(name, field);
  }
  StyleRecord* AddStyle(const std::string& name) {
    ++recordsAdded_;
    return SourceFixture::AddStyle(name);
  }

  // Makes an extraction record whose links are of the given kind, by writing the kind into the
  // first magicKey value. It goes through the counting AddExtraction, so TearDown expects its
  // block.
  ExtractionRecord* Kind(const std::string& name, std::uint16_t kind,
                         const std::string& field = "Name") {
    ExtractionRecord* record = AddExtraction(name, field);
    record->magicKey.values[0] = kind;
    return record;
  }

  // The rules module: the link rule (2005) replaces the value by `ruled` when it answers 0,
  // and every message is kept as it came.
  host::testing::FakeModule& InstallRules(std::int32_t answer, std::optional<std::string> ruled) {
    // The handler copies answer and ruled, so a test with several cases installs the module again
    // for each of them.
    host::testing::FakeModule& rules = modules_->InstallUnrouted(kModuleRulesEngine);
    rules.On(kRulesOpRunLinkRules, [this, answer, ruled](ModuleMessage& m) {
      // The handler reads the message's parameter block by byte offset: the address of the value
      // pointer at 0, the address of its length at 8 and the rule-action block at 152. A change in
      // the layout of that block has to be followed here.
      void** value = Slot<void**>(m, 0);
      std::int32_t* length = Slot<std::int32_t*>(m, 8);
      // The length slot bounds the copy, since nothing here shows the value to be terminated. A
      // null value is recorded as "(none)", which tells a field without data from one with an
      // empty value.
      ruleSeen_.push_back(*value ? std::string(static_cast<const char*>(*value), *length)
                                 : "(none)");
      // The address is kept so that a translation handler can check that the data it is sent lies
      // inside this same block.
      ruleActions_ = Slot<void*>(m, 152);
      if (fillActions_) fillActions_(ruleActions_);
      // Only an answer of 0 with a value given replaces the fetched one. The old block is disposed
      // of and the new one comes from NewPtr, since the pull takes over the block and its release
      // is counted. An empty ruled value therefore gives a zero-length block, not a null pointer.
      if (answer == 0 && ruled) {
        DisposePtr(*value);
        *value = NewPtr(static_cast<std::int32_t>(ruled->size()));
        std::memcpy(*value, ruled->data(), ruled->size());
        *length = static_cast<std::int32_t>(ruled->size());
      }
      return answer;
    });
    return rules;
  }
  template <typename T>
  static T Slot(const ModuleMessage& m, std::size_t offset) {
    T value;
    // Copying the bytes avoids reading through a cast pointer, which would depend on the block's
    // alignment and break the aliasing rules.
    std::memcpy(&value, static_cast<const unsigned char*>(m.params) + offset, sizeof value);
    return value;
  }

  OpenSourceRecord* source_ = nullptr;
  ExtractionRecord* key_ = nullptr;
  // Optional so that TearDown can destroy the document before it counts blocks, and so that a test
  // can replace it with one of more pages.
  std::optional<DocumentBuilder> doc_;
  std::optional<host::testing::FakeModules> modules_;
  // The values the rules module was handed, in call order; an empty list proves that the module
  // was not asked.
  std::vector<std::string> ruleSeen_;
  void* ruleActions_ = nullptr;
  // When set, it is run inside the rule handler, before the answer, to write entries into the
  // rule-action block. The lambdas given to it refer to test locals, so it is replaced or cleared
  // before those go out of use.
  std::function<void(void*)> fillActions_;
  std::size_t liveBlocks_ = 0;
  // Counts one live block per record added by the test; TearDown adds it to the baseline.
  std::size_t recordsAdded_ = 0;
};

// --- Value state, empty-field action, rule answer, keyword --------------------------------

TEST_F(PullTest, ValueStatesAndEmptyFieldActions) {
  // One row is one pull of "<old>" with the middle word linked. missing and moduleFailures are the
  // counters' values after that pull.
  struct Case {
    const char* name;
    std::string key;
    std::string extraction;  // "Name" or "Price"
    std::int16_t nodata;
    std::uint8_t reportUnmatched;
    std::string expected;
    std::int32_t missing;
    std::int32_t moduleFailures;
  };
  // K2 exists with an empty price, while K9 is not in kData at all, so the rows separate a record
  // without a value from no record. In the row for action 2 the fetch hands over "-", and the link
  // is then deleted, leaving "<>".
  const std::vector<Case> cases = {
      {"a value replaces the text", "K1", "Name", 0, 0, "<Apple>", 0, 0},
      {"no data, action 0: counted", "K2", "Price", 0, 0, "<->", 0, 1},
      {"no data, action 1: the link keeps its text", "K2", "Price", 1, 0, "<old>", 0, 0},
      {"no data, action 2: the link is deleted", "K2", "Price", 2, 0, "<>", 0, 0},
      {"no data, action 3: the record's own text", "K2", "Price", 3, 0, "<n/a>", 0, 0},
      {"no match, unmatched keys off: taken as found", "K9", "Name", 1, 0, "<?>", 0, 0},
      {"no match, unmatched keys on: counted", "K9", "Name", 1, 1, "<?>", 1, 0},
  };
  // The two substitution texts differ, so the expected strings show which of the two states the
  // fetch reported.
  auto& texts = Prefs().substitutionTexts[kTextLinkSubstitutions].entries;
  texts[kSubstitutionNoData].enabled = 1;
  SetSlot(texts[kSubstitutionNoData].text, "-");
  texts[kSubstitutionNoMatch].enabled = 1;
  SetSlot(texts[kSubstitutionNoMatch].text, "?");
  SetSlot(price_->nodatastring, "n/a");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pull adds to these run counters, so they go back to 0 before each case and the expected
    // numbers can be absolute.
    GetRunState().missingRecordCount = GetRunState().moduleDataFailures = 0;
    Prefs().ReportUnmatchedKeys = c.reportUnmatched;
    (c.extraction == "Name" ? name_ : price_)->nodata = static_cast<std::uint16_t>(c.nodata);
    const UIDRef story = Story({{u"<"}, {u"old", Link{c.extraction, c.key}}, {u">"}});
    const Pulled pulled = Pull(story);
    EXPECT_EQ(pulled.result, 0);
    EXPECT_EQ(pulled.text, c.expected);
    // The returned length must match the new text, or a caller would go on with the wrong range.
    // The expected strings are plain ASCII, so their byte size is also their character count.
    EXPECT_EQ(pulled.length, static_cast<std::int32_t>(c.expected.size()));
    EXPECT_EQ(GetRunState().missingRecordCount, c.missing);
    EXPECT_EQ(GetRunState().moduleDataFailures, c.moduleFailures);
    // The flag is 1 even where the link kept its text, as in the row for action 1.
    EXPECT_EQ(pulled.pulled, 1);
    // Both records outlive the loop's case, and the next case sets only the one it uses, so both
    // actions are reset here.
    name_->nodata = price_->nodata = 0;
  }
  // Without the no-data text the fetch gives no value, so the link has nothing to delete
  // with and keeps its text.
  texts[kSubstitutionNoData].enabled = 0;
  price_->nodata = 2;
  EXPECT_EQ(Pull(Story({{u"<"}, {u"old", Link{"Price", "K2"}}, {u">"}})).text, "<old>");
  price_->nodata = 0;
}

// Covers what a pull does with the rule's answer: 0 puts the rule's value in place of the fetched
// one, and any other answer tested here stops the walk.
TEST_F(PullTest, RuleAnswers) {
  struct Case {
    const char* name;
    std::string extraction;
    std::string key;
    std::int32_t answer;
    std::string ruled;  // the rule's value
    std::uint16_t nodata;
    std::string expected;
    std::int16_t abort;
  };
  // In the last two rows the answers are -2000 and 7. Both set abort to 1, yet the link still
  // receives the fetched "Apple": the answer stops the walk after this link and does not undo it.
  const std::vector<Case> cases = {
      {"the rule's value replaces the fetched one", "Name", "K1", 0, "RULED", 0, "<RULED>", 0},
      {"an emptied value takes the record's own text (action 3)", "Name", "K1", 0, "", 3, "<none>",
       0},
      {"an emptied value without action 3 is empty", "Name", "K1", 0, "", 0, "<>", 0},
      {"a rule fills a field without data", "Price", "K2", 0, "FILLED", 0, "<FILLED>", 0},
      {"stopped at a rule error: the walk aborts", "Name", "K1", -2000, "x", 0, "<Apple>", 1},
      {"a module's positive answer aborts too", "Name", "K1", 7, "x", 0, "<Apple>", 1},
  };
  Prefs().RulesEnabled = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    name_->nodata = price_->nodata = c.nodata;
    SetSlot(name_->nodatastring, "none");
    // Without data the field keeps its text unless the rule fills it.
    if (c.extraction == "Price") price_->nodata = 0;
    // Cleared for each case, so that the size check below proves exactly one question to the
    // module per pull.
    ruleSeen_.clear();
    InstallRules(c.answer, c.ruled);
    const UIDRef story = Story({{u"<"}, {u"old", Link{c.extraction, c.key, "Rule"}}, {u">"}});
    const Pulled pulled = Pull(story);
    EXPECT_EQ(pulled.text, c.expected);
    EXPECT_EQ(pulled.abort, c.abort);
    // Has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(ruleSeen_.size(), 1u);
    EXPECT_EQ(ruleSeen_[0], c.extraction == "Price" ? "(none)" : "Apple");
  }
  // No rule name, or rules off: the module is not asked.
  ruleSeen_.clear();
  InstallRules(0, "RULED");
  EXPECT_EQ(Pull(Story({{u"old", Link{"Name", "K1"}}})).text, "Apple");
  Prefs().RulesEnabled = 0;
  EXPECT_EQ(Pull(Story({{u"old", Link{"Name", "K1", "Rule"}}})).text, "Apple");
  EXPECT_TRUE(ruleSeen_.empty());
  // Without the module a rule changes nothing.
  Prefs().RulesEnabled = 1;
  // The module was installed unrouted, so it has to be removed under its unrouted interface ID as
  // well.
  modules_->Uninstall(host::testing::FakeModules::UnroutedInterfaceID(kModuleRulesEngine));
  EXPECT_EQ(Pull(Story({{u"old", Link{"Name", "K1", "Rule"}}})).text, "Apple");
}

TEST_F(PullTest, RuleActionsTranslateOnlyTypes10And11UpTo32Entries) {
  Prefs().RulesEnabled = 1;
  // Writes a rule-action block by hand: a 16-bit count at its start, then a 16-bit type at the
  // start of each entry. The count is given apart from the types so that the two can disagree.
  const auto fill = [](void* block, std::int16_t count, std::vector<std::uint16_t> types) {
    auto* bytes = static_cast<unsigned char*>(block);
    std::memcpy(bytes, &count, sizeof count);
    for (std::size_t n = 0; n < types.size(); ++n)
      std::memcpy(bytes + kRuleActionFirstEntry + n * kRuleActionEntrySize, &types[n], 2);
  };
  struct Case {
    const char* name;
    // The count the block claims to hold, whatever number of types is written. The first case
    // claims 0 with two entries present, and the last claims 500 with 32.
    std::int16_t count;
    std::vector<std::uint16_t> types;
    std::vector<std::int32_t> sent;  // type 10 sends 2023, type 11 2022
  };
  std::vector<std::uint16_t> many(32, 10);
  const std::vector<Case> cases = {
      {"no entries", 0, {10, 11}, {}},
      {"types 10 and 11, others skipped", 3, {10, 3, 11}, {2023, 2022}},
      {"a count above 32 walks the 32 entries there are", 500, many,
       std::vector<std::int32_t>(32, 2023)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int32_t> sent;
    // Runs during the Pull of this same iteration, while the case it refers to is still alive.
    fillActions_ = [&](void* actions) { fill(actions, c.count, c.types); };
    host::testing::FakeModule& rules = InstallRules(0, "");
    const auto translate = [&](ModuleMessage& m) {
      sent.push_back(m.opcode);
      // The entry's own data, the link's range and rule, and the record.
      const auto offset = static_cast<std::size_t>(Slot<unsigned char*>(m, 80) -
                                                   static_cast<unsigned char*>(ruleActions_));
      // The pointer at offset 80 must lead to the data part of some entry. With the first entry's
      // offset and the data offset taken away, what is left has to be a whole number of entries.
      EXPECT_EQ((offset - kRuleActionFirstEntry - kRuleActionDataOffset) % kRuleActionEntrySize,
                0u);
      EXPECT_EQ(Slot<std::uint32_t>(m, 120), 0u);
      // The link covers "old", so its range is start 0 and length 3; the record at offset 36 is 0
      // because K1 is the first line of the data.
      EXPECT_EQ(Slot<std::uint32_t>(m, 124), 3u);
      EXPECT_EQ(Slot<std::uint32_t>(m, 36), 0u);
      EXPECT_EQ(source_test::Text(Slot<const unsigned char*>(m, 64)), "Rule");
      return 0;
    };
    rules.On(2022, translate).On(2023, translate);
    name_->nodata = 1;  // the rule's empty value leaves the text
    Pull(Story({{u"old", Link{"Name", "K1", "Rule"}}}));
    // Comparing the whole list checks the order as well: types 10, 3 and 11 send 2023 and then
    // 2022, with nothing for the entry between them.
    EXPECT_EQ(sent, c.sent);
  }
  // A translation that answers non-zero stops the walk.
  fillActions_ = [&](void* actions) { fill(actions, 1, {11}); };
  InstallRules(0, "").On(2022, [](ModuleMessage&) { return 1; });
  EXPECT_EQ(Pull(Story({{u"old", Link{"Name", "K1", "Rule"}}})).abort, 1);
  fillActions_ = nullptr;
}

TEST_F(PullTest, KeywordAndDecoration) {
  const std::string keyword = "_RecNum";
  // Makes the session's string table translate the keyword's key to "_RecNum". An extraction
  // record with that name is then treated as a keyword.
  test_.session().Strings().Add(kKeywordRecordNumKey, PMString(keyword).Text());
  // The record reads the Name field, so a pull that missed the keyword would write "Fig" where 2
  // is expected.
  AddExtraction(keyword, "Name");
  name_->prefixEnabled = 1;
  SetSlot(name_->prefix, "[");
  name_->suffixEnabled = 1;
  SetSlot(name_->suffix, "]");
  const UIDRef story = Story({{u"a", Link{"Name", "K1"}},
                              {u" "},
                              {u"b", Link{keyword, "K3"}},
                              {u" "},
                              {u"c", Link{"Price", "K2"}}});
  // The keyword writes the record the key found (K3, record 2 from 0); the prefix and suffix
  // go only round a value that was found.
  price_->prefixEnabled = 1;
  // The price gets a prefix too, so the expected "-" without a bracket shows that the substitution
  // text is left undecorated.
  SetSlot(price_->prefix, "[");
  Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData].enabled = 1;
  SetSlot(Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData].text, "-");
  EXPECT_EQ(Pull(story).text, "[Apple] 2 -");
}

// --- Link kinds ---------------------------------------------------------------------------

TEST_F(PullTest, LinkKindsOverBothCycles) {
  // Before: a key link showing "K1"; the link of the kind, holding "K3"; after: a link of
  // kind 3 (stepped over going forward) and a key link holding "K2".
  struct Case {
    // The kind given to the middle link's extraction record. The two pairs below it are that
    // link's text and stored key after the first and after the second cycle.
    std::uint16_t kind;
    std::string firstCycle;  // the middle link's text
    std::string firstKey;
    std::string secondCycle;  // with a tracker answering K1
    std::string secondKey;
  };
  const std::vector<Case> cases = {
      {0, "Fig", "K3", "Fig", "K3"},
      {1, "K3", "K3", "Apple", "K1"},     // the topmost link on the page
      {2, "K3", "K3", "K3", kNoLinkKey},  // spreads have no occurrences
      {3, "Apple", "K1", "Apple", "K1"},  // the text of the link before
      {4, "Pear", "K2", "Pear", "K2"},    // the text of the next key link
      {5, "Fig", "K3", "Fig", "K3"},      // its own text
      {6, "Apple", "K1", "Apple", "K1"},  // the key of the link before
      {7, "Pear", "K2", "Pear", "K2"},    // the key of the next key link
      // No key and no substitution text: the text stays.
      {8, "K3", kNoLinkKey, "K3", kNoLinkKey},
      {9, "K3", kNoLinkKey, "K3", kNoLinkKey},
      {10, "K3", kNoLinkKey, "K3", kNoLinkKey},
      {11, "K3", kNoLinkKey, "K3", kNoLinkKey},
      {12, "K3", kNoLinkKey, "K3", kNoLinkKey},
  };
  // The third link uses this record. It reads the Key field, so its text stays a key and not a
  // name.
  Kind("Step", 3, "Key");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string name = "Kind" + std::to_string(c.kind);
    Kind(name, c.kind);
    // The text is "K1 K3 K9 K2", which puts the middle link at index 3. The first link is pulled
    // to "K1" again and keeps its two characters, so that index holds after both pulls. For kind 4
    // the search forward passes the K9 link and reaches K2, which gives "Pear".
    const UIDRef story = Story({{u"K1", Link{"Key", "K1"}},
                                {u" "},
                                {u"K3", Link{name, "K3"}},
                                {u" "},
                                {u"K9", Link{"Step", "K9"}},
                                {u" "},
                                {u"K2", Link{"Key", "K2"}}},
                               true);
    // The tracker lives for one iteration only, so the global is set back to null at the end of
    // the loop body, before the tracker is destroyed.
    FirstOnLinkTracker tracker(doc_->Root());
    Globals().firstOnLinkTracker = &tracker;
    Globals().secondCycleFlag = 0;
    Globals().anotherCycleWanted = 0;
    const Pulled first = Pull(story);
    // Kinds 1 and 2 depend on what the finished page or spread shows, which is not known in the
    // first cycle, so only they ask for another one.
    EXPECT_EQ(Globals().anotherCycleWanted, c.kind == 1 || c.kind == 2 ? 1u : 0u);
    const std::size_t middle = 3;
    // Takes the middle link's text as everything from index 3 to the next space, which works
    // because none of the expected values contains a space.
    EXPECT_EQ(first.text.substr(middle, first.text.find(' ', middle) - middle), c.firstCycle);
    EXPECT_EQ(StoredKey(story, middle), c.firstKey);

    // The second cycle pulls the story as the first one left it, not a fresh copy. For kind 1 the
    // key goes from "K3" to the tracker's "K1", and the text from "K3" to "Apple".
    Globals().secondCycleFlag = 1;
    const Pulled second = Pull(story);
    EXPECT_EQ(second.text.substr(middle, second.text.find(' ', middle) - middle), c.secondCycle);
    EXPECT_EQ(StoredKey(story, middle), c.secondKey);
    // Asked for the page of the link's frame, or its spread.
    EXPECT_EQ(tracker.PageEntries().size(), c.kind == 1 ? 1u : 0u);
    EXPECT_EQ(tracker.SpreadEntries().size(), c.kind == 2 ? 1u : 0u);
    Globals().firstOnLinkTracker = nullptr;
  }
  // Without an occurrence the key stays "<No Link>", stored in the document.
  Globals().secondCycleFlag = 1;
  // This story is in no frame and the tracker pointer is null again, so there is no page on which
  // an occurrence could be found.
  const UIDRef story = Story({{u"K3", Link{"Kind1", "K3"}}});
  Pull(story);
  EXPECT_EQ(StoredKey(story, 0), kNoLinkKey);
}

TEST_F(PullTest, BackwardSearchDoesNotStepOverKindedLinks) {
  Kind("Step", 3, "Key");
  Kind("Back", 6);
  // The link before the kind-6 link has a kind of its own: going backward it is taken.
  const UIDRef story = Story({{u"K1", Link{"Key", "K1"}},
                              {u" "},
                              {u"K3", Link{"Step", "K3"}},
                              {u" "},
                              {u"xx", Link{"Back", "K2"}}});
  // The links start at 0, 3 and 6. Step reads the Key field and so keeps two characters whatever
  // key it takes, which holds the last link at 6. K1 passes to the Step link as the key of the
  // link before it, and from there to the Back link in place of its own K2.
  Pull(story);
  EXPECT_EQ(StoredKey(story, 6), "K1");
}

TEST_F(PullTest, KindSixWithoutAPreviousLinkKeepsNoLink) {
  Kind("Back", 6);
  // The plain text in front moves the link to index 3 but is no link itself, so the search
  // backward reaches the story's start. The link's own K2 is not used as a fallback.
  const UIDRef story = Story({{u"ab "}, {u"xx", Link{"Back", "K2"}}});
  Pull(story);
  EXPECT_EQ(StoredKey(story, 3), kNoLinkKey);
}

// --- The text and its tag -----------------------------------------------------------------

TEST_F(PullTest, NewTextKeepsItsTagAndLengthsFollow) {
  // The first link grows and the second shrinks, so later positions are right only if the pull
  // carries both changes along.
  const UIDRef story = Story({{u"a "},
                              {u"x", Link{"Name", "K1"}},
                              {u" b "},
                              {u"longer text", Link{"Name", "K3"}},
                              {u" c"}});
  const Pulled pulled = Pull(story);
  EXPECT_EQ(pulled.text, "a Apple b Fig c");
  // The story starts with 19 characters. "x" to "Apple" adds 4 and "longer text" to "Fig" takes 8
  // away, which gives 15.
  EXPECT_EQ(pulled.length, 15);
  std::int32_t length = 0;
  EXPECT_EQ(StoredKey(story, 2, &length), "K1");
  EXPECT_EQ(length, 5);
  // The second link began at 6 and has moved by the 4 characters the first one gained.
  EXPECT_EQ(StoredKey(story, 10, &length), "K3");
  EXPECT_EQ(length, 3);
}

TEST_F(PullTest, LockedLinksAndPullOffKeepTheirText) {
  // Two different locks are tested at once: the first link is locked by its own flag, the second
  // through its extraction record.
  key_->locked = 1;
  const UIDRef story =
      Story({{u"a", Link{"Name", "K1", "", true}}, {u" "}, {u"b", Link{"Key", "K3"}}});
  EXPECT_EQ(Pull(story).text, "a b");
  key_->locked = 0;
  // With the record unlocked, the second link could be pulled again, so its unchanged "b" is now
  // due to the switch. The pulled flag is still set, although no text was written.
  Globals().pullDataSwitch = 0;
  const Pulled pulled = Pull(story);
  EXPECT_EQ(pulled.text, "a b");
  EXPECT_EQ(pulled.pulled, 1);
}

TEST_F(PullTest, DeletedLinksAndTheirParagraphs) {
  // Action 2 deletes the link's text, and deleteline lets the paragraph go with it when nothing
  // but blanks is left.
  price_->nodata = 2;
  price_->deleteline = 1;
  // The fetch hands the no-data text over, which the empty-field action then deletes.
  Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData].enabled = 1;
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::string expected;
  };
  // In the first case "gone" leaves only two spaces between the returns, so the spaces and one
  // return go too. In the second the "x" keeps the paragraph, with the space in front of the link.
  // In the third the paragraph can go only once the second link is deleted as well.
  const std::vector<Case> cases = {
      {"a paragraph left with spaces goes",
       {{u"one\r "}, {u"gone", Link{"Price", "K2"}}, {u" \rtwo"}},
       "one\rtwo"},
      {"a paragraph with other text stays",
       {{u"one\rx "}, {u"gone", Link{"Price", "K2"}}, {u"\rtwo"}},
       "one\rx \rtwo"},
      {"two deleted links in one paragraph",
       {{u"one\r"}, {u"a", Link{"Price", "K2"}}, {u" "}, {u"b", Link{"Price", "K2"}}, {u"\rtwo"}},
       "one\rtwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pull(Story(c.pieces)).text, c.expected);
  }
  // The link-action prompt answering 3 writes the deleted-link text; 1 leaves the link.
  const auto answer = [](std::uint32_t value) {
    // Builds a prompt hook that always gives the same answer. The value is copied into the
    // returned lambda, so the hook stays valid until TearDown removes it.
    return [value](std::uint32_t* out, const dbLinkRec*, const UIDRef*) {
      *out = value;
      return 1;
    };
  };
  SetRunAskLinkActionForTesting(answer(3));
  // The text comes from the string table, so the expectation is looked up in the same way and does
  // not depend on its wording.
  const std::string deleted =
      PMString(kLinkDeletedStringKey, PMString::kTranslateDuringCall).GetUtf8String();
  EXPECT_EQ(Pull(Story({{u"<"}, {u"gone", Link{"Price", "K2"}}, {u">"}})).text,
            "<" + deleted + ">");
  SetRunAskLinkActionForTesting(answer(1));
  EXPECT_EQ(Pull(Story({{u"<"}, {u"gone", Link{"Price", "K2"}}, {u">"}})).text, "<gone>");
}

TEST_F(PullTest, LinkReportEntries) {
  struct Entry {
    std::int16_t change;
    std::string oldText;
    std::string newText;
    std::int32_t textPosition;
  };
  std::vector<Entry> entries;
  SetHasCurrentReportDdfForTesting([] { return true; });
  // Old and new text arrive as a pointer and a length, and both are copied into strings so that
  // they can be compared after the pull has returned. Passing err back unchanged keeps the hook
  // from altering the outcome.
  SetAddStoryLinkToReportForTesting([&](const StoryLinkReportArgs& args, std::int16_t err) {
    entries.push_back({args.changeStatus, std::string(args.oldText, args.oldLength),
                       std::string(args.newText, args.newLength), args.textPosition});
    return err;
  });
  price_->nodata = 2;
  Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData].enabled = 1;
  Pull(Story({{u"Apple", Link{"Name", "K1"}},
              {u" "},
              {u"old", Link{"Name", "K3"}},
              {u" "},
              {u"gone", Link{"Price", "K2"}}}));
  // Both hooks are cleared right after the pull, because the second one refers to the local
  // entries and TearDown does not reset them.
  SetHasCurrentReportDdfForTesting({});
  SetAddStoryLinkToReportForTesting({});
  // Unchanged, changed, deleted; each at its start in the text as the pull left it.
  const std::vector<std::tuple<std::int16_t, std::string, std::string, std::int32_t>> expected = {
      {0, "Apple", "Apple", 0}, {1, "old", "Fig", 6}, {2, "gone", "", 10}};
  // Stops here on a different count, since the loop below indexes entries by the expected size.
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(entries[n].change, std::get<0>(expected[n]));
    EXPECT_EQ(entries[n].oldText, std::get<1>(expected[n]));
    EXPECT_EQ(entries[n].newText, std::get<2>(expected[n]));
    EXPECT_EQ(entries[n].textPosition, std::get<3>(expected[n]));
  }
}

TEST_F(PullTest, SmartTagsTrimLinksAndPreflightPassesWriteNothing) {
  // Before the smart-tags walk, a link of tabs and returns only is not pulled; one with text
  // is pulled over what is left.
  Prefs().trimLinkSelection = 1;
  // The first link holds only a tab and a return, so trimming leaves nothing to pull and its text
  // stays. In the second the tabs on both sides are trimmed off and only "x" is replaced, giving
  // "\tFig\t".
  const UIDRef story =
      Story({{u"<"}, {u"\t\r", Link{"Name", "K1"}}, {u">"}, {u"\tx\t", Link{"Name", "K3"}}});
  const Pulled pulled = Pull(story);
  EXPECT_EQ(pulled.text, "<\t\r>\tFig\t");
  Prefs().trimLinkSelection = 0;

  // A preflight pass reads the values but changes no text.
  std::vector<std::string> recorded;
  // From here until the hooks are cleared a pull counts as a preflight pass: the value is still
  // fetched and reported, but the link's "x" must stay.
  SetIsPreflightDataActiveForTesting([] { return true; });
  SetAddPreflightDataItemForTesting([&](const ExtractionRecord*, std::int16_t, const char* value,
                                        std::uint32_t length, std::uint16_t, std::int32_t,
                                        std::uint8_t*, std::int16_t err) {
    recorded.emplace_back(value, length);
    return err;
  });
  EXPECT_EQ(Pull(Story({{u"x", Link{"Name", "K1"}}})).text, "x");
  SetIsPreflightDataActiveForTesting({});
  SetAddPreflightDataItemForTesting({});
  EXPECT_EQ(recorded, std::vector<std::string>{"Apple"});
}

// --- Prices -------------------------------------------------------------------------------

struct PriceCase {
  // One row of PriceStyles. The codes act on a price split at its decimal separator: format 1
  // keeps the dollars, 2 the cents and 3 both, while radix picks the separator put back in
  // between, none for 0, a comma for 2 and a point for 3.
  const char* name;
  std::string key;
  std::uint8_t checkPrice;
  std::uint16_t format;  // of every part
  std::uint16_t radix;
  std::string currency;
  std::uint8_t after;
  // Whether text after the price, as in "12.45 each", is split off before the format is applied.
  std::uint8_t splitTrailing;
  std::string expected;
};

TEST_F(PullTest, PriceStyles) {
  StyleRecord* style = AddStyle("Style");
  // Splitting decides the rows with P4: unsplit, "12.45 each" is left whole by format 1, while
  // split it becomes "12". With the currency placed after, the split puts "$" between the number
  // and " each". The rows with checkPrice on show that a price failing the check is left without
  // format and without currency, even though "$" is enabled.
  const std::vector<PriceCase> cases = {
      {"no check, no format", "P1", 0, 0, 0, "", 0, 0, "12.45"},
      {"dollars", "P1", 0, 1, 0, "", 0, 0, "12"},
      {"cents", "P1", 0, 2, 0, "", 0, 0, "45"},
      {"all, no separator", "P1", 0, 3, 0, "", 0, 0, "1245"},
      {"all, comma", "P1", 0, 3, 2, "", 0, 0, "12,45"},
      {"all, point", "P1", 0, 3, 3, "", 0, 0, "12.45"},
      {"currency before", "P1", 0, 0, 0, "$", 0, 0, "$12.45"},
      {"currency before, already there", "P7", 0, 0, 0, "$", 0, 0, "$12.45"},
      {"currency after", "P1", 0, 0, 0, " EUR", 1, 0, "12.45 EUR"},
      {"currency after before the trailing text", "P4", 0, 0, 0, "$", 1, 1, "12.45$ each"},
      {"trailing text not split", "P4", 0, 1, 0, "", 0, 0, "12.45 each"},
      {"dollars drop the trailing text", "P4", 0, 1, 0, "", 0, 1, "12"},
      {"check price: under three characters stays", "P5", 1, 1, 0, "$", 0, 0, "5"},
      {"check price: three decimals stay", "P6", 1, 1, 0, "$", 0, 0, "1.234"},
      {"without decimals no format", "P5", 0, 1, 0, "", 0, 0, "5"},
  };
  Prefs().PriceStylesInVariableData = 1;
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().SplitPriceTrailingText = c.splitTrailing;
    style->checkPrice = c.checkPrice;
    // All parts get the same settings, so these rows do not depend on which part checkPrice
    // chooses.
    for (StylePart& part : style->parts) {
      part.price.format = c.format;
      part.price.radix = c.radix;
      part.currency.enabled = c.currency.empty() ? 0 : 1;
      SetSlot(part.currency.string, c.currency);
      part.currency.insAfter = c.after;
    }
    const std::vector<std::uint8_t> blob = LinkBlob(Styled("Price", c.key));
    const UIDRef story = doc_->AddStory(u"<x>");
    doc_->AddTag(story, 1, 1, 5, blob);
    EXPECT_EQ(Pull(story).text, "<" + c.expected + ">");
    std::int32_t length = 0;
    EXPECT_TRUE(StoredKey(story, 1, &length));
    // Counts characters and not bytes, because that is the unit of the tag's length. It shows that
    // the tag grew or shrank to cover the currency and separator too.
    EXPECT_EQ(length, static_cast<std::int32_t>(PMString(c.expected).CharCount()));
  }
}

TEST_F(PullTest, CheckPriceChoosesThePart) {
  StyleRecord* style = AddStyle("Style");
  style->checkPrice = 1;
  // Part 0 leaves the price, part 1 keeps the cents, part 2 the dollars.
  style->parts[1].price.format = 2;
  style->parts[2].price.format = 1;
  Prefs().PriceStylesInVariableData = 1;
  // Decimals of .00 choose part 2 and a missing or zero dollar amount chooses part 1. 0.00 meets
  // both conditions and still goes to part 0, so the order in which a pull tests them matters.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"P8", "12"},     // 12.00: part 2
      {"P9", "45"},     // 0.45: part 1
      {"P2", "45"},     // .45: part 1
      {"P1", "12.45"},  // part 0
      {"P3", "0.00"},   // part 0
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    const std::vector<std::uint8_t> blob = LinkBlob(Styled("Price", key));
    const UIDRef story = doc_->AddStory(u"<x>");
    doc_->AddTag(story, 1, 1, 5, blob);
    EXPECT_EQ(Pull(story).text, "<" + expected + ">");
  }
}

TEST_F(PullTest, DecimalSizesHeldBetweenTwoAnd720Points) {
  StyleRecord* style = AddStyle("Style");
  Prefs().PriceStylesInVariableData = 1;
  struct Case {
    double pointSize;
    double factor;
    double expected;
  };
  // The decimal size is the captured size times the factor: 20 by 0.5 gives 10. 20 by 0.05 would
  // be about 1 and is raised to 2, and 600 by 2 would be 1200 and is cut to 720.
  const std::vector<Case> cases = {{20, 0.5, 10}, {20, 0.05, 2}, {600, 2, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    StylePart& part = style->parts[0];
    part.price.format = 3;
    part.price.radix = 1;
    part.price.specialCentsGroup.specialCents = 1;
    // The factor is stored as a fixed-point number with 16 fraction bits, so 0.5 becomes 32768.
    // The cast truncates, which does not matter for 0.05, as that result is held at the lower
    // limit anyway.
    part.price.specialCentsGroup.specialCents1 = static_cast<std::int32_t>(c.factor * 65536);
    const std::vector<std::uint8_t> blob = LinkBlob(Styled("Price", "P1"));
    const UIDRef story = doc_->AddStory(u"<x>");
    // The size is applied to all three characters before the pull, because the pull captures it
    // from the text it replaces.
    doc_->ApplyRealNumber(story, 0, 3, kTextAttrPointSizeBoss, c.pointSize);
    doc_->AddTag(story, 1, 1, 5, blob);
    ASSERT_EQ(Pull(story).text, "<12.45>");
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
    const auto sizeAt = [&](TextIndex at) {
      double size = 0;
      EXPECT_TRUE(pull_attrs::ReadReal(model.get(), at, kTextAttrPointSizeBoss, &size));
      return size;
    };
    // "12" and the separator inserted for code 1 keep the captured size; the two decimals
    // take the decimal size.
    EXPECT_DOUBLE_EQ(sizeAt(1), c.pointSize);
    EXPECT_DOUBLE_EQ(sizeAt(2), c.pointSize);
    EXPECT_DOUBLE_EQ(sizeAt(3), c.pointSize);
    EXPECT_DOUBLE_EQ(sizeAt(4), c.expected);
    EXPECT_DOUBLE_EQ(sizeAt(5), c.expected);
  }
}

TEST_F(PullTest, DecimalAndCurrencyRuns) {
  StyleRecord* style = AddStyle("Style");
  Prefs().PriceStylesInVariableData = 1;
  StylePart& part = style->parts[0];
  part.price.format = 3;
  part.price.radix = 3;  // "." inserted, and counted with the decimals
  part.price.underline = 1;
  // Kerning values are fixed-point with 16 fraction bits as well, so this is 50 and the currency's
  // value below is -20, the numbers expected as kerning further down.
  part.price.kernCentsGroup.kernCentsValue = 50 * 65536;
  part.currency.enabled = 1;
  SetSlot(part.currency.string, "$");
  part.currency.insAfter = 1;
  part.currency.superior = 1;
  part.currency.kernSymbolGroup.kernSymbolValue = -20 * 65536;
  const UIDRef story = doc_->AddStory(u"<x>");
  doc_->AddTag(story, 1, 1, 5, LinkBlob(Styled("Price", "P1")));
  ASSERT_EQ(Pull(story).text, "<12.45$>");
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  // Reads the character attributes from their strand, since the expectations concern the local
  // overrides that the pull applied.
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  struct Expected {
    TextIndex at;
    ITextAttrPosition::Position position;
    bool underline;
    std::optional<double> kerning;
  };
  // "12" normal, the kerning before the decimals; ".45" superscript and underlined; the
  // currency after them superscript, the kerning on the digit before it.
  const std::vector<Expected> cases = {
      {1, ITextAttrPosition::kNormal, false, std::nullopt},
      {2, ITextAttrPosition::kNormal, false, 50.0},
      {3, ITextAttrPosition::kSuperscript, true, std::nullopt},
      {4, ITextAttrPosition::kSuperscript, true, std::nullopt},
      {5, ITextAttrPosition::kSuperscript, true, -20.0},
      {6, ITextAttrPosition::kSuperscript, false, std::nullopt},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.at);
    const AttributeBossList overrides = chars->GetLocalOverrides(c.at, nullptr);
    // These variables start at the plain values because a character without the override leaves
    // them as they are.
    ITextAttrPosition::Position position = ITextAttrPosition::kNormal;
    TextAttributeUtils::GetPosition(overrides, &position);
    EXPECT_EQ(position, c.position);
    bool underline = false;
    TextAttributeUtils::GetBoolean(overrides, kTextAttrUnderlineBoss, &underline);
    EXPECT_EQ(underline, c.underline);
    PMReal kerning = 0;
    const bool kerned =
        TextAttributeUtils::GetRealNumber(overrides, kTextAttrKerningBoss, &kerning);
    if (c.kerning) {
      EXPECT_DOUBLE_EQ(static_cast<double>(kerning), *c.kerning);
    } else {
      // A character that should not be kerned may have no kerning override or one of 0, and both
      // are accepted.
      EXPECT_TRUE(!kerned || kerning == 0);
    }
  }
}

// --- End of story -------------------------------------------------------------------------

TEST_F(PullTest, EndOfStoryOversetAndCopyFit) {
  // One row is one pull of an overfull story. copyFitMessages lists the opcodes the copy-fit
  // module must receive, in order.
  struct Case {
    const char* name;
    std::int16_t pullKind;
    std::uint16_t copyFitMode;
    std::int32_t isFitAnswer;  // 0: the frame is marked for fitting
    std::vector<std::int32_t> copyFitMessages;
  };
  const std::vector<Case> cases = {
      {"pull kind 1: the run's overset list", 1, 0, 0, {kCopyFitOpFitFrame}},
      {"pull kind 2: the page's group too", 2, 0, 0, {kCopyFitOpFitFrame}},
      {"copy-fit mode 12: a marked frame is prepared first",
       1,
       12,
       0,
       {kCopyFitOpIsFitFrame, kCopyFitOpPrepareFrame, kCopyFitOpFitFrame}},
      {"copy-fit mode 12: an unmarked frame is left", 1, 12, 1, {kCopyFitOpIsFitFrame}},
  };
  Prefs().copyFitPresent = 1;
  Prefs().CopyFitOption = 1;
  // One page group holding the document's one page, during a run.
  GetRunState().phase = kRunPhaseRunning;
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  BuildPageGroups(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().CopyFitMode = c.copyFitMode;
    Globals().pullKind = c.pullKind;
    OversetFrameList().clear();
    // The counter lives in the page map, which is shared by all the cases, so it starts again from
    // 0 for each.
    GetRunState().pageMap[0].oversetFrames = 0;
    // A set of fake modules per case starts with no received messages, so each list can be
    // compared from its beginning.
    host::testing::FakeModules modules(test_.session());
    host::testing::FakeModule& copyFit = modules.Install(ModuleInterfaceID(kModuleCopyFit));
    copyFit.On(kCopyFitOpIsFitFrame, [&](ModuleMessage&) { return c.isFitAnswer; });
    // The frame is only 40 by 20 points, so that the long text inserted below cannot fit and the
    // story is overset.
    const UIDRef frame = doc_->AddTextFrame(PMRect(0, 0, 40, 20), u"x");
    ActionFrameAttrRec rule;
    rule.critList = {RuleItem{kActionCritBlank, PMString(), 0}};
    rule.actionList = {RuleItem{kActionMarkPage, PMString(), 0}};
    ASSERT_EQ(SetActionFrameAttrRec(frame, &rule), 0);
    const UIDRef story = doc_->StoryOf(frame);
    // The tag goes on the first character before the long text is inserted at index 1, so the link
    // covers one character and the rest is plain text.
    doc_->AddTag(story, 0, 1, 5, LinkBlob(Link{"Name", c.pullKind == 2 ? "1" : "K1"}));
    doc_->InsertText(story, 1, u" and a long text that does not fit the frame");
    // The end of the story runs the table's rule, which deletes its blank first row, and
    // collects the story's frame as an action frame.
    const UIDRef table = BlankRowTable(story);
    Pull(story);
    EXPECT_EQ(RowsOf(table), 1);
    std::vector<std::string> collected;
    for (const ActionFrameEntry& entry : ActionFrameList())
      collected.push_back(entry.item == frame ? "the story's frame" : "another frame");
    // The list is emptied before the checks, so frames collected in one case cannot be counted in
    // the next.
    ActionFrameList().clear();
    EXPECT_EQ(collected, std::vector<std::string>{"the story's frame"});
    EXPECT_EQ(copyFit.Received(), c.copyFitMessages);
    // The frame is listed as overset in all four cases, including the last, where the module is
    // asked but told to fit nothing.
    EXPECT_EQ(OversetFrameList().size(), 1u);
    EXPECT_EQ(GetRunState().pageMap[0].oversetFrames, c.pullKind == 2 ? 1u : 0u);
  }
  VORAFreePageMap(0);
  GetRunState().phase = kRunPhaseIdle;
  // A story without links runs none of it, even in an action frame.
  const UIDRef plainFrame = doc_->AddTextFrame(PMRect(0, 100, 200, 200), u"plain");
  ActionFrameAttrRec rule;
  rule.critList = {RuleItem{kActionCritBlank, PMString(), 0}};
  rule.actionList = {RuleItem{kActionMarkPage, PMString(), 0}};
  ASSERT_EQ(SetActionFrameAttrRec(plainFrame, &rule), 0);
  // The plain story has both an action frame and a table with a blank row, so the empty list and
  // the two remaining rows show that the end-of-story work depends on the story having a link.
  const UIDRef plain = doc_->StoryOf(plainFrame);
  const UIDRef table = BlankRowTable(plain);
  Pull(plain);
  EXPECT_TRUE(ActionFrameList().empty());
  EXPECT_EQ(RowsOf(table), 2);
}

// --- Anchored items ---------------------------------------------------------------------

class CountingFrames : public IFrameCallback {
 public:
  // Counts the frames it is handed and reports no error; with WantsFrame answering 1 below, the
  // count is the number of frames visited.
  std::int32_t ProcessFrame(UIDRef*, std::int16_t*) override { return ++frames, 0; }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  void SetDataKey(std::uint32_t) override {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 1; }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void*) override { return 0; }
  std::int32_t ProcessItem() override { return 0; }
  int frames = 0;
};

TEST_F(PullTest, InlineItemsGoToBothPartners) {
  const UIDRef group = doc_->AddGroup(PMRect(0, 0, 300, 300));
  const UIDRef first = doc_->AddTextFrameTo(group, PMRect(0, 0, 200, 100), u"x");
  const UIDRef second = doc_->AddTextFrameTo(group, PMRect(0, 100, 200, 200), u"y");
  doc_->AddTag(doc_->StoryOf(first), 0, 1, 5, LinkBlob(Link{"Name", "K1"}));
  doc_->AddTag(doc_->StoryOf(second), 0, 1, 6, LinkBlob(Link{"Name", "K3"}));
  // The pointer for the pulled flag is null here, so the callback has to work without one.
  VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, definition_, source_, 0,
                             nullptr, 0);
  ASSERT_EQ(pull.GetStatus(), 0);
  CountingFrames frames;
  // A UID without an item visits nothing.
  pull.VisitInlineItem(doc_->database(), kInvalidUID, &frames, &pull);
  EXPECT_EQ(frames.frames, 0);
  // The walk is given the group, not its frames, and goes down into both. For each frame the
  // counter is called and the story is pulled, so the count of 2 and the two changed texts prove
  // that both callbacks took part.
  pull.VisitInlineItem(doc_->database(), group.GetUID(), &frames, &pull);
  EXPECT_EQ(frames.frames, 2);
  EXPECT_EQ(StoryText(doc_->StoryOf(first)), "Apple");
  EXPECT_EQ(StoryText(doc_->StoryOf(second)), "Fig");
}

// --- Errors -------------------------------------------------------------------------------

TEST_F(PullTest, ConstructionErrorsOfTheTranslationTables) {
  // The constructor reads the import and the export table; each case makes one of them fail and
  // expects the error word that belongs to it.
  struct Case {
    const char* name;
    bool importBad;
    EngineErrorWord expected;
  };
  for (const Case& c : {Case{"import table", true, kPullImportTableErr},
                        Case{"export table", false, kPullExportTableErr}}) {
    SCOPED_TRACE(c.name);
    // Drops tables that are already loaded, so that the constructor has to read the file again.
    ClearTransTables();
    // A table whose every read fails: the process's memory file, read from its start.
    char path[kTransTablePathSize] = {};
    bool created = false;
    GetTransTableFolder(PStr("unreadable"), path, &created);
    const std::string native = source_test::Native(path);
    // create_symlink throws if the name exists, so a file left there must be removed first.
    std::filesystem::remove(native);
    // The link can be opened, but reading it fails because the lowest addresses of a process are
    // not mapped. This needs a platform with /proc, such as Linux.
    std::filesystem::create_symlink("/proc/self/mem", native);
    SetSlot(definition_->body.importTable, c.importBad ? "unreadable" : "");
    SetSlot(definition_->body.exportTable, c.importBad ? "" : "unreadable");
    Globals().errorWord = 0;
    VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                               nullptr, 0);
    // Status 1 is how a failed constructor shows itself; the error word only says which table was
    // at fault.
    EXPECT_EQ(pull.GetStatus(), 1);
    EXPECT_EQ(Globals().errorWord, c.expected);
    Globals().errorWord = 0;
  }
}

TEST_F(PullTest, ConstructionOutsideARunOpensTheSource) {
  VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                             nullptr, 0);
  ASSERT_EQ(pull.GetStatus(), 0);
  // Compares pointers: given no definition, the callback must pick up the fixture's own and not
  // load a second copy.
  EXPECT_EQ(pull.Definition(), definition_);
  EXPECT_NE(pull.Source(), nullptr);
}

TEST_F(PullTest, InsertionFailuresAndOutOfMemory) {
  // Sends the value through the insertion call that the hook below replaces; it is switched off
  // again before the memory part of this test.
  name_->importFilter = 1;
  struct Case {
    const char* name;
    ErrorCode code;
    // Compared with the error word, not with what ProcessStory returns. A cancel leaves the word
    // at 0 and shows only in abort.
    std::int32_t result;
    std::int16_t abort;
  };
  const std::vector<Case> cases = {
      {"another failure: error 348", 5, kPullInsertErr, 0},
      {"cancelled by the user: the walk aborts", 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hook returns the code without touching the text, so the link must still read "x" after
    // either failure.
    SetInsertValueTextForTesting([&](auto&&...) { return c.code; });
    Globals().errorWord = 0;
    const Pulled pulled = Pull(Story({{u"<"}, {u"x", Link{"Name", "K1"}}, {u">"}}));
    EXPECT_EQ(pulled.text, "<x>");
    EXPECT_EQ(Globals().errorWord, c.result);
    EXPECT_EQ(pulled.abort, c.abort);
    Globals().errorWord = 0;
  }
  // An import of kind 1 loses the paragraph end it appended.
  SetInsertValueTextForTesting([](ITextModel* model, TextIndex* start, std::int32_t length,
                                  PMString&, std::int16_t, std::int16_t, std::int16_t* done,
                                  std::int32_t* inserted, ValueImportKind,
                                  std::int32_t* resultKind) {
    // Writes nine characters, the eight letters and a return, and reports them below with a result
    // kind of 1. The pull then removes the return, so the story reads "<Imported>" with no
    // paragraph break before the ">".
    EXPECT_EQ(ReplaceTextRange(model, start, length, PMString("Imported\r"), false), 0);
    *done = 1;
    *inserted = 9;
    *resultKind = 1;
    return 0;
  });
  EXPECT_EQ(Pull(Story({{u"<"}, {u"x", Link{"Name", "K1"}}, {u">"}})).text, "<Imported>");
  name_->importFilter = 0;

  SetInsertValueTextForTesting({});

  // Out of memory while the value is decorated, at every allocation in turn: the joined
  // value's block and, with a placeholder in the prefix, the expansion's give error 113.
  const auto memoryErrors = [&](const std::string& prefix, const std::string& pulled) {
    // Pulls the same link again and again with one more allocation allowed each time, and returns
    // how many of those pulls ended in the memory error.
    name_->prefixEnabled = 1;
    SetSlot(name_->prefix, prefix);
    int errors = 0;
    bool completed = false;
    // successes is the number of allocations let through before failures begin. The limit of 400
    // only keeps the loop finite if no pull ever completes, and the check after the loop then
    // fails.
    for (std::uint32_t successes = 0; !completed && successes < 400; ++successes) {
      const UIDRef story = Story({{u"<"}, {u"x", Link{"Name", "K1"}}, {u">"}});
      VORAPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, definition_, source_,
                                 0, nullptr, 0);
      InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
      std::int32_t start = 0;
      std::int32_t length = model->TotalLength() - 1;
      std::int16_t abort = 0;
      // Failures are on only around ProcessStory. The callback and the story are built before, and
      // the story is read after, so their own allocations do not count.
      test_.memory().FailAllocations(successes);
      pull.ProcessStory(model.get(), &start, &length, nullptr, &abort);
      test_.memory().FailAllocations(std::nullopt);
      if (Globals().errorWord == kPullMemoryErr) ++errors;
      // A pull is complete only with no error word and the right text, because an allocation can
      // fail without leaving an error word.
      completed = Globals().errorWord == 0 && StoryText(story) == pulled;
      Globals().errorWord = 0;
    }
    name_->prefixEnabled = 0;
    EXPECT_TRUE(completed) << prefix;  // every allocation of the pull was tried
    return errors;
  };
  const int plain = memoryErrors("", "<Apple>");
  EXPECT_GE(plain, 1);
  // The placeholder is replaced by K1's price, so the prefix becomes "12.00 ". Expanding it needs
  // further memory, which adds allocations whose failure is reported, hence the higher count than
  // for the empty prefix.
  EXPECT_GT(memoryErrors("<$Price> ", "<12.00 Apple>"), plain);
}

TEST_F(PullTest, FileLinksPlaceTheFileTheValueNames) {
  name_->isafile = 1;
  std::vector<std::string> placed;
  SetPlaceFileAsValueForTesting([&](ITextModel* model, TextIndex* start, std::int32_t length,
                                    const PMString& value, std::int16_t, const RecordDefinition*,
                                    const ExtractionRecord*, std::int16_t* done,
                                    std::int32_t* inserted, std::uint32_t*, std::int16_t*,
                                    std::uint32_t* placedFile, std::uint32_t* assetIndex) {
    placed.push_back(value.GetUtf8String());
    // Stands in for placing a real file: it writes nine characters and reports them below, and it
    // returns 0 for success.
    EXPECT_EQ(ReplaceTextRange(model, start, length, PMString("file text"), false), 0);
    *done = 1;
    *inserted = 9;
    *placedFile = 0;
    *assetIndex = 0;
    return 0;
  });
  struct Case {
    const char* name;
    std::int16_t pullKind;
    std::string expected;
    std::size_t placedCount;
  };
  const std::vector<Case> cases = {
      {"the file's text replaces the link", 1, "<file text>", 1},
      {"pull kind 3 leaves a file link as it is", 3, "<x>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    placed.clear();
    // The same link is pulled under both kinds, so the difference lies in the kind alone; under
    // kind 3 the hook must not be called at all.
    Globals().pullKind = c.pullKind;
    const UIDRef story = Story({{u"<"}, {u"x", Link{"Name", "K1"}}, {u">"}});
    EXPECT_EQ(Pull(story).text, c.expected);
    EXPECT_EQ(placed.size(), c.placedCount);
    if (!placed.empty()) {
      EXPECT_EQ(placed[0], "Apple");  // the file the value names
    }
    std::int32_t length = 0;
    EXPECT_EQ(StoredKey(story, 1, &length), "K1");
    EXPECT_EQ(length, static_cast<std::int32_t>(c.expected.size()) - 2);
  }
  // The hook refers to the local list and TearDown does not reset it, so it has to be cleared
  // here.
  SetPlaceFileAsValueForTesting({});
  name_->isafile = 0;
}

TEST_F(PullTest, BadTagValues) {
  // A link naming an extraction record the definition lacks is a bad tag.
  struct Case {
    const char* name;
    std::uint16_t mode;
    std::int16_t abort;
    std::int32_t lastError;
    std::uint8_t deferred;
  };
  const std::vector<Case> cases = {
      {"variable data: alert 196, last error, abort", kProductModeVariableData, 1,
       kPullBadTagRunError, 0},
      {"pricing: only the deferred alert", kProductModePricing, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These values build up or stay set from one case to the next, so they are zeroed before each
    // pull.
    GetRunState().lastError = 0;
    GetRunState().dataErrors = 0;
    Globals().deferredValueAlert = 0;
    Globals().productMode = c.mode;
    // Prepares the answer to the error alert, which appears only in variable-data mode. The
    // pricing case gets none, because there the alert is deferred.
    if (c.mode == kProductModeVariableData) user_.PressButton(host::AlertKind::kError, 1);
    // The tag is built by hand because a pricing link differs from the usual one in its owner and
    // attribute class, which the shorter AddTag call does not take.
    TextTag tag;
    tag.stamp = 5;
    tag.data = LinkBlob(Link{"Nope", "K1"});
    if (c.mode == kProductModePricing) {
      tag.owner = "Tallivo";
      tag.attributeClass = kPricingDataTagTextAttrBoss;
    }
    const UIDRef story = doc_->AddStory(u"<x>");
    doc_->AddTag(story, 1, 1, tag);
    const Pulled pulled = Pull(story);
    EXPECT_EQ(pulled.abort, c.abort);
    EXPECT_EQ(GetRunState().lastError, c.lastError);
    EXPECT_EQ(Globals().deferredValueAlert, c.deferred);
    // The bad tag is counted as a data error in both modes, whether or not the walk stops.
    EXPECT_EQ(GetRunState().dataErrors, 1);
  }
}

// --- Action frames of a pulled record ---------------------------------------------------------

TEST_F(PullTest, APulledRecordsActionFrameMarksItsPageAndFramesOfOtherDocumentsAreDropped) {
  // A text frame showing one link to K1's name, whose rule marks its page when the frame
  // shows "Apple".
  auto framed = [&](DocumentBuilder& doc) {
    const UIDRef frame = doc.AddTextFrame(PMRect(36, 36, 236, 76), u" x\t");
    ActionFrameAttrRec rule;
    rule.critList = {RuleItem{kActionCritContains, PMString("Apple"), 0}};
    rule.actionList = {RuleItem{kActionMarkPage, PMString(), 0}};
    // The link covers the "x" between the space and the tab, so a pull turns " x\t" into "
    // Apple\t" and the rule's condition is met only after the pull.
    doc.AddTag(doc.StoryOf(frame), 1, 1, 9, LinkBlob(Link{"Name", "K1"}));
    EXPECT_EQ(SetActionFrameAttrRec(frame, &rule), 0);
    return doc.StoryOf(frame);
  };
  // The page index as a build fills it, one entry per page of the document.
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  BuildPageGroups(1, 1);

  Pulled pulled = Pull(framed(*doc_));
  EXPECT_EQ(pulled.result, 0);
  EXPECT_EQ(pulled.text, " Apple\t");
  // The pull only collects the frame. The page is flagged when RunActionFrames evaluates the rule,
  // and that call empties the list as well.
  ASSERT_EQ(ActionFrameList().size(), 1u);
  EXPECT_EQ(RunActionFrames(doc_->Root()), 0);
  EXPECT_EQ(GetRunState().pageIndex[0].pageFlags, kActionFramePageFlag);
  EXPECT_TRUE(ActionFrameList().empty());

  // A pull into another document, which is then closed: its frames go with it.
  GetRunState().pageIndex[0].pageFlags = 0;
  {
    DocumentBuilder closed;
    Pull(framed(closed));
    ASSERT_EQ(ActionFrameList().size(), 1u);
    // The document is closed while its frame is still listed. The entry must be dropped at that
    // point, as it would otherwise refer to a database that is gone.
    ASSERT_EQ(test_.session().Documents().CloseDocument(closed.document()), kSuccess);
  }
  EXPECT_TRUE(ActionFrameList().empty());
  EXPECT_EQ(RunActionFrames(doc_->Root()), 0);
  // A pull into this document, then the frames run for another open one: dropped unmarked.
  DocumentBuilder other;
  Pull(framed(*doc_));
  ASSERT_EQ(ActionFrameList().size(), 1u);
  // The frame belongs to doc_, but the run is for the other document, so the entry is removed
  // without its rule being applied and the page flag stays 0.
  EXPECT_EQ(RunActionFrames(other.Root()), 0);
  EXPECT_TRUE(ActionFrameList().empty());
  EXPECT_EQ(GetRunState().pageIndex[0].pageFlags, 0);

  VORAFreePageMap(0);
}

TEST_F(PullTest, ARecordPulledIntoATableAndAnActionFrameLosesItsBlankRowsAndFlagsThePage) {
  // Two pages. On the first, a table whose middle rows link to K2's empty price; on the
  // second, an action frame whose one link to that price is all it shows between a space and
  // a tab. The empty price deletes its links: the deletion needs a value block, which the
  // fetch gives only with the no-data substitution text on.
  doc_.emplace(2);
  auto& noData = Prefs().substitutionTexts[kTextLinkSubstitutions].entries[kSubstitutionNoData];
  noData.enabled = 1;
  SetSlot(noData.text, "-");
  price_->nodata = 2;

  const UIDRef list = doc_->StoryOf(doc_->AddTextFrame(PMRect(36, 36, 236, 236), u"Items", 0));
  // The cell texts are two characters long, so each of the tags of length 2 added below covers its
  // whole cell. When a price link is deleted, nothing is left in its cell.
  const UIDRef table = BlankRowTable(list, {u"n1", u"p2", u"p3", u"n4"});
  const std::vector<Link> cellLinks = {
      {"Name", "K1"}, {"Price", "K2"}, {"Price", "K2"}, {"Name", "K3"}};
  for (std::int32_t row = 0; row < 4; ++row)
    doc_->AddTag(list, doc_->CellStart(table, row, 0), 2, 20 + static_cast<std::uint32_t>(row),
                 LinkBlob(cellLinks[static_cast<std::size_t>(row)]));

  // The last argument puts the frame on the second page, apart from the table, so that the two
  // page flags show which page was marked.
  const UIDRef frame = doc_->AddTextFrame(PMRect(36, 36, 236, 76), u" x\t", 1);
  ActionFrameAttrRec rule;
  // The deletion leaves a space and a tab, and the blank condition must accept those as blank.
  rule.critList = {RuleItem{kActionCritBlank, PMString(), 0}};
  rule.actionList = {RuleItem{kActionMarkPage, PMString(), 0}};
  ASSERT_EQ(SetActionFrameAttrRec(frame, &rule), 0);
  const UIDRef framed = doc_->StoryOf(frame);
  doc_->AddTag(framed, 1, 1, 30, LinkBlob(Link{"Price", "K2"}));
  // Comes after the set-up and before the pulls, because the end of the test expects a single undo
  // to leave nothing more to take back.
  doc_->Clean();
  const std::string listBefore = StoryText(list);

  // The page index as a build fills it, one entry per page of the document.
  ASSERT_EQ(VORAAllocPageMap(0), 0);
  BuildPageGroups(1, 2);
  {
    // Joins both pulls, the row deletions and the action frames into one undo step. The braces end
    // the sequence before Undo is called.
    CmdUtils::SequenceContext sequence;
    EXPECT_EQ(Pull(list).result, 0);
    EXPECT_EQ(Pull(framed).text, " \t");
    ASSERT_EQ(ActionFrameList().size(), 1u);
    EXPECT_EQ(RunActionFrames(doc_->Root()), 0);
  }
  // Rows 1 and 2, counted from 0, lost their price text and were deleted, while the two rows with
  // names stayed and were filled in.
  EXPECT_EQ(RowsOf(table), 2);
  EXPECT_EQ(CellTexts(list, table), (std::vector<std::string>{"Apple", "Fig"}));
  EXPECT_EQ(GetRunState().pageIndex[0].pageFlags, 0);
  EXPECT_EQ(GetRunState().pageIndex[1].pageFlags, kActionFramePageFlag);
  EXPECT_TRUE(ActionFrameList().empty());

  // One undo step takes the pull and the deletions back.
  ASSERT_TRUE(doc_->database()->Undo());
  // That nothing more can be undone proves that the pulls and the deletions made one step and not
  // several.
  EXPECT_FALSE(doc_->database()->CanUndo());
  EXPECT_EQ(RowsOf(table), 4);
  EXPECT_EQ(StoryText(list), listBefore);
  EXPECT_EQ(StoryText(framed), " x\t");

  VORAFreePageMap(0);
  price_->nodata = 0;
}

}  // namespace
