/*
 * Turns a story's text, its character runs and a list of boxes into placed lines, and answers
 * queries about them. Update drives the work: it keeps the leading lines whose reading ended by
 * the start of the damage, calls BreakLine from where they end, and either places each result or
 * tries the next box. BreakLine and GlyphAreas get point sizes through a RunCursor, which takes
 * runs from the store and their metrics from a shared cache. The queries read the lines and the
 * box index as the last Update left them, so text changes must reach Update as damage first.
 */
#include "host/text/composer.h"

#include <algorithm>
#include <cmath>

#include "host/text/text_attributes.h"
#include "host/text/text_model.h"

namespace host {
namespace {

constexpr double kTolerance = kPMRealTolerance;
// Heights are sums of leadings, so two ways to one height may differ in their last bits.
constexpr double kSameHeight = 1e-6;
// The metrics cache is dropped when it grows past this many distinct run attributes.
constexpr std::size_t kMetricsCacheLimit = 4096;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c < 0xE000;
}
bool IsForcedBreak(char16_t c) {
  return c == kTextChar_CR || c == kTextChar_LF || c == kTextChar_Table;
}

// The units of the character at the index: 2 for a surrogate pair.
std::int32_t CharLength(std::u16string_view text, TextIndex at) {
  // A high surrogate without its low half counts as one unit, so a walk over broken text still
  // moves on and never reads past the end.
  const auto i = static_cast<std::size_t>(at);
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

}  // namespace

// --- damage ------------------------------------------------------------------------------

void TextDamage::Add(TextIndex start, std::int32_t oldLength, std::int32_t newLength) {
  if (full_) return;
  const std::int32_t delta = newLength - oldLength;
  if (!any_) {
    any_ = true;
    start_ = start;
    end_ = start + newLength;
    delta_ = delta;
    return;
  }
  // What followed the damage keeps following it, moved by this change, unless the change
  // reaches past it.
  end_ = end_ >= start + oldLength ? end_ + delta : start + newLength;
  // Start and end are in today's indexes. Inserting 5 at 10 gives [10, 15) with delta 5; removing
  // 2 at 12 then gives [10, 13) with delta 3; inserting 1 at 20 gives [10, 21) with delta 4, so
  // index 21 was 17 in the old text.
  start_ = std::min(start_, start);
  delta_ += delta;
}

// --- the run cursor ------------------------------------------------------------------------

class StoryComposition::RunCursor {
 public:
  RunCursor(StoryComposition& owner, const TextStore& store) : owner_(owner), store_(store) {}

  // Called for every character: the run changes seldom.
  const Metrics& At(TextIndex index) {
    // The reference holds only until the next Seek, which may empty the cache. BreakLine therefore
    // copies both numbers out, and GlyphAreas uses its one at once.
    if (!metrics_ || index < start_ || index >= end_) Seek(index);
    return *metrics_;
  }
  // The end of the run At last answered for.
  TextIndex End() const { return end_; }

 private:
  void Seek(TextIndex index) {
    const std::size_t run = store_.CharRunAt(index);
    const CharRun found = store_.Chars()[run];
    start_ = found.start;
    end_ = store_.CharRunEnd(run);
    metrics_ = &owner_.MetricsOf(found.attrs);
  }

