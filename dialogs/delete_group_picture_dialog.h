// The question before a group picture is deleted ('VIEW' 292): delete it, or stop deleting
// group pictures. Its check box applies the answer to the remaining frames of the walk.
//
// The opener presets its answer to 2, points the context at the answer and at its
// do-not-ask-again flag and opens the dialog with OpenDialogById (type 1, creation flag 0,
// no position, wait flag 0). A press of the stop button answers 1, of the delete button 2,
// each writing the check box into the flag; closing the dialog otherwise changes neither.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "ui/widget_ids.h"

inline constexpr DialogViewId kVORADeleteGpDialogViewId = 292;
inline constexpr ClassID kVORADeleteGpDialogBoss{0x1B9E92};
inline constexpr WidgetID kVORADeleteGpStopWidgetID{0x1B9DF0};       // answer 1
inline constexpr WidgetID kVORADeleteGpDeleteWidgetID{0x1B9DF1};     // answer 2
inline constexpr WidgetID kVORADeleteGpAskNoMoreWidgetID{0x1B9DF4};  // the check box

inline constexpr std::int32_t kDeleteGpAnswerStop = 1;
inline constexpr std::int32_t kDeleteGpAnswerDelete = 2;

// The context: null while no opener has set it.
extern std::int32_t* DeleteGpDialogAnswer;
extern std::int16_t* DeleteGpDialogAskNoMore;
