// The state of one story, as plain data, and the one operation that changes it: a window
// of the text (a range, with the runs, paragraphs and owned items inside it) put in place
// of the range that stands there. An edit answers the window it replaced, so that undo
// puts that back and redo the edit's window again: each costs what the window holds, not
// what the story holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/base/ids.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_types.h"

namespace host {

// The attributes of a character run or a paragraph: a style and local overrides.
struct RunAttrs {
  UID style;
  AttributeBossList overrides;
  friend bool operator==(const RunAttrs&, const RunAttrs&) = default;
};
using RunAttrsRef = std::shared_ptr<const RunAttrs>;
inline bool SameAttrs(const RunAttrsRef& a, const RunAttrsRef& b) {
  return a == b || *a == *b;
}

// A character run from start to the next run's start (the last to the text's end).
struct CharRun {
  TextIndex start;
  RunAttrsRef attrs;
};
// A paragraph from the previous paragraph's end to its own end (the index after its CR or
// anchor).
struct Paragraph {
  TextIndex end;
  RunAttrsRef attrs;
};
struct OwnedEntry {
  TextIndex at;
  UID object;
  friend bool operator==(const OwnedEntry&, const OwnedEntry&) = default;
};
// A thread span from the previous span's end to its own end. A cell's names its table and
// cell; a primary span that a table's anchor closes names that table in `anchors`.
struct ThreadSpan {
  TextIndex end;
  UID table;
  GridID cell;
  UID anchors;
  friend bool operator==(const ThreadSpan&, const ThreadSpan&) = default;
};

class TextStore {
 public:
  enum Part : unsigned { kText = 1, kChars = 2, kParas = 4, kOwned = 8, kAll = 15 };

  // A window at start, of length characters. With kText it holds the text (and every part,
  // its length the text's); without, the parts named, over a range whose text stays. Runs
  // and entries are relative to start: chars begin at 0 unless empty, paragraphs are those
  // whose end lies in (0, length], owned items those in [0, length).
  struct Window {
    TextIndex start = 0;
    std::int32_t length = 0;
    unsigned parts = 0;
    std::u16string text;
    std::vector<CharRun> chars;
    std::vector<Paragraph> paras;
    std::vector<OwnedEntry> owned;
  };

  // A story of the text (its end-of-story CR included), all of it in one run and each
  // paragraph in the paragraph attributes, in one primary thread.
  TextStore(std::u16string text, RunAttrsRef chars, RunAttrsRef paras);
  TextStore() = default;

  std::int32_t Length() const { return static_cast<std::int32_t>(text_.size()); }
  const std::u16string& Text() const { return text_; }
  const std::vector<CharRun>& Chars() const { return chars_; }
  const std::vector<Paragraph>& Paras() const { return paras_; }
  const std::vector<OwnedEntry>& Owned() const { return owned_; }
  const std::vector<ThreadSpan>& Spans() const { return spans_; }

  // Indexes into the lists of the run, paragraph and span that hold the index (which must
  // lie in the text), and where they begin and end.
  std::size_t CharRunAt(TextIndex index) const;
  TextIndex CharRunEnd(std::size_t run) const;
  std::size_t ParagraphAt(TextIndex index) const;
  TextIndex ParagraphStart(std::size_t paragraph) const;
  std::size_t SpanAt(TextIndex index) const;
  TextIndex SpanStart(std::size_t span) const;
  // The owned entry at the index; null when there is none.
  const OwnedEntry* OwnedAt(TextIndex index) const;

  Window Extract(TextIndex start, std::int32_t length, unsigned parts) const;
  // Puts the window in place of [window.start, window.start + length) and answers what
  // stood there (the same parts). With the text, everything after the range moves by the
  // window's length less length.
  Window Put(std::int32_t length, const Window& window);

  // The spans as a whole, for what changes the threads (tables); answers the spans before.
  std::vector<ThreadSpan> SwapSpans(std::vector<ThreadSpan> spans);

  // The whole state, from a document file. False with a reason when the parts do not fit
  // together (the runs and paragraphs over the text, the spans ending at closing
  // characters, the entries at U+FFFC). Equal neighbouring runs are merged.
  bool Load(std::u16string text, std::vector<CharRun> chars, std::vector<Paragraph> paras,
            std::vector<OwnedEntry> owned, std::vector<ThreadSpan> spans, std::string& error);

 private:
  void PutChars(TextIndex start, std::int32_t oldLength, const std::vector<CharRun>& pieces,
                std::int32_t newLength, std::int32_t oldTotal);
  // Merges the run at index i into the one before when they are equal.
  void MergeBefore(std::size_t i);

  std::u16string text_;
  std::vector<CharRun> chars_;
  std::vector<Paragraph> paras_;
  std::vector<OwnedEntry> owned_;
  std::vector<ThreadSpan> spans_;
};

}  // namespace host
