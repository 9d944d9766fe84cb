/*
 * Sends the settings, result and preference requests of the engine API through the dispatcher and
 * checks what they leave in the globals, the run state, the preferences block and the caller's
 * output slots. Requests are built with Message, where a slot that is never filled stands for an
 * argument the caller did not give. Most tests run a table of cases in a loop; because the
 * engine's state outlives a request, the loop puts the compared fields back to known values before
 * sending, unless the rows are meant to build on one another. Outputs start at odd values such as
 * 9 or "old", so a slot the request left untouched shows up as a failure.
 */
#include "run/api_settings_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/memory.h"
#include "core/page_item_helpers.h"
#include "core/prefs_block.h"
#include "dialogs/run_dialog_variables.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/stand_in_dialog.h"
#include "platform/paths.h"
#include "reports/item_data.h"
#include "run/api_build_ops.h"
#include "run/engine_api.h"
#include "run/record_copies.h"
#include "run/run_lists.h"
#include "run/run_state.h"
#include "tests/data/source_fixture.h"
#include "tests/run/api_message.h"
#include "tests/walk/link_blob_bytes.h"

namespace {

using api_test::Message;

// A length-prefixed text.
std::vector<unsigned char> P(const std::string& text) {
  // The text may have at most 255 bytes, since its length goes into one byte and the buffer has
  // room for that byte and 255 more. The vector must outlive the Send that gets its data pointer,
  // because a slot holds the address and not the text.
  std::vector<unsigned char> s(256, 0);
  s[0] = static_cast<unsigned char>(text.size());
  std::memcpy(s.data() + 1, text.data(), text.size());
  return s;
}
// The length byte alone decides how much is read, so leftovers from a longer earlier text behind
// it are ignored, and a length of 0 gives an empty string.
std::string FromP(const unsigned char* s) {
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
// Takes over the block: the text is copied out before the block is freed, so the caller must not
// use the pointer again. A null pointer reads as "(null)", which lets a test tell "no string made"
// from an empty string.
std::string Taken(char* block) {
  std::string text = block ? block : "(null)";
  DisposePtr(block);
  return text;
}

// The run state is reset on both sides of a test, the job entries before it and the report lists
// after it, so counts and indexes start from nothing. Clearing the report order list also puts the
// cursor of the run messages back, which would otherwise carry over into the next test.
class ApiSettingsOpsTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    GetRunState() = RunState{};
    ApiJobEntries().clear();
  }
  void TearDown() override {
    GetRunState() = RunState{};
    VORAClearReportOrderList();
    VORAClearOversetFrameList();
    VORAClearOversetTextList();
    VORAClearDocumentFontList();
    SourceFixture::TearDown();
  }
  // Reads the live preferences block by raw offset, for options that the tests check by position
  // and not by a named field.
  std::uint8_t Byte(std::size_t offset) { return PrefsBlockBytes()[offset]; }
};

// --- Build options ----------------------------------------------------------------------

TEST_F(ApiSettingsOpsTest, BuildOptionsAreCheckedAndTakenInTheirOrder) {
  // An empty optional means that the slot stays unfilled, which differs from sending 0: copy fit 0
  // turns copy fit on with method 12, while no copy fit leaves both settings as they were.
  struct Case {
    const char* name;
    std::int32_t buildState;
    std::optional<std::uint32_t> passSelection;
    std::optional<std::int32_t> copyFit;
    std::optional<std::int32_t> first, last, rangeCode;
    std::int32_t status;
    // Afterwards (before each case: selection 1, copy fit off with method 3, range 9 to 9,
    // range mode 1).
    std::int16_t selection;
    std::uint8_t copyFitOn;
    std::uint16_t method;
    std::int32_t from, to, rangeMode;
  };
  // The rows pin the order of the checks: running build, selection, copy fit, range, range code. A
  // refusal keeps what was taken before it: with copy fit 11 the selection is already 2, and with
  // range code 5 the range 2 to 6 is already stored. Copy fit -1 ends switched off with method 3
  // kept, 7 and 10 are taken as methods, and -2 and 11 are refused. A last record below the first
  // is valid here: 5 to 4 with code 1 gives range mode 3.
  const Case cases[] = {
      {"a build running", 2, 2, 5, 1, 2, 1, kApiBuildRunning, 1, 0, 3, 9, 9, 1},
      {"selection 3", 0, 3, 5, 1, 2, 1, kApiBadPassSelection, 1, 0, 3, 9, 9, 1},
      {"copy fit 11 after the selection", 0, 2, 11, 1, 2, 1, kApiBadCopyFitMethod, 2, 0, 3, 9, 9,
       1},
      {"copy fit -2", 0, {}, -2, 1, 2, 1, kApiBadCopyFitMethod, 1, 0, 3, 9, 9, 1},
      {"a negative first", 0, 0, 0, -1, 2, 1, kApiBadRange, 0, 1, 12, 9, 9, 1},
      {"a negative last", 0, {}, -1, 1, -3, 1, kApiBadRange, 1, 0, 3, 9, 9, 1},
      {"first 0 with a last", 0, {}, 7, 0, 4, 1, kApiBadRange, 1, 1, 7, 9, 9, 1},
      {"last below first", 0, {}, 10, 5, 4, 1, kApiDone, 1, 1, 10, 5, 4, 3},
      {"all records", 0, {}, {}, 0, 0, 2, kApiDone, 1, 0, 3, 0, 0, 5},
      {"a bad range code", 0, {}, {}, 2, 6, 5, kApiBadRangeCode, 1, 0, 3, 2, 6, 1},
      {"nothing given", 0, {}, {}, {}, {}, {}, kApiDone, 1, 0, 3, 9, 9, 1},
  };
  for (const Case& c : cases) {
    Prefs().linkReportScope = 1;
    Prefs().CopyFitOption = 0;
    Prefs().CopyFitMode = 3;
    Prefs().i32_8560 = 1;
    Globals().requestedFrom = Globals().requestedTo = 9;
    GetRunState().apiBuildState = c.buildState;
    // Starts apart from the preference's 1, so the success check below has something to prove:
    // even with nothing given, a successful request must copy the preference's range mode into the
    // run state, turning this 0 into 1. After a refusal the run state's mode is not compared.
    GetRunState().rangeMode = 0;
    Message m;
    if (c.first) m.Arg(1, &*c.first);
    if (c.last) m.Arg(2, &*c.last);
    if (c.rangeCode) m.Arg(5, &*c.rangeCode);
    if (c.copyFit) m.Arg(6, &*c.copyFit);
    if (c.passSelection) m.Arg(7, &*c.passSelection);
    EXPECT_EQ(m.Send(kApiOpSetBuildOptions), c.status) << c.name;
    EXPECT_EQ(Prefs().linkReportScope, c.selection) << c.name;
    EXPECT_EQ(Prefs().CopyFitOption, c.copyFitOn) << c.name;
    EXPECT_EQ(Prefs().CopyFitMode, c.method) << c.name;
    EXPECT_EQ(Globals().requestedFrom, c.from) << c.name;
    EXPECT_EQ(Globals().requestedTo, c.to) << c.name;
    EXPECT_EQ(Prefs().i32_8560, c.rangeMode) << c.name;
    if (c.status == kApiDone) {
      EXPECT_EQ(GetRunState().rangeMode, c.rangeMode) << c.name;
    }
  }
}

