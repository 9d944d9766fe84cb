#include "run/run_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/module_gateway.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "dialogs/consecutive_numbering_dialog.h"
#include "host/doc/document_list.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/stand_in_dialog.h"
#include "platform/files.h"
#include "run/record_copies.h"
#include "run/run_request_standins.h"
#include "run/run_state.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"

namespace {

using host::AlertKind;
using host::testing::DocumentBuilder;

// Three rows, so a start of 4 or 5 lies past the data and an end of 9 is cut to 3.
constexpr const char* kData = "K1,Apple,1\r\nK2,Pear,2\r\nK3,Fig,3\r\n";

// What a case's document carries.
enum class Links { kNone, kFrame, kText, kBarcodeText };

// One expected alert and the button that answers it. The cases that turn down a question set the
// button to 2.
struct Alert {
  AlertKind kind;
  const char* text;
  std::int16_t button = 1;
};

// The definition "Prices" over three records, and a front document made by each case.
class RunRequestTest : public source_test::SourceFixture {
 public:
  // The base fixture must be set up first, since writing and opening the data rely on it. Reset
  // comes last so that every test starts from the same preferences and an empty alert log.
  void SetUp() override {
    SourceFixture::SetUp();
    dataPath_ = WriteData(kData);
    ASSERT_NE(OpenData(dataPath_), nullptr);
    Reset();
  }
  // Undoes what outlives the fixture object, and does so before the base class tears down, because
  // closing the document still needs the session.
  void TearDown() override {
    CloseDocument();
    SetRunRequestStandInsForTesting({});
    GetRunState() = RunState{};
    GroupCopiesList().clear();
    SourceFixture::TearDown();
  }

  // Also called between the cases of a table, so a preference or global that a case changes
  // belongs here, or must be set by the test itself. The record list and the current definition
  // name are not touched; the test that changes those directly restores them in its own loop.
  void Reset() {
    CloseDocument();
    GetRunState() = RunState{};
    Prefs().verifyDataFile = 0;
    Prefs().RulesEnabled = 1;
    Prefs().i32_8560 = 1;
    Prefs().linkReportScope = 0;
    Prefs().useCustomRange = 0;
    Prefs().u8_26136 = 0;
    Prefs().u16_26132 = 0;
    Globals().errorWord = 0;
    Globals().requestedFrom = Globals().requestedTo = 0;
    SetRunRequestStandInsForTesting({});
    test_.session().Alerts().ClearLog();
  }

  // Puts at most one link into a new document, either as a slug on a frame or as a tag over the
  // five characters of "Apple". A barcode link differs from a plain text link only in its record
  // name.
  void MakeDocument(Links links, bool saved) {
    doc_.emplace();
    if (links == Links::kFrame) {
      const UIDRef frame = doc_->AddFrame(PMRect(36, 200, 136, 300));
      doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("1", "Name")}});
    } else if (links == Links::kText || links == Links::kBarcodeText) {
      const UIDRef text = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"Apple");
      const char* record = links == Links::kText ? "Name" : "_BARCODE_EAN";
      doc_->AddTag(doc_->StoryOf(text), 0, 5, 1, walk_test::LinkBlobBytes("1", record));
    }
    // The folder is created first because the save goes into it. A failed ASSERT leaves only this
    // helper, not the test that called it.
    if (saved) {
      std::error_code ec;
      platform::CreateFolders("C:\\docs", ec);
      ASSERT_EQ(test_.session().Documents().SaveDocumentAs(
                    doc_->document(), IDFile::FromUtf8("C:\\docs\\letter.indd")),
                kSuccess);
    }
  }
  // The document is closed before the builder is dropped, because the builder supplies the
  // reference to it. With no document this does nothing, so it may be called repeatedly.
  void CloseDocument() {
    if (doc_) test_.session().Documents().CloseDocument(doc_->document());
    doc_.reset();
  }

  void Queue(const std::vector<Alert>& alerts) {
    for (const Alert& alert : alerts) user_.PressButton(alert.kind, alert.button, alert.text);
  }

  // The stand-in of the merge dialog puts a record list in place, as a range text does.
  void MergeDialogChoosesList(std::vector<std::int32_t> entries, std::int32_t from) {
    RunRequestStandIns standIns;
    standIns.mergeDialog = [entries, from] {
      for (std::int32_t entry : entries) AppendRecordListEntry(&RecordRemapTable(), entry);
      // Start and end are the same, so a single position in the list is requested, counted from 1.
      Globals().requestedFrom = from;
      Globals().requestedTo = from;
      Globals().runRequested = 1;
      return true;
    };
    SetRunRequestStandInsForTesting(standIns);
  }

  std::string dataPath_;
  std::optional<DocumentBuilder> doc_;
};

