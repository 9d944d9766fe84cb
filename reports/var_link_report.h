// The variable-link report list: one entry per text link and linked frame that the report
// walks meet.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"

class UIDRef;
struct RecordDefinition;
struct dbLinkRec;

// Appends one entry for the link at the item: the text frame of a text link with the
// link's start and length in its story, or the linked frame with -1 and -1. A non-zero
// incoming error is answered at once.
//
// The report list is not built yet: this adds nothing and answers the error. A test can
// stand a function in for it; an empty function puts the default back.
std::int16_t AddVarLinkReportEntry(const RecordDefinition* definition, const dbLinkRec& link,
                                   const UIDRef& item, std::int32_t start, std::int32_t length,
                                   ConstStr255Param pageName, std::int16_t err);
using AddVarLinkReportEntryFn = std::function<std::int16_t(
    const RecordDefinition* definition, const dbLinkRec& link, const UIDRef& item,
    std::int32_t start, std::int32_t length, ConstStr255Param pageName, std::int16_t err)>;
void SetAddVarLinkReportEntryForTesting(AddVarLinkReportEntryFn fn);
