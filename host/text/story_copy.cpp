// Copying the text of a text frame that is duplicated (0x2C41): the copy of a frame that
// shows its story alone gets a copy of the story; the copy of a frame of a thread of two or
// more gets, unthreaded, a new story holding what the frame showed (the thread's last
// frame: on to the story's end, overset included), with its attributes, data tags, tables
// and anchored items. Merging those stories again in thread order gives the story back.
#include <algorithm>
#include <map>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/item_commands.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/text/story_model.h"
#include "host/text/styles.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frame_model.h"

namespace host {
namespace {

ClassID ClassOf(const UIDRef& ref) {
  return ref.GetDataBase() ? ref.GetDataBase()->GetClass(ref.GetUID()) : kInvalidClass;
}

InterfacePtr<IDocument> DocumentOf(IDataBase* database) {
  if (!database) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
}

// The styles and fill colours of one document as those of the same names in another: the
// root style for a style name it lacks; for a swatch name it lacks, a new process colour of
// the same values, or no fill colour when that cannot be made.
class RunAttrMap {
 public:
  RunAttrMap(IDataBase* source, IDataBase* target) : source_(source), target_(target) {}

  RunAttrsRef Map(const RunAttrsRef& attrs, ClassID strand) {
    if (source_ == target_) return attrs;
    const UID style = Style(attrs->style, strand);
    UID colour;
    const bool coloured =
        TextAttributeUtils::GetUID(attrs->overrides, kTextAttrFillColorBoss, &colour);
    const UID mappedColour = coloured ? Swatch(colour) : kInvalidUID;
    if (style == attrs->style && mappedColour == colour) return attrs;
    auto mapped = std::make_shared<RunAttrs>(*attrs);
    mapped->style = style;
    if (coloured) {
      mapped->overrides.ClearOverride(kTextAttrFillColorBoss);
      if (mappedColour != kInvalidUID)
        mapped->overrides.ApplyAttribute(
            TextAttributeUtils::NewUIDAttr(kTextAttrFillColorBoss, mappedColour));
    }
    return mapped;
  }

 private:
  UID Style(UID style, ClassID strand) {
    const auto key = std::make_pair(style, strand);
    if (const auto it = styles_.find(key); it != styles_.end()) return it->second;
    InterfacePtr<IDocument> document = DocumentOf(target_);
    InterfacePtr<IStyleGroupManager> group = StyleUtils::GetStyleGroup(document, strand);
    InterfacePtr<IStyleInfo> info = InstantiateUID<IStyleInfo>(UIDRef(source_, style));
    UID mapped = group && info ? group->FindByName(info->GetName()) : kInvalidUID;
    if (mapped == kInvalidUID) mapped = StyleUtils::GetRootStyle(document, strand);
    return styles_[key] = mapped;
  }

  UID Swatch(UID swatch) {
    if (const auto it = swatches_.find(swatch); it != swatches_.end()) return it->second;
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchInfo> info = InstantiateUID<ISwatchInfo>(UIDRef(source_, swatch));
    InterfacePtr<ISwatchColor> color = InstantiateUID<ISwatchColor>(UIDRef(source_, swatch));
    UID mapped = utils && info ? utils->GetSwatchUID(info->GetName(), target_) : kInvalidUID;
    if (mapped == kInvalidUID && utils && info && color &&
        color->GetColor().model == SwatchColor::kProcess) {
      const auto& cmyk = color->GetColor().cmyk;
      mapped = utils->CreateProcessCMYKSwatch(info->GetName(), cmyk[0], cmyk[1], cmyk[2], cmyk[3],
                                              target_);
    }
    return swatches_[swatch] = mapped;
  }

