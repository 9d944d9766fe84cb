/*
 * Checks the counting of links and of chart tags on documents built in the tests. Text links are
 * put on as tags over story ranges, frame links and chart tags as slugs on page items, and the
 * counts are compared with totals worked out from them. The total over a document needs a
 * definition in force, which the base fixture brings. The pasteboard flag is a global preference,
 * so the fixture that changes it saves and restores it.
 */
#include "core/link_counts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "host/base/pm_string.h"
#include "host/testing/document_builder.h"
#include "links/chart_tag_rec.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/link_blob_bytes.h"
#include "walk/frame_callback_base.h"

namespace {

class LinkCountsTest : public source_test::SourceFixture {};

TEST_F(LinkCountsTest, FrameLinksCountInBothFrameWalksTextLinksOnce) {
  EXPECT_EQ(VORACountDocumentLinks(nullptr), 0u);
  host::testing::DocumentBuilder doc;
  EXPECT_EQ(VORACountDocumentLinks(doc.document()), 0u);
  const UIDRef text = doc.AddTextFrame(PMRect(36, 36, 236, 136), u"12 34");
  doc.AddTag(doc.StoryOf(text), 0, 2, 1, walk_test::LinkBlobBytes("12", "Name"));
  doc.AddTag(doc.StoryOf(text), 3, 2, 2, walk_test::LinkBlobBytes("34", "Name"));
  const UIDRef frame = doc.AddFrame(PMRect(36, 200, 136, 300));
  doc.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("5", "Price")}});
  // Two text links count once each, the one frame link twice because two walks meet it: 2 + 2 = 4.
  EXPECT_EQ(VORACountDocumentLinks(doc.document()), 4u);
}

TEST_F(LinkCountsTest, NothingIsCountedWithoutADefinitionInForce) {
  host::testing::DocumentBuilder doc;
  const UIDRef frame = doc.AddFrame(PMRect(36, 200, 136, 300));
  doc.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("5", "Price")}});
  // Names a definition that does not exist, so the frame link is there but cannot be counted.
  SetCurrentDbDefName(PStr("Missing"));
  EXPECT_EQ(VORACountDocumentLinks(doc.document()), 0u);
  // An error left here by the lookup would stay in the globals for later tests.
  Globals().errorWord = 0;
}

// A text frame with two text links (Name, Price) and a frame link of its own (City), a
// graphic frame with a frame link (Price), and on the pasteboard a graphic frame with a
// frame link and a text frame with a text link (both Name).
class VoLinkCountsTest : public LinkCountsTest {
 protected:
  void SetUp() override {
    LinkCountsTest::SetUp();
    savedPasteboardFlag_ = Prefs().runVariantFlag;
    const UIDRef text = doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"12 34");
    doc_.AddTag(doc_.StoryOf(text), 0, 2, 1, walk_test::LinkBlobBytes("12", "Name"));
    doc_.AddTag(doc_.StoryOf(text), 3, 2, 2, walk_test::LinkBlobBytes("34", "Price"));
    doc_.SetItemSlug(text, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("1", "City")}});
    const UIDRef frame = doc_.AddFrame(PMRect(36, 200, 136, 300));
    doc_.SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("5", "Price")}});
    const UIDRef outside = doc_.AddFrame(PMRect(-300, 36, -200, 136));
    doc_.SetItemSlug(outside, {{kSlugTagLinkBlob, walk_test::LinkBlobBytes("6", "Name")}});
    const UIDRef outsideText = doc_.AddTextFrame(PMRect(-300, 200, -200, 300), u"78");
    doc_.AddTag(doc_.StoryOf(outsideText), 0, 2, 3, walk_test::LinkBlobBytes("78", "Name"));
  }
  void TearDown() override {
    Prefs().runVariantFlag = savedPasteboardFlag_;
    LinkCountsTest::TearDown();
  }
  host::testing::DocumentBuilder doc_;
  std::uint8_t savedPasteboardFlag_ = 0;
};

