#include "links/inline_tags.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <utf8.h>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/product_mode.h"
#include "host/db/uid_ref.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "reports/story_text.h"
#include "walk/selection_walkers.h"
#include "walk/tag_descriptor.h"

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;
// At most 13 ";" separate fields; a 14th makes the tag bad.
constexpr std::uint32_t kMaxSeparators = 13;
constexpr std::uint32_t kEndMarkerLength = 4;

// Limits of fields 1 to 7: characters as written, bytes after decoding.
constexpr std::uint32_t kNameWrittenLimit = 255;
constexpr std::uint32_t kNoteWrittenLimit = 765;
// The capacity of the plain fields (8, 10 to 13): at most 30 bytes.
constexpr std::int32_t kPlainFieldCapacity = 31;

constexpr const char* kNoSearchKeyKey = "0x1B9E00kVORAErrorInvalidTagNoSearchKey";
constexpr const char* kNoExtractionRecordKey = "0x1B9E00kVORAErrorInvalidTagNoExtractionRecord";
constexpr const char* kNoMediaDataKey = "0x1B9E00kVORAErrorInvalidTagNoBmediaData";
constexpr const char* kMediaNotAllowedKey = "0x1B9E00kVORAErrorInvalidTagBmediaNotAllowed";
constexpr const char* kMissingFieldKey = "0x1B9E00kVORAErrorInvalidTagMissingField";
constexpr const char* kInvalidTagKey = "0x1B9E00kVORAErrorInvalidTagError";
constexpr const char* kApplyFailedKey = "0x1B9B00kVORAErrorApplySequenceFailed";
// The Continue/Abort question's icon.
constexpr std::int16_t kInvalidTagIcon = 2;

// The parser's view of a unit: anything below 0x20 is a blank.
template <typename Unit>
std::uint32_t Seen(Unit unit) {
  const auto value = static_cast<std::uint32_t>(unit);
  return value < 0x20 ? ' ' : value;
}

bool IsBlank(std::uint32_t c) {
  return c == ' ' || c == '\t';
}
bool IsOpener(std::uint32_t c) {
  return c == '<' || c == '[';
}
bool IsCloser(std::uint32_t c) {
  return c == '>' || c == ']';
}

std::int32_t HexDigit(std::uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<std::int32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::int32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::int32_t>(c - 'a' + 10);
  return -1;
}

template <typename Unit>
const Unit* SkipBlanks(const Unit* first, const Unit* end) {
  while (first < end && IsBlank(Seen(*first))) ++first;
  return first;
}

// Appends the character at *at to the value and moves past it: a byte as it stands, a
// UTF-16 unit (a surrogate pair as one character) as UTF-8. A lone surrogate is U+FFFD.
void AppendCharacter(std::string& value, const unsigned char*& at, const unsigned char*) {
  value.push_back(static_cast<char>(Seen(*at)));
  ++at;
}
void AppendCharacter(std::string& value, const char16_t*& at, const char16_t* end) {
  std::uint32_t c = Seen(*at++);
  if (c >= 0xD800 && c <= 0xDBFF && at < end && *at >= 0xDC00 && *at <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(*at++) - 0xDC00);
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    c = 0xFFFD;
  }
  utf8::unchecked::append(c, std::back_inserter(value));
}

bool StoreValue(const std::string& value, StringPtr destination, std::int32_t capacity) {
  if (static_cast<std::int32_t>(value.size()) > capacity - 1) return false;
  destination[0] = static_cast<unsigned char>(value.size());
  if (!value.empty()) std::memcpy(destination + 1, value.data(), value.size());
  return true;
}

template <typename Unit>
std::int32_t CopyField(const Unit* first, const Unit* end, StringPtr destination,
                       std::int32_t capacity) {
  destination[0] = 0;
  std::string value;
  for (const Unit* at = SkipBlanks(first, end); at < end;) AppendCharacter(value, at, end);
  return StoreValue(value, destination, capacity) ? static_cast<std::int32_t>(value.size()) : -1;
}

