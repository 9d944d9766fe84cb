/*
 * Turns typed record ranges such as "2,5-7" into lists of zero-based records and moves numbers
 * between the user's counting and those lists. Parsing fills a RecordList, reports the first error
 * in an alert and leaves either a plain from/to pair or a list for the caller. One remap table,
 * shared by the whole file, redirects positions to records: MapRecordNumber reads it, and the
 * counting and range test change their behaviour once it has entries. The remaining code writes
 * lists, ranges and remembered settings back as text. Numbers in texts count from 1, parsed list
 * entries from 0, and mapped numbers from RecordNumberBase, so each crossing needs its own shift.
 */
#include "data/record_range.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/messages.h"
#include "data/data_source.h"

namespace {

// Entries are zero-based records or kSkippedRecord, indexed by zero-based position. A count of 0
// means that no remapping is in force.
RecordList gRemapTable;

// Indexed by error code minus 1, so the order must follow the numeric values of the kRecordRange
// codes.
constexpr const char* kRangeErrorKeys[] = {
    "0x1B9E00kRARecordRangeEmptyErrorMsgKey",
    "0x1B9E00kRARecordRangeInvalidCharactersErrorMsgKey",
    "0x1B9E00kRARecordRangeIncompleteSequenceErrorMsgKey",
    "0x1B9E00kRARecordRangeOrderErrorMsgKey",
    "0x1B9E00kRARecordRangeInvalidNumberErrorMsgKey",
    "0x1B9E00kRARecordRangeDuplicateRecordsErrorMsgKey",
    "0x1B9E00kRARecordRangeNoRecordNumbersErrorMsgKey",
    "0x1B9E00kRARecordRangeRecordZeroErrorMsgKey",
};

// Grows the list's block so that it holds at least `count` entries.
bool Reserve(RecordList* list, std::uint64_t count) {
  const std::uint64_t capacity =
      list->entries ? GetPtrSize(list->entries) / sizeof(std::int32_t) : 0;
  if (count <= capacity) return true;
  // Doubling keeps repeated single appends cheap. A first append gets room for 16 entries, and the
  // 17th moves the list to 32.
  std::uint64_t wanted = std::max<std::uint64_t>({count, capacity * 2, 16});
  // The block size is passed as a signed 32-bit byte count, so at most 536870911 entries of 4
  // bytes fit.
  constexpr std::uint64_t kMaxEntries = std::numeric_limits<std::int32_t>::max() / 4;
  if (count > kMaxEntries) return false;
  wanted = std::min(wanted, kMaxEntries);
  auto* grown = static_cast<std::int32_t*>(NewPtr(static_cast<std::int32_t>(wanted * 4)));
  if (!grown) return false;
  CopyBytes(grown, list->entries, static_cast<std::int32_t>(list->count * 4));
  DisposePtr(list->entries);
  list->entries = grown;
  return true;
}

// The records a parse has appended so far, as disjoint spans, so that a long range is
// tested for duplicates without walking the list.
class RecordSpans {
 public:
  // The spans never overlap, so only the last one starting at or before `last` has to be checked.
  // With spans 0-4 and 9-9, a query for 5-8 looks at 0-4, whose end 4 lies before 5, and answers
  // false.
  bool ContainsAny(std::int64_t first, std::int64_t last) const {
    auto next = spans_.upper_bound(last);  // the first span that starts after `last`
    if (next == spans_.begin()) return false;
    return std::prev(next)->second >= first;
  }
  // Merges the new span with those it overlaps or touches, which keeps the map disjoint and small.
  // Adding 5-5 to 0-4 and 6-9 leaves the single span 0-9.
  void Add(std::int64_t first, std::int64_t last) {
    // Searching from last + 1 also finds a span that begins right behind the new one.
    auto it = spans_.upper_bound(last + 1);
    while (it != spans_.begin()) {
      auto before = std::prev(it);
      if (before->second + 1 < first) break;
      first = std::min(first, before->first);
      last = std::max(last, before->second);
      it = spans_.erase(before);
    }
    spans_[first] = last;
  }

