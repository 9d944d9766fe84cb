/*
 * Cuts a story range or a table's grid area into rows of cell ranges, then tags cell text with
 * links whose keys come from the text or the links of cells. A caller builds the table with one of
 * two builders, hands it to ApplyLinkSequence, which picks a tagger by mode, and releases it with
 * FreeCellRangeTable. The ranges are plain story positions, so the text must not shift between
 * building and applying. The taggers share one Tagger, which reads existing links and applies new
 * ones. Preferences steer key derivation, key merging and value trimming.
 */
#include "links/link_sequences.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/pstring.h"
#include "host/object/interface_ptr.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "links/suite_text.h"

namespace {

constexpr const char* kSequenceFailedKey = "0x1B9B00kVORAErrorInsertSequenceFailed";
constexpr const char* kApplyFailedKey = "0x1B9B00kVORAErrorApplySequenceFailed";
constexpr const char* kRowNoPlaceholdersKey = "0x1B9E00kVORAErrorAuxKeyRowTaggerNoPlaceholders";
constexpr const char* kRowNoUnassignedKey = "0x1B9E00kVORAErrorAuxKeyRowTaggerNoUnassignedCells";
constexpr const char* kColNoPlaceholdersKey = "0x1B9E00kVORAErrorAuxKeyColTaggerNoPlaceholders";
constexpr const char* kColNoUnassignedKey = "0x1B9E00kVORAErrorAuxKeyColTaggerNoUnassignedCells";

// The comma key list's room.
constexpr std::size_t kKeyListCapacity = 65536;
// The derivation's working string and the longest key text a row may give.
constexpr std::size_t kWorkingMax = 255;
// Counted in UTF-8 bytes, not characters. ParseKeyList stops at a longer item, and AppendKeyToList
// ends its search for duplicates there.
constexpr std::size_t kListItemMax = 64;
constexpr std::size_t kAffixItems = 32;
constexpr std::size_t kAffixItemMax = 15;

bool IsLineEnd(char16_t c) {
  return c == u'\r' || c == u'\n';
}
bool IsCellBreak(char16_t c) {
  return c == u'\t' || c == 8;
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
// ASCII only: the UTF-8 bytes of an accented letter fail the test, so the letters-only preference
// drops them from a key.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::u16string TrimmedChars(std::u16string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsWhiteSpaceChar(text[first])) ++first;
  while (last > first && IsWhiteSpaceChar(text[last - 1])) --last;
  return std::u16string(text.substr(first, last - first));
}

// Removes every "<xxxx>" code, also those that form once a code inside them is gone.
std::u16string WithoutAngleCodes(std::u16string text) {
  for (std::size_t i = 0; i + 6 <= text.size();) {
    if (text[i] == u'<' && text[i + 5] == u'>') {
      text.erase(i, 6);
      // A '<' up to five places before the gap may now face a '>', so the scan steps back that
      // far: "<ab<wxyz>cd>" first becomes "<abcd>" and then the empty string.
      i = i >= 5 ? i - 5 : 0;
    } else {
      ++i;
    }
  }
  return text;
}

std::string Utf8(const std::u16string& text) {
  return PMString(text).GetUtf8String();
}

std::string PText(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The comma list of a key preference: blanks dropped, at most 32 items of their first 15
// characters.
std::vector<std::string> AffixItems(const unsigned char* list) {
  std::vector<std::string> items;
  std::string item;
  // The added comma closes the last item through the same branch as the others. "ab, ,c d" gives
  // "ab" and "cd": blanks go even inside an item, and an item left empty is not kept.
  const std::string text = PText(list) + ",";
  for (char c : text) {
    if (c == ',') {
      if (!item.empty() && items.size() < kAffixItems)
        items.push_back(item.substr(0, kAffixItemMax));
      item.clear();
    } else if (c != ' ') {
      item += c;
    }
  }
  return items;
}

// --- Building ---------------------------------------------------------------------------

class RowsBuilder {
 public:
  explicit RowsBuilder(CellRangeTable& table) : table_(table) {}
  // Cells and rows open only when a character arrives, so a delimiter at the very end of the range
  // leaves no empty cell or row behind it. "a\tb\r" from index 0 gives one row with the cells 0 to
  // 2 and 2 to 4, each end counting its delimiter.
  void Add(std::int32_t index, char16_t c) {
    if (!open_) {
      if (!rowOpen_) table_.rows.emplace_back();
      rowOpen_ = true;
      table_.rows.back().cells.push_back({index, index, kCellClosedByRangeEnd});
      open_ = true;
    }
    CellRange& cell = table_.rows.back().cells.back();
    // The end follows the newest index, so positions the caller skipped, such as a table anchor,
    // stay inside a cell that was already open before them.
    cell.end = index + 1;
    if (IsCellBreak(c) || IsLineEnd(c)) {
      cell.delimiter = c;
      open_ = false;
      if (IsLineEnd(c)) rowOpen_ = false;
    }
  }

 private:
  CellRangeTable& table_;
  bool open_ = false;
  bool rowOpen_ = false;
};

// --- Tagging ----------------------------------------------------------------------------

tagDataRec ModeTag() {
  tagDataRec tag;
  InitTagDescriptor(&tag, static_cast<std::int16_t>(Globals().productMode));
  return tag;
}

// -1 means the last cell of this particular row, so in rows of unequal length it names different
// columns. An empty row gives -1 again, which HasColumn refuses; ask that first before indexing
// with the result.
std::int32_t ColumnOf(const CellRangeRow& row, std::int32_t column) {
  return column == -1 ? static_cast<std::int32_t>(row.cells.size()) - 1 : column;
}
bool HasColumn(const CellRangeRow& row, std::int32_t column) {
  const std::int32_t at = ColumnOf(row, column);
  return at >= 0 && at < static_cast<std::int32_t>(row.cells.size());
}

// One sequence's tagging context: the story, the data-tag manager and the working aux-key
// handle that the new links carry.
class Tagger {
 public:
  Tagger(ITextModel* model, const dbLinkRec& templateLink)
      : model_(model), manager_(QueryDataTagManager()), template_(templateLink) {}
  // Links made by NewLink point at this handle without owning it, so they must not be used once
  // the Tagger is gone.
  ~Tagger() { DisposeHandle(auxKeys_); }

  // Has to hold before the other methods run, since they use the model and the manager without a
  // check of their own.
  bool Ready() const { return model_ && manager_; }

  // Whether the cell's usable text carries a tag of the current mode; its link decoded into
  // *link when asked for. A decoding error is answered in *error.
  bool CellLink(const CellRange& cell, dbLinkRec* link, std::int16_t* error) {
    tagDataRec tag = ModeTag();
    // GetTag takes the range by pointer, so it works on local copies and the cell keeps its own
    // bounds.
    std::int32_t start = cell.start;
    std::int32_t length = cell.UsableLength();
    void* data = nullptr;
    manager_->GetTag(model_, &tag, &start, &length, &data, nullptr, nullptr);
    if (!data) return false;
    // A tag of another owner counts as no tag, so the row and column taggers treat such a cell as
    // still unassigned.
    if (!IsCurrentModeOwner(tag)) {
      DisposePtr(data);
      return false;
    }
    // Without a link only the presence of the tag matters and error is not touched, which is why
    // callers may pass null for both.
    if (!link) {
      DisposePtr(data);
      return true;
    }
    *link = dbLinkRec{};
    // The new handle passes to the caller, who must dispose of it even when decoding fails: the
    // answer is true in that case too, and only the error tells the difference.
    link->auxKeys = NewHandle(0);
    *error = UnflattenLinkRecordHandle(data, 1, link, 0);
    return true;
  }

  // The keys of the cell's link, as the row and column taggers collect them.
  std::int16_t Collect(const CellRange& cell, std::string& firstKey, std::string& list) {
    dbLinkRec link{};
    std::int16_t error = 0;
    if (!CellLink(cell, &link, &error)) return 0;
    const Handle aux = link.auxKeys;
    const std::int32_t auxSize = GetHandleSize(aux);
    const std::uint16_t merge = Prefs().auxKeyMerge;
    // With merge 1 a link that has aux keys contributes nothing; with merge 2 only its main key
    // counts; otherwise both count. For links A, then B with aux keys C and A, then A again, merge
    // 0 leaves firstKey A and the list "B, C".
    if (error == 0 && !(merge == 1 && auxSize > 0)) {
      const std::string key = PText(link.key);
      if (firstKey.empty()) {
        firstKey = key;
      } else if (!key.empty() && key != firstKey) {
        AppendKeyToList(list, kKeyListCapacity, key);
      }
      if (merge != 2 && aux) {
        const auto* bytes = static_cast<const unsigned char*>(*aux);
        // Each step passes the length byte and its key: sizes 2 and 1 put the keys at offsets 0
        // and 3, and the walk ends at 5.
        for (std::int32_t at = 0; at < auxSize; at += 1 + bytes[at]) {
          const std::string auxKey = PText(bytes + at);
          if (auxKey != firstKey) AppendKeyToList(list, kKeyListCapacity, auxKey);
        }
      }
    }
    DisposeHandle(aux);
    return error;
  }

  // The template with the key and the parsed list as its aux keys.
  dbLinkRec NewLink(const std::string& key, const std::string& list) {
    dbLinkRec link = template_;
    SetKey(link, key);
    // One handle serves every link made here, so the next call replaces the aux keys of the link
    // returned before. Apply a link before asking for another.
    if (!auxKeys_) auxKeys_ = NewHandle(0);
    ParseKeyList(PMString(list), auxKeys_);
    link.auxKeys = auxKeys_;
    return link;
  }

  static void SetKey(dbLinkRec& link, const std::string& key) {
    // Cuts at 64 bytes, which with the length byte fills the key field exactly. Bytes of the
    // template's key beyond the new length stay but no longer count.
    const std::size_t size = std::min<std::size_t>(key.size(), kLinkKeyMaxLength);
    link.key[0] = static_cast<unsigned char>(size);
    std::memcpy(link.key + 1, key.data(), size);
  }

  // Tags the value range of the cell, narrowed by its own characters, with the link. A
  // flattening error is answered; a tag that cannot be applied shows an alert and answers 0.
  std::int16_t Apply(const dbLinkRec& link, std::int32_t start, std::int32_t length,
                     bool* applied) {
    TrimValueRange(model_->GetText(), &start, &length);
    // A cell with nothing left after trimming is no error, and applied keeps its value, so a
    // column of blank cells still ends in the taggers' "no unassigned cells" alert.
    if (length <= 0) return 0;
    void* blob = nullptr;
    if (const std::int16_t code = FlattenLinkRecord(&link, &blob, 0)) return code;
    if (manager_->ApplyTag(model_, ModeTag(), blob, start, length) != 0) {
      VORAErrorAlertKey(kApplyFailedKey);
    } else if (applied) {
      *applied = true;
    }
    return 0;
  }

  ITextModel* Model() const { return model_; }

 private:
  ITextModel* model_;
  InterfacePtr<IVORADataTagManager> manager_;
  dbLinkRec template_;
  Handle auxKeys_ = nullptr;
};

std::int16_t TagValuesByKeyColumn(Tagger& tagger, const CellRangeTable& table,
                                  const dbLinkRec& templateLink, std::int32_t keyColumn,
                                  std::int32_t valueColumn) {
  const std::u16string_view text = tagger.Model()->GetText();
  // Works from the last row up and stops at the first flattening error: the rows below the failing
  // one have then been handled, those above it have not.
  for (auto row = table.rows.rbegin(); row != table.rows.rend(); ++row) {
    if (!HasColumn(*row, keyColumn) || !HasColumn(*row, valueColumn)) continue;
    // In a one-cell row the columns 0 and -1 both name that cell, so it could serve as key and
    // value at once; the preference leaves such rows out.
    if (Prefs().skipSingleCellRows != 0 && row->cells.size() == 1) continue;
    const CellRange& keyCell = row->cells[ColumnOf(*row, keyColumn)];
    // The floor of 0 matters because a negative length would become a huge unsigned count and take
    // the rest of the story.
    std::u16string keyText(text.substr(keyCell.start, std::max(0, keyCell.UsableLength())));
    const auto lineEnd = std::find_if(keyText.begin(), keyText.end(), IsLineEnd);
    keyText.erase(lineEnd, keyText.end());
    // Codes go before the blanks are trimmed, so blanks that stood beside a code at the edge go as
    // well: " <abcd> 12" becomes "12".
    const std::string keyBytes = Utf8(TrimmedChars(WithoutAngleCodes(keyText)));
    // A longer key text is never cut to fit: the row is skipped.
    if (keyBytes.empty() || keyBytes.size() > kWorkingMax) continue;
    Str255 key;
    key[0] = static_cast<unsigned char>(keyBytes.size());
    std::memcpy(key + 1, keyBytes.data(), keyBytes.size());
    if (!DeriveKeyFromText(key, kLinkKeyMaxLength) || key[0] == 0) continue;
    dbLinkRec link = templateLink;
    Tagger::SetKey(link, PText(key));
    const CellRange& valueCell = row->cells[ColumnOf(*row, valueColumn)];
    if (const std::int16_t code =
            tagger.Apply(link, valueCell.start, valueCell.UsableLength(), nullptr))
      return code;
  }
  return 0;
}

// In each row the links of the other cells are gathered from left to right; the first key becomes
// the key of the target cell's new link and the rest its aux keys. With links A and B and an
// untagged last cell, column -1 tags that cell with key A and aux key B.
std::int16_t AuxKeyRowTagger(Tagger& tagger, const CellRangeTable& table, std::int32_t keyColumn) {
  bool anyKey = false;
  bool anyApplied = false;
  std::int16_t firstError = 0;
  for (auto row = table.rows.rbegin(); row != table.rows.rend(); ++row) {
    if (!HasColumn(*row, keyColumn)) continue;
    const std::int32_t target = ColumnOf(*row, keyColumn);
    std::string rowKey;
    std::string list;
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(row->cells.size()); ++c) {
      if (c == target) continue;
      // A link that cannot be decoded ends the whole run at once, without an alert here. A
      // flattening error further down is only remembered, the first one winning, and the remaining
      // rows are still tried.
      if (const std::int16_t error = tagger.Collect(row->cells[c], rowKey, list)) return error;
    }
    if (rowKey.empty()) continue;
    anyKey = true;
    const CellRange& cell = row->cells[target];
    // A target that already has a link of the current mode is left as it is.
    if (tagger.CellLink(cell, nullptr, nullptr)) continue;
    const std::int16_t code =
        tagger.Apply(tagger.NewLink(rowKey, list), cell.start, cell.UsableLength(), &anyApplied);
    if (firstError == 0) firstError = code;
  }
  if (!anyKey)
    VORAErrorAlertKey(kRowNoPlaceholdersKey);
  else if (!anyApplied)
    VORAErrorAlertKey(kRowNoUnassignedKey);
  return firstError;
}

std::int16_t AuxKeyColTagger(Tagger& tagger, const CellRangeTable& table, std::int32_t column,
                             std::int32_t rowLimit) {
  std::string firstKey;
  std::string list;
  // Collects from the whole column before anything is tagged, including rows beyond rowLimit; the
  // limit only narrows where the link is applied.
  for (const CellRangeRow& row : table.rows) {
    if (!HasColumn(row, column)) continue;
    if (const std::int16_t error = tagger.Collect(row.cells[ColumnOf(row, column)], firstKey, list))
      return error;
  }
  bool anyApplied = false;
  std::int16_t firstError = 0;
  if (!firstKey.empty()) {
    // One link serves every untagged cell of the column, so its aux-key handle is filled just
    // once.
    const dbLinkRec link = tagger.NewLink(firstKey, list);
    for (std::int32_t r = static_cast<std::int32_t>(table.rows.size()) - 1; r >= 0; --r) {
      // 0 means no limit; a limit of 2 tags only rows 0 and 1.
      if (rowLimit > 0 && r >= rowLimit) continue;
      const CellRangeRow& row = table.rows[r];
      if (!HasColumn(row, column)) continue;
      const CellRange& cell = row.cells[ColumnOf(row, column)];
      if (tagger.CellLink(cell, nullptr, nullptr)) continue;
      const std::int16_t code = tagger.Apply(link, cell.start, cell.UsableLength(), &anyApplied);
      if (firstError == 0) firstError = code;
    }
  }
  if (firstKey.empty())
    VORAErrorAlertKey(kColNoPlaceholdersKey);
  else if (!anyApplied)
    VORAErrorAlertKey(kColNoUnassignedKey);
  return firstError;
}

// Removes the longest item that matches the working string at its start (or end); the
// first item wins among equals. maxLength bounds the items that can match.
void RemoveLongestAffix(std::string& work, const std::vector<std::string>& items, bool atEnd,
                        std::size_t maxLength) {
  std::size_t best = 0;
  for (const std::string& item : items) {
    // The bound also protects the subtraction below from wrapping, so maxLength must not exceed
    // the working string's size. Skipping sizes up to best makes the first of equal items win: "A"
    // and "AB" turn "ABC1" into "C1".
    if (item.size() > maxLength || item.size() <= best) continue;
    const bool matches = atEnd ? work.compare(work.size() - item.size(), item.size(), item) == 0
                               : work.compare(0, item.size(), item) == 0;
    if (matches) best = item.size();
  }
  if (best == 0) return;
  if (atEnd)
    work.erase(work.size() - best);
  else
    work.erase(0, best);
}

// An affix equal to the whole string does match here and leaves it empty, unlike the list form for
// suffixes, whose caller keeps at least one character.
void RemoveExactAffix(std::string& work, const std::string& affix, bool atEnd) {
  if (affix.empty() || affix.size() > work.size()) return;
  if (atEnd) {
    if (work.compare(work.size() - affix.size(), affix.size(), affix) == 0)
      work.erase(work.size() - affix.size());
  } else if (work.compare(0, affix.size(), affix) == 0) {
    work.erase(0, affix.size());
  }
}

void AppendClipped(std::string& work, const std::string& text) {
  // Keeps the working string within what one length byte can count: with 250 bytes held, only 5
  // more are taken.
  work.append(text, 0, kWorkingMax - std::min(kWorkingMax, work.size()));
}

}  // namespace