  StoryComposition& owner_;
  const TextStore& store_;
  TextIndex start_ = 0;
  TextIndex end_ = 0;
  const Metrics* metrics_ = nullptr;
};

const StoryComposition::Metrics& StoryComposition::MetricsOf(const RunAttrsRef& attrs) {
  auto it = metrics_.find(attrs.get());
  if (it != metrics_.end()) return it->second.second;
  if (metrics_.size() >= kMetricsCacheLimit) metrics_.clear();
  PMReal size = kDefaultPointSize;
  TextAttributeUtils::GetRealNumber(attrs->overrides, kTextAttrPointSizeBoss, &size);
  // The automatic leading is worked out after the size is read, since it depends on it: size 10
  // without a leading of its own gives 12.
  PMReal leading = size * kAutoLeadingFactor;
  TextAttributeUtils::GetRealNumber(attrs->overrides, kTextAttrLeadingBoss, &leading);
  // The cache holds the attributes, so that no other run's can take their address.
  return metrics_
      .emplace(attrs.get(), std::make_pair(attrs, Metrics{size.Value(), leading.Value()}))
      .first->second.second;
}

// --- breaking ------------------------------------------------------------------------------

StoryComposition::Broken StoryComposition::BreakLine(const TextStore& store, RunCursor& cursor,
                                                     TextIndex from, double width) {
  const std::u16string_view text = store.Text();
  const TextIndex length = store.Length();
  double advanced = 0;
  double ascent = 0;
  double height = 0;
  // The end of the last space seen, or -1. Ascent and height are remembered with it, so that a
  // large character carried over to the next line does not raise this one.
  TextIndex breakAt = -1;
  double breakAscent = 0;
  double breakHeight = 0;
  // A negative width refuses the box outright. A width of 0 still takes spaces and breaks, which
  // are not measured against it.
  if (width < -kTolerance) return {from, from + 1, 0, 0, false};
  // The metrics of the run that holds at, which hold up to runEnd.
  double size = 0;
  double leading = 0;
  TextIndex runEnd = from;
  for (TextIndex at = from; at < length;) {
    if (at >= runEnd) {
      const Metrics& metrics = cursor.At(at);
      size = metrics.size;
      leading = metrics.leading;
      runEnd = cursor.End();
    }
    const char16_t c = text[static_cast<std::size_t>(at)];
    const std::int32_t units = CharLength(text, at);
    const double advance = 0.5 * size;
    // This comes before the width test, so a break stays on its line even when the line is full.
    // Its size and leading count, which gives an empty paragraph its height.
    if (IsForcedBreak(c)) {
      return {at + units, at + units, std::max(ascent, size), std::max(height, leading), true};
    }
    // At size 10 and width 25, "ab cd efg" advances 5 a character. The second space hangs at 30,
    // then e would reach 35, so the line ends at 6 and has read to 7. Without a space the word is
    // split before this character; when not even the first character fits, the box is refused.
    if (c != u' ' && advanced + advance > width + kTolerance) {
      if (breakAt > from) return {breakAt, at + units, breakAscent, breakHeight, true};
      if (at > from) return {at, at + units, ascent, height, true};
      return {at, at + units, 0, 0, false};
    }
    advanced += advance;
    ascent = std::max(ascent, size);
    height = std::max(height, leading);
    at += units;
    if (c == u' ') {
      breakAt = at;
      breakAscent = ascent;
      breakHeight = height;
    }
  }
  return {length, length, ascent, height, true};
}

// --- composing ------------------------------------------------------------------------------

void StoryComposition::Update(const TextStore& store, const std::vector<ColumnBox>& boxes,
                              const TextDamage& damage) {
  std::size_t changedBox = 0;
  while (changedBox < boxes.size() && changedBox < boxes_.size() &&
         boxes[changedBox] == boxes_[changedBox])
    ++changedBox;
  const bool sameBoxes = changedBox == boxes.size() && changedBox == boxes_.size();
  if (composed_ && sameBoxes && !damage.Any()) return;

  // The old lines hold from a box on when every box from there on is as it was.
  std::vector<bool> sameFrom(boxes.size() + 1, false);
  // Box numbers in old lines mean the same boxes only when the counts agree. If just the middle
  // one of three boxes changed, changedBox is 1 and entries 2 and 3 are true: lines in box 0 may
  // stay, and old ones may be taken up again from box 2.
  if (boxes.size() == boxes_.size()) {
    sameFrom[boxes.size()] = true;
    for (std::size_t b = boxes.size(); b > 0 && boxes[b - 1] == boxes_[b - 1]; --b)
      sameFrom[b - 1] = true;
  }

  // The lines before the first one that the changes reach stay as they are.
  const bool resync = composed_ && !damage.Full();
  // The whole old list stays at hand, because the part after the kept lines is searched below for
  // a place to join up again.
  std::vector<ComposedLine> old = std::move(lines_);
  std::size_t kept = 0;
  if (resync) {
    // Without damage the limit lies past every readTo, so only the boxes decide which lines stay.
    const TextIndex changed = damage.Any() ? damage.Start() : store.Length() + 1;
    kept = static_cast<std::size_t>(std::partition_point(old.begin(), old.end(),
                                                         [&](const ComposedLine& line) {
                                                           return static_cast<std::size_t>(
                                                                      line.box) < changedBox &&
                                                                  line.readTo <= changed;
                                                         }) -
                                    old.begin());
  }
  lines_.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept));

  const TextIndex damageEnd = damage.Any() ? damage.End() : 0;
  const std::int32_t delta = damage.Any() ? damage.Delta() : 0;
  TextIndex at = kept ? lines_.back().End() : 0;
  std::size_t box = kept ? static_cast<std::size_t>(lines_.back().box) : 0;
  double y = kept ? lines_.back().top + lines_.back().height : 0;
  // False until the current box has a line. It makes y start at the box's top, and tells a
  // single-line box that is already used from a fresh one.
  bool inBox = kept > 0;
  TextIndex readTo = kept ? lines_.back().readTo : 0;
  RunCursor cursor(*this, store);
  const TextIndex length = store.Length();
  while (at < length && box < boxes.size()) {
    const ColumnBox& column = boxes[box];
    if (!inBox) {
      y = column.box.Top().Value();
    } else if (column.singleLine) {
      ++box;
      inBox = false;
      continue;
    }
    const Broken broken = BreakLine(store, cursor, at, column.box.Width().Value());
    // A refused attempt counts too: its reading decided that the text went to a later box. The
    // running maximum also keeps readTo from falling along the lines, which the partition_point
    // above relies on.
    readTo = std::max(readTo, broken.readTo);
    // The position does not move, so the same text is broken again to the next box's width. In a
    // box 30 high with leading 12, the third line would end at 36 and goes on. A single-line box
    // is not checked for height.
    if (!broken.fits ||
        (!column.singleLine && y + broken.height > column.box.Bottom().Value() + kTolerance)) {
      ++box;
      inBox = false;
      continue;
    }
    // Past the damage the text is old text moved by delta: after inserting 3 at 10, a new line at
    // 20 looks for an old one at 17. Box and top must agree as well, since the room left decides
    // where later lines go.
    if (resync && at >= damageEnd && sameFrom[box]) {
      const auto same = std::lower_bound(
          old.begin() + static_cast<std::ptrdiff_t>(kept), old.end(), at - delta,
          [](const ComposedLine& line, TextIndex start) { return line.start < start; });
      if (same != old.end() && same->start == at - delta &&
          static_cast<std::size_t>(same->box) == box && std::fabs(same->top - y) <= kSameHeight) {
        for (auto it = same; it != old.end(); ++it) {
          ComposedLine moved = *it;
          moved.start += delta;
          // Old values are moved into today's indexes and raised to the maximum so far, as the new
          // lines before them may have read further.
          readTo = std::max(readTo, moved.readTo + delta);
          moved.readTo = readTo;
          lines_.push_back(moved);
        }
        break;
      }
    }
    lines_.push_back({at, broken.end - at, static_cast<std::int32_t>(box),
                      column.box.Left().Value(), y, broken.height, broken.ascent, readTo});
    at = broken.end;
    y += broken.height;
    inBox = true;
  }
  boxes_ = boxes;
  composed_ = true;
  // Needs the new boxes_ and the finished lines_, so it comes last.
  IndexBoxes();
}

