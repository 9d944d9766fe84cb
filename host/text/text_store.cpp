/*
 * Holds a story's text beside four ordered lists that describe it: character runs keyed by their
 * start, paragraphs and threads by the index just past their end, and owned items by their
 * position. The lookups are searches on those keys. Put replaces a range in the chosen parts and
 * hands back a window that undoes the change, while SwapSpans exchanges the whole thread list.
 * Load checks a complete set of text and lists against each other before it takes them over.
 */
#include "host/text/text_store.h"

#include <algorithm>

#include "host/text/text_model.h"

namespace host {
namespace {

std::size_t FirstOwnedAtOrAfter(const std::vector<OwnedEntry>& owned, TextIndex index) {
  return static_cast<std::size_t>(
      std::lower_bound(owned.begin(), owned.end(), index,
                       [](const OwnedEntry& entry, TextIndex i) { return entry.at < i; }) -
      owned.begin());
}

// Turns window positions, which count from the window's start, into story indexes. The pieces come
// by value, so the caller's window stays relative.
template <class Item>
std::vector<Item> MovedBy(std::vector<Item> pieces, TextIndex start, TextIndex Item::*key) {
  for (Item& item : pieces) item.*key += start;
  return pieces;
}

// Puts the pieces, moved to start, in place of list[first, last), and moves the entries
// after them by delta.
template <class Item>
void Splice(std::vector<Item>& list, std::size_t first, std::size_t last, std::int32_t delta,
            TextIndex start, const std::vector<Item>& pieces, TextIndex Item::*key) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(first),
             list.begin() + static_cast<std::ptrdiff_t>(last));
  // The shift comes before the insertion, so that it reaches only the old entries; the new pieces
  // already have their final positions.
  if (delta != 0) {
    for (std::size_t i = first; i < list.size(); ++i) list[i].*key += delta;
  }
  const std::vector<Item> placed = MovedBy(pieces, start, key);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(first), placed.begin(), placed.end());
}

bool Fail(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

}  // namespace

// Starts with one run over the whole text, one paragraph per CR, all sharing the same attributes,
// and a single primary thread. No table exists yet, so an anchor character in the text ends
// nothing here.
TextStore::TextStore(std::u16string text, RunAttrsRef chars, RunAttrsRef paras)
    : text_(std::move(text)) {
  chars_.Assign({{0, std::move(chars)}});
  std::vector<Paragraph> list;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == kTextChar_CR) list.push_back({static_cast<TextIndex>(i + 1), paras});
  }
  paras_.Assign(std::move(list));
  spans_.push_back({Length(), kInvalidUID, kInvalidGridID, kInvalidUID});
}

std::size_t TextStore::CharRunAt(TextIndex index) const {
  // The run wanted is the one before the first that starts past the index. With runs at 0 and 5,
  // index 4 finds run 1 and answers 0; index 5 finds 2, the list's end, and answers 1.
  const std::size_t after = chars_.FirstAtLeast(index + 1);
  return after == 0 ? 0 : after - 1;
}

TextIndex TextStore::CharRunEnd(std::size_t run) const {
  return run + 1 < chars_.size() ? chars_.KeyAt(run + 1) : Length();
}

std::size_t TextStore::ParagraphAt(TextIndex index) const {
  // Ends are exclusive: with ends 3 and 8, index 2 lies in paragraph 0 and index 3 in paragraph 1.
  // An index at or past the text's end is held to the last paragraph.
  return std::min(paras_.FirstAbove(index), paras_.size() - 1);
}

TextIndex TextStore::ParagraphStart(std::size_t paragraph) const {
  return paragraph == 0 ? 0 : paras_.KeyAt(paragraph - 1);
}

std::size_t TextStore::SpanAt(TextIndex index) const {
  const auto after =
      std::upper_bound(spans_.begin(), spans_.end(), index,
                       [](TextIndex i, const ThreadSpan& span) { return i < span.end; });
  return std::min(static_cast<std::size_t>(after - spans_.begin()), spans_.size() - 1);
}

TextIndex TextStore::SpanStart(std::size_t span) const {
  return span == 0 ? 0 : spans_[span - 1].end;
}

const OwnedEntry* TextStore::OwnedAt(TextIndex index) const {
  const std::size_t i = FirstOwnedAtOrAfter(owned_, index);
  return i < owned_.size() && owned_[i].at == index ? &owned_[i] : nullptr;
}

