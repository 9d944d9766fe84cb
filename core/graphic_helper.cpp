#include "core/graphic_helper.h"

#include <cstring>

#include "core/item_marks.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/ddf_records.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/clipboard.h"
#include "host/layout/links.h"
#include "host/layout/selection.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "run/run_state.h"
#include "run/sibling_module_clients.h"
#include "walk/selection_walkers.h"

namespace {

bool IsValidRef(const UIDRef& ref) {
  IDataBase* database = ref.GetDataBase();
  return database && ref.GetUID() != kInvalidUID && database->IsValidUID(ref.GetUID());
}

ClassID ClassOfRef(const UIDRef& ref) {
  return IsValidRef(ref) ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

InterfacePtr<IHierarchy> HierarchyOf(const UIDRef& item) {
  return IsValidRef(item) ? InstantiateUID<IHierarchy>(item) : InterfacePtr<IHierarchy>();
}

bool IsGraphicFrame(const UIDRef& item) {
  return IsValidRef(item) && InstantiateUID<IGraphicFrameData>(item);
}

// A walk up a tree ends at its root; a damaged tree is cut off after as many steps as the
// database has objects.
std::size_t StepLimit(const UIDRef& item) {
  return item.GetDataBase() ? item.GetDataBase()->Count() + 1 : 0;
}

// The nearest ancestor (the item itself not counted) that is a graphic frame.
UIDRef GraphicFrameAncestor(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  UIDRef current = item;
  for (std::size_t steps = StepLimit(item); steps > 0; --steps) {
    InterfacePtr<IHierarchy> hierarchy = HierarchyOf(current);
    if (!hierarchy) break;
    current = UIDRef(database, hierarchy->GetParentUID());
    if (IsGraphicFrame(current)) return current;
  }
  return UIDRef();
}

enum class ThreadStep { kNext, kPrevious };

UIDRef ThreadedFrame(const UIDRef& frame, ThreadStep step) {
  if (!IsValidRef(frame)) return UIDRef();
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(frame);
  if (!data || data->GetContentUID() == kInvalidUID) return UIDRef();
  IDataBase* database = frame.GetDataBase();
  const UIDRef contentRef(database, data->GetContentUID());
  if (!IsValidRef(contentRef)) return UIDRef();
  InterfacePtr<IMultiColumnTextFrame> columns = InstantiateUID<IMultiColumnTextFrame>(contentRef);
  if (!columns) return UIDRef();
  InterfacePtr<IFrameList> frames(columns->QueryFrameList());
  if (!frames) return UIDRef();
  const UID column =
      step == ThreadStep::kNext ? columns->GetLastColumnUID() : columns->GetFirstColumnUID();
  const std::int32_t index = frames->GetFrameIndex(column);
  if (index < 0) return UIDRef();
  const std::int32_t other = step == ThreadStep::kNext ? index + 1 : index - 1;
  if (other < 0 || other >= frames->GetFrameCount()) return UIDRef();
  return FindEnclosingGraphicFrame(UIDRef(database, frames->GetNthFrameUID(other)), 1);
}

void AppendScalar(PMString* text, std::uint32_t scalar) {
  if (scalar >= 0x10000) {
    scalar -= 0x10000;
    text->Append(static_cast<char16_t>(0xD800 + (scalar >> 10)));
    text->Append(static_cast<char16_t>(0xDC00 + (scalar & 0x3FF)));
  } else {
    text->Append(static_cast<char16_t>(scalar));
  }
}

// The range of the text rule: [start, end) with the story's final character left out.
struct TextRange {
  std::int32_t start;
  std::int32_t end;
};
TextRange ClampRange(const ITextModel* model, std::int32_t start, std::int32_t length) {
  const std::int32_t last = model->TotalLength() - 1;
  TextRange range{start > 0 && start < last ? start : 0, last};
  // The end counts from the start as given, so a start beyond the story still ends there.
  if (length > 0) {
    const std::int64_t end = static_cast<std::int64_t>(start) + length;
    if (end < last) range.end = static_cast<std::int32_t>(end);
  }
  return range;
}

void AppendRange(const ITextModel* model, const TextRange& range, PMString* text) {
  for (TextIterator it(model, range.start); it.Position() < range.end; ++it) {
    AppendScalar(text, *it);
  }
}

// A side moves only when the area lies outside it by more than the tolerance.
void Extend(PMRect* bounds, const PMRect& area) {
  constexpr double kTolerance = kPMRealTolerance;
  double left = bounds->Left().Value(), top = bounds->Top().Value();
  double right = bounds->Right().Value(), bottom = bounds->Bottom().Value();
  if (area.Left().Value() < left - kTolerance) left = area.Left().Value();
  if (area.Top().Value() < top - kTolerance) top = area.Top().Value();
  if (area.Right().Value() > right + kTolerance) right = area.Right().Value();
  if (area.Bottom().Value() > bottom + kTolerance) bottom = area.Bottom().Value();
  *bounds = PMRect(left, top, right, bottom);
}

}  // namespace

// --- QVLGraphicHelper -----------------------------------------------------------------------

QVLGraphicHelper::QVLGraphicHelper(const UIDRef& item)
    : items_(item), helper_(new SnpGraphicHelper(item)) {}

QVLGraphicHelper::~QVLGraphicHelper() {
  delete helper_;
  pending_ = InterfacePtr<IGraphicAttributeList>();
}

UID QVLGraphicHelper::GetNamedSwatch(const PMString& name, IDataBase* database) {
  if (!database) return kInvalidUID;
  return helper_->GetNamedSwatch(name, database);
}

void QVLGraphicHelper::AddAttribute(IPMUnknown* attribute) {
  InterfacePtr<IPMUnknown> held(attribute);
  if (!held) return;
  if (!pending_) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyGraphicAttributesCmdBoss));
    if (!command) return;
    pending_ = InterfacePtr<IGraphicAttributeList>(command, IID_IGRAPHICATTRIBUTELIST);
    if (!pending_) return;
  }
  pending_->AddAttribute(held);
}

