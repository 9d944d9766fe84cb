// Cutting the data file into records, a window of the file at a time. A window is divided
// into pieces, one per worker. The first piece starts where the last record of the window
// before ended; every other piece starts at the first record end it finds by itself, in
// or out of a qualified section as the qualifiers before the piece say. Each worker cuts the
// records that start in its piece. Joining the pieces in order then checks each guess: a
// piece is taken from the first of its records that starts where the records before it
// ended (from a record start, the cut is always the same); the records between are cut
// again on the joining thread. So the records do not depend on where the pieces fall.
#include <algorithm>
#include <cstring>

#include "data/index_build.h"

namespace {

struct Matcher {
  unsigned char text[kDelimiterTextSize];
  std::uint32_t length;

  bool Matches(const unsigned char* p, std::uint32_t available) const {
    return length > 0 && p[0] == text[0] && length <= available &&
           (length == 1 || std::memcmp(p + 1, text + 1, length - 1) == 0);
  }
};

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;

std::uint64_t LoadWord(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// 0x80 in each byte of the word that is zero, 0 in every other.
std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLows) + kLows) | word | kLows);
}

// The delimiters, shared read-only by every parser of a split.
struct Delimiters {
  explicit Delimiters(const DelimiterSet& set) : keyField(set.keyFieldNumber) {
    Set(&qualifier, set.textQualifier);
    Set(&record, set.recordDelimiter);
    Set(&field, set.fieldDelimiter);
    lookahead = std::max({qualifier.length, record.length, field.length, 1u});
    // A qualifier of one byte that no delimiter holds past its first byte is matched wherever
    // the byte stands, so counting the bytes tells whether a place is qualified.
    countable =
        qualifier.length == 0 || (qualifier.length == 1 && !Holds(record, qualifier.text[0]) &&
                                  !Holds(field, qualifier.text[0]));
  }

  void Set(Matcher* matcher, const unsigned char* text) {
    matcher->length = std::min<std::uint32_t>(text[0], kDelimiterTextSize - 1);
    std::memcpy(matcher->text, text + 1, matcher->length);
    if (matcher->length > 0 && !starts[matcher->text[0]]) {
      starts[matcher->text[0]] = true;
      startWords[startCount++] = kOnes * matcher->text[0];
    }
  }

  // Where the first byte at or after i that may begin a delimiter lies, before end.
  std::uint32_t NextStart(const unsigned char* bytes, std::uint32_t i, std::uint32_t end) const {
    // Eight bytes at a time while none of them is a first byte of a delimiter.
    while (i + 8 <= end) {
      const std::uint64_t word = LoadWord(bytes + i);
      std::uint64_t found = 0;
      for (std::uint32_t s = 0; s < startCount; ++s) found |= ZeroBytes(word ^ startWords[s]);
      if (found != 0) break;
      i += 8;
    }
    while (i < end && !starts[bytes[i]]) ++i;
    return i;
  }

  static bool Holds(const Matcher& matcher, unsigned char byte) {
    return matcher.length > 1 && std::memchr(matcher.text + 1, byte, matcher.length - 1) != nullptr;
  }

  Matcher qualifier = {};
  Matcher record = {};
  Matcher field = {};
  std::uint32_t lookahead = 1;
  bool starts[256] = {};
  std::uint64_t startWords[3] = {};  // each first byte, in every byte of a word
  std::uint32_t startCount = 0;
  std::uint16_t keyField;
  bool countable = false;
};

// The bytes of the data file held: [0, held) stand at file offset base.
struct Window {
  const unsigned char* bytes;
  std::uint32_t held;
  std::uint64_t base;
  bool atEnd;
};

enum class Token { kData, kQualifier, kRecord, kField };
enum class Scan { kStopped, kNeedMore, kDataEnd };