TEST_F(ApiSettingsOpsTest, BuildOptionsSetTheRunAndTheOptionBytesAndTellTheCopyFitModule) {
  host::testing::FakeModules modules(test_.session());
  std::vector<std::int32_t> opcodes;
  // The fake answers opcode 907 and records it. The comparison with a list of exactly one entry
  // fails both when the copy fit module is not told and when it is told twice for one request.
  modules.Install(ModuleInterfaceID(kModuleCopyFit)).On(907, [&](ModuleMessage& m) {
    opcodes.push_back(m.opcode);
    return 0;
  });
  const std::int32_t first = 2, last = 3, perPage = 4, copyFit = 6;
  const std::uint8_t header = 0;
  // Five different values, so that two slots swapped on their way to the preferences would be
  // noticed. They travel in A8 to A12 and land at the offsets listed below in that same order, for
  // example 13 from A10 at 18997.
  const std::uint8_t options[5] = {11, 12, 13, 14, 15};
  Message m;
  m.Arg(1, &first).Arg(2, &last).Arg(3, &header).Arg(4, &perPage).Arg(6, &copyFit);
  for (std::size_t i = 0; i < 5; ++i) m.Arg(8 + i, &options[i]);
  EXPECT_EQ(m.Send(kApiOpSetBuildOptions), kApiDone);
  EXPECT_EQ(GetRunState().recordsPerPage, 4);
  EXPECT_EQ(GetRunState().headerOffset, 0);
  EXPECT_EQ(Prefs().recordBaseOne, 0);
  std::size_t i = 0;
  for (std::size_t offset : {8558, 8712, 18997, 18998, 18999})
    EXPECT_EQ(Byte(offset), options[i++]);
  EXPECT_EQ(opcodes, std::vector<std::int32_t>{907});
  // Records per page 0 leave them.
  const std::int32_t zero = 0;
  // The 4 sent by the first request must survive: a 0 in A4 is accepted, with status done, but
  // does not overwrite the stored count.
  EXPECT_EQ(Message().Arg(4, &zero).Send(kApiOpSetBuildOptions), kApiDone);
  EXPECT_EQ(GetRunState().recordsPerPage, 4);
}

// --- Copies and the label sort ----------------------------------------------------------

TEST_F(ApiSettingsOpsTest, RecordCopiesFromTheCallerOrTheDialog) {
  enum class Dialog { kNone, kOK, kCancel, kNotThere };
  struct Case {
    const char* name;
    std::optional<std::uint32_t> copies;
    const char16_t* field;
    Dialog dialog;
    std::int32_t cancelled;
    std::uint32_t copiesAfter;
    const char16_t* fieldAfter;
  };
  // Before each case: 5 copies, no field. The dialog's OK answers 7 copies and its field
  // "Qty" when the case gives a field, else 7 copies alone.
  const Case cases[] = {
      {"fixed copies", 3, nullptr, Dialog::kNone, 0, 3, u""},
      {"a field", 3, u"Price", Dialog::kNone, 0, 0, u"Price"},
      {"an empty field", 2, u"", Dialog::kNone, 0, 2, u""},
      {"nothing given", {}, nullptr, Dialog::kNone, 0, 5, u""},
      {"the dialog's copies", 3, nullptr, Dialog::kOK, 0, 7, u""},
      {"the dialog's field", 3, u"Price", Dialog::kOK, 0, 0, u"Qty"},
      {"cancelled", 3, u"Price", Dialog::kCancel, 1, 0, u"Price"},
      {"no dialog to open", 4, nullptr, Dialog::kNotThere, 1, 4, u""},
  };
  // A field and a fixed count exclude each other: 3 copies sent with "Price" end as 0 copies and
  // "Price", while an empty field leaves the count alone. The caller's values are stored before
  // the dialog comes up, so a cancel, or a dialog that cannot open, keeps them: the last row
  // reports cancelled and still ends with 4 copies.
  for (const Case& c : cases) {
    Globals().apiCopiesPerRecord = 5;
    Globals().apiCopiesField[0] = 0;
    std::optional<host::testing::StandInDialog> dialog;
    std::int32_t shownCopies = -1;
    PMString shownField(u"?");
    if (c.dialog == Dialog::kOK || c.dialog == Dialog::kCancel) {
      const bool withField = c.field != nullptr;
      // The first callback notes what the shared context holds before it overwrites it with the
      // dialog's answer; the second marks the context as cancelled. Both captured variables are
      // declared outside the block because they are read after the request returns.
      dialog.emplace(
          test_.session(), 315,
          [&, withField] {
            shownCopies = recordDuplicationContext.copiesPerRecord;
            shownField = recordDuplicationContext.copiesField;
            recordDuplicationContext.copiesPerRecord = 7;
            recordDuplicationContext.copiesField = withField ? PMString(u"Qty") : PMString();
          },
          [] { recordDuplicationContext.cancelled = 1; });
      user_.Dialog(315, c.dialog == Dialog::kOK ? host::testing::DialogScript().Confirm()
                                                : host::testing::DialogScript().Cancel());
    }
    const std::uint16_t show = c.dialog == Dialog::kNone ? 0 : 1;
    PMString field(c.field ? std::u16string(c.field) : std::u16string());
    std::int32_t cancelled = 9;
    std::uint32_t copiesOut = 9;
    PMString fieldOut(u"old");
    Message m;
    m.Arg(1, &show).Arg(4, &cancelled).Arg(5, &copiesOut).Arg(6, &fieldOut);
    if (c.copies) m.Arg(2, &*c.copies);
    if (c.field) m.Arg(3, &field);
    EXPECT_EQ(m.Send(kApiOpSetRecordCopies), kApiDone) << c.name;
    EXPECT_EQ(cancelled, c.cancelled) << c.name;
    EXPECT_EQ(copiesOut, c.copiesAfter) << c.name;
    EXPECT_EQ(fieldOut, PMString(std::u16string(c.fieldAfter))) << c.name;
    EXPECT_EQ(Globals().apiCopiesPerRecord, c.copiesAfter) << c.name;
    // Both cases with an OK send 3 copies. With "Price" the dialog must see 0, because the field
    // has already displaced the count; without a field it sees 3 and an empty name.
    if (c.dialog == Dialog::kOK) {
      // The dialog opened on the values the caller set.
      EXPECT_EQ(shownCopies, c.field ? 0 : 3) << c.name;
      EXPECT_EQ(shownField, PMString(c.field ? u"Price" : u"")) << c.name;
    }
  }
}

