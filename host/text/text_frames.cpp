/*
 * Builds text frames in the page-item tree and works out which part of a story each one shows. A
 * spline carries a multi-column item, whose children are the columns, or a path's text item; such
 * a container stores its story's UID, while the story keeps the ordered list of its containers.
 * The frame list turns both into boxes, has the story composed into them, and answers questions
 * about positions, lines and anchored objects from the result. Boxes, composition and anchor
 * places are caches tied to the database's change count, so a query brings them up to date first.
 * Containers get their own text range by asking the story's frame list.
 */
#include "host/text/text_frames.h"

#include <algorithm>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/host_registration.h"
#include "host/text/story_model.h"
#include "host/text/text_frame_model.h"

namespace host {
namespace {

// A reference without a database answers kInvalidClass, so callers compare the result without
// testing the reference first.
ClassID ClassOf(const UIDRef& ref) {
  return ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

// An object without a hierarchy answers kInvalidUID, which ends FindAncestor's climb there.
UID ParentOf(const UIDRef& ref) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref);
  return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// Calls visit for the item's ancestors, nearest first, until it answers true; a damaged
// tree cannot make it loop.
template <class Visit>
UID FindAncestor(const UIDRef& item, Visit&& visit) {
  IDataBase* database = item.GetDataBase();
  // The climb starts at the parent, so the item itself is never passed to visit.
  UID uid = ParentOf(item);
  // A chain of parents without a cycle cannot be longer than the number of objects in the
  // database. A longer climb means a cycle, and the search ends as if nothing was found.
  for (std::size_t steps = 0; database && uid != kInvalidUID && steps <= database->Count();
       ++steps) {
    const UIDRef ref(database, uid);
    if (visit(ref)) return uid;
    uid = ParentOf(ref);
  }
  return kInvalidUID;
}

// Takes the path's box and not the stroke's, so that a thicker stroke does not move the text. An
// object without geometry gives a default rectangle.
PMRect SplineBounds(const UIDRef& spline) {
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(spline);
  return geometry ? geometry->GetPathBoundingBox() : PMRect();
}

// Text columns hang below their spline in the page-item tree.
const PageItemParentRegistrar kTextTreeRules[] = {{kSplineItemBoss, kMultiColumnItemBoss},
                                                  {kSplineItemBoss, kTextOnPathItemBoss},
                                                  {kMultiColumnItemBoss, kFrameItemBoss}};

// A new object of the class as the last child of the parent.
UID NewChildOf(const UIDRef& parent, ClassID childClass) {
  IDataBase* database = parent.GetDataBase();
  const UID child = database->NewUID(childClass);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, child));
  InterfacePtr<IHierarchy> parentHierarchy = InstantiateUID<IHierarchy>(parent);
  if (!hierarchy || !parentHierarchy) return kInvalidUID;
  // The link is written on both sides: FindAncestor climbs by the child's parent UID, while
  // Columns and AddBoxes go down by the parent's child list. With one side missing, a column would
  // be laid out but find no spline, or the reverse.
  hierarchy->SetParentUID(parent.GetUID());
  parentHierarchy->AddChild(child);
  return child;
}

// --- containers -----------------------------------------------------------------------------

struct ColumnsState {
  // One half of a two-way link: the story's container list must name this item as well, or Refresh
  // leaves it out of the layout.
  UID story;
  PMReal gutter = 12;
  PMRect insets;
  bool proofOption = false;
};

// The part of a container that shows its story's text.
template <class T, class S>
class ContainerBase : public ModelPersist<T, S> {
 public:
  explicit ContainerBase(IPMUnknown* boss) : ModelPersist<T, S>(boss) {}

  UID Story() const { return this->state_.story; }
  // Changes the container's side of the link only; AppendContainer also updates the story's list.
  void SetStory(UID story) {
    this->Modify([story](S& state) { state.story = story; });
  }

  // The stored UID is checked by class before use, so one that does not name a text story answers
  // an empty reference.
  UIDRef GetTextModelRef() const override {
    IDataBase* database = this->GetDataBase();
    if (!database || ClassOf(UIDRef(database, Story())) != kTextStoryBoss) return UIDRef();
    return UIDRef(database, Story());
  }
  ITextModel* QueryTextModel() const override {
    // forget gives the reference up without releasing it, so the caller owns the result and must
    // release it.
    return StoryUtils::GetTextModel(GetTextModelRef()).forget();
  }
  IFrameList* QueryFrameList() const override {
    return InstantiateUID<IFrameList>(GetTextModelRef()).forget();
  }
  TextIndex TextStart() const override {
    TextIndex start = 0;
    Span(&start, nullptr);
    return start;
  }
  std::int32_t TextSpan() const override {
    std::int32_t span = 0;
    Span(nullptr, &span);
    return span;
  }