void StoryComposition::IndexBoxes() {
  // A box without lines gets the index of the next box's first line. Lines in boxes 0, 0 and 2 of
  // three give 0, 2, 2, 3, so box 1 counts 2 - 2 = 0 lines.
  boxFirstLine_.assign(boxes_.size() + 1, lines_.size());
  std::size_t line = 0;
  for (std::size_t b = 0; b < boxes_.size(); ++b) {
    while (line < lines_.size() && static_cast<std::size_t>(lines_[line].box) < b) ++line;
    boxFirstLine_[b] = line;
  }
}

// --- answers -----------------------------------------------------------------------------------

std::int32_t StoryComposition::BoxAt(TextIndex index) const {
  const ComposedLine* line = LineAt(index);
  return line ? line->box : -1;
}

const ComposedLine* StoryComposition::LineAt(TextIndex index) const {
  // Lines follow each other without gaps from index 0, so within these bounds upper_bound never
  // answers the first line and stepping back one is valid.
  if (index < 0 || index >= ComposedEnd()) return nullptr;
  const auto after =
      std::upper_bound(lines_.begin(), lines_.end(), index,
                       [](TextIndex i, const ComposedLine& line) { return i < line.start; });
  return &*(after - 1);
}

void StoryComposition::LinesOfBox(std::int32_t box, std::size_t* first, std::size_t* count) const {
  // A box number out of range answers no lines, placed at the end of the list; BoxSpan then gives
  // an empty span at ComposedEnd().
  std::size_t from = lines_.size();
  std::size_t to = lines_.size();
  if (box >= 0 && static_cast<std::size_t>(box) < boxes_.size()) {
    from = boxFirstLine_[static_cast<std::size_t>(box)];
    to = boxFirstLine_[static_cast<std::size_t>(box) + 1];
  }
  if (first) *first = from;
  if (count) *count = to - from;
}

void StoryComposition::BoxSpan(std::int32_t box, TextIndex* start, std::int32_t* span) const {
  std::size_t first = 0;
  std::size_t count = 0;
  LinesOfBox(box, &first, &count);
  TextIndex from = first < lines_.size() ? lines_[first].start : ComposedEnd();
  TextIndex to = count ? lines_[first + count - 1].End() : from;
  if (start) *start = from;
  if (span) *span = to - from;
}

std::vector<GlyphArea> StoryComposition::GlyphAreas(const TextStore& store,
                                                    const ComposedLine& line) {
  std::vector<GlyphArea> areas;
  const std::u16string_view text = store.Text();
  RunCursor cursor(*this, store);
  double x = 0;
  for (TextIndex at = line.start; at < line.End() && at < store.Length();) {
    const std::int32_t units = CharLength(text, at);
    const double advance = 0.5 * cursor.At(at).size;
    // Vertically the origin is the baseline, and each area has the full height of its line: with
    // ascent 10 and height 12 it runs from -10 to 2. Breaks get an advance here too, though
    // BreakLine adds none for them.
    areas.push_back({at, units, PMRect(x, -line.ascent, x + advance, line.height - line.ascent)});
    x += advance;
    at += units;
  }
  return areas;
}

}  // namespace host