// Reads tokens from *at, toggling *quoted at each qualifier, and hands each to onToken (its
// kind, its bytes) until onToken answers true. A token is only decided with as many bytes as
// the longest delimiter, or with the data's end: kNeedMore when the window holds fewer.
template <class OnToken>
Scan ReadTokens(const Delimiters& d, const Window& w, std::uint32_t* at, bool* quoted,
                OnToken&& onToken) {
  std::uint32_t i = *at;
  Scan scan = Scan::kStopped;
  while (true) {
    if (w.held - i < d.lookahead && !w.atEnd) {
      scan = Scan::kNeedMore;
      break;
    }
    if (i >= w.held) {
      scan = Scan::kDataEnd;
      break;
    }
    // A run of bytes that begin no delimiter is data as a whole.
    const std::uint32_t stop = d.NextStart(w.bytes, i, w.held);
    if (stop > i) {
      const std::uint32_t from = i;
      i = stop;
      if (onToken(Token::kData, w.bytes + from, stop - from)) break;
      continue;
    }
    const unsigned char* p = w.bytes + i;
    const std::uint32_t available = w.held - i;
    Token token = Token::kData;
    std::uint32_t length = 1;
    if (d.qualifier.Matches(p, available)) {
      *quoted = !*quoted;
      token = Token::kQualifier;
      length = d.qualifier.length;
    } else if (!*quoted && d.record.Matches(p, available)) {
      token = Token::kRecord;
      length = d.record.length;
    } else if (!*quoted && d.field.Matches(p, available)) {
      token = Token::kField;
      length = d.field.length;
    }
    i += length;
    if (onToken(token, p, length)) break;
  }
  *at = i;
  return scan;
}

// How often the byte stands in [begin, end).
std::uint32_t CountByte(const unsigned char* begin, const unsigned char* end, unsigned char byte) {
  std::uint32_t count = 0;
  const std::uint64_t pattern = kOnes * byte;
  for (; begin + 8 <= end; begin += 8) {
    // One bit in each matching byte, summed into the top byte.
    count +=
        static_cast<std::uint32_t>(((ZeroBytes(LoadWord(begin) ^ pattern) >> 7) * kOnes) >> 56);
  }
  for (; begin < end; ++begin) count += *begin == byte ? 1 : 0;
  return count;
}

constexpr std::uint32_t kNoRecordStart = 0xFFFFFFFF;

// Where the first record after `from` starts, reading from there as qualified or not;
// kNoRecordStart when the window holds no record end after it.
std::uint32_t FirstRecordStart(const Delimiters& d, const Window& w, std::uint32_t from,
                               bool quoted) {
  std::uint32_t at = from;
  const Scan scan = ReadTokens(
      d, w, &at, &quoted,
      [](Token token, const unsigned char*, std::uint32_t) { return token == Token::kRecord; });
  return scan == Scan::kStopped ? at : kNoRecordStart;
}

// Cuts one record into its TempRecord: the fields' lengths, the key, the flags. Each on cache
// lines of its own, as each worker has one and changes it at every byte it reads.
class alignas(64) RecordParser {
 public:
  explicit RecordParser(const Delimiters& d) : d_(&d) {}

  enum class Result { kEnded, kNeedMore, kDataEnd, kError };

  // The TempRecord of the record that ended last.
  unsigned char* Last() const { return last_; }

  // A record starts at this offset of the data file.
  void Begin(std::uint32_t dataOffset) {
    dataOffset_ = dataOffset;
    dataLength_ = 0;
    flags_ = 0;
    fieldCount_ = 0;
    fieldLength_ = 0;
    delimiterLength_ = 0;
    keyLength_ = 0;
    quoted_ = false;
    qualifierRun_ = 0;
  }

