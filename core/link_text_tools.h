// Rewriting the names stored in links, and the small text tools that the pull and the
// parameter code use on linked text.
//
// The rewrite: the preferences' search-and-replace settings say, for the search key, the
// aux keys and the extraction-record, search-criteria and style-record names, which stored
// value to match (a text, or "*" for any) and what to do with it. A result that would not
// fit its field (64 bytes for the key, 62 for an aux key, 31 for a name) leaves the value as
// it was: a key cut short names another record.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"

struct dbLinkRec;
class IPMUnknown;
class ITextModel;

// Operation codes of the rewrite; any other code replaces the whole target.
enum SearchReplaceOperation : std::int16_t {
  kSrReplace = 1,
  kSrPrepend = 2,           // the result clipped at 255 bytes
  kSrRemovePrefix = 3,      // only when the target begins with the operand
  kSrAppend = 4,            // the result clipped at 255 bytes
  kSrRemoveSuffix = 5,      // only when the target ends with the operand
  kSrRemoveCharacters = 6,  // every byte of the target that occurs in the operand
  kSrLowerCase = 7,         // 'A' to 'Z' only
  kSrUpperCase = 8,         // 'a' to 'z' only
};

// Applies one operation with the operand to the target, in place. Prefixes and suffixes
// compare bytes exactly.
void VORASrchRplcPhApply(std::int16_t operation, ConstStr255Param operand, StringPtr target);

// Applies the preferences' settings to the link, in place: the key, then each aux key, then
// the extraction-record, style-record and search-criteria names. A setting runs only when
// it is enabled and its match differs from its operand or replacement. For the keys both
// comparisons are exact, or with 'A' to 'Z' folded when the settings say so; a name setting
// tells its match from its replacement exactly and matches the stored name with letters
// folded. Each operation runs on a copy, so a result too long for its field changes
// nothing. The aux keys change all at once: when their handle cannot be resized, it keeps
// what it held before.
void VORASrchRplcPhLinkRecord(dbLinkRec* link);

// Trims TAB, LF and CR off both ends of a linked range, keeping the link on what is left.
// The text of [*start, *start + *length - endOffset) is tested (endOffset leaves out the
// span's closing character when the link reaches it); when it begins or ends with such
// characters, the data-tag attribute of the current product mode comes off the whole range,
// the range is narrowed past them and the link's attribute (the same tag, stamp and all) is
// applied to what is left, if anything. The characters stay in the text. text is scratch
// space for the range's characters and is empty afterwards. Answers the number of
// characters trimmed; 0 when nothing was trimmed or a text command failed, the range then
// as it was (inside a command sequence the failure rolls the sequence back).
std::int32_t VORATrimLinkedTextRange(ITextModel* model, std::int32_t* start, std::int32_t* length,
                                     std::int32_t endOffset, WideString& text,
                                     const IPMUnknown* attribute);

// Replaceable-parameter tokens: "<$" ... ">" or "[$" ... "]". One text uses one kind: the
// angle kind when it holds a "<$" with a ">" somewhere after it, else the square kind.
struct ParamTokenKind {
  const char16_t* opening;
  const char16_t* closing;
};
ParamTokenKind ChooseParamTokenKind(const PMString& text);
// The next token of the kind at or after from: the first closing after the next opening,
// and the last opening before that closing (the innermost). False when there is none.
bool FindParamToken(const PMString& text, const ParamTokenKind& kind, std::int32_t from,
                    std::int32_t* opening, std::int32_t* closing);

// In every token of the text's kind whose content ends in an em dash (U+2014), turns that
// em dash back into "--". Escaped tokens (a backslash right before the opening and another
// right before the closing) are left alone.
void VORARestoreParamDoubleHyphens(PMString& text);

// Removes the prefix from every prefix + opening that starts in [from, to), then from every
// prefix + closing that does; the bounds are not moved for earlier removals. Answers the
// number removed.
std::int32_t RemoveMarkerPairs(PMString& text, const PMString& prefix, const PMString& opening,
                               const PMString& closing, std::int32_t from, std::int32_t to);

// When the preferences ask for it, removes blanks (byte 32 only) from both ends of the
// value (a pointer block of *length bytes), moving the rest down and shrinking the block in
// place; an all-blank value becomes empty.
void VORATrimDataSpaces(void* value, std::uint32_t* length);

// Whether the text is exactly the text links' no-data, stack-pad or end-of-file text.
bool VORAIsSubstituteName(const PMString& text);