 private:
  std::map<std::int64_t, std::int64_t> spans_;  // first -> last
};

// The bounds are one-based, as typed, unlike the list entries. The start values let the first
// number read replace both.
struct ParsedRange {
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t highest = 0;
  bool hadComma = false;
};

bool IsBlank(char16_t c) {
  return c == u' ';
}

// The host's number conversion of a piece; false when it holds no number.
bool ReadNumber(const PMString& piece, std::int64_t* number) {
  bool ok = false;
  *number = piece.GetAsNumber(&ok);
  return ok;
}

// The parse proper, without the alert. The list is emptied first and keeps what was
// appended before an error.
std::int16_t Parse(const PMString& text, RecordList* list, ParsedRange* parsed) {
  list->count = 0;
  if (text.empty()) return kRecordRangeEmpty;

  bool anyDigit = false;
  for (char16_t c : text.Text()) {
    if (c >= u'0' && c <= u'9') {
      anyDigit = true;
    } else if (c == u',') {
      parsed->hadComma = true;
    } else if (!IsBlank(c) && c != u'-') {
      return kRecordRangeInvalidCharacters;
    }
  }
  // Reached by texts made only of blanks, commas and dashes.
  if (!anyDigit) return kRecordRangeNoRecordNumbers;

  const std::u16string& all = text.Text();
  std::size_t begin = 0;
  std::size_t end = all.size();
  while (begin < end && IsBlank(all[begin])) ++begin;
  while (end > begin && IsBlank(all[end - 1])) --end;

  RecordSpans spans;
  std::size_t at = begin;
  while (at <= end) {
    std::size_t comma = all.find(u',', at);
    if (comma == std::u16string::npos || comma > end) comma = end;
    const PMString piece(all.substr(at, comma - at));
    // The last piece sets `comma` to `end`, so this step moves past `end` and finishes the loop.
    at = comma + 1;
    // Doubled, leading and trailing commas are tolerated: "1,,2" reads like "1,2". The comma still
    // counts in hadComma, so "5," is treated as a list.
    if (piece.empty()) continue;

    const std::int32_t dash = piece.IndexOf(u'-');
    if (dash < 0) {
      std::int64_t n = 0;
      if (!ReadNumber(piece, &n)) return kRecordRangeInvalidNumber;
      if (n == 0) return kRecordRangeRecordZero;
      const std::int64_t record = n - 1;
      // Tested before the order, so "5,5" is reported as a duplicate and "5,3" as an order error.
      if (spans.ContainsAny(record, record)) return kRecordRangeDuplicateRecords;
      if (list->count > 0 && record < list->entries[list->count - 1]) return kRecordRangeOrder;
      if (!AppendRecordListEntry(list, static_cast<std::int32_t>(record))) {
        return kRecordRangeInvalidNumber;
      }
      spans.Add(record, record);
      parsed->lowest = std::min(parsed->lowest, n);
      parsed->highest = std::max(parsed->highest, n);
      continue;
    }

    // Rejects "-5", "5-" and "1-2-3". Past this point there is exactly one dash, with text on both
    // sides.
    if (dash == 0 || dash == piece.CharCount() - 1 || piece.IndexOf(u'-', dash + 1) >= 0) {
      return kRecordRangeIncompleteSequence;
    }
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (!ReadNumber(piece.Substring(0, dash), &a) || !ReadNumber(piece.Substring(dash + 1), &b)) {
      return kRecordRangeInvalidNumber;
    }
    if (b < a) return kRecordRangeOrder;
    if (a == 0 || b == 0) return kRecordRangeRecordZero;
    if (spans.ContainsAny(a - 1, b - 1)) return kRecordRangeDuplicateRecords;
    // Records that no list can hold make a range as bad as one that is no number.
    if (!Reserve(list, list->count + static_cast<std::uint64_t>(b - a + 1))) {
      return kRecordRangeInvalidNumber;
    }
    // Room for the whole range is already reserved, so entries are written directly. "3-5" appends
    // 2, 3 and 4.
    for (std::int64_t record = a - 1; record <= b - 1; ++record) {
      list->entries[list->count++] = static_cast<std::int32_t>(record);
    }
    spans.Add(a - 1, b - 1);
    parsed->lowest = std::min(parsed->lowest, a);
    parsed->highest = std::max(parsed->highest, b);
  }
  return 0;
}

// The parse with its alert, into the given list or a private one.
std::int16_t ParseShowingErrors(const PMString& text, RecordList* list, ParsedRange* parsed) {
  const std::int16_t error = Parse(text, list, parsed);
  if (const char* key = RecordRangeErrorKey(error)) VORAErrorAlertKey(key);
  return error;
}

PMString Translated(const char* key) {
  // The key is translated while the string is built. Clearing the flag afterwards marks the result
  // as finished text, not as another key to look up.
  PMString text(key, PMString::kTranslateDuringCall);
  text.SetTranslatable(false);
  return text;
}

PMString Number(std::int64_t value) {
  PMString text;
  text.AppendNumber(value);
  text.SetTranslatable(false);
  return text;
}

// Leaves inUse out of the comparison, as it describes the slot and not the setting.
bool SameSetting(const RecordRangePreset& a, const RecordRangePreset& b) {
  return a.from == b.from && a.to == b.to && a.modeNumber == b.modeNumber &&
         a.rangeOption == b.rangeOption && a.rangeMode == b.rangeMode;
}

}  // namespace