  // Goes on with the record from *at. kEnded when its record delimiter ends it and kDataEnd
  // when the data's end does: its TempRecord is then appended to out and *at is where the
  // next record starts. kNeedMore when the window ends first: the record so far is kept, to
  // go on from *at in the next window. kError with *err.
  Result Continue(const Window& w, std::uint32_t* at, RecordBlocks* out, std::int16_t* err) {
    *err = 0;
    bool ended = false;
    const Scan scan = ReadTokens(*d_, w, at, &quoted_,
                                 [&](Token token, const unsigned char* p, std::uint32_t length) {
                                   switch (token) {
                                     case Token::kData:
                                       AddData(p, length);
                                       return false;
                                     case Token::kQualifier:
                                       AddQualifier();
                                       return false;
                                     case Token::kField:
                                       *err = EndField();
                                       delimiterLength_ = length;
                                       dataLength_ += length;
                                       return *err != 0;
                                     case Token::kRecord:
                                       dataLength_ += length;
                                       ended = true;
                                       return true;
                                   }
                                   return false;
                                 });
    if (*err != 0) return Result::kError;
    if (scan == Scan::kNeedMore) return Result::kNeedMore;
    // The record in progress ends with the data, even when it holds no byte.
    EndRecord(out);
    return ended ? Result::kEnded : Result::kDataEnd;
  }

 private:
  bool InKeyField() const { return fieldCount_ + 1 == d_->keyField; }

  void AppendKey(const unsigned char* bytes, std::uint32_t count) {
    count = std::min(count, kMaxIndexKeyLength - keyLength_);
    std::memcpy(key_ + keyLength_, bytes, count);
    keyLength_ += count;
  }

  void AddData(const unsigned char* bytes, std::uint32_t count) {
    fieldLength_ += count;
    dataLength_ += count;
    flags_ |= kRecordHoldsData;
    qualifierRun_ = 0;
    if (InKeyField()) AppendKey(bytes, count);
  }

  // The qualifiers count towards the field's bytes. In the key, the second of two qualifiers
  // in a row stands for one literal qualifier, as the field's cleaned text has it; a
  // qualifier that opens the field never starts such a pair.
  void AddQualifier() {
    const bool opensField = fieldLength_ == 0;
    fieldLength_ += d_->qualifier.length;
    dataLength_ += d_->qualifier.length;
    flags_ |= kRecordHoldsData;
    if (!InKeyField()) return;
    if (opensField) {
      qualifierRun_ = 0;
    } else if (++qualifierRun_ == 2) {
      AppendKey(d_->qualifier.text, d_->qualifier.length);
      qualifierRun_ = 0;
    }
  }

  std::int16_t EndField() {
    fields_[fieldCount_++] = fieldLength_;
    fieldLength_ = 0;
    qualifierRun_ = 0;
    // The delimiter opens one field more.
    return fieldCount_ == kMaxRecordFields ? kIndexTooManyFieldsErr : 0;
  }

  void EndRecord(RecordBlocks* out) {
    fields_[fieldCount_++] = fieldLength_;
    const std::uint32_t size = kTempRecordFixedSize + keyLength_ + 4 * fieldCount_;
    unsigned char* item = out->Take(size);
    last_ = item;
    WriteU32(item, size);
    WriteU32(item + kTempFlags, flags_);
    WriteU32(item + kTempDataOffset, dataOffset_);
    WriteU32(item + kTempDataLength, dataLength_);
    WriteU32(item + kTempRecordNumber, 0);  // the sink numbers the records
    item[kTempKeyLength] = static_cast<unsigned char>(keyLength_);
    std::memcpy(item + kTempKey, key_, keyLength_);
    unsigned char* rest = item + kTempKey + keyLength_;
    WriteU32(rest, fieldCount_);
    WriteU32(rest + 4, delimiterLength_);
    std::memcpy(rest + 8, fields_, 4 * static_cast<std::size_t>(fieldCount_));
  }

  const Delimiters* d_;
  unsigned char* last_ = nullptr;
  std::uint32_t dataOffset_ = 0;
  std::uint32_t dataLength_ = 0;
  std::uint32_t flags_ = 0;
  std::uint32_t fieldCount_ = 0;
  std::uint32_t fieldLength_ = 0;
  std::uint32_t delimiterLength_ = 0;
  std::uint32_t fields_[kMaxRecordFields] = {};
  unsigned char key_[kMaxIndexKeyLength] = {};
  std::uint32_t keyLength_ = 0;
  bool quoted_ = false;
  std::uint32_t qualifierRun_ = 0;
};

