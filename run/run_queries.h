// The queries and setters through which the rest of the system reads and changes the run's
// state instead of touching RunState itself.
#pragma once

#include <cstdint>

#include "core/pstring.h"

// Stores the code as the run's last error; cannot fail and answers 1.
std::int16_t VORARunSetLastError(std::int32_t code);

class UIDRef;
struct PageMapEntry;
// The records past the data noted on the page group (its missing-record slots in use).
std::uint32_t VORAGroupMissingRecordCount(const PageMapEntry& group);

// The run's phase itself (idle, setup, running, report).
std::int32_t VORARunGetPhase();
// The pages whose page rules hold actions of kinds 25 to 28, as the run counted them.
std::int32_t VORARunGetPageRuleCount();
// *count = the pages of the template when the page map was reset. A null out is passed
// over. Answers 1.
std::int16_t VORARunGetTemplatePageCount(std::int32_t* count);

// Getters of the run's state: each writes its value through the pointer (a null out is
// passed over) and answers 1.
std::int16_t VORARunGetFirstRecord(std::int32_t* first);          // rangeFrom
std::int16_t VORARunGetLastRecord(std::int32_t* last);            // rangeTo
std::int16_t VORARunGetCurrentRecord(std::int32_t* current);      // currentIndex + 1
std::int16_t VORARunGetRecordCount(std::int32_t* count);          // recordCount
std::int16_t VORARunGetRecordsPerPageRaw(std::int32_t* perPage);  // recordsPerPage
std::int16_t VORARunGetRangeMode(std::int32_t* mode);
std::int16_t VORARunGetSequenceStart(std::int32_t* start);
std::int16_t VORARunGetSequenceEnd(std::int32_t* end);
std::int16_t VORARunGetGroupsPerStep(std::int32_t* groups);
std::int16_t VORARunGetTotalSteps(std::int32_t* steps);
std::int16_t VORARunGetDoneSteps(std::int32_t* steps);
std::int16_t VORARunGetOutputDocument(UIDRef* document);
std::int16_t VORARunGetTemplateCopy(UIDRef* document);  // tempCopyDocument
std::int16_t VORARunGetPageMixFlag(std::uint16_t* flag);
std::int16_t VORARunGetSingleRecordCheck(std::uint16_t* check);
// The records per page of the direct range mode; 1 in the others.
void VORARunGetRecordsPerPage(std::int32_t* perPage);
// The entries of the font, text-frame and link problem lists of the resource check.
std::int16_t VORARunGetFontProblemCount(std::uint32_t* count);
std::int16_t VORARunGetTextFrameProblemCount(std::uint32_t* count);
std::int16_t VORARunGetLinkProblemCount(std::uint32_t* count);
// Entry i of the link problem list, each out optional (the texts length-prefixed, cut to
// 255 bytes); 0, writing nothing, for i outside the list.
std::int16_t VORARunGetLinkProblem(std::int32_t i, StringPtr path, StringPtr pageName,
                                   std::uint32_t* value1, std::uint32_t* value2);
// The two counts of the resource check: created items, and those of them with links.
std::int16_t VORARunGetResourceCheckCounts(std::uint32_t* created, std::uint32_t* withLinks);

// Setters through which the engine API drives a run between its steps. Each answers 1 when
// it stored the value, 0 when it refused it and changed nothing.
// The current record n: n - 1 must lie in 0..recordCount - 1.
std::int16_t VORARunSetCurrentRecord(std::int32_t n);
// The steps of the run, at most recordCount; a negative count is refused.
std::int16_t VORARunSetTotalSteps(std::int32_t n);
// The steps done, from 0 to totalSteps: the loop runs until the two meet, so a count past
// the total would never end it.
std::int16_t VORARunSetDoneSteps(std::int32_t n);
// Page groups per step, 0 or more.
std::int16_t VORARunSetGroupsPerStep(std::int32_t n);
// Records per page, 1 or more: the steps and groups are counted by dividing by it.
std::int16_t VORARunSetRecordsPerPage(std::int32_t n);
std::int16_t VORARunSetRangeMode(std::int32_t mode);
// The sequence window's start and end, record indexes 0 or more.
std::int16_t VORARunSetSequenceStart(std::int32_t start);
std::int16_t VORARunSetSequenceEnd(std::int32_t end);
std::int16_t VORARunSetSingleRecordCheck(std::uint16_t check);

// The pulls count, each by one: a link whose data could not be read, a link whose data
// module failed, a link whose record lay past the data. Each answers 1.
std::int16_t VORARunCountDataError();
std::int16_t VORARunCountModuleDataFailure();
std::int16_t VORARunCountMissingRecord();

// The frame that carries the item: the item itself when it is a text frame or has
// graphic-frame data; for a text column, the frame the column names; otherwise its nearest
// ancestor with graphic-frame data, and the item itself when it has none. A null out does
// nothing.
void VORAResolveFrameItem(UIDRef* frame, const UIDRef& item);

// Engine API entry 1406: whether the item (null: none) carries a control-box kind, in
// *isControlBox, with the kind in *kind; either out may be null. Answers 0.
std::int16_t VORAApiGetControlBoxKind(const UIDRef* item, std::uint8_t* isControlBox,
                                      std::uint32_t* kind);

// Adds the code to the run's warning codes: in the first slot that is empty or holds it
// already. Answers 0, or 1 when all ten slots hold other codes (the code is then dropped).
std::int32_t VORAAddRunWarningCode(std::uint32_t code);