void QVLGraphicHelper::AddFillColor(UID swatch) {
  helper_->AddFillColor(swatch);
}

void QVLGraphicHelper::AddFillTint(PMReal percent) {
  if (Utils<IGraphicAttributeUtils> utils{}) AddAttribute(utils->CreateFillTintAttribute(percent));
}

void QVLGraphicHelper::AddStrokeColor(UID swatch) {
  helper_->AddStrokeColor(swatch);
}

void QVLGraphicHelper::AddStrokeTint(PMReal percent) {
  if (Utils<IGraphicAttributeUtils> utils{})
    AddAttribute(utils->CreateStrokeTintAttribute(percent));
}

void QVLGraphicHelper::AddStrokeWeight(PMReal points) {
  helper_->AddStrokeWeight(points);
}

void QVLGraphicHelper::AddStrokeType(ClassID type) {
  helper_->AddStrokeType(type);
}

ErrorCode QVLGraphicHelper::ApplyAttributes() {
  ErrorCode first = kSuccess;
  if (InterfacePtr<IGraphicAttributeList> pending = std::move(pending_)) {
    InterfacePtr<ICommand> command(pending, IID_ICOMMAND);
    if (command) {
      command->SetItemList(items_);
      first = CmdUtils::ProcessCommand(command);
    } else {
      first = kFailure;
    }
  }
  const ErrorCode second = helper_->ApplyAttributes();
  return first != kSuccess ? first : second;
}

// --- collection and hierarchy ---------------------------------------------------------------

void CollectChildPageItems(const UIDRef& owner, UIDList* items, std::int16_t recurse) {
  InterfacePtr<IHierarchy> hierarchy = HierarchyOf(owner);
  if (!hierarchy || !items) return;
  IDataBase* database = owner.GetDataBase();
  // The count is read again after each child, as a collected child may change it.
  for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
    const UIDRef child(database, hierarchy->GetChildUID(i));
    const ClassID childClass = ClassOfRef(child);
    if (childClass == kSplineItemBoss) {
      items->Append(child.GetUID());
    } else if (childClass == kGroupItemBoss) {
      if (recurse)
        CollectChildPageItems(child, items, recurse);
      else
        items->Append(child.GetUID());
    }
  }
}

void ResolveToGraphicFrames(UIDList* items, std::int16_t keepGroups) {
  if (!items) return;
  IDataBase* database = items->GetDataBase();
  for (std::int32_t i = items->Length() - 1; i >= 0; --i) {
    const UIDRef item(database, items->At(i));
    if (keepGroups && ClassOfRef(item) == kGroupItemBoss) continue;
    if (IsGraphicFrame(item) || !HierarchyOf(item)) continue;
    UIDRef frame;
    if (InterfacePtr<ITextColumnOwner> column = InstantiateUID<ITextColumnOwner>(item))
      frame = UIDRef(database, column->GetFrameUID());
    if (!IsGraphicFrame(frame)) frame = GraphicFrameAncestor(item);
    items->Remove(i);
    if (frame.GetUID() != kInvalidUID) items->Insert(frame.GetUID(), i);
  }
}