// Each case breaks or bends one condition and states the alerts, phase and error word that must
// follow. Errors in the document or its links raise an alert and leave the error word at 0,
// whereas a start past the data raises none and sets it to 191.
TEST_F(RunRequestTest, TheStartChecksInOrder) {
  struct Case {
    const char* what;
    Links links;
    bool saved;
    std::int32_t mode;
    std::function<void(RunRequestTest&)> arrange;
    std::vector<Alert> alerts;
    std::int32_t phase;
    std::int16_t errorWord;
    bool requestThroughDialog = false;  // VORABeginRun with the merge dialog
  };
  // Returns an arrange step that turns the custom range on. The bounds are copied into it, since
  // it runs later, in the loop over the cases.
  const auto range = [](std::int32_t from, std::int32_t to) {
    return [from, to](RunRequestTest&) {
      Prefs().useCustomRange = 1;
      Prefs().i32_22076 = from;
      Prefs().i32_22080 = to;
    };
  };
  const auto nothing = [](RunRequestTest&) {};
  const Case cases[] = {
      {"unsaved with frame links",
       Links::kFrame,
       false,
       kRunModeFileBuildDoc,
       nothing,
       {{AlertKind::kError, "DocumentNotSavedMsgKey"}},
       kRunPhaseIdle,
       0},
      {"saved with frame links",
       Links::kFrame,
       true,
       kRunModeFileBuildDoc,
       nothing,
       {},
       kRunPhaseSetup,
       0},
      {"text links need no file",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       nothing,
       {},
       kRunPhaseSetup,
       0},
      {"barcode links without the module",
       Links::kBarcodeText,
       false,
       kRunModeMergeCurrentDocument,
       nothing,
       {{AlertKind::kWarning, "NoBarCodeModuleWarningKey"}},
       kRunPhaseSetup,
       0},
      {"no links at all",
       Links::kNone,
       false,
       kRunModeMergeCurrentDocument,
       nothing,
       {{AlertKind::kError, "ErrStr331Key"}},
       kRunPhaseIdle,
       0},
      {"text and frames pass without text links",
       Links::kFrame,
       true,
       kRunModeMergeCurrentDocument,
       [](RunRequestTest&) { Prefs().linkReportScope = 1; },
       {{AlertKind::kError, "ErrStr332Key"}},
       kRunPhaseIdle,
       0},
      {"frames pass without frame links",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       [](RunRequestTest&) { Prefs().linkReportScope = 2; },
       {{AlertKind::kError, "ErrStr333Key"}},
       kRunPhaseIdle,
       0},
      {"range 0..0",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       range(0, 0),
       {},
       kRunPhaseSetup,
       0},
      {"end past the data",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       range(2, 9),
       {},
       kRunPhaseSetup,
       0},
      {"start past the data",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       range(4, 9),
       {},
       kRunPhaseIdle,
       191},
      {"start on a listed record past the data",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       [](RunRequestTest& t) {
         // Start 2 picks the second list entry, 7. The list is long enough, but the data has only
         // three records.
         t.MergeDialogChoosesList({0, 7}, 2);
       },
       {},
       kRunPhaseIdle,
       191,
       true},
      {"start past the list",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       [](RunRequestTest& t) {
         // Here both entries exist in the data, but start 3 is beyond a list of two.
         t.MergeDialogChoosesList({0, 1}, 3);
       },
       {},
       kRunPhaseIdle,
       191,
       true},
      {"page rules declined",
       Links::kText,
       false,
       kRunModeFileBuildDoc,
       [](RunRequestTest&) {
         RunRequestStandIns standIns;
         // One page with rules is enough to bring up the question; button 2 then leaves the run
         // idle.
         standIns.countRulePages = [](const UIDRef&) { return 1u; };
         SetRunRequestStandInsForTesting(standIns);
       },
       {{AlertKind::kQuestion, "kRABuildDocWithPageRulesWarning", 2}},
       kRunPhaseIdle,
       0},
      {"the link report skips the source",
       Links::kText,
       false,
       kRunModeLinkReport,
       nothing,
       {},
       kRunPhaseSetup,
       0},
      {"rules off, aborted",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       [](RunRequestTest&) {
         Prefs().RulesEnabled = 0;
         RunRequestStandIns standIns;
         standIns.mergeDialog = [] { return true; };
         SetRunRequestStandInsForTesting(standIns);
       },
       {{AlertKind::kQuestion, "RulesDisabledWarningKey", 2}},
       kRunPhaseIdle,
       0,
       true},
      {"merge dialog cancelled",
       Links::kText,
       false,
       kRunModeMergeCurrentDocument,
       [](RunRequestTest&) {
         RunRequestStandIns standIns;
         standIns.mergeDialog = [] { return false; };
         SetRunRequestStandInsForTesting(standIns);
       },
       {},
       kRunPhaseIdle,
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters: Reset would wipe what arrange and Queue set up, and the document must be
    // in front before the request.
    Reset();
    MakeDocument(c.links, c.saved);
    c.arrange(*this);
    Queue(c.alerts);
    if (c.requestThroughDialog) {
      // On the dialog path the mode is not an argument but is read from this preference, so it is
      // stored beforehand.
      Prefs().i32_22060 = c.mode;
      Globals().runRequested = 0;
      // VORABeginRun takes the error word and returns the new one. Storing it back lets both paths
      // be checked through the same global.
      Globals().errorWord = static_cast<std::int16_t>(
          VORABeginRun(static_cast<std::uint16_t>(Globals().errorWord), 1));
    } else {
      VORARequestRun(c.mode, 0);
    }
    user_.VerifyAllConsumed();
    EXPECT_EQ(GetRunState().phase, c.phase);
    EXPECT_EQ(Globals().errorWord, c.errorWord);
    // The check above finds queued alerts that never appeared; comparing the log size finds extra
    // ones.
    EXPECT_EQ(test_.session().Alerts().Log().size(), c.alerts.size());
    // The requested mode stays in the preferences even when the start was refused.
    EXPECT_EQ(Prefs().i32_22060, c.mode);
    if (c.mode == kRunModeLinkReport) {
      EXPECT_EQ(GetRunState().dataSource, nullptr);
    }
  }
}

// Confirming the numbering dialog lets the run go on to setup. Cancelling it, or having no dialog
// to open, leaves the run idle.
TEST_F(RunRequestTest, ARunThatNumbersConsecutivelyAsksForTheNumberingFirst) {
  enum class Outcome { kOK, kCancel, kNotOpened };
  // Supplies the text for the keyword's string key. It must match the record name in the link
  // below for the link to count as consecutive numbering.
  test_.session().Strings().Add("0x1B9D00kVORAKeywordLinksConsecutiveNumberKeywordStringKey",
                                u"_ConsecNum");
  for (const Outcome outcome : {Outcome::kOK, Outcome::kCancel, Outcome::kNotOpened}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    Reset();
    doc_.emplace();
    const UIDRef text = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"0001");
    doc_->AddTag(doc_->StoryOf(text), 0, 4, 1, walk_test::LinkBlobBytes("1", "_ConsecNum"));
    std::optional<host::testing::StandInDialog> dialog;
    if (outcome != Outcome::kNotOpened) {
      // The first callback is left empty; the second raises the cancelled flag in the dialog's
      // shared context.
      dialog.emplace(test_.session(), kVORAConsecutiveNumberingDialogViewId,
                     host::testing::StandInDialog::Action{},
                     [] { consecutiveNumberingDialogContext.cancelled = 1; });
      user_.Dialog(kVORAConsecutiveNumberingDialogViewId,
                   outcome == Outcome::kOK ? host::testing::DialogScript().Confirm()
                                           : host::testing::DialogScript().Cancel());
    }
    VORARequestRun(kRunModeMergeCurrentDocument, 0);
    user_.VerifyAllConsumed();
    // The flag is set in all three outcomes, so the links were scanned before the dialog decided
    // anything.
    EXPECT_EQ(Globals().scanConsecutiveNumbers, 1);
    EXPECT_EQ(GetRunState().phase, outcome == Outcome::kOK ? kRunPhaseSetup : kRunPhaseIdle);
  }
}

