#include "core/record_fetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/plugin_entry.h"
#include "data/fetch.h"
#include "dialogs/verify_data_file_dialog.h"
#include "host/session/plugin_loader.h"
#include "links/link_record.h"
#include "tests/data/source_fixture.h"

namespace {

using host::AlertKind;
using host::testing::DialogScript;
using source_test::SetSlot;
using source_test::Text;

const std::string kData =
    "K1,Apple,1.00\r\n"
    "K2,Pear,\r\n"
    "K3,xABy, 12 \r\n"
    "K4,Fig,0\r\n"
    "K5,Lime,word";

struct Fetched {
  std::int16_t err = 0;
  std::uint16_t state = 0;
  std::optional<std::string> value;
  std::uint8_t mayUpdate = 9;
  std::int32_t recordNumber = 0;
};

class RecordFetchTest : public source_test::SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    for (auto& set : Prefs().substitutionTexts) {
      for (auto& entry : set.entries) entry.enabled = 0;
    }
    Prefs().verifyDataFile = 0;
  }

  void Substitute(int entry, const std::string& text, bool enabled = true, int kind = 0) {
    SubstitutionEntry& e = Prefs().substitutionTexts[kind].entries[entry];
    e.enabled = enabled ? 1 : 0;
    SetSlot(e.text, text);
  }

  OpenSourceRecord* Source() {
    if (!source_) source_ = OpenData(WriteData(kData));
    return source_;
  }

  Fetched Fetch(dbLinkRec& link, std::int32_t record, std::uint16_t kind = kTextLinkKind,
                std::uint16_t state = kFetchPresent) {
    Fetched out;
    out.state = state;
    out.recordNumber = record;
    void* data = nullptr;
    std::uint32_t length = 0;
    ExtractionRecord* extraction = nullptr;
    StyleRecord* style = nullptr;
    out.err = FetchRecordLinkData(definition_, Source(), &link, kind, 0, nullptr, &data, &length,
                                  &out.state, &out.mayUpdate, &extraction, &style,
                                  &out.recordNumber, nullptr, 0);
    if (data) out.value = std::string(static_cast<const char*>(data), length);
    DisposePtr(data);
    return out;
  }

  static dbLinkRec Link(const std::string& extraction, const std::string& key = "") {
    dbLinkRec link;
    ClearLinkRecord(&link);
    SetSlot(link.extractionRecord, extraction);
    SetSlot(link.key, key);
    return link;
  }

  OpenSourceRecord* source_ = nullptr;
};