// Fields 1 to 7: 0, kInlineTagFieldTooLong or kInlineTagBadEscape (destination empty).
template <typename Unit>
std::uint32_t ReadEscapedField(const Unit* first, const Unit* end, StringPtr destination,
                               std::int32_t capacity, std::uint32_t writtenLimit) {
  destination[0] = 0;
  first = SkipBlanks(first, end);
  if (static_cast<std::uint32_t>(end - first) > writtenLimit) return kInlineTagFieldTooLong;
  std::string value;
  for (const Unit* at = first; at < end;) {
    if (Seen(*at) != '%') {
      AppendCharacter(value, at, end);
      continue;
    }
    const std::int32_t high = at + 1 < end ? HexDigit(Seen(at[1])) : -1;
    const std::int32_t low = at + 2 < end ? HexDigit(Seen(at[2])) : -1;
    if (high < 0 || low < 0) return kInlineTagBadEscape;
    value.push_back(static_cast<char>(high * 16 + low));
    at += 3;
  }
  return StoreValue(value, destination, capacity) ? kInlineTagValid : kInlineTagFieldTooLong;
}

template <typename Unit>
std::int32_t ParseHex(const Unit* first, const Unit* end, Handle* data, std::uint32_t* length) {
  first = SkipBlanks(first, end);
  const auto digits = static_cast<std::int32_t>(end - first);
  if (digits == 0) return 0;
  if (digits % 2 != 0) return -2;
  Handle bytes = NewHandleClear(digits / 2);
  if (!bytes) return -1;
  auto* out = static_cast<unsigned char*>(*bytes);
  for (std::int32_t i = 0; i < digits / 2; ++i) {
    const std::int32_t high = HexDigit(Seen(first[2 * i]));
    const std::int32_t low = HexDigit(Seen(first[2 * i + 1]));
    if (high < 0 || low < 0) {
      DisposeHandle(bytes);
      return -2;
    }
    out[i] = static_cast<unsigned char>(high * 16 + low);
  }
  *data = bytes;
  *length = static_cast<std::uint32_t>(digits / 2);
  return digits / 2;
}

template <typename Unit>
class TagParser {
 public:
  TagParser(const Unit* text, std::uint32_t length) : text_(text), length_(length) {}

  InlineTagRec* Parse(std::int16_t* status) {
    *status = 0;
    InlineTagRec* first = nullptr;
    InlineTagRec** tail = &first;
    std::uint32_t at = FindOpening(0);
    while (at != kNone) {
      auto* record = static_cast<InlineTagRec*>(NewPtrClear(sizeof(InlineTagRec)));
      if (!record) {
        *status = kInlineTagParseMemory;
        break;
      }
      *tail = record;
      tail = &record->next;
      // A tag ends inside its region, so the next opening is where the scan goes on,
      // whether the tag was read or only its opening skipped.
      const std::uint32_t regionEnd = FindOpening(at + kInlineTagOpeningLength);
      ParseTag(record, at, regionEnd == kNone ? length_ : regionEnd);
      at = regionEnd;
    }
    return first;
  }

 private:
  std::uint32_t At(std::uint32_t i) const { return Seen(text_[i]); }

  bool OpeningAt(std::uint32_t i) const {
    return i + 2 < length_ && IsOpener(At(i)) && At(i + 1) == '!' && At(i + 2) == '$';
  }
  bool EndMarkerAt(std::uint32_t i, std::uint32_t end) const {
    return i + kEndMarkerLength <= end && IsOpener(At(i)) && At(i + 1) == '!' && At(i + 2) == '!' &&
           IsCloser(At(i + 3));
  }
  std::uint32_t FindOpening(std::uint32_t from) const {
    for (std::uint32_t i = from; i + 2 < length_; ++i) {
      if (OpeningAt(i)) return i;
    }
    return kNone;
  }

  // Fills the record for the tag that opens at `open`.
  void ParseTag(InlineTagRec* record, std::uint32_t open, std::uint32_t regionEnd) {
    record->tagStart = open;
    record->mediaKind = 1;
    const std::uint32_t body = open + kInlineTagOpeningLength;
    std::uint32_t closer = kNone;
    std::uint32_t marker = kNone;
    for (std::uint32_t i = body; i < regionEnd && (closer == kNone || marker == kNone); ++i) {
      if (closer == kNone && IsCloser(At(i))) closer = i;
      if (marker == kNone && EndMarkerAt(i, regionEnd)) marker = i;
    }
    const std::uint32_t structure = Structure(record, body, closer, marker);
    if (structure != kInlineTagValid) {
      record->status = structure;
      record->tagLength = kInlineTagOpeningLength;
      record->textStart = open;
      record->textLength = 0;
      return;
    }
    ReadFields(record);
  }