// Gives the label sort its three sources of values: a record stored in the document, the
// preferences at their defaults, and whatever a test sends as the caller.
class ApiLabelSortTest : public ApiSettingsOpsTest {
 protected:
  // The document's own settings: 3 columns, 2 rows, order 1, options 1 and 1.
  void SetUp() override {
    ApiSettingsOpsTest::SetUp();
    // The settings fill the front of a larger record whose remaining bytes stay zero. The whole
    // record is handed over, so the buffer must have the full record size and not just that of the
    // struct.
    const LabelSortSettings stored{3, 2, 1, 1, 1};
    unsigned char record[kLabelSortSettingsSize] = {};
    std::memcpy(record, &stored, sizeof stored);
    ASSERT_EQ(SetDocumentBlockData(doc_.document(), record), 0);
    SetDefaultPrefs(0);
  }
  LabelSortSettings OnDocument() {
    unsigned char record[kLabelSortSettingsSize] = {};
    EXPECT_EQ(GetDocumentLabelSortSettings(doc_.Root(), record), 0);
    LabelSortSettings settings{};
    std::memcpy(&settings, record, sizeof settings);
    return settings;
  }
  // Copies the bytes out instead of casting the address, so neither alignment nor aliasing in the
  // raw block matters. The offset must stay the place where the request stores the settings.
  LabelSortSettings InPrefs() {
    LabelSortSettings settings{};
    std::memcpy(&settings, PrefsBlockBytes() + 26116, sizeof settings);
    return settings;
  }
  host::testing::DocumentBuilder doc_{1};
};

// Compares field by field, so padding bytes cannot make equal settings differ. A field added to
// the settings has to be added here too, or these tests would pass over it.
bool operator==(const LabelSortSettings& a, const LabelSortSettings& b) {
  return a.columns == b.columns && a.rows == b.rows && a.order == b.order &&
         a.padOnLastSheet == b.padOnLastSheet && a.reverse == b.reverse;
}

TEST_F(ApiLabelSortTest, TheCallersValuesLieOverTheDocumentsAndLandInBoth) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> columns, rows, order;
    std::optional<std::uint16_t> option2;
    LabelSortSettings after;
    std::int32_t orderOut;
  };
  // The message counts the order from 1 and the record from 0: order 3 is stored as 2 and reported
  // as 3, and the document's stored 1 is reported as 2. A6 is never sent, so the first option
  // keeps the document's 1 in each row, even in "all given".
  const Case cases[] = {
      {"nothing given", {}, {}, {}, {}, {3, 2, 1, 1, 1}, 2},
      {"all given", 4, 5, 1, 0, {4, 5, 0, 1, 0}, 1},
      {"the order counted from 1", {}, {}, 3, {}, {3, 2, 2, 1, 1}, 3},
  };
  for (const Case& c : cases) {
    // Rewrites the document's record and reloads the default preferences, since the case before
    // stored its result in both. The document itself is a member of the fixture and stays the same
    // through the loop.
    SetUp();
    const UIDRef document = doc_.Root();
    std::int32_t cancelled = 9, columns = 9, rows = 9, order = 9;
    std::uint16_t option1 = 9, option2 = 9;
    Message m;
    m.Arg(1, &document).Arg(8, &cancelled).Arg(9, &columns).Arg(10, &rows).Arg(11, &order);
    m.Arg(12, &option1).Arg(13, &option2);
    if (c.columns) m.Arg(3, &*c.columns);
    if (c.rows) m.Arg(4, &*c.rows);
    if (c.order) m.Arg(5, &*c.order);
    if (c.option2) m.Arg(7, &*c.option2);
    EXPECT_EQ(m.Send(kApiOpLabelSort), kApiDone) << c.name;
    EXPECT_TRUE(OnDocument() == c.after) << c.name;
    EXPECT_TRUE(InPrefs() == c.after) << c.name;
    EXPECT_EQ(cancelled, 0) << c.name;
    EXPECT_EQ(columns, c.after.columns) << c.name;
    EXPECT_EQ(rows, c.after.rows) << c.name;
    EXPECT_EQ(order, c.orderOut) << c.name;
    EXPECT_EQ(option1, c.after.padOnLastSheet) << c.name;
    EXPECT_EQ(option2, c.after.reverse) << c.name;
    TearDown();
  }
}

TEST_F(ApiLabelSortTest, TheDialogStartsFromTheCallersValuesAndOnlyItsOKStores) {
  const LabelSortSettings defaults = InPrefs();
  const UIDRef document = doc_.Root();
  const std::int32_t columns = 6;
  const std::uint16_t show = 1;
  LabelSortSettings shown{};
  host::testing::StandInDialog dialog(
      test_.session(), 314,
      [&] {
        const LabelSortContext& c = labelSortContext;
        shown = {c.resultColumns, c.resultRows, c.resultStartIndex, c.resultFirstOption,
                 c.resultSecondOption};
        labelSortContext.resultRows = 8;
      },
      [] { labelSortContext.cancelled = 1; });

  struct Case {
    const char* name;
    bool confirm;
    std::int32_t cancelled;
    LabelSortSettings stored;
  };
  // The cancelled round has to come first: a confirmed one stores its values in the preferences,
  // and the defaults expected after a cancel would no longer be there.
  for (const Case& c : {Case{"cancelled", false, 1, defaults},
                        Case{"confirmed", true, 0, LabelSortSettings{6, 8, 1, 1, 1}}}) {
    user_.Dialog(314, c.confirm ? host::testing::DialogScript().Confirm()
                                : host::testing::DialogScript().Cancel());
    std::int32_t cancelled = 9, rows = 9;
    EXPECT_EQ(Message()
                  .Arg(1, &document)
                  .Arg(2, &show)
                  .Arg(3, &columns)
                  .Arg(8, &cancelled)
                  .Arg(10, &rows)
                  .Send(kApiOpLabelSort),
              kApiDone)
        << c.name;
    EXPECT_EQ(cancelled, c.cancelled) << c.name;
    EXPECT_TRUE(InPrefs() == c.stored) << c.name;
    EXPECT_EQ(rows, c.stored.rows) << c.name;
  }
  // Columns 6 came from the caller and the other four values from the document. Rows 2 in the
  // round after the cancel also show that the cancel left the document's record alone. The OK then
  // stores the dialog's 8 rows over those 2.
  EXPECT_TRUE(shown == (LabelSortSettings{6, 2, 1, 1, 1}));
  EXPECT_TRUE(OnDocument() == (LabelSortSettings{6, 8, 1, 1, 1}));
  // The caller's values are published only during the call.
  EXPECT_EQ(labelSortContext.columns, nullptr);
}

