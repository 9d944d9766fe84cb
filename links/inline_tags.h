// Inline data tags: a variable link written as plain text inside a story, the link's
// fields between "<!$" and a closing bracket, followed by the text the link covers. They
// come in with tagged-text imports and with text files placed into linked frames, and the
// conversion actions write links out in this form and read them back.
//
// The text form. "<" and ">" may be "[" and "]" anywhere, each character on its own:
//   short form   <!$key; record: text>             the text holds no ";", ":", ">" or "]"
//   long form    <!$key; record; rule; style; : >text<!!>      the text holds no opening
// The fields (1 to 13) are separated by ";" (at least one, at most 13; text between a 13th
// ";" and the ":" is ignored) and ended by the first ":", which must follow the last ";".
// Leading blanks and tabs of a field are skipped, trailing ones belong to the value. A tag
// reaches at most to the next opening. Fields 1 to 7 (key, extraction record, rule name in
// variable-data mode or search criteria in pricing mode, style record, notes 1 to 3) take
// percent escapes, "%" and two hexadecimal digits standing for one byte; 8 is the link
// kind, 9 media data in hexadecimal, 10 the media kind, 11 to 13 three names.
//
// Field values are UTF-8: a story's characters are read as UTF-8, escapes give bytes, and
// the limits count bytes after decoding (a key 64, names 31, notes 255, fields 8 and 10 to
// 13 30). Units below 0x20 read as blanks; every other unit is an ordinary character, so a
// buffer position is a story position.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"
#include "host/text/text_types.h"
#include "links/link_record.h"

class ITextModel;
class UIDRef;

// Record status codes.
enum InlineTagStatus : std::uint32_t {
  kInlineTagValid = 0,
  // No closer before the next opening or the end, or an end marker before the closer.
  kInlineTagNoCloser = 1,
  // No text inside the tag and no end marker after it.
  kInlineTagNoText = 2,
  // Two ":" after the last ";".
  kInlineTagTwoColons = 3,
  // A field too long for its limit; field 3 in an unknown product mode.
  kInlineTagFieldTooLong = 4,
  // A required field missing.
  kInlineTagMissingField = 5,
  // No ":" after the last ";", with 1 to 10 ";".
  kInlineTagNoColon = 14,
  // No ";", 14 or more, or no ":" after the last of 11 to 13.
  kInlineTagBadSeparators = 15,
  kInlineTagMediaMemory = 19,
  // Media data of an odd number of digits or with a non-hexadecimal character.
  kInlineTagBadMediaData = 20,
  // "%" not followed by two hexadecimal digits in fields 1 to 7.
  kInlineTagBadEscape = 27,
};

// The parser's own status: a record could not be allocated (the scan stopped there).
inline constexpr std::int16_t kInlineTagParseMemory = 6;
// ApplyInlineTags: the scan buffer could not be allocated.
inline constexpr std::int32_t kInlineTagBufferMemory = -1;
// The tag length of a tag whose structure is bad: the opening alone.
inline constexpr std::uint32_t kInlineTagOpeningLength = 3;

using Str31 = unsigned char[32];

// One parsed tag. The parser hands out a list in text order; FreeInlineTags frees it.
struct InlineTagRec {
  std::uint32_t status;
  std::uint32_t tagStart;    // the opening's position
  std::uint32_t tagLength;   // through the closer (short form) or the end marker (long)
  std::uint32_t textStart;   // the tag start when the structure is bad
  std::uint32_t textLength;  // 0 when the structure is bad
  // Cleared, then head word 6, status 0, kind from field 8, names and notes from fields 1
  // to 7; no aux-key handle.
  dbLinkRec link;
  std::uint32_t mediaDataLength;
  Handle mediaData;  // owned by the record; null for none
  std::uint16_t mediaKind;
  Str31 names[3];  // fields 11 to 13
  InlineTagRec* next;
};

// Parses length characters: bytes (a byte above 0x7F is one ordinary character and values
// take it as it stands) or UTF-16 units (values take the characters as UTF-8, a surrogate
// pair as one). *status is 0, or kInlineTagParseMemory when a record could not be made.
// Answers the first record, or null.
InlineTagRec* ParseInlineTags(std::uint32_t length, const unsigned char* text,
                              std::int16_t* status);
InlineTagRec* ParseInlineTags(std::uint32_t length, const char16_t* text, std::int16_t* status);
// Frees the records of the list and their media data.
void FreeInlineTags(InlineTagRec* first);

// Field 9, the characters [first, end): leading blanks and tabs are skipped; nothing left
// answers 0 with no data; an odd count (trailing blanks count) or a non-hexadecimal digit
// -2; no memory for the zero-filled handle of half that many bytes -1. Otherwise the byte
// count, with the handle and count set.
std::int32_t ParseMediaHex(const unsigned char* first, const unsigned char* end, Handle* data,
                           std::uint32_t* length);
std::int32_t ParseMediaHex(const char16_t* first, const char16_t* end, Handle* data,
                           std::uint32_t* length);
// Leading blanks and tabs skipped, the rest into destination as a length-prefixed string
// (UTF-8 for units): its length, or -1 (destination empty) when it passes capacity - 1
// bytes.
std::int32_t CopyTagField(const unsigned char* first, const unsigned char* end,
                          StringPtr destination, std::int32_t capacity);
std::int32_t CopyTagField(const char16_t* first, const char16_t* end, StringPtr destination,
                          std::int32_t capacity);

// Turns every valid inline tag of the story before end (from position 0; start is not
// used) into a data tag over its text, later tags first, and asks Continue or Abort at each
// tag it cannot take. A tag's brackets are deleted only once its data tag is on the text:
// when that fails the tag stays as text and nothing more is done. Answers 0 (also when
// nothing was found or the user chose Abort), kInlineTagBufferMemory, or
// kInlineTagParseMemory with nothing changed.
std::int32_t ApplyInlineTags(ITextModel* model, TextIndex start, TextIndex end);

// Writes the link around the textLength characters at position in the long form: the head
// "<!$key; record; rule or criteria; style; : >" before them and "<!!>" after, both in
// the point size 1. ";", ":", "%", "<", ">", "[", "]", bytes below 0x20, a leading blank
// and bytes that are no UTF-8 are percent escapes, so the four fields read back as they
// stand. Answers 0, or the first failing command's error (nothing written after it);
// *headLength and *tailLength (may be null) receive the head's and the tail's lengths, 0
// for what was not written.
std::int32_t WriteLinkAsTextTag(ITextModel* model, TextIndex position, std::int32_t textLength,
                                const dbLinkRec* link, std::int32_t* headLength,
                                std::int32_t* tailLength);

// For a text frame: ApplyInlineTags over its story, the final return left out. Answers its
// result; 0 for another item.
std::int32_t ApplyInlineTagsInFrame(const UIDRef& frame);
// For a text frame: the key change of the frame and everything in it, scope 1. Answers its
// result; 0 for another item.
std::int32_t ChangeKeysInImportedTextFrame(const UIDRef& frame, ConstStr255Param newKey);
