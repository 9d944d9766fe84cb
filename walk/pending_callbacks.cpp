/*
 * Constructs the proof and key-change callbacks only as far as BeginConstruction. Without the
 * CompleteConstruction that would finish them, their status stays 1. Task text and new key are
 * ignored; the proof frame callback alone stores an argument, its frame kind mode.
 */
#include "walk/pending_callbacks.h"

VORAProofFrameCallback::VORAProofFrameCallback(const PMString& /*taskText*/,
                                               std::int32_t frameKindMode) {
  BeginConstruction();
  frameKindMode_ = frameKindMode;
}

VORAProofStoryCallback::VORAProofStoryCallback(const PMString& /*taskText*/) {
  BeginConstruction();
}

VORAChangeKeysFrameCallback::VORAChangeKeysFrameCallback(const PMString& /*taskText*/,
                                                         ConstStr255Param /*newKey*/) {
  BeginConstruction();
}

VORAChangeKeysTextCallback::VORAChangeKeysTextCallback(const PMString& /*taskText*/,
                                                       ConstStr255Param /*newKey*/) {
  BeginConstruction();
}