TEST_F(ApiLabelSortTest, ADialogThatCannotOpenCountsAsCancelled) {
  const UIDRef document = doc_.Root();
  const std::uint16_t show = 1;
  const std::int32_t columns = 6;
  std::int32_t cancelled = 9;
  const LabelSortSettings before = InPrefs();
  EXPECT_EQ(Message()
                .Arg(1, &document)
                .Arg(2, &show)
                .Arg(3, &columns)
                .Arg(8, &cancelled)
                .Send(kApiOpLabelSort),
            kApiDone);
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(InPrefs() == before);
}

TEST_F(ApiSettingsOpsTest, ALabelSortWithoutADocumentIsRefused) {
  // This points into the live block, so the comparison at the end reads the bytes as they are
  // then; the vector holds the copy made before the request. The output is cleared to 0 although
  // the request is refused, so a caller never reads its own old value there.
  const unsigned char* record = PrefsBlockBytes() + 26116;
  const std::vector<unsigned char> before(record, record + kLabelSortSettingsSize);
  const UIDRef none;
  const std::int32_t columns = 6;
  std::int32_t columnsOut = 9;
  EXPECT_EQ(Message().Arg(1, &none).Arg(3, &columns).Arg(9, &columnsOut).Send(kApiOpLabelSort),
            kApiNoDocument);
  EXPECT_EQ(std::vector<unsigned char>(record, record + kLabelSortSettingsSize), before);
  EXPECT_EQ(columnsOut, 0);
}

// --- Run results and messages -----------------------------------------------------------

TEST_F(ApiSettingsOpsTest, RunResultsGiveTheListsCountsAndTheLastError) {
  RunState& run = GetRunState();
  // The last error comes back as the request's own status, so this request has no fixed success
  // code: a status other than done does not mean that the outputs were left unfilled.
  run.lastError = -6100;
  run.warningCodes[0] = 5;
  // First and last of the ten codes: a copy that stops short or starts one place off loses at
  // least one of them.
  run.warningCodes[9] = 6;
  VORAAddDocumentFontEntry(PMString("Arial"), PMString("1"), 0, 0);
  VORAAddOversetFrameEntry(UIDRef(), 1);
  VORAAddOversetFrameEntry(UIDRef(), 2);
  VORAAddOversetTextEntry(UIDRef(), 3, "a", 1);
  std::int32_t fonts = 9, frames = 9, texts = 9;
  std::uint32_t warnings[10];
  EXPECT_EQ(Message()
                .Arg(1, &fonts)
                .Arg(2, &frames)
                .Arg(3, &texts)
                .Arg(4, warnings)
                .Send(kApiOpGetRunResults),
            -6100);
  EXPECT_EQ(fonts, 1);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(warnings[0], 5u);
  EXPECT_EQ(warnings[9], 6u);
}

TEST_F(ApiSettingsOpsTest, RunMessagesWalkTheReportOrderWithACursor) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));
  // In arrival order: frame 11, font Arial, text 12 "a.pdf", frame 13, text 14 "b.pdf".
  VORAAddOversetFrameEntry(frame, 11);
  VORAAddDocumentFontEntry(PMString("Arial"), PMString("1"), 0, 0);
  VORAAddOversetTextEntry(frame, 12, "a.pdf", 5);
  VORAAddOversetFrameEntry(frame, 13);
  VORAAddOversetTextEntry(frame, 14, "b.pdf", 5);

  // The filter selects a kind: 1 for fonts, 2 for overset frames, 3 for overset texts and 0 for
  // everything. The index n counts from 0 among the matches alone, so n 1 with filter 2 is the
  // second frame, number 13, although it is the fourth entry of the list.
  struct Step {
    std::int32_t n, filter;
    std::int32_t status, kind, number;
    const char* text;  // the new string, "(null)" for none
  };
  // The order of the rows matters, because the cursor stays where the previous request left it.
  // They step forward, skip an entry, run past the end, change the filter in mid-list and go back
  // to a smaller n. The answer must depend on n and the filter alone, wherever the cursor was.
  const Step steps[] = {
      {0, 0, kApiDone, 2, 11, "(null)"},
      {1, 0, kApiDone, 1, 0, "Arial"},
      {2, 0, kApiDone, 3, 12, "a.pdf"},
      {4, 0, kApiDone, 3, 14, "b.pdf"},
      {5, 0, kApiNoRunMessage, 0, 0, "(null)"},
      {1, 2, kApiDone, 2, 13, "(null)"},
      {3, 2, kApiNoRunMessage, 0, 0, "(null)"},
      {0, 2, kApiDone, 2, 11, "(null)"},  // n below the matches passed: from the start
      {1, 3, kApiDone, 3, 14, "b.pdf"},
      {0, 1, kApiDone, 1, 0, "Arial"},
      {-1, 0, kApiNoRunMessage, 0, 0, "(null)"},
  };
  for (const Step& s : steps) {
    std::int32_t kind = 9, number = 9;
    unsigned char label[256];
    // Setting the length byte is enough: a label counts as empty when this byte is 0, whatever
    // follows it.
    label[0] = 9;
    UIDRef item;
    char* text = nullptr;
    EXPECT_EQ(Message()
                  .Arg(1, &s.n)
                  .Arg(2, &s.filter)
                  .Arg(3, &kind)
                  .Arg(4, &number)
                  .Arg(5, label)
                  .Arg(6, &item)
                  .Arg(7, &text)
                  .Send(kApiOpGetRunMessage),
              s.status)
        << s.n << "/" << s.filter;
    EXPECT_EQ(kind, s.kind) << s.n << "/" << s.filter;
    EXPECT_EQ(number, s.number) << s.n << "/" << s.filter;
    EXPECT_EQ(Taken(text), s.text) << s.n << "/" << s.filter;
    EXPECT_EQ(label[0], 0) << s.n << "/" << s.filter;  // no scripting module: no labels
    // Frames and texts carry the page item they were found in. Fonts (kind 1) and failed requests
    // (kind 0) must give an invalid reference.
    EXPECT_EQ(item, s.kind >= 2 ? frame : UIDRef()) << s.n << "/" << s.filter;
  }
  // An entry whose list lost it.
  VORAClearOversetTextList();
  const std::int32_t n = 0, texts = 3, frames = 2;
  // The order list still names texts 12 and 14, but their own list is empty now. The request has
  // to treat such an entry like a missing one and answer that there is no message.
  EXPECT_EQ(Message().Arg(1, &n).Arg(2, &texts).Send(kApiOpGetRunMessage), kApiNoRunMessage);
  // Emptying the order list puts the cursor back at its start.
  VORAClearReportOrderList();
  VORAAddOversetFrameEntry(frame, 21);
  std::int32_t number = 0;
  EXPECT_EQ(Message().Arg(1, &n).Arg(2, &frames).Arg(4, &number).Send(kApiOpGetRunMessage),
            kApiDone);
  EXPECT_EQ(number, 21);
}

