// The callbacks of the resource check before a run, and of relinking placed graphics whose
// files changed.
//
// The resource check walks a document once with a text and a frame callback that share one
// link flag, owned by the caller. The walker visits a frame before the story of its text
// frame: the frame callback clears the flag for every item and sets it after an item with
// a frame link, so that the story callback that follows leaves that frame's story alone. The
// story callback adds its own links to the flag. Content of a link is not checked: the
// merge replaces it.
//
// A failed read of a link state, or of a placed graphic's fonts, leaves that item unchecked
// and unreported, and the walk goes on with the item's later siblings (a non-zero result
// would end the walk of the siblings without a word).
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/query_callbacks.h"

// Static stories: overset ones are recorded (with the page of the frame the walker gave),
// and, when asked, their text is scanned once per document check for an automatic
// page-number or section character (EngineGlobals::staticTextPageMarkersFound).
class VORACheckRsrcsTextCallback : public VORACheckForTextLinksCallback {
 public:
  // Clears staticTextPageMarkersFound. linkFlag may be null: each story is then checked
  // unless it has a link itself.
  VORACheckRsrcsTextCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                             const PMString& taskText, std::int16_t* linkFlag,
                             std::int16_t scanPageMarkers);
  // The overset query's result (0 when it could be asked).
  std::int32_t EndStory(ITextModel* model) override;
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                       IFrameCallback* frameCallback);

 private:
  std::int16_t scanPageMarkers_;
};

// Unlinked graphic frames: a placed graphic whose file link is not in order is recorded
// (kind 1 broken, 2 changed, 3 missing; a 2D barcode is no missing file), and the fonts
// a placed EPS or PDF names that the host lacks.
class VORACheckRsrcsFrameCallback : public VORACheckForFrameLinksCallback {
 public:
  VORACheckRsrcsFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                              const PMString& taskText, std::int16_t* linkFlag);
  // Clears the shared flag; every item is offered.
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  // 0 always (see above).
  std::int32_t GetResult() override;
  // 0 after the item's placed fonts were checked or when it places no EPS or PDF; 1 when a
  // host interface the check needs is missing.
  std::int32_t CheckPlacedFonts();
};

// Relinks each unlinked item's placed graphic whose file changed (state 2, or an unknown
// state above 3) to the file the asset search finds for its path; a missing file (3) stays
// as it is, and the search notes it in the asset table.
class VORAUpdtLnkdFilesFrameCallback : public VORACheckForFrameLinksCallback {
 public:
  VORAUpdtLnkdFilesFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                                 const PMString& taskText);
  // 0 always: a failed read or relink leaves the item as it was.
  std::int32_t GetResult() override;
};
