// The composer over a story's text: its breaks and metrics, and a composition brought up to
// date after edits and box changes that always equals one made afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/testing/test_session.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/composer.h"
#include "host/text/text_attributes.h"

namespace {

using host::ColumnBox;
using host::ComposedLine;
using host::RunAttrs;
using host::RunAttrsRef;
using host::StoryComposition;
using host::TextDamage;
using host::TextStore;

RunAttrsRef Plain() {
  static const RunAttrsRef plain = std::make_shared<RunAttrs>();
  return plain;
}

RunAttrsRef Sized(double size, double leading = 0) {
  auto attrs = std::make_shared<RunAttrs>();
  attrs->overrides.ApplyAttribute(
      TextAttributeUtils::NewRealNumberAttr(kTextAttrPointSizeBoss, size));
  if (leading > 0)
    attrs->overrides.ApplyAttribute(
        TextAttributeUtils::NewRealNumberAttr(kTextAttrLeadingBoss, leading));
  return attrs;
}

// "start+length" per line, "/" between boxes that follow each other.
std::string Describe(const StoryComposition& composition) {
  std::string text;
  std::int32_t box = 0;
  for (const ComposedLine& line : composition.Lines()) {
    while (box < line.box) {
      text += " /";
      ++box;
    }
    text += " " + std::to_string(line.start) + "+" + std::to_string(line.length);
  }
  return text.empty() ? text : text.substr(1);
}

class ComposerTest : public ::testing::Test {
 protected:
  // A story of the text (an end-of-story CR is added) in plain 12-point characters.
  TextStore Store(std::u16string text) {
    text.push_back(u'\r');
    return TextStore(std::move(text), Plain(), Plain());
  }
  // Box n of width w and height h, each below the last.
  static std::vector<ColumnBox> Boxes(std::initializer_list<std::pair<double, double>> sizes) {
    std::vector<ColumnBox> boxes;
    double top = 0;
    for (const auto& [w, h] : sizes) {
      boxes.push_back({PMRect(10, top, 10 + w, top + h), false});
      top += h + 100;
    }
    return boxes;
  }
  std::string Compose(const TextStore& store, const std::vector<ColumnBox>& boxes) {
    StoryComposition composition;
    TextDamage all;
    all.AddAll();
    composition.Update(store, boxes, all);
    return Describe(composition);
  }

  host::testing::TestSession session_;
};

TEST_F(ComposerTest, LinesBreakAfterSpacesAndAtCrLfAndTheBoxEdge) {
  // 12 points: each character 6 wide, lines 14.4 high; a box of 60 holds 10 characters.
  const struct {
    std::u16string text;
    const char* lines;
  } cases[] = {
      {u"aaaa bbbb cccc", "0+10 10+5"},                       // the space hangs at the edge
      {u"aaaa bbbbbb cccc", "0+5 5+7 12+5"},                  // a word that does not fit moves down
      {u"ab\rcd\nef", "0+3 3+3 6+3"},                         // CR and LF end their lines
      {u"abcdefghijklmn", "0+10 10+5"},                       // a word wider than the box is cut
      {u"a" + std::u16string(10, u' ') + u"b", "0+11 11+2"},  // spaces past the edge hang
      {u"", "0+1"},                                           // an empty story is one line
      {u"\r\r", "0+1 1+1 2+1"},                               // empty paragraphs are lines
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(Compose(Store(c.text), Boxes({{60, 1000}})), c.lines);
  }
}

TEST_F(ComposerTest, MetricsGiveHeightsBaselinesAndGlyphAreas) {
  TextStore store = Store(u"ab cd");
  // "b" at 24 points with a leading of 20: 12 wide; its line 24 above the baseline, 20 high.
  TextStore::Window window = store.Extract(1, 1, TextStore::kChars);
  window.chars[0].attrs = Sized(24, 20);
  store.Put(1, window);
  StoryComposition composition;
  TextDamage all;
  all.AddAll();
  composition.Update(store, Boxes({{24, 1000}}), all);
  ASSERT_EQ(Describe(composition), "0+3 3+3");
  const ComposedLine& first = composition.Lines()[0];
  EXPECT_DOUBLE_EQ(first.top, 0);
  EXPECT_DOUBLE_EQ(first.ascent, 24);
  EXPECT_DOUBLE_EQ(first.height, 20);
  EXPECT_DOUBLE_EQ(first.left, 10);
  const ComposedLine& second = composition.Lines()[1];
  EXPECT_DOUBLE_EQ(second.top, 20);
  EXPECT_DOUBLE_EQ(second.ascent, 12);
  EXPECT_DOUBLE_EQ(second.height, 14.4);  // auto leading
  const std::vector<host::GlyphArea> glyphs = composition.GlyphAreas(store, first);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].index, 1);
  EXPECT_EQ(glyphs[1].area, PMRect(6, -24, 18, -4));
  EXPECT_EQ(glyphs[2].area, PMRect(18, -24, 24, -4));
}

