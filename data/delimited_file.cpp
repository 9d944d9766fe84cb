/*
 * Reads and writes delimited text files through pool-allocated buffers and finds out which
 * delimiters, line ends and encoding a file uses. InitDetectionStats sizes the sample and sets up
 * the candidates, ScanDelimiterStatistics runs the sample through the matchers, and
 * DecideRecordDelimiter turns the counts into a line end; the calls have to come in that order.
 * DetectDelimiters uses the result to fill in what a definition leaves to detection, while
 * ScanDataFile compares it with the definition and can put the differences to the user. The
 * matchers share one DetectionStats, whose ring holds bytes that may still grow into a longer
 * candidate. A function that takes an incoming err answers a non-zero one unchanged before it does
 * anything else.
 */
#include "data/delimited_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/text_conversion.h"
#include "data/field_table.h"

namespace {

// The longest text a 32-byte slot of a definition holds, whatever its length byte says.
constexpr std::int32_t kSlotTextMax = 31;

// Start value of a running minimum: with 0 here, std::min could never record a real count. A
// record candidate that still holds it has met no record end.
constexpr std::uint32_t kFewestStart = 2147483647;

// Messages of the layout check.
constexpr std::int32_t kMsgRecordDelimiterDiffers = 39;
constexpr std::int32_t kMsgNameCR = 40;
constexpr std::int32_t kMsgNameCRLF = 41;
constexpr std::int32_t kMsgNameLF = 42;
constexpr std::int32_t kMsgNameOtherRecord = 43;
constexpr std::int32_t kMsgFieldDelimiterDiffers = 44;
constexpr std::int32_t kMsgNameTab = 45;
constexpr std::int32_t kMsgNameComma = 46;
constexpr std::int32_t kMsgNameBlank = 47;
constexpr std::int32_t kMsgNameCaret = 48;
constexpr std::int32_t kMsgNameSemicolon = 49;
constexpr std::int32_t kMsgNameUndeterminedField = 50;
constexpr std::int32_t kMsgMissingFields = 51;
constexpr std::int32_t kMsgTooManyFields = 52;
constexpr std::int32_t kMsgSummaryRecordDelimiter = 53;
constexpr std::int32_t kMsgSummaryFieldDelimiter = 54;
constexpr std::int32_t kMsgSummaryTooManyFields = 55;
constexpr std::int32_t kMsgSummaryMissingFields = 56;
// The host's caution icon.
constexpr std::int16_t kLayoutAlertIcon = 2;

// The largest field count the layout check accepts: 1500 passes, 1501 is reported.
constexpr std::int32_t kLayoutFieldLimit = 1500;

// The length has to fit the single length byte, so at most 255. No NUL is written after the text.
void SetText(StringPtr out, const char* text, std::int32_t length) {
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text, static_cast<std::size_t>(length));
}

// A length-prefixed text from a 32-byte slot of a definition.
void CopySlotText(StringPtr out, const unsigned char* slot) {
  // A length byte of 200 copies 31 bytes, so the copy never reads into the member behind the slot.
  const std::int32_t length = std::min<std::int32_t>(slot[0], kSlotTextMax);
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, slot + 1, static_cast<std::size_t>(length));
}