 private:
  // The range runs from the start of the container's first frame to the end of its last. With two
  // columns, one at 0 with 40 characters and one at 40 with 25, the start is 0 and the span 40 +
  // 25 - 0 = 65. Either pointer may be null.
  void Span(TextIndex* start, std::int32_t* span) const {
    FrameListModel* list = FrameListModel::Of(GetTextModelRef());
    std::int32_t first = 0;
    std::int32_t count = 0;
    // No story, a container that is not in the layout and a container without columns all read as
    // an empty range at 0.
    if (!list || !list->ContainerFrames(this->GetUID(), &first, &count) || count == 0) {
      if (start) *start = 0;
      if (span) *span = 0;
      return;
    }
    TextIndex from = 0;
    TextIndex lastStart = 0;
    std::int32_t lastSpan = 0;
    list->GetFrameSpan(first, &from, nullptr);
    list->GetFrameSpan(first + count - 1, &lastStart, &lastSpan);
    if (start) *start = from;
    if (span) *span = lastStart + lastSpan - from;
  }
};

// The order left, top, right, bottom is the one in which ReadJson passes the four numbers to
// PMRect; change both together.
void WriteRect(JsonWriter& writer, const PMRect& r) {
  writer.StartArray();
  for (PMReal v : {r.Left(), r.Top(), r.Right(), r.Bottom()}) WriteReal(writer, v);
  writer.EndArray();
}

// The columns are not part of the saved state. They are the item's children of class
// kFrameItemBoss, so their number and order live in the hierarchy alone.
class MultiColumnTextFrame : public ContainerBase<IMultiColumnTextFrame, ColumnsState> {
 public:
  explicit MultiColumnTextFrame(IPMUnknown* boss) : ContainerBase(boss) {}

  UID GetFirstColumnUID() const override { return Column(true); }
  UID GetLastColumnUID() const override { return Column(false); }

  std::int32_t GetColumnCount() const override {
    return static_cast<std::int32_t>(Columns().size());
  }
  // Adds and removes columns at the end, so the UIDs of those that stay do not change. A count
  // below 1 is taken as 1: going from three columns to 0 deletes two and leaves one.
  void SetColumnCount(std::int32_t count) override {
    IDataBase* database = GetDataBase();
    if (!database) return;
    DatabaseTransaction transaction(database);
    const UIDRef self = GetUIDRef();
    // A list taken before any change. Columns added below do not enter it, so after growing from 1
    // to 3 it still holds one and the removing loop does not run.
    std::vector<UID> columns = Columns();
    for (auto n = static_cast<std::int32_t>(columns.size()); n < std::max(count, 1); ++n)
      NewChildOf(self, kFrameItemBoss);
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(self);
    while (static_cast<std::int32_t>(columns.size()) > std::max(count, 1)) {
      // Unlinked before it is deleted, so that the child list never names an object that is gone.
      hierarchy->RemoveChild(columns.back());
      database->DeleteUID(columns.back());
      columns.pop_back();
    }
  }
  PMReal GetGutter() const override { return state_.gutter; }
  void SetGutter(PMReal gutter) override {
    Modify([gutter](ColumnsState& state) { state.gutter = gutter; });
  }
  PMRect GetInsets() const override { return state_.insets; }
  void SetInsets(const PMRect& insets) override {
    Modify([&insets](ColumnsState& state) { state.insets = insets; });
  }
  bool GetProofOption() const override { return state_.proofOption; }
  void SetProofOption(bool on) override {
    Modify([on](ColumnsState& state) { state.proofOption = on; });
  }

  // ReadJson looks up these same key names, so renaming one here makes it unreadable there.
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("story");
    writer.Uint(state_.story.Get());
    writer.Key("gutter");
    WriteReal(writer, state_.gutter);
    writer.Key("insets");
    WriteRect(writer, state_.insets);
    writer.Key("proofOption");
    writer.Bool(state_.proofOption);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Everything is read into locals and assigned at the end, so a value that fails to read leaves
    // the state as it was.
    ColumnsState read;
    PMReal insets[4];
    if (!ReadUID(value, "story", read.story, error) ||
        !ReadReal(value, "gutter", read.gutter, error) ||
        !ReadReals(value, "insets", 4, insets, error) ||
        !ReadBool(value, "proofOption", read.proofOption, error))
      return false;
    read.insets = PMRect(insets[0], insets[1], insets[2], insets[3]);
    state_ = read;
    return true;
  }

 private:
  std::vector<UID> Columns() const {
    std::vector<UID> columns;
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(GetUIDRef());
    if (!hierarchy) return columns;
    for (UID child : hierarchy->GetChildren()) {
      // AddBoxes filters the children by the same class in the same order, which keeps the nth
      // column here the nth box there.
      if (GetDataBase()->GetClass(child) == kFrameItemBoss) columns.push_back(child);
    }
    return columns;
  }
  UID Column(bool first) const {
    const std::vector<UID> columns = Columns();
    if (columns.empty()) return kInvalidUID;
    return first ? columns.front() : columns.back();
  }
};
HOST_REGISTER_IMPLEMENTATION(MultiColumnTextFrame, kMultiColumnTextFrameImpl);

