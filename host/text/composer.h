// The composer: lays a story's text into the boxes of its frame list with fixed metrics.
//
// Every character advances 0.5 x its point size (12 without one). A line is as high as the
// largest leading of its characters (auto leading: 1.2 x the point size) and its baseline
// lies its largest point size below its top. Lines break greedily after spaces, forcibly
// after CR, LF and a table's anchor; a word wider than its box breaks where the box ends.
// Spaces and breaks hang: they never move to the next line. A line that is not wide or high
// enough for its box goes to the next box; text left when the boxes run out is overset.
//
// The composition is kept and brought up to date from the first line the changes can reach:
// each line remembers how far into the text its breaking read, so the lines before a change
// stay, and once a new line starts where an old one did, in the same box at the same height,
// past the change, the old lines after it are kept, moved by the change's length.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_geometry.h"
#include "host/text/text_store.h"
#include "host/text/text_types.h"

namespace host {

// One box of a frame list: a column (or a path's one line) in the inner coordinates of the
// text frame that shows it.
struct ColumnBox {
  PMRect box;
  bool singleLine = false;
  friend bool operator==(const ColumnBox&, const ColumnBox&) = default;
};

// What changed in a story's text since it was last composed: new text in [start, end) (in
// today's indexes), the text after it the old text after end - delta.
class TextDamage {
 public:
  bool Any() const { return full_ || any_; }
  bool Full() const { return full_; }
  TextIndex Start() const { return start_; }
  TextIndex End() const { return end_; }
  std::int32_t Delta() const { return delta_; }
  // The range [start, start + oldLength) became newLength characters.
  void Add(TextIndex start, std::int32_t oldLength, std::int32_t newLength);
  void AddAll() { full_ = true; }
  void Clear() { *this = TextDamage(); }

 private:
  bool full_ = false;
  bool any_ = false;
  TextIndex start_ = 0;
  TextIndex end_ = 0;
  std::int32_t delta_ = 0;
};

struct ComposedLine {
  TextIndex start = 0;
  std::int32_t length = 0;
  std::int32_t box = 0;
  double left = 0;
  double top = 0;
  double height = 0;
  double ascent = 0;  // the largest point size: the baseline lies this far below the top
  // The end of the text that breaking this line and those before it read.
  TextIndex readTo = 0;
  TextIndex End() const { return start + length; }
};

// One character's glyph area, relative to its line's origin.
struct GlyphArea {
  TextIndex index = 0;
  std::int32_t length = 1;  // 2 for a surrogate pair
  PMRect area;
};

class StoryComposition {
 public:
  // Brings the composition up to date with the text and boxes; the damage names what
  // changed in the text since the last update.
  void Update(const TextStore& store, const std::vector<ColumnBox>& boxes,
              const TextDamage& damage);

  const std::vector<ComposedLine>& Lines() const { return lines_; }
  std::int32_t BoxCount() const { return static_cast<std::int32_t>(boxes_.size()); }
  // Where the composed text ends: the text's length unless it is overset.
  TextIndex ComposedEnd() const { return lines_.empty() ? 0 : lines_.back().End(); }
  // The box that shows the index; -1 outside the composed text.
  std::int32_t BoxAt(TextIndex index) const;
  // The line that shows the index; null outside the composed text.
  const ComposedLine* LineAt(TextIndex index) const;
  // The lines of a box: [first, first + count) of Lines().
  void LinesOfBox(std::int32_t box, std::size_t* first, std::size_t* count) const;
  // The text a box shows. A box without lines shows nothing where the text goes on after
  // the boxes before it.
  void BoxSpan(std::int32_t box, TextIndex* start, std::int32_t* span) const;
  // The glyph areas of a line of the story's text.
  std::vector<GlyphArea> GlyphAreas(const TextStore& store, const ComposedLine& line);

 private:
  struct Metrics {
    double size;
    double leading;
  };
  struct Broken {
    TextIndex end;
    TextIndex readTo;
    double ascent;
    double height;
    bool fits;
  };
  // Walks the character runs of the text in index order, with each run's metrics.
  class RunCursor;

  const Metrics& MetricsOf(const RunAttrsRef& attrs);
  Broken BreakLine(const TextStore& store, RunCursor& cursor, TextIndex from, double width);
  void IndexBoxes();

  bool composed_ = false;
  std::vector<ColumnBox> boxes_;
  std::vector<ComposedLine> lines_;
  std::vector<std::size_t> boxFirstLine_;  // one per box, and one more: lines_.size()
  std::unordered_map<const RunAttrs*, std::pair<RunAttrsRef, Metrics>> metrics_;
};

}  // namespace host
