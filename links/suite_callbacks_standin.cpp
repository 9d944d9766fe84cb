/*
 * Constructs the proof and key-change callbacks and returns them as owning pointers to their base
 * interfaces, so a caller needs neither of the concrete class headers.
 */
#include "links/suite_callbacks_standin.h"

#include "walk/key_change_callbacks.h"
#include "walk/proof_callbacks.h"

std::unique_ptr<IStoryCallback> NewProofStoryCallback(std::int16_t showProgress,
                                                      std::uint32_t total,
                                                      const PMString& taskText) {
  return std::make_unique<VORAProofStoryCallback>(showProgress, total, taskText);
}

std::unique_ptr<IFrameCallback> NewProofFrameCallback(std::int16_t showProgress, std::int32_t total,
                                                      const PMString& taskText,
                                                      std::int32_t frameKindMode) {
  return std::make_unique<VORAProofFrameCallback>(showProgress, total, taskText, frameKindMode);
}

std::unique_ptr<IStoryCallback> NewChangeKeysTextCallback(std::int16_t showProgress,
                                                          std::uint32_t total,
                                                          const PMString& taskText,
                                                          ConstStr255Param newKey) {
  // The local keeps the concrete type until SetNewKey has run with the length-prefixed key. The
  // return then converts it to the interface pointer and moves ownership to the caller, who gets a
  // callback that already has its key.
  auto callback = std::make_unique<VORAChangeKeysTextCallback>(showProgress, total, taskText);
  callback->SetNewKey(newKey);
  return callback;
}