TEST_F(VoLinkCountsTest, FrameLinksOfTheFrameKindCountIntoTheCounter) {
  // With all frames, the text frame's own link, the graphic frame and the pasteboard frame make 3;
  // skipping the pasteboard leaves 2. The kinds split them into 1 text frame and 2 others, of
  // which 1 is on a page.
  struct Case {
    std::int32_t kind;
    std::uint8_t skipPasteboard;
    std::uint32_t expect;
  } cases[] = {
      {kFrameKindAllFrames, 0, 3},   {kFrameKindAllFrames, 1, 2},   {kFrameKindTextFrames, 0, 1},
      {kFrameKindOtherFrames, 0, 2}, {kFrameKindOtherFrames, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << int(c.skipPasteboard));
    Prefs().runVariantFlag = c.skipPasteboard;
    std::uint32_t counter = 10;  // added to, not cleared
    // The return value is a status, 0 here; the count arrives through the counter, for example 10
    // + 3 = 13.
    EXPECT_EQ(VORACountVoFrameLinks(doc_.document(), c.kind, &counter), 0);
    EXPECT_EQ(counter, 10 + c.expect);
  }
}

TEST_F(VoLinkCountsTest, TextLinksCountWithTheNameFilter) {
  // Without a filter 12, 34 and 78 count, 3 in all, and 2 without the pasteboard. "Name" leaves
  // out 34: 2, or 1 without the pasteboard.
  struct Case {
    const char* filter;
    std::uint8_t skipPasteboard;
    std::uint32_t expect;
  } cases[] = {
      {nullptr, 0, 3}, {nullptr, 1, 2}, {"Name", 0, 2}, {"Name", 1, 1}, {"Nowhere", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.filter ? c.filter : "-") << " " << int(c.skipPasteboard));
    Prefs().runVariantFlag = c.skipPasteboard;
    std::uint32_t counter = 0;
    // No filter is passed as a null pointer, not as an empty name.
    const PStr filter(c.filter ? c.filter : "");
    EXPECT_EQ(VORACountVoTextLinks(doc_.document(), 0, &counter, c.filter ? filter.bytes : nullptr),
              0);
    EXPECT_EQ(counter, c.expect);
  }
}

// A chart-tag chunk with the text.
std::vector<std::uint8_t> ChartTag(const std::string& text) {
  lorrinTagRec tag;
  // A length byte, then the characters. Nothing is clipped, so the text must fit the field and its
  // one-byte length.
  tag.tagText[0] = static_cast<unsigned char>(text.size());
  std::memcpy(tag.tagText + 1, text.data(), text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&tag);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof tag);
}

// Two pages: "Chart A" twice on the first and once on the second, "Chart B" on the first,
// "Chart A" on the pasteboard, which is on no page and so counts in every page range.
TEST_F(LinkCountsTest, ChartTagFramesOfANameOnThePages) {
  host::testing::DocumentBuilder doc(2);
  const auto tagged = [&](const std::string& text, const PMRect& bounds, std::int32_t spread) {
    doc.SetItemSlug(doc.AddFrame(bounds, spread), {{kSlugTagChartTag, ChartTag(text)}});
  };
  tagged("Chart A", PMRect(10, 10, 30, 30), 0);
  tagged("Chart A", PMRect(40, 10, 60, 30), 0);
  tagged("Chart B", PMRect(70, 10, 90, 30), 0);
  tagged("Chart A", PMRect(10, 10, 30, 30), 1);
  tagged("Chart A", PMRect(-300, 10, -280, 30), 0);
  // Pages count from 1, while the spread index above counts from 0, and 0 to 0 takes in the whole
  // document. Page 1 gives two frames plus the pasteboard one, 3; page 2 gives 1 + 1 = 2. Names
  // compare with case.
  struct Case {
    const char* name;
    std::uint32_t first, last;
    std::int32_t expect;
  } cases[] = {
      {"Chart A", 0, 0, 4}, {"Chart A", 1, 1, 3}, {"Chart A", 2, 2, 2},
      {"Chart B", 1, 2, 1}, {"Chart B", 2, 2, 0}, {"chart a", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.first << "-" << c.last);
    EXPECT_EQ(VORACountLorrinChartTagFrames(doc.document(), PMString(c.name), c.first, c.last, 0),
              c.expect);
  }
  EXPECT_EQ(VORACountLorrinChartTagFrames(nullptr, PMString("Chart A"), 0, 0, 0), 0);
}

}  // namespace
