// The engine operations behind the engine API's opcodes on the variable links of documents
// (run/engine_api.h dispatches to them): frame links set and read, text links inserted and
// stepped through, keys changed, the keys of a document collected, and the placed files of
// a document brought up to date with the counts of its resource check.
//
// The arguments are the sender's variables, in the order of the opcode's argument slots:
// any of them may be null. Each operation clears its outputs first, before any check, so
// that a failing call leaves defined outputs; it answers an engine API status (16 bits).
// Names are length-prefixed; a value longer than its link field (key 64, names 31, notes
// 255 characters) is refused, never cut, since a cut key names another record. Aux keys are
// NUL-terminated, comma-separated UTF-8. New strings handed to the sender are NUL-terminated
// UTF-8 blocks of the memory layer that the sender frees.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

// The opcodes of the variable-data mode that vtd sends.
inline constexpr std::int32_t kApiOpGetTextLink = 597;
inline constexpr std::int32_t kApiOpGetFrameLink = 598;
inline constexpr std::int32_t kApiOpSetFrameLinkShort = 1270;
inline constexpr std::int32_t kApiOpInsertTextLinkShort = 1271;

// --- Setting links ---------------------------------------------------------------------------

// The fields of a link its sender gives; a null name is empty, a null flag 0.
struct ApiLinkFields {
  ConstStr255Param key = nullptr;
  ConstStr255Param extractionRecord = nullptr;
  ConstStr255Param searchCriteria = nullptr;
  ConstStr255Param styleRecord = nullptr;
  ConstStr255Param ruleName = nullptr;
  const std::uint8_t* lk = nullptr;
  const std::uint8_t* am = nullptr;
  ConstStr255Param note = nullptr;
  // The aux keys go through ParseKeyList into the engine's aux-key handle; a text that does
  // not parse refuses the link. The short forms set no aux keys and only empty the handle.
  const char* auxKeys = nullptr;
  bool shortForm = false;
};

// Stores the link as the page item's link: 0, or -1 when the item is missing or unknown, a
// field is refused or storing failed.
std::int16_t VORAApiSetFrameLink(const UIDRef* pageItem, const ApiLinkFields& fields);

// Marks [*start, *end) of the story's text with the link as a data tag of the current
// product mode: 0, or -1 when the story is missing, the range is empty or not inside the
// story's text (negative, start above end, end past its length), a field is refused or the
// tag cannot be applied. Nothing changes on -1.
std::int16_t VORAApiInsertTextLink(const UIDRef* story, const std::int32_t* start,
                                   const std::int32_t* end, const ApiLinkFields& fields);

// --- Reading links ---------------------------------------------------------------------------

// What a link read through the engine API gives its sender; any output may be null. Names and
// notes are Str255 slots; the page name is preset "0".
struct ApiLinkOutputs {
  StringPtr extractionRecord = nullptr;
  StringPtr key = nullptr;
  StringPtr ruleName = nullptr;
  StringPtr searchCriteria = nullptr;
  StringPtr styleRecord = nullptr;
  StringPtr notes[3] = {};
  // Only when the link has aux keys: a new string of them joined with ", ".
  char** auxKeys = nullptr;
  StringPtr pageName = nullptr;
  std::int32_t* pageNumber = nullptr;
  std::uint8_t* lk = nullptr;
};

// The page item's link: 0 when it holds one, 1 otherwise (also for a missing or unknown
// item). The page name and number are read only when the number is asked for.
std::int16_t VORAApiGetFrameLink(const UIDRef* pageItem, const ApiLinkOutputs& out);

// Where a text link is looked for: a story, or a text frame whose story is meant.
struct ApiTextLinkQuery {
  const UIDRef* reference = nullptr;
  const std::int32_t* position = nullptr;
  // 1: the previous link before the position; otherwise the next one after it.
  const std::uint8_t* direction = nullptr;
  // The reference is a story (else a text frame).
  const std::uint8_t* referenceIsStory = nullptr;
  // 0 no bounds; 1 inner, 2 page, 3 spread, 4 pasteboard coordinates.
  const std::int32_t* boundsKind = nullptr;
  // Look through the selection's text suite (a null pointer counts as set).
  const std::uint8_t* useSelection = nullptr;
};

struct ApiTextLinkOutputs {
  ApiLinkOutputs link;
  // The link's text, a new string.
  char** text = nullptr;
  std::int32_t* start = nullptr;
  std::int32_t* end = nullptr;
  // The link's bounds in the bounds kind's coordinates: left, right, top, bottom.
  double* bounds[4] = {};
};

// The next (or previous) text link of the current product mode from the position: 0 when
// found, 1 when nothing is (also for a missing reference or position, or one that is no
// story or text frame as the query says), kApiBadBoundsKind for a bounds kind outside 0 to 4
// (before anything else), kApiBoundsFailed when the bounds cannot be had. The page name and
// number are those of the text frame given, or for a story of the frame showing the link.
std::int16_t VORAApiGetTextLink(const ApiTextLinkQuery& query, const ApiTextLinkOutputs& out);