// Comparing the length bytes first keeps memcmp within both texts; two empty texts are equal.
bool SameText(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The field delimiter of the fileType; the custom one may be empty.
void FieldDelimiterText(const RecordDefinition* definition, StringPtr out) {
  switch (definition->body.fileType) {
    case kFileTypeComma:
      SetText(out, ",", 1);
      break;
    case kFileTypeBlank:
      SetText(out, " ", 1);
      break;
    case kFileTypeSemicolon:
      SetText(out, ";", 1);
      break;
    case kFileTypeCaret:
      SetText(out, "^", 1);
      break;
    case kFileTypeCustom:
      CopySlotText(out, definition->body.fDelimiter);
      break;
    // Every other fileType, the undetermined one included, is read as TAB, so only a custom
    // delimiter can come out empty.
    default:
      SetText(out, "\t", 1);
      break;
  }
}

// --- The matchers ----------------------------------------------------------------------

struct CandidateSpec {
  const char* text;
  std::uint16_t kind;
};
// The order is fixed: the kCandidate constants index this table, and the field delimiters have to
// come first because the counting loops take indexes below kFieldCandidateCount as field
// candidates.
constexpr CandidateSpec kCandidateSpecs[kCandidateCount] = {
    {"\t", kCandidateField},    {",", kCandidateField},   {" ", kCandidateField},
    {";", kCandidateField},     {"^", kCandidateField},   {"\r", kCandidateRecord},
    {"\r\n", kCandidateRecord}, {"\n", kCandidateRecord}, {"\"", kCandidateQuote},
};

// Clears only the progress of the current match. Counts and the quote state run on over the whole
// sample.
void ResetMatchers(DetectionStats* stats) {
  for (DelimiterCandidate* candidate : stats->candidates) {
    candidate->matchPosition = 0;
    candidate->failed = 0;
  }
  stats->lastComplete = kNoCandidate;
}

// Counts one completed candidate. matches goes up each time, occurrences only when the candidate
// acts as a delimiter, so a comma between quotes raises the first and not the second.
void CountCandidate(DetectionStats* stats, std::uint16_t index) {
  DelimiterCandidate* candidate = stats->candidates[index];
  ++candidate->matches;
  switch (candidate->kind) {
    case kCandidateQuote:
      ++candidate->occurrences;
      // Each quote mark flips the state, so a doubled quote inside a quoted text flips it twice
      // and leaves it as it was.
      stats->insideQuotes = stats->insideQuotes != 0 ? 0 : 1;
      break;
    case kCandidateField:
      if (stats->insideQuotes == 0) ++candidate->occurrences;
      break;
    case kCandidateRecord:
      // A record end counts inside quotes too.
      ++candidate->occurrences;
      // Takes the delimiters since the previous end of this same kind as the difference of two
      // running totals. For "a,b,c" CR "d,e" CR the comma total is 2 and then 3, so the records
      // hold 2 and 1: most is 2, fewest 1. Text after the last record end enters neither.
      for (std::int32_t f = 0; f < kFieldCandidateCount; ++f) {
        RecordFieldCounts& counts = candidate->perField[f];
        const std::uint32_t now = stats->candidates[f]->occurrences;
        const std::uint32_t inRecord = now - counts.countAtLastEnd;
        counts.fewest = std::min(counts.fewest, inRecord);
        counts.most = std::max(counts.most, inRecord);
        counts.countAtLastEnd = now;
      }
      break;
  }
}

constexpr std::uint16_t RingNext(std::uint16_t position) {
  return static_cast<std::uint16_t>((position + 1) % kDetectionRingSize);
}

// The sum is formed in 32 bits before the modulo, so it cannot wrap at the width of a position.
std::uint16_t RingAdvance(std::uint16_t position, std::uint32_t count) {
  return static_cast<std::uint16_t>((position + count) % kDetectionRingSize);
}

// The start of the ring moves on: past the remembered complete candidate, counted, or by one
// byte; the bytes after the new start are read again by fresh matchers.
void SettleAtStart(DetectionStats* stats) {
  // With no complete candidate the first byte is ordinary text and is passed over alone.
  std::uint32_t advance = 1;
  if (stats->lastComplete != kNoCandidate) {
    advance = stats->candidates[stats->lastComplete]->text[0];
    CountCandidate(stats, stats->lastComplete);
  }
  stats->ringStart = RingAdvance(stats->ringStart, advance);
  // Reading goes back to the new start, because bytes read beyond the counted candidate have not
  // been judged yet. With CR "," in the ring, the comma shows that no LF follows; CR is counted
  // and the comma is then fed again as a possible delimiter of its own.
  stats->ringRead = stats->ringStart;
  ResetMatchers(stats);
}

// Feeds one byte to the matchers. Answers false when it extended none of them.
bool FeedMatchers(DetectionStats* stats, unsigned char byte) {
  bool extended = false;
  bool open = false;  // some candidate can still grow
  for (std::uint16_t i = 0; i < kCandidateCount; ++i) {
    DelimiterCandidate* candidate = stats->candidates[i];
    // A candidate that has missed a byte stays out until the next reset, as candidates match only
    // from the start of the ring.
    if (candidate->failed != 0) continue;
    if (candidate->matchPosition < candidate->text[0] &&
        candidate->text[1 + candidate->matchPosition] == byte) {
      ++candidate->matchPosition;
      extended = true;
      if (candidate->matchPosition == candidate->text[0]) {
        // A longer candidate completes on a later byte and replaces the shorter one. For CR LF the
        // index is first that of CR, then that of CR LF, so the pair counts once and neither as a
        // CR nor as an LF.
        stats->lastComplete = i;
      } else {
        open = true;
      }
    } else {
      candidate->failed = 1;
    }
  }
  // The start is not moved here; the caller has to settle it, or the byte would be lost to the
  // next match.
  if (!extended) return false;
  // A complete candidate with none left that could grow fails on any next byte: settle now
  // instead of reading that byte twice.
  if (!open) SettleAtStart(stats);
  return true;
}

// Runs the matchers over the ring's unread bytes.
void DrainRing(DetectionStats* stats) {
  // The loop ends because each settling moves the start on by at least one byte, even though it
  // also sets ringRead back.
  while (stats->ringRead != stats->ringWrite) {
    const unsigned char byte = stats->ring[stats->ringRead];
    stats->ringRead = RingNext(stats->ringRead);
    if (!FeedMatchers(stats, byte)) SettleAtStart(stats);
  }
}

// At the end of the sample: what is still in the ring is settled as if a byte followed that
// extends nothing.
void FinishRing(DetectionStats* stats) {
  DrainRing(stats);
  // A sample that ends in CR leaves that byte waiting for an LF; this loop counts it as a CR. One
  // settling may not empty the ring, hence the repeated drain.
  while (stats->ringStart != stats->ringWrite) {
    SettleAtStart(stats);
    DrainRing(stats);
  }
}

// The custom delimiter of the layout check, counted over the sample outside quotes, with the
// most it met between two line ends.
void CountExtraDelimiter(DetectionStats* stats, const unsigned char* begin,
                         const unsigned char* end) {
  const std::uint32_t length = stats->extraText[0];
  // Without a text, memcmp over zero bytes would match everywhere and p would never move.
  if (length == 0) return;
  const unsigned char* text = stats->extraText + 1;
  bool quoted = false;
  std::uint32_t total = 0;
  std::uint32_t inRecord = 0;
  std::uint32_t most = 0;
  const unsigned char* p = begin;
  while (p < end) {
    // The delimiter is tested before quotes and line ends, so one that contains such a character
    // is taken whole. Matches do not overlap: ";;" is found twice in ";;;;". Inside quotes it is
    // skipped without being counted.
    if (static_cast<std::uint32_t>(end - p) >= length && std::memcmp(p, text, length) == 0) {
      if (!quoted) {
        ++total;
        ++inRecord;
      }
      p += length;
      continue;
    }
    if (*p == '"') {
      quoted = !quoted;
    } else if (*p == '\r' || *p == '\n') {
      // A line end closes the record even inside quotes, as it does for the other candidates. The
      // LF of a CR LF closes an empty record, which leaves the maximum unchanged. What follows the
      // last line end counts in the total only.
      most = std::max(most, inRecord);
      inRecord = 0;
    }
    ++p;
  }
  stats->extraOccurrences = total;
  stats->extraMostPerRecord = most;
}

// What a byte met with nothing pending does to the matchers: a byte that starts no
// candidate only moves the start on; a byte that is a whole candidate and begins no other
// one completes it at once. Either way the matchers end as they began.
struct ByteTable {
  // starts marks the bytes that begin some candidate; whole gives the index of the candidate a
  // byte completes on its own, or kNoCandidate.
  bool starts[256] = {};
  std::uint16_t whole[256] = {};
  constexpr ByteTable() {
    for (std::uint16_t& w : whole) w = kNoCandidate;
    std::int32_t starting[256] = {};
    for (const CandidateSpec& spec : kCandidateSpecs) {
      const auto first = static_cast<unsigned char>(spec.text[0]);
      starts[first] = true;
      ++starting[first];
    }
    for (std::uint16_t i = 0; i < kCandidateCount; ++i) {
      const auto first = static_cast<unsigned char>(kCandidateSpecs[i].text[0]);
      // A comma begins one candidate of one character and gets its index. CR begins both CR and CR
      // LF, so it keeps kNoCandidate and has to wait in the ring for the next byte.
      if (kCandidateSpecs[i].text[1] == 0 && starting[first] == 1) whole[first] = i;
    }
  }
};
constexpr ByteTable kBytes;

// Runs the matchers over bytes of the sample.
void ScanBytes(DetectionStats* stats, const unsigned char* p, const unsigned char* end) {
  for (; p != end; ++p) {
    const unsigned char byte = *p;
    // The short cut holds only while the ring is empty. With a CR pending, the next byte decides
    // between CR and CR LF and has to pass through the matchers.
    if (stats->ringStart == stats->ringWrite) {
      if (!kBytes.starts[byte]) continue;
      if (kBytes.whole[byte] != kNoCandidate) {
        CountCandidate(stats, kBytes.whole[byte]);
        continue;
      }
    }
    stats->ring[stats->ringWrite] = byte;
    stats->ringWrite = RingNext(stats->ringWrite);
    // Equal start and write positions mean an empty ring, so it must never fill up. Draining after
    // each byte leaves at most one byte waiting, a CR that may still become CR LF.
    DrainRing(stats);
  }
}

// Sizes are kept unsigned here but handed to the pool and the file layer as signed 32-bit values.
// Answers 1 and leaves *out alone when the size does not fit.
std::int16_t CheckedSize(std::uint32_t size, std::int32_t* out) {
  if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return 1;
  *out = static_cast<std::int32_t>(size);
  return 0;
}

// --- The layout check's choices ----------------------------------------------------------

std::int32_t RecordDelimiterNameMsg(std::uint16_t osType) {
  switch (osType) {
    case kOsTypeCR:
      return kMsgNameCR;
    case kOsTypeCRLF:
      return kMsgNameCRLF;
    case kOsTypeLF:
      return kMsgNameLF;
    default:
      return kMsgNameOtherRecord;
  }
}

void FieldDelimiterName(std::uint16_t fileType, const RecordDefinition* definition, StringPtr out) {
  std::int32_t message = kMsgNameTab;
  switch (fileType) {
    case kFileTypeComma:
      message = kMsgNameComma;
      break;
    case kFileTypeBlank:
      message = kMsgNameBlank;
      break;
    case kFileTypeSemicolon:
      message = kMsgNameSemicolon;
      break;
    case kFileTypeCaret:
      message = kMsgNameCaret;
      break;
    case kFileTypeCustom:
      // A custom delimiter has no name message, so its own characters are shown instead.
      CopySlotText(out, definition->body.fDelimiter);
      return;
    case kFileTypeUndetermined:
      message = kMsgNameUndeterminedField;
      break;
    default:
      break;
  }
  VORAGetMessageString(out, message);
}

std::uint16_t FieldCandidateFileType(std::uint16_t candidate) {
  switch (candidate) {
    case kCandidateComma:
      return kFileTypeComma;
    case kCandidateBlank:
      return kFileTypeBlank;
    case kCandidateSemicolon:
      return kFileTypeSemicolon;
    case kCandidateCaret:
      return kFileTypeCaret;
    default:
      return kFileTypeTab;
  }
}

std::uint16_t RecordCandidateOf(std::uint16_t osType) {
  switch (osType) {
    case kOsTypeCR:
      return kCandidateCR;
    case kOsTypeCRLF:
      return kCandidateCRLF;
    case kOsTypeLF:
      return kCandidateLF;
    default:
      // No line end was decided, so there are no per-record counts to look up; callers have to
      // test for this before using the result as an index.
      return kNoCandidate;
  }
}

std::uint16_t HighestFieldNumber(const RecordDefinition* definition) {
  std::uint16_t highest = 0;
  // The first field with an empty name ends the list. The numbers need not be consecutive: fields
  // numbered 1, 2 and 7 give 7, and an empty list gives 0.
  for (std::int32_t i = 0; i < kMaxFields && definition->body.fields[i].name[0] != 0; ++i) {
    highest = std::max(highest, definition->body.fields[i].number);
  }
  return highest;
}

void NumberText(std::uint32_t number, StringPtr out) {
  // NumToPString takes a signed number; unclamped, 4294967295 would be passed as -1.
  NumToPString(static_cast<std::int32_t>(std::min<std::uint32_t>(number, 2147483647)), out);
}

// Puts one problem to the user; true when the user goes on.
bool AskAboutProblem(std::int32_t message, ConstStr255Param a1, ConstStr255Param a2) {
  Str255 text;
  VORAGetMessageString(text, message);
  return VORAAbortContinueAlertArgs(text, a1, a2, nullptr, 0, kLayoutAlertIcon);
}

void AppendSummary(StringPtr message, std::int32_t number) {
  Str255 text;
  VORAGetMessageString(text, number);
  // A message without text adds nothing, not even the separating blank.
  if (text[0] == 0) return;
  if (message[0] != 0) {
    const unsigned char blank[] = {1, ' '};
    PStrCat(message, blank);
  }
  PStrCat(message, text);
}

}  // namespace

