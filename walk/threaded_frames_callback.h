// The frame callback that finds the page items carrying a thread mark ('zrkK'): it lists
// them and, when asked, removes their marks. The marks live in the variable-data store
// (store 0) whatever the product mode, so that both modes find and remove what they wrote.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "walk/frame_callback_base.h"

class ITextModel;

class VORAThreadedTextFramesCallback : public VORAFrameCallback {
 public:
  // list (may be null) gets the UID of every marked item, once each; with removeMarks set
  // each mark found is deleted, also of items listed already.
  VORAThreadedTextFramesCallback(UIDList* list, std::int16_t removeMarks, std::int16_t progressFlag,
                                 const PMString& title);
  std::int16_t AcceptData(void* chunk) override { return VORAAcceptRecordPresent(chunk); }
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  UIDList* list_;
  std::int16_t removeMarks_;
};

// The page item that holds the story: the text frame owning the story's first column, or
// the container that frame names (IFrameContainer); the invalid reference for a null model
// or a story no frame shows.
UIDRef GetStoryContainerRef(const ITextModel* model);