// SetUp opens data but no document, so the request ends with an information alert.
TEST_F(RunRequestTest, WithoutADocumentTheRequestOnlySaysSo) {
  user_.PressButton(AlertKind::kInformation, 1, "NoOpenDocumentMessageKey");
  VORARequestRun(kRunModeFileBuildDoc, 0);
  EXPECT_EQ(GetRunState().phase, kRunPhaseIdle);
  EXPECT_EQ(Globals().errorWord, 0);
  // Unlike a start refused by a later check, this one does not even store the requested mode.
  EXPECT_NE(Prefs().i32_22060, kRunModeFileBuildDoc);
}

// Range 2..9 becomes 2..3 because there are three records, 1..2 stays as it is, and 0..0 stands
// for no custom range and gives 1..3.
TEST_F(RunRequestTest, TheRangeAndTheRunStateAfterTheChecks) {
  struct Case {
    std::int32_t from, to;
    std::int32_t effectiveFrom, effectiveTo;
  } cases[] = {{0, 0, 1, 3}, {2, 9, 2, 3}, {1, 2, 1, 2}};
  for (const Case& c : cases) {
    // Packs both bounds into one number for the failure message: 2..9 shows as 29.
    SCOPED_TRACE(c.from * 10 + c.to);
    Reset();
    MakeDocument(Links::kText, false);
    Prefs().useCustomRange = c.from != 0;
    Prefs().i32_22076 = c.from;
    Prefs().i32_22080 = c.to;
    // Reset does not cover this preference, so it is fixed here for each case.
    Prefs().recordBaseOne = 0;
    VORARequestRun(kRunModeMergeCurrentDocument, 0);
    EXPECT_EQ(GetRunState().phase, kRunPhaseSetup);
    EXPECT_EQ(Globals().effectiveFrom, c.effectiveFrom);
    EXPECT_EQ(Globals().effectiveTo, c.effectiveTo);
    // The requested end is overwritten with the trimmed one: 9 becomes 3 here too.
    EXPECT_EQ(Globals().requestedTo, c.effectiveTo);
    EXPECT_EQ(GetRunState().recordCount, 3);
    EXPECT_NE(GetRunState().dataSource, nullptr);
    EXPECT_EQ(GetRunState().outputDocument, ::GetUIDRef(doc_->document()));
    EXPECT_EQ(Globals().pullKind, 2);
    EXPECT_EQ(Globals().pullDataSwitch, 1);
    // The request flag must be down again once the run has reached setup.
    EXPECT_EQ(Globals().runRequested, 0);
  }
}