UIDRef FindEnclosingGraphicFrame(const UIDRef& item, std::int16_t mode) {
  UIDRef frame = GraphicFrameAncestor(item);
  if (frame.GetUID() == kInvalidUID || mode == 1) return frame;
  if (InterfacePtr<IFrameContainer> container = InstantiateUID<IFrameContainer>(frame))
    frame = UIDRef(frame.GetDataBase(), container->GetContainerUID());
  return frame;
}

UIDRef GetNextThreadedFrame(const UIDRef& frame) {
  return ThreadedFrame(frame, ThreadStep::kNext);
}

UIDRef GetPreviousThreadedFrame(const UIDRef& frame) {
  return ThreadedFrame(frame, ThreadStep::kPrevious);
}

std::int16_t CanPasteIntoFrame(const UIDRef& frame, const UIDList& clipboardItems) {
  if (clipboardItems.Length() != 1 || !IsValidRef(frame)) return 0;
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(frame);
  if (!data || !data->IsGraphicFrame()) return 0;
  Utils<IPathUtils> paths;
  if (paths && paths->RejectsPath(frame)) return 0;
  InterfacePtr<IHierarchy> hierarchy = HierarchyOf(frame);
  if (data->GetContentUID() != kInvalidUID || (hierarchy && hierarchy->GetChildCount() > 0))
    return 0;
  InterfacePtr<IPasteIntoFrame> pasteInto = InstantiateUID<IPasteIntoFrame>(frame);
  if (!pasteInto || !hierarchy) return 1;
  return pasteInto->CanPasteInto(clipboardItems.GetRef(0));
}

std::int16_t CanPasteIntoFrame(const UIDRef& frame, const IPMUnknown* clipboardData) {
  InterfacePtr<IPageItemScrapData> scrap(clipboardData, IID_IPAGEITEMSCRAPDATA);
  return scrap ? CanPasteIntoFrame(frame, scrap->GetItemList()) : 0;
}

void DeleteItemsAndNotify(const UIDRef& owner, const UIDList& items) {
  if (!owner.GetDataBase()) return;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  if (!command) return;
  command->SetItemList(items);
  if (CmdUtils::ProcessCommand(command) != kSuccess) return;
  if (InterfacePtr<IUsedFontList> fonts = InstantiateUID<IUsedFontList>(owner)) fonts->Update();
}

std::int32_t FindItemByThreadKey(UIDList items, std::int32_t first, std::int32_t second) {
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    void* data = nullptr;
    std::int32_t length = 0;
    // Thread marks live in the variable-data store in both product modes.
    if (!GetItemMarkChunk(items.GetRef(i), kSlugTagThreadKey, &data, &length)) continue;
    std::int32_t key[2] = {0, 0};
    const bool whole = data && length >= static_cast<std::int32_t>(sizeof(key));
    if (whole) std::memcpy(key, data, sizeof(key));
    DisposePtr(data);
    if (whole && key[0] == first && key[1] == second) return i;
  }
  return -1;
}

// --- text and geometry ----------------------------------------------------------------------

void GetFrameStoryText(const UIDRef& frame, PMString* text, std::int32_t start,
                       std::int32_t length) {
  text->clear();
  Utils<IPageItemTypeUtils> types;
  if (!IsValidRef(frame) || !types || !types->IsTextFrame(frame)) return;
  InterfacePtr<IHierarchy> hierarchy = HierarchyOf(frame);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return;
  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
  if (!columns) return;
  InterfacePtr<ITextModel> model(columns->QueryTextModel());
  if (!model) return;
  AppendRange(model.get(), ClampRange(model.get(), start, length), text);
}

void GetTextRangeTextAndBounds(const ITextModel* model, PMString* text, std::int32_t start,
                               std::int32_t length, PMRect* bounds) {
  text->clear();
  if (!model) {
    if (bounds) GetTextRangeBounds(model, 0, 0, bounds);
    return;
  }
  const TextRange range = ClampRange(model, start, length);
  AppendRange(model, range, text);
  if (bounds) GetTextRangeBounds(model, range.start, range.end, bounds);
}

