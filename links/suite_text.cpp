/*
 * Carries out the link and tag operations of a text selection: reading, trimming and selecting a
 * range, applying, finding and removing tags, walking a range to pull, proof or change keys, and
 * handling a table's attribute record. An operation typically takes target, focus and story model
 * from the suite's own object, hands the range to the data-tag manager or a text helper, then
 * selects the range that results. The product mode in the engine globals decides which tags are
 * looked for, and a pull also keeps its tracker and pass flags there.
 */
#include "links/suite_text.h"

#include <memory>

#include "core/engine_globals.h"
#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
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
#include "links/link_sequences.h"
#include "links/rule_records.h"
#include "links/selection_suites.h"
#include "links/suite_callbacks.h"
#include "reports/item_data.h"
#include "reports/story_text.h"
#include "walk/first_on_tracker.h"
#include "walk/story_callback.h"

namespace {

constexpr const char* kInsertSequenceKey = "0x1B9B00kVORAInsertSequenceStringKey";
constexpr const char* kProofRangeKey = "0x1B9B00kVORAProofRangeStringKey";
constexpr const char* kPriceRangeKey = "0x1B9B00kVORAPriceRangeStringKey";

// Each stands in for whatever nonzero code the matching table helper answers, so a caller learns
// which operation failed but not the helper's own code.
constexpr std::int16_t kVarTableStoreFailed = 372;
constexpr std::int16_t kVarTableReadFailed = 373;
constexpr std::int16_t kVarTableClearFailed = 374;

std::int16_t ProductMode() {
  return static_cast<std::int16_t>(Globals().productMode);
}

// The text target, its focus and the focus's story, as the common start of an operation
// takes them; alerts is false for the operations that end quietly.
struct TextFocus {
  InterfacePtr<ITextTarget> target;
  InterfacePtr<ITextFocus> focus;
  InterfacePtr<ITextModel> model;

  // Answers whether all three are there.
  bool Take(const IPMUnknown* suite, bool alerts) {
    // The order is fixed, since the focus comes from the target and the model from the focus. A
    // missing target ends quietly even with alerts true; a missing focus or model is alerted, each
    // with its own key.
    target = InterfacePtr<ITextTarget>(suite, IID_ITEXTTARGET);
    if (!target) return false;
    focus.reset(target->QueryTextFocus());
    if (!focus) {
      if (alerts) VORAErrorAlertKey(kSuiteNoTextFocusKey);
      return false;
    }
    model.reset(focus->QueryModel());
    if (!model) {
      if (alerts) VORAErrorAlertKey(kSuiteSequenceFailedKey);
      return false;
    }
    return true;
  }
};

// Methods that take err return a nonzero one unchanged before doing any work, so calls can be
// chained and the first failure carried through. Code 0 does not prove that work was done: a
// missing target, focus or model also answers 0.
class VORASuiteTextCSB : public CPMUnknown<IVORASuiteText> {
 public:
  explicit VORASuiteTextCSB(IPMUnknown* boss) : CPMUnknown<IVORASuiteText>(boss) {}

  bool16 CanApplyToText() const override {
    // The story model is not asked for, so a yes here does not promise that TextFocus::Take will
    // succeed.
    InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
    if (!target) return 0;
    InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
    return focus ? 1 : 0;
  }

  std::int32_t GetTextRange(std::int32_t& start, std::int32_t& length, UIDRef& story) override {
    InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
    if (!target) return 0;
    InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
    if (!focus) return 0;
    // Without a target or focus the three outputs stay as the caller set them, and the answer is 0
    // then too. With a focus but no model, start and length are filled and story becomes a default
    // reference.
    start = focus->GetStart();
    length = focus->GetLength();
    InterfacePtr<ITextModel> model(focus->QueryModel());
    story = model ? ::GetUIDRef(model) : UIDRef();
    return 0;
  }