// The three links ask for records 3, 2 and 5, and the largest, 5, becomes the records per page.
// The barcode link also counts as a text link, which makes two text links and three in total.
TEST_F(RunRequestTest, TheLinkScanCountsAndRaisesTheRecordsPerPage) {
  doc_.emplace();
  const UIDRef frame = doc_->AddFrame(PMRect(36, 200, 136, 300));
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("3", "Name")}});
  const UIDRef text = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"Apple Pear");
  doc_->AddTag(doc_->StoryOf(text), 0, 5, 1, walk_test::LinkBlobBytes("2", "Name"));
  // Position 6 and length 4 cover "Pear", so the two tags do not overlap.
  doc_->AddTag(doc_->StoryOf(text), 6, 4, 2, walk_test::LinkBlobBytes("5", "_BARCODE_EAN"));
  const UIDRef document = ::GetUIDRef(doc_->document());
  EXPECT_EQ(VORAScanRunLinks(&document), 0);
  EXPECT_EQ(Globals().scanFrameLinks, 1);
  EXPECT_EQ(Globals().scanTextLinks, 2);
  EXPECT_EQ(Globals().scanTotalLinks, 3);
  EXPECT_EQ(Globals().requestedRecordsPerPage, 5);
  EXPECT_EQ(Globals().scanBarcodes, 1);
  EXPECT_EQ(Globals().scanConsecutiveNumbers, 0);
  EXPECT_EQ(GetRunState().pageNumberCount, 3);
}

