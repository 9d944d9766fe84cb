// The frame callback that finds the page items carrying a thread mark ('zrkK'): it lists
// them and, when asked, removes their marks. The marks live in the variable-data store
// (store 0) whatever the product mode, so that both modes find and remove what they wrote.
//
// It implements IFrameCallback directly: it wants every item, reads the mark itself and
// needs none of the shared frame-callback state.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "walk/frame_callback.h"
#include "walk/frame_callback_base.h"

class ITextModel;

class VORAThreadedTextFramesCallback : public IFrameCallback {
 public:
  // list (may be null) gets the UID of every marked item, once each; with removeMarks set
  // each mark found is deleted. The progress flag and title are kept for the walk's
  // progress, which this callback does not open.
  VORAThreadedTextFramesCallback(UIDList* list, std::int16_t removeMarks, std::int16_t progressFlag,
                                 const PMString& title);

  std::int32_t ProcessFrame(UIDRef* item, std::int16_t* abortFlag) override;
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t total) override { total_ = total; }
  void SetDataKey(std::uint32_t key) override { dataKey_ = key; }
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void* chunk) override { return VORAAcceptRecordPresent(chunk); }
  std::int32_t ProcessItem() override;

  std::uint32_t DataKey() const { return dataKey_; }

 private:
  UIDList* list_;
  std::int16_t removeMarks_;
  std::int16_t progressFlag_;
  PMString title_;
  std::int32_t total_ = 0;
  std::uint32_t dataKey_;
  UIDRef current_;
};

// The page item that holds the story: the text frame owning the story's first column, or
// the container that frame names (IFrameContainer); the invalid reference for a null model
// or a story no frame shows.
UIDRef GetStoryContainerRef(const ITextModel* model);