TEST_F(ApiSettingsOpsTest, TheOutputDocumentsPathComesFromItsDatabaseOrTheTemplate) {
  host::testing::DocumentBuilder doc(1);
  IDataBase* database = doc.database();
  RunState& run = GetRunState();
  const IDFile template_(IDFile::FromUtf8("C:\\jobs\\template.indd"));
  struct Case {
    const char* name;
    bool output;
    const char* sysFile;
    const char* alternateFile;
    bool workingCopy;
    std::int32_t status;
    const char* path;
  };
  // The sources are tried in order: the output document's system file, then its alternate file.
  // Once there is an output document the template is no longer considered, so without either file
  // the answer is "nothing", even with a working copy. The template's path is given just when
  // there is no output document and a working copy exists. The path comes back in a different
  // form: C:\out\a.indd reads as /Volumes/C:/out/a.indd.
  const Case cases[] = {
      {"its system file", true, "C:\\out\\a.indd", "C:\\alt\\b.indd", false, kApiDone,
       "/Volumes/C:/out/a.indd"},
      {"its alternate file", true, "", "C:\\alt\\b.indd", true, kApiDone, "/Volumes/C:/alt/b.indd"},
      {"no file", true, "", "", true, kApiNothing, ""},
      {"the template", false, "", "", true, kApiDone, "/Volumes/C:/jobs/template.indd"},
      {"neither", false, "", "", false, kApiBuildRunning, ""},
  };
  for (const Case& c : cases) {
    database->SetSysFile(IDFile::FromUtf8(c.sysFile));
    database->SetAlternateFile(IDFile::FromUtf8(c.alternateFile));
    run.outputDocument = c.output ? doc.Root() : UIDRef();
    run.templateFile = template_;
    run.tempCopyFile = c.workingCopy ? IDFile::FromUtf8("C:\\temp\\copy.indd") : IDFile();
    // The two failing cases expect an empty path, so the request has to clear this text even when
    // it has nothing to give.
    PMString path(u"old");
    EXPECT_EQ(Message().Arg(1, &path).Send(kApiOpGetOutputDocumentPath), c.status) << c.name;
    EXPECT_EQ(path.GetUtf8String(), c.path) << c.name;
  }
  // The document's file is its database's system file.
  doc.document()->SetFile(IDFile::FromUtf8("C:\\out\\c.indd"));
  EXPECT_EQ(database->GetSysFile(), IDFile::FromUtf8("C:\\out\\c.indd"));
}

// --- Job entries ------------------------------------------------------------------------

TEST_F(ApiSettingsOpsTest, JobEntriesAreKeptInOrderAndReadBackByIndex) {
  // The entry's texts use two forms: A1, A2, A3 and A6 are length-prefixed, while A4 and A5 are
  // zero-terminated. Reading back keeps the order but moves it one slot on, because A1 then holds
  // the index.
  const auto a1 = P("a1"), a3 = P("a3"), a6 = P("a6"), b2 = P("b2");
  const char* a4 = "a4 \xC3\xA9";
  EXPECT_EQ(Message()
                .Arg(1, a1.data())
                .Arg(3, a3.data())
                .Arg(4, a4)
                .Arg(6, a6.data())
                .Send(kApiOpAddJobEntry),
            kApiDone);
  EXPECT_EQ(Message().Arg(2, b2.data()).Arg(5, "b5").Send(kApiOpAddJobEntry), kApiDone);

  struct Case {
    std::optional<std::uint32_t> index;
    std::int32_t status;
    std::string texts[6];
  };
  // Indexes count from 0, so the default of 1 names the second entry. A text that was not given
  // reads back empty. Beyond the end, the length-prefixed outputs are emptied and the two string
  // pointers stay null, so "(null)" marks failure and "" a missing text.
  const Case cases[] = {
      {0, kApiDone, {"a1", "", "a3", "a4 \xC3\xA9", "", "a6"}},
      {{}, kApiDone, {"", "b2", "", "", "b5", ""}},  // no index: 1
      {2, kApiNoJobEntry, {"", "", "", "(null)", "(null)", ""}},
  };
  for (const Case& c : cases) {
    // Filled with "x" so that an emptied output can be told from an untouched one. The two string
    // outputs come back as new blocks that the caller must free, which Taken does.
    std::vector<unsigned char> s0 = P("x"), s1 = P("x"), s2 = P("x"), s5 = P("x");
    char* s3 = nullptr;
    char* s4 = nullptr;
    Message m;
    m.Arg(2, s0.data())
        .Arg(3, s1.data())
        .Arg(4, s2.data())
        .Arg(5, &s3)
        .Arg(6, &s4)
        .Arg(7, s5.data());
    if (c.index) m.Arg(1, &*c.index);
    EXPECT_EQ(m.Send(kApiOpGetJobEntry), c.status);
    EXPECT_EQ(FromP(s0.data()), c.texts[0]);
    EXPECT_EQ(FromP(s1.data()), c.texts[1]);
    EXPECT_EQ(FromP(s2.data()), c.texts[2]);
    EXPECT_EQ(Taken(s3), c.texts[3]);
    EXPECT_EQ(Taken(s4), c.texts[4]);
    EXPECT_EQ(FromP(s5.data()), c.texts[5]);
  }
}

// --- Document passes --------------------------------------------------------------------

