#include "links/suite_callbacks_standin.h"

#include "walk/pending_callbacks.h"

std::unique_ptr<IStoryCallback> NewProofStoryCallback(std::int16_t, std::uint32_t,
                                                      const PMString& taskText) {
  return std::make_unique<VORAProofStoryCallback>(taskText);
}

std::unique_ptr<IFrameCallback> NewProofFrameCallback(std::int16_t, std::int32_t,
                                                      const PMString& taskText,
                                                      std::int32_t frameKindMode) {
  return std::make_unique<VORAProofFrameCallback>(taskText, frameKindMode);
}

std::unique_ptr<IStoryCallback> NewChangeKeysTextCallback(std::int16_t, std::uint32_t,
                                                          const PMString& taskText,
                                                          ConstStr255Param newKey) {
  return std::make_unique<VORAChangeKeysTextCallback>(taskText, newKey);
}