TEST_F(RecordFetchTest, ANameTheDefinitionLacksIsABadTag) {
  AddStyle("Euro");
  struct Case {
    const char* what;
    std::string extraction;
    std::string criteria;
    std::string style;
    bool textOn;
    std::uint16_t state;
    std::optional<std::string> value;
  };
  const std::vector<Case> cases = {
      {"all names found", "Name", "", "Euro", true, kFetchPresent, "Apple"},
      {"a missing style, text on", "Name", "", "Dollar", true, kFetchBadTag, "<bad>"},
      {"a missing style, text off", "Name", "", "Dollar", false, kFetchBadTag, std::nullopt},
      {"a missing criteria", "Name", "Nope", "", true, kFetchBadTag, "<bad>"},
      {"a missing extraction record", "Nope", "", "", true, kFetchBadTag, "<bad>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Substitute(kSubstitutionBadTag, "<bad>", c.textOn);
    dbLinkRec link = Link(c.extraction);
    SetSlot(link.searchCriteria, c.criteria);
    SetSlot(link.styleRecord, c.style);
    Fetched f = Fetch(link, 0);
    EXPECT_EQ(f.err, 0);
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(f.value, c.value);
  }
}

TEST_F(RecordFetchTest, TheRemapTablePicksTheRecordAndSkippedPositionsTakeTheStackPad) {
  Substitute(kSubstitutionStackPad, "<pad>", false);  // used even when it is off
  RecordList& table = RecordRemapTable();
  for (std::int32_t entry : {3, kSkippedRecord, 0})
    ASSERT_TRUE(AppendRecordListEntry(&table, entry));
  // recordBaseOne: record numbers 1, 2 and 3 are the table's positions 0, 1 and 2, and an
  // entry comes back with the base added.
  dbLinkRec link = Link("Name");
  EXPECT_EQ(Fetch(link, 1).value, "Lime");
  Fetched skipped = Fetch(link, 2);
  EXPECT_EQ(skipped.state, kFetchPresent);
  EXPECT_EQ(skipped.value, "<pad>");
  EXPECT_EQ(Fetch(link, 3).value, "Pear");
  // Past the table the number stands as it is.
  EXPECT_EQ(Fetch(link, 0).value, "Apple");
  EXPECT_EQ(Fetch(link, 5).state, kFetchNoMatch);
}

TEST_F(RecordFetchTest, ARecordFoundByKeyComesBackAsTheRecordUsed) {
  dbLinkRec link = Link("Name", "K2");
  Fetched f = Fetch(link, -1);
  EXPECT_EQ(f.value, "Pear");
  EXPECT_EQ(f.recordNumber, 1);
  EXPECT_EQ(Text(link.key), "K2");  // the link keeps its key

  // A state the caller already holds is not fetched over.
  Fetched held = Fetch(link, -1, kTextLinkKind, kFetchNoMatch);
  EXPECT_EQ(held.state, kFetchNoMatch);
  EXPECT_EQ(held.value, std::nullopt);
}

// What the module sources' placeholders are made of.
TEST_F(RecordFetchTest, TheRequestOfALinkCarriesItsNamesAndNotesAndACopyOfItsKey) {
  dbLinkRec link = Link("Name", "K2");
  SetSlot(link.searchCriteria, "ByRegion");
  SetSlot(link.styleRecord, "Euro");
  SetSlot(link.m1, "n1");
  SetSlot(link.m3, "n3");
  Str255 key;
  std::memset(key, 0xAB, sizeof key);
  LinkFetchRequest request;
  MakeLinkFetchRequest(link, definition_, 4, kPictureLinkKind, key, &request);
  EXPECT_EQ(request.recordNumber, 4);
  EXPECT_EQ(request.linkKind, kPictureLinkKind);
  EXPECT_EQ(request.key, key);
  EXPECT_EQ(Text(key), "K2");
  EXPECT_EQ(key[sizeof key - 1], 0);
  EXPECT_EQ(request.searchCriteriaNamed, 1);
  EXPECT_EQ(request.definitionName, definition_->body.name);
  EXPECT_EQ(Text(request.extractionRecordName), "Name");
  EXPECT_EQ(Text(request.searchCriteriaName), "ByRegion");
  EXPECT_EQ(Text(request.styleRecordName), "Euro");
  EXPECT_EQ(Text(request.notes1), "n1");
  EXPECT_EQ(Text(request.notes2), "");
  EXPECT_EQ(Text(request.notes3), "n3");
  EXPECT_EQ(request.documentName, nullptr);
  EXPECT_EQ(request.labelTree, nullptr);

  link.searchCriteria[0] = 0;
  MakeLinkFetchRequest(link, nullptr, 0, kTextLinkKind, key, &request);
  EXPECT_EQ(request.searchCriteriaNamed, 0);
  EXPECT_EQ(request.definitionName, nullptr);
}

TEST_F(RecordFetchTest, AValueTheCallerStillHoldsIsFreedBeforeItIsReplaced) {
  Substitute(kSubstitutionStackPad, "<pad>");
  ASSERT_TRUE(AppendRecordListEntry(&RecordRemapTable(), kSkippedRecord));
  Source();
  for (std::int32_t record : {0, 1}) {  // a fetch, then the stack pad of the skipped record
    SCOPED_TRACE(record);
    dbLinkRec link = Link("Name");
    void* data = NewPtr(16);
    std::uint32_t length = 16;
    std::uint16_t state = kFetchPresent;
    ExtractionRecord* extraction = nullptr;
    StyleRecord* style = nullptr;
    std::int32_t number = record;
    const std::size_t before = test_.memory().LiveBlocks();
    ASSERT_EQ(
        FetchRecordLinkData(definition_, Source(), &link, kTextLinkKind, 0, nullptr, &data, &length,
                            &state, nullptr, &extraction, &style, &number, nullptr, 0),
        0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(test_.memory().LiveBlocks(), before);  // the new value took the old one's place
    DisposePtr(data);
  }
}

TEST_F(RecordFetchTest, ALinkKindWithoutASubstitutionSetGetsNoText) {
  Substitute(kSubstitutionBadTag, "<bad>");
  Substitute(kSubstitutionBadTag, "<bad picture>", true, 1);
  dbLinkRec link = Link("Nope");
  EXPECT_EQ(Fetch(link, 0, kPictureLinkKind).value, "<bad picture>");
  Fetched other = Fetch(link, 0, 2);
  EXPECT_EQ(other.state, kFetchBadTag);
  EXPECT_EQ(other.value, std::nullopt);
}

TEST_F(RecordFetchTest, ALockedLinkOrExtractionRecordMayNotTakeTheValue) {
  struct Case {
    std::uint8_t lk;
    std::uint8_t locked;
    std::uint8_t mayUpdate;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.lk) + std::to_string(c.locked));
    name_->locked = c.locked;
    dbLinkRec link = Link("Name");
    link.lk = c.lk;
    EXPECT_EQ(Fetch(link, 0).mayUpdate, c.mayUpdate);
  }
}