std::int32_t GetTextRangeBounds(const ITextModel* model, std::int32_t start, std::int32_t end,
                                PMRect* bounds) {
  *bounds = PMRect(1000000, 1000000, -1000000, -1000000);
  if (!model) return 1;
  if (start >= end) return 0;
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames) return 1;
  std::int32_t frame = frames->GetFrameIndexAt(start);
  if (frame < 0) return 1;
  TextIndex position = start;
  for (; frame < frames->GetFrameCount() && position < end; ++frame) {
    for (const WaxLine& line : frames->GetLines(frame)) {
      if (line.start + line.span <= position) continue;
      if (line.start >= end) break;
      for (const WaxGlyph& glyph : line.glyphs) {
        if (glyph.index < position || glyph.index >= end) continue;
        const PMRect& area = glyph.area;
        Extend(bounds, PMRect(area.Left() + line.origin.X(), area.Top() + line.origin.Y(),
                              area.Right() + line.origin.X(), area.Bottom() + line.origin.Y()));
      }
      position = line.start + line.span;
      if (position >= end) break;
    }
  }
  return position >= end ? 0 : 1;
}

// --- run helpers ------------------------------------------------------------------------------

std::int16_t VORAPlaceGroupPicture(const UIDRef& frame, std::int16_t mode, const IDFile* file,
                                   const char* path, void* passThrough1, void* passThrough2,
                                   ConstStr255Param keyChange, std::int32_t* count,
                                   const ExtractionRecord* record, UID* placedUID) {
  if (count) *count = 0;
  IDataBase* database = frame.GetDataBase();
  if (!database || !record) return 0;
  const UIDRef document(database, database->GetRootUID());
  if (!InstantiateUID<IDocument>(document)) return 0;
  UIDRef placed = frame;
  std::int16_t result = 0;
  if (mode == kGroupPicturePathMode) {
    unsigned char text[256] = {0};
    CToPStr(text, path);
    result = VORAGroupPictureMsg57(&document, &placed, passThrough1, passThrough2, text,
                                   static_cast<std::int16_t>(record->pictureBoxAction),
                                   record->addPicBoxToGroup,
                                   static_cast<std::int16_t>(record->importPosition), 0, 0);
  } else {
    result = VORAGroupPictureMsg56(&document, &placed, passThrough1, passThrough2, file,
                                   static_cast<std::int16_t>(record->pictureBoxAction),
                                   record->addPicBoxToGroup,
                                   static_cast<std::int16_t>(record->importPosition), 0, 0);
  }
  if (result != 0) return result;
  if (Prefs().changeKeysInGroupPictures) {
    if (InterfacePtr<IHierarchy> hierarchy = HierarchyOf(placed))
      ChangeKeysInPageItem(hierarchy.get(), keyChange, 1);
  }
  if (auto& created = GetRunState().createdItemsList) {
    created->Append(placed.GetUID());
    if (count) *count = 1;
  }
  if (placedUID) *placedUID = placed.GetUID();
  return 0;
}

void ClearActiveSelection() {
  Utils<ISelectionUtils> selection;
  ISelectionManager* manager = selection ? selection->GetActiveSelection() : nullptr;
  if (manager) manager->DeselectAll(nullptr);
}

UIDRef GetFrameContentLink(const UIDRef& frame) {
  InterfacePtr<IHierarchy> hierarchy = HierarchyOf(frame);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return UIDRef();
  IDataBase* database = frame.GetDataBase();
  const UIDRef child(database, hierarchy->GetChildUID(0));
  InterfacePtr<ILinkObject> linked = InstantiateUID<ILinkObject>(child);
  InterfacePtr<ILinkManager> manager =
      InstantiateUID<ILinkManager>(UIDRef(database, database->GetRootUID()));
  if (!linked || !manager) return UIDRef();
  UIDList links(database);
  manager->QueryLinksByObjectUID(linked->GetLinkedObject().GetUID(), links);
  return links.IsEmpty() ? UIDRef() : links.GetRef(0);
}

std::int32_t UpdateFrameContentLink(const UIDRef& frame) {
  if (!HierarchyOf(frame)) return 1;
  const UIDRef link = GetFrameContentLink(frame);
  Utils<ILinkFacade> facade;
  if (!link.IsValid() || !facade || !facade->CanUpdateLink(link)) return 0;
  IDataBase* database = frame.GetDataBase();
  database->BeginTransaction();
  const ErrorCode result = facade->UpdateLink(link);
  database->EndTransaction();
  return result;
}
