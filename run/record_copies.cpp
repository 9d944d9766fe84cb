/*
 * Rebuilds the run's record list, the one RecordRemapTable returns, and gathers copy counts from a
 * fixed number or a record's field. Duplication and the label sort first turn an empty list into
 * the requested range, then build the new order in a NewList and install it. Installing also
 * rewrites the requested range in Globals as list positions, so VORACollectGroupCopies counts
 * positions when it runs afterwards. VORAReadCopiesControlFrame changes no list; it reads a frame
 * into the number, field name and sequence that VORACollectGroupCopies takes as parameters.
 */
#include "run/record_copies.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/graphic_helper.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/pstring.h"
#include "core/record_fetch.h"
#include "data/record_range.h"
#include "host/db/database.h"
#include "host/text/text_model.h"
#include "links/link_record.h"
#include "run/api_link_ops.h"
#include "run/run_checks.h"
#include "run/run_state.h"

namespace {

constexpr const char* kDuplicationInvalidDataKey =
    "0x1B9E00kVORARecordDuplicationInvalidDataErrorKey";
constexpr const char* kControlFrameInvalidDataKey =
    "0x1B9E00kVORAControlFrameCopiesInvalidDataErrorKey";
constexpr std::size_t kLabelSortDefaultsOffset = 26116;
constexpr std::uint16_t kMissingSubRecordState = 65535;
constexpr std::int32_t kBadCopiesDataError = 196;

// A list under construction; it replaces the run's record list only once complete.
class NewList {
 public:
  NewList() = default;
  ~NewList() { ClearRecordList(&list_); }
  // Two owners of the same entries would both clear them on destruction.
  NewList(const NewList&) = delete;
  NewList& operator=(const NewList&) = delete;

  bool Append(std::int32_t entry) { return AppendRecordListEntry(&list_, entry); }
  std::uint32_t Count() const { return list_.count; }
  // Hands the list over as the run's record list; the requested range and the record count
  // become its size, as a list position is what the run then counts.
  void Install() {
    RecordList& table = RecordRemapTable();
    // Clearing comes before the assignment, which overwrites the table's hold on its old entries.
    ClearRecordList(&table);
    table = list_;
    // The table owns the entries now; emptying list_ keeps the destructor from clearing them under
    // it.
    list_ = RecordList{};
    Globals().requestedFrom = 1;
    Globals().requestedTo = static_cast<std::int32_t>(table.count);
    GetRunState().recordCount = static_cast<std::int32_t>(table.count);
  }

 private:
  RecordList list_;
};

// An empty record list stands for the requested range: it is filled with it first.
void FillFromRequestedRange() {
  RecordList& table = RecordRemapTable();
  if (table.count != 0) return;
  NewList list;
  // Entries count records from 0 while the range counts from 1: a request for 5 to 7 becomes
  // entries 4, 5, 6, and Install then sets the range to 1 to 3. A failed append leaves the run's
  // list empty and the range as it was.
  for (std::int32_t r = Globals().requestedFrom; r <= Globals().requestedTo; ++r) {
    if (r >= 1 && !list.Append(r - 1)) return;
  }
  list.Install();
}

void AlertBadCopies(const char* key, const PMString& field, std::int32_t position) {
  PMString record;
  record.AppendNumber(static_cast<std::int64_t>(MapRecordNumber(position, 0)) + 1);
  VORAErrorAlertKeyArgs(key, &field, &record, nullptr);
}

}  // namespace

std::vector<std::uint32_t>& GroupCopiesList() {
  static std::vector<std::uint32_t> list;
  return list;
}

std::int32_t VORADuplicateRecords(RecordDefinition* definition, OpenSourceRecord* source,
                                  std::int32_t copies, const PMString& copiesField) {
  // One copy changes nothing, so an empty list stays empty here and the requested range keeps its
  // record numbers.
  if (copies == 1) return 0;
  FillFromRequestedRange();
  const RecordList& table = RecordRemapTable();
  if (copies < 1 && (copiesField.IsEmpty() || !definition || !source)) return 1;
  NewList list;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    std::int32_t times = copies;
    if (copies < 1) {
      std::uint16_t state = 0;
      // The fetch and the alert both get the list position i, not the entry stored there; the
      // alert maps it to a record number itself.
      if (FetchLinkDataByNameForRecord(
              definition, source, copiesField, static_cast<std::int32_t>(i),
              static_cast<std::uint16_t>(GetRunState().headerOffset), &times, &state) != 0) {
        AlertBadCopies(kDuplicationInvalidDataKey, copiesField, static_cast<std::int32_t>(i));
        return 1;
      }
    }
    // Copies stay next to each other: entries 4 and 5 with field values 2 and 3 become 4, 4, 5, 5,
    // 5, and the installed range is 1 to 5.
    for (std::int32_t k = 0; k < times; ++k) {
      if (!list.Append(table.entries[i])) return 1;
    }
  }
  list.Install();
  return 0;
}

