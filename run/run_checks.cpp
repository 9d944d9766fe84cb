#include "run/run_checks.h"

#include <utility>

#include "host/db/uid_ref.h"
#include "walk/query_callbacks.h"
#include "walk/selection_walkers.h"

namespace {
DocumentHasLinksFn& Override() {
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
  std::int16_t found = 0;
  VORACheckForFrameLinksCallback frames(0, 0, PMString(), &found);
  VORACheckForTextLinksCallback stories(0, 0, PMString(), &found);
  if (frames.GetStatus() != 0 || stories.GetStatus() != 0) return 0;
  *hasLinks = PageItemHasVariableContent(itemRef, &frames, &stories, &found) == 1 ? 1 : 0;
  return 0;
}

void SetDocumentHasLinksForTesting(DocumentHasLinksFn fn) {
  Override() = std::move(fn);
}
