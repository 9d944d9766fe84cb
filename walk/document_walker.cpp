/*
 * Turns a document into a stream of callback calls: WalkDocument goes down through WalkSpread and
 * WalkLayer to WalkPageItem, which calls itself for children. Text leaves that path through
 * WalkColumnStory for the story and WalkStoryInlineItems for the items anchored in it, and
 * WalkInlineItem leads back into both for nested text. WalkStories is a separate route that reads
 * the story list and touches no layout. Callbacks may replace, delete or insert items while the
 * walk runs, so item identity, class and child position are checked again after they return. The
 * position correction passes through walkSiblingAdjustment in the engine globals, which
 * WalkPageItem clears, reads and restores around its child loop.
 */
#include "walk/document_walker.h"

#include "core/engine_globals.h"
#include "core/prefs_block.h"
#include "core/thread_marks.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "reports/preflight_objects.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

// A null flag means that the walk cannot be aborted; any non-zero value counts as an abort.
bool Aborted(const std::int16_t* abortFlag) {
  return abortFlag != nullptr && *abortFlag != 0;
}

void Count(std::uint32_t* counter, std::int32_t amount = 1) {
  if (counter != nullptr) *counter += static_cast<std::uint32_t>(amount);
}

// Asked after callbacks have run too, since a callback may have deleted the item whose children
// come next.
bool HasClass(IDataBase* database, UID uid) {
  return database != nullptr && uid != kInvalidUID && database->GetClass(uid) != kInvalidClass;
}

// Walks the story of a text column (a text frame's, or a path's text item) as the frame
// shows it: the character counter grows by the walked length (all but the final
// character) and the story callback runs over it from 0. Answers ProcessStory's result;
// none when there is no story callback.
std::int32_t WalkColumnStory(ITextModel* model, const UIDRef& frame, IStoryCallback* storyCallback,
                             std::uint32_t* charCount, std::int16_t* abortFlag) {
  // A story of 11 characters counts as 10, and one that holds only its final character still
  // reaches the callback, with length 0.
  const std::int32_t length = model->TotalLength() - 1;
  Count(charCount, length);
  if (storyCallback == nullptr) return 0;
  // The callback gets pointers to local copies, so what it writes there changes neither the count
  // already made nor the rest of the walk.
  std::int32_t start = 0;
  std::int32_t walked = length;
  return storyCallback->ProcessStory(model, &start, &walked, &frame, abortFlag);
}

// Whether the frame or text frame passes the page filters of the walk.
bool PassesPageFilters(IPageList* pageList, IHierarchy* item, std::uint32_t firstPage,
                       std::uint32_t lastPage, std::uint32_t itemMode,
                       std::int16_t skipPasteboardItems) {
  // Master items are decided by itemMode alone and never meet the page range; the pasteboard and
  // the range are tested only for the others.
  Utils<ILayoutUtils> layout;
  IDataBase* database = ::GetDataBase(item);
  const UID page = layout ? layout->GetOwnerPageUID(item) : kInvalidUID;
  const bool master = layout && page != kInvalidUID && layout->IsMasterPage(UIDRef(database, page));
  if (master) {
    if (itemMode == 0) return false;
    if (itemMode == 3) {
      InterfacePtr<IDocument> document(pageList, IID_IDOCUMENT);
      if (CollectDependentMasters(document.get(), page) == 0) return false;
    }
    return true;
  }
  // Reached only by items that are on no master page, which mode 1 leaves out.
  if (itemMode == 1) return false;
  const std::int32_t index = pageList->GetPageIndex(page);
  // Index -1 stands for an item on no document page. It is decided before the range test, so a
  // walk of pages 2 to 4 still takes pasteboard items unless skipPasteboardItems is set.
  if (index == -1) return skipPasteboardItems == 0;
  // Only both bounds at 0 lift the filter; with 3 and 0 no page would pass.
  if (firstPage == 0 && lastPage == 0) return true;
  // The index counts from 0 and the bounds from 1: with pages 2 to 4, index 1 becomes 2 and
  // passes, index 4 becomes 5 and fails.
  const std::uint32_t number = static_cast<std::uint32_t>(index) + 1;
  return number >= firstPage && number <= lastPage;
}

