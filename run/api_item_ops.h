// The engine API's operations on page items, reports, tag conversions and the dialogs a sibling
// module opens (run/engine_api.h dispatches to them). Each Op... reads its opcode's slots and
// writes its status into the caller record.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/db/uid_ref.h"
#include "run/engine_api.h"

// The conversions of the document (invalid or none: the front document): with an empty or
// no text the inline tags become variable links, with any other text the links become inline
// tags. 0, or 1 without a document.
std::int16_t VORAApiConvertTags(const UIDRef* document, ConstStr255Param text);

// 549: the data-definitions dialog, unless the data preview is open; the panel refreshes when
// the dialog changed anything.
void OpOpenDbDefsDialog(ModuleCallerRecord* caller, const ApiArgs& args);
// 582, 583: frame links set on or cleared from the listed items.
void OpSetFrameLinkOnItems(ModuleCallerRecord* caller, const ApiArgs& args);
void OpClearFrameLinksOnItems(ModuleCallerRecord* caller, const ApiArgs& args);
// 588, 589: the control boxes of a document, and those of a list by kind and pages.
void OpCollectControlBoxes(ModuleCallerRecord* caller, const ApiArgs& args);
void OpCollectControlBoxesOnPages(ModuleCallerRecord* caller, const ApiArgs& args);
// 612: the tags report of a document into the sender's host string.
void OpTagsReport(ModuleCallerRecord* caller, const ApiArgs& args);
// 616, 617: the preflight clones before and after a merge; -1 without a document reference.
void OpCloneFromPreflightInfo(ModuleCallerRecord* caller, const ApiArgs& args);
void OpProcessCloneList(ModuleCallerRecord* caller, const ApiArgs& args);
// 1233, 1257: VORAApiConvertTags.
void OpConvertTags(ModuleCallerRecord* caller, const ApiArgs& args);
// 1239: the sender's barcode data string (A1, host string in and out) edited in the edit
// data string dialog under the sender's title (A2, optional): 0 and A1 the edited string after
// OK, 0 and A1 as it was after Cancel, -1 when the dialog cannot be opened; without A1, 0
// and nothing opens.
void OpEditDataString(ModuleCallerRecord* caller, const ApiArgs& args);
