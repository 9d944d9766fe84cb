// The run's page map: which pages of the built document belong to which page group, and
// what the pulls noted on each group. The blocks live in RunState from start-up to
// shut-down; a page is found through the page index, its group through the page's entry.
#pragma once

#include <cstdint>

class UIDRef;
struct PageIndexEntry;
struct PageMapEntry;

// Errors of the page map.
inline constexpr std::int16_t kPageIndexMemoryErr = 305;
inline constexpr std::int16_t kPageMapMemoryErr = 306;
inline constexpr std::int16_t kSubstitutionTextErr = 308;
inline constexpr std::int16_t kMissingRecordListFullErr = 342;

// The record state of a record past the data or past the range.
inline constexpr std::uint16_t kRecordStatePastData = 65534;

// Makes the four page-map blocks (the page map, its saved copy, the page index and its saved
// copy) empty; allocation failures are not reported. A non-zero incoming error is answered
// at once and nothing is made.
std::int16_t VORAAllocPageMap(std::int16_t err);
// Frees whichever of the four blocks exist, with the missing-record lists of their entries,
// and forgets them; answers the error unchanged, whatever it is.
std::int16_t VORAFreePageMap(std::int16_t err);

// Frees every entry's missing-record list and empties the page index and the page map (the
// counts, the template page count and the pages consumed all 0); the blocks keep their room.
// Answers the error unchanged.
std::int16_t VORAClearPageMap(std::int16_t err);

// As VORAClearPageMap; then, for a document that can be opened, the template page count is
// its page count.
std::int16_t VORAResetPageMap(const UIDRef* documentRef, std::int16_t err);

// Copies mapCount entries of the page map (each with a new copy of its missing-record list)
// and indexCount entries of the page index into new blocks, which replace the blocks in the
// two slots; the replaced blocks go with the lists of their entries. kPageMapMemoryErr or
// kPageIndexMemoryErr when a copy cannot be made, the slots then unchanged.
std::int16_t VORACopyPageMap(const PageMapEntry* pageMap, std::int32_t mapCount,
                             const PageIndexEntry* pageIndex, std::int32_t indexCount,
                             PageMapEntry** mapSlot, PageIndexEntry** indexSlot, std::int16_t err);
// The live map and index into the saved slots, with the template page count and both
// counts; and back. A non-zero incoming error is answered at once.
std::int16_t VORASavePageMap(std::int16_t err);
std::int16_t VORARestorePageMap(std::int16_t err);
// Clears both flag bytes (flags may be null); for a document that can be opened, clears the
// page map and restores the saved one. Answers the error met, the incoming one when the
// document cannot be opened.
std::int16_t VORARestorePageMapFor(const UIDRef* documentRef, std::uint8_t* flags,
                                   std::int16_t err);

// Sets bit 0 of the page-mix flag when a group both received data and showed a record past
// the data. Answers the error.
std::int16_t VORARunNotePageMix(std::int16_t err);
// The record numbers past the data noted on the group (-1: on every group); 0 for a group
// outside the map.
std::uint32_t VORACountMissingRecords(std::int32_t entryNumber);

// The i-th number of the page-number table; 0 past its end.
std::uint32_t VORAPageNumberTableGet(std::uint32_t i);
// *count (may be null) = the used entries of the table; 0xFFFF when two neighbours differ by
// anything but 1, else 0.
std::uint16_t VORAPageNumberTableCount(std::uint32_t* count);

// Appends a page group: its entry number is its position, no record noted yet, and a
// missing-record list with one free slot per used entry of the page-number table. The map
// grows by 256 entries when full; kPageMapMemoryErr when it cannot, the map unchanged.
std::int16_t VORAPageMapAddEntry(std::int16_t err);

// Notes a record that a pull places on the page (pageIndex -1: on no page) and hands back
// what stands in for a record past the data or the range: *state kRecordStatePastData and
// a new block (in the data's encoding) of the end-of-file text (past the data in direct
// range mode) or the stack-pad text, when that substitution is enabled. Each out may be
// null. A record inside the data marks the page's group as having data; one past it is
// noted once in the group's missing-record list (kMissingRecordListFullErr when no slot is
// left, and no text handed back). Either way the group's lowest and highest records take it
// in. For a page outside the page index no group is touched; outside a run (phase idle) the
// outs are cleared and nothing else happens.
std::int32_t VORARunGetPageRecordData(std::int32_t pageIndex, std::int32_t recordNumber,
                                      char** data, std::uint32_t* length, std::uint16_t* state,
                                      std::int16_t err);

// VORARunGetPageRecordData for a record placed on no page (the fetches outside the walk):
// the text that would stand in for a record past the run's data is not kept; *state (may
// be null) tells whether the record is past it.
std::int32_t VORARunNoteOffPageRecord(std::int32_t recordNumber, std::uint16_t* state);

// The record that the page shows first: the group's place times the records per page (in
// direct range mode; 1 otherwise), plus the group's record offset, the header offset and the
// current record. -1 for a page outside the page index.
std::int32_t VORARunRecordOfPage(std::int32_t pageIndex);

// The record offset of a link's sequence number on a page (a number below 1 counts as 1):
// the number itself in direct range mode; in the stacked and step modes the start of the sequence's
// stretch of the window; -1 in any other mode, or while there are no records per page.
std::int32_t VORARecordForSequence(std::uint32_t sequence);

// The text pull met an overset story during a run: counts it on the page's group, marks the
// group when the overset-frame option asks, and lists the item among the overset frames.
// Does nothing outside a run or for a page outside the page index. Answers the error.
std::int32_t VORAPageMapNoteOversetFrame(std::int32_t pageIndex, const UIDRef* itemRef,
                                         std::uint32_t number, std::int16_t err);

// The frame pull could not place a file during a run: counts it on the page's group as a
// missing file (Story) or as a file with another problem (StoryB), marks the group when the
// file-problem option asks, and lists the item with the file's path among the overset
// texts. Does nothing outside a run or for a page outside the page index. Answers the
// error.
std::int32_t VORAPageMapNoteOversetStory(std::int32_t pageIndex, const UIDRef* itemRef,
                                         std::uint32_t number, const char* text,
                                         std::uint32_t textLength, std::int16_t err);
std::int32_t VORAPageMapNoteOversetStoryB(std::int32_t pageIndex, const UIDRef* itemRef,
                                          std::uint32_t number, const char* text,
                                          std::uint32_t textLength, std::int16_t err);

// Remembers the control box of the page's group in slot 0 or 1; another slot does nothing,
// and so does a call outside a run or for a page outside the page index. Answers the error.
std::int32_t VORAPageMapSetControlBox(std::int32_t pageIndex, const UIDRef* boxRef,
                                      std::int32_t slot, std::int16_t err);