// Keeps a layer unlocked while the walk is inside it.
class LayerUnlock {
 public:
  // The lock state is read before it is changed, so a layer that was unlocked is left alone at
  // both ends. The pointer is only borrowed: the caller's layer reference has to outlive this
  // object.
  explicit LayerUnlock(IDocumentLayer* layer) : layer_(layer), wasLocked_(layer->IsLocked()) {
    if (wasLocked_) layer_->SetLocked(false);
  }
  ~LayerUnlock() {
    if (wasLocked_) layer_->SetLocked(true);
  }
  // A copy would lock the layer again at its own end, perhaps while the walk is still inside it.
  LayerUnlock(const LayerUnlock&) = delete;
  LayerUnlock& operator=(const LayerUnlock&) = delete;

 private:
  IDocumentLayer* layer_;
  bool wasLocked_;
};

// One layer of a spread: false when the layer, its spread layer or their hierarchy cannot
// be had, else true with the result of its items' walk.
bool WalkLayer(IPageList* pageList, ISpread* spread, ILayerList* layers, std::int32_t index,
               IFrameCallback* frameCallback, IStoryCallback* storyCallback,
               std::uint32_t firstPage, std::uint32_t lastPage, std::uint32_t itemMode,
               std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
               std::uint32_t* frameCount, std::uint32_t* charCount, std::int16_t* abortFlag,
               std::int16_t walkHiddenLayers, std::int32_t* result) {
  *result = 0;
  InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(index));
  if (!layer) return false;
  // Declared after the layer reference and so destroyed before it; each return below, the failing
  // ones included, locks the layer again.
  const LayerUnlock unlock(layer.get());
  InterfacePtr<ISpreadLayer> spreadLayer(spread->QueryLayer(layer->GetUID(), false));
  if (!spreadLayer) return false;
  // A skipped layer is a success with result 0, so the spread goes on to its next layer; false
  // would make WalkSpread answer 1.
  if (skipHiddenLayers != 0 && walkHiddenLayers == 0 && !spreadLayer->IsVisible()) return true;
  InterfacePtr<IHierarchy> hierarchy(spreadLayer, IID_IHIERARCHY);
  if (!hierarchy) return false;
  *result =
      WalkPageItem(pageList, hierarchy.get(), frameCallback, storyCallback, firstPage, lastPage,
                   itemMode, skipPasteboardItems, frameCount, charCount, 0, abortFlag);
  return true;
}

}  // namespace

InterfacePtr<ITextModel> PathStory(const UIDRef& spline, UIDRef* textItem) {
  InterfacePtr<ITextOnPathData> onPath = InstantiateUID<ITextOnPathData>(spline);
  // The text item is written once the path names a text frame, even if no story is then found, so
  // callers test the returned model and not textItem.
  if (!onPath || onPath->GetPathTextFrameUID() == kInvalidUID) return {};
  *textItem = UIDRef(spline.GetDataBase(), onPath->GetPathTextFrameUID());
  InterfacePtr<ITextColumn> column = InstantiateUID<ITextColumn>(*textItem);
  return InterfacePtr<ITextModel>(column ? column->QueryTextModel() : nullptr);
}

InterfacePtr<ITextModel> FrameStory(const UIDRef& spline) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(spline);
  if (!hierarchy || hierarchy->GetChildCount() < 1) return {};
  InterfacePtr<IMultiColumnTextFrame> columns = InstantiateUID<IMultiColumnTextFrame>(
      UIDRef(spline.GetDataBase(), hierarchy->GetChildUID(0)));
  return InterfacePtr<ITextModel>(columns ? columns->QueryTextModel() : nullptr);
}

