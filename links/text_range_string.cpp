/*
 * Copies story text into a UTF-16 string by stepping a character iterator from start to end.
 */
#include "links/text_range_string.h"

WideString& GetTextRangeString(const TextIterator& start, const TextIterator& end,
                               WideString& text) {
  if (start.IsNull()) return text;
  // Iterators over one story compare equal at one position.
  TextIterator sameStory = start;
  sameStory.SetPosition(end.Position());
  if (sameStory != end) return text;

  for (TextIterator at = start; at < end;) {
    TextIterator next = at;
    ++next;
    // An iterator that no longer moves ends the loop, which would otherwise never finish.
    if (next.Position() > end.Position() || next.Position() == at.Position()) break;
    const UTF32TextChar c = *at;
    // U+1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
    if (c > 0xFFFF) {
      text.Append(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.Append(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      text.Append(static_cast<char16_t>(c));
    }
    at = next;
  }
  return text;
}