// --- Settings --------------------------------------------------------------------------------

std::int16_t GetSourceDelimiters(const RecordDefinition* definition, StringPtr fieldDelimiter,
                                 StringPtr qualifier, std::int16_t err) {
  if (err != 0) return err;
  fieldDelimiter[0] = 0;
  qualifier[0] = 0;
  Str255 field;
  FieldDelimiterText(definition, field);
  // Both outputs have been emptied by now, so this error leaves no delimiter from an earlier call
  // behind.
  if (field[0] == 0) return kEmptyFieldDelimiterErr;
  PStrCopy(fieldDelimiter, field);
  if (definition->body.textQualifierEnabled != 0) {
    CopySlotText(qualifier, definition->body.textQualifier);
  }
  return 0;
}

void GetRecordDelimiterText(std::uint16_t osType, StringPtr out) {
  switch (osType) {
    case kOsTypeCRLF:
      SetText(out, "\r\n", 2);
      break;
    case kOsTypeLF:
      SetText(out, "\n", 1);
      break;
    // Any other osType gives CR, so a line end that could not be determined still yields a usable
    // delimiter.
    default:
      SetText(out, "\r", 1);
      break;
  }
}

bool HasUtf8Bom(const void* start, const void* end) {
  const auto* begin = static_cast<const unsigned char*>(start);
  const auto* stop = static_cast<const unsigned char*>(end);
  // The length is tested first, so a text shorter than three bytes is not read past its end.
  return stop - begin >= 3 && begin[0] == 0xEF && begin[1] == 0xBB && begin[2] == 0xBF;
}

