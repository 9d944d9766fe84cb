// The concrete table suite, on the table selection target: it works on the text of each
// selected cell, without the cell's closing character, and steps between the data tags of
// the story that holds the cells.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "core/engine_globals.h"
#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "host/ids/text_ids.h"
#include "host/layout/selection.h"
#include "host/object/cpm_unknown.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/data_tag_attr.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "links/link_sequences.h"
#include "links/rule_records.h"
#include "links/selection_suites.h"
#include "links/suite_callbacks.h"
#include "links/suite_text.h"
#include "walk/story_callback.h"

namespace {

constexpr const char* kProofRangeKey = "0x1B9B00kVORAProofRangeStringKey";
constexpr const char* kPriceTableKey = "0x1B9B00kVORAPriceTableStringKey";

constexpr std::int16_t kVarTableStoreFailed = 372;
constexpr std::int16_t kVarTableReadFailed = 373;
constexpr std::int16_t kVarTableClearFailed = 374;

// One selected cell's text: its story, where it starts, its length without the closing
// character, and its characters.
struct CellText {
  ITextModel* model;
  TextIndex start;
  std::int32_t length;
  WideString text;
};

// Answers false to end the walk of the cell's row.
using CellVisit = std::function<bool(const CellText& cell)>;

// The valid cells of the area, row by row; empty cells are skipped, and a cell whose text
// cannot be had ends its row.
void WalkCells(ITableModel* table, const GridArea& cells, const CellVisit& visit) {
  InterfacePtr<ITextStoryThreadDict> threads(table, IID_ITEXTSTORYTHREADDICT);
  for (std::int32_t row = cells.topRow; row < cells.bottomRow; ++row) {
    if (!table->IsValidRow(row)) continue;
    for (std::int32_t col = cells.leftCol; col < cells.rightCol; ++col) {
      if (!table->IsValidColumn(col) || !table->IsValidCell(GridAddress(row, col))) continue;
      const GridID id = table->GetGridID(GridAddress(row, col));
      if (!id.IsValid() || !threads) break;
      InterfacePtr<ITextStoryThread> thread(threads->QueryThread(id));
      if (!thread) break;
      InterfacePtr<ITextModel> model(thread->QueryTextModel());
      if (!model) break;
      const TextIndex start = thread->GetTextStart();
      const std::int32_t span = thread->GetTextSpan();
      if (start < 0) break;
      const std::int32_t length = span - 1;
      if (length <= 0) continue;
      CellText cell{model.get(), start, length,
                    WideString(std::u16string(model->GetText().substr(start, span)))};
      if (!visit(cell)) break;
    }
  }
}

// A run of the character strand and the current mode's tag attribute on it (null for none).
struct TagRun {
  TextIndex start = 0;
  TextIndex end = 0;
  InterfacePtr<IVORADataTagAttr> attr;
};

// The data-tag runs of one story, as the stepping operations read them.
class CellTagRuns {
 public:
  explicit CellTagRuns(ITextModel* model) : model_(model) {
    strand_.reset(static_cast<IAttributeStrand*>(
        model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    std::uint32_t id = 0;
    GetModuleID(&id);
    tagClass_ = ClassID{id};
  }
  explicit operator bool() const { return static_cast<bool>(strand_); }
  TextIndex Last() const { return model_->TotalLength() - 1; }

  TagRun RunAt(TextIndex index) const {
    TagRun run{index, index + 1, {}};
    std::int32_t length = 1;
    AttributeBossList overrides;
    if (!strand_->GetRun(index, &run.start, &length, nullptr, &overrides)) return run;
    run.end = run.start + std::max(length, 1);
    if (overrides.ContainsClass(tagClass_))
      run.attr.reset(static_cast<IVORADataTagAttr*>(
          overrides.QueryByClassID(tagClass_, IID_IVORADATATAGATTR)));
    return run;
  }
  static bool SameTag(const TagRun& run, std::uint32_t stamp) {
    return run.attr && run.attr->GetStamp() == stamp;
  }

  // The whole tag of a tagged run: [start, end), the attribute of its first run.
  struct Found {
    TextIndex start;
    TextIndex end;
    InterfacePtr<IVORADataTagAttr> attr;
  };
  Found Whole(const TagRun& run) const {
    Found found{run.start, run.end, {}};
    found.attr = FindCellTagRunStart(run.attr->GetStamp(), &found.start);
    FindCellTagRunEnd(run.attr->GetStamp(), Last(), &found.end);
    if (!found.attr) found.attr = run.attr;
    return found;
  }

  // Back from the position while the run before carries the stamp; the first run's attribute.
  InterfacePtr<IVORADataTagAttr> FindCellTagRunStart(std::uint32_t stamp,
                                                     TextIndex* position) const {
    InterfacePtr<IVORADataTagAttr> first;
    while (*position > 0) {
      TagRun before = RunAt(*position - 1);
      if (!SameTag(before, stamp)) break;
      first = before.attr;
      *position = before.start;
    }
    return first;
  }
  // On from the position while the run carries the stamp and the position stays below limit.
  InterfacePtr<IVORADataTagAttr> FindCellTagRunEnd(std::uint32_t stamp, TextIndex limit,
                                                   TextIndex* position) const {
    InterfacePtr<IVORADataTagAttr> last;
    while (*position < limit) {
      TagRun run = RunAt(*position);
      if (!SameTag(run, stamp)) break;
      last = run.attr;
      *position = std::max(run.end, *position + 1);
    }
    return last;
  }

  // The tag at start, or the first that begins in [start, start + length).
  std::optional<Found> Current(TextIndex start, std::int32_t length) const {
    TagRun run = RunAt(start);
    if (run.attr) return Whole(run);
    for (TextIndex at = run.end; at < start + length && at <= Last();) {
      TagRun next = RunAt(at);
      if (next.attr) {
        Found found{next.start, next.end, next.attr};
        FindCellTagRunEnd(next.attr->GetStamp(), Last(), &found.end);
        return found;
      }
      at = std::max(next.end, at + 1);
    }
    return std::nullopt;
  }

  std::optional<Found> Forward(TextIndex from) const {
    for (TextIndex at = from; at <= Last();) {
      TagRun run = RunAt(at);
      if (run.attr) {
        if (at == from) return Whole(run);
        Found found{run.start, run.end, run.attr};
        FindCellTagRunEnd(run.attr->GetStamp(), Last(), &found.end);
        return found;
      }
      at = std::max(run.end, at + 1);
    }
    return std::nullopt;
  }

  std::optional<Found> Backward(TextIndex from) const {
    for (TextIndex at = from; at >= 0;) {
      TagRun run = RunAt(at);
      if (run.attr) {
        Found found{run.start, run.end, run.attr};
        if (at == from) {
          found.end = at;
          FindCellTagRunEnd(run.attr->GetStamp(), Last(), &found.end);
        } else {
          found.end = run.end;
        }
        found.start = run.start;
        if (auto first = FindCellTagRunStart(run.attr->GetStamp(), &found.start))
          found.attr = first;
        return found;
      }
      at = run.start - 1;
    }
    return std::nullopt;
  }

  bool IsThreadEnd(TextIndex index) const {
    TextStoryThreadSpan span;
    return model_->GetStoryThread(index, &span) && index == span.End() - 1;
  }
  std::int32_t AnsweredLength(const Found& found) const {
    TextStoryThreadSpan span;
    const bool atThreadEnd = model_->GetStoryThread(found.start, &span) && found.end == span.End();
    return found.end - found.start - (atThreadEnd ? 1 : 0);
  }

 private:
  ITextModel* model_;
  InterfacePtr<IAttributeStrand> strand_;
  ClassID tagClass_{};
};

class VORASuiteTableCSB : public CPMUnknown<IVORASuiteTable> {
 public:
  explicit VORASuiteTableCSB(IPMUnknown* boss) : CPMUnknown<IVORASuiteTable>(boss) {}

  bool16 CanApplyToTable() const override { return 1; }

  std::int32_t GetCells(GridArea& cells) override {
    InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
    if (target) cells = target->GetRange();
    return 0;
  }

  std::int16_t InsertLink(GridArea cells, std::int16_t select, const dbLinkRec* link,
                          std::int32_t& outStart, std::int32_t& outLength,
                          std::int16_t err) override {
    if (err != 0) return err;
    if (!link) return 0;
    InterfacePtr<ITableModel> table = Table();
    if (!table) return 0;
    std::int16_t code = 0;
    bool first = true;
    WalkCells(table, cells, [&](const CellText& cell) {
      TextIndex start = cell.start;
      std::int32_t length = cell.length;
      if (Prefs().trimLinkSelection != 0) {
        ::TrimTextRange(cell.text, &start, &length, 1);
        if (length <= 0) return true;
      }
      InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
      if (!manager) return true;
      const tagDataRec tag = CurrentModeTag();
      void* blob = nullptr;
      code = FlattenLinkRecord(link, &blob, code);
      if (first) {
        outStart = start;
        outLength = length;
        first = false;
      }
      if (code != 0 || !blob) return true;
      if (manager->ApplyTag(cell.model, tag, blob, start, length) != 0)
        VORAErrorAlertKey(kSuiteApplyFailedKey);
      return true;
    });
    SelectCells(select, cells);
    return code;
  }

  std::int16_t InsertLinkSequence(GridArea cells, std::int16_t select, const dbLinkRec* link,
                                  std::int32_t mode, std::int32_t keyColumn,
                                  std::int32_t linkColumn, std::int16_t err) override {
    if (err != 0) return err;
    if (!link) return 0;
    InterfacePtr<ITableModel> table = Table();
    if (!table) return 0;
    const std::int32_t lastColumn = cells.rightCol - cells.leftCol - 1;
    if (keyColumn == -1) keyColumn = lastColumn;
    if (linkColumn == -1) linkColumn = lastColumn;
    if (!table->IsValidColumn(cells.leftCol + keyColumn) ||
        !table->IsValidColumn(cells.leftCol + linkColumn))
      return 0;
    CellRangeTable* ranges = nullptr;
    const std::int16_t built = BuildCellRangeTableFromGrid(table, cells, &ranges, 0);
    InterfacePtr<ITableTextContainer> container(table, IID_ITABLETEXTCONTAINER);
    InterfacePtr<ITextModel> model(container ? container->QueryTextModel() : nullptr);
    if (!model) {
      // The table built above is freed on this path too.
      FreeCellRangeTable(ranges);
      VORAErrorAlertKey(kSuiteSequenceFailedKey);
      return built;
    }
    const std::int16_t result =
        ApplyLinkSequence(model, ranges, link, mode, keyColumn, linkColumn, built);
    FreeCellRangeTable(ranges);
    SelectCells(select, cells);
    return result;
  }

  std::int16_t GetLink(GridArea cells, std::int16_t, dbLinkRec* link, std::int32_t& outStart,
                       std::int32_t& outLength, std::int16_t err) override {
    if (err != 0) return err;
    if (!link) return 0;
    link->status = -1;
    InterfacePtr<ITableModel> table = Table();
    if (!table) return 0;
    std::optional<std::int16_t> decoded;
    WalkCells(table, cells, [&](const CellText& cell) {
      if (decoded) return false;
      InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
      if (!manager) return false;
      tagDataRec tag = CurrentModeTag();
      TextIndex start = cell.start;
      std::int32_t length = cell.length;
      void* data = nullptr;
      manager->GetTag(cell.model, &tag, &start, &length, &data, &outStart, &outLength);
      if (!IsCurrentModeOwner(tag)) {
        DisposePtr(data);
        return true;
      }
      if (!data) return true;
      decoded = UnflattenLinkRecordHandle(data, 1, link, 0);
      if (*decoded == 0) link->status = 0;
      return false;
    });
    return decoded.value_or(0);
  }

  std::int32_t GetCellDataTag(tagDataRec& tag, std::int32_t start, std::int32_t length,
                              std::int16_t select, unsigned char** data, std::int32_t& outStart,
                              std::int32_t& outLength) override {
    return StepToTag(true, tag, start, length, select, data, outStart, outLength);
  }
  std::int32_t GetOtherCellDataTag(tagDataRec& tag, std::int32_t start, std::int32_t length,
                                   std::int16_t select, unsigned char** data,
                                   std::int32_t& outStart, std::int32_t& outLength) override {
    return StepToTag(false, tag, start, length, select, data, outStart, outLength);
  }

  std::int16_t RemoveLinks(GridArea cells, std::int16_t select, std::int16_t err) override {
    if (err != 0) return err;
    InterfacePtr<ITableModel> table = Table();
    if (!table) return 0;
    WalkCells(table, cells, [&](const CellText& cell) {
      InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
      if (!manager) return false;
      TextIndex start = cell.start;
      std::int32_t length = cell.length;
      manager->RemoveTags(cell.model, CurrentModeTag(), &start, &length);
      return true;
    });
    SelectCells(select, cells);
    return 0;
  }

  std::int16_t PullCells(GridArea cells, std::int16_t select, std::int16_t err) override {
    return RunCallback(SuiteWalk::kPull, kPriceTableKey, nullptr, cells, select, err);
  }
  std::int16_t ChangeKeys(GridArea cells, std::int16_t select, unsigned char* request,
                          std::int16_t err) override {
    return RunCallback(SuiteWalk::kChangeKeys, ChangeKeysSequenceName(), request, cells, select,
                       err);
  }
  std::int16_t ProofCells(GridArea cells, std::int16_t select, std::int16_t err) override {
    return RunCallback(SuiteWalk::kProof, kProofRangeKey, nullptr, cells, select, err);
  }

  std::int16_t SetVarTableAttrRec(GridArea, std::int16_t, VarTableAttrRec* rec,
                                  std::int16_t err) override {
    if (err != 0) return err;
    if (!rec) return 0;
    InterfacePtr<ITableModel> table = Table(false);
    if (!table) return 0;
    return ::SetVarTableAttrRec(table, rec) != 0 ? kVarTableStoreFailed : 0;
  }
  std::int16_t GetVarTableAttrRec(GridArea, std::int16_t, VarTableAttrRec* rec,
                                  std::int16_t err) override {
    if (err != 0) return err;
    if (!rec) return 0;
    InterfacePtr<ITableModel> table = Table(false);
    if (!table) return 0;
    return ::GetVarTableAttrRec(table, rec) != 0 ? kVarTableReadFailed : 0;
  }
  std::int16_t ClearVarTableAttrRec(GridArea, std::int16_t, std::int16_t err) override {
    if (err != 0) return err;
    InterfacePtr<ITableModel> table = Table(false);
    if (!table) return 0;
    return ::ClearVarTableAttrRec(table) != 0 ? kVarTableClearFailed : 0;
  }

  std::int32_t InsertDataTag(tagDataRec& tag, unsigned char* data) override {
    return InsertDataTagAtFocus(this, tag, data);
  }
  std::int32_t GetPanelKind(IPanelControlData*) override { return 2; }

 private:
  // The table of the table target; without one null, quietly; without its model null after
  // the alert when alerts is set.
  InterfacePtr<ITableModel> Table(bool alerts = true) const {
    InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
    if (!target) return {};
    InterfacePtr<ITableModel> table(target->QueryModel());
    if (!table && alerts) VORAErrorAlertKey(kSuiteSequenceFailedKey);
    return table;
  }

  void SelectCells(std::int16_t select, const GridArea& cells) const {
    if (select == 0) return;
    InterfacePtr<ITableModel> table = Table(false);
    if (!table) return;
    Utils<ISelectionUtils> utils;
    if (!utils) return;
    InterfacePtr<ITableSelectionSuite> suite(utils->QueryTableSelectionSuite());
    if (suite) suite->Select(table, cells, 0, 0);
  }

  std::int16_t RunCallback(SuiteWalk walk, const char* sequenceName, unsigned char* request,
                           const GridArea& cells, std::int16_t select, std::int16_t err) {
    if (err != 0) return err;
    InterfacePtr<ITableModel> table = Table();
    if (!table) return 0;
    std::uint32_t total = 0;
    WalkCells(table, cells, [&](const CellText& cell) {
      total += static_cast<std::uint32_t>(cell.length);
      return true;
    });
    // Cells show progress by their size alone.
    const std::uint16_t progress = total >= kRangeProgressThreshold ? 1 : 0;
    std::unique_ptr<IStoryCallback> callback =
        NewSuiteStoryCallback(walk, progress, total, PMString(kTableSelectionTaskKey), request);
    if (!callback || callback->GetStatus() != 0) return Globals().errorWord;
    WalkCells(table, cells, [&](const CellText& cell) {
      InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
      if (!manager) return false;
      TextIndex start = cell.start;
      std::int32_t length = cell.length;
      if (walk == SuiteWalk::kPull)
        PullRangeInPasses(manager, cell.model, callback.get(), sequenceName, &start, &length);
      else
        manager->ProcessRange(cell.model, CurrentModeTag(), callback.get(), sequenceName, &start,
                              &length);
      return true;
    });
    SelectCells(select, cells);
    return 0;
  }

  std::int32_t StepToTag(bool next, tagDataRec& tag, TextIndex start, std::int32_t length,
                         std::int16_t select, unsigned char** data, std::int32_t& outStart,
                         std::int32_t& outLength) {
    if (data) *data = nullptr;
    InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
    if (!target) return 0;
    InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
    if (!focus) {
      VORAErrorAlertKey(kSuiteNoTextFocusKey);
      return 0;
    }
    InterfacePtr<ITextModel> model(focus->QueryModel());
    if (!model) {
      VORAErrorAlertKey(kSuiteSequenceFailedKey);
      return 0;
    }
    CellTagRuns runs(model);
    if (!runs || start < 0 || start > runs.Last()) return 0;
    std::optional<CellTagRuns::Found> found;
    if (next) {
      const auto current = runs.Current(start, length);
      TextIndex from = start;
      if (current) from = current->start == start && length == 0 ? current->start : current->end;
      found = runs.Forward(from);
    } else {
      TextIndex from = start;
      if (!(length == 0 && runs.IsThreadEnd(start))) {
        const auto current = runs.Current(start, length);
        if (current) from = std::max(current->start - 1, 0);
      }
      found = runs.Backward(from);
    }
    if (!found || !found->attr) return 0;
    const std::int32_t answered = runs.AnsweredLength(*found);
    tag.owner = found->attr->GetOwnerName();
    tag.highlight = found->attr->GetHiliteName();
    tag.colour = found->attr->GetColorName();
    tag.spare = found->attr->GetSpareName();
    if (data) *data = static_cast<unsigned char*>(found->attr->CopyData());
    SelectRange(target, select, found->start, answered, 0);
    outStart = found->start;
    outLength = answered;
    return 0;
  }
};

}  // namespace

CREATE_PMINTERFACE(VORASuiteTableCSB, kVORASuiteTableCSBImpl)
