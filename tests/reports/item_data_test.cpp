/*
 * Checks the small queries that reports make about page items, documents, links, modules and the
 * layout view. A test writes tagged chunks, display switches or a link record into a document
 * built in memory, then asks the query and compares its answer. Return conventions differ: several
 * queries answer 0 for success and 1 for failure, while others return a truth value or the number
 * itself. Shared engine globals, the current record definition and the simulated allocation
 * failures affect the answers, so the fixtures put them back after a test. Module queries are
 * answered by handlers that the tests install.
 */
#include "reports/item_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/data_stores.h"
#include "host/doc/page_items.h"
#include "host/object/host_object.h"
#include "host/session/active_context.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "links/keyword_links.h"
#include "links/link_record.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using host::testing::DocumentBuilder;
using host::testing::SlugTag;
using Bytes = std::vector<std::uint8_t>;

class ItemDataTest : public ::testing::Test {
 protected:
  ItemDataTest() : doc_(1) { frame_ = doc_.AddFrame(PMRect(0, 0, 100, 50)); }
  void TearDown() override {
    // The globals outlive the fixture, so a product mode set in one test would otherwise carry
    // over to the next.
    Globals() = EngineGlobals{};
    test_.memory().FailAllocations(std::nullopt);
  }

  // Members are built in this order and destroyed in reverse, so the session exists before the
  // document and outlives it.
  host::testing::TestSession test_;
  DocumentBuilder doc_;
  UIDRef frame_;
};

// --- Page-item marks ------------------------------------------------------------------------

TEST_F(ItemDataTest, MarksAreReadInTheVariableDataStoreInBothModes) {
  struct Case {
    const char* name;
    std::vector<host::testing::SlugChunk> chunks;
    bool expectKind;
    std::uint32_t expectKindValue;  // 99: untouched
    bool expectVariable;
    bool expectPassThrough;
    std::int32_t expectPdfPage;
  };
  // Values are little-endian and four bytes long. In the first case 7, 1, 0, 0 reads as 0x107, and
  // the page value 3, 0, 0, 0, 9 reads as 3 because the fifth byte is ignored. A value shorter
  // than four bytes counts as absent. The page is signed, so FE FF FF FF is -2. An empty "zrkL"
  // chunk is enough, since its presence alone is the mark.
  const Case cases[] = {
      {"every mark",
       {{SlugTag("zrkG"), {7, 1, 0, 0}},
        {SlugTag("zrkH"), {1, 0, 0, 0}},
        {SlugTag("zrkL"), {}},
        {SlugTag("zrkM"), {3, 0, 0, 0, 9}}},
       true,
       0x107,
       true,
       true,
       3},
      {"no marks", {{SlugTag("ZRKp"), {1, 2, 3, 4}}}, false, 99, false, false, 0},
      {"short values",
       {{SlugTag("zrkG"), {7, 0, 0}}, {SlugTag("zrkM"), {3, 0}}},
       false,
       99,
       false,
       false,
       0},
      {"a negative page",
       {{SlugTag("zrkM"), {0xFE, 0xFF, 0xFF, 0xFF}}},
       false,
       99,
       false,
       false,
       -2},
  };
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (mode ? ", pricing mode" : ""));
      Globals().productMode = static_cast<std::uint16_t>(mode);
      // This replaces the marks of the pass before; without that, the "no marks" case would still
      // see those of the first case.
      doc_.SetItemSlug(frame_, c.chunks);
      std::uint32_t kind = 99;
      EXPECT_EQ(GetControlBoxKind(frame_, &kind), c.expectKind);
      EXPECT_EQ(kind, c.expectKindValue);
      // The kind may be left out when the caller only wants to know whether there is one.
      EXPECT_EQ(GetControlBoxKind(frame_, nullptr), c.expectKind);
      EXPECT_EQ(IsMarkedVariable(frame_), c.expectVariable);
      EXPECT_EQ(IsImagePassThrough(frame_), c.expectPassThrough);
      EXPECT_EQ(GetPDFPageNumber(frame_), c.expectPdfPage);
    }
  }
}