// --- Buffered files ------------------------------------------------------------------------

std::int16_t OpenBufferedFile(BlockPool* pool, const char* path, std::int16_t permission,
                              std::int16_t positionMode, std::uint32_t bufferSize,
                              std::uint32_t workSize, BufferedFile** file, std::int16_t err) {
  if (err != 0) return err;
  *file = nullptr;
  FileRefNum ref = kNoFileRef;
  err = FileOpen(path, permission, &ref, nullptr, 0);
  if (err != 0) return err;
  std::uint32_t position = 0;
  // The offset is read back because positionMode need not mean the start of the file; filePosition
  // has to begin at the real offset.
  if (FileSetPos(ref, positionMode, 0, nullptr, 0) != 0 ||
      FileGetPos(ref, &position, nullptr, 0) != 0) {
    FileClose(ref);
    return kBufferedFilePositionErr;
  }

  // A buffer always holds at least one byte, so that a read always moves on.
  const std::uint32_t size = std::max<std::uint32_t>(bufferSize, 1);
  std::int32_t bufferAlloc = 0;
  std::int32_t workAlloc = 0;
  auto* record = static_cast<BufferedFile*>(VORAPoolAlloc(sizeof(BufferedFile), pool));
  unsigned char* buffer = nullptr;
  unsigned char* work = nullptr;
  // The chain stops at the first failure, and the blocks it did not reach stay null.
  bool allocated =
      record != nullptr && CheckedSize(size, &bufferAlloc) == 0 &&
      (buffer = static_cast<unsigned char*>(VORAPoolAlloc(bufferAlloc, pool))) != nullptr;
  if (allocated && workSize != 0) {
    allocated = CheckedSize(workSize, &workAlloc) == 0 &&
                (work = static_cast<unsigned char*>(VORAPoolAlloc(workAlloc, pool))) != nullptr;
  }
  // Nothing half built leaves here: the blocks go back to the pool, the file is closed and *file
  // stays null, so the caller has nothing to close.
  if (!allocated) {
    VORAPoolFree(work, pool);
    VORAPoolFree(buffer, pool);
    VORAPoolFree(record, pool);
    FileClose(ref);
    return kBufferedFileMemoryErr;
  }
  if (work != nullptr) ClearBlock(work, workAlloc);

  *record = BufferedFile{};
  record->fileRef = ref;
  record->filePosition = position;
  record->buffer = buffer;
  record->bufferSize = size;
  record->work = work;
  record->workSize = work != nullptr ? workSize : 0;
  *file = record;
  return 0;
}