// Runs three passes in order: spreads, master spreads, clones. An abort answers 0 like a complete
// walk, so a caller that must tell them apart looks at its own flag.
std::int32_t WalkDocument(IPMUnknown* document, IFrameCallback* frameCallback,
                          IStoryCallback* storyCallback, std::uint32_t firstPage,
                          std::uint32_t lastPage, std::uint32_t itemMode,
                          std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
                          std::uint32_t* frameCount, std::uint32_t* charCount,
                          std::int16_t* abortFlag, std::int16_t walkHiddenLayers) {
  // Reset before the null test, so a null document also leaves 0 here; charCount is not reset and
  // keeps adding to the caller's value.
  if (frameCount != nullptr) *frameCount = 0;
  if (document == nullptr) return 0;
  IDataBase* database = ::GetDataBase(document);
  auto walkSpread = [&](UID uid) {
    InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(UIDRef(database, uid));
    // A spread that cannot be instantiated is passed over, while a missing layer inside a spread
    // makes WalkSpread answer 1.
    if (!spread) return 0;
    return WalkSpread(document, spread.get(), frameCallback, storyCallback, firstPage, lastPage,
                      itemMode, skipHiddenLayers, skipPasteboardItems, frameCount, charCount,
                      abortFlag, walkHiddenLayers);
  };

  if (InterfacePtr<ISpreadList> spreads{document, IID_ISPREADLIST}) {
    for (std::int32_t index = 0; index < spreads->GetSpreadCount(); ++index) {
      const std::int32_t result = walkSpread(spreads->GetNthSpreadUID(index));
      // A failure here leaves out the master spreads and the clones as well.
      if (result != 0) return result;
      if (Aborted(abortFlag)) return 0;
    }
  }
  if (InterfacePtr<IMasterSpreadList> masters{document, IID_IMASTERSPREADLIST}) {
    for (std::int32_t index = 0; index < masters->GetMasterSpreadCount(); ++index) {
      // A failing master spread ends only this loop: its result is dropped and the clone pass
      // still runs, unless the walk was aborted.
      if (walkSpread(masters->GetNthMasterSpreadUID(index)) != 0 || Aborted(abortFlag)) break;
    }
  }

  // The list is fetched after the spread passes, so clones that callbacks added to it during those
  // passes are walked too.
  const UIDList* clones = Globals().runCloneList;
  if (Aborted(abortFlag) || Prefs().u8_18997 == 0 || clones == nullptr) return 0;
  InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
  for (std::int32_t index = 0; index < clones->Length(); ++index) {
    InterfacePtr<IHierarchy> clone =
        InstantiateUID<IHierarchy>(UIDRef(clones->GetDataBase(), clones->At(index)));
    if (!clone) continue;
    // The 1 marks the clone pass; without it WalkPageItem would find each clone in this very list
    // and pass over it.
    const std::int32_t result =
        WalkPageItem(pageList.get(), clone.get(), frameCallback, storyCallback, firstPage, lastPage,
                     itemMode, skipPasteboardItems, frameCount, charCount, 1, abortFlag);
    if (result != 0) return result;
    if (Aborted(abortFlag)) break;
  }
  return 0;
}

// Start and length are set afresh for each story, so a callback may change them. It must also
// accept a null abort flag and an empty frame reference.
std::int32_t WalkStories(IPMUnknown* document, IStoryCallback* storyCallback) {
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  if (!stories || storyCallback == nullptr) return 0;
  IDataBase* database = ::GetDataBase(document);
  for (std::int32_t index = 0; index < stories->GetStoryCount(); ++index) {
    InterfacePtr<ITextModel> model =
        InstantiateUID<ITextModel>(UIDRef(database, stories->GetNthStoryUID(index)));
    if (!model) continue;
    std::int32_t start = 0;
    std::int32_t length = model->TotalLength();
    const UIDRef noFrame;
    const std::int32_t result =
        storyCallback->ProcessStory(model.get(), &start, &length, &noFrame, nullptr);
    if (result != 0) return result;
  }
  return 0;
}

