// Reading DDF text: the postfix statements of DDF files, of the definitions embedded in
// documents and of the definitions the manager serialises.
//
// A statement is a list of values followed by one keyword and a semicolon. TAB, blank,
// comma and semicolon separate tokens outside quotes; CR, LF and NUL are dropped wherever
// they stand. A double or a single quote switches the one quoted state and stands in the
// token as a NUL byte, which no text value keeps; a backslash makes the next backslash or
// quote mark an ordinary character.
// Values are taken from the last to the first, by the keyword's handler, and what a
// handler leaves is dropped. Everything the text gets wrong is forgiven (unknown keywords,
// statements without their object, missing, surplus or malformed values, full arrays),
// except that a text is a DDF only when a signature statement of a definition stands in
// its first 8,192 bytes.
//
// The reader's context (the current definition and sub-record) is process-wide: one read
// at a time, on the host's user-interface thread.
#pragma once

#include <cstdint>

#include "core/file_layer.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_model.h"

// --- Errors --------------------------------------------------------------------------------

inline constexpr std::int16_t kDDFReadErr = 39;        // the file could not be read
inline constexpr std::int16_t kDDFTokenStackErr = 40;  // a finished token could not be kept
inline constexpr std::int16_t kNotADDFErr = 108;       // no signature statement in time
inline constexpr std::int16_t kHexBlockMemoryErr = 313;
inline constexpr std::int16_t kHexDigitErr = 314;
inline constexpr std::int16_t kHexOddCountErr = 315;
inline constexpr std::int16_t kDDFTokenMemoryErr = 318;  // the token being built cannot grow

// Text is read in chunks of this size, and the signature must have been met within the
// first chunk.
inline constexpr std::uint32_t kDDFReadChunkSize = 8192;
// The token being built grows in steps of this size, so a hex block of any size is one token.
inline constexpr std::uint32_t kDDFTokenGrowth = 8192;

// --- The tokenizer's state --------------------------------------------------------------

// One finished token; the newest is on top of the stack.
struct DDFTokenNode {
  DDFTokenNode* next;
  unsigned char* token;  // a pointer block of `capacity` bytes holding `length`
  std::uint32_t length;
  std::uint32_t capacity;
};

// Zero-filled by the caller before each read; tokens and statements run on across chunks.
struct DDFReaderState {
  unsigned char* token;  // the token being built: a pointer block of `capacity` bytes
  std::uint32_t capacity;
  std::uint32_t length;
  std::uint32_t depth;  // tokens on the stack
  DDFTokenNode* top;
  std::uint8_t quoted;
  std::uint8_t escape;
  // Nodes of ended statements, kept for the next tokens so that a read does not allocate
  // for every token.
  DDFTokenNode* spare;
};

// Frees every token the state holds and zero-fills it. A read does this itself when it ends.
void ClearDDFReaderState(DDFReaderState* state);

// --- Reading -------------------------------------------------------------------------------

// While set, databasePath statements have no effect. Opening another DDF file sets it;
// opening the default DDF file clears it; a read never changes it.
void SetSkipDatabasePath(bool skip);
bool SkipDatabasePath();

// Reads DDF text into ddf from an open file, or, when file is kNoFileRef, from the handle,
// whose bytes are consumed: the handle ends without the bytes that were read. state is a
// zero-filled DDFReaderState; every token is freed when the read ends. Answers 0, 108 when
// the text is not a DDF (also with neither a file nor a handle), 39 when the file cannot be
// read, or the first error of a statement, which ends the read.
std::int16_t ReadDDF(FileRefNum file, Handle handle, DDF* ddf, DDFReaderState* state,
                     std::int16_t err);

// A new DDF named `name` in `list` (NewDDF's error), read from the file or the handle as
// ReadDDF does; the file is closed afterwards. With allowEmpty, a text that is not a DDF
// (108) still gives the DDF with whatever was read, and 0. On any other error the DDF is
// disposed of, *ddf is null and the error is answered.
std::int16_t LoadDDFFromHandle(ConstStr255Param name, FileRefNum file, Handle handle, DDFList* list,
                               DDF** ddf, std::uint8_t allowEmpty, std::int16_t err);

// --- The reader's building steps ---------------------------------------------------------

// The recordDefinition statement: a listed definition with the defaults of a new one and
// the name (cut to 31), no signature yet (errors 41, 317). It becomes the reader's current
// definition and object.
std::int16_t NewRecordDefinition(DDF* ddf, ConstStr255Param name, std::int16_t err);

// One item of a fieldName statement, "number:name" (the name quoted, or a decimal character
// code below 256, or plain text, up to a further ':'), into the definition's field table in
// name order. An item without a number or a name, or one for a full table, is skipped.
std::int16_t AddField(DDF* ddf, RecordDefinition* definition, const unsigned char* item,
                      std::uint32_t length, std::int16_t err);

// Decodes a hex block (digits of either case, the high nibble first; NUL, TAB, LF, CR and
// blank skipped) into a new block of the zone, which replaces the slot's block. 313 when the
// block cannot be had, 314 for another byte, 315 for an odd count of digits; on an error
// the slot keeps its block.
std::int16_t DecodeHexBlock(BlockPool* zone, const unsigned char* token, std::uint32_t length,
                            void** slot, std::int16_t err);

// True, with the bytes between the quote marks, when the token holds exactly two quote
// marks (NUL bytes); false, leaving the outs alone, otherwise.
bool UnquoteToken(const unsigned char* token, std::uint32_t length, const unsigned char** text,
                  std::uint32_t* textLength);