// Closes without flushing: bytes appended but not yet written are dropped, so a writer has to call
// FlushBufferedFile first. The record goes last because the other steps read its members.
void CloseBufferedFile(BlockPool* pool, BufferedFile* file) {
  if (file == nullptr) return;
  VORAPoolFree(file->work, pool);
  VORAPoolFree(file->buffer, pool);
  FileClose(file->fileRef);
  VORAPoolFree(file, pool);
}

std::int16_t FillBufferedFile(BufferedFile* file, std::int16_t err) {
  if (err != 0) return err;
  // filePosition is the file offset of the first byte in the buffer, so it moves on by what the
  // last fill held, not by readPosition. After a full fill of 100 bytes from offset 0, the next
  // one starts at 100.
  file->filePosition += file->bytesHeld;
  file->bytesHeld = 0;
  file->readPosition = 0;
  std::int32_t count = static_cast<std::int32_t>(file->bufferSize);
  std::int16_t sys = 0;
  err = FileRead(file->fileRef, file->buffer, &count, &sys, 0);
  file->bytesHeld = static_cast<std::uint32_t>(std::max<std::int32_t>(count, 0));
  // Only a short read shows the end. A file that exactly fills the buffer is not marked until a
  // further fill brings nothing.
  if (file->bytesHeld < file->bufferSize) file->atEnd = 1;
  return err;
}

bool AppendBufferedItem(BufferedFile* file, const void* item, std::uint32_t count) {
  // All or nothing: an item that does not fit leaves the buffer as it was. The free space is found
  // by subtraction because bytesHeld plus a large count could wrap around and seem to fit.
  if (count > file->bufferSize - file->bytesHeld) {
    file->full = 1;
    return false;
  }
  if (count > 0) std::memcpy(file->buffer + file->bytesHeld, item, count);
  file->bytesHeld += count;
  return true;
}

std::int16_t FlushBufferedFile(BufferedFile* file, std::int16_t err) {
  if (err != 0) return err;
  std::int32_t count = static_cast<std::int32_t>(file->bytesHeld);
  err = FileWrite(file->fileRef, file->buffer, &count, nullptr, 0);
  // After a failed write the bytes stay held and filePosition stays put.
  if (err != 0) return err;
  file->filePosition += file->bytesHeld;
  file->bytesHeld = 0;
  file->full = 0;
  return 0;
}

