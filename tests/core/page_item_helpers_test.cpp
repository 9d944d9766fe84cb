/*
 * Exercises the helpers that keep tagged chunks on documents and page items, sort and classify
 * items, and check the preflight lists, all against a simulated session. Writers go through the
 * helper under test, while the readers below fetch the stored bytes straight from the chunk store,
 * so a test sees what was stored and not what a writer claims. The link and barcode hooks, the
 * asset entries and the preflight object list outlive a single test, so the fixtures reset them at
 * the end. In these tests the status functions answer 0 for success and 1 for refusal or a problem
 * found.
 */
#include "core/page_item_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/graphic_helper.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/graphic_attributes.h"
#include "host/layout/clipping.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "links/link_record.h"
#include "reports/preflight_objects.h"
#include "run/asset_location.h"
#include "run/run_checks.h"
#include "tests/data/source_fixture.h"

namespace {

// An empty result stands both for a missing chunk and for a chunk of length zero. The store hands
// over a block of the memory layer that the caller owns, so the bytes are copied out before the
// block is disposed.
std::vector<std::uint8_t> ItemChunk(const UIDRef& item, std::uint32_t tag) {
  void* data = nullptr;
  std::int32_t length = 0;
  if (!GetItemSlugChunk(item, tag, &data, &length, 0)) return {};
  const auto* bytes = static_cast<std::uint8_t*>(data);
  std::vector<std::uint8_t> chunk(bytes, bytes + length);
  DisposePtr(data);
  return chunk;
}

// Answers a marker text for a missing chunk, so that it differs from an empty one. The length
// comes from the store and not from a terminator, so zero bytes inside a chunk would show up in a
// comparison.
std::string DocChunk(IDocument* document, std::uint32_t tag) {
  void* data = nullptr;
  std::int32_t length = 0;
  if (!GetDocSlugChunk(::GetUIDRef(document), tag, &data, &length, 0)) return "<none>";
  std::string chunk(static_cast<char*>(data), static_cast<std::size_t>(length));
  DisposePtr(data);
  return chunk;
}

// An item without an adornment list counts as having no adornment.
bool HasAdornment(const UIDRef& item, ClassID adornment) {
  InterfacePtr<IPageItemAdornmentList> list = InstantiateUID<IPageItemAdornmentList>(item);
  return list && list->HasAdornment(adornment);
}

// No document is built here, so the null argument has no front document to fall back on and both
// setters answer 1. The literal is 19 characters and its terminator, which makes the 20 bytes of a
// settings block.
TEST(DocumentDataTest, WithoutADocumentNothingIsStored) {
  host::testing::TestSession session;
  ASSERT_EQ(GetFrontDocument(), nullptr);
  const char bytes[20] = "label-sort settings";
  EXPECT_EQ(SetDocumentBlockData(nullptr, bytes), 1);
  EXPECT_EQ(SetDocumentStringData(nullptr, PMString("{}")), 1);
}

class PageItemHelpersTest : public ::testing::Test {
 protected:
  // Runs before the document and the session are destroyed. Passing an empty function takes the
  // link override out again.
  ~PageItemHelpersTest() override {
    SetDocumentHasLinksForTesting({});
    PreflightAssetEntries().clear();
  }
  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_;
};

TEST_F(PageItemHelpersTest, DocumentChunksAsGivenOnTheFrontDocument) {
  const char bytes[21] = "0123456789abcdefghij";
  const std::uint64_t foreign = session_.memory().ForeignFrees();
  // A null document means the front one. The chunk is then read back through the built document,
  // which proves where it went.
  EXPECT_EQ(SetDocumentBlockData(nullptr, bytes), 0);
  EXPECT_EQ(session_.memory().ForeignFrees(), foreign) << "the store frees the block, once";
  EXPECT_EQ(DocChunk(doc_.document(), kSlugTagLabelSort), std::string(bytes, 20));
  // Missing data is refused even though the document is valid.
  EXPECT_EQ(SetDocumentBlockData(doc_.document(), nullptr), 1);
  // The text is stored as UTF-8 without a terminator: U+00E9 becomes C3 A9, so five characters
  // give six bytes. It has a tag of its own and leaves the settings block alone.
  EXPECT_EQ(SetDocumentStringData(doc_.document(), PMString(u"{\"\u00E9\"}")), 0);
  EXPECT_EQ(DocChunk(doc_.document(), kSlugTagPreflightResults), "{\"\xC3\xA9\"}");
}

TEST_F(PageItemHelpersTest, PdfPageNumberTagWithItsAdornment) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  SetPDFPageNumberTag(frame, 0x01020304);
  // The number is stored with its low byte first, so 0x01020304 reads back as 4, 3, 2, 1.
  EXPECT_EQ(ItemChunk(frame, kSlugTagPdfPageNumber), (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_TRUE(HasAdornment(frame, kPdfPageNumberAdornmentBoss));
  // This is a reference to the live log, so the size taken after the second call would include a
  // sequence which that call had added.
  const auto& sequences = session_.session().Commands().SequenceLog();
  ASSERT_FALSE(sequences.empty());
  EXPECT_EQ(sequences.back().name, PMString("0x1B9D00kVORASetPDFPageNumberMenuKey"));
  const std::size_t count = sequences.size();
  SetPDFPageNumberTag(UIDRef(), 3);
  EXPECT_EQ(sequences.size(), count) << "an invalid item: nothing";
}

// The store frees the block it is handed, so the writers of small chunks hand it blocks of
// the memory layer, never their own bytes.
TEST_F(PageItemHelpersTest, ChunkWritersHandTheStoreBlocksItMayFree) {
  struct Case {
    const char* name;
    void (*write)(const UIDRef& frame);
    std::uint32_t tag;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"PDF page number",
       [](const UIDRef& f) { SetPDFPageNumberTag(f, 7); },
       kSlugTagPdfPageNumber,
       {7, 0, 0, 0}},
      {"control box",
       [](const UIDRef& f) { MakeControlBox(f, 3); },
       kSlugTagControlBoxKind,
       {3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
    // The counter runs on through the session, so the test compares it with its value just before
    // the write instead of with zero.
    const std::uint64_t foreign = session_.memory().ForeignFrees();
    c.write(frame);
    EXPECT_EQ(session_.memory().ForeignFrees(), foreign);
    EXPECT_EQ(ItemChunk(frame, c.tag), c.bytes);
  }
}

// Rows by top within half the distance, each row by left; columns alike.
TEST_F(PageItemHelpersTest, SortingByPosition) {
  // Rectangles are given as left, top, right, bottom. The tops are 100, 104, 106 and 300, and the
  // distance used below is 10, so items share a row when their tops lie within 5 of the row's
  // first item. From the top, a and b form a row, while c is 6 away from a and starts the next,
  // although it is just 2 below b.
  const UIDRef a = doc_.AddFrame(PMRect(300, 100, 320, 120));
  const UIDRef b = doc_.AddFrame(PMRect(50, 104, 70, 124));
  const UIDRef c = doc_.AddFrame(PMRect(10, 106, 30, 126));
  const UIDRef d = doc_.AddFrame(PMRect(200, 300, 220, 320));
  struct Case {
    std::int16_t mode;
    std::vector<UID> order;
  };
  // Mode 1 goes down the rows and left to right: b at 50 before a at 300, then c, then d. Mode 2
  // reverses the direction inside a row. Mode 3 starts at the bottom, so the rows group
  // differently: after d, c at 106 takes in b at 104, and a at 100 is left alone. Modes 5 and 8 go
  // by columns, from the left and from the right; the lefts 10, 50, 200 and 300 are all too far
  // apart to share one.
  const Case cases[] = {
      {1, {b.GetUID(), a.GetUID(), c.GetUID(), d.GetUID()}},
      {2, {a.GetUID(), b.GetUID(), c.GetUID(), d.GetUID()}},
      {3, {d.GetUID(), c.GetUID(), b.GetUID(), a.GetUID()}},
      {5, {c.GetUID(), b.GetUID(), d.GetUID(), a.GetUID()}},
      {8, {a.GetUID(), d.GetUID(), b.GetUID(), c.GetUID()}},
  };
  for (const Case& k : cases) {
    UIDList items(a.GetDataBase());
    // The items go in as d, c, a, b, which is none of the expected orders, so a sort that does
    // nothing fails in each mode.
    for (const UIDRef& r : {d, c, a, b}) items.Append(r.GetUID());
    SortItemsByPosition(k.mode, 10, &items);
    EXPECT_EQ(items.UIDs(), k.order) << "mode " << k.mode;
  }
  UIDList one(a.GetDataBase(), a.GetUID());
  SortItemsByPosition(1, 10, &one);
  EXPECT_EQ(one.UIDs(), std::vector<UID>{a.GetUID()});
}

// Kind 7 takes Magenta; removing leaves the frame printing, uncoloured, without the chunk and
// the adornment.
TEST_F(PageItemHelpersTest, ControlBoxes) {
  EXPECT_STREQ(ControlBoxColorName(0), "Magenta");
  EXPECT_STREQ(ControlBoxColorName(1), "Cyan");
  EXPECT_STREQ(ControlBoxColorName(5), "Yellow");
  EXPECT_STREQ(ControlBoxColorName(7), "Magenta");
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  MakeControlBox(frame, 7);
  EXPECT_EQ(ItemChunk(frame, kSlugTagControlBoxKind), (std::vector<std::uint8_t>{7, 0, 0, 0}));
  // Taken once and read again after the removal, so the later checks see the frame's current
  // attributes.
  InterfacePtr<IGraphicAttributes> attributes = InstantiateUID<IGraphicAttributes>(frame);
  QVLGraphicHelper names(frame);
  EXPECT_EQ(attributes->Get().fillColor,
            names.GetNamedSwatch(PMString("Magenta"), frame.GetDataBase()));
  EXPECT_EQ(attributes->Get().fillTint, PMReal(20));
  EXPECT_EQ(attributes->Get().strokeWeight, PMReal(5));
  EXPECT_TRUE(attributes->Get().nonPrinting);
  EXPECT_TRUE(HasAdornment(frame, kControlBoxAdornmentBoss));

  RemoveControlBox(frame);
  EXPECT_TRUE(ItemChunk(frame, kSlugTagControlBoxKind).empty());
  EXPECT_FALSE(attributes->Get().nonPrinting);
  EXPECT_EQ(attributes->Get().strokeWeight, PMReal(0));
  EXPECT_FALSE(HasAdornment(frame, kControlBoxAdornmentBoss));
}

TEST_F(PageItemHelpersTest, PageItemKinds) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 20, 10, 30), u"x");
  const UIDRef group = doc_.AddGroup(PMRect(0, 40, 50, 90));
  doc_.AddFrameTo(group, PMRect(0, 0, 10, 10));
  // The last argument switches the link test on. With it, a frame that has neither a label nor
  // links is turned down whatever its kind.
  EXPECT_EQ(TestPageItemKind(frame, kPageItemAnyFrame, 1), 0) << "no label, no links";
  // From here on the document reports links for any item, so a 0 further down comes from the kind
  // and not from the link test.
  SetDocumentHasLinksForTesting([](const UIDRef*, std::uint8_t* links) { *links = 1; });
  EXPECT_EQ(TestPageItemKind(frame, kPageItemAnyFrame, 0), 1);
  EXPECT_EQ(TestPageItemKind(frame, kPageItemTextFrame, 0), 0);
  EXPECT_EQ(TestPageItemKind(text, kPageItemTextFrame, 0), 1);
  EXPECT_EQ(TestPageItemKind(frame, kPageItemEmptyGraphicFrame, 0), 1);
  EXPECT_EQ(TestPageItemKind(text, kPageItemEmptyGraphicFrame, 0), 0);
  EXPECT_EQ(TestPageItemKind(frame, kPageItemGroup, 1), 0) << "kind 4 takes no spline";
  EXPECT_EQ(TestPageItemKind(frame, 9, 1), 0);
  EXPECT_EQ(TestPageItemKind(group, kPageItemGroup, 0), 0) << "a group only with the link test";
  EXPECT_EQ(TestPageItemKind(group, kPageItemAnyFrame, 1), 1);
}

