/*
 * Counts links and chart-tag frames by handing a counting or collecting callback to WalkDocument.
 * The link callbacks get a counter by pointer and the chart-tag callback gets a UIDList, so the
 * results arrive by side effect, while the walk's return value is a status. Each callback's
 * GetStatus is tested before its walk, so one that reports an error is not used. The two
 * preference-driven counts share WalkAsPreferred; the document total and the chart-tag count fix
 * their skip flags themselves.
 */
#include "core/link_counts.h"

#include "core/prefs_block.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "walk/chart_tag_callbacks.h"
#include "walk/document_walker.h"
#include "walk/query_callbacks.h"

namespace {
constexpr std::uint32_t kBothPageKinds = 2;

// A walk of document and master pages that skips hidden layers and pasteboard items as the
// preferences say.
std::int32_t WalkAsPreferred(IDocument* document, IFrameCallback* frames, IStoryCallback* stories,
                             std::uint32_t* frameCount) {
  return WalkDocument(document, frames, stories, 0, 0, kBothPageKinds, Prefs().SkipHiddenLayers,
                      Prefs().runVariantFlag, frameCount, nullptr, nullptr, 0);
}

// The two zeros after the page kind turn both skips off, so hidden layers and pasteboard items are
// walked whatever the preferences say. The callback holds the count pointer, so the caller must
// start it at 0 and use it only after a true answer.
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

std::int32_t VORACountVoFrameLinks(IDocument* document, std::int32_t frameKindMode,
                                   std::uint32_t* counter) {
  // This walk carries no callbacks. Only its status decides what follows, and a non-zero one
  // returns before the counter is handed to a callback.
  std::uint32_t frames = 0;
  if (const std::int32_t status = WalkAsPreferred(document, nullptr, nullptr, &frames))
    return status;
  VORAGetVoFrameLinkCountCallback count(0, counter, PMString(), frameKindMode, nullptr);
  if (const std::int32_t status = count.GetStatus()) return status;
  return WalkAsPreferred(document, &count, nullptr, nullptr);
}

std::int32_t VORACountVoTextLinks(IDocument* document, std::int16_t progressFlag,
                                  std::uint32_t* counter, ConstStr255Param nameFilter) {
  VORAGetVoTextLinkCountCallback count(progressFlag, counter, PMString(), nameFilter);
  if (const std::int32_t status = count.GetStatus()) return status;
  return WalkAsPreferred(document, nullptr, &count, nullptr);
}

std::int32_t VORACountLorrinChartTagFrames(IDocument* document, const PMString& name,
                                           std::uint32_t firstPage, std::uint32_t lastPage,
                                           std::int16_t progressFlag) {
  if (document == nullptr) return 0;
  // The list is built on the document's database, which is why the null test has to come first.
  UIDList found(document->GetDocumentDataBase());
  VORALorrinChartTagFrameCallback find(name, 0, progressFlag, &found, PMString());
  if (find.GetStatus() != 0) return 0;
  constexpr std::uint32_t kDocumentPagesAndPasteboard = 0;
  WalkDocument(document, &find, nullptr, firstPage, lastPage, kDocumentPagesAndPasteboard, 1, 0,
               nullptr, nullptr, nullptr, 0);
  // The answer comes from the list alone; the walk's status plays no part in it.
  return found.Length();
}