// The records cut from one piece of a window. Each on a cache line of its own: the workers
// add to theirs at every record.
struct alignas(64) Cut {
  enum class Stop {
    kLimit,     // the next record starts at or past the piece's limit
    kNeedMore,  // the record at `end` needs bytes past the window
    kDataEnd,   // the data ended with the last record
    kError,     // the record at `end` fails with err
    kNone,      // the piece holds no record start
  };

  RecordPiece piece;
  std::vector<unsigned char*> items;  // each TempRecord, in the piece
  std::vector<std::uint32_t> starts;  // window position of each record's first byte
  std::vector<std::uint64_t> bytes;   // RecordBytes of the records before each, and of all
  std::uint32_t end = 0;              // where the records cut end
  Stop stop = Stop::kLimit;
  std::int16_t err = 0;

  void Reset() {
    piece = std::make_shared<RecordBlocks>();
    items.clear();
    starts.clear();
    bytes.assign(1, 0);
    end = 0;
    stop = Stop::kLimit;
    err = 0;
  }

  // Where a cut that starts at `position` joins this one: the index of the record that
  // starts there, items.size() when this one ended there, or -1.
  std::ptrdiff_t JoinAt(std::uint32_t position) const {
    if (stop == Stop::kNone) return -1;
    const auto found = std::lower_bound(starts.begin(), starts.end(), position);
    if (found != starts.end() && *found == position) return found - starts.begin();
    return position == end ? static_cast<std::ptrdiff_t>(items.size()) : -1;
  }
};

// Cuts the records that start at `at` and on, before limit.
void CutRecords(RecordParser& parser, const Window& w, std::uint32_t at, std::uint32_t limit,
                Cut* cut) {
  while (at < limit) {
    const std::uint32_t start = at;
    parser.Begin(static_cast<std::uint32_t>(w.base + start));
    const RecordParser::Result result = parser.Continue(w, &at, cut->piece.get(), &cut->err);
    if (result == RecordParser::Result::kNeedMore || result == RecordParser::Result::kError) {
      cut->stop = result == RecordParser::Result::kError ? Cut::Stop::kError : Cut::Stop::kNeedMore;
      cut->end = start;
      return;
    }
    cut->items.push_back(parser.Last());
    cut->starts.push_back(start);
    cut->bytes.push_back(cut->bytes.back() + RecordBytes(parser.Last()));
    if (result == RecordParser::Result::kDataEnd) {
      cut->stop = Cut::Stop::kDataEnd;
      cut->end = at;
      return;
    }
  }
  cut->stop = Cut::Stop::kLimit;
  cut->end = at;
}

// Reads the data file window by window and hands the records to the sink.
class Splitter {
 public:
  Splitter(IndexWorkers& workers, FileRefNum data, const DelimiterSet& set,
           std::uint32_t pieceBytes, RecordSink* sink)
      : workers_(workers),
        data_(data),
        d_(set),
        sink_(sink),
        pieceBytes_(std::max<std::uint32_t>(pieceBytes, 1)),
        main_(d_) {
    // A window always holds the longest delimiter twice over, so that a token is decided in
    // it.
    buffer_.resize(std::max<std::size_t>(static_cast<std::size_t>(pieceBytes_) * workers.Count(),
                                         2 * kDelimiterTextSize));
    for (std::uint32_t i = 0; i < workers.Count(); ++i) {
      parsers_.emplace_back(std::make_unique<RecordParser>(d_));
    }
    cuts_.resize(workers.Count());
    fixes_.resize(workers.Count());
  }

