#include "core/link_counts.h"

#include "host/base/pm_string.h"
#include "host/doc/document.h"
#include "walk/document_walker.h"
#include "walk/query_callbacks.h"

namespace {
constexpr std::uint32_t kBothPageKinds = 2;

bool WalkFrameLinks(IDocument* document, std::uint32_t* count) {
  VORAGetRaFrameParamsCallback frames(0, count, nullptr, PMString(), kFrameKindAllFrames, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
  if (frames.GetStatus() != 0) return false;
  return WalkDocument(document, &frames, nullptr, 0, 0, kBothPageKinds, 0, 0, nullptr, nullptr,
                      nullptr, 0) == 0;
}
}  // namespace

std::uint32_t VORACountDocumentLinks(IDocument* document) {
  if (document == nullptr) return 0;
  std::uint32_t frameLinks = 0;
  if (!WalkFrameLinks(document, &frameLinks)) return 0;
  std::uint32_t textLinks = 0;
  VORAGetRaTextParamsCallback stories(0, &textLinks, nullptr, nullptr, nullptr, PMString(), nullptr,
                                      nullptr, nullptr, nullptr);
  if (stories.GetStatus() != 0) return 0;
  if (WalkDocument(document, nullptr, &stories, 0, 0, kBothPageKinds, 0, 0, nullptr, nullptr,
                   nullptr, 0) != 0)
    return 0;
  std::uint32_t secondFrameLinks = 0;
  if (!WalkFrameLinks(document, &secondFrameLinks)) return 0;
  return frameLinks + textLinks + secondFrameLinks;
}