// The caller owns the table handed out. An answer of 0 does not promise one: a null model or a
// failed thread lookup also answers 0 and leaves it null, so test the pointer too.
std::int16_t BuildCellRangeTableFromText(ITextModel* model, std::int32_t start, std::int32_t length,
                                         CellRangeTable** table, std::int16_t err) {
  if (err != 0) return err;
  if (!table) return -1;
  *table = nullptr;
  if (!model) return 0;
  try {
    auto built = std::make_unique<CellRangeTable>();
    RowsBuilder rows(*built);
    const std::u16string_view text = model->GetText();
    const std::int32_t end =
        std::min<std::int32_t>(start + length, static_cast<std::int32_t>(text.size()));
    TextStoryThreadSpan thread;
    // The empty span makes the first pass of the loop look up the thread that really holds the
    // position.
    thread.span = 0;
    thread.start = start;
    for (std::int32_t i = std::max(0, start); i < end; ++i) {
      if (i >= thread.End()) {
        if (!model->GetStoryThread(i, &thread)) {
          VORAErrorAlertKey(kSequenceFailedKey);
          return 0;
        }
        if (thread.table != kInvalidUID) {
          // Jumps over a table's text as a block; the -1 makes up for the loop's increment. With a
          // thread ending at 40 and a range ending at 100, i becomes 39 and the scan resumes at
          // 40.
          i = std::min(thread.End(), end) - 1;
          continue;
        }
      }
      // A table's anchor goes with its cells.
      if (model->GetTableAnchoredAt(i) != kInvalidUID) continue;
      rows.Add(i, text[i]);
    }
    *table = built.release();
    return 0;
  } catch (const std::bad_alloc&) {
    return kSequenceNoMemory;
  }
}