TEST_F(ItemDataTest, MarksInThePricingStoreAreNotItemMarks) {
  // The values are well formed, so the answers below can only come from where they are stored.
  doc_.SetItemSlug(frame_, {{SlugTag("zrkG"), {7, 0, 0, 0}}, {SlugTag("zrkM"), {3, 0, 0, 0}}},
                   IID_IPAGEITEMDATASTORE, "Tallivo");
  for (int mode : {0, 1}) {
    Globals().productMode = static_cast<std::uint16_t>(mode);
    EXPECT_FALSE(GetControlBoxKind(frame_, nullptr));
    EXPECT_EQ(GetPDFPageNumber(frame_), 0);
  }
}

TEST_F(ItemDataTest, InvalidItemsCarryNoMarks) {
  doc_.SetItemSlug(frame_, {{SlugTag("zrkL"), {1}}});
  EXPECT_TRUE(IsImagePassThrough(frame_));
  EXPECT_FALSE(IsImagePassThrough(kInvalidUIDRef));
  // A reference can be invalid in its item alone, with a good database, and that must be caught
  // too.
  EXPECT_FALSE(IsImagePassThrough(UIDRef(doc_.database(), kInvalidUID)));
  EXPECT_FALSE(IsMarkedVariable(kInvalidUIDRef));
  EXPECT_EQ(GetPDFPageNumber(kInvalidUIDRef), 0);
}

TEST_F(ItemDataTest, PdfPageNumberOfAnyInterfaceGoesThroughTheHierarchy) {
  doc_.SetItemSlug(frame_, {{SlugTag("zrkM"), {4, 0, 0, 0}}});
  // The query accepts whichever interface of an item the caller holds and finds the item's
  // hierarchy from it, so the frame's geometry serves as well.
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(frame_);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(GetPDFPageNumberOfItem(geometry), 4);
  // The document's workspace has no hierarchy.
  InterfacePtr<IDocumentDisplayData> display =
      InstantiateUID<IDocumentDisplayData>(doc_.Workspace());
  EXPECT_EQ(GetPDFPageNumberOfItem(display), 0);
  EXPECT_EQ(GetPDFPageNumberOfItem(nullptr), 0);
}

// --- Document chunks ----------------------------------------------------------------------

TEST_F(ItemDataTest, LabelSortSettingsAreTwentyBytesOfTheDocument) {
  // Byte i holds i + 1, so the values 1 to 24 show exactly which part of the chunk was copied. The
  // filler 0xEE lies outside that range and marks a buffer that was not written.
  Bytes record(24);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i + 1);
  struct Case {
    const char* name;
    std::vector<host::testing::SlugChunk> chunks;
    InterfaceID store;
    bool front;
    std::int16_t expectAnswer;
    Bytes expect;  // the buffer afterwards
  };
  const Bytes untouched(kLabelSortSettingsSize, 0xEE);
  const Bytes first20(record.begin(), record.begin() + 20);
  const Case cases[] = {
      {"a record",
       {{SlugTag("zrkN"), Bytes(record.begin(), record.begin() + 20)}},
       IID_IDOCUMENTDISPLAYDATA,
       false,
       0,
       first20},
      {"a longer chunk gives its first 20 bytes",
       {{SlugTag("zrkN"), record}},
       IID_IDOCUMENTDISPLAYDATA,
       false,
       0,
       first20},
      {"the front document",
       {{SlugTag("zrkN"), record}},
       IID_IDOCUMENTDISPLAYDATA,
       true,
       0,
       first20},
      {"a short chunk",
       {{SlugTag("zrkN"), Bytes(record.begin(), record.begin() + 19)}},
       IID_IDOCUMENTDISPLAYDATA,
       false,
       1,
       untouched},
      {"no chunk", {{SlugTag("zrkO"), {'{', '}'}}}, IID_IDOCUMENTDISPLAYDATA, false, 1, untouched},
      {"only in the pricing mode's earlier store",
       {{SlugTag("zrkN"), record}},
       IID_IEARLIERPRICINGDOCSLUGDATA,
       false,
       1,
       untouched},
  };
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (mode ? ", pricing mode" : ""));
      Globals().productMode = static_cast<std::uint16_t>(mode);
      // Both stores are emptied first, since a case fills just one of them and a record left by an
      // earlier case would be found instead.
      doc_.SetDocSlugBytes({});
      doc_.SetDocSlugBytes({}, IID_IEARLIERPRICINGDOCSLUGDATA);
      doc_.SetDocSlug(c.chunks, c.store);
      Bytes buffer = untouched;
      // An invalid reference asks for the front document, which is this same one, so the expected
      // bytes do not change.
      const UIDRef document = c.front ? kInvalidUIDRef : ::GetUIDRef(doc_.document());
      EXPECT_EQ(GetDocumentLabelSortSettings(document, buffer.data()), c.expectAnswer);
      // On failure the buffer must be left whole; a short chunk of 19 bytes must not be copied in
      // part.
      EXPECT_EQ(buffer, c.expect);
    }
  }
  EXPECT_EQ(GetDocumentLabelSortSettings(::GetUIDRef(doc_.document()), nullptr), 1);
}