std::int16_t WriteBufferedItem(BufferedFile* file, const void* item, std::uint32_t count,
                               std::int16_t err) {
  if (err != 0) return err;
  if (AppendBufferedItem(file, item, count)) return 0;
  // Held bytes go out before the item, which keeps the file in order. With a buffer of 100 and 60
  // held, an item of 50 causes a flush and is then held; one of 150 causes a flush and is written
  // directly below.
  err = FlushBufferedFile(file, 0);
  if (err != 0) return err;
  if (AppendBufferedItem(file, item, count)) return 0;
  // The second failed append set the mark again, although the buffer is now empty.
  file->full = 0;
  std::int32_t written = 0;
  if (CheckedSize(count, &written) != 0) return kFileWriteErr;
  err = FileWrite(file->fileRef, item, &written, nullptr, 0);
  if (err == 0) file->filePosition += count;
  return err;
}

// --- The statistics scan -------------------------------------------------------------------

std::int16_t InitDetectionStats(BlockPool* pool, DetectionStats** stats, const char* path,
                                std::int16_t err) {
  if (err != 0) return err;
  // A record passed in is used again and fully reset; only a null pointer allocates. *stats
  // therefore has to be initialized by the caller, who also frees the record.
  if (*stats == nullptr) {
    *stats = static_cast<DetectionStats*>(VORAPoolAlloc(sizeof(DetectionStats), pool));
    if (*stats == nullptr) return kDetectionMemoryErr;
  }
  DetectionStats* s = *stats;
  *s = DetectionStats{};
  std::int16_t sys = 0;
  const std::int32_t length = FileGetSizeByPath(path, &sys);
  // A file whose size cannot be read is no error here: the scan then takes kDefaultSampleLimit
  // bytes instead of the whole file.
  s->lengthKnown = sys == 0 && length >= 0 ? 1 : 0;
  s->sampleLimit = s->lengthKnown != 0 ? static_cast<std::uint32_t>(length) : kDefaultSampleLimit;
  for (std::int32_t i = 0; i < kCandidateCount; ++i) {
    DelimiterCandidate& candidate = s->storage[i];
    const CandidateSpec& spec = kCandidateSpecs[i];
    SetText(candidate.text, spec.text, static_cast<std::int32_t>(std::strlen(spec.text)));
    candidate.kind = spec.kind;
    if (spec.kind == kCandidateRecord) {
      for (RecordFieldCounts& counts : candidate.perField) counts.fewest = kFewestStart;
    }
    // The pointers lead into this record's own storage, so a plain copy of the record would still
    // count into the original.
    s->candidates[i] = &candidate;
  }
  s->lastComplete = kNoCandidate;
  return 0;
}

std::int16_t ScanDelimiterStatistics(BlockPool* pool, DetectionStats* stats, const char* path,
                                     std::int16_t err) {
  if (err != 0) return err;
  BufferedFile* file = nullptr;
  // One buffer as large as the sample: the file is read in one call.
  err = OpenBufferedFile(pool, path, kFilePermRead, kFilePosFromStart, stats->sampleLimit, 0, &file,
                         0);
  if (err != 0) return err;
  if (FillBufferedFile(file, 0) != 0) {
    CloseBufferedFile(pool, file);
    return kScanReadErr;
  }
  const unsigned char* first = file->buffer;
  const unsigned char* firstEnd = file->buffer + file->bytesHeld;
  const DetectedEncoding encoding = DetectTextEncoding(EncodingDetector{}, first, file->bytesHeld);
  if (encoding == kEncodingUtf8Bom || encoding == kEncodingUtf8) {
    stats->utf8 = 1;
    if (HasUtf8Bom(first, firstEnd)) {
      // The three bytes of the mark also count as consumed, because the limit is measured from the
      // start of the file. Otherwise a 100-byte file would end the loop at 97 with three bytes
      // apparently still to come.
      const std::uint32_t skip = std::min<std::uint32_t>(3, stats->sampleLimit);
      file->readPosition = skip;
      stats->consumed = skip;
    }
  }
  // Counted in a pass of its own over the first buffer, which is as large as the sample, and
  // starting behind a byte order mark.
  if (stats->extraText[0] != 0) {
    const std::uint32_t sample = std::min(file->bytesHeld, stats->sampleLimit);
    CountExtraDelimiter(stats, first + file->readPosition, first + sample);
  }

  std::int16_t readErr = 0;
  while (stats->consumed < stats->sampleLimit) {
    // The buffer is used up before the limit is reached, which happens when a sample of default
    // size is larger than the file.
    if (file->readPosition >= file->bytesHeld) {
      if (file->atEnd != 0) {
        stats->endOfData = 1;
        break;
      }
      readErr = FillBufferedFile(file, 0);
      if (readErr != 0) break;
      continue;
    }
    const std::uint32_t count =
        std::min(file->bytesHeld - file->readPosition, stats->sampleLimit - stats->consumed);
    const unsigned char* begin = file->buffer + file->readPosition;
    ScanBytes(stats, begin, begin + count);
    file->readPosition += count;
    stats->consumed += count;
  }
  // Closed before the read error is looked at, so both ways out release the file.
  CloseBufferedFile(pool, file);
  if (readErr != 0) return kScanReadErr;
  // Has to follow the last ScanBytes: a CR at the very end is still pending and would be missing
  // from the counts.
  FinishRing(stats);
  // A sample as long as the file stops the loop at the limit, before the end is ever noticed, so
  // the known length has to prove it here.
  if (stats->lengthKnown != 0 && stats->consumed >= stats->sampleLimit) stats->endOfData = 1;
  stats->done = 1;
  return 0;
}

