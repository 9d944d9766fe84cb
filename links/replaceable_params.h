// Replaceable parameters: placeholders such as <$Price> inside a text that the system hands
// on, which take the value that the extraction record of that name gives for the current,
// the next or the previous record.
//
// A placeholder is "<$" name ">" or "[$" name "]"; one kind per text: "<$" ... ">" when the
// text holds "<$" with a ">" after it, otherwise "[$" ... "]". A name ending in "++" takes
// the next record, one ending in "--" the previous one (never below the first: 0, or 1 when
// the data begin with a header record). A backslash before the opener and another before
// the closer keep the placeholder as literal text, without the backslashes. Between an
// opener and the first closer after it the last opener counts: "<$<$Price>" expands the
// inner one.
#pragma once

#include <cstdint>
#include <string>

class PMString;
struct dbLinkRec;

// Outcomes of a placeholder besides 0 and the data side's errors: the record states.
inline constexpr std::uint16_t kParamNoData = 65533;
inline constexpr std::uint16_t kParamBadName = 65535;

// Expands (expand set) or only checks (expand 0: 65535 when a placeholder names no
// extraction record of the current definition; nothing is replaced, though escaped
// placeholders still lose their backslashes) the placeholders of the text in place, for the
// record (from 0). *count, when given, receives the placeholders met, escaped and empty
// ones included. A fetched value goes in as the text it is in its data type (platform
// bytes or UTF-8). Answers the outcome of the last placeholder handled: 0, the record
// state that kept it (65533 an empty field whose extraction record keeps the link, 65534,
// 65535) or a data-side error.
std::uint16_t ExpandReplaceableParams(PMString& text, std::int32_t recordNumber,
                                      std::int16_t expand, std::uint32_t* count);

// As ExpandReplaceableParams with expand set, on the bytes of a value block: the bytes
// stay as they are outside the placeholders, whatever their encoding, and a fetched value
// goes in as its own bytes. Only when the outcome is 0 and a placeholder was met is *value
// replaced by a new pointer block of the expanded bytes (no NUL) and *length set; the old
// block is freed. A missing or empty value does nothing and answers 0.
std::uint16_t ExpandReplaceableParamsBuffer(char** value, std::uint32_t* length,
                                            std::int32_t recordNumber);

// The same expansion on bytes held in a string (the buffer form's working copy).
std::uint16_t ExpandReplaceableParamBytes(std::string& bytes, std::int32_t recordNumber,
                                          std::int16_t expand, std::uint32_t* count);

// Out of memory while the value is decorated.
inline constexpr std::uint16_t kParamValueMemoryErr = 113;
// The block that GetParamFieldValue clears when it is given.
inline constexpr std::int32_t kParamFieldBlockSize = 48;

// The value of the link record for the record (counted from 0, mapped through the run's
// remap table with the header-record flag as its base), from the current definition's data
// source: *value is a new pointer block that the caller frees (null when there is none)
// holding *valueLength bytes, decorated with the extraction record's prefix and suffix.
// The link's status receives the record state (or the open state when the source could not
// be opened); *dataType the source's data type (0 raw bytes, otherwise UTF-8). A missing
// link, record number, value or length answers 0 and does nothing. Answers 0 or an error
// number of the data side.
//
// A keyword link's value is the keyword's text. With the rules preference on, a link that
// names a rule and found its record has the rule run over its value (pull kind 2, as a
// preflight, with a rule-action block of its own that is freed before the answer): a rule
// that leaves no value makes the state 65533 with the no-data text, one that gives a value
// to an empty field makes the state 0.
std::uint16_t GetParamFieldValue(dbLinkRec* link, const std::int32_t* recordNumber,
                                 std::uint32_t* valueLength, void** value, void* block,
                                 std::uint16_t* dataType);