// --- Record lists and the remap table --------------------------------------------------------

RecordList& RecordRemapTable() {
  return gRemapTable;
}

// Gives the block back. Setting only the count to 0, as Parse does, keeps the block for reuse.
void ClearRecordList(RecordList* list) {
  DisposePtr(list->entries);
  list->entries = nullptr;
  list->count = 0;
}

bool AppendRecordListEntry(RecordList* list, std::int32_t entry) {
  if (!Reserve(list, static_cast<std::uint64_t>(list->count) + 1)) return false;
  list->entries[list->count++] = entry;
  return true;
}

// --- Range texts ---------------------------------------------------------------------------

const char* RecordRangeErrorKey(std::int16_t error) {
  if (error < kRecordRangeEmpty || error > kRecordRangeRecordZero) return nullptr;
  return kRangeErrorKeys[error - 1];
}

// With a comma or listFlag, from and to become positions in the list: "2,5-7" gives the list 1, 4,
// 5, 6 with from 1 and to 4. Otherwise they are the typed numbers, and "5-7" gives 5 and 7 with an
// empty list. On an error both stay untouched, the alert has been shown, and a given list may hold
// the entries read before the error.
std::int16_t VORAParseRecordRange(const PMString& text, std::int32_t* from, std::int32_t* to,
                                  RecordList* list, std::uint16_t listFlag) {
  RecordList own;
  RecordList* target = list ? list : &own;
  ParsedRange parsed;
  const std::int16_t error = ParseShowingErrors(text, target, &parsed);
  if (error == 0) {
    if (parsed.hadComma || listFlag) {
      *from = 1;
      *to = static_cast<std::int32_t>(target->count);
    } else {
      target->count = 0;
      *from = static_cast<std::int32_t>(parsed.lowest);
      *to = static_cast<std::int32_t>(parsed.highest);
    }
  }
  // Frees the private list on success and on error alike; a list passed in remains the caller's to
  // clear.
  ClearRecordList(&own);
  return error;
}

std::uint32_t RecordNumberBase() {
  return Prefs().recordBaseOne ? 1 : 0;
}

// With base 1 and a table of 4, 0, 9, record 2 is position 1, holds 0 and becomes 1. Record 4 lies
// past the table and keeps its number, as do negative records and every record while the table is
// empty.
std::int32_t MapRecordNumber(std::int32_t record, std::uint32_t base) {
  const RecordList& table = gRemapTable;
  if (table.count == 0 || record < 0) return record;
  const std::int64_t position = static_cast<std::int64_t>(record) - base;
  if (position < 0 || position >= table.count) return record;
  const std::int32_t entry = table.entries[position];
  // Returned before the base is added, which would otherwise shift the marker to a different
  // value.
  if (entry == kSkippedRecord) return kSkippedRecord;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(entry) + base);
}