// Keeps two kinds of failure apart: a false from WalkLayer becomes 1 and ends the spread pass in
// WalkDocument, while a non-zero walk result ends only the layers left in this spread and answers
// 0.
std::int32_t WalkSpread(IPMUnknown* document, ISpread* spread, IFrameCallback* frameCallback,
                        IStoryCallback* storyCallback, std::uint32_t firstPage,
                        std::uint32_t lastPage, std::uint32_t itemMode,
                        std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
                        std::uint32_t* frameCount, std::uint32_t* charCount,
                        std::int16_t* abortFlag, std::int16_t walkHiddenLayers) {
  InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
  InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
  if (!layers || spread == nullptr) return 0;
  // The first entry is the host's own and is never walked; a callback may add layers, so
  // the count is read again after each.
  for (std::int32_t index = 1; index < layers->GetCount(); ++index) {
    std::int32_t result = 0;
    if (!WalkLayer(pageList.get(), spread, layers.get(), index, frameCallback, storyCallback,
                   firstPage, lastPage, itemMode, skipHiddenLayers, skipPasteboardItems, frameCount,
                   charCount, abortFlag, walkHiddenLayers, &result))
      return 1;
    if (result != 0 || Aborted(abortFlag)) return 0;
  }
  return 0;
}

// Groups and splines go to the frame callback and are counted; a multi-column item brings its
// story and is not counted, since its spline already was. Items of other classes, such as the
// spread layer's own hierarchy, only lead on to their children.
std::int32_t WalkPageItem(IPageList* pageList, IPMUnknown* item, IFrameCallback* frameCallback,
                          IStoryCallback* storyCallback, std::uint32_t firstPage,
                          std::uint32_t lastPage, std::uint32_t itemMode,
                          std::int16_t skipPasteboardItems, std::uint32_t* frameCount,
                          std::uint32_t* charCount, std::int16_t clonePass,
                          std::int16_t* abortFlag) {
  if (pageList == nullptr || item == nullptr) return 0;
  InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
  if (!hierarchy) return 0;
  IDataBase* database = ::GetDataBase(hierarchy.get());
  if (database == nullptr) return 1;
  // Not const, because the frame callback gets its address and may point it at a replacement.
  UIDRef ref(database, ::GetUID(hierarchy.get()));
  const ClassID itemClass = database->GetClass(ref.GetUID());
  Utils<IPageItemTypeUtils> types;
  const bool group = types && types->IsGroup(ref);

  if (clonePass == 0) {
    // The clone pass walks the run's clones; preflight's clone groups are its own.
    const UIDList* clones = Globals().runCloneList;
    // A UID is unique only within its database, so the databases are compared before the list is
    // searched.
    if (clones != nullptr && clones->GetDataBase() == database && clones->Contains(ref.GetUID()))
      return 0;
    if (group && IsPreflightCloneUID(ref.GetUID())) return 0;
  }

  std::int32_t result = 0;
  // Groups skip the page filters: a group is reported and counted wherever it lies, and the frames
  // inside it are filtered one by one.
  if (group) {
    if (frameCallback != nullptr) result = frameCallback->ProcessFrame(&ref, abortFlag);
    Count(frameCount);
  } else if (itemClass == kSplineItemBoss || itemClass == kMultiColumnItemBoss) {
    // Answering 0 leaves out this item and its subtree but lets the parent go on with the
    // siblings.
    if (!PassesPageFilters(pageList, hierarchy.get(), firstPage, lastPage, itemMode,
                           skipPasteboardItems))
      return 0;
    if (itemClass == kMultiColumnItemBoss) {
      InterfacePtr<IMultiColumnTextFrame> textFrame(hierarchy, IID_IMULTICOLUMNTEXTFRAME);
      if (!textFrame) return 1;
      // A threaded story is walked once, from the frame that holds its start.
      if (textFrame->TextStart() != 0) return 0;
      InterfacePtr<ITextModel> model(textFrame->QueryTextModel());
      if (!model) return 1;
      // The story callback's result is dropped here, so it ends neither the subtree nor the
      // siblings; WalkInlineItem does return it.
      WalkColumnStory(model.get(), ref, storyCallback, charCount, abortFlag);
      result = WalkStoryInlineItems(model.get(), frameCallback, storyCallback, frameCount,
                                    charCount, abortFlag);
    } else {
      Count(frameCount);
      if (frameCallback != nullptr) {
        // Kept to notice a replacement, since the callback writes straight into ref.
        const UIDRef visited = ref;
        result = frameCallback->ProcessFrame(&ref, abortFlag);
        if (ref != visited) {
          // The callback replaced the item: the rest is the replacement's.
          hierarchy = InstantiateUID<IHierarchy>(ref);
          if (!hierarchy) return result;
          database = ref.GetDataBase();
        }
      }
      UIDRef pathItem;
      // Only text on a path is handled at the spline. The story of an ordinary text frame comes
      // later, when the child loop reaches its multi-column item.
      if (types && types->IsTextOnPath(ref)) {
        if (InterfacePtr<ITextModel> model = PathStory(ref, &pathItem)) {
          WalkColumnStory(model.get(), pathItem, storyCallback, charCount, abortFlag);
          // The frame callback's result stands: it ends the subtree.
          const std::int32_t inline_ = WalkStoryInlineItems(
              model.get(), frameCallback, storyCallback, frameCount, charCount, abortFlag);
          if (result == 0) result = inline_;
        }
      }
    }
  }
  if (result != 0) return result;

  // The children are looked up through the database, so the walk stops here if the callback
  // deleted the item.
  if (Aborted(abortFlag) || !HasClass(database, ref.GetUID())) return result;
  // From the last child to the first; a callback that inserts items in front of the child
  // it visits says how many, so that the walk goes on with that child's former predecessor.
  // What a callback said of this item itself is kept for its parent's loop through the
  // walk of its children.
  EngineGlobals& globals = Globals();
  // Example: a callback at this item sets 2 for the parent's loop. The loop below clears the
  // global for each child, so without this copy the parent would read a value left by a child.
  const std::int32_t ownAdjustment = globals.walkSiblingAdjustment;
  for (std::int32_t position = hierarchy->GetChildCount(); position >= 1;) {
    // Cleared before each child, or one child's insertions would be added again for the next.
    globals.walkSiblingAdjustment = 0;
    InterfacePtr<IHierarchy> child =
        InstantiateUID<IHierarchy>(UIDRef(database, hierarchy->GetChildUID(position - 1)));
    const std::int32_t childResult =
        WalkPageItem(pageList, child.get(), frameCallback, storyCallback, firstPage, lastPage,
                     itemMode, skipPasteboardItems, frameCount, charCount, clonePass, abortFlag);
    // If the third of three children answers 1, the second and first are not walked. This item
    // still answers 0, so its own siblings go on.
    if (childResult != 0 || Aborted(abortFlag)) break;
    // Without insertions position 5 goes to 4. If two items were inserted in front of the child at
    // 5, that child is now at 7 and its former predecessor at 6, and 5 + 2 - 1 gives 6.
    position += globals.walkSiblingAdjustment - 1;
  }
  globals.walkSiblingAdjustment = ownAdjustment;
  return 0;
}

