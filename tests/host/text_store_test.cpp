// The text store over many runs and paragraphs: edits anywhere in a long story (inserting,
// deleting, restyling) leave the runs and paragraphs a plain per-character model gives, and
// the windows they answer, put back in reverse, bring back the story as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/text/text_model.h"
#include "host/text/text_store.h"

namespace {

using host::CharRun;
using host::Paragraph;
using host::RunAttrs;
using host::RunAttrsRef;
using host::TextStore;

class TextStoreTest : public ::testing::Test {
 protected:
  TextStoreTest() {
    for (std::uint32_t i = 0; i < 4; ++i)
      attrs_.push_back(std::make_shared<RunAttrs>(RunAttrs{UID(100 + i), {}}));
    // Paragraphs of 7 characters, each character's attributes changing every 3.
    std::u16string text;
    for (std::int32_t i = 0; i < 1400; ++i) text.push_back(i % 7 == 6 ? u'\r' : u'a');
    store_ = TextStore(text, attrs_[0], attrs_[1]);
    model_.text = text;
    model_.chars.assign(text.size(), 0);
    for (std::int32_t i = 0; i < 1400; i += 3) Restyle(i, 2, static_cast<std::size_t>(i / 3 % 4));
  }

  // The plain model: each character's attributes.
  struct Model {
    std::u16string text;
    std::vector<std::size_t> chars;
  };

  TextStore::Window Restyle(TextIndex start, std::int32_t length, std::size_t attrs) {
    TextStore::Window window;
    window.start = start;
    window.length = length;
    window.parts = TextStore::kChars;
    window.chars.push_back({0, attrs_[attrs]});
    for (std::int32_t i = 0; i < length; ++i)
      model_.chars[static_cast<std::size_t>(start + i)] = attrs;
    return store_.Put(length, window);
  }
  // Puts text (with a CR where the text has '\r') of the attributes in place of the range.
  TextStore::Window Replace(TextIndex start, std::int32_t length, std::u16string text,
                            std::size_t attrs) {
    TextStore::Window window;
    window.start = start;
    window.parts = TextStore::kAll;
    window.text = text;
    if (!text.empty()) window.chars.push_back({0, attrs_[attrs]});
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r') window.paras.push_back({static_cast<TextIndex>(i + 1), attrs_[1]});
    }
    const auto at = static_cast<std::size_t>(start);
    model_.text.replace(at, static_cast<std::size_t>(length), text);
    model_.chars.erase(model_.chars.begin() + start, model_.chars.begin() + start + length);
    model_.chars.insert(model_.chars.begin() + start, text.size(), attrs);
    return store_.Put(length, window);
  }

  // The runs and paragraph ends as "start:style" and "end" lists, from the store and from
  // the plain model.
  static std::string Describe(const TextStore& store) {
    std::string text;
    for (const CharRun& run : store.Chars())
      text += std::to_string(run.start) + ":" + std::to_string(run.attrs->style.Get()) + " ";
    text += "|";
    for (const Paragraph& paragraph : store.Paras()) text += " " + std::to_string(paragraph.end);
    return text;
  }
  std::string Expected() const {
    std::string text;
    for (std::size_t i = 0; i < model_.chars.size(); ++i) {
      if (i == 0 || model_.chars[i] != model_.chars[i - 1])
        text +=
            std::to_string(i) + ":" + std::to_string(attrs_[model_.chars[i]]->style.Get()) + " ";
    }
    text += "|";
    for (std::size_t i = 0; i < model_.text.size(); ++i) {
      if (model_.text[i] == u'\r') text += " " + std::to_string(i + 1);
    }
    return text;
  }
  // The lookups by index agree with the lists.
  void CheckLookups() const {
    for (TextIndex at = 0; at < store_.Length(); at += 5) {
      const std::size_t run = store_.CharRunAt(at);
      EXPECT_LE(store_.Chars()[run].start, at);
      EXPECT_GT(store_.CharRunEnd(run), at);
      const std::size_t paragraph = store_.ParagraphAt(at);
      EXPECT_LE(store_.ParagraphStart(paragraph), at);
      EXPECT_GT(store_.Paras()[paragraph].end, at);
    }
  }

  std::vector<RunAttrsRef> attrs_;
  TextStore store_;
  Model model_;
};

TEST_F(TextStoreTest, EditsThroughALongStoryKeepItsRunsAndParagraphsAndUndoInReverse) {
  const std::string before = Describe(store_);
  ASSERT_EQ(before, Expected());
  struct Undo {
    std::int32_t length;
    TextStore::Window window;
  };
  std::vector<Undo> undo;
  auto put = [&](TextStore::Window old, std::int32_t newLength) {
    undo.push_back({newLength, std::move(old)});
  };
  // From the end backwards, as tag edits go, then spots at the start, the middle and across
  // many blocks.
  for (TextIndex at = 1390; at > 10; at -= 37) {
    SCOPED_TRACE(at);
    put(Replace(at, 4, u"", 0), 0);
    put(Replace(at - 3, 0, u"xy\rz", 2), 4);
    put(Restyle(at - 5, 3, 3), 3);
    ASSERT_EQ(Describe(store_), Expected());
  }
  put(Replace(0, 0, u"q", 1), 1);
  put(Restyle(2, 900, 2), 900);
  put(Replace(100, 800, u"long\rrun", 3), 8);
  put(Replace(5, 0, std::u16string(500, u'b'), 1), 500);
  put(Replace(40, 300, u"", 0), 0);
  ASSERT_EQ(Describe(store_), Expected());
  CheckLookups();

  for (auto it = undo.rbegin(); it != undo.rend(); ++it) store_.Put(it->length, it->window);
  EXPECT_EQ(Describe(store_), before);
  CheckLookups();
}

TEST_F(TextStoreTest, ALoadedStoryMergesEqualNeighboursAndAnswersLikeTheEditedOne) {
  std::vector<CharRun> chars;
  for (const CharRun& run : store_.Chars()) chars.push_back(run);
  chars.insert(chars.begin() + 1, {1, chars[0].attrs});  // equal to the run before
  std::vector<Paragraph> paras;
  for (const Paragraph& paragraph : store_.Paras()) paras.push_back(paragraph);
  TextStore loaded;
  std::string error;
  ASSERT_TRUE(loaded.Load(store_.Text(), chars, paras, {}, store_.Spans(), error)) << error;
  EXPECT_EQ(Describe(loaded), Describe(store_));
  EXPECT_EQ(loaded.Chars().size(), store_.Chars().size());
}

}  // namespace
