// The proof and key-change callback pairs. They are not built yet: each is constructed with
// status 1, so the walks that build them stop at the first frame with 1 and change nothing.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class VORAProofFrameCallback : public VORAFrameCallback {
 public:
  VORAProofFrameCallback(const PMString& taskText, std::int32_t frameKindMode);
};

class VORAProofStoryCallback : public VORAStoryCallback {
 public:
  explicit VORAProofStoryCallback(const PMString& taskText);
};

class VORAChangeKeysFrameCallback : public VORAFrameCallback {
 public:
  VORAChangeKeysFrameCallback(const PMString& taskText, ConstStr255Param newKey);
};

class VORAChangeKeysTextCallback : public VORAStoryCallback {
 public:
  VORAChangeKeysTextCallback(const PMString& taskText, ConstStr255Param newKey);
};
