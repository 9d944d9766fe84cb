// What the frame pull needs from pieces that are being built beside it: placing a file into
// a frame with its fitting, the box rules and the module link data of the rules and sibling
// clients, the page map's notes of missing and damaged files, converting a frame to a text
// frame, the placed-picture match and the report seam. Each stands in here with the
// smallest behaviour the pull relies on, and a test may put a function in its place; each
// goes when its piece lands, and the pull then calls the real one by the same name.
#pragma once

#include <cstdint>
#include <functional>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

struct OpenSourceRecord;

namespace frame_pull_pending {

// Places the file into the frame: 0 placed, 1001 not placed (the host could not import
// it), 1002 a PDF placed at another page than asked. The stand-in imports the file and puts
// it into the frame without fitting.
std::uint16_t PlaceGraphicInFrame(const UIDRef& frame, const PMString& path, std::uint16_t fitting,
                                  std::int32_t page, std::uint16_t hAlign, std::uint16_t vAlign);

struct Hooks {
  std::function<std::uint16_t(const UIDRef& frame, const PMString& path, std::uint16_t fitting,
                              std::int32_t page, std::uint16_t hAlign, std::uint16_t vAlign)>
      placeGraphicInFrame;
  // The box rules of the frame into the block; a negative answer aborts the walk. Without
  // the rules module: no actions, 0.
  std::function<std::int32_t(const UIDRef& frame, std::int16_t pullKind, OpenSourceRecord* source,
                             void* actions, std::uint8_t preflight)>
      runBoxRules;
  // The module link data of the frame and record as a new pointer block; non-zero when the
  // module failed or is absent (the stand-in: absent).
  std::function<std::int32_t(const UIDRef& frame, std::int32_t record, char** value,
                             std::uint32_t* length)>
      moduleLinkData;
  // The page-map notes of a missing (damaged false) or damaged file on the frame's page.
  std::function<void(const UIDRef& frame, std::int32_t record, const PMString& text, bool damaged)>
      notePageFile;
  // The report seam: answers the error word.
  std::function<std::int16_t(const UIDRef& frame, std::uint16_t change, const PMString& oldText,
                             const PMString& newText)>
      addFrameLinkToReport;
};
Hooks& PendingHooks();

std::int32_t RunBoxRules(const UIDRef& frame, std::int16_t pullKind, OpenSourceRecord* source,
                         void* actions, std::uint8_t preflight);
std::int32_t VORAGetModuleLinkData(const UIDRef& frame, std::int32_t record, char** value,
                                   std::uint32_t* length);
void VORAPageMapNoteOversetStory(const UIDRef& frame, std::int32_t record, const PMString& text);
void VORAPageMapNoteOversetStoryB(const UIDRef& frame, std::int32_t record, const PMString& text);
std::int16_t AddFrameLinkToReport(const UIDRef& frame, std::uint16_t change,
                                  const PMString& oldText, const PMString& newText);
// The host's convert-to-text-frame command: a frame without content becomes a text frame in
// place (its content, when it has any, goes first); false when it cannot.
bool ConvertToTextFrame(const UIDRef& frame);

// The placed-picture record that the frame, placed with the file, the fitting and the page,
// would repeat: the file (case ignored), the two values, the page and the frame's class,
// bounds and transform; false when none does. The stand-in searches the records in order.
bool VORAFindGroupPictureEntryForFile(const UIDRef& frame, const PMString& path,
                                      std::uint16_t fitting, std::int32_t page,
                                      std::int32_t* index);

void ResetForTesting();

}  // namespace frame_pull_pending
