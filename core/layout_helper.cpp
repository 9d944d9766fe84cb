#include "core/layout_helper.h"

#include <algorithm>

#include "core/graphic_helper.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/item_commands.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/layout/clipboard.h"
#include "host/layout/fonts.h"
#include "host/layout/geometry_preferences.h"
#include "host/layout/links.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/active_context.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/text/text_utils.h"
#include "host/ui/document_file_handler.h"
#include "host/ui/layout_windows.h"
#include "reports/preflight_clones.h"
#include "reports/story_text.h"
#include "run/run_state.h"

namespace {

bool IsValidRef(const UIDRef& ref) {
  IDataBase* database = ref.GetDataBase();
  return database && ref.GetUID() != kInvalidUID && database->IsValidUID(ref.GetUID());
}

// Runs a new command of the class on the list; 1 when it cannot be made.
ErrorCode ProcessOnList(ClassID commandClass, const UIDList& items, UIDList* result = nullptr) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  if (!command) return kFailure;
  command->SetItemList(items);
  const ErrorCode error = CmdUtils::ProcessCommand(command);
  if (result) *result = command->GetItemList();
  return error;
}

// The column container (the multi-column item) of a text frame: its first child.
InterfacePtr<IMultiColumnTextFrame> ColumnsOfFrame(const UIDRef& frame) {
  if (!IsValidRef(frame)) return InterfacePtr<IMultiColumnTextFrame>();
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy || hierarchy->GetChildCount() < 1) return InterfacePtr<IMultiColumnTextFrame>();
  return InstantiateUID<IMultiColumnTextFrame>(
      UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0)));
}

// The text model of the column container the frame's graphic-frame data names.
InterfacePtr<ITextModel> ContentModel(IDataBase* database, UID frame, UID* content) {
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(UIDRef(database, frame));
  if (!data) return InterfacePtr<ITextModel>();
  *content = data->GetContentUID();
  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(UIDRef(database, *content));
  if (!columns) return InterfacePtr<ITextModel>();
  return InterfacePtr<ITextModel>(columns->QueryTextModel());
}

}  // namespace

ErrorCode DeletePageItems(const UIDRef& item) {
  return ProcessOnList(kDeletePageItemCmdBoss, UIDList(item));
}

void UngroupRecursive(UIDList items) {
  Utils<IPageItemTypeUtils> types;
  if (!types) return;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    const UIDRef item = items.GetRef(i);
    if (!types->IsGroup(item)) continue;
    UIDList members;
    if (ProcessOnList(kUngroupCmdBoss, UIDList(item), &members) != kSuccess) return;
    UngroupRecursive(members);
  }
}

bool IsItemInSessionList(const UIDRef& item) {
  Utils<ISessionUIDListUtils> lists;
  if (!lists || !item.GetDataBase()) return false;
  const UIDList* list = lists->GetList(item.GetDataBase());
  return list && list->Contains(item.GetUID());
}

void VORAUngroupCreatedItems() {
  const std::optional<UIDList>& created = GetRunState().createdItemsList;
  if (!created) return;
  Utils<IPageItemTypeUtils> types;
  Utils<ILockUtils> locks;
  if (!types || !locks) return;
  const UIDList items = *created;  // ungrouping must not disturb the walk
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    const UIDRef item = items.GetRef(i);
    if (!IsValidRef(item) || !types->IsGroup(item)) continue;
    if (GetCloneFlagOfItem(item) == 0 || locks->IsLocked(item) || IsItemInSessionList(item)) {
      continue;
    }
    UngroupRecursive(UIDList(item));
  }
}

ErrorCode LinkFrameThreads(IDataBase* database, UID sourceFrame, UID destinationFrame) {
  CmdUtils::SequenceContext sequence;
  ErrorCode answer = kFailure;
  UID sourceContent = kInvalidUID;
  UID destinationContent = kInvalidUID;
  InterfacePtr<ITextModel> source =
      database ? ContentModel(database, sourceFrame, &sourceContent) : InterfacePtr<ITextModel>();
  InterfacePtr<ITextModel> destination =
      database ? ContentModel(database, destinationFrame, &destinationContent)
               : InterfacePtr<ITextModel>();
  Utils<ITextUtils> textUtils;
  if (source && destination && textUtils) {
    answer = kSuccess;
    if (destination->TotalLength() > 1) {
      InterfacePtr<ICommand> merge(
          textUtils->QueryStoryMergeCmd(::GetUIDRef(destination), ::GetUIDRef(source), 0));
      answer = merge ? CmdUtils::ProcessCommand(merge) : kFailure;
    }
    if (answer == kSuccess) {
      UIDList pair(database, sourceContent);
      pair.Append(destinationContent);
      answer = ProcessOnList(kThreadTextFramesCmdBoss, pair);
    }
  }
  if (answer != kSuccess) {
    ErrorUtils::PMSetGlobalErrorCode(answer);
    sequence.SetState(answer);
  }
  return answer;
}