std::int16_t BuildCellRangeTableFromGrid(ITableModel* table, const GridArea& cells,
                                         CellRangeTable** out, std::int16_t err) {
  if (err != 0) return err;
  if (!out) return -1;
  *out = nullptr;
  if (!table) return 0;
  InterfacePtr<ITextStoryThreadDict> threads(table, IID_ITEXTSTORYTHREADDICT);
  try {
    auto built = std::make_unique<CellRangeTable>();
    // The bottom row and the right column are exclusive bounds.
    for (std::int32_t row = cells.topRow; row < cells.bottomRow; ++row) {
      CellRangeRow& cellRow = built->rows.emplace_back();
      for (std::int32_t col = cells.leftCol; col < cells.rightCol; ++col) {
        const GridAddress address(row, col);
        if (!table->IsValidRow(row) || !table->IsValidColumn(col) || !table->IsValidCell(address)) {
          // An address without a valid cell still takes a place in the row, so the column numbers
          // stay in step with the grid.
          cellRow.cells.push_back({});
          continue;
        }
        const GridID id = table->GetGridID(address);
        InterfacePtr<ITextStoryThread> thread(threads && id.IsValid() ? threads->QueryThread(id)
                                                                      : nullptr);
        // One valid cell without a usable text thread gives up the whole table: the answer is 0,
        // the output stays null and the rows built so far are freed.
        if (!thread || thread->GetTextStart() < 0) return 0;
        const TextIndex first = thread->GetTextStart();
        cellRow.cells.push_back({first, first + thread->GetTextSpan(), kCellClosedByTableCell});
      }
    }
    *out = built.release();
    return 0;
  } catch (const std::bad_alloc&) {
    return kSequenceNoMemory;
  }
}