TEST_F(ItemDataTest, PreflightInfoIsTheStoredUtf8Text) {
  const std::string json = "{\"assets\":[\"Caf\xC3\xA9.pdf\"]}";
  PMString text("before");
  // An invalid reference stands for the front document, which has no such chunk yet. The answer is
  // 1 and the caller's text stays.
  EXPECT_EQ(GetPreflightInfo(kInvalidUIDRef, text), 1);
  EXPECT_EQ(text, PMString("before"));

  doc_.SetDocSlug({{SlugTag("zrkO"), Bytes(json.begin(), json.end())}});
  EXPECT_EQ(GetPreflightInfo(::GetUIDRef(doc_.document()), text), 0);
  // The accented letter takes two bytes in the chunk. Equal text here means they were read as
  // UTF-8 and not as two characters of the platform's encoding.
  EXPECT_EQ(text.GetUtf8String(), json);
  text.clear();
  EXPECT_EQ(GetPreflightInfo(kInvalidUIDRef, text), 0);  // the front document
  EXPECT_EQ(text.GetUtf8String(), json);
}

// --- The front document's tag display --------------------------------------------------------

TEST_F(ItemDataTest, TagDisplayFlagsAreTheFrontDocumentsSwitches) {
  // The switches live on the document's workspace. The queries take no argument and find the front
  // document themselves, so setting the switches here is enough.
  InterfacePtr<IDocumentDisplayData> display =
      InstantiateUID<IDocumentDisplayData>(doc_.Workspace());
  EXPECT_EQ(IsDataTagDisplayOn(), 0);
  EXPECT_EQ(IsDataTagHiliteOn(), 0);
  EXPECT_EQ(IsLorrinChartTagsDisplayed(), 0);
  display->SetDataTagsDisplayed(1);
  EXPECT_EQ(IsDataTagDisplayOn(), 1);
  EXPECT_EQ(IsDataTagHiliteOn(), 0);
  display->SetDataTagsHilited(2);  // any value but 0 is on
  EXPECT_EQ(IsDataTagHiliteOn(), 1);
  EXPECT_EQ(IsLorrinChartTagsDisplayed(), 0);
  display->SetChartTagsDisplayed(1);
  EXPECT_EQ(IsLorrinChartTagsDisplayed(), 1);

  // The tag switch is still on at this point; without the interface to read it from, the answer
  // falls back to off.
  HostObject::Of(display.get())->SetInterfaceAbsent(IID_IDOCUMENTDISPLAYDATA, true);
  EXPECT_EQ(IsDataTagDisplayOn(), 0);
}