  std::int16_t TrimTextRange(std::int32_t& start, std::int32_t& length, std::int16_t select,
                             std::int16_t err) override {
    if (err != 0) return err;
    TextFocus text;
    if (!text.Take(this, true)) return 0;
    ::TrimTextRange(RangeText(text.model, start, length), &start, &length, 1);
    SelectRange(text.target, select, start, length);
    return 0;
  }

  std::int16_t InsertLink(std::int32_t start, std::int32_t length, const PMString* text,
                          std::int16_t select, const dbLinkRec* link, std::int32_t& outStart,
                          std::int32_t& outLength, std::int16_t err) override {
    if (err != 0) return err;
    if (!link) return 0;
    TextFocus focus;
    if (!focus.Take(this, true)) return 0;
    // Replacement text sets the length anew: putting "Price" over 3 characters makes it 5. A null
    // or empty text leaves the story's own text in place, and that is what gets tagged.
    if (text && !text->IsEmpty()) {
      ReplaceTextRange(focus.model, &start, length, *text, false);
      length = text->CharCount();
    }
    // With select 0 the last character stays outside the tag: a length of 5 tags 4, and a length
    // of 1 tags nothing and ends below. A nonzero select tags the full length.
    const std::int32_t tagged = select != 0 ? length : length - 1;
    if (length <= 0 || tagged <= 0) return 0;
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) return 0;
    const tagDataRec tag = CurrentModeTag();
    void* blob = nullptr;
    if (const std::int16_t code = FlattenLinkRecord(link, &blob, 0)) return code;
    if (!blob) return 0;
    if (manager->ApplyTag(focus.model, tag, blob, start, tagged) != 0)
      VORAErrorAlertKey(kSuiteApplyFailedKey);
    SelectRange(focus.target, select, start, tagged);
    // The outputs describe the tagged part, so with select 0 the length is one less than the
    // text's.
    outStart = start;
    outLength = tagged;
    return 0;
  }

  std::int16_t InsertLinkSequence(std::int32_t start, std::int32_t length, std::int32_t select,
                                  const dbLinkRec* link, std::int32_t mode, std::int32_t keyItem,
                                  std::int32_t linkItem, std::int16_t err) override {
    if (err != 0) return err;
    if (!link) return 0;
    TextFocus focus;
    if (!focus.Take(this, true)) return 0;
    CellRangeTable* table = nullptr;
    // The build's code goes to ApplyLinkSequence as its incoming error instead of being returned
    // here, so the table is freed and the range selected on either outcome.
    const std::int16_t built = BuildCellRangeTableFromText(focus.model, start, length, &table, 0);
    const std::int16_t result =
        ApplyLinkSequence(focus.model, table, link, mode, keyItem, linkItem, built);
    FreeCellRangeTable(table);
    SelectRange(focus.target, select, start, length);
    return result;
  }

  std::int16_t GetLink(std::int32_t start, std::int32_t length, std::int16_t select,
                       dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                       std::int16_t err) override {
    return FindLink(&IVORADataTagManager::GetTag, start, length, select, link, outStart, outLength,
                    err);
  }
  std::int16_t GetNextLink(std::int32_t start, std::int32_t length, std::int16_t select,
                           dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                           std::int16_t err) override {
    return FindLink(&IVORADataTagManager::GetNextTag, start, length, select, link, outStart,
                    outLength, err);
  }
  std::int16_t GetPreviousLink(std::int32_t start, std::int32_t length, std::int16_t select,
                               dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                               std::int16_t err) override {
    return FindLink(&IVORADataTagManager::GetPreviousTag, start, length, select, link, outStart,
                    outLength, err);
  }