std::uint16_t DecideRecordDelimiter(const DetectionStats* stats) {
  constexpr std::uint16_t kRecordCandidates[] = {kCandidateCR, kCandidateCRLF, kCandidateLF};
  constexpr std::uint16_t kOsTypes[] = {kOsTypeCR, kOsTypeCRLF, kOsTypeLF};
  std::uint32_t best = 0;
  std::uint16_t decided = kOsTypeUndetermined;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t count = stats->candidates[kRecordCandidates[i]]->occurrences;
    // Only a higher count replaces the choice, so a tie goes to the earlier entry: 3 CR LF and 3
    // LF give CR LF.
    if (count > best) {
      best = count;
      decided = kOsTypes[i];
    }
  }
  // A file seen to its end without a line end is one single record, for which CR serves. If the
  // sample was cut short, a line end may still follow and the answer stays undetermined.
  if (decided == kOsTypeUndetermined && stats->endOfData != 0) decided = kOsTypeCR;
  return decided;
}

// --- Detection ---------------------------------------------------------------------------

std::int16_t DetectDelimiters(BlockPool* pool, const RecordDefinition* definition, const char* path,
                              DelimiterSet* set, std::uint16_t* dataType, std::int16_t err) {
  if (err != 0) return err;
  *set = DelimiterSet{};
  err = GetSourceDelimiters(definition, set->fieldDelimiter, set->textQualifier, 0);
  if (err != 0) return err;
  *dataType = definition->body.dataType;

  std::uint16_t osType = definition->body.osType;
  // The file is opened only when the definition leaves the line end or the data type to detection.
  if (osType == kOsTypeDetect || *dataType == kDataTypeDetect) {
    DetectionStats* stats = nullptr;
    err = InitDetectionStats(pool, &stats, path, 0);
    // An error from the setup passes straight through, so a null stats is never used.
    err = ScanDelimiterStatistics(pool, stats, path, err);
    if (err == 0) {
      if (osType == kOsTypeDetect) osType = DecideRecordDelimiter(stats);
      if (*dataType == kDataTypeDetect) *dataType = stats->utf8 != 0 ? 1 : 0;
    }
    // Freed before the error is answered, so that a failed scan leaves no record behind in the
    // pool.
    VORAPoolFree(stats, pool);
    if (err != 0) return err;
  }
  GetRecordDelimiterText(osType, set->recordDelimiter);

  Str255 keyField;
  CopySlotText(keyField, definition->body.keyField);
  err = FieldNumberByName(definition->body.fields, keyField, &set->keyFieldNumber, 0);
  set->useKeyfieldCase = definition->body.useKeyfieldCase;
  return err;
}

// --- The layout check ----------------------------------------------------------------------

