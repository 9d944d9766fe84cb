// A story callback: what the walkers and the data-tag manager hand a story's text to. The
// callback walks the character runs of a range, joins the runs of one data tag into a link,
// offers each link to AcceptLink and works on the accepted ones in ProcessLink.
//
// Callbacks live on their caller's stack for one walk. A caller asks GetStatus right after
// construction and walks only with a callback whose status is 0.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/text/text_model.h"

class IPMUnknown;

class IStoryCallback {
 public:
  // Walks the range *start, *length of the story and writes back the range as the callback
  // left it; frame is the text frame to start from (a null UIDRef for none); abortFlag may
  // be null, and a non-zero flag stops the walk. Answers 0 to go on with the next story.
  virtual std::int32_t ProcessStory(ITextModel* model, std::int32_t* start, std::int32_t* length,
                                    const UIDRef* frame, std::int16_t* abortFlag) = 0;
  virtual ~IStoryCallback() = default;
  // 0 when the callback was built completely and may walk.
  virtual std::int32_t GetStatus() const = 0;
  // The number of characters the whole walk covers, for progress.
  virtual void SetTotal(std::int32_t total) = 0;
  // Called once the range is walked; its answer is ProcessStory's.
  virtual std::int32_t EndStory(ITextModel* model) = 0;
  // 1 takes the link whose data-tag attribute this is.
  virtual std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) = 0;
  // Works on the current link; non-zero stops the walk of the story.
  virtual std::int32_t ProcessLink(ITextModel* model) = 0;
};