std::int32_t VORACollectGroupCopies(RecordDefinition* definition, OpenSourceRecord* source,
                                    std::int32_t rangeMode, std::int32_t copies,
                                    const PMString& fieldName, std::uint32_t sequence) {
  const EngineGlobals& globals = Globals();
  const std::int64_t from = globals.requestedFrom;
  const std::int64_t to = globals.requestedTo;
  // The floor of 1 keeps the division below defined.
  std::int64_t perPage = std::max<std::int64_t>(globals.requestedRecordsPerPage, 1);
  // Direct mode steps through the range a page's records at a time; the stacked and step
  // modes count the page groups that the range fills.
  const bool direct = rangeMode == 1;
  // Rounds up, so a partly filled group counts: records 1 to 10 at 4 a page give (4 + 10 - 1) / 4
  // = 3 groups.
  const std::int64_t groups = (perPage + to - from) / perPage;
  const std::int64_t step = direct ? perPage : 1;
  // The stacked and step modes count their groups from the range's start.
  const std::int64_t end = direct ? to : from - 1 + groups;
  std::int64_t offset = -1;
  if (direct) {
    // The sequence picks the record within each page: for records 1 to 10 at 4 a page, sequence 2
    // reads positions 1, 5 and 9.
    offset = sequence;
  } else if (rangeMode >= 3 && rangeMode <= 5) {
    // Each sequence owns a block of as many neighbouring positions as there are groups: with 3
    // groups from record 1, sequence 2 gives offset 4 and positions 3, 4 and 5.
    offset = groups * (static_cast<std::int64_t>(sequence) - 1) + 1;
  }
  if (copies < 1 && (fieldName.IsEmpty() || !definition || !source)) return 1;
  // Counts are appended to what the list holds, and those gathered before a failing record stay in
  // it.
  std::vector<std::uint32_t>& list = GroupCopiesList();
  for (std::int64_t counter = from - 1; counter < end; counter += step) {
    if (copies >= 1) {
      list.push_back(static_cast<std::uint32_t>(copies));
      continue;
    }
    const auto position = static_cast<std::int32_t>(offset + counter - 1);
    std::int32_t number = 0;
    std::uint16_t state = 0;
    if (FetchLinkDataByNameForRecord(definition, source, fieldName, position,
                                     static_cast<std::uint16_t>(GetRunState().headerOffset),
                                     &number, &state) != 0) {
      if (state == kMissingSubRecordState) {
        VORAErrorAlert(nullptr, kBadCopiesDataError);
      } else {
        AlertBadCopies(globals.duplicateFromControlFrame ? kDuplicationInvalidDataKey
                                                         : kControlFrameInvalidDataKey,
                       fieldName, position);
      }
      return 1;
    }
    list.push_back(static_cast<std::uint32_t>(number));
  }
  return 0;
}

