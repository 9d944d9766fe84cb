/*
 * Finds, applies and clears tags held in three places: text attributes, chunks on page items and
 * table overrides. The text methods build a StoryTags for one call, which turns the host's
 * attribute runs into whole tags; the queries hand what it finds to QueryOutputs, while ApplyTag
 * and RemoveTags clear through RemoveTagsInRange. Ranges are half-open inside, and the queries and
 * ProcessRange leave out a thread's closing character only when they write results back. Page-item
 * methods differ just in the chunk and store they give to SetChunk, GetChunk and ClearChunk. Table
 * methods work through the host's override interfaces, and through a command for clearing.
 */
#include "links/data_tag_manager.h"

#include <algorithm>
#include <optional>

#include "core/engine_globals.h"
#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/product_mode.h"
#include "core/slug_store.h"
#include "host/command/cmd_utils.h"
#include "host/session/session.h"
#include "host/text/data_tag_attr.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/clear_table_overrides_cmd.h"
#include "reports/story_text.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

// String keys for VORAErrorAlertKey: the first is shown when clearing a tag fails, the second when
// no command sequence can be begun.
constexpr const char* kRemoveFailedKey = "0x1B9B00kVORAErrorRemoveSequenceFailed";
constexpr const char* kMergeFailedKey = "0x1B9B00kVORAErrorMergeSequenceFailed";

// A character run clipped to the story thread that holds it, and whether it is a tagged
// run: one that carries the current mode's tag, is more than its thread's closing
// character and holds no anchored object.
struct Run {
  // Both pairs are half-open: a run with start 10 and end 14 covers indexes 10 to 13.
  TextIndex start = 0;
  TextIndex end = 0;
  TextIndex threadStart = 0;
  TextIndex threadEnd = 0;
  bool tagged = false;
  // Means something only when tagged is true; otherwise it stays 0, which is why Joins tests
  // tagged before it compares stamps.
  std::uint32_t stamp = 0;
};

// A whole tag: the runs joined on both sides, [start, end) in one thread.
struct Tag {
  // The extent as the attributes lie, closing character included where the last run covers it.
  // Clearing needs this extent, reporting needs ReportedLength: [10, 20) in a thread that ends at
  // 20 has 10 characters to clear and 9 to report.
  TextIndex start = 0;
  TextIndex end = 0;
  TextIndex threadEnd = 0;
  // Its length as reported: without the thread's closing character.
  std::int32_t ReportedLength() const { return end - start - (end == threadEnd ? 1 : 0); }
};

