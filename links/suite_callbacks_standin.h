// Stand-in until the proof and key-change callbacks take their progress arguments and
// SetNewKey: builds today's callbacks, which report status 1.
#pragma once

#include <cstdint>
#include <memory>

#include "core/pstring.h"
#include "host/base/pm_string.h"

// These forward declarations are enough to name the types in the return values. Code that calls or
// destroys a returned callback needs the full class definition.
class IFrameCallback;
class IStoryCallback;

std::unique_ptr<IStoryCallback> NewProofStoryCallback(std::int16_t showProgress,
                                                      std::uint32_t total,
                                                      const PMString& taskText);
// The total is signed here, unlike in the two story builders. The frame kind mode goes to the
// constructor unchanged.
std::unique_ptr<IFrameCallback> NewProofFrameCallback(std::int16_t showProgress, std::int32_t total,
                                                      const PMString& taskText,
                                                      std::int32_t frameKindMode);
// The key is set before the callback is returned.
std::unique_ptr<IStoryCallback> NewChangeKeysTextCallback(std::int16_t showProgress,
                                                          std::uint32_t total,
                                                          const PMString& taskText,
                                                          ConstStr255Param newKey);