  // The closer, the separators, the ":" and the text: a structural status, or 0 with the
  // tag's extent set and the field boundaries noted.
  std::uint32_t Structure(InlineTagRec* record, std::uint32_t body, std::uint32_t closer,
                          std::uint32_t marker) {
    if (closer == kNone || (marker != kNone && marker < closer)) return kInlineTagNoCloser;
    separatorCount_ = 0;
    std::uint32_t firstColon = kNone;
    bool secondColon = false;
    body_ = body;
    for (std::uint32_t i = body; i < closer; ++i) {
      const std::uint32_t c = At(i);
      if (c == ';' && separatorCount_ <= kMaxSeparators) {
        separators_[separatorCount_++] = i;
      } else if (c == ':') {
        if (firstColon == kNone) {
          firstColon = i;
        } else {
          secondColon = true;
        }
      }
    }
    if (separatorCount_ == 0 || separatorCount_ > kMaxSeparators) return kInlineTagBadSeparators;
    // The field list ends at the first ":", which must follow the last ";".
    if (firstColon == kNone || firstColon < separators_[separatorCount_ - 1]) {
      return separatorCount_ <= 10 ? kInlineTagNoColon : kInlineTagBadSeparators;
    }
    if (secondColon) return kInlineTagTwoColons;
    fieldsEnd_ = firstColon;

    std::uint32_t text = firstColon + 1;
    while (text < closer && IsBlank(At(text))) ++text;
    if (text < closer) {
      record->textStart = text;
      record->textLength = closer - text;
      record->tagLength = closer + 1 - record->tagStart;
      return kInlineTagValid;
    }
    if (marker == kNone) return kInlineTagNoText;
    text = closer + 1;
    while (text < marker && IsBlank(At(text))) ++text;
    record->textStart = text;
    record->textLength = marker - text;
    record->tagLength = marker + kEndMarkerLength - record->tagStart;
    return kInlineTagValid;
  }

  // Field n (from 1): its characters, empty past the last one. Every separator lies before
  // the ":" that ends the list.
  const Unit* FieldBegin(std::uint32_t n) const {
    if (n == 1) return text_ + body_;
    return n - 1 <= separatorCount_ ? text_ + separators_[n - 2] + 1 : text_ + fieldsEnd_;
  }
  const Unit* FieldEnd(std::uint32_t n) const {
    return n - 1 < separatorCount_ ? text_ + separators_[n - 1] : text_ + fieldsEnd_;
  }

  void ReadFields(InlineTagRec* record) {
    dbLinkRec& link = record->link;
    link.headWord = kLinkHeadWordInlineTag;
    link.status = kLinkStatusRead;
    std::uint32_t status = kInlineTagValid;
    const auto escaped = [&](std::uint32_t n, StringPtr field, std::int32_t capacity,
                             std::uint32_t writtenLimit) {
      const std::uint32_t result =
          ReadEscapedField(FieldBegin(n), FieldEnd(n), field, capacity, writtenLimit);
      if (result != kInlineTagValid) status = result;
    };
    escaped(1, link.key, sizeof(link.key), kNameWrittenLimit);
    escaped(2, link.extractionRecord, sizeof(link.extractionRecord), kNameWrittenLimit);
    const std::uint16_t mode = Globals().productMode;
    if (mode == kProductModeVariableData) {
      escaped(3, link.ruleName, sizeof(link.ruleName), kNameWrittenLimit);
    } else if (mode == kProductModePricing) {
      escaped(3, link.searchCriteria, sizeof(link.searchCriteria), kNameWrittenLimit);
    } else {
      status = kInlineTagFieldTooLong;
    }
    escaped(4, link.styleRecord, sizeof(link.styleRecord), kNameWrittenLimit);
    escaped(5, link.m1, sizeof(link.m1), kNoteWrittenLimit);
    escaped(6, link.m2, sizeof(link.m2), kNoteWrittenLimit);
    escaped(7, link.m3, sizeof(link.m3), kNoteWrittenLimit);
    Str31 plain;
    if (CopyField(FieldBegin(8), FieldEnd(8), plain, kPlainFieldCapacity) < 0) {
      status = kInlineTagFieldTooLong;
    } else if (plain[0] == 1 && plain[1] >= '0' && plain[1] <= '2') {
      link.kind = static_cast<std::int16_t>(plain[1] - '0');
    }

    const std::int32_t media =
        ParseHex(FieldBegin(9), FieldEnd(9), &record->mediaData, &record->mediaDataLength);
    if (media == -1) status = kInlineTagMediaMemory;
    if (media == -2) status = kInlineTagBadMediaData;
    if (status != kInlineTagValid) {
      record->status = status;
      return;
    }

    const bool hasKey = link.key[0] != 0;
    const bool hasRecord = link.extractionRecord[0] != 0;
    const bool hasMedia = record->mediaData != nullptr;
    const bool complete = link.kind == 0   ? hasKey && hasRecord
                          : link.kind == 1 ? hasMedia
                                           : hasKey && hasRecord && hasMedia;
    if (!complete) status = kInlineTagMissingField;

    if (CopyField(FieldBegin(10), FieldEnd(10), plain, kPlainFieldCapacity) < 0) {
      status = kInlineTagFieldTooLong;
    } else if (plain[0] == 1 && plain[1] == '1') {
      record->mediaKind = 2;
    }
    bool emptyName = false;
    for (std::uint32_t i = 0; i < 3; ++i) {
      const std::uint32_t n = 11 + i;
      if (CopyField(FieldBegin(n), FieldEnd(n), record->names[i], kPlainFieldCapacity) < 0) {
        status = kInlineTagFieldTooLong;
      }
      emptyName = emptyName || record->names[i][0] == 0;
    }
    if (record->mediaKind == 2 && status == kInlineTagValid && emptyName) {
      status = kInlineTagMissingField;
    }
    record->status = status;
  }