// One story's text as the tag operations read it, with its strands asked for once per
// operation, in the current product mode.
class StoryTags {
 public:
  // A null model leaves the object false and the strands unset. The other methods use the model
  // and the strand unchecked, so callers test the object first.
  explicit StoryTags(ITextModel* model) : model_(model) {
    if (!model_) return;
    chars_.reset(static_cast<IAttributeStrand*>(
        model_->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    owned_.reset(static_cast<IOwnedItemStrand*>(
        model_->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    // Class and owner are read once, so one operation compares every run with the same pair even
    // while it changes the text. A later change of mode is seen only by a new StoryTags.
    std::uint32_t id = 0;
    GetModuleID(&id);
    tagClass_ = ClassID{id};
    owner_ = PMString(GetModuleName());
  }

  // The owned-item strand is not required: without it RunAt skips the test for anchored objects.
  explicit operator bool() const { return model_ && chars_; }
  ITextModel* Model() const { return model_; }
  ClassID TagClass() const { return tagClass_; }
  TextIndex Total() const { return model_->TotalLength(); }

  // The tag attribute of the current mode and owner on the run at the index; null for none.
  InterfacePtr<IVORADataTagAttr> AttrAt(TextIndex index) const {
    // Only overrides set locally on the run are looked at, and the class is tested first, so an
    // untagged run costs no interface query.
    AttributeBossList overrides = chars_->GetLocalOverrides(index, nullptr);
    if (!overrides.ContainsClass(tagClass_)) return {};
    InterfacePtr<IVORADataTagAttr> attr(
        static_cast<IVORADataTagAttr*>(overrides.QueryByClassID(tagClass_, IID_IVORADATATAGATTR)));
    // The class alone does not make a tag ours: the stored owner name must match as well, or the
    // run counts as untagged.
    if (!attr || !(attr->GetOwnerName() == owner_)) return {};
    return attr;
  }

  // The run at the index (which lies in the text).
  Run RunAt(TextIndex index) const {
    Run run;
    TextIndex start = index;
    std::int32_t length = 1;
    TextStoryThreadSpan span;
    // If the host gives no run or no thread, the answer is a single untagged character. Scans can
    // then step past the index, and Joins refuses it.
    if (!chars_->GetRun(index, &start, &length) || !model_->GetStoryThread(index, &span)) {
      run.start = index;
      run.end = index + 1;
      return run;
    }
    run.threadStart = span.start;
    run.threadEnd = span.End();
    // A host run may cross a thread boundary, so it is cut to the thread of the index. With
    // threads [0, 20) and [20, 40), a host run [10, 30) becomes [10, 20) for index 12 and [20, 30)
    // for index 25.
    run.start = std::max(start, span.start);
    run.end = std::min(start + length, span.End());
    InterfacePtr<IVORADataTagAttr> attr = AttrAt(index);
    if (!attr) return run;
    // The attribute on the closing character alone is no tag. In a thread that ends at 20, the run
    // [19, 20) is refused, while [15, 20) passes and keeps the closing character in its extent.
    if (run.end - run.start <= 1 && run.end == run.threadEnd) return run;
    // One anchored object anywhere in the clipped run makes the whole run untagged, so it also
    // splits the tagged runs on either side of it into separate tags.
    if (owned_) {
      OwnedItemDataList items;
      owned_->CollectOwnedItems(run.start, run.end - run.start, &items);
      if (!items.empty()) return run;
    }
    run.tagged = true;
    run.stamp = attr->GetStamp();
    return run;
  }

  // Whether the index is the closing character of its thread.
  bool IsThreadEnd(TextIndex index) const {
    TextStoryThreadSpan span;
    return model_->GetStoryThread(index, &span) && index == span.End() - 1;
  }

  // The tag that the tagged run belongs to.
  Tag Whole(const Run& run) const {
    // Grows outward from one tagged run while the neighbours carry the same stamp in the same
    // thread. From [10, 14) with stamp 7, a neighbour [14, 20) with stamp 7 gives [10, 20); a next
    // run [20, 25) with stamp 8 ends it. The thread end holds for the whole tag because Joins
    // never crosses threads.
    Tag tag{run.start, run.end, run.threadEnd};
    while (tag.start > 0) {
      const Run before = RunAt(tag.start - 1);
      if (!Joins(before, run)) break;
      tag.start = before.start;
    }
    // Stops before the last index, so the story's final character is included only as part of a
    // run that began before it.
    const TextIndex last = Total() - 1;
    while (tag.end < last) {
      const Run after = RunAt(tag.end);
      if (!Joins(after, run)) break;
      tag.end = std::max(after.end, tag.end + 1);
    }
    return tag;
  }

  // The tag that holds the index or, for a length above 0, the first that begins in
  // [index, index + length).
  std::optional<Tag> Find(TextIndex index, std::int32_t length) const {
    // A negative index finds nothing, which lets the callers pass positions on unchecked; an index
    // at or past the story's end fails the loop test instead.
    if (index < 0) return std::nullopt;
    // A length of 0 or less still looks at one index, which is how callers ask for the tag at a
    // caret. The sum is made in 64 bits so that a huge length cannot overflow before it is cut to
    // the story.
    const TextIndex end =
        std::min<std::int64_t>(Total(), std::int64_t{index} + std::max(length, 1));
    for (TextIndex at = index; at < end;) {
      const Run run = RunAt(at);
      // The tag returned may begin before the index: with a tag [10, 20), a search from 12 answers
      // [10, 20).
      if (run.tagged) return Whole(run);
      // Jumps over a whole untagged run at a time; the maximum guarantees progress even if a run
      // were to end at or before the index.
      at = std::max(run.end, at + 1);
    }
    return std::nullopt;
  }

  // The tag that holds the index, or the nearest that ends before it.
  std::optional<Tag> FindBackward(TextIndex index) const {
    // An index past the end is pulled back to the last character. For a negative index or an empty
    // story the loop does not start.
    for (TextIndex at = std::min(index, Total() - 1); at >= 0;) {
      const Run run = RunAt(at);
      if (run.tagged) return Whole(run);
      at = run.start - 1;
    }
    return std::nullopt;
  }

 private:
  // Comparing threads matters as well as stamps: equal stamps on both sides of a thread boundary
  // stay two tags.
  static bool Joins(const Run& other, const Run& run) {
    return other.tagged && other.threadStart == run.threadStart && other.stamp == run.stamp;
  }

  ITextModel* model_;
  InterfacePtr<IAttributeStrand> chars_;
  InterfacePtr<IOwnedItemStrand> owned_;
  ClassID tagClass_;
  PMString owner_;
};

// Removes each tag that overlaps the range, each over its whole extent; the first removal
// that fails ends it with its error.
ErrorCode RemoveTagsInRange(const StoryTags& story, TextIndex start, std::int32_t length) {
  // The end is worked out from the start as given, before negative starts are raised to 0: start
  // -5 with length 10 covers [0, 5). A length of 0 or less removes nothing, so callers that mean
  // the tag at a caret must look it up first.
  const auto end =
      static_cast<TextIndex>(std::min<std::int64_t>(story.Total(), std::int64_t{start} + length));
  for (TextIndex at = std::max(start, 0); at < end;) {
    // For the range [12, 18) over tags [10, 14) and [16, 22), the first search gives [10, 14) and
    // goes on from 14, the second gives [16, 22), and 22 ends the loop. Both tags are cleared
    // whole, beyond the range on either side.
    const std::optional<Tag> found = story.Find(at, end - at);
    if (!found) break;
    const TextIndex from = found->start;
    if (const ErrorCode error =
            ClearTextAttrOnRange(story.Model(), &from, found->end - found->start, story.TagClass()))
      return error;
    // Clearing an attribute leaves the text length alone, so positions after the cleared tag still
    // hold.
    at = found->end;
  }
  return kSuccess;
}

// The outputs of the queries, set to "no tag" first and filled for a tag found.
struct QueryOutputs {
  // Runs before the callers check their arguments, so an early return already says "no tag". The
  // in-out start and length are not reset here; callers recognise a miss by -1 in outStart. As
  // outStart is written before the callers read *start, the two must be different variables.
  QueryOutputs(tagDataRec* tag, std::int32_t* start, std::int32_t* length, void** outData,
               std::int32_t* outStart, std::int32_t* outLength)
      : tag(tag),
        start(start),
        length(length),
        outData(outData),
        outStart(outStart),
        outLength(outLength) {
    if (outData) *outData = nullptr;
    if (outStart) *outStart = -1;
    if (outLength) *outLength = -1;
  }

  std::int32_t Report(const StoryTags& story, const std::optional<Tag>& found) const {
    if (!found) return 0;
    // The first run speaks for the whole tag, so strings and data are read there only.
    InterfacePtr<IVORADataTagAttr> attr = story.AttrAt(found->start);
    if (!attr) return 0;
    if (tag) {
      tag->owner = attr->GetOwnerName();
      tag->highlight = attr->GetHiliteName();
      tag->colour = attr->GetColorName();
      tag->spare = attr->GetSpareName();
    }
    // The copy is made only when somebody will receive it, since the receiver has to free it.
    if (outData) *outData = attr->CopyData();
    const std::int32_t reported = found->ReportedLength();
    for (std::int32_t* out : {start, outStart}) {
      if (out) *out = found->start;
    }
    for (std::int32_t* out : {length, outLength}) {
      if (out) *out = reported;
    }
    return 0;
  }

  tagDataRec* tag;
  std::int32_t* start;
  std::int32_t* length;
  void** outData;
  std::int32_t* outStart;
  std::int32_t* outLength;
};

// The product mode's number serves directly as the store number, so link and chart data written in
// one mode are looked up in another store after a switch.
std::int16_t CurrentModeStore() {
  return static_cast<std::int16_t>(Globals().productMode);
}

// The rules live in the variable-data store whatever the mode.
constexpr std::int16_t kActionFrameStore = 0;

// Null data stores nothing: it would delete the chunk.
std::int32_t SetChunk(const UIDRef& pageItem, std::uint32_t chunk, void* data, std::int16_t store) {
  if (!data) return 1;
  // The length is taken from the block itself, so data must come from the memory layer; a pointer
  // into a larger block or to a local would not do.
  const auto length = static_cast<std::int32_t>(GetPtrSize(data));
  return StoreItemSlugChunk(pageItem, chunk, data, length, store) ? 0 : 1;
}

std::int32_t ClearChunk(const UIDRef& pageItem, std::uint32_t chunk, std::int16_t store) {
  // Null data with length 0 is the store's request to delete, the very call that SetChunk refuses
  // to make by accident.
  return StoreItemSlugChunk(pageItem, chunk, nullptr, 0, store) ? 0 : 1;
}

std::int32_t GetChunk(const UIDRef& pageItem, std::uint32_t chunk, void** outData,
                      std::int16_t store) {
  void* data = nullptr;
  std::int32_t length = 0;
  const bool found = GetItemSlugChunk(pageItem, chunk, &data, &length, store) == 1;
  // With no place to put the copy it is freed here, so a caller may pass null just to ask whether
  // the chunk exists.
  if (outData) {
    *outData = data;
  } else {
    DisposePtr(data);
  }
  return found ? 0 : 1;
}

// Holds no members of its own: text state lives in a StoryTags local to each call, and page-item
// and table data stay in the document. The unnamed descriptor parameters are there for the
// interface and have no effect.
class VORADataTagManager : public CPMUnknown<IVORADataTagManager> {
 public:
  explicit VORADataTagManager(IPMUnknown* boss) : CPMUnknown<IVORADataTagManager>(boss) {}

  std::int32_t ApplyTag(ITextModel* model, const tagDataRec& tag, void* data, std::int32_t start,
                        std::int32_t length) override;
  std::int32_t GetTag(ITextModel* model, tagDataRec* tag, std::int32_t* start, std::int32_t* length,
                      void** outData, std::int32_t* outStart, std::int32_t* outLength) override;
  std::int32_t GetNextTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                          std::int32_t* length, void** outData, std::int32_t* outStart,
                          std::int32_t* outLength) override;
  std::int32_t GetPreviousTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                              std::int32_t* length, void** outData, std::int32_t* outStart,
                              std::int32_t* outLength) override;
  std::int32_t RemoveTags(ITextModel* model, const tagDataRec& tag, std::int32_t* start,
                          std::int32_t* length) override;
  std::int32_t ProcessRange(ITextModel* model, const tagDataRec& tag, IStoryCallback* callback,
                            const char* sequenceName, std::int32_t* start,
                            std::int32_t* length) override;

  std::int32_t SetFrameLinkData(const UIDRef& pageItem, const tagDataRec&, void* blob) override {
    return SetChunk(pageItem, kSlugTagLinkBlob, blob, CurrentModeStore());
  }
  std::int32_t GetFrameLinkData(const UIDRef& pageItem, const tagDataRec&,
                                void** outBlob) override {
    return GetChunk(pageItem, kSlugTagLinkBlob, outBlob, CurrentModeStore());
  }
  std::int32_t Unsupported1(const UIDRef&, const tagDataRec&, std::int32_t,
                            void** outData) override {
    return Unsupported(outData);
  }
  std::int32_t Unsupported2(const UIDRef&, const tagDataRec&, std::int32_t,
                            void** outData) override {
    return Unsupported(outData);
  }
  std::int32_t ClearFrameLinkData(const UIDRef& pageItem) override {
    return ClearChunk(pageItem, kSlugTagLinkBlob, CurrentModeStore());
  }
  std::int32_t RunInSequence(const UIDRef& pageItem, const tagDataRec& tag,
                             IFrameCallback* callback, const char* sequenceName) override;
  std::int32_t SetChartTagData(const UIDRef& pageItem, const tagDataRec&, void* data) override {
    return SetChunk(pageItem, kSlugTagChartTag, data, CurrentModeStore());
  }
  std::int32_t GetChartTagData(const UIDRef& pageItem, const tagDataRec&, void** outData) override {
    return GetChunk(pageItem, kSlugTagChartTag, outData, CurrentModeStore());
  }
  std::int32_t Unsupported3(const UIDRef&, const tagDataRec&, std::int32_t,
                            void** outData) override {
    return Unsupported(outData);
  }
  std::int32_t Unsupported4(const UIDRef&, const tagDataRec&, std::int32_t,
                            void** outData) override {
    return Unsupported(outData);
  }
  std::int32_t ClearChartTagData(const UIDRef& pageItem) override {
    return ClearChunk(pageItem, kSlugTagChartTag, CurrentModeStore());
  }

  std::int32_t SetTableTag(ITableModel* table, const tagDataRec& tag, void* data) override;
  std::int32_t GetTableTag(ITableModel* table, tagDataRec* tag, void** outData) override;
  std::int32_t ApplyTagToTarget(IPMUnknown* target, const tagDataRec& tag) override;
  std::int32_t ClearTableTag(const UIDRef& table, const tagDataRec& tag) override;

  std::int32_t SetActionFrameData(const UIDRef& pageItem, const tagDataRec&, void* data) override {
    return SetChunk(pageItem, kSlugTagActionFrameRules, data, kActionFrameStore);
  }
  std::int32_t GetActionFrameData(const UIDRef& pageItem, const tagDataRec&,
                                  void** outData) override {
    // The result is dropped on purpose of the contract: an item without rules is a normal case,
    // which the caller sees by the null in *outData.
    GetChunk(pageItem, kSlugTagActionFrameRules, outData, kActionFrameStore);
    return 0;
  }
  std::int32_t ClearActionFrameData(const UIDRef& pageItem) override {
    return ClearChunk(pageItem, kSlugTagActionFrameRules, kActionFrameStore);
  }

  ~VORADataTagManager() override = default;

 private:
  // Nulls the output so that a caller who ignores the 1 does not go on to use or free a stale
  // pointer.
  static std::int32_t Unsupported(void** outData) {
    if (outData) *outData = nullptr;
    return 1;
  }
};

}  // namespace

// Binds the class to its implementation ID so that the host's object model can create it.
CREATE_PMINTERFACE(VORADataTagManager, kVORADataTagManagerImpl)

InterfacePtr<IVORADataTagManager> QueryDataTagManager() {
  return InterfacePtr<IVORADataTagManager>(GetExecutionContextSession(), IID_IVORADATATAGMANAGER);
}

std::int32_t VORADataTagManager::GetTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                                        std::int32_t* length, void** outData,
                                        std::int32_t* outStart, std::int32_t* outLength) {
  const QueryOutputs outputs(tag, start, length, outData, outStart, outLength);
  const StoryTags story(model);
  if (!story || !start || !length) return 0;
  // A caret on the closing character stands after the tag's visible text. For a tag [10, 20) in a
  // thread ending at 20, reported as 9 characters, index 19 is already outside, although the run
  // still covers it.
  if (*length <= 0 && story.IsThreadEnd(*start)) return 0;
  return outputs.Report(story, story.Find(*start, *length));
}