TEST_F(RecordFetchTest, ANamedFieldReadsAsAWholeNumberOfOneOrMore) {
  struct Case {
    std::string field;
    std::int32_t record;
    std::uint16_t next;
    std::int16_t result;
    std::int32_t number;
  };
  const std::vector<Case> cases = {
      {"Price", 2, 0, 0, 12},  // " 12 "
      {"Price", 1, 1, 0, 12},  // the record after 1
      {"Price", 3, 0, 1, -1},  // "0"
      {"Price", 4, 0, 1, -1},  // "word"
      {"Price", 1, 0, 1, -1},  // empty
      {"Name", 0, 0, 1, -1},   // "Apple"
      {"", 2, 0, 1, -1},       // no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " " + std::to_string(c.record));
    std::int32_t number = -1;
    std::uint16_t state = 0;
    EXPECT_EQ(FetchLinkDataByNameForRecord(definition_, Source(), PMString(c.field), c.record,
                                           c.next, &number, &state),
              c.result);
    EXPECT_EQ(number, c.number);
  }
  Globals().errorWord = 5;
  std::int32_t number = -1;
  std::uint16_t state = 0;
  EXPECT_EQ(
      FetchLinkDataByNameForRecord(definition_, Source(), PMString("Price"), 2, 0, &number, &state),
      1);
  Globals().errorWord = 0;
}

TEST_F(RecordFetchTest, LinkListsAreEvaluatedRecordByRecordUntilOneFails) {
  Source();
  const std::vector<LinkListEntry> list = {
      {{PMString("Name"), PMString()}, {PMString("Price"), PMString()}},
      {{PMString("Name"), PMString()}},
  };
  std::vector<LinkListResult> results;
  std::int32_t stop = 99;
  EXPECT_EQ(EvaluateLinkListForRecords(list, 0, 2, &results, &stop, 0), 0);
  EXPECT_EQ(stop, 0);
  std::vector<std::string> texts;
  for (const LinkListResult& r : results) {
    texts.push_back(std::to_string(r.recordNumber) + ":" + r.text.GetUtf8String());
  }
  EXPECT_THAT(texts, ::testing::ElementsAre("0:Apple1.00", "0:Apple", "1:Pear", "1:Pear"));

  results.clear();
  EXPECT_EQ(EvaluateLinkListForRecords(list, 4, 9, &results, &stop, 0), 0);
  EXPECT_EQ(stop, static_cast<std::int16_t>(kFetchNoMatch));  // record 5 lies past the data
  EXPECT_EQ(results.size(), 2u);

  EXPECT_EQ(EvaluateLinkListForRecords(list, 0, 2, nullptr, &stop, 17), 17);
}

TEST_F(RecordFetchTest, TheCurrentDataFileIsNamedByItsFileName) {
  PMString name;
  GetCurrentDataFileName(name);
  EXPECT_TRUE(name.IsEmpty());  // no source yet

  SetIndexPath("");
  ASSERT_NE(OpenData(WriteData(kData, "Customers2021.txt")), nullptr);
  GetCurrentDataFileName(name);
  EXPECT_EQ(name.GetUtf8String(), "Customers2021.txt");
  Str255 shortName;
  GetCurrentDataFileShortName(shortName);
  EXPECT_EQ(Text(shortName), "Custome");

  char* path = nullptr;
  Str255 odbc;
  Str255 http;
  EXPECT_EQ(GetDataSourceLocation(nullptr, &path, odbc, http, PStr("Prices"), 0), 0);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), "C:\\data\\Customers2021.txt");
  EXPECT_EQ(odbc[0], 0);
  EXPECT_EQ(http[0], 0);
  DisposePtr(path);

  // A source that is not current has no name.
  Touch("C:\\data\\Customers2021.txt");
  GetCurrentDataFileName(name);
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(RecordFetchTest, TheActiveDefinitionDependsOnTheDocumentPass) {
  SetSlot(Globals().docSettings.docDefName, "Doc Def");
  SetSlot(Prefs().passDefName, "Pass Def");
  EXPECT_EQ(Text(GetActiveDbDefName()), "Prices");
  Globals().batchRequested = 1;
  Prefs().passUseDocumentDef = 1;
  EXPECT_EQ(Text(GetActiveDbDefName()), "Doc Def");
  Prefs().passUseDocumentDef = 0;
  EXPECT_EQ(Text(GetActiveDbDefName()), "Pass Def");
  Globals().batchRequested = 0;
}