// These starts report through a return code and must raise no alert, as the empty log confirms.
// Only the label sort case makes a document; the others run without one.
TEST_F(RunRequestTest, TheEngineApiChecksAnswerTheirCodes) {
  struct Case {
    const char* what;
    std::function<void(RunRequestTest&)> arrange;
    std::int32_t expect;
  } cases[] = {
      {"all records", [](RunRequestTest&) {}, 0},
      {"no definition", [](RunRequestTest&) { SetCurrentDbDefName(PStr("Nothing")); }, -6002},
      {"start past the data",
       [](RunRequestTest&) {
         Globals().requestedFrom = 5;
         Globals().requestedTo = 6;
       },
       -6020},
      {"start past the list",
       [](RunRequestTest&) {
         // The list holds one entry, so position 2 is past its end although the data has a second
         // record.
         AppendRecordListEntry(&RecordRemapTable(), 0);
         Globals().requestedFrom = Globals().requestedTo = 2;
       },
       -6020},
      {"label sort without the document's settings",
       [](RunRequestTest& t) {
         Prefs().u16_26132 = 1;
         t.MakeDocument(Links::kText, false);
       },
       -6082},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // Earlier cases leave entries in the list and may have switched the definition, and Reset
    // restores neither.
    ClearRecordList(&RecordRemapTable());
    SetCurrentDbDefName(PStr("Prices"));
    c.arrange(*this);
    EXPECT_EQ(VORAStartBuildDocument(), c.expect);
    EXPECT_TRUE(test_.session().Alerts().Log().empty());
  }
  // A list that reached past the data is trimmed even when the start fails.
  Reset();
  ClearRecordList(&RecordRemapTable());
  // With three records only entry 1 survives, and 8 and 9 are dropped. Position 3 was inside the
  // original list but lies outside the trimmed one, hence the failure.
  for (std::int32_t entry : {1, 8, 9}) AppendRecordListEntry(&RecordRemapTable(), entry);
  Globals().requestedFrom = Globals().requestedTo = 3;
  EXPECT_EQ(VORAStartBuildDocument(), -6020);
  EXPECT_EQ(RecordRemapTable().count, 1u);
  EXPECT_EQ(Globals().effectiveFrom, 3);
}

// The linked member is the second of its group, so looking at the first member alone would miss
// it. The linked frame passed in by itself gives 0, because it is not a group.
TEST_F(RunRequestTest, AGroupHasLinksWhenAMemberHasThem) {
  doc_.emplace();
  const UIDRef linkedGroup = doc_->AddGroup(PMRect(0, 0, 200, 200));
  doc_->AddFrameTo(linkedGroup, PMRect(0, 0, 50, 50));
  const UIDRef member = doc_->AddFrameTo(linkedGroup, PMRect(60, 0, 110, 50));
  doc_->SetItemSlug(member, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("1", "Name")}});
  const UIDRef plainGroup = doc_->AddGroup(PMRect(300, 0, 400, 100));
  doc_->AddFrameTo(plainGroup, PMRect(0, 0, 50, 50));
  struct Case {
    const char* what;
    UIDRef item;
    std::uint8_t hasLinks;
  } cases[] = {{"a linked member", linkedGroup, 1},
               {"no linked member", plainGroup, 0},
               {"no group", member, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at 9 so that an expected 0 has to be written by the call.
    std::uint8_t hasLinks = 9;
    EXPECT_EQ(VORAGroupHasLinks(&c.item, &hasLinks), 0);
    EXPECT_EQ(hasLinks, c.hasLinks);
  }
}

}  // namespace