TEST_F(ApiSettingsOpsTest, PassOptionsCheckTheSelectionAndCopyFitBeforeTheRange) {
  struct Case {
    const char* name;
    std::uint8_t running;
    std::optional<std::uint32_t> selection;
    std::optional<std::int32_t> copyFit, first, last;
    std::int32_t status;
    std::int16_t selectionAfter;        // 1 before
    std::uint8_t copyFitAfter;          // off before
    std::uint32_t firstPage, lastPage;  // 7 and 8 before
    std::uint8_t cloneWalk;             // 0 before; 1 given
  };
  // Unlike the build options, a bad selection does not stop the copy fit from being taken:
  // selection 3 is refused, yet copy fit 0 is on afterwards. A range needs both ends, so a first
  // page alone changes nothing and is no error, and a backward range such as 3 to 2 is refused.
  // The clone walk switch is sent in each row but is stored just in the last one, together with
  // its range.
  const Case cases[] = {
      {"a pass running", 1, 2, 0, 1, 2, kApiBuildRunning, 1, 0, 7, 8, 0},
      {"selection 3, copy fit taken", 0, 3, 0, 1, 2, kApiBadPassSelection, 1, 1, 7, 8, 0},
      {"copy fit 11", 0, 2, 11, 1, 2, kApiBadCopyFitMethod, 2, 0, 7, 8, 0},
      {"no last page", 0, 0, 0, 1, {}, kApiDone, 0, 1, 7, 8, 0},
      {"a range backwards", 0, {}, {}, 3, 2, kApiBadRange, 1, 0, 7, 8, 0},
      {"a negative first page", 0, {}, {}, -1, 2, kApiBadRange, 1, 0, 7, 8, 0},
      {"a range", 0, 2, -1, 2, 5, kApiDone, 2, 0, 2, 5, 1},
  };
  for (const Case& c : cases) {
    Globals().docPassRunning = c.running;
    Globals().walkFirstPage = 7;
    Globals().walkLastPage = 8;
    Prefs().linkReportScope = 1;
    Prefs().CopyFitOption = 0;
    // Byte 18997 is shared: the build options write it from A10 and the pass options from A5. A
    // change to either request affects the other's setting.
    PrefsBlockBytes()[18997] = 0;
    const std::uint8_t cloneWalk = 1;
    Message m;
    m.Arg(5, &cloneWalk);
    if (c.first) m.Arg(1, &*c.first);
    if (c.last) m.Arg(2, &*c.last);
    if (c.copyFit) m.Arg(3, &*c.copyFit);
    if (c.selection) m.Arg(4, &*c.selection);
    EXPECT_EQ(m.Send(kApiOpSetPassOptions), c.status) << c.name;
    EXPECT_EQ(Prefs().linkReportScope, c.selectionAfter) << c.name;
    EXPECT_EQ(Prefs().CopyFitOption, c.copyFitAfter) << c.name;
    EXPECT_EQ(Globals().walkFirstPage, c.firstPage) << c.name;
    EXPECT_EQ(Globals().walkLastPage, c.lastPage) << c.name;
    EXPECT_EQ(Byte(18997), c.cloneWalk) << c.name;
  }
  Globals().docPassRunning = 0;
}

TEST_F(ApiSettingsOpsTest, PullingTheSelectionSetsUpASingleDocumentPull) {
  EngineGlobals& g = Globals();
  // Each field starts at a value other than the one expected below, so all five checks depend on
  // the request having written it. It takes no arguments.
  g.pullKind = 2;
  g.pullDataSwitch = 0;
  g.batchRequested = 1;
  g.reportModeSwitch = 1;
  Prefs().docPassBatchMode = 1;
  EXPECT_EQ(Message().Send(kApiOpPullSelection), kApiDone);
  EXPECT_EQ(g.pullKind, 1);
  EXPECT_EQ(g.pullDataSwitch, 1);
  EXPECT_EQ(g.batchRequested, 0);
  EXPECT_EQ(g.reportModeSwitch, 0);
  EXPECT_EQ(Prefs().docPassBatchMode, 0);
}

// --- Preference groups ------------------------------------------------------------------

TEST_F(ApiSettingsOpsTest, GeneralFlagsGoToTheirBytesAndBack) {
  // The position in this list is the slot: A1 goes to 19001 and A12 to 19564. Some bytes have
  // other writers as well: 8558 is also set by A8 of the build options and 19542 by A1 of the
  // panel flags.
  const std::size_t offsets[] = {19001, 3129,  3139,  8558,  8557,  18972,
                                 8549,  18971, 22056, 19000, 19542, 19564};
  std::uint8_t in[12], out[12];
  Message set, get;
  for (std::size_t i = 0; i < 12; ++i) {
    // Values 1 to 12 keep the slots apart and show that a flag is stored as the byte it was given,
    // not reduced to 0 or 1.
    in[i] = static_cast<std::uint8_t>(i + 1);
    out[i] = 99;
    set.Arg(i + 1, &in[i]);
    get.Arg(i + 1, &out[i]);
  }
  EXPECT_EQ(set.Send(kApiOpSetGeneralFlags), kApiDone);
  EXPECT_EQ(get.Send(kApiOpGetGeneralFlags), kApiDone);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(Byte(offsets[i]), in[i]) << offsets[i];
    EXPECT_EQ(out[i], in[i]) << offsets[i];
  }
}

TEST_F(ApiSettingsOpsTest, NamingOptionsMapTheirSwitchesAndRefuseALongSeparator) {
  const std::uint8_t on = 1, off = 0, b8713 = 4;
  const auto separator = P("-+-");
  EXPECT_EQ(Message()
                .Arg(1, &on)
                .Arg(2, &on)
                .Arg(3, &off)
                .Arg(4, &b8713)
                .Arg(5, separator.data())
                .Arg(6, &on)
                .Send(kApiOpSetNamingOptions),
            kApiDone);
  // The switches are stored as 1 or 2, and not all the same way round. A2 on gives 1 and A3 off
  // gives 2, but A6 on gives 2. Reading back undoes this, so the caller gets 1, 0 and 1 again.
  PrefsBlock& prefs = Prefs();
  EXPECT_EQ(prefs.MarkMissingPictures, 1);
  EXPECT_EQ(prefs.u16_8708, 1);
  EXPECT_EQ(prefs.u16_8710, 2);
  EXPECT_EQ(prefs.u8_8713, 4);
  EXPECT_EQ(FromP(prefs.str_8714), "-+-");
  EXPECT_EQ(prefs.u16_8718, 2);

  // Three characters fit and four are refused. The length is checked before anything is stored, so
  // the switch sent as off in A1 of the same request must not take effect.
  const auto longer = P("abcd");
  EXPECT_EQ(Message().Arg(1, &off).Arg(5, longer.data()).Send(kApiOpSetNamingOptions),
            kApiSeparatorTooLong);
  EXPECT_EQ(prefs.MarkMissingPictures, 1);
  EXPECT_EQ(FromP(prefs.str_8714), "-+-");

  std::uint8_t out[5] = {9, 9, 9, 9, 9};
  PMString text;
  EXPECT_EQ(Message()
                .Arg(1, &out[0])
                .Arg(2, &out[1])
                .Arg(3, &out[2])
                .Arg(4, &out[3])
                .Arg(5, &text)
                .Arg(6, &out[4])
                .Send(kApiOpGetNamingOptions),
            kApiDone);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{1, 1, 0, 4, 1}));
  EXPECT_EQ(text, PMString(u"-+-"));
}