std::int32_t VORADataTagManager::GetNextTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                                            std::int32_t* length, void** outData,
                                            std::int32_t* outStart, std::int32_t* outLength) {
  const QueryOutputs outputs(tag, start, length, outData, outStart, outLength);
  const StoryTags story(model);
  if (!story || !start || !length) return 0;
  // With tags [10, 14) and [20, 25), a caret at 10 answers the first; a caret at 12, or the
  // selection [10, 14), searches from 14 and answers the second. A range [5, 15) also goes on from
  // 14, because the first tag that begins inside it counts as the current one.
  TextIndex from = *start;
  if (const std::optional<Tag> here = story.Find(*start, *length)) {
    // The tag at a caret placed at its start is the next one.
    from = here->start == *start && *length <= 0 ? here->start : here->end;
  }
  if (from < 0) return 0;
  return outputs.Report(story, story.Find(from, story.Total() - from));
}

std::int32_t VORADataTagManager::GetPreviousTag(ITextModel* model, tagDataRec* tag,
                                                std::int32_t* start, std::int32_t* length,
                                                void** outData, std::int32_t* outStart,
                                                std::int32_t* outLength) {
  const QueryOutputs outputs(tag, start, length, outData, outStart, outLength);
  const StoryTags story(model);
  if (!story || !start || !length) return 0;
  TextIndex from = *start;
  // A caret on a thread's closing character is not treated as inside a tag, so the search begins
  // at the caret itself. For a tag [10, 20) ending its thread, a caret at 19 therefore answers
  // that tag, not the one before it.
  if (!(*length <= 0 && story.IsThreadEnd(*start))) {
    if (const std::optional<Tag> here = story.Find(*start, *length))
      from = here->start == 0 ? 0 : here->start - 1;
  }
  if (from < 0) return 0;
  return outputs.Report(story, story.FindBackward(from));
}

