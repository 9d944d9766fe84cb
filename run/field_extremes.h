// The field extremes of a line test: for each extraction record of the run's definition,
// the record where its field's value was longest (or shortest), which the pulls then place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

struct RecordDefinition;
struct OpenSourceRecord;
struct ExtractionRecord;
struct StyleRecord;

struct FieldExtremeEntry {
  PMString name;                  // the extraction record's name
  std::int32_t extremeWidth = 0;  // width or length of the extreme value; 0 none yet
  std::int32_t extremeRecord = 0;
};

// The process-wide list; the scan of a line test appends one entry per extraction record.
std::vector<FieldExtremeEntry>& FieldExtremes();

// Empties the list.
void VORAClearFieldExtremes();
// The extreme record of the first entry of that name (compared as length-prefixed names are,
// ASCII letters folded); -1 for no such entry or a null name.
std::int32_t VORAFindFieldExtreme(ConstStr255Param name);
// The record that a pull places for the link's extraction record in a line test: the
// entry's extreme record, 0 when there is none.
std::int32_t VORARunExtremeRecord(ConstStr255Param name);

// The scan of a line test: for each extraction record of the definition, the value of every
// record from startRecord on (count of them) is fetched by number and measured (its width in
// 9-point Helvetica with measure set, else its length in bytes); the entry keeps the first
// record of the longest (longest set) or shortest value. A non-zero incoming error is
// answered at once. *flags gets bit 0 when the run should go straight to its report (a stop
// or an error). Answers 0 or the error met, which the user is shown.
std::int32_t VORAScanFieldExtremes(RecordDefinition* definition, OpenSourceRecord* source,
                                   std::uint16_t encoding, std::uint32_t startRecord,
                                   std::uint32_t count, std::uint16_t measure,
                                   std::uint16_t longest, std::uint16_t* flags,
                                   std::uint16_t error);

// The whole-point width of the text (UTF-8 when encoding is 1, else in that encoding) in
// 9-point Helvetica; 0 for an empty text or without the font.
std::uint32_t VORAMeasureTextWidth(const char* text, std::int32_t length, std::uint16_t encoding);

// Gives a fetched value its keyword text and the extraction record's prefix and suffix
// (those only for a value in state 0, and for a value with a price style, the second
// source, only when the preferences decorate such values); the block and its length are replaced.
// *importFilter (may be null) gets the extraction record's import filter. A non-zero incoming error
// is answered at once; no value block is no error; 113 when memory runs out.
std::int32_t VORAApplyValueAffixes(const ExtractionRecord* extraction,
                                   const StyleRecord* secondSource, std::uint16_t encoding,
                                   std::uint16_t* state, char** value, std::uint32_t* length,
                                   const UIDRef& itemRef, std::uint16_t* importFilter,
                                   void* reserved, std::int32_t keywordRecord, std::uint16_t error);