void FreeCellRangeTable(CellRangeTable* table) {
  delete table;
}

std::int16_t ApplyLinkSequence(ITextModel* model, CellRangeTable* table, const dbLinkRec* link,
                               std::int32_t mode, std::int32_t firstColumn,
                               std::int32_t secondColumn, std::int16_t err) {
  // A mode outside 1 to 7 does nothing and is no error. A missing table is also accepted in mode
  // 1, but answers -1 in the others.
  if (err != 0 || mode < 1 || mode > 7) return err;
  if (mode == 1 && !table) return 0;
  if (!table || !link) return -1;
  Tagger tagger(model, *link);
  if (!tagger.Ready()) return 0;
  try {
    if (mode == 1) return TagValuesByKeyColumn(tagger, *table, *link, firstColumn, secondColumn);
    if (mode == 2) return AuxKeyRowTagger(tagger, *table, secondColumn);
    // Modes 3 to 7 are the column tagger with row limits 0 to 4: mode 3 tags the whole column,
    // mode 5 only its first two rows.
    return AuxKeyColTagger(tagger, *table, secondColumn, mode - 3);
  } catch (const std::bad_alloc&) {
    return kSequenceNoMemory;
  }
}

// Rewrites the length-prefixed key in place, in a fixed order: add the prefix, add the filtered
// text, add the suffix, then remove affixes. Mode 1 adds, 2 removes the exact text, 3 the longest
// item of a list. The filter spares added text: with prefix "P-" and digits only, "No. 12" gives
// "P-12". The buffer needs capacity + 1 bytes.
bool DeriveKeyFromText(unsigned char* key, std::size_t capacity) {
  if (!key) return false;
  const PrefsBlock& prefs = Prefs();
  const std::string text = PText(key);
  std::string work;
  if (prefs.keyPrefixMode == 1) AppendClipped(work, PText(prefs.keyPrefixText));
  if (prefs.keyDigitsOnly == 0 && prefs.keyLettersOnly == 0) {
    AppendClipped(work, text);
  } else {
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      const bool keep =
          (prefs.keyDigitsOnly != 0 && IsDigit(u)) || (prefs.keyLettersOnly != 0 && IsLetter(u));
      if (keep && work.size() < kWorkingMax) work += c;
    }
  }
  if (prefs.keySuffixMode == 1) AppendClipped(work, PText(prefs.keySuffixText));
  // The prefix goes first and the suffix is matched against what remains: "ABA" with prefix "AB"
  // and suffix "BA" ends as "A".
  if (prefs.keyPrefixMode == 2) RemoveExactAffix(work, PText(prefs.keyPrefixText), false);
  if (prefs.keyPrefixMode == 3)
    RemoveLongestAffix(work, AffixItems(prefs.keyPrefixText), false, work.size());
  if (prefs.keySuffixMode == 2) RemoveExactAffix(work, PText(prefs.keySuffixText), true);
  // Compared from the last character back to the second: an item as long as the whole
  // string never matches.
  if (prefs.keySuffixMode == 3 && work.size() >= 2)
    RemoveLongestAffix(work, AffixItems(prefs.keySuffixText), true, work.size() - 1);
  Str255 result;
  result[0] = static_cast<unsigned char>(work.size());
  std::memcpy(result + 1, work.data(), work.size());
  StripAngleCodes(result);
  // Checked before the copy, so a refused key leaves the caller's buffer as it was.
  if (result[0] > capacity) return false;
  std::memcpy(key, result, result[0] + 1u);
  return true;
}

