// The state of one story, as plain data, and the one operation that changes it: a window
// of the text (a range, with the runs, paragraphs and owned items inside it) put in place
// of the range that stands there. An edit answers the window it replaced, so that undo
// puts that back and redo the edit's window again: each costs what the window holds, not
// what the story holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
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

// Runs or paragraphs in text order, kept in blocks whose keys (a run's start, a paragraph's
// end) are relative to the block's base. An edit rebuilds only the blocks it touches and
// moves the bases of those after it: it costs what it touches and one step per block, not
// one per item after it, so that many edits through a long story stay linear.
template <class Item, TextIndex Item::*Key>
class RunList {
 public:
  class Iterator {
   public:
    Iterator(const RunList& list, std::size_t i) : list_(&list), i_(i) {}
    Item operator*() const { return (*list_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const RunList* list_;
    std::size_t i_;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size_); }
  // The item at the index (which must be below size()), its key in text indexes.
  Item operator[](std::size_t i) const {
    const Block& block = blocks_[BlockOf(i)];
    Item item = block.items[i - block.first];
    item.*Key += block.base;
    return item;
  }
  TextIndex KeyAt(std::size_t i) const {
    const Block& block = blocks_[BlockOf(i)];
    return block.base + block.items[i - block.first].*Key;
  }
  // The index of the first item whose key is at least (or above) the index; size() for none.
  std::size_t FirstAtLeast(TextIndex index) const {
    return CountWhile([index](TextIndex key) { return key < index; });
  }
  std::size_t FirstAbove(TextIndex index) const {
    return CountWhile([index](TextIndex key) { return key <= index; });
  }

  void Assign(std::vector<Item> items) {
    blocks_.clear();
    size_ = 0;
    Replace(0, 0, 0, std::move(items));
  }
  // Puts the items (their keys in text indexes) in place of [first, last), and moves the keys
  // of the items after last by delta.
  void Replace(std::size_t first, std::size_t last, std::int32_t delta, std::vector<Item> items) {
    std::size_t from = 0;
    std::size_t to = 0;  // the blocks [from, to) are rebuilt
    if (!blocks_.empty()) {
      from = first < size_ ? BlockOf(first) : blocks_.size() - 1;
      to = std::max(from, last > first ? BlockOf(last - 1) : from) + 1;
      // Small blocks join a neighbour, so that deletions leave no trail of them.
      auto held = [&] {
        return blocks_[to - 1].first + blocks_[to - 1].items.size() - blocks_[from].first;
      };
      if (held() < kBlock / 2 && to < blocks_.size()) ++to;
      if (held() < kBlock / 2 && from > 0) --from;
    }
    const std::size_t regionFirst = from < blocks_.size() ? blocks_[from].first : 0;
    std::vector<Item> region;
    for (std::size_t b = from; b < to; ++b) {
      for (Item& item : blocks_[b].items) {
        region.push_back(std::move(item));
        region.back().*Key += blocks_[b].base;
      }
    }
    const auto localFirst = static_cast<std::ptrdiff_t>(first - regionFirst);
    const auto localLast = static_cast<std::ptrdiff_t>(last - regionFirst);
    for (auto it = region.begin() + localLast; it != region.end(); ++it) (*it).*Key += delta;
    region.erase(region.begin() + localFirst, region.begin() + localLast);
    region.insert(region.begin() + localFirst, std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    size_ = size_ - (last - first) + items.size();

    std::vector<Block> rebuilt;
    const std::size_t count = (region.size() + kBlock - 1) / kBlock;
    for (std::size_t n = 0; n < count; ++n) {
      Block block;
      const std::size_t begin = region.size() * n / count;
      const std::size_t end = region.size() * (n + 1) / count;
      block.base = region[begin].*Key;
      block.items.assign(std::make_move_iterator(region.begin() + begin),
                         std::make_move_iterator(region.begin() + end));
      for (Item& item : block.items) item.*Key -= block.base;
      rebuilt.push_back(std::move(block));
    }
    // The blocks after the region move only when it changes its number of blocks.
    const std::size_t kept = std::min(rebuilt.size(), to - from);
    std::move(rebuilt.begin(), rebuilt.begin() + kept, blocks_.begin() + from);
    if (kept < to - from)
      blocks_.erase(blocks_.begin() + from + kept, blocks_.begin() + to);
    else
      blocks_.insert(blocks_.begin() + to, std::make_move_iterator(rebuilt.begin() + kept),
                     std::make_move_iterator(rebuilt.end()));
    std::size_t next = regionFirst;
    for (std::size_t b = from; b < blocks_.size(); ++b) {
      if (b >= from + rebuilt.size()) blocks_[b].base += delta;
      blocks_[b].first = next;
      next += blocks_[b].items.size();
    }
  }

 private:
  static constexpr std::size_t kBlock = 64;
  struct Block {
    TextIndex base = 0;
    std::size_t first = 0;  // the index of its first item in the list
    std::vector<Item> items;
  };

  std::size_t BlockOf(std::size_t i) const {
    const auto after =
        std::upper_bound(blocks_.begin(), blocks_.end(), i,
                         [](std::size_t at, const Block& b) { return at < b.first; });
    return static_cast<std::size_t>(after - blocks_.begin()) - 1;
  }
  // How many items from the first have keys that pass (the keys pass, then fail).
  template <class Pass>
  std::size_t CountWhile(Pass pass) const {
    const auto block = std::partition_point(blocks_.begin(), blocks_.end(), [&](const Block& b) {
      return pass(b.base + b.items.back().*Key);
    });
    if (block == blocks_.end()) return size_;
    const auto item =
        std::partition_point(block->items.begin(), block->items.end(),
                             [&](const Item& it) { return pass(block->base + it.*Key); });
    return block->first + static_cast<std::size_t>(item - block->items.begin());
  }

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};
using CharRunList = RunList<CharRun, &CharRun::start>;
using ParagraphList = RunList<Paragraph, &Paragraph::end>;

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
  const CharRunList& Chars() const { return chars_; }
  const ParagraphList& Paras() const { return paras_; }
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
  CharRunList chars_;
  ParagraphList paras_;
  std::vector<OwnedEntry> owned_;
  std::vector<ThreadSpan> spans_;
};

}  // namespace host
