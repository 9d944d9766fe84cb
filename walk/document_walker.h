// The document walker: hands a document's page items to a frame callback and its stories to
// a story callback, in one fixed order: every spread, then every master spread, layer by
// layer from the layer list's second entry (the first is the host's own), each layer's items
// from the frontmost to the backmost with everything inside them (a frame, its text on a
// path, then its children from the last to the first; a text frame's story from the frame
// that holds its start, then the items anchored in it in text order), and at last the
// items the run's passes cloned. Callers and stored results rely on this order.
//
// Results: a non-zero result at an item (its frame callback, or the walk of the items
// anchored in its story) ends that item's subtree and the siblings not yet walked, and the
// walk goes on one level up; only in the clone pass does it end the whole walk. A layer, a
// spread layer or a hierarchy that cannot be had answers 1. The abort flag, tested after
// every element, stops the whole walk.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"

class IFrameCallback;
class IPageList;
class IPMUnknown;
class ISpread;
class IStoryCallback;
class ITextModel;

// Walks the document (any interface of it; null walks nothing and answers 0) with either
// callback, which may be null. firstPage and lastPage (counted from 1; both 0 for every
// page) filter the items on document pages. itemMode: 0 document pages and the pasteboard,
// 1 master pages, 2 both, 3 both but master pages only when a document page uses them
// (CollectDependentMasters). skipHiddenLayers, unless walkHiddenLayers is set, passes over
// layers whose spread layer is hidden, and skipPasteboardItems over items on no page
// (master items never count as such). frameCount (set to 0 first) counts groups and
// frames, anchored frames among them; charCount (added to) the walked characters of the
// stories; both may be null, and a walk with both callbacks null counts what the same walk
// with callbacks visits. A locked layer is unlocked while it is walked and locked again
// whatever happens; that makes no undo step and leaves the document unmodified.
std::int32_t WalkDocument(IPMUnknown* document, IFrameCallback* frameCallback,
                          IStoryCallback* storyCallback, std::uint32_t firstPage,
                          std::uint32_t lastPage, std::uint32_t itemMode,
                          std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
                          std::uint32_t* frameCount, std::uint32_t* charCount,
                          std::int16_t* abortFlag, std::int16_t walkHiddenLayers);

// Every story of the document's story list, whole (its final character included), without
// layout: no frame, no abort flag. Answers the first non-zero ProcessStory result, else 0.
std::int32_t WalkStories(IPMUnknown* document, IStoryCallback* storyCallback);

// One spread (or master spread) of the document, layer by layer. Answers 1 only when a
// layer, a spread layer or a page-item hierarchy cannot be had, else 0.
std::int32_t WalkSpread(IPMUnknown* document, ISpread* spread, IFrameCallback* frameCallback,
                        IStoryCallback* storyCallback, std::uint32_t firstPage,
                        std::uint32_t lastPage, std::uint32_t itemMode,
                        std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
                        std::uint32_t* frameCount, std::uint32_t* charCount,
                        std::int16_t* abortFlag, std::int16_t walkHiddenLayers);

// One page item (any interface of it) and its subtree. pageList is the document's page
// list. In the clone pass (clonePass non-zero) the run's clones are walked; outside it they
// are passed over, and so are the groups that the preflight object list names as clones.
std::int32_t WalkPageItem(IPageList* pageList, IPMUnknown* item, IFrameCallback* frameCallback,
                          IStoryCallback* storyCallback, std::uint32_t firstPage,
                          std::uint32_t lastPage, std::uint32_t itemMode,
                          std::int16_t skipPasteboardItems, std::uint32_t* frameCount,
                          std::uint32_t* charCount, std::int16_t clonePass,
                          std::int16_t* abortFlag);

// The items anchored anywhere in the story, in text order, each with WalkInlineItem.
// Answers 1 when the story has no owned-item strand, else 0.
std::int32_t WalkStoryInlineItems(ITextModel* model, IFrameCallback* frameCallback,
                                  IStoryCallback* storyCallback, std::uint32_t* frameCount,
                                  std::uint32_t* charCount, std::int16_t* abortFlag);

// One anchored item: a group through all its frames, a frame with its story (no check of
// where the story starts) or its text on a path and the items anchored there. A callback's
// replacement of the item is not followed.
std::int32_t WalkInlineItem(IDataBase* database, UID item, IFrameCallback* frameCallback,
                            IStoryCallback* storyCallback, std::uint32_t* frameCount,
                            std::uint32_t* charCount, std::int16_t* abortFlag);

// The story that a spline's text on a path shows, with its text item; null when the spline
// carries none.
InterfacePtr<ITextModel> PathStory(const UIDRef& spline, UIDRef* textItem);
// The story a text frame (spline) shows: its first child's, through the text-frame interface;
// null when the item has none.
InterfacePtr<ITextModel> FrameStory(const UIDRef& spline);