TEST_F(ApiSettingsOpsTest, OutputNamingChecksItsValuesInOrder) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> code;
    const char* extension;  // null: not given
    std::optional<std::int32_t> pages;
    const char* affix;
    std::int32_t status;
    // Afterwards (before each case: PDF ".pdf", affix "_" after, no page limit off with 100
    // pages, affix position 2 (after) and the case gives position 1 (before)).
    const char* pdfExtension;
    const char* affixAfter;
    std::uint8_t noLimit;
    std::int32_t perFile;
  };
  // Checks run in the order extension, affix, pages, and a failure stops the later ones. An
  // extension error keeps affix "_" and 100 pages; an affix error keeps the pages; a page error
  // comes after the affix, which is then already "#". The limits show at their edges: five
  // characters with the dot pass and six fail, 250 pages pass and 251 fail. 0 pages switches the
  // limit off and leaves the stored 100 alone.
  const Case cases[] = {
      {"an extension for PDF", 3, ".pdfx", 250, "#", kApiDone, ".pdfx", "#", 0, 250},
      {"six characters", 3, ".pdfxy", 20, "#", kApiExtensionTooLong, ".pdf", "_", 0, 100},
      {"an empty extension", 3, "", 20, "#", kApiEmptyExtension, ".pdf", "_", 0, 100},
      {"no extension", 3, nullptr, 20, "#", kApiEmptyExtension, ".pdf", "_", 0, 100},
      {"an unknown code", 9, ".x", 20, "#", kApiNoSuchFormatCode, ".pdf", "_", 0, 100},
      {"code 0 with an extension", 0, ".x", 20, "#", kApiExtensionWithoutCode, ".pdf", "_", 0, 100},
      {"no code with an extension",
       {},
       ".x",
       20,
       "#",
       kApiExtensionWithoutCode,
       ".pdf",
       "_",
       0,
       100},
      {"an affix of four", {}, nullptr, 20, "####", kApiAffixTooLong, ".pdf", "_", 0, 100},
      {"251 pages", {}, nullptr, 251, "#", kApiPagesPerFileTooMany, ".pdf", "#", 0, 100},
      {"negative pages", {}, nullptr, -1, "#", kApiPagesPerFileTooMany, ".pdf", "#", 0, 100},
      {"no page limit", {}, nullptr, 0, "#", kApiDone, ".pdf", "#", 1, 100},
  };
  for (const Case& c : cases) {
    // Restores ".pdf" and "_" after a case that changed them. The three fields below are then set
    // by hand to values that differ from what the cases send.
    SetDefaultPrefs(0);
    PrefsBlock& prefs = Prefs();
    prefs.u8_8692 = 0;
    prefs.i32_8696 = 100;
    prefs.u16_8686 = 2;
    const std::uint8_t before = 0;
    const auto extension = P(c.extension ? c.extension : "");
    const auto affix = P(c.affix);
    Message m;
    m.Arg(3, &before).Arg(4, affix.data());
    if (c.code) m.Arg(1, &*c.code);
    if (c.extension) m.Arg(2, extension.data());
    if (c.pages) m.Arg(5, &*c.pages);
    EXPECT_EQ(m.Send(kApiOpSetOutputNaming), c.status) << c.name;
    // The affix position is taken whatever went wrong before it.
    EXPECT_EQ(prefs.u16_8686, 1) << c.name;
    // The format codes count from 1 and the table from 0, so code 3 is found in entry 2.
    EXPECT_EQ(FromP(prefs.outputFormatExtensions[2].extension), c.pdfExtension) << c.name;
    EXPECT_EQ(FromP(prefs.str_8688), c.affixAfter) << c.name;
    EXPECT_EQ(prefs.u8_8692, c.noLimit) << c.name;
    EXPECT_EQ(prefs.i32_8696, c.perFile) << c.name;
  }
}

TEST_F(ApiSettingsOpsTest, OutputNamingReadsBackWithTheInvertedOption) {
  const std::int32_t pdf = 3, pages = 40;
  const std::uint8_t after = 1;
  // These go to A6 to A10. The last one is the inverted option: 0 sent is stored as 1 in byte 8706
  // and reads back as 0, so code that reads the byte directly sees the opposite of what the caller
  // sent.
  const std::uint8_t options[5] = {1, 2, 3, 4, 0};
  const auto affix = P("~");
  Message set;
  set.Arg(1, &pdf).Arg(3, &after).Arg(4, affix.data()).Arg(5, &pages);
  for (std::size_t i = 0; i < 5; ++i) set.Arg(6 + i, &options[i]);
  const auto extension = P(".pd");
  set.Arg(2, extension.data());
  EXPECT_EQ(set.Send(kApiOpSetOutputNaming), kApiDone);
  EXPECT_EQ(Byte(8706), 1);  // kept inverted

  PMString ext, affixOut;
  std::uint8_t afterOut = 9;
  std::int32_t pagesOut = 9;
  std::uint8_t out[5];
  Message get;
  get.Arg(1, &pdf).Arg(2, &ext).Arg(3, &afterOut).Arg(4, &affixOut).Arg(5, &pagesOut);
  for (std::size_t i = 0; i < 5; ++i) get.Arg(6 + i, &out[i]);
  EXPECT_EQ(get.Send(kApiOpGetOutputNaming), kApiDone);
  EXPECT_EQ(ext, PMString(u".pd"));
  EXPECT_EQ(afterOut, 1);
  EXPECT_EQ(affixOut, PMString(u"~"));
  EXPECT_EQ(pagesOut, 40);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 0}));
  // A code that the table lacks; no code gives no extension.
  const std::int32_t unknown = 9, none = 0;
  EXPECT_EQ(Message().Arg(1, &unknown).Arg(2, &ext).Send(kApiOpGetOutputNaming),
            kApiNoSuchFormatCode);
  EXPECT_EQ(ext, PMString());
  // With the limit switched off, the answer is 0 pages although 40 is still stored. This mirrors
  // the setter, where 0 pages means no limit.
  Prefs().u8_8692 = 1;
  EXPECT_EQ(Message().Arg(1, &none).Arg(2, &ext).Arg(5, &pagesOut).Send(kApiOpGetOutputNaming),
            kApiDone);
  EXPECT_EQ(ext, PMString());
  EXPECT_EQ(pagesOut, 0);
}

TEST_F(ApiSettingsOpsTest, SubstitutionTextsGoToTheirSetsAndKeepTheirSwitches) {
  PrefsBlock& prefs = Prefs();
  // Empties the texts and gives the switches a recognisable 7, so the checks below can tell which
  // entries were written and that the request changed texts without touching a switch.
  for (auto& set : prefs.substitutionTexts) {
    for (auto& entry : set.entries) {
      entry.enabled = 7;
      entry.text[0] = 0;
    }
  }
  const auto t1 = P("none"), t2 = P("no picture"), t3 = P("no article"), t4 = P("eof"),
             t5 = P("pad");
  EXPECT_EQ(Message()
                .Arg(1, t1.data())
                .Arg(2, t2.data())
                .Arg(3, t3.data())
                .Arg(4, t4.data())
                .Arg(5, t5.data())
                .Send(kApiOpSetSubstitutionTexts),
            kApiDone);
  // Five texts spread over two sets: A1, A4 and A5 go to entries 0, 4 and 5 of both, while A2 and
  // A3 share index 3 but differ in set, "no picture" for pictures and "no article" for texts.
  // Entry 1 has no slot in this request and must stay empty.
  const auto& text = prefs.substitutionTexts[kTextLinkSubstitutions].entries;
  const auto& picture = prefs.substitutionTexts[kPictureLinkSubstitutions].entries;
  EXPECT_EQ(FromP(text[0].text), "none");
  EXPECT_EQ(FromP(picture[0].text), "none");
  EXPECT_EQ(FromP(text[3].text), "no article");
  EXPECT_EQ(FromP(picture[3].text), "no picture");
  EXPECT_EQ(FromP(text[4].text), "eof");
  EXPECT_EQ(FromP(picture[4].text), "eof");
  EXPECT_EQ(FromP(text[5].text), "pad");
  EXPECT_EQ(FromP(picture[5].text), "pad");
  EXPECT_EQ(FromP(text[1].text), "");
  EXPECT_EQ(text[0].enabled, 7);

  PMString out[5];
  Message get;
  for (std::size_t i = 0; i < 5; ++i) get.Arg(i + 1, &out[i]);
  EXPECT_EQ(get.Send(kApiOpGetSubstitutionTexts), kApiDone);
  const char* expected[] = {"none", "no picture", "no article", "eof", "pad"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i].GetUtf8String(), expected[i]);
}

