// Deletes the group pictures of linked frames before a record is built. Where the frame's
// extraction record keeps the content of an empty field, the user is asked first ('VIEW'
// 292), once for the rest of the walk when the dialog's check box says so; cancelling ends
// the walk.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"

class VORADeleteGroupPictureCallback : public VORAFrameCallback {
 public:
  // Needs the record definition in force: the status stays 1 without it.
  VORADeleteGroupPictureCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                                 const PMString& taskText, std::int32_t frameKindMode);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* /*abortFlag*/) override {
    return FrameKindFilter(item);
  }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void* chunk) override { return members_.AcceptLinkChunk(chunk); }
  std::int32_t ProcessItem() override;
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }

  std::int16_t AskNoMore() const { return askNoMore_; }

 private:
  VORACallbackMembers members_;
  std::int16_t askNoMore_ = 0;
};
