/*
 * Converts a document's variable links to text tags and back, and forwards the highlight toggle to
 * a replaceable function. Each conversion runs inside one named command sequence and works by
 * walking the stories with a callback; the way back to links also walks the frames twice, once to
 * collect and once to convert.
 */
#include "links/tag_display.h"

#include <cstdint>
#include <utility>

#include "core/messages.h"
#include "host/base/pm_string.h"
#include "host/command/cmd_utils.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "reports/story_text.h"
#include "walk/conversion_callbacks.h"
#include "walk/document_walker.h"
#include "walk/query_callbacks.h"

namespace {

constexpr const char* kConvertFailedKey = "0x1B9B00kVORAErrorConvertSequenceFailed";
constexpr const char* kLinksToTagsSequenceKey = "0x1B9B00kVORAConvertVarLinksToTextTagsMenuKey";
constexpr const char* kTagsToLinksSequenceKey = "0x1B9B00kVORAConvertTextTagsToVarLinksMenuKey";
constexpr const char* kConvertingLinksKey = "0x1B9B00kVORAConvertingVariableLinksMessageStringKey";
constexpr const char* kConvertingTagsKey = "0x1B9B00kVORAConvertingTaggedTextMessageStringKey";

// Every page and master page, hidden layers and pasteboard items left out.
std::int32_t WalkFrames(IDocument* document, IFrameCallback* callback) {
  return WalkDocument(document, callback, nullptr, 0, 0, 2, 1, 1, nullptr, nullptr, nullptr, 0);
}

// Runs the conversion inside one sequence of the name, with the document's text length as
// the progress total; a sequence that cannot begin is alerted and nothing converts.
template <class Convert>
void InNamedSequence(IDocument* document, const char* name, Convert convert) {
  if (!document) return;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (!sequence) {
    VORAErrorAlertKey(kConvertFailedKey);
    return;
  }
  sequence->SetName(PMString(name));
  std::uint32_t total = 0;
  // A nonzero code from the length count skips the conversion without an alert, but the sequence
  // is still ended below.
  if (GetTotalStoryLength(&total, document) == 0) convert(total);
  CmdUtils::EndCommandSequence(sequence);
}

}  // namespace

void ConvertVarLinksToTextTags(IDocument* document) {
  InNamedSequence(document, kLinksToTagsSequenceKey, [document](std::uint32_t total) {
    VORAConvertLinksToTagsCallback toTags(1, total, PMString(kConvertingLinksKey));
    // This return leaves only the lambda, so InNamedSequence still ends the sequence it began.
    if (toTags.GetStatus() != 0) return VORAErrorAlertKey(kConvertFailedKey);
    WalkStories(document, &toTags);
  });
}

void ConvertTextTagsToVarLinks(IDocument* document) {
  InNamedSequence(document, kTagsToLinksSequenceKey, [document](std::uint32_t total) {
    {
      // The inner block destroys the story callback before the frame walks begin.
      VORAConvertStoryCallback toLinks(1, total, PMString(kConvertingTagsKey));
      if (toLinks.GetStatus() != 0) return VORAErrorAlertKey(kConvertFailedKey);
      WalkStories(document, &toLinks);
    }
    // Outlives both frame callbacks: the first is given its address to collect into, the second to
    // work from. Collecting in a walk of its own means the list is complete before a frame is
    // converted.
    UIDList standardFrames(document->GetDocumentDataBase());
    {
      VORACreateFrameListCallback collect(0, &standardFrames, PMString());
      if (collect.GetStatus() != 0) return;
      WalkFrames(document, &collect);
    }
    if (standardFrames.IsEmpty()) return;
    VORAConvertFrameTagsToLinksCallback toFrameLinks(0, &standardFrames, PMString());
    if (toFrameLinks.GetStatus() == 0) WalkFrames(document, &toFrameLinks);
  });
}

namespace {
ToggleDataTagHiliteFn& Override() {
  static ToggleDataTagHiliteFn fn;
  return fn;
}
}  // namespace

void ToggleDataTagHilite() {
  // Calling an empty std::function throws, hence the test; with none set, the toggle does nothing.
  if (Override()) Override()();
}

void SetToggleDataTagHiliteForTesting(ToggleDataTagHiliteFn fn) {
  Override() = std::move(fn);
}
