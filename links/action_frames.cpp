/*
 * Collects page items that carry a valid rule into a shared list, then tests the text shown by
 * those of one document and flags the pages where a criterion was met. CollectActionFrames goes
 * from a story through its columns and text frames to the page items. RunActionFrames later
 * evaluates the entries, merges the results by page and only then sets flags. Collection has to
 * come first, and entries stay listed until a run empties the list or their document is found
 * closed.
 */
#include "links/action_frames.h"

#include <algorithm>
#include <string_view>

#include "core/item_page_info.h"
#include "core/pstring.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/text/text_utils.h"
#include "links/text_range_string.h"
#include "run/page_flags.h"

namespace {

UID ParentOf(const UIDRef& item) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// The text frame a column of the frame list belongs to: a text frame's column container,
// or a path's text item, which is its own container.
UID ContainerOf(const UIDRef& column) {
  InterfacePtr<ITextColumn> path = InstantiateUID<ITextColumn>(column);
  if (path) return column.GetUID();
  const UID parent = ParentOf(column);
  if (parent == kInvalidUID) return kInvalidUID;
  InterfacePtr<IMultiColumnTextFrame> container =
      InstantiateUID<IMultiColumnTextFrame>(UIDRef(column.GetDataBase(), parent));
  return container ? parent : kInvalidUID;
}

// The code points of a text, a surrogate pair taken as one.
template <class Visit>
bool EveryCodePoint(std::u16string_view text, Visit&& visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A surrogate without its partner is passed on as it stands. The pair D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600 and uses up two units.
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (!visit(c)) return false;
  }
  return true;
}

// Empty text counts as blank, since no character fails the test.
bool IsBlank(const WideString& text) {
  return EveryCodePoint(text.Text(), [](std::uint32_t c) { return IsWhiteSpaceChar(c); });
}

bool CriterionMet(const RuleItem& criterion, const WideString& text) {
  switch (criterion.item) {
    case kActionCritBlank:
    case kActionCritBlankToo:
      return IsBlank(text);
    case kActionCritContains:
      return text.Text().find(criterion.arg.GetWideString().Text()) != std::u16string::npos;
    default:
      return false;
  }
}

// Emptying the list destroys both lists of every entry.
void ClearActionFrameList() {
  std::vector<ActionFrameEntry>& list = ActionFrameList();
  for (ActionFrameEntry& entry : list) {
    DestroyCritList(&entry.rule.critList);
    DestroyCritList(&entry.rule.actionList);
  }
  list.clear();
}

// An entry the document can still evaluate: of that document, its item still there.
bool HeldBy(const ActionFrameEntry& entry, const UIDRef& document) {
  // The database pointer is compared before it is used, so IsValidUID is called only on the given
  // document's database and never on one left over from another document.
  IDataBase* database = entry.item.GetDataBase();
  return database && database == document.GetDataBase() &&
         database->IsValidUID(entry.item.GetUID());
}

}  // namespace

std::vector<ActionFrameEntry>& ActionFrameList() {
  static std::vector<ActionFrameEntry> list;
  return list;
}

std::vector<PageRuleEntry>& PageRuleTable() {
  static std::vector<PageRuleEntry> table;
  return table;
}

std::int32_t CollectActionFrameItems(ITextModel* model, std::vector<UID>* items) {
  if (!model || !items) return 1;
  items->clear();
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames) return 0;  // no frame shows the story: nothing to list
  IDataBase* database = ::GetDataBase(model);
  UID lastContainer = kInvalidUID;
  for (std::int32_t n = 0; n < frames->GetFrameCount(); ++n) {
    const UID column = frames->GetNthFrameUID(n);
    const UID container =
        column == kInvalidUID ? kInvalidUID : ContainerOf(UIDRef(database, column));
    const UID item = container == kInvalidUID ? kInvalidUID : ParentOf(UIDRef(database, container));
    if (item == kInvalidUID) {
      items->clear();
      return 1;
    }
    // Compares with the previous container only: columns in containers A, A, B give two items,
    // while A, B, A would give three.
    if (container == lastContainer) continue;
    lastContainer = container;
    items->push_back(item);
  }
  return 0;
}

std::int32_t CollectActionFrame(const UIDRef& item) {
  ActionFrameAttrRec rule;
  const std::int32_t result = GetActionFrameAttrRec(item, &rule);
  if (result != 0) return result;
  // A record that was read without failure but is not marked valid adds nothing and still answers
  // 0, so the story's collection goes on.
  if (rule.status == kRuleRecordValid) ActionFrameList().push_back(ActionFrameEntry{item, rule});
  return 0;
}