// Each asset is located: found, its path and "OK"; missing, no path and "MISSING", and the
// answer 1. A name too long for the search is missing, never cut.
TEST_F(PageItemHelpersTest, CheckingTheAssetList) {
  // The simulated drive C: is the user folder, so this file is what C:\pic.png finds.
  std::ofstream(session_.userFolder() + "/pic.png") << "x";
  PreflightAssetEntries() = {
      {PMString("old"), PMString("C:\\pic.png"), PMString(""), 0},
      {PMString("old"), PMString("C:\\gone.png"), PMString(""), 0},
      {PMString("old"), PMString(("C:\\" + std::string(1100, 'a')).c_str()), PMString(""), 0},
  };
  std::int16_t flag = 0;
  // One missing asset makes the answer 1, but the walk goes on: the third entry, after the missing
  // one, gets its status too.
  EXPECT_EQ(CheckFileListStatus(doc_.document(), &flag), 1);
  EXPECT_EQ(flag, 1);
  const auto& entries = PreflightAssetEntries();
  EXPECT_EQ(entries[0].status, PMString("OK"));
  EXPECT_EQ(entries[0].path, PMString("C:\\pic.png"));
  EXPECT_EQ(entries[1].status, PMString("MISSING"));
  EXPECT_TRUE(entries[1].path.empty());
  EXPECT_EQ(entries[2].status, PMString("MISSING"));
  EXPECT_EQ(CheckFileListStatus(nullptr, &flag), 1);

  // With just the found entry left the answer is 0 while the flag is still set, so the flag does
  // not mean that something is missing.
  PreflightAssetEntries().resize(1);
  flag = 0;
  EXPECT_EQ(CheckFileListStatus(doc_.document(), &flag), 0);
  EXPECT_EQ(flag, 1);
}

