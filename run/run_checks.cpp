/*
 * Finds out whether a document or page item carries links by sending two callbacks through a
 * document walk or a single-item check, unless a replacement function is set, which then answers
 * alone.
 */
#include "run/run_checks.h"

#include <utility>

#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "walk/document_walker.h"
#include "walk/query_callbacks.h"
#include "walk/selection_walkers.h"

namespace {
constexpr std::uint32_t kWalkBothPageKinds = 2;

DocumentHasLinksFn& Override() {
  // A function-local static is built on first use and starts empty, so the real checks run until a
  // function is set.
  static DocumentHasLinksFn fn;
  return fn;
}
}  // namespace

std::int32_t VORADocumentHasLinks(const UIDRef* itemRef, std::uint8_t* hasLinks) {
  if (!hasLinks) return 0;
  *hasLinks = 0;
  if (Override()) {
    Override()(itemRef, hasLinks);
    return 0;
  }
  // Both callbacks get the address of this one variable, so a hit in a frame or in a story shows
  // in the same place. It has to outlive them both.
  std::int16_t found = 0;
  VORACheckForFrameLinksCallback frames(0, 0, PMString(), &found);
  VORACheckForTextLinksCallback stories(0, 0, PMString(), &found);
  if (frames.GetStatus() != 0 || stories.GetStatus() != 0) return 0;
  // A document is checked item by item through the walk; a page item with its whole content.
  InterfacePtr<IDocument> document =
      itemRef != nullptr ? InstantiateUID<IDocument>(*itemRef) : InterfacePtr<IDocument>();
  if (document) {
    WalkDocument(document.get(), &frames, &stories, 0, 0, kWalkBothPageKinds, 0, 0, nullptr,
                 nullptr, nullptr, 0);
    *hasLinks = found == 1 ? 1 : 0;
    return 0;
  }
  *hasLinks = PageItemHasVariableContent(itemRef, &frames, &stories, &found) == 1 ? 1 : 0;
  return 0;
}

void SetDocumentHasLinksForTesting(DocumentHasLinksFn fn) {
  Override() = std::move(fn);
}