  std::int16_t RemoveTagsAt(std::int32_t start, std::int32_t length, std::int16_t select,
                            std::int16_t err) override {
    if (err != 0) return err;
    TextFocus focus;
    if (!focus.Take(this, true)) return 0;
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) return 0;
    // start and length go in by address, so the selection below uses whatever range the manager
    // leaves in them.
    manager->RemoveTags(focus.model, CurrentModeTag(), &start, &length);
    SelectRange(focus.target, select, start, length);
    return 0;
  }

  std::int16_t PullRange(std::int32_t start, std::int32_t length, std::int16_t select,
                         std::int16_t err) override {
    // Pull, proof and key change share RunCallback. Only the key change passes a request and takes
    // its sequence name from the product mode.
    return RunCallback(SuiteWalk::kPull, kPriceRangeKey, nullptr, start, length, select, err);
  }
  std::int16_t ProofRange(std::int32_t start, std::int32_t length, std::int16_t select,
                          std::int16_t err) override {
    return RunCallback(SuiteWalk::kProof, kProofRangeKey, nullptr, start, length, select, err);
  }
  std::int16_t ChangeKeys(std::int32_t start, std::int32_t length, std::int16_t select,
                          unsigned char* request, std::int16_t err) override {
    return RunCallback(SuiteWalk::kChangeKeys, ChangeKeysSequenceName(), request, start, length,
                       select, err);
  }

  // The unnamed length and select are not used: the table is looked up from start alone. No table
  // there answers 0, just as a stored record does.
  std::int16_t SetVarTableAttrRec(std::int32_t start, std::int32_t, std::int16_t,
                                  VarTableAttrRec* rec, std::int16_t err) override {
    if (err != 0) return err;
    if (!rec) return 0;
    InterfacePtr<ITableModel> table = TableAt(start);
    if (!table) return 0;
    // The leading :: is needed, because inside the class the plain name finds this member instead
    // of the free function.
    return ::SetVarTableAttrRec(table, rec) != 0 ? kVarTableStoreFailed : 0;
  }
  std::int16_t GetVarTableAttrRec(std::int32_t start, std::int32_t, std::int16_t,
                                  VarTableAttrRec* rec, std::int16_t err) override {
    if (err != 0) return err;
    if (!rec) return 0;
    InterfacePtr<ITableModel> table = TableAt(start);
    if (!table) return 0;
    return ::GetVarTableAttrRec(table, rec) != 0 ? kVarTableReadFailed : 0;
  }
  std::int16_t ClearVarTableAttrRec(std::int32_t start, std::int32_t, std::int16_t,
                                    std::int16_t err) override {
    if (err != 0) return err;
    InterfacePtr<ITableModel> table = TableAt(start);
    if (!table) return 0;
    return ::ClearVarTableAttrRec(table) != 0 ? kVarTableClearFailed : 0;
  }

  // Exactly the range loses both product modes' tags: parts of a tag outside it stay tagged.
  std::int16_t RemoveLinks(std::int32_t start, std::int32_t length, std::int16_t select,
                           std::int16_t err) override {
    if (err != 0) return err;
    TextFocus focus;
    if (!focus.Take(this, true)) return 0;
    // Both attribute kinds are named outright, so the result does not depend on the current mode,
    // unlike RemoveTagsAt, which passes the current mode's descriptor.
    ClearTextAttrOnRange(focus.model, &start, length, kDataTagTextAttrBoss);
    ClearTextAttrOnRange(focus.model, &start, length, kPricingDataTagTextAttrBoss);
    SelectRange(focus.target, select, start, length);
    return 0;
  }

  std::int32_t InsertDataTag(tagDataRec& tag, unsigned char* data) override {
    return InsertDataTagAtFocus(this, tag, data);
  }

  std::int32_t GetPanelKind(IPanelControlData*) override { return 2; }

 private:
  // Copies the part of the range that lies in the story: with 10 characters, start 8 and length 5
  // give the last 2. The bounds test must come first, because substr throws for a start past the
  // end.
  static WideString RangeText(ITextModel* model, TextIndex start, std::int32_t length) {
    const std::u16string_view text = model->GetText();
    if (start < 0 || length <= 0 || start >= static_cast<TextIndex>(text.size()))
      return WideString();
    return WideString(std::u16string(text.substr(start, length)));
  }

  InterfacePtr<ITableModel> TableAt(TextIndex start) const {
    TextFocus focus;
    // Alerts are off, so a missing focus or model gives a null table, which the callers turn into
    // a quiet 0.
    if (!focus.Take(this, false)) return {};
    Utils<ITableUtils> utils;
    if (!utils) return {};
    return InterfacePtr<ITableModel>(utils->QueryTableModel(focus.model, start));
  }

  using TagQuery = std::int32_t (IVORADataTagManager::*)(ITextModel*, tagDataRec*, std::int32_t*,
                                                         std::int32_t*, void**, std::int32_t*,
                                                         std::int32_t*);

  std::int16_t FindLink(TagQuery query, std::int32_t start, std::int32_t length,
                        std::int16_t select, dbLinkRec* link, std::int32_t& outStart,
                        std::int32_t& outLength, std::int16_t err) {
    if (err != 0) return err;
    if (!link) return 0;
    // The status tells whether a link was read, not the returned code: it is -1 from here until
    // the record has been decoded, then 0. A return of 0 with status -1 means that no link of the
    // current mode was found.
    link->status = -1;
    TextFocus focus;
    if (!focus.Take(this, true)) return 0;
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) return 0;
    tagDataRec tag = CurrentModeTag();
    void* data = nullptr;
    (manager.get()->*query)(focus.model, &tag, &start, &length, &data, &outStart, &outLength);
    // The query gets the descriptor by address, so the owner is tested after it. Data of another
    // owner is not decoded and has to be released here.
    if (!IsCurrentModeOwner(tag)) {
      DisposePtr(data);
      return 0;
    }
    if (!data) return 0;
    if (const std::int16_t code = UnflattenLinkRecordHandle(data, 1, link, 0)) return code;
    link->status = 0;
    SelectRange(focus.target, select, start, length);
    return 0;
  }

  std::int16_t RunCallback(SuiteWalk walk, const char* sequenceName, unsigned char* request,
                           std::int32_t start, std::int32_t length, std::int16_t select,
                           std::int16_t err) {
    if (err != 0) return err;
    TextFocus focus;
    if (!focus.Take(this, true)) return 0;
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) return 0;
    tagDataRec tag = CurrentModeTag();
    // A caret has no range of its own, so GetTag receives start and length by address and the walk
    // covers what it leaves there. The data only shows that a tag exists; it is released before
    // the test so that both outcomes free it.
    if (length == 0) {
      void* data = nullptr;
      manager->GetTag(focus.model, &tag, &start, &length, &data, nullptr, nullptr);
      const bool usable = data && IsCurrentModeOwner(tag);
      DisposePtr(data);
      if (!usable) return 0;
    }
    // This comes after the caret step so that the length tested is the one to be walked. With
    // progress switched on in the preferences, 1023 positions give 0 and 1024 give 1.
    const std::uint16_t progress =
        length >= kRangeProgressThreshold && Prefs().showProgress != 0 ? 1 : 0;
    std::unique_ptr<IStoryCallback> callback =
        NewSuiteStoryCallback(walk, progress, static_cast<std::uint32_t>(length),
                              PMString(kTextSelectionTaskKey), request);
    if (!callback || callback->GetStatus() != 0) return Globals().errorWord;
    // The caret step may have overwritten the descriptor, so the walk gets a fresh one.
    tag = CurrentModeTag();
    // A pull may have to go over the range again for deferred links; the other walks are done in a
    // single ProcessRange.
    if (walk == SuiteWalk::kPull)
      PullRangeInPasses(manager, focus.model, callback.get(), sequenceName, &start, &length);
    else
      manager->ProcessRange(focus.model, tag, callback.get(), sequenceName, &start, &length);
    SelectRange(focus.target, select, start, length);
    return 0;
  }
};

}  // namespace

