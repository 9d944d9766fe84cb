// The variable link in memory: which record of the data source (the key, the search
// criteria) and which field (the extraction record) a piece of a document shows, with its
// price style, notes, rule and lock flags. Inside documents a link lives in its flattened
// form; this is the record its readers fill and its writers take.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory.h"

// status of a record that holds no link; readers set it before they look.
inline constexpr std::int16_t kLinkStatusNone = -1;
inline constexpr std::int16_t kLinkStatusRead = 0;
// headWord of a link made by the inline-tag reader; every other producer clears it.
inline constexpr std::uint16_t kLinkHeadWordInlineTag = 6;

// The longest key; names are at most 31 characters, notes at most 255.
inline constexpr std::int32_t kLinkKeyMaxLength = 64;
// The longest aux key in the aux-key handle.
inline constexpr std::int32_t kLinkAuxKeyMaxLength = 62;

// Producers clear the whole record before they fill it. The record owns nothing: the
// aux-key handle belongs to whoever allocated it.
struct dbLinkRec {
  std::uint16_t headWord;
  std::int16_t status;
  std::int16_t kind;  // 0 and 2 carry key, names and notes; 1 (pictures) none of them
  std::uint8_t lk;    // locked
  std::uint8_t am;    // second lock flag
  unsigned char key[kLinkKeyMaxLength + 1];
  unsigned char searchCriteria[32];
  unsigned char extractionRecord[32];
  unsigned char styleRecord[32];
  unsigned char m1[256];
  unsigned char m2[256];
  unsigned char m3[256];
  unsigned char ruleName[32];
  std::uint8_t pad969[7];
  // Length-prefixed keys back to back, no count; may be null.
  Handle auxKeys;
};

static_assert(sizeof(dbLinkRec) == 984);
static_assert(offsetof(dbLinkRec, headWord) == 0);
static_assert(offsetof(dbLinkRec, status) == 2);
static_assert(offsetof(dbLinkRec, kind) == 4);
static_assert(offsetof(dbLinkRec, lk) == 6);
static_assert(offsetof(dbLinkRec, am) == 7);
static_assert(offsetof(dbLinkRec, key) == 8);
static_assert(offsetof(dbLinkRec, searchCriteria) == 73);
static_assert(offsetof(dbLinkRec, extractionRecord) == 105);
static_assert(offsetof(dbLinkRec, styleRecord) == 137);
static_assert(offsetof(dbLinkRec, m1) == 169);
static_assert(offsetof(dbLinkRec, m2) == 425);
static_assert(offsetof(dbLinkRec, m3) == 681);
static_assert(offsetof(dbLinkRec, ruleName) == 937);
static_assert(offsetof(dbLinkRec, auxKeys) == 976);

// Zero-fills the record, as every producer does before it fills one.
void ClearLinkRecord(dbLinkRec* link);

class UIDRef;

// The page item's link, from its 'ZRKp' chunk in the store of the current product mode:
// status is -1 first and stays so without a chunk (answer 0); otherwise the decoder's answer,
// with status 0 when it read the link.
std::int16_t GetPageItemLinkRecord(const UIDRef& pageItem, dbLinkRec* link);
// Stores the flattened link as the page item's 'ZRKp' chunk in the store of the current
// product mode: 0 when stored, -1 when flattening failed or the store refused.
std::int16_t SetPageItemLinkRecord(const UIDRef& pageItem, const dbLinkRec* link);