std::int32_t VORADataTagManager::ApplyTag(ITextModel* model, const tagDataRec& tag, void* data,
                                          std::int32_t start, std::int32_t length) {
  const StoryTags story(model);
  if (!story) {
    DisposePtr(data);
    return 1;
  }
  // Old tags go first and go whole, so no remnant of an overlapped tag is left beside the new one.
  // Tagging [12, 18) inside a tag [10, 22) clears all of [10, 22) and then tags only [12, 18).
  if (const ErrorCode error = RemoveTagsInRange(story, start, length)) {
    VORAErrorAlertKey(kRemoveFailedKey);
    // The block was handed over by the caller, so a return before it is passed on must free it.
    DisposePtr(data);
    return error;
  }
  if (!data) return 0;
  // Without an attribute no tag is applied: answering 0 would tell the caller it was.
  InterfacePtr<IVORADataTagAttr> attribute(CreateTextTagObject(
      tag.owner, tag.highlight, tag.colour, tag.spare, data, CurrentModeStore()));
  if (!attribute) return 1;
  return ApplyTextAttrToStoryRange(model, &start, length, attribute);
}

std::int32_t VORADataTagManager::RemoveTags(ITextModel* model, const tagDataRec&,
                                            std::int32_t* start, std::int32_t* length) {
  const StoryTags story(model);
  if (!story || !start || !length) return 0;
  TextIndex from = *start;
  std::int32_t count = *length;
  if (count <= 0) {
    const std::optional<Tag> here = story.Find(from, 0);
    if (!here) return 0;
    from = here->start;
    // This is the extent to clear, so unlike the length from the queries it includes a closing
    // character covered by the tag.
    count = here->end - here->start;
  }
  if (const ErrorCode error = RemoveTagsInRange(story, from, count)) {
    VORAErrorAlertKey(kRemoveFailedKey);
    return error;
  }
  *start = from;
  *length = count;
  return 0;
}

