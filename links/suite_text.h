// The concrete text suite, on the text selection target, and the steps that the table
// suite shares with it.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/text/text_types.h"
#include "walk/tag_descriptor.h"

class IPMUnknown;
class IStoryCallback;
class ITextModel;
class ITextTarget;
class IVORADataTagAttr;
class IVORADataTagManager;

// With select set, makes [start, start + length) of the target's story the text selection
// (a caret for length 0) with the action value given; nothing with select 0.
void SelectRange(ITextTarget* target, std::int32_t select, TextIndex start, std::int32_t length,
                 std::int32_t action = 1);

// Replaces [start, start + length) by the attribute's text (its description while tag
// display is on, else its fourth string) and applies the attribute over it, in one named
// command sequence: 2 when no sequence can be begun, else the deletion's, the insertion's or
// the application's code.
ErrorCode InsertTagAtRange(ITextModel* model, TextIndex start, std::int32_t length,
                           IVORADataTagAttr* attribute);

// The owner of the current product mode's tags.
bool IsCurrentModeOwner(const tagDataRec& tag);

// The key-change sequence's name in the current product mode.
const char* ChangeKeysSequenceName();

// The task texts of the range and cell walks.
inline constexpr const char* kTextSelectionTaskKey =
    "0x1B9B00kVORAProcessingTextSelectionMessageStringKey";
inline constexpr const char* kTableSelectionTaskKey =
    "0x1B9B00kVORAProcessingTableSelectionMessageStringKey";
inline constexpr const char* kFrameSelectionTaskKey =
    "0x1B9B00kVORAProcessingFrameSelectionMessageStringKey";
// Progress is shown from this many positions (or frames' worth, for cells).
inline constexpr std::int32_t kRangeProgressThreshold = 1024;

// The pull of a range: a first-occurrence tracker for the story's document is the engine's
// for the call; a second pass, over the range as the first wrote it back, when the first
// deferred links. The tracker is cleared again on return.
void PullRangeInPasses(IVORADataTagManager* manager, ITextModel* model, IStoryCallback* callback,
                       const char* sequenceName, std::int32_t* start, std::int32_t* length);

// Insert the data tag made of the descriptor's strings and the data over the focus of the
// object's text target; the body of both suites' InsertDataTag.
std::int32_t InsertDataTagAtFocus(const IPMUnknown* suite, tagDataRec& tag, unsigned char* data);