TEST_F(ComposerTest, LinesFillBoxesInTurnAndTheRestIsOverset) {
  // Boxes two lines high (28.8 of 30); the fifth line finds no box.
  const TextStore store = Store(u"a\rb\rc\rd\re");
  StoryComposition composition;
  TextDamage all;
  all.AddAll();
  composition.Update(store, Boxes({{60, 30}, {60, 10}, {60, 30}}), all);
  EXPECT_EQ(Describe(composition), "0+2 2+2 / / 4+2 6+2");
  EXPECT_EQ(composition.ComposedEnd(), 8);
  EXPECT_EQ(composition.BoxAt(5), 2);
  EXPECT_EQ(composition.BoxAt(8), -1);
  TextIndex start = -1;
  std::int32_t span = -1;
  composition.BoxSpan(1, &start, &span);  // too low for a line: shows nothing
  EXPECT_EQ(start, 4);
  EXPECT_EQ(span, 0);
  composition.BoxSpan(2, &start, &span);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(span, 4);
  // A box one line high takes a one-line box's line; a single-line box takes one line only.
  std::vector<ColumnBox> single = Boxes({{60, 1000}});
  single[0].singleLine = true;
  composition.Update(store, single, TextDamage());
  EXPECT_EQ(Describe(composition), "0+2");
}

// Edits and box changes, each followed by an update, against a composition made afresh.
TEST_F(ComposerTest, AnUpdatedCompositionEqualsAFreshOne) {
  std::u16string text;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 400; ++i) {
    const std::uint32_t r = next(20);
    text += r == 0 ? u"\r" : r == 1 ? u"\n" : r < 8 ? u" " : u"w";
  }
  TextStore store = Store(text);
  std::vector<ColumnBox> boxes = Boxes({{60, 80}, {90, 50}, {30, 200}, {60, 100}, {120, 60}});
  StoryComposition kept;
  TextDamage damage;
  damage.AddAll();
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    const std::int32_t length = store.Length();
    const std::uint32_t kind = next(10);
    const auto at = static_cast<TextIndex>(next(static_cast<std::uint32_t>(length)));
    if (kind < 4) {
      // Insert a few characters.
      TextStore::Window window;
      window.start = at;
      window.parts = TextStore::kText | TextStore::kChars;
      const std::uint32_t count = 1 + next(8);
      for (std::uint32_t k = 0; k < count; ++k) window.text += next(5) == 0 ? u' ' : u'x';
      window.chars.push_back({0, Plain()});
      store.Put(0, window);
      damage.Add(at, 0, static_cast<std::int32_t>(count));
    } else if (kind < 7) {
      // Delete a few, never the final CR.
      const auto count =
          std::min<std::int32_t>(1 + static_cast<std::int32_t>(next(10)), length - 1 - at);
      if (count > 0) {
        TextStore::Window window;
        window.start = at;
        window.parts = TextStore::kText | TextStore::kChars;
        store.Put(count, window);
        damage.Add(at, count, 0);
      }
    } else if (kind < 9) {
      // A point size over a range.
      const auto count =
          std::min<std::int32_t>(1 + static_cast<std::int32_t>(next(30)), length - at);
      TextStore::Window window = store.Extract(at, count, TextStore::kChars);
      const double size = 6.0 + 6.0 * next(3);
      for (auto& run : window.chars) run.attrs = next(4) == 0 ? Plain() : Sized(size);
      store.Put(count, window);
      damage.Add(at, count, count);
    } else {
      // A box resized.
      ColumnBox& box = boxes[next(static_cast<std::uint32_t>(boxes.size()))];
      box.box = PMRect(box.box.Left(), box.box.Top(), box.box.Right() + 6.0 * (next(3) - 1.0),
                       box.box.Bottom() + 14.4 * (next(3) - 1.0));
    }
    if (next(3) == 0) continue;  // edits also pile up between updates
    kept.Update(store, boxes, damage);
    damage.Clear();
    ASSERT_EQ(Describe(kept), Compose(store, boxes));
  }
}

TEST_F(ComposerTest, DamageKeepsTheTextAfterItsEndAsItWas) {
  TextDamage damage;
  damage.Add(10, 2, 5);  // [10, 15) new; old 12.. is now 15..
  EXPECT_EQ(damage.Start(), 10);
  EXPECT_EQ(damage.End(), 15);
  EXPECT_EQ(damage.Delta(), 3);
  damage.Add(20, 1, 0);  // past the damage: it grows to cover the edit
  EXPECT_EQ(damage.End(), 20);
  EXPECT_EQ(damage.Delta(), 2);
  damage.Add(2, 3, 3);  // before it
  EXPECT_EQ(damage.Start(), 2);
  EXPECT_EQ(damage.End(), 20);
  damage.Add(12, 0, 4);  // inside it
  EXPECT_EQ(damage.End(), 24);
  EXPECT_EQ(damage.Delta(), 6);
}

}  // namespace