std::int16_t ScanDataFile(BlockPool* pool, const RecordDefinition* definition,
                          std::uint8_t reportProblems, const char* path, std::uint8_t* proceed,
                          std::int16_t* state, StringPtr message, std::int16_t err) {
  if (err != 0) return err;
  *proceed = 1;
  *state = 0;
  // The outputs are set before the preference is read; with the check switched off the caller sees
  // proceed 1, state 0 and an empty message.
  message[0] = 0;
  if (Prefs().checkDataFileLayout == 0) return 0;

  Str255 custom;
  // Read whatever the fileType is, so that a file using the custom delimiter is recognized even
  // when the definition names another one.
  CopySlotText(custom, definition->body.fDelimiter);
  DetectionStats* stats = nullptr;
  err = InitDetectionStats(pool, &stats, path, 0);
  // Has to stand between the two calls: the setup clears the record, and the scan counts only the
  // text it finds there.
  if (err == 0) PStrCopy(stats->extraText, custom);
  err = ScanDelimiterStatistics(pool, stats, path, err);
  if (err != 0) {
    VORAPoolFree(stats, pool);
    return err;
  }

  const std::uint16_t decidedOsType = DecideRecordDelimiter(stats);
  const std::uint16_t recordCandidate = RecordCandidateOf(decidedOsType);

  // The field delimiter: the definition's own when the file bears it out, else the first
  // candidate that occurred.
  std::uint16_t decidedFileType = kFileTypeUndetermined;
  std::uint16_t fieldCandidate = kNoCandidate;
  bool customWins = false;
  Str255 own;
  FieldDelimiterText(definition, own);
  if (recordCandidate != kNoCandidate) {
    for (std::uint16_t f = 0; f < kFieldCandidateCount; ++f) {
      if (SameText(own, stats->candidates[f]->text) && stats->candidates[f]->occurrences > 0) {
        fieldCandidate = f;
        // Keeps the definition's own type rather than the candidate's: a custom delimiter set to
        // "," stays custom and is not reported as a difference from comma.
        decidedFileType = definition->body.fileType;
      }
    }
  }
  if (fieldCandidate == kNoCandidate) {
    // Blank comes last because it also occurs within ordinary text: "New York, Main Street" has to
    // give comma.
    constexpr std::uint16_t kOrder[] = {kCandidateTab, kCandidateComma, kCandidateSemicolon,
                                        kCandidateCaret, kCandidateBlank};
    for (std::uint16_t f : kOrder) {
      if (stats->candidates[f]->occurrences > 0) {
        fieldCandidate = f;
        decidedFileType = FieldCandidateFileType(f);
        break;
      }
    }
  }
  // The custom delimiter is considered only when none of the five field candidates occurred
  // outside quotes.
  if (fieldCandidate == kNoCandidate && custom[0] != 0 && stats->extraOccurrences > 0) {
    customWins = true;
    decidedFileType = kFileTypeCustom;
  }

  std::uint32_t most = 0;
  std::uint32_t total = 0;
  if (customWins) {
    most = stats->extraMostPerRecord;
    total = stats->extraOccurrences;
  } else if (fieldCandidate != kNoCandidate) {
    total = stats->candidates[fieldCandidate]->occurrences;
    if (recordCandidate != kNoCandidate) {
      most = stats->candidates[recordCandidate]->perField[fieldCandidate].most;
    }
  }
  VORAPoolFree(stats, pool);
  // Fields are one more than delimiters: at most 2 commas in a record make 3 fields. Where no
  // record showed a delimiter, as in a single line without a line end, the total stands in. The
  // sum is formed in 64 bits so that a count of 4294967295 does not wrap to 0.
  const std::uint64_t found64 = static_cast<std::uint64_t>(most == 0 ? total : most) + 1;
  const std::uint32_t fieldsFound =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(found64, 0xFFFFFFFFu));

  std::uint16_t problems = 0;
  bool refused = false;
  // Records every problem but stops asking after the first refusal, so the summary still names
  // them all. Without reportProblems nothing is asked and nothing can be refused.
  auto problem = [&](std::uint16_t bit, std::int32_t msg, ConstStr255Param a1,
                     ConstStr255Param a2) {
    problems |= bit;
    if (reportProblems != 0 && !refused && !AskAboutProblem(msg, a1, a2)) refused = true;
  };

  const std::uint16_t ownOsType = definition->body.osType;
  // A definition that leaves the line end to detection accepts whichever one was found.
  if (ownOsType != kOsTypeDetect && ownOsType != decidedOsType) {
    Str255 ownName;
    Str255 foundName;
    VORAGetMessageString(ownName, RecordDelimiterNameMsg(ownOsType));
    VORAGetMessageString(foundName, RecordDelimiterNameMsg(decidedOsType));
    problem(kLayoutRecordDelimiter, kMsgRecordDelimiterDiffers, ownName, foundName);
  }
  if (definition->body.fileType != decidedFileType) {
    Str255 ownName;
    Str255 foundName;
    FieldDelimiterName(definition->body.fileType, definition, ownName);
    FieldDelimiterName(decidedFileType, definition, foundName);
    problem(kLayoutFieldDelimiter, kMsgFieldDelimiterDiffers, ownName, foundName);
  }
  if (fieldsFound > static_cast<std::uint32_t>(kLayoutFieldLimit)) {
    Str255 limit;
    Str255 count;
    NumberText(kLayoutFieldLimit, limit);
    NumberText(fieldsFound, count);
    problem(kLayoutTooManyFields, kMsgTooManyFields, limit, count);
  }
  const std::uint16_t highest = HighestFieldNumber(definition);
  // Only too few fields are a problem: a definition using field 7 is reported for a file with 5,
  // while surplus fields in the file pass.
  if (highest > fieldsFound) {
    Str255 ownCount;
    Str255 count;
    NumberText(highest, ownCount);
    NumberText(fieldsFound, count);
    problem(kLayoutMissingFields, kMsgMissingFields, ownCount, count);
  }

  // A refusal is not an error: the function still answers 0, so the caller has to look at
  // *proceed. State and summary are filled in even when the user went on.
  if (problems != 0) {
    *state = refused ? kLayoutStateRefused : kLayoutStateWentOn;
    if (refused) *proceed = 0;
    if ((problems & kLayoutRecordDelimiter) != 0)
      AppendSummary(message, kMsgSummaryRecordDelimiter);
    if ((problems & kLayoutFieldDelimiter) != 0) AppendSummary(message, kMsgSummaryFieldDelimiter);
    if ((problems & kLayoutTooManyFields) != 0) AppendSummary(message, kMsgSummaryTooManyFields);
    if ((problems & kLayoutMissingFields) != 0) AppendSummary(message, kMsgSummaryMissingFields);
  }
  return 0;
}