  IDataBase* source_;
  IDataBase* target_;
  std::map<std::pair<UID, ClassID>, UID> styles_;
  std::map<UID, UID> swatches_;
};

// Gives the piece, taken from a story of the source, its own anchored objects (holding
// copies of the anchored items) and tables in the story `to`.
bool CopyPieceObjects(StoryModel::Piece& piece, IDataBase* source, const UIDRef& to) {
  IDataBase* target = to.GetDataBase();
  for (OwnedEntry& entry : piece.window.owned) {
    InterfacePtr<IHierarchy> anchored = InstantiateUID<IHierarchy>(UIDRef(source, entry.object));
    const UID object = target->NewUID(kAnchoredObjectBoss);
    InterfacePtr<IAnchoredObject> copy = InstantiateUID<IAnchoredObject>(UIDRef(target, object));
    if (!copy) return false;
    copy->SetStoryUID(to.GetUID());
    const UID item = anchored ? anchored->GetChildUID(0) : kInvalidUID;
    if (item != kInvalidUID &&
        CopyPageItem(UIDRef(source, item), UIDRef(target, object)) == kInvalidUID)
      return false;
    entry.object = object;
  }
  std::map<UID, UID> tables;
  for (ThreadSpan& span : piece.threads) {
    if (span.anchors != kInvalidUID) {
      const UID copy = CopyTable(UIDRef(source, span.anchors), to);
      if (copy == kInvalidUID) return false;
      span.anchors = tables[span.anchors] = copy;
    }
    if (span.table != kInvalidUID) span.table = tables[span.table];
  }
  return true;
}

// Where the cells of the table that the span anchors or belongs to end.
TextIndex TableEnd(const TextStore& store, std::size_t span) {
  const std::vector<ThreadSpan>& spans = store.Spans();
  const UID table = spans[span].anchors != kInvalidUID ? spans[span].anchors : spans[span].table;
  std::size_t last = span;
  while (last + 1 < spans.size() && spans[last + 1].table == table) ++last;
  return spans[last].end;
}

// A new story in the target's document holding [start, end) of the story: a table goes
// whole with its anchor, and cells whose anchor lies before the range are left out. A range
// that reaches the story's end takes its final CR and paragraph too.
UIDRef CopyStoryText(const UIDRef& story, TextIndex start, TextIndex end, IDataBase* target) {
  const UIDRef copy = StoryUtils::NewStory(DocumentOf(target));
  StoryModel* from = StoryModel::Of(story);
  StoryModel* to = StoryModel::Of(copy);
  if (!to) return UIDRef();
  if (!from) return copy;
  const TextStore& store = from->Store();
  const TextIndex length = store.Length();
  end = std::clamp(end, 0, length);
  RunAttrMap styles(story.GetDataBase(), target);
  for (TextIndex at = std::clamp(start, 0, length); at < end;) {
    const std::size_t span = store.SpanAt(at);
    if (store.Spans()[span].table != kInvalidUID) {
      at = TableEnd(store, span);
      continue;
    }
    TextIndex pieceEnd = std::min(end, store.Spans()[span].end);
    if (pieceEnd == store.Spans()[span].end && store.Spans()[span].anchors != kInvalidUID)
      pieceEnd = TableEnd(store, span);
    StoryModel::Piece piece = from->Extract(at, pieceEnd - at);
    for (CharRun& run : piece.window.chars) run.attrs = styles.Map(run.attrs, kCharAttrStrandBoss);
    for (Paragraph& paragraph : piece.window.paras)
      paragraph.attrs = styles.Map(paragraph.attrs, kParaAttrStrandBoss);
    if (!CopyPieceObjects(piece, story.GetDataBase(), copy)) return UIDRef();
    to->Append(piece, pieceEnd == length);
    at = pieceEnd;
  }
  return copy;
}

InterfacePtr<ITextColumn> ColumnOf(const UIDRef& container) {
  return InstantiateUID<ITextColumn>(container, ClassOf(container) == kMultiColumnItemBoss
                                                    ? IID_IMULTICOLUMNTEXTFRAME
                                                    : IID_IPATHTEXTCOLUMN);
}

bool CopyContainerStory(const DuplicateContext& context, const UIDRef& original,
                        const UIDRef& copy) {
  const UIDRef story(context.source, ContainerStory(original));
  const StoryModel* model = StoryModel::Of(story);
  FrameListModel* list = FrameListModel::Of(story);
  TextIndex start = 0;
  TextIndex end = 0;
  if (model && list && list->ContainerFrames(original.GetUID(), nullptr, nullptr)) {
    const std::vector<UID> containers = list->GetContainers();
    end = model->TotalLength();
    if (containers.size() > 1) {
      InterfacePtr<ITextColumn> column = ColumnOf(original);
      start = column->TextStart();
      end = original.GetUID() == containers.back() ? end - 1
                                                   : std::min(start + column->TextSpan(), end - 1);
    }
  }
  const UIDRef text = CopyStoryText(story, start, end, context.target);
  if (!text.IsValid()) return false;
  SetContainerStory(copy, text.GetUID());
  AppendContainer(text, copy.GetUID());
  return true;
}

const DuplicateParticipantRegistrar kCopyFrameStory(kMultiColumnItemBoss, &CopyContainerStory);
const DuplicateParticipantRegistrar kCopyPathStory(kTextOnPathItemBoss, &CopyContainerStory);

}  // namespace
}  // namespace host