std::int32_t VORADataTagManager::ProcessRange(ITextModel* model, const tagDataRec&,
                                              IStoryCallback* callback, const char* sequenceName,
                                              std::int32_t* start, std::int32_t* length) {
  const StoryTags story(model);
  if (!story || !callback || !start || !length) return 0;
  TextIndex from = *start;
  std::int32_t count = *length;
  if (count > 0) {
    auto end =
        static_cast<TextIndex>(std::min<std::int64_t>(story.Total(), std::int64_t{from} + count));
    // Each edge is widened by the tag found there. For [12, 18) over tags [10, 14) and [16, 22),
    // the start moves to 10 and the end to 22, giving a count of 12. An end equal to the story's
    // length finds no tag and stays.
    if (const std::optional<Tag> first = story.Find(from, 0)) from = first->start;
    if (const std::optional<Tag> after = story.Find(end, 0)) end = after->end;
    count = end - from;
  } else if (const std::optional<Tag> here = story.Find(from, 0)) {
    from = here->start;
    count = here->end - here->start;
  }

  // Once begun, the sequence must be ended, so there is no return between here and
  // EndCommandSequence, whatever the callback answers.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (!sequence) {
    VORAErrorAlertKey(kMergeFailedKey);
    return 0;
  }
  if (sequenceName) sequence->SetName(PMString(sequenceName));
  const UIDRef noFrame;
  // The callback works on local copies and may change them; the caller's start and length are
  // written only at the end. The empty UIDRef is passed because no frame is involved.
  const std::int32_t result = callback->ProcessStory(model, &from, &count, &noFrame, nullptr);
  CmdUtils::EndCommandSequence(sequence);

  // The callback may have changed text and tags, so the range is looked up afresh. StoryTags
  // caches neither runs nor the story's length, which is why it can still be used here.
  if (const std::optional<Tag> found = story.Find(from, count)) {
    from = found->start;
    count = found->end - found->start;
  }
  TextStoryThreadSpan span;
  // If the range runs up to the thread's end, its closing character is left out: start 10 and
  // count 10 in a thread ending at 20 are written back as 10 and 9.
  if (model->GetStoryThread(from, &span) && std::int64_t{from} + count == span.End()) --count;
  *start = from;
  *length = count;
  return result;
}

