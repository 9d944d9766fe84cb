// The queries and setters through which the rest of the system reads and changes the run's
// state instead of touching RunState itself.
#pragma once

#include <cstdint>

// Stores the code as the run's last error; cannot fail and answers 1.
std::int16_t VORARunSetLastError(std::int32_t code);

// The run's phase itself (idle, setup, running, report).
std::int32_t VORARunGetPhase();
// The pages whose page rules hold actions of kinds 25 to 28, as the run counted them.
std::int32_t VORARunGetPageRuleCount();
// *count = the pages of the template when the page map was reset. A null out is passed
// over. Answers 1.
std::int16_t VORARunGetTemplatePageCount(std::int32_t* count);

// The pulls count, each by one: a link whose data could not be read, a link whose data
// module failed, a link whose record lay past the data. Each answers 1.
std::int16_t VORARunCountDataError();
std::int16_t VORARunCountModuleDataFailure();
std::int16_t VORARunCountMissingRecord();

class UIDRef;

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
