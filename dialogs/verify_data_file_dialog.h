// The data-file check ('VIEW' 311): before a merge run or the search for records that
// satisfy a link opens its data source, the user confirms the data file it will read, goes
// on with another one, or cancels. Its check box switches the question off for later runs.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "ui/widget_ids.h"

struct RecordDefinition;

inline constexpr DialogViewId kVORAVerifyDataFileDialogViewId = 311;
inline constexpr ClassID kVORAVerifyDataFileDialogBoss{0x1B9E83};
inline constexpr WidgetID kVORAVerifyDataFileNameWidgetID{0x1B9DA0};    // the data file's name
inline constexpr WidgetID kVORAVerifyDataFileChooseWidgetID{0x1B9DA1};  // choose another file
inline constexpr WidgetID kVORAVerifyDataFileAskWidgetID{0x1B9DA2};     // keep asking

// What the dialog leaves when it closes: 1 in VerifyDataFileCancelled after Cancel, 1 in
// VerifyDataFileChooseAgain after the choose button. Both are cleared when it opens.
extern std::uint16_t VerifyDataFileCancelled;
extern std::uint16_t VerifyDataFileChooseAgain;

// The check as the openers of a data source run it. The ask flag starts as the preference;
// while the preference is on and the definition's index file exists and the current data
// file has a name, the dialog asks, and its choose-again result becomes the ask flag.
// False when the user cancelled; otherwise true with *chooseAgain holding the ask flag to
// open the source with.
bool CheckDataFileBeforeOpen(const RecordDefinition* definition, std::uint8_t* chooseAgain);
