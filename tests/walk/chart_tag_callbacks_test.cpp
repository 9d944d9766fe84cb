#include "walk/chart_tag_callbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/db/uid_ref.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "walk/document_walker.h"

namespace {

using host::testing::DocumentBuilder;

// A chart-tag chunk with the text, cut to `size` bytes.
std::vector<std::uint8_t> ChartTag(const std::string& text, std::size_t size = 268) {
  lorrinTagRec tag;
  tag.tagText[0] = static_cast<unsigned char>(text.size());
  std::memcpy(tag.tagText + 1, text.data(), text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&tag);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// Two pages, one per spread.
class ChartTagTest : public ::testing::Test {
 protected:
  ChartTagTest() : doc_(2) {
    LorrinSortNumberList.clear();
    LorrinSortItemList.clear();
  }
  ~ChartTagTest() override {
    LorrinSortNumberList.clear();
    LorrinSortItemList.clear();
    Globals().errorWord = 0;
  }

  UIDRef Tagged(const std::string& text, double top, double left, std::int32_t page = 0,
                std::size_t size = 268) {
    const UIDRef frame = doc_.AddFrame(PMRect(left, top, left + 20, top + 20), page);
    doc_.SetItemSlug(frame, {{kSlugTagChartTag, ChartTag(text, size)}});
    return frame;
  }
  void Sort(std::vector<UIDRef> items) {
    VORALorrinSortFrameCallback sort(0, 0, PMString());
    ASSERT_EQ(sort.GetStatus(), 0);
    sort.SetDataKey(kSlugTagChartTag);
    for (UIDRef item : items) sort.ProcessFrame(&item, nullptr);
  }
  bool HasChartTag(const UIDRef& item) {
    void* block = nullptr;
    const bool found = GetSlugChunk(item, kSlugKindPageItem, kSlugTagChartTag, &block, nullptr,
                                    static_cast<std::int16_t>(Globals().productMode)) != 0;
    DisposePtr(block);
    return found;
  }

  host::testing::TestSession test_;
  DocumentBuilder doc_;
};

TEST_F(ChartTagTest, NumberedTagsGoInOrderOncePerPageAndNumber) {
  struct Case {
    const char* text;
    std::int32_t page;
  } inserted[] = {{"3", 0},  {"1", 0}, {"2", 1},  {"3", 0}, {"abc", 0},
                  {"-4", 1}, {"2", 1}, {" 7", 0}, {"1", 1}};
  std::vector<UIDRef> items;
  double top = 10;
  for (const Case& c : inserted) items.push_back(Tagged(c.text, top += 30, 10, c.page));
  Sort(items);
  const std::vector<LorrinSortNumberEntry> expected = {{0, 1},  {0, 3}, {0, 7},
                                                       {1, -4}, {1, 1}, {1, 2}};
  EXPECT_EQ(LorrinSortNumberList, expected);
  EXPECT_TRUE(LorrinSortItemList.empty()) << "numbered and other tags are not placed by position";

  // The number list outlives a reset; the item list does not.
  Sort({Tagged("", 500, 10)});
  VORAResetLorrinValues();
  EXPECT_EQ(LorrinSortNumberList, expected);
  EXPECT_TRUE(LorrinSortItemList.empty());
}

TEST_F(ChartTagTest, EmptyTagsGoByPageThenTopThenLeft) {
  const UIDRef a = Tagged("", 100, 50);
  const UIDRef d = Tagged("", 10, 10, 1);
  const UIDRef b = Tagged("", 100 + 5e-9, 10);  // the same row as a
  const UIDRef c = Tagged("", 50, 200);
  const UIDRef e = Tagged("", 100 + 1e-6, 0);  // below a's row
  Sort({a, d, b, c, e});
  EXPECT_EQ(LorrinSortItemList, (std::vector<UIDRef>{c, b, a, e, d}));
  // An item the walk meets again is listed again.
  Sort({a});
  EXPECT_EQ(LorrinSortItemList, (std::vector<UIDRef>{c, b, a, a, e, d}));
}

TEST_F(ChartTagTest, AShortChunkIsNoChartTag) {
  const UIDRef shortTag = Tagged("", 10, 10, 0, 267);
  const UIDRef shortNumber = Tagged("5", 40, 10, 0, 40);
  Sort({shortTag, shortNumber});
  EXPECT_TRUE(LorrinSortItemList.empty());
  EXPECT_TRUE(LorrinSortNumberList.empty());
  EXPECT_EQ(Globals().errorWord, 0);

  UIDList found(doc_.database());
  VORALorrinChartTagFrameCallback find(PMString("5"), 1, 0, &found, PMString());
  WalkDocument(doc_.document(), &find, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE(found.IsEmpty());
  EXPECT_TRUE(HasChartTag(shortNumber));
}

TEST_F(ChartTagTest, FramesOfATagAreFoundOnceAndTheirTagsRemovedWhenAsked) {
  const UIDRef first = Tagged("Chart A", 10, 10);
  const UIDRef other = Tagged("Chart B", 40, 10);
  const UIDRef second = Tagged("Chart A", 10, 10, 1);
  const UIDRef near = Tagged("chart a", 70, 10);
  UIDList found(doc_.database());
  for (int walk = 0; walk < 2; ++walk) {
    VORALorrinChartTagFrameCallback find(PMString("Chart A"), 0, 0, &found, PMString());
    ASSERT_EQ(find.GetStatus(), 0);
    EXPECT_EQ(find.DataKey(), kSlugTagChartTag);
    WalkDocument(doc_.document(), &find, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  }
  EXPECT_EQ(found.Length(), 2);
  EXPECT_TRUE(found.Contains(first.GetUID()));
  EXPECT_TRUE(found.Contains(second.GetUID()));

  VORALorrinChartTagFrameCallback remove(PMString("Chart A"), 1, 0, nullptr, PMString());
  WalkDocument(doc_.document(), &remove, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(HasChartTag(first));
  EXPECT_FALSE(HasChartTag(second));
  EXPECT_TRUE(HasChartTag(other));
  EXPECT_TRUE(HasChartTag(near));
}

}  // namespace