TEST(ItemDataWithoutDocumentTest, TagDisplayFlagsAreOff) {
  // A session alone, with no document opened, leaves the queries nothing to read.
  host::testing::TestSession test;
  EXPECT_EQ(IsDataTagDisplayOn(), 0);
  EXPECT_EQ(IsDataTagHiliteOn(), 0);
  EXPECT_EQ(IsLorrinChartTagsDisplayed(), 0);
}

// --- Links and modules ---------------------------------------------------------------------

TEST_F(ItemDataTest, KeywordLinkNamesAreTheEightTranslations) {
  // Nine translations are loaded but eight count as link names: "_PostNet" is a known string and
  // is still refused.
  const std::pair<const char*, const char*> translations[] = {
      {kKeywordDateKey, "_Date"},           {kKeywordDateLongKey, "_DateLong"},
      {kKeywordTimeKey, "_Time"},           {kKeywordDocNameKey, "_DocName"},
      {kKeywordPageNumKey, "_PageNum"},     {kKeywordPageNameKey, "_PageName"},
      {kKeywordRecordNumKey, "_RecordNum"}, {kKeywordConsecutiveKey, "_ConsecNum"},
      {kKeywordPostNetKey, "_PostNet"},
  };
  // The names are compared with the session's translated strings, so these must be in place before
  // the first question.
  for (const auto& [key, text] : translations) {
    test_.session().Strings().Add(key, PMString(text).Text());
  }
  for (const auto& [key, text] : translations) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IsKeywordLinkName(PMString(text)), std::string(text) != "_PostNet");
  }
  // The whole name must match, case included: "_date" differs in case, "_DateX" is longer and
  // "_Dat" shorter.
  for (const char* other : {"_date", "_DateX", "_Dat", "", "Price"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(IsKeywordLinkName(PMString(other)));
  }
}

// Adds a loaded definition with a single extraction record, "Price", and makes it current. The
// link query looks up the record named in a frame's link there, so tests can offer a name that
// exists or one that does not.
class FrameLinkTest : public ddf_test::DefinitionsFixture {
 protected:
  void SetUp() override {
    // The base sets up first and is taken down last, with the document made and released in
    // between; this is why the document is held by pointer.
    DefinitionsFixture::SetUp();
    doc_ = std::make_unique<DocumentBuilder>(1);
    frame_ = doc_->AddFrame(PMRect(0, 0, 100, 50));
    ddf_ = ddf_test::LoadText(
        ddf_test::DefinitionHead("Prices") + "\t\"Price\" extractionRecord;\r\n\r\n", &list_);
    ASSERT_NE(ddf_, nullptr);
    definition_ = ddf_->definitions->definition;
    SetCurrentRecordDefinition(definition_);
  }
  void TearDown() override {
    // The current definition points into the loaded list, so it is cleared before the list is
    // disposed of.
    SetCurrentRecordDefinition(nullptr);
    while (list_ != nullptr) DisposeDDF(list_, &list_, 0);
    test_.memory().FailAllocations(std::nullopt);
    doc_.reset();
    DefinitionsFixture::TearDown();
  }
  void Link(const std::string& key, const std::string& extractionRecord) {
    dbLinkRec link;
    // The record is a plain local, so it is cleared before the two fields are filled and the
    // others do not hold stray values.
    ClearLinkRecord(&link);
    PStrCopy(link.key, PStr(key));
    PStrCopy(link.extractionRecord, PStr(extractionRecord));
    // A failed assertion leaves this helper only, and the calling test runs on.
    ASSERT_EQ(SetPageItemLinkRecord(frame_, &link), 0);
  }

  std::unique_ptr<DocumentBuilder> doc_;
  UIDRef frame_;
  DDFList list_ = nullptr;
  DDF* ddf_ = nullptr;
  RecordDefinition* definition_ = nullptr;
};