// The preflight object list against the document's linked frames.
class CollectLinkedFramesTest : public source_test::SourceFixture {
 protected:
  // The override and the list are cleared before the base fixture takes its own parts down.
  void TearDown() override {
    SetIs2DBarcodeItemForTesting({});
    PreflightObjects().Clear();
    SourceFixture::TearDown();
  }
  // Gives a new frame a link record. The extraction name decides whether the frame counts as
  // linked to something known. The write is checked with EXPECT, since ASSERT cannot be used in a
  // function that returns a value.
  UIDRef LinkedFrame(const std::string& extraction) {
    const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
    dbLinkRec link;
    ClearLinkRecord(&link);
    source_test::SetSlot(link.extractionRecord, extraction);
    source_test::SetSlot(link.key, "K1");
    EXPECT_EQ(SetPageItemLinkRecord(frame, &link), 0);
    return frame;
  }
  static void Record(UID frame) {
    PreflightObjectRecord record;
    record.frameUID = frame;
    PreflightObjects().Append(std::move(record));
  }
  // Keeps the list's order, so comparisons also notice records that changed places.
  static std::vector<UID> Recorded() {
    std::vector<UID> uids;
    for (std::uint32_t n = 0; n < PreflightObjects().Count(); ++n)
      uids.push_back(PreflightObjects()[n].frameUID);
    return uids;
  }
  host::testing::DocumentBuilder doc_;
};