ErrorCode RecomposeThruTextIndex(ITextModel* model, bool recompose, std::uint16_t* overset) {
  if (!model) return kFailure;
  Utils<ITextUtils> textUtils;
  if (!textUtils) return kFailure;
  if (recompose) {
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (!frames) return kFailure;
    InterfacePtr<ICommand> command(textUtils->QueryRecomposeCmd(model, model->TotalLength() - 1));
    if (!command) return kFailure;
    command->SetName(PMString("RecomposeThruTextIndex"));
    const ErrorCode error = CmdUtils::ProcessCommand(command);
    if (error != kSuccess) {
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      return error;
    }
  }
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames) return recompose ? kSuccess : kFailure;
  if (overset) *overset = textUtils->IsOverset(frames) ? 1 : 0;
  return kSuccess;
}

ErrorCode SetFrameStoryText(const UIDRef& frame, const PMString& text) {
  InterfacePtr<IMultiColumnTextFrame> columns = ColumnsOfFrame(frame);
  if (!columns) return kFailure;
  InterfacePtr<ITextModel> model(columns->QueryTextModel());
  if (!model) return kFailure;
  InterfacePtr<ITextModelCmds> commands(model, IID_ITEXTMODELCMDS);
  if (!commands) return kFailure;
  const std::int32_t length = model->TotalLength();
  if (length >= 3) {
    InterfacePtr<ICommand> remove(commands->DeleteCmd(1, length - 2));
    const ErrorCode error = remove ? CmdUtils::ProcessCommand(remove) : kFailure;
    if (error != kSuccess) return error;
  }
  InterfacePtr<ICommand> replace(
      commands->ReplaceCmd(0, length == 1 ? 0 : 1, text.GetWideString()));
  return replace ? CmdUtils::ProcessCommand(replace) : kFailure;
}

void GetStoryTextChunk(const ITextModel* model, TextIndex start, TextIndex end, PMString* text) {
  if (!text) return;
  *text = PMString();
  if (!model) return;
  const std::u16string_view all = model->GetText();
  start = std::clamp<TextIndex>(start, 0, static_cast<TextIndex>(all.size()));
  end = std::clamp<TextIndex>(end, start, static_cast<TextIndex>(all.size()));
  *text = PMString(std::u16string(all.substr(start, end - start)));
}

void GetFrameStoryRef(UIDRef* story, const UIDRef& frame, bool path, UIDRef* column) {
  *story = UIDRef();
  if (column) *column = UIDRef();
  if (!path) {
    InterfacePtr<IMultiColumnTextFrame> columns = ColumnsOfFrame(frame);
    if (!columns) return;
    if (column) *column = ::GetUIDRef(columns);
    *story = columns->GetTextModelRef();
    return;
  }
  Utils<IPageItemTypeUtils> types;
  if (!types || !IsValidRef(frame) || !types->IsTextOnPath(frame)) return;
  InterfacePtr<ITextOnPathData> onPath = InstantiateUID<ITextOnPathData>(frame);
  if (!onPath) return;
  InterfacePtr<ITextColumn> pathText =
      InstantiateUID<ITextColumn>(UIDRef(frame.GetDataBase(), onPath->GetPathTextFrameUID()));
  if (!pathText) return;
  if (column) *column = ::GetUIDRef(pathText);
  *story = pathText->GetTextModelRef();
}

void GetStoryFirstFrameRef(UIDRef* frame, const UIDRef& story) {
  *frame = UIDRef();
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  if (!model) return;
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames || frames->GetFrameCount() < 1) return;
  const UIDRef column(story.GetDataBase(), frames->GetNthFrameUID(0));
  InterfacePtr<ITextColumnOwner> owner = InstantiateUID<ITextColumnOwner>(column);
  if (owner && owner->GetFrameUID() != kInvalidUID) {
    *frame = UIDRef(story.GetDataBase(), owner->GetFrameUID());
    return;
  }
  Utils<ITextUtils> textUtils;
  if (textUtils) *frame = textUtils->GetOwningFrame(column);
}