// An incoming error is passed through, and the outputs are written only on success. With 10
// records and firstRecord 3, recordCount becomes 7; with 12 it becomes 0. A filled remap table
// sets toProcess to its own count, whatever firstRecord is.
std::int16_t CountRecordsToProcess(OpenSourceRecord* source, std::uint32_t firstRecord,
                                   std::uint32_t* toProcess, std::uint32_t* recordCount,
                                   std::int16_t err) {
  if (err) return err;
  if (!toProcess || !recordCount) return 0;
  std::uint32_t count = 0;
  err = CountSourceRecords(source, 1, &count, err);
  if (err) return err;
  // A first record past the data leaves nothing to process rather than wrapping around.
  *recordCount = count > firstRecord ? count - firstRecord : 0;
  *toProcess = gRemapTable.count != 0 ? gRemapTable.count : *recordCount;
  return 0;
}

// Works from the end and stops at the first entry below recordCount. A list of 0, 4, 11, 12 with
// 10 records loses two entries and answers 2.
std::uint32_t TrimRecordList(RecordList* list, std::uint32_t recordCount) {
  std::uint32_t removed = 0;
  while (list->count > 0 &&
         static_cast<std::uint32_t>(list->entries[list->count - 1]) >= recordCount) {
    --list->count;
    ++removed;
  }
  return removed;
}

// Entries are written as stored, without a shift to one-based numbers. Runs of three or more are
// joined by a dash: 4, 5, 6, 9 gives "4-6,9", while 4, 5 gives "4,5".
void RecordListToText(const RecordList& list, PMString& out) {
  out.clear();
  std::uint32_t i = 0;
  while (i < list.count) {
    std::uint32_t last = i;
    // The comparison is made in 64 bits because adding 1 to the largest 32-bit entry would
    // overflow.
    while (last + 1 < list.count && static_cast<std::int64_t>(list.entries[last + 1]) ==
                                        static_cast<std::int64_t>(list.entries[last]) + 1) {
      ++last;
    }
    if (!out.empty()) out.Append(u',');
    if (last - i + 1 >= 3) {
      out.AppendNumber(list.entries[i]);
      out.Append(u'-');
      out.AppendNumber(list.entries[last]);
      i = last + 1;
    } else {
      out.AppendNumber(list.entries[i]);
      ++i;
    }
  }
}

// Answers 1 when the range passes and 0 when it does not or the text fails to parse, in which case
// the alert has been shown. Without a remap table only the lowest and highest listed numbers
// count.
std::int16_t TestRangeAgainstRecordList(const PMString& text, std::int32_t from, std::int32_t to) {
  const bool remapped = gRemapTable.count != 0;
  RecordList list;
  ParsedRange parsed;
  const std::int16_t error = ParseShowingErrors(text, &list, &parsed);
  // Copied so that the list's block can be freed once, ahead of all the returns below.
  std::vector<std::int32_t> listed(list.entries, list.entries + list.count);
  ClearRecordList(&list);
  if (error != 0) return 0;
  if (!remapped) return from >= parsed.lowest && to <= parsed.highest ? 1 : 0;
  if (from > to) return 1;

  // The binary search needs ascending order, which parsing does not guarantee: "5,1-3" gives 4, 0,
  // 1, 2.
  std::sort(listed.begin(), listed.end());
  const std::uint32_t base = RecordNumberBase();
  // Every position must reach a record the text lists; positions past the table keep
  // their number, so the walk ends at the first one the list does not hold.
  for (std::int64_t position = from; position <= to; ++position) {
    const std::int32_t mapped = MapRecordNumber(static_cast<std::int32_t>(position), base);
    if (mapped == kSkippedRecord) return 0;
    // The mapped number counts from the base; the text's numbers count from 1 and its
    // list from 0.
    const std::int64_t record = static_cast<std::int64_t>(mapped) - base;
    // A cheap test against the one-based bounds before the search; record 4 is compared as 5.
    if (record + 1 < parsed.lowest || record + 1 > parsed.highest) return 0;
    if (!std::binary_search(listed.begin(), listed.end(), record)) return 0;
  }
  return 1;
}

