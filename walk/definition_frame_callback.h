// The base of the frame callbacks that need the record definition in force and take the
// items of a frame kind mode: each decodes the item's link into its members, answers 0
// after every item and reports no error of its own.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"

class VORADefinitionFrameCallback : public VORAFrameCallback {
 public:
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* /*abortFlag*/) override {
    return FrameKindFilter(item);
  }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void* chunk) override { return members_.AcceptLinkChunk(chunk); }
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }

 protected:
  // The status stays 1 without the record definition in force.
  VORADefinitionFrameCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                              const PMString& taskText, std::int32_t frameKindMode) {
    frameKindMode_ = frameKindMode;
    ConstructWithDefinition(members_, progressFlag, progressTotal, taskText);
  }

  VORACallbackMembers members_;
};