TEST_F(RecordFetchTest, CountingTheCurrentSourceSkipsItsEmptyLastRecord) {
  SetIndexPath("");
  std::uint32_t count = 9;
  std::int16_t state = 9;
  EXPECT_EQ(CountCurrentDataRecords(1, &count, &state), 0);
  EXPECT_EQ(state, kSourceNotChosen);
  EXPECT_EQ(count, 0u);
  const std::string data = WriteData("A,1\r\nB,2\r\n");
  EXPECT_EQ(CountCurrentDataRecords(0, &count, &state, data.c_str()), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(count, 2u);
}

TEST_F(RecordFetchTest, ThePictureSearchFolderIsHandedOutAsACopy) {
  PictureSearch& search = definition_->body.pictureSearch;
  search.enable = 1;
  search.subDirs = 1;
  std::memcpy(search.searchPath, "C:\\Pictures", 12);
  char* path = nullptr;
  std::uint8_t sub = 0;
  std::uint8_t enabled = 0;
  EXPECT_EQ(GetDbDefPictureSearchPath(definition_, &path, &sub, &enabled, 0), 0);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), "C:\\Pictures");
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(enabled, 1);
  DisposePtr(path);
}

class LocateRecordsTest : public RecordFetchTest {
 public:
  void SetUp() override {
    RecordFetchTest::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    Source();
  }
  std::int32_t Locate(const std::string& name, std::int16_t mode, const std::string& text,
                      std::uint8_t header, std::string* result, std::int16_t* state) {
    PMString out;
    const std::int32_t n =
        LocateFilteredRecords(PStr(name), mode, PMString(text), header, out, state);
    *result = out.GetUtf8String();
    return n;
  }
};

TEST_F(LocateRecordsTest, RecordsAreFoundByTheStateOrTheTextOfTheirField) {
  struct Case {
    const char* what;
    std::string field;
    std::int16_t mode;
    std::string text;
    std::uint8_t header;
    std::int32_t count;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"empty prices", "Price", kLocateEmpty, "", 0, 1, "2"},
      {"filled prices", "Price", kLocateFilled, "", 0, 4, "1,3-5"},
      {"names holding ab", "Name", kLocateContains, "ab", 0, 1, "3"},
      {"names holding i, first record a header", "Name", kLocateContains, "I", 1, 2, "3,4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string result;
    std::int16_t state = 9;
    EXPECT_EQ(Locate(c.field, c.mode, c.text, c.header, &result, &state), c.count);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(state, 0);
  }
}

TEST_F(LocateRecordsTest, EachFailureHasItsOwnAlert) {
  std::string result;
  std::int16_t state = 0;
  user_.PressButton(AlertKind::kError, 1, "The variable link name is empty.");
  EXPECT_EQ(Locate("", kLocateFilled, "", 0, &result, &state), 0);
  user_.PressButton(AlertKind::kError, 1, "The specified variable link name was not found.");
  EXPECT_EQ(Locate("Nope", kLocateFilled, "", 0, &result, &state), 0);
  SetCurrentDbDefName(PStr("Other"));
  user_.PressButton(AlertKind::kError, 1, "The DDF was not found.");
  EXPECT_EQ(Locate("Name", kLocateFilled, "", 0, &result, &state), 0);
}

TEST_F(LocateRecordsTest, TheDataFileCheckAsksFirstWhileThePreferenceIsOn) {
  Prefs().verifyDataFile = 1;
  std::string result;
  std::int16_t state = 0;
  user_.Dialog(kVORAVerifyDataFileDialogViewId, DialogScript().Cancel());
  EXPECT_EQ(Locate("Price", kLocateEmpty, "", 0, &result, &state), 0);
  EXPECT_EQ(state, 1);

  user_.Dialog(kVORAVerifyDataFileDialogViewId, DialogScript().PressDefaultButton());
  EXPECT_EQ(Locate("Price", kLocateEmpty, "", 0, &result, &state), 1);
  EXPECT_EQ(state, 0);

  // Choose: the data file is chosen again, and the check box is stored as on OK.
  const std::string other = WriteData("Z1,Kiwi,\r\nZ2,Plum,\r\n", "other.txt");
  user_.Dialog(kVORAVerifyDataFileDialogViewId, DialogScript()
                                                    .SetCheckBox(kVORAVerifyDataFileAskWidgetID, 0)
                                                    .Press(kVORAVerifyDataFileChooseWidgetID));
  user_.ChooseFile(other);
  EXPECT_EQ(Locate("Price", kLocateEmpty, "", 0, &result, &state), 2);
  EXPECT_EQ(result, "1,2");
  EXPECT_EQ(Prefs().verifyDataFile, 0);
}

}  // namespace