TEST_F(ApiSettingsOpsTest, PanelFlagsSetTheByteAndTheTaggedTextOption) {
  const std::uint8_t b = 3, newLine = 1;
  EXPECT_EQ(Message().Arg(1, &b).Arg(2, &newLine).Send(kApiOpSetPanelFlags), kApiDone);
  EXPECT_EQ(Byte(19542), 3);
  EXPECT_EQ(Globals().taggedNewLineAsReturn, 1);
}

class ApiAssetFoldersTest : public ApiSettingsOpsTest {
 protected:
  // A folder of the test's user folder, made on the disk.
  IDFile Folder(const std::string& name) {
    // The folder is really created, because the request refuses a path at which no folder exists.
    // The returned file keeps the engine's form of the path, and the disk gets the native one.
    const std::string path = "C:\\assets\\" + name;
    std::filesystem::create_directories(source_test::Native(path));
    return IDFile::FromUtf8(path);
  }
  std::vector<std::string> Listed() {
    // The list starts with a stale entry, so a request that appended to it instead of replacing it
    // would be caught in each comparison.
    std::vector<PMString> folders{PMString(u"old")};
    EXPECT_EQ(Message().Arg(5, &folders).Send(kApiOpGetAssetSearchOptions), kApiDone);
    std::vector<std::string> listed;
    for (const PMString& f : folders) listed.push_back(f.GetUtf8String());
    return listed;
  }
  std::int32_t Add(const IDFile* folder, std::uint8_t flag = 1) {
    // A null folder leaves A1 empty, which sends the flag alone. The flag reaches byte 8722, and
    // the tests read that byte to see whether the request took effect.
    return Message().Arg(1, folder).Arg(2, &flag).Send(kApiOpAddAssetSearchFolder);
  }
};

TEST_F(ApiAssetFoldersTest, FoldersFillTheFirstFreeSlotOnceEach) {
  EXPECT_EQ(Message().Send(kApiOpClearAssetSearchFolders), kApiDone);
  const IDFile a = Folder("a"), b = Folder("b");
  source_test::WriteNative("C:\\assets\\file.txt", "x");
  const IDFile file = IDFile::FromUtf8("C:\\assets\\file.txt");
  const IDFile missing = IDFile::FromUtf8("C:\\assets\\missing");
  // Deep enough that its path does not fit a slot of 1,024 bytes.
  std::string deep = "C:\\assets";
  // Five levels of 221 bytes each, added to the 9 of "C:\assets", make 1,114 bytes. The folder
  // exists on the disk, so its length is the one thing left to refuse it for.
  for (int i = 0; i < 5; ++i) deep += "\\" + std::string(220, 'd');
  std::filesystem::create_directories(source_test::Native(deep));
  const IDFile tooLong = IDFile::FromUtf8(deep);

  struct Case {
    const char* name;
    const IDFile* folder;
    std::int32_t status;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"a folder", &a, kApiDone, {"C:\\assets\\a"}},
      {"a second one", &b, kApiDone, {"C:\\assets\\a", "C:\\assets\\b"}},
      {"one held already", &a, kApiDone, {"C:\\assets\\a", "C:\\assets\\b"}},
      {"a file", &file, kApiNoSuchFolder, {"C:\\assets\\a", "C:\\assets\\b"}},
      {"a missing folder", &missing, kApiNoSuchFolder, {"C:\\assets\\a", "C:\\assets\\b"}},
      {"a path longer than a slot", &tooLong, kApiNoSuchFolder, {"C:\\assets\\a", "C:\\assets\\b"}},
      {"flags alone", nullptr, kApiDone, {"C:\\assets\\a", "C:\\assets\\b"}},
  };
  // The rows build on one another: the slots are not cleared between them, so "one held already"
  // finds the folder added by the first row and must not list it twice. The flag byte, however, is
  // reset for each row, to show that a refused folder leaves the flag unchanged as well.
  for (const Case& c : cases) {
    PrefsBlockBytes()[8722] = 0;
    EXPECT_EQ(Add(c.folder), c.status) << c.name;
    EXPECT_EQ(Listed(), c.listed) << c.name;
    EXPECT_EQ(Byte(8722), c.status == kApiDone ? 1 : 0) << c.name;
  }
}

TEST_F(ApiAssetFoldersTest, AnEleventhFolderIsRefusedAndClearingEmptiesAll) {
  EXPECT_EQ(Message().Send(kApiOpClearAssetSearchFolders), kApiDone);
  for (int i = 0; i < 10; ++i) {
    const IDFile folder = Folder(std::to_string(i));
    ASSERT_EQ(Add(&folder), kApiDone);
  }
  PrefsBlockBytes()[8722] = 0;
  const IDFile eleventh = Folder("10");
  EXPECT_EQ(Add(&eleventh), kApiFoldersFull);
  EXPECT_EQ(Byte(8722), 0);  // nothing else changes
  EXPECT_EQ(Listed().size(), 10u);
  // With the ten slots taken, a folder that is already held is still accepted, so the search for a
  // match has to come before the search for a free slot.
  const IDFile held = Folder("9");
  EXPECT_EQ(Add(&held), kApiDone);  // already in a slot

  // All four option bytes are switched on first, so the zeros read back at the end prove that
  // clearing the folders resets the options too.
  for (std::size_t offset : {8720, 8721, 8722, 8723}) PrefsBlockBytes()[offset] = 1;
  EXPECT_EQ(Message().Send(kApiOpClearAssetSearchFolders), kApiDone);
  EXPECT_TRUE(Listed().empty());
  std::uint8_t flags[4] = {9, 9, 9, 9};
  EXPECT_EQ(Message()
                .Arg(1, &flags[0])
                .Arg(2, &flags[1])
                .Arg(3, &flags[2])
                .Arg(4, &flags[3])
                .Send(kApiOpGetAssetSearchOptions),
            kApiDone);
  EXPECT_EQ(std::vector<std::uint8_t>(flags, flags + 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