// --- Keys ------------------------------------------------------------------------------------

// Gives the links of the page item and everything inside it the new key; without an item,
// those of the front document's selection (1 when nothing is selected). 1 without a key.
std::int16_t VORAApiChangeKeys(const UIDRef* pageItem, ConstStr255Param newKey);
// The same for one item with the decimal text of the number as its key; 1 when an argument
// is missing or the item has no hierarchy.
std::int16_t VORAApiChangeItemKeys(const UIDRef* pageItem, const std::uint32_t* number);

// Appends the keys of the front document's frame and text links to the list the handle
// holds (NUL-terminated UTF-8 text, which it holds afterwards), separated by the separator,
// each key once unless the option allows duplicates. Answers the walk's status; -1 without a
// handle, kApiOutOfMemory when the handle cannot take the list.
std::int16_t VORAApiCollectLinkKeys(Handle* keyList, const PMString* separator,
                                    const std::uint16_t* allowDuplicates);

// --- Placed files ----------------------------------------------------------------------------

// Relinks the document's placed graphics whose files changed to the files the asset search
// finds (document: the front document when invalid). Runs only when the text is not empty
// (its content is not used): 0 then; 1 without a document; else the first walk's status
// that is not 0.
std::int16_t VORAApiUpdateLinkedFiles(const UIDRef* document, ConstStr255Param text);

// The counts the resource check leaves after an update; each output may be null.
struct ApiResourceCounts {
  std::int32_t* textFrameProblems = nullptr;
  std::int32_t* changedFiles = nullptr;  // link state 2
  std::int32_t* brokenFiles = nullptr;   // link state 1
  std::int32_t* missingFiles = nullptr;  // link state 3
  std::int32_t* unused[2] = {};
  std::int32_t* fontProblems = nullptr;
  std::int32_t* createdItems = nullptr;
};

// VORAApiUpdateLinkedFiles, then, when it answered 0, the document's resource check, whose
// counts go into the outputs; every resource-check list is emptied afterwards. Answers the
// update's status.
std::int16_t VORAApiUpdateLinkedFilesAndCount(const UIDRef* document, ConstStr255Param text,
                                              const ApiResourceCounts& out);

// --- The opcodes' operations -----------------------------------------------------------------

struct ModuleCallerRecord;
class ApiArgs;

// 1244: A1 page item, A2 key, A3 extraction record, A4 search criteria, A5 style record, A6
// rule, A7 u8 lk, A8 u8 am, A9 note, A10 aux keys.
void OpSetFrameLink(ModuleCallerRecord* caller, const ApiArgs& args);
// 1270: A1 page item, A2 key, A3 extraction record, A4 style record, A5 rule, A6 u8 lk.
void OpSetFrameLinkShort(ModuleCallerRecord* caller, const ApiArgs& args);
// 557: A1 story, A2 i32 start, A3 i32 end (exclusive), A4 key, A5 extraction record, A6 search
// criteria, A7 style record, A8 rule, A9 u8 lk, A10 u8 am, A11 note, A12 aux keys.
void OpInsertTextLink(ModuleCallerRecord* caller, const ApiArgs& args);
// 1271: A1 story, A2 start, A3 end, A4 key, A5 extraction record, A6 style record, A7 rule,
// A8 u8 lk.
void OpInsertTextLinkShort(ModuleCallerRecord* caller, const ApiArgs& args);
// 591/598: A1 page item; out A2 extraction record, A3 key, A4 rule, A5 search criteria, A6
// style record, A7 to A9 notes, A10 aux keys (new string), A11 page name, A12 i32 page
// number, A13 u8 lk.
void OpGetFrameLink(ModuleCallerRecord* caller, const ApiArgs& args);
// 592/597: A1 story or text frame, A2 i32 position, A3 u8 direction; out A4 extraction
// record, A5 key, A6 rule, A7 search criteria, A8 style record, A9 to A11 notes, A12 aux keys
// and A13 the link's text (new strings), A14 page name, A15 i32 page number, A16 i32 start,
// A17 i32 end, A18 u8 lk; in A19 u8 the reference is a story, A20 i32 bounds kind; out A21 to
// A24 f64 bounds; in A25 u8 use the selection.
void OpGetTextLink(ModuleCallerRecord* caller, const ApiArgs& args);
// 553: A1 page item (optional), A2 new key.
void OpChangeKeys(ModuleCallerRecord* caller, const ApiArgs& args);
// 1216: A1 page item, A2 u32 number.
void OpChangeItemKeys(ModuleCallerRecord* caller, const ApiArgs& args);
// 568: A1 key list (a handle), A2 separator (host string), A3 u16 allow duplicates.
void OpCollectLinkKeys(ModuleCallerRecord* caller, const ApiArgs& args);
// 1220/1264: A1 document (invalid: front), A2 text; out i32 counts: A3 text-frame problems,
// A4 changed files, A5 broken files, A6 missing files, A7 and A8 0, A9 font problems, A10
// created items.
void OpUpdateLinkedFiles(ModuleCallerRecord* caller, const ApiArgs& args);