TEST_F(FrameLinkTest, TheKeyAndTheExtractionRecordOfTheFramesLink) {
  ExtractionRecord* record = nullptr;
  PStr key("unchanged");
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, key), 1);  // no link yet
  EXPECT_EQ(key.Text(), "unchanged");

  Link("SKU-1", "Price");
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, key), 0);
  EXPECT_EQ(key.Text(), "SKU-1");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(ddf_test::Text(record->name), "Price");
  // The key is optional. The record pointer is not, as the next test shows.
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, nullptr), 0);

  Link("SKU-2", "Weight");  // a record the definition lacks
  // An unknown record name is no failure: the answer is 0 and the key is filled. Callers must
  // therefore check the record for null before using it.
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, key), 0);
  EXPECT_EQ(key.Text(), "SKU-2");
  // The pointer still held "Price" from the earlier call, so null shows that it was overwritten.
  EXPECT_EQ(record, nullptr);
}

TEST_F(FrameLinkTest, AnswersOneWhenItCannotLook) {
  Link("SKU-1", "Price");
  ExtractionRecord* record = nullptr;
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, nullptr, nullptr), 1);

  // Each obstacle is set up and then removed before the next, so that an answer of 1 has one
  // possible cause.
  Globals().errorWord = 5;
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, nullptr), 1);
  Globals().errorWord = 0;

  test_.memory().FailAllocations(0);
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, nullptr), 1);
  test_.memory().FailAllocations(std::nullopt);

  SetCurrentRecordDefinition(nullptr);
  EXPECT_EQ(GetFrameLinkKeyAndExtractionRecord(frame_, &record, nullptr), 1);
  // None of the failed calls may leave something in the record that a caller could follow.
  EXPECT_EQ(record, nullptr);
}

TEST_F(ItemDataTest, FrameTaggerIsAskedWithTheItemAndAbsentMeansNo) {
  // No module is installed yet, and the question is then answered with no.
  EXPECT_EQ(IsFrameTaggerDataFrame(frame_), 0);

  host::testing::FakeModules modules(test_.session());
  UIDRef asked;
  ModuleMessage seen{};
  // The handler gets the item as a pointer in the first argument slot. It copies both the item and
  // the message, so that the checks after the call do not rely on the caller's storage.
  modules.Install(ModuleInterfaceID(kModuleFrameTagger))
      .On(kFrameTaggerOp1352, [&](ModuleMessage& message) {
        seen = message;
        auto* arguments = static_cast<ModuleArgumentBlock*>(message.extra);
        asked = *static_cast<const UIDRef*>(arguments->slots[0].pointer);
        return asked == frame_ ? 1 : 0;
      });
  EXPECT_EQ(IsFrameTaggerDataFrame(frame_), 1);
  EXPECT_EQ(asked, frame_);
  // The arguments travel in the message's extra block, and the params field stays empty.
  EXPECT_EQ(seen.params, nullptr);
  // The handler returns 0 for a frame other than the first, so the answer follows the module and
  // not merely its presence.
  EXPECT_EQ(IsFrameTaggerDataFrame(doc_.AddFrame(PMRect(0, 0, 10, 10))), 0);
}

