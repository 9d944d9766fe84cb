#include "walk/document_walker.h"

#include <utility>

namespace {
WalkDocumentFn& Override() {
  static WalkDocumentFn fn;
  return fn;
}
}  // namespace

std::int32_t WalkDocument(IPMUnknown* document, IFrameCallback* frameCallback,
                          IStoryCallback* storyCallback, std::uint32_t firstPage,
                          std::uint32_t lastPage, std::uint32_t itemMode,
                          std::int16_t skipHiddenLayers, std::int16_t skipPasteboardItems,
                          std::uint32_t* frameCount, std::uint32_t* charCount,
                          std::int16_t* abortFlag, std::int16_t walkHiddenLayers) {
  if (frameCount) *frameCount = 0;
  if (Override()) {
    return Override()(document, frameCallback, storyCallback, firstPage, lastPage, itemMode,
                      skipHiddenLayers, skipPasteboardItems, frameCount, charCount, abortFlag,
                      walkHiddenLayers);
  }
  return 0;
}

void SetWalkDocumentForTesting(WalkDocumentFn fn) {
  Override() = std::move(fn);
}