ErrorCode DuplicatePageItem(const UIDRef& item, UID* newUID) {
  if (newUID) *newUID = kInvalidUID;
  InterfacePtr<IHierarchy> hierarchy =
      IsValidRef(item) ? InstantiateUID<IHierarchy>(item) : InterfacePtr<IHierarchy>();
  Utils<IDuplicateParentUtils> parents;
  Utils<IDuplicateUtils> duplicates;
  if (!hierarchy || !parents || !duplicates) return kFailure;
  const UIDRef parent = parents->GetDuplicateParent(hierarchy);
  InterfacePtr<ICommand> command(
      duplicates->CreateDuplicateCommand(UIDList(item), parent, PMPoint(0, 0), kDuplicateOnTop));
  if (!command) return kFailure;
  const ErrorCode error = CmdUtils::ProcessCommand(command);
  if (error != kSuccess || command->GetItemList().Length() < 1) return error;
  const UID copy = command->GetItemList().At(0);
  if (newUID) *newUID = copy;

  // Linked content: the item's first child is named by a link of its document.
  if (hierarchy->GetChildCount() > 0) {
    IDataBase* database = item.GetDataBase();
    InterfacePtr<ILinkManager> links =
        InstantiateUID<ILinkManager>(UIDRef(database, database->GetRootUID()));
    UIDList linked(database);
    if (links) links->QueryLinksByObjectUID(hierarchy->GetChildUID(0), linked);
    Utils<ILinkedContentUtils> followUp;
    if (linked.Length() > 0 && followUp) return followUp->PrepareDuplicate(UIDRef(database, copy));
  }
  return error;
}

void AlignPastedItem(const UIDRef& frame) {
  if (!IsValidRef(frame)) return;
  UIDRef owner = frame;
  UIDRef content;
  const ClassID itemClass = frame.GetDataBase()->GetClass(frame.GetUID());
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy) return;
  if (itemClass == kSplineItemBoss) {
    if (hierarchy->GetChildCount() < 1) return;
    content = UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
  } else if (PlacementUtils::IsPlacedGraphicClass(itemClass)) {
    content = frame;
    owner = UIDRef(frame.GetDataBase(), hierarchy->GetParentUID());
  } else {
    return;
  }
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(owner);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(content);
  InterfacePtr<IGraphicFrameData> data = InstantiateUID<IGraphicFrameData>(owner);
  if (!geometry || !transform) return;
  transform->MoveTo(geometry->GetPathBoundingBox().LeftTop());
  if (data) data->SetGraphicFrame(true);
}

ErrorCode PasteClipboardIntoFrame(const UIDRef& frame) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IClipboardController> clipboard(session, IID_ICLIPBOARDCONTROLLER);
  if (!clipboard || !clipboard->CanPaste()) return kFailure;
  if (const ErrorCode prepared = clipboard->PrepareForPaste(); prepared != kSuccess)
    return prepared;

  InterfacePtr<IPMUnknown> clipData(clipboard->QueryClipboardData());
  InterfacePtr<IDataExchangeHandler> handler(clipData.get(), IID_IDATAEXCHANGEHANDLER);
  if (!handler || handler->GetFlavor() != kPageItemFlavor || handler->IsEmpty()) return kSuccess;
  if (!CanPasteIntoFrame(frame, clipData.get())) return kSuccess;
  InterfacePtr<IPageItemScrapData> scrap(clipData.get(), IID_IPAGEITEMSCRAPDATA);
  if (!scrap || scrap->IsEmpty()) return kSuccess;

  InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteCmdBoss));
  InterfacePtr<IPasteCmdData> pasteData(paste.get(), IID_IPASTECMDDATA);
  if (!paste || !pasteData) return kFailure;
  const UIDList items = scrap->GetItemList();
  pasteData->Set(paste, items, frame, nullptr);
  pasteData->SetOrigin(scrap->GetOrigin());
  pasteData->SetLayerName(scrap->GetLayerName());

  CmdUtils::SequenceContext sequence(PMString("0x1B9B00kVORAPasteClipboardSequenceStringKey"));
  InterfacePtr<ICrossDatabaseCopy> bracket(session, IID_ICROSSDATABASECOPY);
  if (bracket) bracket->Begin(items.GetDataBase(), frame.GetDataBase());
  const ErrorCode error = CmdUtils::ProcessCommand(paste);
  AlignPastedItem(frame);
  if (bracket) bracket->End();
  return error;
}

