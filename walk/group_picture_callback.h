// Deletes the group pictures of linked frames before a record is built. Where the frame's
// extraction record keeps the content of an empty field, the user is asked first ('VIEW'
// 292), once for the rest of the walk when the dialog's check box says so; cancelling ends
// the walk.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/definition_frame_callback.h"

class VORADeleteGroupPictureCallback : public VORADefinitionFrameCallback {
 public:
  // Needs the record definition in force: the status stays 1 without it.
  VORADeleteGroupPictureCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                                 const PMString& taskText, std::int32_t frameKindMode)
      : VORADefinitionFrameCallback(progressFlag, progressTotal, taskText, frameKindMode) {}
  std::int32_t ProcessItem() override;

  std::int16_t AskNoMore() const { return askNoMore_; }

 private:
  std::int16_t askNoMore_ = 0;
};