// Works from a list collected before the first callback runs, so items anchored during the walk
// are not visited. The results of WalkInlineItem are dropped: one item's failure does not stop the
// next, and 1 comes only from a null model or a missing strand.
std::int32_t WalkStoryInlineItems(ITextModel* model, IFrameCallback* frameCallback,
                                  IStoryCallback* storyCallback, std::uint32_t* frameCount,
                                  std::uint32_t* charCount, std::int16_t* abortFlag) {
  if (model == nullptr) return 1;
  InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(
      model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  if (!strand) return 1;
  IDataBase* database = ::GetDataBase(model);
  OwnedItemDataList owned;
  strand->CollectOwnedItems(0, model->TotalLength(), &owned);
  for (const OwnedItemData& entry : owned) {
    if (Aborted(abortFlag)) break;
    InterfacePtr<IAnchoredObject> anchored =
        InstantiateUID<IAnchoredObject>(UIDRef(database, entry.fUID));
    InterfacePtr<IHierarchy> hierarchy(anchored, IID_IHIERARCHY);
    // Passes over owned items that have no anchored hierarchy and anchors that hold nothing.
    if (!hierarchy || hierarchy->GetChildCount() == 0) continue;
    WalkInlineItem(database, hierarchy->GetChildUID(0), frameCallback, storyCallback, frameCount,
                   charCount, abortFlag);
  }
  return 0;
}

// Applies no page, pasteboard or master filter, because an anchored item is reached through its
// story and not through a page.
std::int32_t WalkInlineItem(IDataBase* database, UID item, IFrameCallback* frameCallback,
                            IStoryCallback* storyCallback, std::uint32_t* frameCount,
                            std::uint32_t* charCount, std::int16_t* abortFlag) {
  if ((abortFlag != nullptr && *abortFlag == 1) || !HasClass(database, item)) return 0;
  UIDRef ref(database, item);
  Utils<IPageItemTypeUtils> types;
  // Unlike in WalkPageItem, the group itself is neither counted nor given to the frame callback,
  // and the results of its frames are dropped.
  if (types && types->IsGroup(ref)) {
    // Every frame below the group, in the host's order (depth first, parents first).
    for (const UID frame : PageItemUtils::GetDescendants(ref, IID_IGRAPHICFRAMEDATA)) {
      WalkInlineItem(database, frame, frameCallback, storyCallback, frameCount, charCount,
                     abortFlag);
    }
    return 0;
  }
  if (database->GetClass(item) != kSplineItemBoss) return 0;

  Count(frameCount);
  std::int32_t result = 0;
  if (frameCallback != nullptr) {
    // The callback gets a copy, so ref keeps naming the original item for the text steps below.
    UIDRef visited = ref;
    // A non-zero result does not stop the text steps, and a walk of anchored items below
    // overwrites it.
    result = frameCallback->ProcessFrame(&visited, abortFlag);
  }
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref);
  if (types && types->IsTextFrame(ref) && hierarchy && hierarchy->GetChildCount() > 0) {
    const UIDRef columns(database, hierarchy->GetChildUID(0));
    InterfacePtr<IMultiColumnTextFrame> textFrame = InstantiateUID<IMultiColumnTextFrame>(columns);
    InterfacePtr<ITextModel> model(textFrame ? textFrame->QueryTextModel() : nullptr);
    if (!model) return result;
    const std::int32_t storyResult =
        WalkColumnStory(model.get(), columns, storyCallback, charCount, abortFlag);
    // A non-zero story result leaves out the items anchored in that story, and the text on a path
    // as well.
    if (storyResult != 0) return storyResult;
    result = WalkStoryInlineItems(model.get(), frameCallback, storyCallback, frameCount, charCount,
                                  abortFlag);
  }
  if (types && types->IsTextOnPath(ref)) {
    UIDRef pathItem;
    InterfacePtr<ITextModel> model = PathStory(ref, &pathItem);
    if (!model) return result;
    const std::int32_t storyResult =
        WalkColumnStory(model.get(), pathItem, storyCallback, charCount, abortFlag);
    if (storyResult != 0) return storyResult;
    // Recursion through anchored items ends where a story holds none.
    result = WalkStoryInlineItems(model.get(), frameCallback, storyCallback, frameCount, charCount,
                                  abortFlag);
  }
  return result;
}