struct PathTextState {
  UID story;
};

// A path's text item is its own single column: it is both first and last, and AddBoxes enters its
// own UID as the frame.
class PathTextColumn : public ContainerBase<ITextColumn, PathTextState> {
 public:
  explicit PathTextColumn(IPMUnknown* boss) : ContainerBase(boss) {}

  UID GetFirstColumnUID() const override { return GetUID(); }
  UID GetLastColumnUID() const override { return GetUID(); }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("story");
    writer.Uint(state_.story.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "story", state_.story, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(PathTextColumn, kPathTextColumnImpl);

// --- owners ----------------------------------------------------------------------------------

// The nearest spline above a column, a multi-column item or a path's text item.
class ColumnOwner : public CPMUnknown<ITextColumnOwner> {
 public:
  explicit ColumnOwner(IPMUnknown* boss) : CPMUnknown(boss) {}
  UID GetFrameUID() const override {
    return FindAncestor(::GetUIDRef(this),
                        [](const UIDRef& ref) { return ClassOf(ref) == kSplineItemBoss; });
  }
};
HOST_REGISTER_IMPLEMENTATION(ColumnOwner, kColumnOwnerImpl);

// Finds the text item among the spline's children instead of storing its UID, so there is no
// second record to keep in step. The first match is the answer, and NewTextOnPath refuses to make
// a second one.
class TextOnPathData : public CPMUnknown<ITextOnPathData> {
 public:
  explicit TextOnPathData(IPMUnknown* boss) : CPMUnknown(boss) {}
  UID GetPathTextFrameUID() const override {
    const UIDRef self = ::GetUIDRef(this);
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(self);
    if (!hierarchy) return kInvalidUID;
    for (UID child : hierarchy->GetChildren()) {
      if (self.GetDataBase()->GetClass(child) == kTextOnPathItemBoss) return child;
    }
    return kInvalidUID;
  }
};
HOST_REGISTER_IMPLEMENTATION(TextOnPathData, kTextOnPathDataImpl);

// The container's boxes, in the inner coordinates of its spline.
void AddBoxes(const UIDRef& container, std::vector<UID>& frames, std::vector<ColumnBox>& boxes) {
  // The two vectors grow in pairs: frames[n] is the object whose box is boxes[n]. Entries are
  // appended, so one call per container lines up a whole story, and indexes from the composition
  // can be used on either.
  const UIDRef spline = TextFrameUtils::GetColumnFrame(container);
  const PMRect bounds = SplineBounds(spline);
  if (ClassOf(container) == kTextOnPathItemBoss) {
    // One frame with the spline's whole bounds; the true flag tells its box from a column's.
    frames.push_back(container.GetUID());
    boxes.push_back({bounds, true});
    return;
  }
  InterfacePtr<IMultiColumnTextFrame> columns = InstantiateUID<IMultiColumnTextFrame>(container);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(container);
  if (!columns || !hierarchy) return;
  const std::int32_t count = columns->GetColumnCount();
  // The rectangle's sides are used as distances inward from the bounds, not as a position.
  const PMRect insets = columns->GetInsets();
  const PMReal gutter = columns->GetGutter();
  const PMReal left = bounds.Left() + insets.Left();
  const PMReal top = bounds.Top() + insets.Top();
  const PMReal bottom = bounds.Bottom() - insets.Bottom();
  // The gutters lie between columns only, so there is one fewer than columns. Bounds from 0 to
  // 320, insets of 10 on both sides, a gutter of 12 and three columns give (320 - 10 - 10 - 24) /
  // 3 = 92; the columns start at 10, 114 and 218, and the last ends at 310. The test on count
  // avoids a division by zero.
  const PMReal width =
      count > 0 ? (bounds.Right() - insets.Right() - left - gutter * (count - 1)) / count : 0;
  std::int32_t n = 0;
  for (UID column : hierarchy->GetChildren()) {
    if (container.GetDataBase()->GetClass(column) != kFrameItemBoss) continue;
    // n counts columns only, so a child of another class leaves no gap.
    const PMReal x = left + (width + gutter) * n++;
    frames.push_back(column);
    boxes.push_back({PMRect(x, top, x + width, bottom), false});
  }
}

// A text column's bounds follow its spline: a multi-column item's are the spline's less the
// insets, a column's its box, a path text item's the spline's. They change through the
// spline and the multi-column item.
class TextColumnGeometry : public CPMUnknown<IGeometry> {
 public:
  explicit TextColumnGeometry(IPMUnknown* boss) : CPMUnknown(boss) {}

  // A column has no stroke of its own, so the stroke box and the path box are the same.
  PMRect GetStrokeBoundingBox() const override { return Box(); }
  PMRect GetStrokeBoundingBox(const PMMatrix& innerTo) const override {
    return innerTo.Transform(Box());
  }
  PMRect GetPathBoundingBox() const override { return Box(); }
  PMRect GetPathBoundingBox(const PMMatrix& innerTo) const override {
    return innerTo.Transform(Box());
  }
  void SetPathBoundingBox(const PMRect&, const PMMatrix&) override {}

 private:
  // Worked out on each call and not stored, so it follows a resized spline or changed insets
  // without any notice.
  PMRect Box() const {
    const UIDRef self = ::GetUIDRef(this);
    const PMRect bounds = SplineBounds(TextFrameUtils::GetColumnFrame(self));
    switch (ClassOf(self).Get()) {
      case kMultiColumnItemBoss.Get(): {
        InterfacePtr<IMultiColumnTextFrame> columns = InstantiateUID<IMultiColumnTextFrame>(self);
        const PMRect insets = columns ? columns->GetInsets() : PMRect();
        return PMRect(bounds.Left() + insets.Left(), bounds.Top() + insets.Top(),
                      bounds.Right() - insets.Right(), bounds.Bottom() - insets.Bottom());
      }
      case kFrameItemBoss.Get(): {
        // Lays out the whole parent item and picks this column's entry, so the geometry and the
        // composition use one calculation. A column that is not among its parent's columns gets an
        // empty rectangle.
        std::vector<UID> frames;
        std::vector<ColumnBox> boxes;
        AddBoxes(UIDRef(self.GetDataBase(), ParentOf(self)), frames, boxes);
        const auto it = std::find(frames.begin(), frames.end(), self.GetUID());
        return it == frames.end() ? PMRect()
                                  : boxes[static_cast<std::size_t>(it - frames.begin())].box;
      }
      default:
        return bounds;
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(TextColumnGeometry, kTextColumnGeometryImpl);

}  // namespace

// --- the frame list --------------------------------------------------------------------------

FrameListModel::FrameListModel(IPMUnknown* boss) : CPMUnknown(boss) {}

// The pointer is borrowed: the smart pointer gives up its reference on return, so callers must not
// release the result.
FrameListModel* FrameListModel::Of(const UIDRef& story) {
  InterfacePtr<IFrameList> list = InstantiateUID<IFrameList>(story);
  return dynamic_cast<FrameListModel*>(list.get());
}

// The frame list is added to the story's own class, so the text model is another interface of the
// same object.
ITextModel* FrameListModel::QueryTextModel() const {
  return InterfacePtr<ITextModel>(this, IID_ITEXTMODEL).forget();
}

// Any change in the database makes the layout stale, even one that has nothing to do with this
// story. The reference is to a member that a later call overwrites, so do not keep it across an
// edit.
const FrameListModel::Layout& FrameListModel::Refresh() const {
  IDataBase* database = ::GetDataBase(this);
  const UID self = ::GetUID(this);
  const std::uint64_t now = database ? database->ChangeCount() : 0;
  if (layout_.valid && layout_.changeCount == now) return layout_;
  Layout layout;
  layout.changeCount = now;
  layout.valid = true;
  InterfacePtr<ITextModel> model(this, IID_ITEXTMODEL);
  const StoryModel* story = StoryModel::Of(model.get());
  for (UID container : story ? story->Containers() : std::vector<UID>()) {
    // A listed container counts only if its object exists, names this story back and hangs under a
    // spline. One that fails is passed over but stays in the story's list, so it is shown again
    // once it meets the conditions.
    const UIDRef ref(database, container);
    if (!database || !database->IsValidUID(container) || ContainerStory(ref) != self ||
        !TextFrameUtils::GetColumnFrame(ref).IsValid())
      continue;
    layout.containers.push_back(container);
    // Noted before AddBoxes appends, so it is the index of the container's first frame: containers
    // with 2, 1 and 3 frames get 0, 2 and 3.
    layout.firstFrame.push_back(static_cast<std::int32_t>(layout.frames.size()));
    AddBoxes(ref, layout.frames, layout.boxes);
  }
  layout_ = std::move(layout);
  return layout_;
}

const StoryComposition& FrameListModel::Composition() const {
  const Layout& layout = Refresh();
  // Composes at most once per change count, however many queries come in between. A text edit that
  // did not move the count would not be seen here.
  if (!composed_ || composedAt_ != layout.changeCount) {
    InterfacePtr<ITextModel> model(this, IID_ITEXTMODEL);
    if (StoryModel* story = StoryModel::Of(model.get()))
      composition_.Update(story->Store(), layout.boxes, story->TakeDamage());
    composedAt_ = layout.changeCount;
    composed_ = true;
  }
  return composition_;
}

bool FrameListModel::PlaceAnchored(UID anchored, ContentPlacement* placement) const {
  const StoryComposition& composition = Composition();
  // The first request after a new composition places all the story's shown anchors; later ones are
  // a single lookup.
  if (!anchorsValid_ || anchorsAt_ != composedAt_) {
    anchors_.clear();
    InterfacePtr<ITextModel> model(this, IID_ITEXTMODEL);
    const StoryModel* story = StoryModel::Of(model.get());
    // Leaves the cache unmarked, so the next request tries again.
    if (!story) return false;
    // Composition has just brought the layout to the same change count, so a line's box number is
    // a valid index into these frames.
    const Layout& layout = Refresh();
    for (const OwnedEntry& entry : story->Store().Owned()) {
      const ComposedLine* line = composition.LineAt(entry.at);
      // An anchor without a composed line gets no entry, and the lookup below then answers false.
      if (!line) continue;
      const UIDRef frame = TextFrameUtils::GetColumnFrame(
          UIDRef(::GetDataBase(this), layout.frames[static_cast<std::size_t>(line->box)]));
      if (!frame.IsValid()) continue;
      // Stays 0 if no glyph area begins at the anchor, which puts the object at the start of the
      // line.
      double advance = 0;
      for (const GlyphArea& glyph : composition_.GlyphAreas(story->Store(), *line)) {
        if (glyph.index == entry.at) advance = glyph.area.Left().Value();
      }
      // The origin lies on the baseline: a line at left 50 and top 100 with ascent 9, and an
      // anchor 30 into it, give a move by (80, 109).
      anchors_[entry.object] = {
          frame.GetUID(), PMMatrix::Translation(line->left + advance, line->top + line->ascent)};
    }
    // Marked only once the map is filled, with the stamp of the composition it was made from.
    anchorsAt_ = composedAt_;
    anchorsValid_ = true;
  }
  const auto it = anchors_.find(anchored);
  if (it == anchors_.end()) return false;
  *placement = it->second;
  return true;
}

std::int32_t FrameListModel::GetFrameCount() const {
  return static_cast<std::int32_t>(Refresh().frames.size());
}

UID FrameListModel::GetNthFrameUID(std::int32_t n) const {
  const Layout& layout = Refresh();
  return n >= 0 && n < static_cast<std::int32_t>(layout.frames.size())
             ? layout.frames[static_cast<std::size_t>(n)]
             : kInvalidUID;
}

// Answers -1 for a column outside the layout, such as one whose container no longer names this
// story.
std::int32_t FrameListModel::GetFrameIndex(UID column) const {
  const std::vector<UID>& frames = Refresh().frames;
  const auto it = std::find(frames.begin(), frames.end(), column);
  return it == frames.end() || column == kInvalidUID
             ? -1
             : static_cast<std::int32_t>(it - frames.begin());
}

std::vector<UID> FrameListModel::GetContainers() const {
  return Refresh().containers;
}

bool FrameListModel::ContainerFrames(UID container, std::int32_t* first,
                                     std::int32_t* count) const {
  const Layout& layout = Refresh();
  const auto it = std::find(layout.containers.begin(), layout.containers.end(), container);
  if (it == layout.containers.end()) return false;
  const auto i = static_cast<std::size_t>(it - layout.containers.begin());
  const std::int32_t from = layout.firstFrame[i];
  // A container's frames end where the next one's begin, and the last one's at the end of the
  // list. With first frames 0, 2 and 3 and six frames in all, the third has 6 - 3 = 3. A live
  // container without columns answers true with a count of 0.
  const std::int32_t to = i + 1 < layout.firstFrame.size()
                              ? layout.firstFrame[i + 1]
                              : static_cast<std::int32_t>(layout.frames.size());
  if (first) *first = from;
  if (count) *count = to - from;
  return true;
}

bool FrameListModel::IsOverset() const {
  InterfacePtr<ITextModel> model(this, IID_ITEXTMODEL);
  // Text is overset when composition stops short of the end: composed to 80 of 100 is overset, to
  // 100 is not.
  return model && GetComposedEnd() < model->TotalLength();
}

TextIndex FrameListModel::GetComposedEnd() const {
  return Composition().ComposedEnd();
}

// Boxes and frames are filled in pairs, so the composition's box number serves as the frame index.
// GetFrameShowing takes a negative answer as not shown.
std::int32_t FrameListModel::GetFrameIndexAt(TextIndex index) const {
  return Composition().BoxAt(index);
}

void FrameListModel::GetFrameSpan(std::int32_t n, TextIndex* start, std::int32_t* span) const {
  Composition().BoxSpan(n, start, span);
}

// The lines are returned as copies, so they stay usable after the story is composed again, though
// they then describe the earlier state.
std::vector<WaxLine> FrameListModel::GetLines(std::int32_t n) const {
  std::vector<WaxLine> lines;
  const StoryComposition& composition = Composition();
  InterfacePtr<ITextModel> model(this, IID_ITEXTMODEL);
  StoryModel* story = StoryModel::Of(model.get());
  std::size_t first = 0;
  std::size_t count = 0;
  composition.LinesOfBox(n, &first, &count);
  if (!story) return lines;
  for (std::size_t i = first; i < first + count; ++i) {
    const ComposedLine& line = composition.Lines()[i];
    WaxLine wax;
    wax.start = line.start;
    wax.span = line.length;
    // The origin is on the baseline, not at the line's top: top 100 and ascent 9 give a y of 109.
    wax.origin = PMPoint(line.left, line.top + line.ascent);
    wax.height = line.height;
    for (const GlyphArea& glyph : composition_.GlyphAreas(story->Store(), line))
      wax.glyphs.push_back({glyph.index, glyph.length, glyph.area});
    lines.push_back(std::move(wax));
  }
  return lines;
}

HOST_REGISTER_IMPLEMENTATION(FrameListModel, kFrameListImpl);

namespace {

// An anchored object lies in the text frame that shows its anchor, at the anchor's glyph.
bool PlaceAnchoredObject(const UIDRef& anchored, ContentPlacement* placement) {
  InterfacePtr<IAnchoredObject> object = InstantiateUID<IAnchoredObject>(anchored);
  // The object names its story, and that story's frame list knows the place; if either is missing
  // the answer is false.
  const FrameListModel* list =
      object ? FrameListModel::Of(UIDRef(anchored.GetDataBase(), object->GetStoryUID())) : nullptr;
  return list && list->PlaceAnchored(anchored.GetUID(), placement);
}
const ContentPlacerRegistrar kAnchoredPlacer(kAnchoredObjectBoss, PlaceAnchoredObject);

}  // namespace

// --- the text area's own ---------------------------------------------------------------------

namespace {

// The class decides which interface to ask for. The cast then gives null if the container is of
// the other kind, which is how the two functions below can try both types in turn. The pointer is
// borrowed, as in FrameListModel::Of.
template <class Impl>
Impl* ContainerImpl(const UIDRef& container) {
  const ClassID c = ClassOf(container);
  if (c == kMultiColumnItemBoss) {
    InterfacePtr<IMultiColumnTextFrame> columns = InstantiateUID<IMultiColumnTextFrame>(container);
    return dynamic_cast<Impl*>(columns.get());
  }
  if (c == kTextOnPathItemBoss) {
    // The ID is given because the path's column is registered under its own ID in
    // DefineTextFrameClasses.
    InterfacePtr<ITextColumn> path = InstantiateUID<ITextColumn>(container, IID_IPATHTEXTCOLUMN);
    return dynamic_cast<Impl*>(path.get());
  }
  return nullptr;
}

}  // namespace

UID ContainerStory(const UIDRef& container) {
  if (auto* columns = ContainerImpl<MultiColumnTextFrame>(container)) return columns->Story();
  if (auto* path = ContainerImpl<PathTextColumn>(container)) return path->Story();
  return kInvalidUID;
}

// Does nothing for an item that is no container.
void SetContainerStory(const UIDRef& container, UID story) {
  if (auto* columns = ContainerImpl<MultiColumnTextFrame>(container)) columns->SetStory(story);
  if (auto* path = ContainerImpl<PathTextColumn>(container)) path->SetStory(story);
}

// Writes both sides of the link, which Refresh requires. Nothing is checked for duplicates and no
// earlier story is told, so pass a container that is not yet in a list, as the callers here do
// with a newly made one.
void AppendContainer(const UIDRef& story, UID container) {
  StoryModel* model = StoryModel::Of(story);
  if (!model) return;
  std::vector<UID> containers = model->Containers();
  containers.push_back(container);
  model->SetContainers(std::move(containers));
  SetContainerStory(UIDRef(story.GetDataBase(), container), story.GetUID());
}

bool IsTextContainer(const UIDRef& item) {
  const ClassID c = ClassOf(item);
  return c == kMultiColumnItemBoss || c == kTextOnPathItemBoss;
}

namespace {

// The three classes share one owner and one geometry implementation, which look at the object's
// class when called. A column has no text interface of its own; its range comes from the story's
// frame list.
void DefineTextFrameClasses(ClassTable& classes) {
  const ClassEntry hierarchy{IID_IHIERARCHY, kHierarchyImpl};
  const ClassEntry owner{IID_ITEXTCOLUMNOWNER, kColumnOwnerImpl};
  const ClassEntry geometry{IID_IGEOMETRY, kTextColumnGeometryImpl};
  classes.Define(ClassDefinition{
      kMultiColumnItemBoss,
      kInvalidClass,
      "kMultiColumnItemBoss",
      {hierarchy, {IID_IMULTICOLUMNTEXTFRAME, kMultiColumnTextFrameImpl}, owner, geometry}});
  classes.Define(ClassDefinition{
      kFrameItemBoss, kInvalidClass, "kFrameItemBoss", {hierarchy, owner, geometry}});
  classes.Define(
      ClassDefinition{kTextOnPathItemBoss,
                      kInvalidClass,
                      "kTextOnPathItemBoss",
                      {hierarchy, {IID_IPATHTEXTCOLUMN, kPathTextColumnImpl}, owner, geometry}});
  classes.AddIn(kSplineItemBoss, {IID_ITEXTONPATHDATA, kTextOnPathDataImpl});
  // Without this entry FrameListModel::Of finds nothing in a story, and its containers all report
  // an empty range.
  classes.AddIn(kTextStoryBoss, {IID_IFRAMELIST, kFrameListImpl});
}
HOST_DEFINE_CLASSES(DefineTextFrameClasses);

InterfacePtr<IDocument> DocumentOf(IDataBase* database) {
  if (!database) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
}

// The story to show: the one given, or a new one.
UIDRef StoryToShow(IDataBase* database, const UIDRef& story, UIDRef* newStory) {
  UIDRef shown = story;
  if (!story.IsValid()) shown = StoryUtils::NewStory(DocumentOf(database));
  // Set to an empty reference when the caller's story was used, so the caller can tell whether a
  // story was made.
  if (newStory) *newStory = story.IsValid() ? UIDRef() : shown;
  return shown;
}

}  // namespace
}  // namespace host

namespace TextFrameUtils {

using host::ClassOf;

UIDRef NewTextFrame(const UIDRef& parent, const PMRect& innerBounds, const PMMatrix& innerToParent,
                    std::int32_t columns, const UIDRef& story, UIDRef* newStory) {
  IDataBase* database = parent.GetDataBase();
  // Checked before anything is made, so a refusal leaves the database untouched. A given story
  // must be in the same database, since the container stores a bare UID.
  if (!database ||
      (story.IsValid() && (story.GetDataBase() != database || ClassOf(story) != kTextStoryBoss)))
    return UIDRef();
  // Covers the spline and everything MakeTextFrame adds; the transaction opened there nests in
  // this one.
  host::DatabaseTransaction transaction(database);
  const UIDRef spline(
      database, PageItemUtils::NewPageItem(parent, kSplineItemBoss, innerBounds, innerToParent));
  if (spline.GetUID() == kInvalidUID) return UIDRef();
  return MakeTextFrame(spline, columns, story, newStory);
}

UIDRef MakeTextFrame(const UIDRef& spline, std::int32_t columns, const UIDRef& story,
                     UIDRef* newStory) {
  IDataBase* database = spline.GetDataBase();
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(spline);
  // The spline must have no children at all, so one that already has text, text on its path or
  // other content is refused.
  if (!database || ClassOf(spline) != kSplineItemBoss || !hierarchy ||
      hierarchy->GetChildCount() != 0 ||
      (story.IsValid() && (story.GetDataBase() != database || ClassOf(story) != kTextStoryBoss)))
    return UIDRef();
  host::DatabaseTransaction transaction(database);
  const UIDRef container(database, host::NewChildOf(spline, kMultiColumnItemBoss));
  InterfacePtr<IMultiColumnTextFrame> columnData = InstantiateUID<IMultiColumnTextFrame>(container);
  const UIDRef shown = host::StoryToShow(database, story, newStory);
  if (!columnData || !shown.IsValid()) return UIDRef();
  // The item has no columns before this call, and a count below 1 still makes one.
  columnData->SetColumnCount(columns);
  host::AppendContainer(shown, container.GetUID());
  if (InterfacePtr<IGraphicFrameData> frame = InstantiateUID<IGraphicFrameData>(spline)) {
    frame->SetGraphicFrame(false);
    // GetMultiColumnItem, and through it IsTextFrame, goes by this UID and not by the child list;
    // without it the spline would not count as a text frame.
    frame->SetContentUID(container.GetUID());
  }
  return spline;
}

UIDRef NewTextOnPath(const UIDRef& spline, UIDRef* newStory) {
  IDataBase* database = spline.GetDataBase();
  InterfacePtr<ITextOnPathData> path = InstantiateUID<ITextOnPathData>(spline);
  // A spline takes one path text item, but other children are no obstacle, so a text frame may
  // carry path text too. The content UID is left alone, and what IsTextFrame says of the spline
  // does not change.
  if (!path || ClassOf(spline) != kSplineItemBoss || path->GetPathTextFrameUID() != kInvalidUID)
    return UIDRef();
  host::DatabaseTransaction transaction(database);
  const UIDRef item(database, host::NewChildOf(spline, kTextOnPathItemBoss));
  const UIDRef shown = host::StoryToShow(database, UIDRef(), newStory);
  if (!item.IsValid() || !shown.IsValid()) return UIDRef();
  host::AppendContainer(shown, item.GetUID());
  return item;
}

UIDRef GetMultiColumnItem(const UIDRef& spline) {
  if (ClassOf(spline) != kSplineItemBoss) return UIDRef();
  InterfacePtr<IGraphicFrameData> frame = InstantiateUID<IGraphicFrameData>(spline);
  const UIDRef content(spline.GetDataBase(), frame ? frame->GetContentUID() : kInvalidUID);
  return ClassOf(content) == kMultiColumnItemBoss ? content : UIDRef();
}

bool IsTextFrame(const UIDRef& item) {
  return GetMultiColumnItem(item).IsValid();
}

// Looks at ancestors only: what lies inside an anchored object is anchored, the object itself only
// if it is nested in another.
bool IsAnchored(const UIDRef& item) {
  return host::FindAncestor(item, [](const UIDRef& ref) {
           return ClassOf(ref) == kAnchoredObjectBoss;
         }) != kInvalidUID;
}

bool IsInText(const UIDRef& item) {
  const ClassID c = ClassOf(item);
  return c == kMultiColumnItemBoss || c == kFrameItemBoss || c == kTextOnPathItemBoss ||
         IsAnchored(item);
}

UIDRef GetColumnFrame(const UIDRef& column) {
  const ClassID c = ClassOf(column);
  // Tested first, so an item of another class gets an empty answer even if it lies below a spline.
  if (c != kMultiColumnItemBoss && c != kFrameItemBoss && c != kTextOnPathItemBoss) return UIDRef();
  InterfacePtr<ITextColumnOwner> owner = InstantiateUID<ITextColumnOwner>(column);
  const UIDRef frame(column.GetDataBase(), owner ? owner->GetFrameUID() : kInvalidUID);
  return ClassOf(frame) == kSplineItemBoss ? frame : UIDRef();
}

UIDRef GetFrameShowing(const UIDRef& story, TextIndex index) {
  InterfacePtr<IFrameList> list = InstantiateUID<IFrameList>(story);
  const std::int32_t count = list ? list->GetFrameCount() : 0;
  if (count == 0) return UIDRef();
  std::int32_t n = list->GetFrameIndexAt(index);
  // A position that no frame shows, such as overset text, falls to the last frame: with three
  // frames, -1 becomes 2.
  if (n < 0) n = count - 1;
  return GetColumnFrame(UIDRef(story.GetDataBase(), list->GetNthFrameUID(n)));
}

// For a column or container this is its spline. Anything else is looked up through the nearest
// anchored object above it, whose anchor position leads to the frame. An ordinary text frame's
// spline is neither and gets an empty answer.
UIDRef GetTextFrameOf(const UIDRef& item) {
  if (const UIDRef frame = GetColumnFrame(item); frame.IsValid()) return frame;
  IDataBase* database = item.GetDataBase();
  const UIDRef anchored(database, host::FindAncestor(item, [](const UIDRef& ref) {
                          return ClassOf(ref) == kAnchoredObjectBoss;
                        }));
  InterfacePtr<IAnchoredObject> object = InstantiateUID<IAnchoredObject>(anchored);
  if (!object) return UIDRef();
  const UIDRef story(database, object->GetStoryUID());
  const host::StoryModel* model = host::StoryModel::Of(story);
  if (!model) return UIDRef();
  for (const host::OwnedEntry& entry : model->Store().Owned()) {
    // If the anchor is overset, GetFrameShowing answers with the story's last frame.
    if (entry.object == anchored.GetUID()) return GetFrameShowing(story, entry.at);
  }
  return UIDRef();
}

// Gives pairs of start and end, not start and span. With a total of 100, start 90, span 30 and a
// thread ending at 95, the end is cut to 100 and the result is (90, 95) and (95, 100).
std::vector<std::pair<TextIndex, TextIndex>> SplitByThread(const ITextModel* model, TextIndex start,
                                                           std::int32_t span) {
  std::vector<std::pair<TextIndex, TextIndex>> ranges;
  if (!model || span < 0) return ranges;
  const TextIndex total = model->TotalLength();
  TextIndex at = std::clamp(start, 0, total);
  // Added in 64 bits so that a large span cannot overflow. The lower bound keeps the end from
  // falling before the start: start -5 and span 3 come out as 0 and 0.
  const TextIndex end = static_cast<TextIndex>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(start) + span, at, total));
  // An empty range still gives one pair, so a caller that loops over the result sees an insertion
  // point.
  if (at == end) ranges.emplace_back(at, at);
  while (at < end) {
    TextStoryThreadSpan thread;
    // If no thread is found at the position, the ranges gathered so far are returned, and they may
    // then end short of the range asked for.
    if (!model->GetStoryThread(at, &thread)) break;
    const TextIndex to = std::min(end, thread.End());
    ranges.emplace_back(at, to);
    at = to;
  }
  return ranges;
}

}  // namespace TextFrameUtils