void SelectRange(ITextTarget* target, std::int32_t select, TextIndex start, std::int32_t length,
                 std::int32_t action) {
  if (select == 0 || !target) return;
  InterfacePtr<ITextSelectionSuite> suite(target, IID_ITEXTSELECTIONSUITE);
  if (!suite) return;
  suite->SetTextSelection(target->GetTextModel(), start, length, action, nullptr);
}

ErrorCode InsertTagAtRange(ITextModel* model, TextIndex start, std::int32_t length,
                           IVORADataTagAttr* attribute) {
  // A local object, so each return below ends its scope, the error returns included.
  CmdUtils::SequenceContext sequence{PMString(kInsertSequenceKey)};
  if (!sequence.GetSequence()) return 2;
  if (length > 0) {
    // The old text goes first, and a failed deletion stops before anything is inserted. A caret,
    // with length 0, skips this step.
    if (const ErrorCode deleted = DeleteTextRange(model, &start, length)) return deleted;
  }
  const PMString text =
      IsDataTagDisplayOn() ? attribute->GetDescription() : attribute->GetSpareName();
  // The insertion gets its own copy of the position, so start still marks the front of the new
  // text. With start 10 and 4 characters, the attribute covers [10, 14) even if the insertion
  // moves at.
  TextIndex at = start;
  const ErrorCode inserted = InsertPMStringAt(model, &at, text);
  if (inserted != 0) return inserted;
  return ApplyTextAttrToStoryRange(model, &start, text.CharCount(), attribute);
}

