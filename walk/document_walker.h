// The document walker: hands a document's page items to a frame callback and its stories to
// a story callback, in one fixed order (every spread, then every master spread, layer by
// layer and item by item, then the run's clones).
#pragma once

#include <cstdint>
#include <functional>

class IFrameCallback;
class IPMUnknown;
class IStoryCallback;

// Walks the document (any interface of it; null walks nothing) with either callback, which
// may be null. firstPage and lastPage (counted from 1; both 0 for every page) and itemMode
// (0 document pages and the pasteboard, 1 master pages, 2 both, 3 masters only when used)
// choose the items; skipHiddenLayers, unless walkHiddenLayers is set, passes over hidden
// layers, and skipPasteboardItems over items on no page. frameCount (set to 0 first) counts
// groups and frames, charCount (added to) the characters of the stories walked; both may be
// null, and a walk with both callbacks null only counts. A non-zero abortFlag stops the
// walk. Answers the first non-zero callback result that ends the walk, else 0.
//
// The walker is not built yet: this sets frameCount to 0 and answers 0, as for a document
// with nothing to walk. A test can stand a function in for it; an empty function puts the
// default back.
std::int32_t WalkDocument(IPMUnknown* document, IFrameCallback* frameCallback,
                          IStoryCallback* storyCallback, std::uint32_t firstPage,
                          std::uint32_t lastPage, std::uint32_t itemMode,
                          std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
                          std::uint32_t* frameCount, std::uint32_t* charCount,
                          std::int16_t* abortFlag, std::int16_t walkHiddenLayers);
using WalkDocumentFn = std::function<std::int32_t(
    IPMUnknown* document, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
    std::uint32_t firstPage, std::uint32_t lastPage, std::uint32_t itemMode,
    std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems, std::uint32_t* frameCount,
    std::uint32_t* charCount, std::int16_t* abortFlag, std::int16_t walkHiddenLayers)>;
void SetWalkDocumentForTesting(WalkDocumentFn fn);