  const Unit* text_;
  std::uint32_t length_;
  // Of the tag being read.
  std::uint32_t body_ = 0;
  std::uint32_t separatorCount_ = 0;
  std::array<std::uint32_t, kMaxSeparators + 1> separators_{};
  std::uint32_t fieldsEnd_ = 0;
};

// --- Applying -----------------------------------------------------------------------------

// The Continue/Abort question about a tag that stays text: true for Continue.
bool AskToContinue(const char* key, ConstStr255Param argument) {
  Str255 text;
  CToPStrEncoded(key, text);
  return VORAAbortContinueAlertArgs(text, argument, nullptr, nullptr, 0, kInvalidTagIcon);
}

bool NoKey(const dbLinkRec& link) {
  return link.key[0] == 0 || link.key[1] == ' ';
}
bool NoExtractionRecord(const dbLinkRec& link) {
  return link.extractionRecord[0] == 0 || link.extractionRecord[1] == ' ';
}

// Why a parsed tag is refused: the question's key and its argument (may stay empty).
const char* InvalidTagKey(const InlineTagRec& record, StringPtr argument) {
  argument[0] = 0;
  if (record.status != kInlineTagMissingField) {
    NumToPString(static_cast<std::int32_t>(record.status), argument);
    return kInvalidTagKey;
  }
  const dbLinkRec& link = record.link;
  if (link.kind != 0 && link.kind != 2) return kMediaNotAllowedKey;
  if (NoKey(link)) return kNoSearchKeyKey;
  if (NoExtractionRecord(link)) return kNoExtractionRecordKey;
  if (link.kind == 2 && !record.mediaData) return kNoMediaDataKey;
  return kMissingFieldKey;
}

// What a valid tag lacks for a data tag: the question's key, or null.
const char* LackingPart(const InlineTagRec& record) {
  const dbLinkRec& link = record.link;
  if (link.kind != 1 && NoKey(link)) return kNoSearchKeyKey;
  if (link.kind != 1 && NoExtractionRecord(link)) return kNoExtractionRecordKey;
  if (link.kind != 0 && !record.mediaData) return kNoMediaDataKey;
  return nullptr;
}

enum class Outcome { kNext, kStop };

// Puts the data tag on the tag's text, then deletes the closer or end marker and the head.
// A failed flatten or apply leaves the whole tag as text.
Outcome ApplyOne(ITextModel* model, const InlineTagRec& record) {
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return Outcome::kStop;
  tagDataRec tag;
  InitTagDescriptor(&tag, static_cast<std::int16_t>(Globals().productMode));
  void* blob = nullptr;
  Globals().errorWord = FlattenLinkRecord(&record.link, &blob, 0);
  if (Globals().errorWord != 0 || !blob) {
    DisposePtr(blob);
    DestroyTagDescriptor(&tag);
    return Outcome::kStop;
  }
  const auto textStart = static_cast<TextIndex>(record.textStart);
  const auto textLength = static_cast<std::int32_t>(record.textLength);
  const std::int32_t applied = manager->ApplyTag(model, tag, blob, textStart, textLength);
  DestroyTagDescriptor(&tag);
  if (applied != 0) {
    VORAErrorAlertKey(kApplyFailedKey);
    return Outcome::kStop;
  }
  // What follows the text, the closer or the end marker, goes first so that the text's
  // position still holds for the head.
  const TextIndex textEnd = textStart + textLength;
  const auto tagStart = static_cast<TextIndex>(record.tagStart);
  const auto tagEnd = static_cast<TextIndex>(record.tagStart + record.tagLength);
  DeleteTextRange(model, &textEnd, tagEnd - textEnd);
  DeleteTextRange(model, &tagStart, textStart - tagStart);
  return Outcome::kNext;
}

