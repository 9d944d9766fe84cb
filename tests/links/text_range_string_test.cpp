/*
 * Copies the text between two iterators into a string and checks what happens at surrogate pairs,
 * at reversed or empty ranges, and with iterators that have no story in common. Positions count
 * UTF-16 units, so a range can begin or end in the middle of a character.
 */
#include "links/text_range_string.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/host/text_fixture.h"

namespace {

using text_test::TextTest;

class TextRangeStringTest : public TextTest {
 protected:
  TextRangeStringTest() {
    // "a", a pair, "b", a pair, the final return: units 0, 1-2, 3, 4-5, 6.
    story_ = doc_.AddStory(u"a\U0001F600b\U0001F601");
    model_ = Model(story_);
  }
  std::u16string Between(TextIndex from, TextIndex to, std::u16string before = u"") {
    WideString text{std::u16string(before)};
    // The function must answer a reference to the very string it was given, not to another one.
    WideString& answer =
        GetTextRangeString(TextIterator(model_, from), TextIterator(model_, to), text);
    EXPECT_EQ(&answer, &text);
    return text.Text();
  }

  UIDRef story_;
  InterfacePtr<ITextModel> model_;
};

TEST_F(TextRangeStringTest, TakesPairsWholeAndNothingAtOrPastTheEnd) {
  struct Case {
    const char* name;
    TextIndex from;
    TextIndex to;
    std::u16string expect;
  };
  // An end inside a pair drops the whole pair: from 0 to 2 would take only unit 1 of the pair at
  // 1-2, so the answer is "a". A start inside a pair is not adjusted in the same way.
  const Case cases[] = {
      {"the whole story", 0, 7, u"a\U0001F600b\U0001F601\r"},
      {"up to a pair", 0, 1, u"a"},
      {"a pair alone", 1, 3, u"\U0001F600"},
      {"an end inside a pair leaves the pair out", 0, 2, u"a"},
      {"an end inside the last pair", 3, 5, u"b"},
      {"a start inside a pair takes its second unit as it is", 2, 4,
       u"\xDE00"
       u"b"},
      {"an empty range", 3, 3, u""},
      {"an end before the start", 4, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Between(c.from, c.to), c.expect);
  }
  // The text is appended to what the string holds.
  EXPECT_EQ(Between(3, 4, u"x:"), u"x:b");
}

TEST_F(TextRangeStringTest, IteratorsThatShareNoStoryGiveNothing) {
  const UIDRef other = doc_.AddStory(u"other");
  InterfacePtr<ITextModel> otherModel = Model(other);
  WideString text;
  GetTextRangeString(TextIterator(model_, 0), TextIterator(otherModel, 3), text);
  GetTextRangeString(TextIterator(), TextIterator(model_, 3), text);
  GetTextRangeString(TextIterator(model_, 0), TextIterator(), text);
  // One string goes through all three calls, so it is empty only if none of them appended
  // anything.
  EXPECT_TRUE(text.empty());
}

}  // namespace