void GetRecordRangeText(PMString& out) {
  out.clear();
  out.SetTranslatable(false);
  const PrefsBlock& prefs = Prefs();
  if (prefs.useCustomRange == 0) {
    out.AppendNumber(Globals().requestedFrom);
    out.Append(u'-');
    out.AppendNumber(Globals().requestedTo);
    return;
  }
  // The length is bounded by the array, so a text that fills it without a terminator is not read
  // past its end.
  const std::size_t length = strnlen(prefs.customRangeText, sizeof(prefs.customRangeText));
  out.SetUtf8(std::string_view(prefs.customRangeText, length));
}

// --- Remembered range settings ---------------------------------------------------------------

void RememberRecordRangePreset(const RecordRangePreset& setting, PrefsBlock& prefs) {
  RecordRangePreset* slots = prefs.recordRangePresets;
  int match = 0;
  while (match < kRecordRangePresetCount && !SameSetting(slots[match], setting)) ++match;
  if (match > 0) {
    // Copied before the move, which overwrites the matching slot.
    const RecordRangePreset front = match < kRecordRangePresetCount ? slots[match] : setting;
    const int moved = match < kRecordRangePresetCount ? match : kRecordRangePresetCount - 1;
    std::memmove(slots + 1, slots, moved * sizeof(RecordRangePreset));
    slots[0] = front;
  }
  slots[0].inUse = 1;
}

// False means there is nothing to show: the slot is out of range, not in use, or has a range mode
// that DescribeRecordRange does not know.
bool DescribeRecordRangePreset(std::int32_t slot, PMString& out, const PrefsBlock& prefs) {
  out.clear();
  if (slot < 0 || slot >= kRecordRangePresetCount) return false;
  const RecordRangePreset& preset = prefs.recordRangePresets[slot];
  if (!preset.inUse) return false;
  DescribeRecordRange(preset, out);
  return !out.empty();
}

void DescribeRecordRange(const RecordRangePreset& setting, PMString& out) {
  out.clear();
  out.SetTranslatable(false);
  const char* modeKey = nullptr;
  switch (setting.rangeMode) {
    case 0:
    case 1:
      modeKey = "0x1B9E00kVORARecordRangeStepBy";
      break;
    case 3:
      modeKey = "0x1B9E00kVORARecordRangeCutAndStack";
      break;
    case 4:
      modeKey = "0x1B9E00kVORARecordRangeStackRange";
      break;
    case 5:
      modeKey = "0x1B9E00kVORARecordRangeStackSubset";
      break;
    case 6:
      modeKey = "0x1B9E00kVORARecordRangeLabelSort";
      break;
    default:
      // Leaves the text empty, which DescribeRecordRangePreset relies on; the mode is therefore
      // settled before anything is appended.
      return;
  }

  // From and to both 0 stand for all records.
  if (setting.from != 0 || setting.to != 0) {
    PMString range = Translated("0x1B9E00kVORARecordRangeFromTo");
    const PMString from = Number(setting.from);
    const PMString to = Number(setting.to);
    VORAReplaceMessageArgs(range, &from, &to, nullptr);
    out.Append(range);
  } else {
    out.Append(Translated("0x1B9E00kVORARecordRangeAllRecords"));
  }

  PMString mode = Translated(modeKey);
  // Only the step-by text takes a number, so modeNumber does not show in the other modes.
  if (setting.rangeMode == 0 || setting.rangeMode == 1) {
    const PMString step = Number(setting.modeNumber);
    VORAReplaceMessageArgs(mode, &step, nullptr, nullptr);
  }
  out.Append(mode);

  out.Append(Translated(setting.rangeOption ? "0x1B9E00kVORARecordRangeSkipFirstRecord"
                                            : "0x1B9E00kVORARecordRangeIncludeFirstRecord"));
}