// Answers true when the key is in the list afterwards, whether added now or found there; false
// means it did not fit and the list is unchanged. A duplicate is found before the room is checked,
// so it succeeds even in a full list.
bool AppendKeyToList(std::string& list, std::size_t capacity, const std::string& key) {
  std::size_t from = 0;
  while (from <= list.size() && !list.empty()) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    std::string item = list.substr(from, comma - from);
    const auto notBlank = item.find_first_not_of(" \t\r\n");
    item = notBlank == std::string::npos ? std::string() : item.substr(notBlank);
    // For an empty item the search gives npos, and npos + 1 wraps to 0, so the erase does nothing.
    item.erase(item.find_last_not_of(" \t\r\n") + 1);
    if (item.size() > kListItemMax) break;
    if (item == key) return true;
    from = comma + 1;
  }
  // The 2 stands for the ", " separator: adding "C" to "A, B" needs 3 more bytes and makes 7.
  const std::size_t needed = key.size() + (list.empty() ? 0 : 2);
  if (list.size() + needed > capacity) return false;
  if (!list.empty()) list += ", ";
  list += key;
  return true;
}

std::int32_t ParseKeyList(const PMString& text, Handle handle) {
  if (!handle) return -1;
  // Emptied before parsing, so a parse that stops early leaves no keys rather than a part of them.
  SetHandleSize(handle, 0);
  const std::u16string& chars = text.Text();
  std::string packed;
  const auto stopped = [](std::int32_t start, std::int32_t end) {
    // Packs where the parse stopped, the item's start in the low 16 bits and its end in the high
    // ones: start 3 and end 70 give 4587523. An item that runs past 255 characters without a comma
    // reports its start twice.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(end) << 16) |
                                     static_cast<std::uint32_t>(start));
  };
  std::int32_t itemStart = 0;
  // Runs one step past the last character so that the end of the text closes the last item like a
  // comma.
  for (std::int32_t i = 0; i <= static_cast<std::int32_t>(chars.size()); ++i) {
    const bool closes = i == static_cast<std::int32_t>(chars.size()) || chars[i] == u',';
    if (!closes) {
      if (i - itemStart >= static_cast<std::int32_t>(kWorkingMax))
        return stopped(itemStart, itemStart);
      continue;
    }
    const std::string item =
        Utf8(TrimmedChars(std::u16string_view(chars).substr(itemStart, i - itemStart)));
    if (item.size() > kListItemMax) return stopped(itemStart, i);
    if (!item.empty()) {
      packed += static_cast<char>(item.size());
      packed += item;
    }
    itemStart = i + 1;
  }
  SetHandleSize(handle, static_cast<std::int32_t>(packed.size()));
  // The size is read back because growing the handle can fail; copying without this check could
  // write past its block.
  if (GetHandleSize(handle) != static_cast<std::int32_t>(packed.size())) return -1;
  if (!packed.empty()) std::memcpy(*handle, packed.data(), packed.size());
  return 0;
}