// Only the owner string is compared; the descriptor's other strings play no part.
bool IsCurrentModeOwner(const tagDataRec& tag) {
  return tag.owner == PMString(GetModuleName());
}

// Built anew on each call from the mode then current and returned by value, so a caller can let
// the manager write into one and ask for another.
tagDataRec CurrentModeTag() {
  tagDataRec tag;
  InitTagDescriptor(&tag, ProductMode());
  return tag;
}

const char* ChangeKeysSequenceName() {
  return Globals().productMode == kProductModePricing ? "0x1B9B00kVORAChangeKeysStringKey"
                                                      : "0x1B9B00kVORAChangeSeqNumStringKey";
}

void PullRangeInPasses(IVORADataTagManager* manager, ITextModel* model, IStoryCallback* callback,
                       const char* sequenceName, std::int32_t* start, std::int32_t* length) {
  const UIDRef story = ::GetUIDRef(model);
  // One tracker spans both passes, so what the first records is still there for the second. It
  // lives on this function's stack, so the global pointer must be cleared before returning.
  FirstOnLinkTracker tracker(UIDRef(story.GetDataBase(), story.GetDataBase()->GetRootUID()));
  Globals().firstOnLinkTracker = &tracker;
  const tagDataRec tag = CurrentModeTag();
  for (std::uint8_t pass = 0; pass < 2; ++pass) {
    // Pass 0 always runs. If it leaves anotherCycleWanted nonzero, pass 1 runs with
    // secondCycleFlag 1. The request is reset before each walk, so an old one cannot cause a
    // second pass, and a request made in pass 1 starts no third.
    if (pass == 1 && Globals().anotherCycleWanted == 0) break;
    Globals().anotherCycleWanted = 0;
    Globals().secondCycleFlag = pass;
    manager->ProcessRange(model, tag, callback, sequenceName, start, length);
  }
  Globals().firstOnLinkTracker = nullptr;
}

std::int32_t InsertDataTagAtFocus(const IPMUnknown* suite, tagDataRec& tag, unsigned char* data) {
  InterfacePtr<ITextTarget> target(suite, IID_ITEXTTARGET);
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
  InterfacePtr<IVORADataTagAttr> attribute(
      CreateTextTagObject(tag.owner, tag.highlight, tag.colour, tag.spare, data, ProductMode()));
  if (!attribute) return 0;
  // A nonzero code can come only from here, and it is both alerted and returned. A missing target,
  // focus, model or attribute answers 0.
  const ErrorCode result =
      InsertTagAtRange(model, focus->GetStart(), focus->GetLength(), attribute);
  if (result != 0) VORAErrorAlertKey(kSuiteSequenceFailedKey);
  return result;
}

CREATE_PMINTERFACE(VORASuiteTextCSB, kVORASuiteTextCSBImpl)
