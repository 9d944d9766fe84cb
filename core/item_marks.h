// Small operations on top of the slug store that several parts of the engine share: the
// group-picture index of a page item ('zrkI'), keeping the definition a document stores
// ('ZRKs' settings and 'ZRKg' text) in step with the current definition, packed string
// lists and list headers, and forgetting the remembered document file.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_records.h"
#include "host/base/pm_geometry.h"
#include "host/command/error_utils.h"

class UIDRef;
struct OpenSourceRecord;

// --- Page-item marks ------------------------------------------------------------------

// The item marks ('zrkG' to 'zrkM') live in the variable-data store (store 0) in both
// product modes: they are written, read and removed there, so that pricing mode finds what
// it wrote. Reads the mark's chunk as GetItemSlugChunk does.
std::int16_t GetItemMarkChunk(const UIDRef& pageItem, std::uint32_t tag, void** outData,
                              std::int32_t* outLength);

// The 'zrkI' chunk: u32 group-picture entry index, u16 flag, two zero bytes, in the
// processor's (little-endian) order.
inline constexpr std::int32_t kGroupPictureIndexSize = 8;

// Always written to the variable-data store, whatever the mode. Nothing is done when the
// chunk's block cannot be had.
void VORAPutGroupPictureIndex(const UIDRef& pageItem, std::uint32_t index, std::uint16_t flag);
// Reads the chunk as an item mark: 1 when read, with each asked-for out value set; 0
// otherwise, the outs untouched. A chunk shorter than 8 bytes is not read.
std::int16_t GetItemIdTag(const UIDRef& pageItem, std::uint32_t* index, std::uint16_t* flag);

// --- A frame's content ------------------------------------------------------------------

// The content of a frame: its first child; an invalid reference for a frame without one.
UIDRef GetFrameContent(const UIDRef& frame);

// Writes the clipping-path settings of the frame's content with the clip-settings command:
// the index stored is alphaIndex for type 2, pathIndex for type 3 and 65535 otherwise. Type 0
// with every value 0 clears them. Answers the command's error, or kClipSettingsNotWritten
// for a frame without content or when the command cannot be made.
inline constexpr std::int32_t kClipSettingsNotWritten = -1;
std::int32_t VORAWriteContentClipSettings(const UIDRef& frame, std::uint32_t type, double threshold,
                                          double inset, std::uint8_t invert, std::uint8_t bit0,
                                          std::uint8_t bit1, std::uint8_t bit2, std::uint8_t bit3,
                                          std::uint16_t alphaIndex, std::uint16_t pathIndex);
// The content's path box becomes the bounds, given in the frame's inner coordinates (the
// content's parent's); nothing for a frame without content or content without geometry.
void VORASetContentBounds(const UIDRef& frame, const PMRect& bounds);

// --- The document's definition --------------------------------------------------------

// Stores the current definition with the document: its name as the document's docDefName
// ('ZRKs') and, with saveDefInDocument set, its DDF text ('ZRKg'). A document that uses
// another definition is left alone, and so is everything during a batch. When the current
// DDF lacks the definition, a stored text of the document's own definition is kept and any
// other is removed.
void VORASaveDDFWithDocument(const UIDRef& document);

// Opens the current definition's data source, letting the user choose it again (presetPath
// names the data file to take when one is chosen), and brings the definition and the front
// document in step with it. *flags (cleared first) becomes 1 when no source was opened.
std::int16_t VORAOpenCurrentDataSource(std::uint16_t* flags, std::int16_t error,
                                       const char* presetPath = nullptr);
// Copies into the named definition what an open source says about it (its index path, its
// ODBC or HTTP settings) where they differ, updating the definition and the front
// document's copy, then finds the definition into *definition. An empty name or no source
// answers 0 with nothing done.
std::int16_t VORASyncDDFWithDataSource(ConstStr255Param name, const OpenSourceRecord* source,
                                       RecordDefinition** definition, std::int16_t error);
// Sets the record delimiter (osType) of the named definition, or of the current one for a
// null or empty name, and stores the definition with the front document. A definition that
// cannot be had is left alone.
std::int16_t VORASetDDFValue(ConstStr255Param name, std::uint16_t value);

// --- Lists -----------------------------------------------------------------------------

// A packed string list: length-prefixed strings back to back, no count, no terminator.
// Replaces the string at the 0-based position (below 1: the first), or appends it when the
// position is at or past the end, into a new handle of exactly the content's size; the
// old one is disposed. Answers the position used, -1 for a null list or string, and 0 when
// memory runs out (the list is then as it was).
std::int32_t VORASetPStrListEntry(Handle* list, std::int32_t position, ConstStr255Param string);
// Sets a list header's count (its second 32-bit field) to 0; null does nothing.
void ClearListCount(void* listHeader);

// --- The remembered document file -----------------------------------------------------

void VORAClearStoredFile();
