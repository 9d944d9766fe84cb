// Record duplication, copies per page group and the label sort: the start checks reshape the
// run's record list (the remap table) with these before the first record is built. A list
// is replaced only once its new form is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"

struct RecordDefinition;
struct OpenSourceRecord;
class UIDRef;

// How records fall onto label sheets, as the label-sort dialog answers, the preferences keep
// their defaults (at 26116) and a document keeps it (the first 16 bytes of its 20-byte
// label-sort record).
struct LabelSortSettings {
  std::int32_t columns;
  std::int32_t rows;
  std::int32_t order;  // 0 column by column, else row by row
  std::uint16_t padOnLastSheet;
  std::uint16_t reverse;
};
static_assert(sizeof(LabelSortSettings) == 16);
static_assert(offsetof(LabelSortSettings, padOnLastSheet) == 12);

// One copy count per page group of the requested range, emptied at every run start and
// read by the engine API.
std::vector<std::uint32_t>& GroupCopiesList();

// Repeats every record of the list copies times in place, or, with copies below 1, as often
// as the record's copiesField says. An empty list is first filled with the requested range.
// Answers 0 when done; 1 (the list unchanged) for a field value that is no whole number of
// at least 1, which the user is told of, or without field, definition or source.
std::int32_t VORADuplicateRecords(RecordDefinition* definition, OpenSourceRecord* source,
                                  std::int32_t copies, const PMString& copiesField);

// What a copies control frame asks for: a fixed number in *copies, or a field in *fieldName
// with the search key of its link in *sequence. Answers 0 when the frame gave one of them;
// 1 without a copies control frame, or after an alert for a frame the run cannot read.
std::int32_t VORAReadCopiesControlFrame(const UIDRef* frameRef, std::uint32_t* copies,
                                        PMString* fieldName, std::uint32_t* sequence);

// Fills GroupCopiesList with one count per page group of the requested range: copies when
// it is at least 1, else the field's value for the group's record. Answers 0 when every
// group got its count, 1 after an alert for a value that could not be had.
std::int32_t VORACollectGroupCopies(RecordDefinition* definition, OpenSourceRecord* source,
                                    std::int32_t rangeMode, std::int32_t copies,
                                    const PMString& fieldName, std::uint32_t sequence);

// Reorders the record list so that records fall onto label sheets column by column or row
// by row, padding the sheets with skipped entries; null settings take the preferences'
// defaults. Settings with columns or rows below 1 leave the list as it is.
void VORASortRecordsForLabels(const LabelSortSettings* settings);