std::int32_t VORADataTagManager::RunInSequence(const UIDRef& pageItem, const tagDataRec&,
                                               IFrameCallback* callback, const char* sequenceName) {
  // Checked before the sequence is begun, so a null callback leaves no empty sequence behind.
  if (!callback) return 0;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (!sequence) {
    VORAErrorAlertKey(kMergeFailedKey);
    return 0;
  }
  if (sequenceName) sequence->SetName(PMString(sequenceName));
  // The callback takes a pointer it may write through; the copy keeps such a change from the
  // caller's reference.
  UIDRef item = pageItem;
  const std::int32_t result = callback->ProcessFrame(&item, nullptr);
  CmdUtils::EndCommandSequence(sequence);
  return result;
}

std::int32_t VORADataTagManager::SetTableTag(ITableModel* table, const tagDataRec& tag,
                                             void* data) {
  if (!data) return 0;
  InterfacePtr<IQVLDataTagTableAttr> attribute(
      CreateFrameTagObject(tag.owner, tag.highlight, tag.colour, tag.spare, data));
  InterfacePtr<ITableAttrModifier> modifier(table, IID_ITABLEATTRMODIFIER);
  AttributeBossList list;
  // The three checks come before ApplyOverrides, so on a 1 the table has not been touched.
  if (!attribute || !modifier || !list.ApplyAttribute(attribute)) return 1;
  return modifier->ApplyOverrides(list);
}