// Up to six records of frames no longer linked go; seven mean the list is not the
// document's and stay. Frames that are not linked, whose extraction record is unknown or
// that are 2D barcodes need no record.
TEST_F(CollectLinkedFramesTest, StaleRecordsGoUpToSix) {
  const UIDRef linked = LinkedFrame("Name");
  const UIDRef unknown = LinkedFrame("Nowhere");
  const UIDRef barcode = LinkedFrame("Price");
  doc_.AddFrame(PMRect(20, 0, 30, 10));
  // The override refers to a local of this test, so it must not be called once the body has ended;
  // TearDown removes it.
  SetIs2DBarcodeItemForTesting(
      [&](const UIDRef& item, std::int32_t) { return static_cast<std::uint8_t>(item == barcode); });
  for (const std::uint32_t stale : {0u, 6u, 7u}) {
    SCOPED_TRACE(stale);
    PreflightObjects().Clear();
    std::vector<UID> all;
    for (std::uint32_t n = 0; n < stale; ++n) all.push_back(UID(900 + n));
    // The valid record goes into the middle. With six stale ones the list is 900, 901, 902,
    // linked, 903, 904, 905, so removal has to work on both sides of a record that stays.
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(stale / 2), linked.GetUID());
    for (const UID uid : all) Record(uid);
    std::int16_t flag = 0;
    // For 0 stale records the answer and the flag are both 0; for 6 the answer is 0 and the flag
    // 1, because the list was changed; for 7 the answer is 1, the flag stays 0 and the list is
    // untouched.
    EXPECT_EQ(CollectLinkedFrames(doc_.document(), &flag), stale > 6 ? 1 : 0);
    EXPECT_EQ(flag, stale > 0 && stale <= 6 ? 1 : 0);
    EXPECT_EQ(Recorded(), stale > 6 ? all : std::vector<UID>{linked.GetUID()});
  }
  // A linked frame without a record.
  PreflightObjects().Clear();
  // The list is not empty, but its one record belongs to another frame, so the linked frame still
  // lacks its own and the answer is 1.
  Record(unknown.GetUID());
  std::int16_t flag = 0;
  EXPECT_EQ(CollectLinkedFrames(doc_.document(), &flag), 1);
  EXPECT_EQ(CollectLinkedFrames(nullptr, &flag), 1);
}

}  // namespace
