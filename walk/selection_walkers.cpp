#include "walk/selection_walkers.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "core/geometry.h"
#include "core/graphic_helper.h"
#include "core/graphic_placement.h"
#include "core/item_marks.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/text_ids.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/rules_client.h"
#include "walk/document_walker.h"
#include "walk/frame_callback.h"
#include "walk/key_change_callbacks.h"
#include "walk/proof_callbacks.h"
#include "walk/pull_frame_callback.h"
#include "walk/pull_story_callback.h"
#include "walk/story_callback.h"

namespace {

constexpr const char* kFrameSelectionTaskKey =
    "0x1B9B00kVORAProcessingFrameSelectionMessageStringKey";
constexpr const char* kDocumentTextTaskKey = "0x1B9B00kVORAProcessingDocumentTextMessageStringKey";

// Returns a reference to the one static function object, so the setter and ChangeKeysInPageItem
// work on the same one. It starts empty, which tests as false.
ChangeKeysInPageItemFn& Override() {
  static ChangeKeysInPageItemFn fn;
  return fn;
}

using CallbackPair = SelectionCallbacks;

SelectionCallbacksFn& TestCallbacks(SelectionWalk walk) {
  // Indexed by the enum's value, with kChangeKeys = 2 as the last slot. A further SelectionWalk
  // value needs a larger array.
  static SelectionCallbacksFn fns[3];
  return fns[static_cast<int>(walk)];
}

// The walk's own maker, unless a test stands one in.
std::function<CallbackPair()> Maker(SelectionWalk walk, std::function<CallbackPair()> own) {
  if (TestCallbacks(walk)) return TestCallbacks(walk);
  return own;
}

// Which frames a walk offers to its frame callback.
enum class FrameOffer { kAll, kTextFrames, kEmptyGraphicFrames, kNone };

// The defaults describe the fullest walk: all text and every frame. The pull and the proof set
// only the maker and rely on them.
struct WalkPlan {
  std::function<CallbackPair()> make;
  bool changesText = true;
  FrameOffer frames = FrameOffer::kAll;
  // The key change keeps the text-on-path result as the item's until the frame's replaces
  // it; the pull and the proof drop it.
  bool keepsPathResult = false;
};

WalkPlan KeyChangePlan(ConstStr255Param newKey, std::int16_t scope) {
  WalkPlan plan;
  // The capture holds newKey as a pointer, not the characters. The caller's string must therefore
  // stay in place until the walk ends, since the maker runs again for each item treated.
  plan.make = Maker(SelectionWalk::kChangeKeys, [newKey] {
    auto frame = std::make_unique<VORAChangeKeysFrameCallback>(0, 0, PMString());
    auto story = std::make_unique<VORAChangeKeysTextCallback>(0, 0, PMString());
    frame->SetNewKey(newKey);
    story->SetNewKey(newKey);
    return CallbackPair{std::move(frame), std::move(story)};
  });
  plan.keepsPathResult = true;
  switch (scope) {
    case 1:
    case 4:
      break;
    case 2:
      plan.frames = FrameOffer::kTextFrames;
      break;
    case 3:
      plan.changesText = false;
      plan.frames = FrameOffer::kEmptyGraphicFrames;
      break;
    // Even with nothing to change, WalkOwnItem still builds a pair for each item and checks its
    // status, so an unknown scope can still answer 1.
    default:
      plan.changesText = false;
      plan.frames = FrameOffer::kNone;
      break;
  }
  return plan;
}

bool Offers(FrameOffer offer, const UIDRef& frame) {
  switch (offer) {
    case FrameOffer::kAll:
      return true;
    case FrameOffer::kTextFrames: {
      Utils<IPageItemTypeUtils> types;
      return types && types->IsTextFrame(frame);
    }
    case FrameOffer::kEmptyGraphicFrames:
      return IsEmptyGraphicFrame(frame);
    case FrameOffer::kNone:
      return false;
  }
  return false;
}

// The whole story but its final character, from the frame given.
std::int32_t ProcessWholeStory(IStoryCallback* story, ITextModel* model, const UIDRef& frame,
                               std::int16_t* abortFlag) {
  // A story of 12 characters is walked as start 0, length 11; one holding only its final character
  // gives length 0. Both values are locals, so the range that ProcessStory writes back is dropped
  // here.
  std::int32_t start = 0;
  std::int32_t length = model->TotalLength() - 1;
  return story->ProcessStory(model, &start, &length, &frame, abortFlag);
}

std::int32_t WalkItem(IHierarchy* item, const WalkPlan& plan);

std::int32_t WalkOwnItem(const UIDRef& ref, ClassID itemClass, IHierarchy* item,
                         const WalkPlan& plan) {
  CallbackPair pair = plan.make();
  // Checked before any work, because a callback may walk only when its status is 0.
  if (pair.frame->GetStatus() != 0 || pair.story->GetStatus() != 0) return 1;
  // A multi-column item stands for text only: its story is walked, then the items anchored in it
  // with the same pair. It returns before the frame offer below, which is for spline items.
  if (itemClass == kMultiColumnItemBoss) {
    if (!plan.changesText) return 0;
    InterfacePtr<IMultiColumnTextFrame> textFrame(item, IID_IMULTICOLUMNTEXTFRAME);
    if (!textFrame) return 0;
    InterfacePtr<ITextModel> model(textFrame->QueryTextModel());
    if (!model) return 1;
    const std::int32_t result = ProcessWholeStory(pair.story.get(), model.get(), ref, nullptr);
    if (result != 0) return result;
    return WalkStoryInlineItems(model.get(), pair.frame.get(), pair.story.get(), nullptr, nullptr,
                                nullptr);
  }
  std::int32_t result = 0;
  Utils<IPageItemTypeUtils> types;
  if (plan.changesText && types && types->IsTextOnPath(ref)) {
    UIDRef pathItem;
    if (InterfacePtr<ITextModel> model = PathStory(ref, &pathItem)) {
      const std::int32_t pathResult =
          ProcessWholeStory(pair.story.get(), model.get(), ref, nullptr);
      // With a path result of 5 and no frame offer, a key change answers 5. If the frame is
      // offered as well, the frame's own result replaces the 5, even when it is 0.
      if (plan.keepsPathResult) result = pathResult;
    }
  }
  if (Offers(plan.frames, ref)) {
    // ProcessFrame takes a pointer it may write through, so it gets a copy and ref stays as it
    // was.
    UIDRef frame = ref;
    result = pair.frame->ProcessFrame(&frame, nullptr);
  }
  return result;
}

std::int32_t WalkItem(IHierarchy* item, const WalkPlan& plan) {
  if (item == nullptr) return 0;
  IDataBase* database = ::GetDataBase(item);
  if (database == nullptr) return 0;
  const UIDRef ref(database, ::GetUID(item));
  const ClassID itemClass = database->GetClass(ref.GetUID());
  if (itemClass == kSplineItemBoss || itemClass == kMultiColumnItemBoss) {
    // The item comes before its children, and a non-zero result here skips them. Items of other
    // classes get no callbacks but still have their children walked.
    const std::int32_t result = WalkOwnItem(ref, itemClass, item, plan);
    if (result != 0) return result;
  }
  // The class is asked for again because the callbacks have run since the first time. An item that
  // no longer has a class is not asked for its children.
  if (database->GetClass(ref.GetUID()) == kInvalidClass) return 0;
  // Runs from the last child to the first: three children are taken at indexes 2, 1, 0. If a
  // callback removes the current child, the indexes still to come do not shift.
  for (std::int32_t position = item->GetChildCount(); position >= 1; --position) {
    InterfacePtr<IHierarchy> child =
        InstantiateUID<IHierarchy>(UIDRef(database, item->GetChildUID(position - 1)));
    // Only a child's own non-zero result arrives here. If a grandchild answers 5, its siblings are
    // skipped, but the child itself answers 0 and the loop goes on.
    if (WalkItem(child.get(), plan) != 0) break;
  }
  return 0;
}

// The file name of a path: what follows its last separator.
std::string_view FileNameOf(std::string_view path) {
  // Backslash, slash and colon all count as separators: "art:charts/qxn12.eps" gives "qxn12.eps".
  // A path that ends in a separator gives an empty name, which matches no prefix.
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // The length test keeps the loop inside text. Only the letters A to Z are folded; other
  // characters must match exactly.
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

bool IsChartGraphic(const UIDRef& item) {
  if (!IsEmptyGraphicFrame(item)) return false;
  // A Str255 keeps its length in byte 0 and its characters from byte 1. The view is built from
  // those two and needs no terminating zero.
  Str255 path = {};
  if (GetGraphicLinkStatus(item, nullptr, path) != 0) return false;
  const std::string_view name =
      FileNameOf(std::string_view(reinterpret_cast<const char*>(path + 1), path[0]));
  return StartsWithIgnoringCase(name, "QXN") || StartsWithIgnoringCase(name, "GRAVLENT");
}

bool HasVariableMark(const UIDRef& item) {
  // Only the presence of the mark counts, so the block is released on either outcome. It starts
  // null so that DisposePtr never receives an uninitialised pointer.
  void* block = nullptr;
  const bool found = GetItemMarkChunk(item, kSlugTagVariableMark, &block, nullptr) != 0;
  DisposePtr(block);
  return found;
}

// Only the value 1 counts as a find, and a null flag as no find. The thread loop below stops on
// any non-zero value, so a flag of 2 ends it with the answer 0.
bool Found(const std::int16_t* foundFlag) {
  return foundFlag != nullptr && *foundFlag == 1;
}

// Steps of the test for a text frame: its story, then its thread. -1 when a part is
// missing, else 1 or 0.
std::int16_t TextFrameHasVariableContent(const UIDRef& item, IHierarchy* hierarchy,
                                         IFrameCallback* frameCheck, IStoryCallback* storyCheck,
                                         std::int16_t* foundFlag) {
  // Takes the first child as the item's column object, so the caller must have checked that there
  // is a child.
  const UIDRef columns(item.GetDataBase(), hierarchy->GetChildUID(0));
  InterfacePtr<IMultiColumnTextFrame> textFrame = InstantiateUID<IMultiColumnTextFrame>(columns);
  InterfacePtr<ITextModel> model(textFrame ? textFrame->QueryTextModel() : nullptr);
  if (!model) return -1;
  // The story's result is not used. What counts is the flag it may set, which is read after the
  // inline items and again after the thread.
  if (storyCheck != nullptr) ProcessWholeStory(storyCheck, model.get(), item, nullptr);
  if (WalkStoryInlineItems(model.get(), frameCheck, storyCheck, nullptr, nullptr, nullptr) == 0 &&
      Found(foundFlag))
    return 1;
  // Goes back to the start of the thread first, so the answer does not depend on which frame was
  // passed in. From frame 2 of 3 it steps back to 1, then visits 1, 2 and 3.
  UIDRef first = item;
  for (UIDRef previous = GetPreviousThreadedFrame(first); previous.IsValid();
       previous = GetPreviousThreadedFrame(first))
    first = previous;
  for (UIDRef frame = first; frame.IsValid(); frame = GetNextThreadedFrame(frame)) {
    if (frameCheck != nullptr) {
      UIDRef visited = frame;
      frameCheck->ProcessFrame(&visited, nullptr);
    }
    if (foundFlag != nullptr && *foundFlag != 0) break;
  }
  return Found(foundFlag) ? 1 : 0;
}

}  // namespace

std::int32_t PullPageItem(IHierarchy* item) {
  WalkPlan plan;
  plan.make = Maker(SelectionWalk::kPull, [] {
    return CallbackPair{
        std::make_unique<VORAPullFrameCallback>(0, 0, PMString(kFrameSelectionTaskKey),
                                                kFrameKindAllFrames, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, 0, nullptr, 0),
        std::make_unique<VORAPullStoryCallback>(0, 0, PMString(kDocumentTextTaskKey), nullptr,
                                                nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0)};
  });
  return WalkItem(item, plan);
}

std::int32_t ProofPageItem(IHierarchy* item) {
  WalkPlan plan;
  plan.make = Maker(SelectionWalk::kProof, [] {
    return CallbackPair{
        std::make_unique<VORAProofFrameCallback>(0, 0, PMString(), kFrameKindAllFrames),
        std::make_unique<VORAProofStoryCallback>(0, 0, PMString())};
  });
  return WalkItem(item, plan);
}

std::int32_t ChangeKeysInPageItem(IHierarchy* item, ConstStr255Param newKey, std::int16_t scope) {
  if (Override()) return Override()(item, newKey, scope);
  return WalkItem(item, KeyChangePlan(newKey, scope));
}

void SetChangeKeysInPageItemForTesting(ChangeKeysInPageItemFn fn) {
  Override() = std::move(fn);
}

void SetSelectionCallbacksForTesting(SelectionWalk walk, SelectionCallbacksFn fn) {
  TestCallbacks(walk) = std::move(fn);
}

bool ItemHasBoxRule(const UIDRef* item) {
  if (item == nullptr) return false;
  RuleRecord record{};
  if (RulesMsg2001GetBoxRule(*item, &record, nullptr) != 0) return false;
  std::int32_t status = 0;
  // The status is copied bytewise because it sits at an offset in a byte record, which need not be
  // aligned for a 32-bit read.
  std::memcpy(&status, record.bytes + kRuleRecordStatus, sizeof status);
  return status == 0;
}

std::int16_t PageItemHasVariableContent(const UIDRef* item, IFrameCallback* frameCheck,
                                        IStoryCallback* storyCheck, std::int16_t* foundFlag) {
  if (item == nullptr) return 0;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(*item);
  if (!hierarchy) return 0;
  Utils<IPageItemTypeUtils> types;
  if (types && types->IsGroup(*item)) {
    // Each descendant goes through the full test. A group without a find still continues to the
    // child loop at the end.
    for (const UID descendant : PageItemUtils::GetDescendants(*item, IID_IGRAPHICFRAMEDATA)) {
      const UIDRef ref(item->GetDataBase(), descendant);
      if (PageItemHasVariableContent(&ref, frameCheck, storyCheck, foundFlag) == 1) return 1;
    }
  } else {
    // These three tests need neither callbacks nor flag, so they also work when the caller passes
    // null for those.
    if (HasVariableMark(*item) || ItemHasBoxRule(item) || IsChartGraphic(*item)) return 1;
    if (frameCheck != nullptr) {
      UIDRef visited = *item;
      // The flag is trusted at this point only when the callback answered 0. Nothing in this test
      // clears it between items.
      if (frameCheck->ProcessFrame(&visited, nullptr) == 0 && Found(foundFlag)) return 1;
    }
    if (types && types->IsTextFrame(*item) && hierarchy->GetChildCount() > 0) {
      const std::int16_t text =
          TextFrameHasVariableContent(*item, hierarchy.get(), frameCheck, storyCheck, foundFlag);
      // A 0 lets the path and child tests follow. A 1 is a find, and -1 (no text model) ends the
      // test of this item with 0, its children untested.
      if (text != 0) return text == 1 ? 1 : 0;
    }
    if (types && types->IsTextOnPath(*item)) {
      UIDRef pathItem;
      InterfacePtr<ITextModel> model = PathStory(*item, &pathItem);
      if (!model) return 0;
      if (storyCheck != nullptr &&
          ProcessWholeStory(storyCheck, model.get(), *item, nullptr) == 0 && Found(foundFlag))
        return 1;
    }
  }
  for (std::int32_t position = hierarchy->GetChildCount(); position >= 1; --position) {
    const UIDRef child(item->GetDataBase(), hierarchy->GetChildUID(position - 1));
    if (PageItemHasVariableContent(&child, frameCheck, storyCheck, foundFlag) == 1) return 1;
  }
  return 0;
}