Outcome HandleRecord(ITextModel* model, const InlineTagRec& record) {
  Str255 argument;
  if (record.status != kInlineTagValid) {
    const char* key = InvalidTagKey(record, argument);
    return AskToContinue(key, argument[0] != 0 ? argument : nullptr) ? Outcome::kNext
                                                                     : Outcome::kStop;
  }
  if (const char* lacking = LackingPart(record)) {
    return AskToContinue(lacking, nullptr) ? Outcome::kNext : Outcome::kStop;
  }
  if (record.mediaKind != 1) return Outcome::kNext;
  return ApplyOne(model, record);
}

// --- Writing ------------------------------------------------------------------------------

// Appends the field's bytes so that the parser reads them back as they stand.
void AppendEscapedField(std::string& head, ConstStr255Param field) {
  const auto* bytes = reinterpret_cast<const char*>(field + 1);
  const bool validUtf8 = utf8::is_valid(bytes, bytes + field[0]);
  static constexpr std::string_view kEscaped = ";:%<>[]";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::int32_t i = 0; i < field[0]; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool escape = kEscaped.find(static_cast<char>(c)) != std::string_view::npos || c < 0x20 ||
                        (i == 0 && c == ' ') || (c >= 0x80 && !validUtf8);
    if (escape) {
      head.push_back('%');
      head.push_back(kHex[c >> 4]);
      head.push_back(kHex[c & 0xF]);
    } else {
      head.push_back(static_cast<char>(c));
    }
  }
}

std::u16string HeadText(const dbLinkRec& link) {
  std::string head = "<!$";
  AppendEscapedField(head, link.key);
  head += "; ";
  AppendEscapedField(head, link.extractionRecord);
  head += "; ";
  AppendEscapedField(
      head, Globals().productMode == kProductModePricing ? link.searchCriteria : link.ruleName);
  head += "; ";
  AppendEscapedField(head, link.styleRecord);
  head += "; : >";
  return WideString::FromUtf8(head).Text();
}

// Gives the range the mark colour, the process swatch "C=0 M=100 Y=0 K=0" of the story's
// document (made there when it is missing), so that the marks stand out while they are text.
ErrorCode ApplyMarkColour(ITextModel* model, TextIndex start, std::int32_t length) {
  static constexpr const char* kMarkSwatch = "C=0 M=100 Y=0 K=0";
  IDataBase* database = ::GetUIDRef(model).GetDataBase();
  Utils<ISwatchUtils> swatches;
  if (!swatches || !database) return 1;
  UID swatch = swatches->GetSwatchUID(kMarkSwatch, database);
  if (swatch == kInvalidUID)
    swatch = swatches->CreateProcessCMYKSwatch(kMarkSwatch, 0, 100, 0, 0, database);
  InterfacePtr<ITextAttrUID> colour =
      TextAttributeUtils::NewUIDAttr(kTextAttrFillColorBoss, swatch);
  if (swatch == kInvalidUID || !colour) return 1;
  return ApplyTextAttrToRange(model, start, length, colour.get());
}

// The marks of a written tag are set in the smallest point size, so that they take no room
// in the layout, and in the mark colour.
ErrorCode MarkTagText(ITextModel* model, TextIndex start, std::int32_t length) {
  InterfacePtr<ITextAttrRealNumber> size =
      TextAttributeUtils::NewRealNumberAttr(kTextAttrPointSizeBoss, 1.0);
  if (!size) return 1;
  const ErrorCode error = ApplyTextAttrToRange(model, start, length, size.get());
  return error != kSuccess ? error : ApplyMarkColour(model, start, length);
}

bool IsTextFrameItem(const UIDRef& frame) {
  Utils<IPageItemTypeUtils> types;
  return types && types->IsTextFrame(frame);
}

}  // namespace

