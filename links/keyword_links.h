// Keyword links: variable links whose extraction record's name begins with "_" and names a
// keyword. The pull replaces their value with a generated text (time, dates, document and
// page names, page, record and consecutive numbers) or translates the fetched value into a
// barcode text.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/db/uid_ref.h"

// Record states of a pulled value.
inline constexpr std::uint16_t kRecordStateValue = 0;
inline constexpr std::uint16_t kRecordStateNoData = 65533;
inline constexpr std::uint16_t kRecordStateNoMatch = 65534;
inline constexpr std::uint16_t kRecordStateBadTag = 65535;

// The keywords' string keys, in the order they are tried: a long date is tried before the
// short date, whose translation it may begin with.
inline constexpr const char* kKeywordTimeKey = "0x1B9D00kVORAKeywordLinksTimeKeywordStringKey";
inline constexpr const char* kKeywordDateLongKey =
    "0x1B9D00kVORAKeywordLinksDateLongKeywordStringKey";
inline constexpr const char* kKeywordDateKey = "0x1B9D00kVORAKeywordLinksDateKeywordStringKey";
inline constexpr const char* kKeywordDocNameKey =
    "0x1B9D00kVORAKeywordLinksCurDocNameKeywordStringKey";
inline constexpr const char* kKeywordPageNameKey =
    "0x1B9D00kVORAKeywordLinksPageNameKeywordStringKey";
inline constexpr const char* kKeywordPageNumKey =
    "0x1B9D00kVORAKeywordLinksPageNumKeywordStringKey";
inline constexpr const char* kKeywordRecordNumKey =
    "0x1B9D00kVORAKeywordLinksRecordNumKeywordStringKey";
inline constexpr const char* kKeywordConsecutiveKey =
    "0x1B9D00kVORAKeywordLinksConsecutiveNumberKeywordStringKey";
inline constexpr const char* kKeywordPostNetKey =
    "0x1B9D00kVORAKeywordLinksBarcodePostnetKeywordStringKey";
inline constexpr const char* kKeywordIntelligentMailKey =
    "0x1B9D00kVORAKeywordLinksBarcodeUSPSIMKeywordStringKey";

// True when the length-prefixed name begins with the translation of key (case-sensitive).
bool MatchesKeywordName(ConstStr255Param name, const char* key);

// Answers error unchanged when it is not 0. When the extraction record's name is a keyword,
// replaces the value block (and its length) with the keyword's text and turns a no-data
// state into 0 (recordState may be null). Anything else is left alone. Answers 0.
std::uint16_t ExpandKeywordLink(ConstStr255Param extractionRecord, char** value,
                                std::uint32_t* length, std::int32_t recordNumber,
                                const UIDRef& pageItem, std::uint16_t* recordState,
                                std::uint16_t error);

// The consecutive number of the record within the run, formatted by the numbering settings.
// Always 0.
std::uint16_t FormatConsecutiveNumber(char** value, std::uint32_t* length,
                                      std::int32_t recordNumber);

// Answers error when it is not 0. When the extraction record's name begins with "_" and a
// value was fetched (recordState 0), translates the value into a barcode text: PostNet and
// Intelligent Mail here, other kinds by the barcode module. found is set when a kind was
// recognised; barcodeFlag when the text is a bar-font text. convert takes the value from
// UTF-8 first. Answers the encoder's result.
std::uint16_t ExpandBarcodeKeyword(ConstStr255Param extractionRecord, char** value,
                                   std::uint32_t* length, std::int16_t* barcodeFlag,
                                   std::uint16_t recordState, std::int16_t showAlert,
                                   std::int16_t convert, std::int16_t* found, std::uint16_t error);

// The digits of the value (20 tracking, then 0, 5, 9 or 11 routing) as the 65 letters of an
// Intelligent Mail barcode. On an error the value becomes the error's text, which is always
// shown in an error alert; answers 0, the encoder's code or 65535.
std::uint16_t ExpandIntelligentMailKeyword(char** value, std::uint32_t* length);
