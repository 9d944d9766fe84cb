#include "run/run_checks.h"

#include <utility>

namespace {
DocumentHasLinksFn& Override() {
  static DocumentHasLinksFn fn;
  return fn;
}
}  // namespace

std::int32_t VORADocumentHasLinks(const UIDRef* itemRef, std::uint8_t* hasLinks) {
  if (!hasLinks) return 0;
  *hasLinks = 0;
  if (Override()) Override()(itemRef, hasLinks);
  return 0;
}

void SetDocumentHasLinksForTesting(DocumentHasLinksFn fn) {
  Override() = std::move(fn);
}