ErrorCode RotateItemAroundCenter(const UIDRef& item, double degrees) {
  InterfacePtr<IGeometryPreferences> prefs(
      QuerySessionPreferences<IGeometryPreferences>(IID_IGEOMETRYPREFERENCES));
  const std::int32_t preferred = prefs ? prefs->GetPreferredBounds() : 1;
  InterfacePtr<IGeometry> geometry =
      IsValidRef(item) ? InstantiateUID<IGeometry>(item) : InterfacePtr<IGeometry>();
  Utils<ITransformUtils> transforms;
  if (!geometry || !transforms) return kFailure;
  PMRect box;
  switch (Geometry::ResolvePreferredBounds(preferred)) {
    case Geometry::kGeometricBounds:
      box = geometry->GetPathBoundingBox();
      break;
    case Geometry::kVisibleBounds:
      box = geometry->GetStrokeBoundingBox();
      break;
    default:
      break;
  }
  PMPolygon4 corners(box);
  TransformInnerPolyToPasteboard(geometry, &corners);
  const PMPoint centre((corners[0].X() + corners[2].X()) / 2,
                       (corners[0].Y() + corners[2].Y()) / 2);
  PMMatrix rotation;
  rotation.Rotate(-degrees);
  const ErrorCode error =
      transforms->RotateItems(UIDList(item), centre, rotation, kTransformRelative);
  if (error != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  return error;
}

IPMUnknown* QueryFrontLayoutView() {
  ISession* session = GetExecutionContextSession();
  IActiveContext* context = session ? session->GetActiveContext() : nullptr;
  IPMUnknown* view = context ? context->GetContextView() : nullptr;
  return view ? view->QueryInterface(IID_ILAYOUTCONTROLDATA) : nullptr;
}

std::int32_t ScrollViewToItem(IPMUnknown* view, const UIDRef& item) {
  if (!view) return 0;
  InterfacePtr<IPanorama> panorama(view, IID_IPANORAMA);
  if (!panorama) return 0;
  Utils<IBoundsUtils> bounds;
  const PMRect box = bounds ? bounds->GetItemBounds(item, 0, PMMatrix()) : PMRect();
  panorama->ScrollTo(PMPoint(-box.Left(), -box.Top()));
  return 1;
}

std::int32_t ApplyDefaultFontToRange(ITextModel* model, TextIndex start, std::int32_t length) {
  const UIDRef story = model ? ::GetUIDRef(model) : UIDRef();
  IDataBase* database = story.GetDataBase();
  InterfacePtr<IDocument> document =
      database ? InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()))
               : InterfacePtr<IDocument>();
  InterfacePtr<ITextAttrUID> family(CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss));
  InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), IID_IFONTMGR);
  if (!document || !family || !fonts) return 1;
  InterfacePtr<IPMFont> font(fonts->QueryFont(fonts->GetDefaultFontName(), 0, 0x40000000, 0.7, 0));
  InterfacePtr<IDocFontMgr> documentFonts =
      InstantiateUID<IDocFontMgr>(document->GetDocWorkSpace());
  if (!font || !documentFonts) return 1;
  family->SetUIDData(documentFonts->GetFontFamilyUID(font->GetFamilyName()));
  if (ApplyTextAttrToRange(model, start, length, family) != kSuccess) return 1;
  InterfacePtr<ITextAttrFontStyle> style(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
  if (!style) return 1;
  style->SetFontStyle(font->GetStyleName());
  ApplyTextAttrToRange(model, start, length, style);
  return 1;
}

std::int32_t QVLLayoutHelper::ProcessDocumentCommand(const UIDRef& document) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
  if (!command) return 1;
  command->SetItemList(UIDList(document));
  if (CmdUtils::ProcessCommand(command) != kSuccess) return 1;
  InterfacePtr<IOpenLayoutCmdData> data(command.get(), IID_IOPENLAYOUTCMDDATA);
  IPMUnknown* result = data ? data->GetResult() : nullptr;
  InterfacePtr<IPMUnknown> window(result, IID_IWINDOW);
  return window ? 0 : 1;
}

std::int32_t QVLLayoutHelper::SaveDocumentIfNeeded(const UIDRef& document, UIFlags uiFlags,
                                                   std::uint16_t* saved) {
  if (saved) *saved = 0;
  Utils<IDocumentUtils> documents;
  InterfacePtr<IDocFileHandler> handler(documents ? documents->QueryDocFileHandler(document)
                                                  : nullptr);
  if (!handler) return 1;
  const bool canSave = handler->CanSave(document);
  if (saved) *saved = canSave ? 1 : 0;
  if (!canSave) return 1;
  handler->Save(document, uiFlags);
  return ErrorUtils::PMGetGlobalErrorCode() != kSuccess ? 1 : 0;
}