// Narrows the range from both ends and never looks inside it. Numeric mode 2 cuts the front down
// to a number, 3 the back, 4 both: "USD .50 ea" in mode 4 leaves ".50".
void TrimValueRange(std::u16string_view text, std::int32_t* start, std::int32_t* length) {
  if (!start || !length) return;
  const PrefsBlock& prefs = Prefs();
  const std::uint16_t numeric = prefs.valueTrimNumeric;
  const bool skipDollar = prefs.keySkipDollar != 0;
  const bool skipTrailingDollar = skipDollar && prefs.startupFlagA != 0 && prefs.startupFlagB != 0;
  std::int32_t first = std::max(0, *start);
  std::int32_t last =
      std::min<std::int32_t>(*start + *length, static_cast<std::int32_t>(text.size()));
  const auto at = [&](std::int32_t i) { return text[i]; };
  while (first < last) {
    // A point starts a number only with a digit right after it inside the range. A dollar sign
    // also counts as a start, so it stays unless the skip-dollar preference removes it.
    const char16_t c = at(first);
    const bool numberStarts =
        IsDigit(c) || c == u'$' || (c == u'.' && first + 1 < last && IsDigit(at(first + 1)));
    if (IsLineEnd(c) || IsWhiteSpaceChar(c) || (skipDollar && c == u'$') ||
        ((numeric == 2 || numeric == 4) && !numberStarts) || IsCellBreak(c))
      ++first;
    else
      break;
  }
  // Stops at first, so a range with nothing worth keeping ends with length 0, which Apply takes as
  // nothing to tag.
  while (last > first) {
    const char16_t c = at(last - 1);
    if (IsLineEnd(c) || IsWhiteSpaceChar(c) || (skipTrailingDollar && c == u'$') ||
        ((numeric == 3 || numeric == 4) && !IsDigit(c)) || IsCellBreak(c))
      --last;
    else
      break;
  }
  *start = first;
  *length = std::max(0, last - first);
}