TextStore::Window TextStore::Extract(TextIndex start, std::int32_t length, unsigned parts) const {
  Window window;
  window.start = start;
  window.length = length;
  window.parts = parts;
  const TextIndex end = start + length;
  if (parts & kText) window.text = text_.substr(static_cast<std::size_t>(start), length);
  if ((parts & kChars) && length > 0) {
    std::size_t i = CharRunAt(start);
    // The run that holds the start may begin before it, so its piece is cut to begin at 0. For
    // start 4 and runs at 0 and 5, the pieces begin at 0 and 1.
    window.chars.push_back({0, chars_[i].attrs});
    for (++i; i < chars_.size(); ++i) {
      const CharRun run = chars_[i];
      if (run.start >= end) break;
      window.chars.push_back({run.start - start, run.attrs});
    }
  }
  if (parts & kParas) {
    // A paragraph belongs to the window when its end lies in it, even if it begins earlier; one
    // that ends after the window is left out.
    for (std::size_t i = paras_.FirstAbove(start); i < paras_.size(); ++i) {
      const Paragraph paragraph = paras_[i];
      if (paragraph.end > end) break;
      window.paras.push_back({paragraph.end - start, paragraph.attrs});
    }
  }
  if (parts & kOwned) {
    for (std::size_t i = FirstOwnedAtOrAfter(owned_, start);
         i < owned_.size() && owned_[i].at < end; ++i)
      window.owned.push_back({owned_[i].at - start, owned_[i].object});
  }
  return window;
}

// Replaces length characters at the window's start, only in the parts the window names. The old
// content comes back as a window of the same parts: Put with the new length and that window
// restores them. A window that changes the text's length has to carry all parts, since a list left
// out keeps its old positions.
TextStore::Window TextStore::Put(std::int32_t length, const Window& window) {
  Window old = Extract(window.start, length, window.parts);
  // Taken before the text changes, because PutChars splits runs that still stand at their old
  // positions.
  const std::int32_t oldTotal = Length();
  const std::int32_t newLength =
      (window.parts & kText) ? static_cast<std::int32_t>(window.text.size()) : length;
  const TextIndex start = window.start;
  if (window.parts & kText)
    text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), window.text);
  if (window.parts & kChars) PutChars(start, length, window.chars, newLength, oldTotal);
  const std::int32_t delta = newLength - length;
  if (window.parts & kParas) {
    paras_.Replace(paras_.FirstAbove(start), paras_.FirstAbove(start + length), delta,
                   MovedBy(window.paras, start, &Paragraph::end));
  }
  if (window.parts & kOwned) {
    Splice(owned_, FirstOwnedAtOrAfter(owned_, start), FirstOwnedAtOrAfter(owned_, start + length),
           delta, start, window.owned, &OwnedEntry::at);
  }
  if (delta != 0) {
    // Replacing 2 characters at 4 with 5 moves a thread end at 10 to 13. Text inserted exactly at
    // a thread's end leaves that end alone and so falls into the next thread.
    for (ThreadSpan& span : spans_) {
      if (span.end > start + length) span.end += delta;
    }
  }
  return old;
}

void TextStore::PutChars(TextIndex start, std::int32_t oldLength,
                         const std::vector<CharRun>& pieces, std::int32_t newLength,
                         std::int32_t oldTotal) {
  // Makes a run begin at the given index, so that the replacement below can take out whole runs.
  // With runs at 0 and 10, replacing [4, 7) first gives runs at 0, 4, 7 and 10. No run may begin
  // at the text's end, so no split is made there.
  auto split = [&](TextIndex at) {
    if (at <= 0 || at >= oldTotal) return;
    const std::size_t i = CharRunAt(at);
    const CharRun run = chars_[i];
    if (run.start != at) chars_.Replace(i + 1, i + 1, 0, {{at, run.attrs}});
  };
  split(start);
  split(start + oldLength);
  const std::size_t first = chars_.FirstAtLeast(start);
  // The merging that follows goes from the last seam to the first, so that a run taken out does
  // not shift the indexes still to be visited.
  chars_.Replace(first, chars_.FirstAtLeast(start + oldLength), newLength - oldLength,
                 MovedBy(pieces, start, &CharRun::start));
  // The pieces may join each other and the runs on either side.
  for (std::size_t i = first + pieces.size(); i >= first && i > 0; --i) MergeBefore(i);
}