namespace {

constexpr const char* kMultipleLinksKey =
    "0x1B9E00kVORAControlFrameCopiesMultipleVariableLinksErrorKey";
constexpr const char* kLinkAndStaticTextKey =
    "0x1B9E00kVORAControlFrameCopiesBothLinkAndStaticTextError";
constexpr const char* kLinkWithRuleKey = "0x1B9E00kVORAControlFrameCopiesRuleErrorKey";
constexpr const char* kInvalidNumberKey = "0x1B9E00kVORAControlFrameCopiesInvalidNumberErrorKey";

struct StoryLink {
  dbLinkRec link;
  std::int32_t length = 0;
};

// The first text links of the frame's story (at most two), with the length of the first,
// each looked for from the end of the one before, past the selection.
std::vector<StoryLink> FirstStoryLinks(const UIDRef& frame) {
  std::vector<StoryLink> found;
  std::int32_t position = 0;
  const std::uint8_t forward = 0;
  const std::uint8_t noSelection = 0;
  // Two are enough, as the caller only tells none, one and several apart.
  while (found.size() < 2) {
    StoryLink entry;
    ClearLinkRecord(&entry.link);
    std::int32_t start = 0;
    std::int32_t end = 0;
    ApiTextLinkQuery query;
    query.reference = &frame;
    query.position = &position;
    query.direction = &forward;
    query.useSelection = &noSelection;
    ApiTextLinkOutputs out;
    // The outputs point into entry, so the call fills the link in place and entry may be stored
    // only afterwards.
    out.link.extractionRecord = entry.link.extractionRecord;
    out.link.key = entry.link.key;
    out.link.ruleName = entry.link.ruleName;
    out.start = &start;
    out.end = &end;
    if (VORAApiGetTextLink(query, out) != 0) break;
    entry.link.status = kLinkStatusRead;
    entry.length = end - start;
    found.push_back(entry);
    position = end;
  }
  return found;
}

// The whole text as a number of copies; false when it is not wholly one.
bool ReadCopiesNumber(const PMString& text, std::uint32_t* copies) {
  const std::string digits = text.GetUtf8String();
  // Only surrounding white space is dropped: "12" with a trailing return reads as 12, while "1 2"
  // fails.
  std::size_t begin = digits.find_first_not_of(" \t\r\n");
  std::size_t end = digits.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  std::uint64_t value = 0;
  for (std::size_t i = begin; i <= end; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    // Testing after each digit keeps value far from wrapping 64 bits; 4294967295 passes,
    // 4294967296 fails.
    if (value > 0xFFFFFFFFu) return false;
  }
  *copies = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

std::int32_t VORAReadCopiesControlFrame(const UIDRef* frameRef, std::uint32_t* copies,
                                        PMString* fieldName, std::uint32_t* sequence) {
  // A refusal here leaves the outputs untouched; a later one leaves them at 0, an empty name and
  // 1.
  if (!Globals().copiesControlFrameFlag || !frameRef || !copies || !fieldName || !sequence)
    return 1;
  *copies = 0;
  fieldName->clear();
  *sequence = 1;
  std::uint8_t hasLinks = 0;
  VORADocumentHasLinks(frameRef, &hasLinks);
  UIDRef story;
  GetFrameStoryRef(&story, *frameRef, false, nullptr);
  InterfacePtr<ITextModel> model =
      story.GetDataBase() ? InstantiateUID<ITextModel>(story) : InterfacePtr<ITextModel>();
  if (hasLinks) {
    dbLinkRec link;
    ClearLinkRecord(&link);
    const std::vector<StoryLink> links = FirstStoryLinks(*frameRef);
    if (links.empty()) {
      // The text holds no link, so the frame itself must carry one that names a field.
      if (GetPageItemLinkRecord(*frameRef, &link) != 0 || link.extractionRecord[0] == 0) return 1;
    } else {
      if (links.size() > 1) {
        VORAErrorAlertKey(kMultipleLinksKey);
        return 1;
      }
      // The story's text less its final character is the link's text alone.
      if (links[0].length < model->TotalLength() - 1) {
        // A link of 8 characters in a story of 12 ends here, as 8 < 11; in a story of 9 it is the
        // whole text.
        VORAErrorAlertKey(kLinkAndStaticTextKey);
        return 1;
      }
      link = links[0].link;
    }
    if (link.ruleName[0] != 0) {
      VORAErrorAlertKey(kLinkWithRuleKey);
      return 1;
    }
    *fieldName = PMString(std::string_view(reinterpret_cast<const char*>(link.extractionRecord + 1),
                                           link.extractionRecord[0]));
    std::int32_t key = 0;
    PStringToNum(link.key, &key);
    *sequence = static_cast<std::uint32_t>(key);
    return 0;
  }
  PMString text;
  GetFrameStoryText(*frameRef, &text, 0, 0);
  if (!ReadCopiesNumber(text, copies)) {
    VORAErrorAlertKey(kInvalidNumberKey);
    return 1;
  }
  return 0;
}

void VORASortRecordsForLabels(const LabelSortSettings* settings) {
  LabelSortSettings defaults{};
  if (!settings) {
    std::memcpy(&defaults, PrefsBlockBytes() + kLabelSortDefaultsOffset, sizeof defaults);
    settings = &defaults;
  }
  // A sheet needs a column and a row; any other setting would divide by nothing.
  if (settings->columns < 1 || settings->rows < 1) return;
  FillFromRequestedRange();
  const RecordList& table = RecordRemapTable();
  const std::int64_t cols = settings->columns;
  const std::int64_t rows = settings->rows;
  const std::int64_t n = table.count;
  const std::int64_t cells = cols * rows;
  // Ten records on sheets of 2 columns and 3 rows make 6 cells, 2 sheets and 2 blanks; the
  // examples below use these numbers, with entries 0 to 9.
  const std::int64_t sheets = (n + cells - 1) / cells;
  const std::int64_t pad = sheets * cells - n;
  const bool byRow = settings->order != 0;
  const bool padLast = settings->padOnLastSheet != 0;

  std::vector<std::int64_t> padAt;
  const auto take = [&](std::int64_t position) {
    if (static_cast<std::int64_t>(padAt.size()) < pad) padAt.push_back(position);
  };
  // Outer and inner run from their last value down; the position formula picks the cell.
  const auto collect = [&](std::int64_t outerCount, std::int64_t innerCount, auto position) {
    for (std::int64_t o = outerCount - 1; o >= 0; --o) {
      for (std::int64_t i = innerCount - 1; i >= 0; --i) take(position(o, i));
    }
  };
  if (pad > 0) {
    if (byRow && !padLast) {
      // Blanks fill the bottom row, from the last sheet back: positions 11 and 10.
      collect(sheets, cols, [&](auto s, auto c) { return ((rows - 1) * sheets + s) * cols + c; });
    } else if (!byRow && !padLast) {
      collect(sheets, rows, [&](auto s, auto r) { return ((cols - 1) * sheets + s) * rows + r; });
    } else if (byRow) {
      // Blanks stay on the last sheet, filling its last column from the bottom up: positions 11
      // and 7. Fewer blanks than cells are ever needed, so they fit there.
      collect(cols, rows, [&](auto c, auto r) { return (r * sheets + sheets - 1) * cols + c; });
    } else {
      collect(rows, cols, [&](auto r, auto c) { return (c * sheets + sheets - 1) * rows + r; });
    }
    std::sort(padAt.begin(), padAt.end());
  }
  std::vector<std::int32_t> padded(table.entries, table.entries + n);
  // Positions are those of the finished layout, so they must go in ascending: a later insert in
  // front of an earlier one would shift it. The clamp keeps the insert inside a list still shorter
  // than the position.
  for (std::int64_t position : padAt) {
    padded.insert(padded.begin() + std::min<std::int64_t>(position, padded.size()), kSkippedRecord);
  }
  // Swapping rows and columns here lets one formula serve both orders.
  const std::int64_t lines = byRow ? rows : cols;
  const std::int64_t across = byRow ? cols : rows;
  NewList list;
  for (std::int64_t si = 0; si < sheets; ++si) {
    // Lines keep their order in reverse: by row with the blanks at 10 and 11, the result starts 3,
    // 2, 7, 6, then two blanks, then 1, 0, 5, 4, 9, 8.
    const std::int64_t s = settings->reverse ? sheets - 1 - si : si;
    for (std::int64_t line = 0; line < lines; ++line) {
      for (std::int64_t ai = 0; ai < across; ++ai) {
        // Reverse runs the sheets and, within a line, the cells from the last one back.
        const std::int64_t a = settings->reverse ? across - 1 - ai : ai;
        // The padded list holds the first line of every sheet, then the second, and so on: sheet 1
        // takes positions 0, 1, 4, 5, 8, 9 and sheet 2 takes 2, 3, 6, 7, 10, 11.
        const std::int64_t at = (line * sheets + s) * across + a;
        // The bottom line can offer too few places: one record on a 2 by 3 sheet needs 5 blanks
        // but gets 2, so padded ends at 3 entries and the other cells count as skipped.
        const std::int32_t entry =
            at < static_cast<std::int64_t>(padded.size()) ? padded[at] : kSkippedRecord;
        if (!list.Append(entry)) return;
      }
    }
  }
  // Install resets the range's start to 1; the earlier start is put back, while its end and the
  // record count keep the padded size.
  const std::int32_t from = Globals().requestedFrom;
  list.Install();
  Globals().requestedFrom = from;
}