std::int32_t CollectActionFrames(ITextModel* model) {
  std::vector<UID> items;
  if (CollectActionFrameItems(model, &items) != 0) return 1;
  IDataBase* database = ::GetDataBase(model);
  for (UID item : items) {
    if (const std::int32_t result = CollectActionFrame(UIDRef(database, item))) return result;
  }
  return 0;
}

std::int32_t EvaluateFrameCriteria(const UIDRef& item, const RuleItemList& critList,
                                   std::uint16_t* anyMet) {
  if (anyMet) *anyMet = 0;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return 1;
  InterfacePtr<IMultiColumnTextFrame> frame =
      InstantiateUID<IMultiColumnTextFrame>(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0)));
  if (!frame) return 1;
  InterfacePtr<ITextModel> model(frame->QueryTextModel());
  if (!model) return 1;
  const TextIndex start = frame->TextStart();
  // The span can reach over the story's final mark: in a story of length 10, a frame starting at 4
  // with span 6 ends at 10 and is cut to 10 - 1 - 4 = 5.
  std::int32_t span = frame->TextSpan();
  if (start < 0 || span < 0) return 1;
  // The end-of-story mark is no text the frame shows.
  if (span > 0 && start + span >= model->TotalLength()) span = model->TotalLength() - 1 - start;

  Utils<ITextUtils> textUtils;
  if (!textUtils) return 1;
  bool met = false;
  for (const auto& [first, last] : textUtils->SplitSpanByThread(model.get(), start, span)) {
    WideString text;
    GetTextRangeString(TextIterator(model.get(), first), TextIterator(model.get(), last), text);
    // One met criterion is enough; after that, later ranges are still read but no longer tested.
    // An empty criteria list leaves the result at 0.
    met = met || std::any_of(critList.begin(), critList.end(),
                             [&](const RuleItem& c) { return CriterionMet(c, text); });
  }
  if (anyMet) *anyMet = met ? 1 : 0;
  return 0;
}

std::int32_t MergePageRuleResult(const UIDRef& item, std::uint16_t anyMet) {
  UIDRef where = item;
  // The value -1 stands for no page and has to be set before the lookup, so that an index left
  // untouched is recognised.
  std::uint32_t pageIndex = static_cast<std::uint32_t>(-1);
  VORAGetItemPageInfo(&where, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
  if (pageIndex == static_cast<std::uint32_t>(-1)) return 0;
  std::vector<PageRuleEntry>& table = PageRuleTable();
  auto entry = std::find_if(table.begin(), table.end(), [pageIndex](const PageRuleEntry& e) {
    return e.pageIndex == pageIndex;
  });
  if (entry == table.end()) entry = table.insert(table.end(), PageRuleEntry{pageIndex, 0});
  // One frame that met its criteria decides for the whole page: results 0, 1, 0 leave 1.
  entry->anyMet |= anyMet;
  return 0;
}

std::int32_t RunActionFrames(const UIDRef& document) {
  std::int32_t result = 0;
  for (const ActionFrameEntry& entry : ActionFrameList()) {
    // Pulls outside this document's passes leave their frames in the list too.
    if (!HeldBy(entry, document)) continue;
    std::uint16_t anyMet = 0;
    // Runs even when the rule has no marking action, so a failure here ends the evaluation for
    // such a frame too.
    result = EvaluateFrameCriteria(entry.item, entry.rule.critList, &anyMet);
    if (result != 0) break;
    const RuleItemList& actions = entry.rule.actionList;
    if (!actions.empty() && actions.front().item == kActionMarkPage) {
      result = MergePageRuleResult(entry.item, anyMet);
      if (result != 0) break;
    }
  }
  // Marking waits until the evaluation is over, so that a failed frame leaves no flag set and a
  // page with several matching frames is marked once.
  if (result == 0) {
    for (const PageRuleEntry& page : PageRuleTable()) {
      if (page.anyMet != 1) continue;
      result = VORARunSetPageFlags(document, static_cast<std::int32_t>(page.pageIndex),
                                   kActionFramePageFlag, 0);
      if (result != 0) break;
    }
  }
  // The loops above leave by break, not return, so that this point is reached after a failure too;
  // otherwise old entries would carry over into the next run.
  PageRuleTable().clear();
  ClearActionFrameList();
  return result;
}

void DropActionFramesOfClosedDocuments() {
  std::vector<const IDataBase*> open;
  if (IDocumentList* documents = GetDocumentList()) {
    for (std::int32_t n = 0; n < documents->GetDocCount(); ++n) {
      if (IDocument* document = documents->GetNthDoc(n))
        open.push_back(document->GetDocumentDataBase());
    }
  }
  // Only addresses are compared, so nothing is read from the database of a closed document.
  // Without a document list `open` stays empty and all entries go.
  std::erase_if(ActionFrameList(), [&open](const ActionFrameEntry& entry) {
    return std::find(open.begin(), open.end(), entry.item.GetDataBase()) == open.end();
  });
}
