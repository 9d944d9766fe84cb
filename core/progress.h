// The progress window and the name prompt: two dialogs of the plug-in that plain engine
// code drives through process-wide state rather than through objects it holds.
//
// Progress is a percentage: a step of 0 opens the window (or resets the open one to 0),
// a positive step updates it, a negative step closes it. At most one progress window is
// open; it stays open between calls until a negative step from anyone.
#pragma once

#include <cstdint>

#include "core/engine_globals.h"
#include "core/pstring.h"
#include "host/base/pm_string.h"

// Drives the progress window; does nothing when `show` is 0. The window ('VIEW' 250) is
// of dialog kind 1 when `kind` is set, else 2; its stop button is enabled by `enable`.
// Always answers `error` unchanged, so that it sits in an error chain.
EngineErrorWord ShowProgress(ConstStr255Param text, std::int16_t step, std::uint8_t show,
                             std::uint8_t enable, EngineErrorWord error, std::uint8_t kind);
// The same with the translated text of a string key, clipped to 255 bytes.
EngineErrorWord ShowProgressKey(const char* key, std::int16_t step, std::uint8_t show,
                                std::uint8_t enable, EngineErrorWord error, std::uint8_t kind);

// The name prompt's variables, read and written by its controller; they keep their last
// values between runs.
extern PMString namePromptTitle;        // shown as the title text, translatable
extern StringPtr nameBuffer;            // the initial name, and the result
extern std::uint32_t nameBufferSize;    // bytes, the length byte included
extern std::uint8_t nameAnyChars;       // set: any character is accepted
extern std::uint16_t nameMinLength;     // the least number of characters
extern std::uint16_t nameLimit;         // one more than the greatest number of characters
extern std::uint16_t namePromptResult;  // 0 after OK, 65535 after Cancel

inline constexpr std::uint16_t kNamePromptOK = 0;
inline constexpr std::uint16_t kNamePromptCancelled = 65535;

// Sets the variables, sets namePromptResult to 0 and runs the name prompt ('VIEW' 253)
// modally; answers namePromptResult. A prompt that cannot be opened answers Cancel.
std::uint16_t RunNamePromptDialog(const PMString& title, std::uint8_t anyChars,
                                  std::uint16_t minLength, std::uint16_t limit, StringPtr buffer,
                                  std::uint32_t bufferSize);
