// The flattened variable link, the LinkBlob: the form a link takes inside documents (the data
// of a data tag, the 'ZRKp' chunk of a page item, a tag in table cell text). Documents keep
// blobs for as long as they exist, so the layout, the item tags and the writer's order are
// fixed; the reader accepts every blob this writer makes and the older items.
//
// Big-endian throughout: a header {u32 total length, header included; u16 version 1; u16 kind
// code = 2 x kind + (1 when locked)}, then items back to back up to the total length, each
// {u16 length of the whole item; tag, a length-prefixed string of five characters such as
// "ky.r1"; value}.
//
// Blobs come from documents and are not trusted: the reader walks items only within the
// blob's bytes and gives kLinkBlobUnknownTagErr for a blob whose layout is broken.
#pragma once

#include <cstddef>
#include <cstdint>

struct dbLinkRec;

// An item whose tag is not one of the table's; also the answer for a blob whose layout is
// broken (shorter than its header, an item running past the end or shorter than its own head,
// a value string running past its item or longer than its field).
inline constexpr std::int16_t kLinkBlobUnknownTagErr = 95;
// No memory for the blob, or for the aux keys read from one.
inline constexpr std::int16_t kLinkBlobMemoryErr = 129;

inline constexpr std::uint32_t kLinkBlobHeaderSize = 8;
inline constexpr std::uint16_t kLinkBlobVersion = 1;
// Length field plus tag.
inline constexpr std::uint32_t kLinkItemHeadSize = 8;
// The encoder's work area: the largest blob it writes.
inline constexpr std::uint32_t kLinkBlobWorkAreaSize = 16384;

// Item ids, as LookupLinkItemTag answers them.
enum LinkItemId : std::uint16_t {
  kLinkItemKey = 1,               // "ky.r1"
  kLinkItemSearchCriteria = 2,    // "sc.r1"
  kLinkItemExtractionRecord = 3,  // "er.r1"
  kLinkItemMs = 4,                // "ms.r1", older blobs only
  kLinkItemMp = 5,                // "mp.r1", older blobs only
  kLinkItemLocked = 6,            // "lk.r1"
  kLinkItemNote1 = 7,             // "m1.r1"
  kLinkItemNote2 = 8,             // "m2.r1"
  kLinkItemNote3 = 9,             // "m3.r1"
  kLinkItemStyleRecord = 10,      // "sr.r1"
  kLinkItemAuxKeys = 11,          // "ak.r1", raw bytes
  kLinkItemCn = 12,               // "cn.r1", older blobs only
  kLinkItemSecondLock = 13,       // "am.r1"
  kLinkItemRuleName = 14,         // "rl.r1"
};

// A new pointer block in *blob holding the record's blob; the caller owns it (DisposePtr).
// A non-zero error is answered unchanged and nothing happens; a null link or blob answers 0
// and nothing happens. Otherwise *blob is null until the block is made: 0, or
// kLinkBlobMemoryErr with *blob null. Aux keys that would not fit the work area are cut after
// the last whole key that fits.
std::int16_t FlattenLinkRecord(const dbLinkRec* link, void** blob, std::int16_t error);

// Decodes the blob into link: every string field, kind and both flags are cleared first, a
// present aux-key handle is emptied; kind comes back from the header's kind code. *kindCode
// (when given) receives the header's kind code; on success *totalLength (when given) receives
// the total length, status becomes 0 and 0 is answered. kLinkBlobUnknownTagErr or
// kLinkBlobMemoryErr leave status as it was and the record as far as it was decoded. A non-zero
// error is answered unchanged; a null blob or link answers 0 and does nothing.
//
// The blob is a pointer block and its extent is the block's size: a block shorter than the
// header (an empty one too) is kLinkBlobUnknownTagErr. Bytes that are not a pointer block go
// through UnflattenLinkBlobBytes with their size.
std::int16_t UnflattenLinkRecord(const void* blob, dbLinkRec* link, std::uint32_t* totalLength,
                                 std::uint16_t* kindCode, std::int16_t error);
// The same for `size` bytes: nothing beyond them is read.
std::int16_t UnflattenLinkBlobBytes(const void* bytes, std::size_t size, dbLinkRec* link,
                                    std::uint32_t* totalLength, std::uint16_t* kindCode,
                                    std::int16_t error);

// UnflattenLinkRecord of a pointer block, which is freed afterwards when dispose is set. A
// non-zero error is answered unchanged and nothing is freed.
std::int16_t UnflattenLinkRecordHandle(void* blob, std::int16_t dispose, dbLinkRec* link,
                                       std::int16_t error);

// The id and revision (1) of an item's tag: the error unchanged on a match (both are cleared
// first), kLinkBlobUnknownTagErr without one. With a null id or revision the error is answered
// unchanged. Reads at most the length field and the six bytes of the tag.
std::int16_t LookupLinkItemTag(const void* item, std::uint16_t* id, std::uint16_t* revision,
                               std::int16_t error);