  std::int16_t Run(bool skipBom) {
    std::uint32_t length = 0;
    if (FileGetEOF(data_, &length, nullptr, 0) == 0) sink_->Expect(length);
    std::int16_t err = Read();
    if (err != 0) return err;
    if (skipBom && HasUtf8Bom(buffer_.data(), buffer_.data() + held_)) at_ = 3;
    bool streaming = false;
    while (true) {
      const Window w = {buffer_.data(), held_, base_, atEnd_};
      bool done = false;
      if (streaming) {
        // A record longer than a window: its bytes go through window after window.
        Cut& cut = fixes_[0];
        const RecordParser::Result result = main_.Continue(w, &at_, cut.piece.get(), &err);
        if (result == RecordParser::Result::kError) return err;
        if (result != RecordParser::Result::kNeedMore) {
          cut.items.push_back(main_.Last());
          cut.bytes.push_back(RecordBytes(main_.Last()));
          runs_.clear();
          Hand(cut, 0, 1);
          err = sink_->Add(runs_);
          if (err != 0) return err;
          streaming = false;
          done = result == RecordParser::Result::kDataEnd;
        }
      } else {
        bool handed = false;
        err = CutWindow(w, &handed, &done);
        if (err != 0) return err;
        if (!done && !handed && at_ == 0 && held_ == buffer_.size()) {
          streaming = true;
          fixes_[0].Reset();
          main_.Begin(static_cast<std::uint32_t>(base_));
          continue;
        }
      }
      if (done) return 0;
      err = Read();
      if (err != 0) return err;
    }
  }

 private:
  // Keeps the bytes from at_ on at the buffer's start and fills the rest from the file.
  std::int16_t Read() {
    const std::uint32_t kept = held_ - at_;
    std::memmove(buffer_.data(), buffer_.data() + at_, kept);
    base_ += at_;
    held_ = kept;
    at_ = 0;
    if (atEnd_) return 0;
    const auto room = static_cast<std::int32_t>(buffer_.size() - held_);
    std::int32_t count = room;
    std::int16_t sys = 0;
    if (FileRead(data_, buffer_.data() + held_, &count, &sys, 0) != 0) return kScanReadErr;
    held_ += static_cast<std::uint32_t>(std::max<std::int32_t>(count, 0));
    if (count < room) atEnd_ = true;
    return 0;
  }

  // The limit of the last piece: records that start at the window's end are cut only when
  // the data ends there.
  std::uint32_t LastLimit(const Window& w) const { return w.atEnd ? w.held + 1 : w.held; }