void TextStore::MergeBefore(std::size_t i) {
  if (i == 0 || i >= chars_.size()) return;
  // A run ends where the next begins, so taking out the later one extends the earlier over its
  // text.
  if (SameAttrs(chars_[i - 1].attrs, chars_[i].attrs)) chars_.Replace(i, i + 1, 0, {});
}

// Put shifts thread ends but adds and removes no thread; this sets a new list unchecked, and
// swapping the answer back in undoes it.
std::vector<ThreadSpan> TextStore::SwapSpans(std::vector<ThreadSpan> spans) {
  std::swap(spans, spans_);
  return spans;
}

// All checks come before the first assignment, so a failure writes only the error and leaves the
// store as it was.
bool TextStore::Load(std::u16string text, std::vector<CharRun> chars, std::vector<Paragraph> paras,
                     std::vector<OwnedEntry> owned, std::vector<ThreadSpan> spans,
                     std::string& error) {
  const auto length = static_cast<TextIndex>(text.size());
  if (text.empty() || text.back() != kTextChar_CR)
    return Fail(error, "the text does not end with the end-of-story CR");

  if (spans.empty() || spans.back().end != length)
    return Fail(error, "the threads do not end at the text's end");
  TextIndex previous = 0;
  // For "ab", an anchor, one empty cell, "c" and the final CR, the thread ends are 3, 4 and 6: a
  // primary piece closed by the anchor, the cell, and the primary rest.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const ThreadSpan& span = spans[i];
    if (span.end <= previous || span.end > length)
      return Fail(error, "the threads are not in text order");
    previous = span.end;
    const char16_t closing = text[static_cast<std::size_t>(span.end - 1)];
    const bool cell = span.table != kInvalidUID;
    if (cell != span.cell.IsValid()) return Fail(error, "a thread names a table without a cell");
    if (cell && (span.anchors != kInvalidUID || closing != kTextChar_CR))
      return Fail(error, "a cell's thread is not closed by a CR");
    const bool last = i + 1 == spans.size();
    if (!cell && !last && (span.anchors == kInvalidUID || closing != kTextChar_Table))
      return Fail(error, "a primary thread ends without a table's anchor");
    if (last && (cell || span.anchors != kInvalidUID))
      return Fail(error, "the text does not end in the primary thread");
  }

  if (chars.empty() || chars.front().start != 0)
    return Fail(error, "the character runs do not begin at the text's start");
  for (std::size_t i = 1; i < chars.size(); ++i) {
    if (chars[i].start <= chars[i - 1].start || chars[i].start >= length)
      return Fail(error, "the character runs are not in text order");
  }

  std::vector<TextIndex> ends;
  std::size_t span = 0;
  for (TextIndex i = 0; i < length; ++i) {
    while (spans[span].end <= i) ++span;
    // An anchor character ends a paragraph only where it closes a thread that names a table;
    // elsewhere it is ordinary text.
    const bool anchor = spans[span].anchors != kInvalidUID && spans[span].end == i + 1;
    if (text[static_cast<std::size_t>(i)] == kTextChar_CR || anchor) ends.push_back(i + 1);
  }
  if (paras.size() != ends.size())
    return Fail(error, "the paragraphs do not match the text's paragraph ends");
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (paras[i].end != ends[i])
      return Fail(error, "the paragraphs do not match the text's paragraph ends");
  }

  for (std::size_t i = 0; i < owned.size(); ++i) {
    const OwnedEntry& entry = owned[i];
    if (entry.at < 0 || entry.at >= length || (i > 0 && entry.at <= owned[i - 1].at))
      return Fail(error, "the owned items are not in text order");
    // Only the entries are checked: a U+FFFC without an owned item is accepted.
    if (text[static_cast<std::size_t>(entry.at)] != kTextChar_ObjectReplacementCharacter ||
        entry.object == kInvalidUID)
      return Fail(error, "an owned item does not stand at a U+FFFC");
  }

  text_ = std::move(text);
  // Neighbouring runs with equal attributes are joined, as MergeBefore does after an edit.
  std::vector<CharRun> merged;
  for (CharRun& run : chars) {
    if (merged.empty() || !SameAttrs(merged.back().attrs, run.attrs))
      merged.push_back(std::move(run));
  }
  chars_.Assign(std::move(merged));
  paras_.Assign(std::move(paras));
  owned_ = std::move(owned);
  spans_ = std::move(spans);
  return true;
}

}  // namespace host