TEST_F(ItemDataTest, AGroupIsAcceptedWhenScriptingAnswersForOneOfItsSplines) {
  // The one spline sits two levels down, so it is reached only if the search enters groups inside
  // groups.
  const UIDRef group = doc_.AddGroup(PMRect(0, 100, 300, 300));
  const UIDRef inner = doc_.AddGroupTo(group, PMRect(0, 100, 200, 200));
  const UIDRef deep = doc_.AddFrameTo(inner, PMRect(0, 100, 50, 150));
  EXPECT_FALSE(AnyGroupChildAcceptedByScripting(group));

  host::testing::FakeModules modules(test_.session());
  std::vector<UID> asked;
  // Zero from the handler means accepted and 1 means refused, the opposite of the truth value that
  // the query returns.
  modules.Install(ModuleInterfaceID(kModuleScripting))
      .On(kScriptingOpItemLabel, [&](ModuleMessage& message) {
        auto* arguments = static_cast<ModuleArgumentBlock*>(message.extra);
        const UIDRef item = *static_cast<const UIDRef*>(arguments->slots[0].pointer);
        asked.push_back(item.GetUID());
        return item == deep ? 0 : 1;
      });
  EXPECT_TRUE(AnyGroupChildAcceptedByScripting(group));
  // Only the spline items below the group are asked, never a group.
  EXPECT_EQ(asked, std::vector<UID>{deep.GetUID()});
  // The handler would accept this item, but the query asks about the children of a group, and a
  // frame is none.
  EXPECT_FALSE(AnyGroupChildAcceptedByScripting(deep));
  EXPECT_FALSE(AnyGroupChildAcceptedByScripting(frame_));
}

// --- Positions and the layout view ----------------------------------------------------------

TEST_F(ItemDataTest, OffsetIsTheSignedDistanceAsRoundedFixedPoint) {
  const UIDRef first = doc_.AddFrame(PMRect(10, 20, 50, 60));
  const UIDRef second = doc_.AddFrame(PMRect(12.5, 15.25, 40, 40));
  struct Case {
    std::int16_t horizontal;
    std::int16_t vertical;
    double expected;  // in points
  };
  // A vertical code other than 0 decides alone; otherwise the horizontal code does. The left edges
  // are 10 and 12.5: code 1 gives second minus first, 2.5, and codes 0 and 2 give the reverse. The
  // tops are 20 and 15.25: codes 1 and 2 give first minus second, 4.75, and code 3 gives -4.75.
  for (const Case& c : {Case{1, 0, 2.5}, Case{0, 0, -2.5}, Case{2, 0, -2.5}, Case{1, 3, -4.75},
                        Case{1, 1, 4.75}, Case{0, 2, 4.75}}) {
    // The result has 16 fraction bits, so 2.5 points is 163840.
    EXPECT_EQ(GetItemOffsetFixed(first, second, c.horizontal, c.vertical),
              static_cast<std::int32_t>(c.expected * 65536))
        << c.horizontal << "," << c.vertical;
  }
  // Rounded half up, in 1/65536 points.
  const UIDRef near = doc_.AddFrame(PMRect(10 + 1.5 / 65536, 20, 50, 60));
  // The distance is 1.5 units. Adding a half and rounding down gives 2 from 1.5 but -1 from -1.5,
  // so swapping the direction does not simply flip the sign.
  EXPECT_EQ(GetItemOffsetFixed(first, near, 1, 0), 2);
  EXPECT_EQ(GetItemOffsetFixed(first, near, 0, 0), -1);
}

TEST_F(ItemDataTest, CurrentPageIsTheLayoutViewsAndThePassThroughComesBack) {
  IActiveContext* context = GetExecutionContextSession()->GetActiveContext();
  std::uint32_t page = 77;
  // The third argument comes back unchanged whatever happens, so it says nothing about success.
  // The page does: it is set to 0 when there is no view, which the preset 77 makes visible.
  EXPECT_EQ(GetCurrentPageUID(context, &page, 5), 5);  // no window yet
  EXPECT_EQ(page, 0u);
  ASSERT_NE(doc_.OpenWindow(), nullptr);
  EXPECT_EQ(GetCurrentPageUID(context, &page, -3), -3);
  EXPECT_EQ(page, doc_.Page().GetUID().Get());
  page = 77;
  // A missing context is treated like a missing window, with the page set to 0.
  EXPECT_EQ(GetCurrentPageUID(nullptr, &page, 1), 1);
  EXPECT_EQ(page, 0u);
  // The page pointer may be null too, and the number is still passed through.
  EXPECT_EQ(GetCurrentPageUID(context, nullptr, 4), 4);
}

}  // namespace