  // Cuts the records of the window from at_, handing them over in order; at_ ends where the
  // first record not cut starts. *handed when any record was handed over, *done when the
  // data ended.
  std::int16_t CutWindow(const Window& w, bool* handed, bool* done) {
    const std::uint32_t span = w.held - at_;
    std::uint32_t pieces = std::clamp<std::uint32_t>(
        span / std::max<std::uint32_t>(pieceBytes_ / 4, 1), 1, workers_.Count());
    if (!d_.countable) pieces = 1;
    std::vector<std::uint32_t> bounds(pieces + 1);
    for (std::uint32_t k = 0; k < pieces; ++k) {
      bounds[k] = at_ + static_cast<std::uint32_t>(static_cast<std::uint64_t>(span) * k / pieces);
    }
    bounds[pieces] = w.held;
    const auto limit = [&](std::uint32_t k) {
      return k + 1 == pieces ? LastLimit(w) : bounds[k + 1];
    };

    // Whether each piece starts inside a qualified section: the parity of the qualifiers
    // before it in the window.
    std::vector<std::uint8_t> quoted(pieces, 0);
    if (pieces > 1 && d_.qualifier.length == 1) {
      std::vector<std::uint32_t> counts(pieces, 0);
      const unsigned char q = d_.qualifier.text[0];
      if (!workers_.Run(pieces, [&](std::uint32_t k) {
            counts[k] = CountByte(w.bytes + bounds[k], w.bytes + bounds[k + 1], q);
          })) {
        return kBufferedFileMemoryErr;
      }
      std::uint32_t before = 0;
      for (std::uint32_t k = 0; k < pieces; ++k) {
        quoted[k] = before & 1;
        before += counts[k];
      }
    }
    const bool ok = workers_.Run(pieces, [&](std::uint32_t k) {
      Cut& cut = cuts_[k];
      cut.Reset();
      const std::uint32_t start = k == 0 ? at_ : FirstRecordStart(d_, w, bounds[k], quoted[k]);
      if (start == kNoRecordStart || start >= limit(k)) {
        cut.stop = Cut::Stop::kNone;
        return;
      }
      CutRecords(*parsers_[k], w, start, limit(k), &cut);
    });
    if (!ok) return kBufferedFileMemoryErr;

    // The pieces joined in order, each from where the records before it end.
    runs_.clear();
    std::uint32_t position = at_;
    for (std::uint32_t k = 0; k < pieces; ++k) {
      Cut& cut = cuts_[k];
      Cut& fix = fixes_[k];
      fix.Reset();
      std::ptrdiff_t join = cut.JoinAt(position);
      const Cut* last = &cut;
      while (join < 0) {
        if (position >= limit(k)) break;
        // One record cut from the true place; then see whether the piece joins after it.
        CutRecords(main_, w, position, position + 1, &fix);
        if (fix.stop != Cut::Stop::kLimit) {
          last = &fix;
          break;
        }
        position = fix.end;
        join = cut.JoinAt(position);
      }
      Hand(fix, 0, fix.items.size());
      if (join >= 0) {
        Hand(cut, static_cast<std::size_t>(join), cut.items.size());
        position = cut.end;
      } else if (last == &fix) {
        position = fix.end;
      }
      const Cut::Stop stop = join >= 0 ? cut.stop : (last == &fix ? fix.stop : Cut::Stop::kLimit);
      // The records before a failing one go nowhere: the build ends with its error.
      if (stop == Cut::Stop::kError) return join >= 0 ? cut.err : fix.err;
      if (stop == Cut::Stop::kDataEnd) *done = true;
      if (stop == Cut::Stop::kDataEnd || stop == Cut::Stop::kNeedMore) break;
    }
    at_ = position;
    *handed = !runs_.empty();
    return runs_.empty() ? 0 : sink_->Add(runs_);
  }

  // Takes the records [from, to) of a cut into the runs to hand over.
  void Hand(const Cut& cut, std::size_t from, std::size_t to) {
    if (from >= to) return;
    runs_.push_back(
        {&cut.piece, cut.items.data() + from, to - from, cut.bytes[to] - cut.bytes[from]});
  }

  IndexWorkers& workers_;
  FileRefNum data_;
  Delimiters d_;
  RecordSink* sink_;
  std::uint32_t pieceBytes_;
  RecordParser main_;  // for the records cut on this thread
  std::vector<std::unique_ptr<RecordParser>> parsers_;
  std::vector<Cut> cuts_;
  std::vector<Cut> fixes_;
  std::vector<RecordRun> runs_;  // of the window, to hand over
  std::vector<unsigned char> buffer_;
  std::uint64_t base_ = 0;  // the file offset of the buffer's first byte
  std::uint32_t held_ = 0;
  std::uint32_t at_ = 0;  // where the next record starts
  bool atEnd_ = false;
};

}  // namespace

std::int16_t SplitRecords(IndexWorkers& workers, FileRefNum data, const DelimiterSet& delimiters,
                          bool skipBom, std::uint32_t pieceBytes, RecordSink* sink) {
  try {
    auto splitter = std::make_unique<Splitter>(workers, data, delimiters, pieceBytes, sink);
    return splitter->Run(skipBom);
  } catch (const std::bad_alloc&) {
    return kBufferedFileMemoryErr;
  }
}

std::vector<std::size_t> DivideAmongWorkers(std::size_t count, std::uint32_t workers,
                                            std::size_t least) {
  const std::size_t parts =
      std::clamp<std::size_t>(count / std::max<std::size_t>(least, 1), 1, workers);
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t i = 0; i <= parts; ++i) bounds[i] = count * i / parts;
  return bounds;
}