InlineTagRec* ParseInlineTags(std::uint32_t length, const unsigned char* text,
                              std::int16_t* status) {
  std::int16_t ignored = 0;
  if (!status) status = &ignored;
  if (!text) {
    *status = 0;
    return nullptr;
  }
  return TagParser<unsigned char>(text, length).Parse(status);
}

InlineTagRec* ParseInlineTags(std::uint32_t length, const char16_t* text, std::int16_t* status) {
  std::int16_t ignored = 0;
  if (!status) status = &ignored;
  if (!text) {
    *status = 0;
    return nullptr;
  }
  return TagParser<char16_t>(text, length).Parse(status);
}

void FreeInlineTags(InlineTagRec* first) {
  while (first) {
    InlineTagRec* next = first->next;
    DisposeHandle(first->mediaData);
    DisposePtr(first);
    first = next;
  }
}

std::int32_t ParseMediaHex(const unsigned char* first, const unsigned char* end, Handle* data,
                           std::uint32_t* length) {
  return ParseHex(first, end, data, length);
}

std::int32_t ParseMediaHex(const char16_t* first, const char16_t* end, Handle* data,
                           std::uint32_t* length) {
  return ParseHex(first, end, data, length);
}

std::int32_t CopyTagField(const unsigned char* first, const unsigned char* end,
                          StringPtr destination, std::int32_t capacity) {
  return CopyField(first, end, destination, capacity);
}

std::int32_t CopyTagField(const char16_t* first, const char16_t* end, StringPtr destination,
                          std::int32_t capacity) {
  return CopyField(first, end, destination, capacity);
}

std::int32_t ApplyInlineTags(ITextModel* model, TextIndex /*start*/, TextIndex end) {
  if (!model || end <= 0) return 0;
  end = std::min(end, model->TotalLength());
  auto* buffer =
      static_cast<char16_t*>(NewPtr(static_cast<std::int32_t>((end + 4) * sizeof(char16_t))));
  if (!buffer) return kInlineTagBufferMemory;
  const std::u16string_view text = model->GetText();
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(end) * sizeof(char16_t));
  std::int16_t status = 0;
  InlineTagRec* first = ParseInlineTags(static_cast<std::uint32_t>(end), buffer, &status);
  DisposePtr(buffer);
  if (status != 0) {
    FreeInlineTags(first);
    return status;
  }
  // Later tags first, so that no change moves a tag still to be handled.
  std::vector<const InlineTagRec*> records;
  for (const InlineTagRec* record = first; record; record = record->next) records.push_back(record);
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (HandleRecord(model, **it) == Outcome::kStop) break;
  }
  FreeInlineTags(first);
  return 0;
}

std::int32_t WriteLinkAsTextTag(ITextModel* model, TextIndex position, std::int32_t textLength,
                                const dbLinkRec* link, std::int32_t* headLength,
                                std::int32_t* tailLength) {
  if (headLength) *headLength = 0;
  if (tailLength) *tailLength = 0;
  if (!model || !link) return 1;
  TextIndex at = position;
  ErrorCode error = InsertPMStringAt(model, &at, PMString(HeadText(*link)));
  if (error != kSuccess) return error;
  const std::int32_t head = at - position;
  if (headLength) *headLength = head;
  error = MarkTagText(model, position, head);
  if (error != kSuccess) return error;
  const TextIndex tailStart = at + textLength;
  TextIndex tailEnd = tailStart;
  error = InsertPMStringAt(model, &tailEnd, PMString(std::u16string(u"<!!>")));
  if (error != kSuccess) return error;
  if (tailLength) *tailLength = tailEnd - tailStart;
  return MarkTagText(model, tailStart, tailEnd - tailStart);
}

std::int32_t ApplyInlineTagsInFrame(const UIDRef& frame) {
  if (!IsTextFrameItem(frame)) return 0;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  InterfacePtr<IHierarchy> child(hierarchy ? hierarchy->QueryChild(0) : nullptr);
  InterfacePtr<IMultiColumnTextFrame> columns(child.get());
  InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
  if (!model) return 0;
  return ApplyInlineTags(model.get(), 0, model->TotalLength() - 1);
}

std::int32_t ChangeKeysInImportedTextFrame(const UIDRef& frame, ConstStr255Param newKey) {
  if (!IsTextFrameItem(frame)) return 0;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy) return 0;
  return ChangeKeysInPageItem(hierarchy.get(), newKey, 1);
}