std::int32_t VORADataTagManager::GetTableTag(ITableModel* table, tagDataRec* tag, void** outData) {
  if (outData) *outData = nullptr;
  InterfacePtr<ITableAttrAccessor> accessor(table, IID_ITABLEATTRACCESSOR);
  if (!accessor) return 1;
  // Asked for in two steps to tell two cases apart: no attribute on the table is an ordinary 0,
  // while an attribute that lacks the tag interface is an error.
  InterfacePtr<IPMUnknown> attribute(accessor->QueryTableAttribute(kQVLDataTagTableAttrBoss));
  if (!attribute) return 0;
  InterfacePtr<IQVLDataTagTableAttr> tableTag(attribute, IID_IQVLDATATAGTABLEATTR);
  if (!tableTag) return 1;
  if (tag) {
    tag->owner = tableTag->GetOwnerName();
    tag->highlight = tableTag->GetHiliteName();
    tag->colour = tableTag->GetColorName();
    tag->spare = tableTag->GetSpareName();
  }
  if (outData) *outData = tableTag->CopyData();
  return 0;
}

std::int32_t VORADataTagManager::ApplyTagToTarget(IPMUnknown* target, const tagDataRec& tag) {
  InterfacePtr<ITableAttrModifier> modifier(target, IID_ITABLEATTRMODIFIER);
  if (!modifier) return 1;
  InterfacePtr<IQVLDataTagTableAttr> attribute(
      CreateFrameTagObject(tag.owner, tag.highlight, tag.colour, tag.spare, nullptr));
  if (!attribute) return 1;
  // An object that has the modifier but declines attributes is left as it is and still answers 0.
  // The result therefore says that the target and the attribute were usable, not that an override
  // was applied.
  if (modifier->AcceptsAttributes()) {
    AttributeBossList list;
    if (list.ApplyAttribute(attribute)) modifier->ApplyOverrides(list);
  }
  return 0;
}

std::int32_t VORADataTagManager::ClearTableTag(const UIDRef& table, const tagDataRec& tag) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQVLClearTableOverridesCmdBoss));
  InterfacePtr<IQVLClearTableOverridesCmdData> data(command.get(),
                                                    IID_IQVLCLEARTABLEOVERRIDESCMDDATA);
  if (!data) return 1;
  // The attribute only tells the command which class to clear. Its strings do not narrow the
  // removal, so the table's tag goes whatever descriptor is passed.
  InterfacePtr<IQVLDataTagTableAttr> attribute(
      CreateFrameTagObject(tag.owner, tag.highlight, tag.colour, tag.spare, nullptr));
  AttributeBossList list;
  if (!attribute || !list.ApplyAttribute(attribute)) return 1;
  data->SetAttributeList(list);
  // Both the attribute list and the item list must be set before the command is processed, as it
  // fails when either is empty.
  command->SetItemList(UIDList(table));
  return CmdUtils::ProcessCommand(command);
}
