/*
 * Sets a text in a temporary text frame laid over a graphic frame, snapshots that frame into
 * memory and pastes the image into the graphic frame by way of the clipboard.
 * RenderTextProofPicture runs the steps in a fixed order, while a ProofScope on its stack records
 * what has to be undone, so an early return needs no clean-up of its own. PlaceTextProofInFrame
 * stands in front of it and skips the rendering when a recorded picture matches. The scratch
 * document is a separate, process-wide pair of references that VerifyImageAsset creates on demand
 * and CloseScratchDocument resets.
 */
#include "core/text_proof.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/engine_globals.h"
#include "core/graphic_helper.h"
#include "core/graphic_placement.h"
#include "core/item_marks.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/placed_picture_match.h"
#include "host/base/file_utils.h"
#include "host/base/pm_stream.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/frames.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/layout_ids.h"
#include "host/layout/clipboard.h"
#include "host/layout/snapshot.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "platform/system.h"
#include "reports/story_text.h"
#include "run/placed_pictures.h"

namespace {

// Serves angles and point sizes alike: an angle within it counts as not turned, and sizes reached
// by steps of 1 compare as whole numbers despite rounding.
constexpr double kTolerance = 1e-8;
constexpr double kFirstSize = 1;
constexpr double kLargestSize = 36;
constexpr double kSmallestShrunkSize = 10;
// PlaceTextProofInFrame passes this kind both to the lookup and to the recording, so the two have
// to change together.
constexpr std::uint16_t kProofPictureKind = 2;

TextProofServices& Services() {
  static TextProofServices services;
  return services;
}

// The document can be valid while the frame is not, when CreateScratchDocument stopped half-way;
// users of the frame have to test both.
struct ScratchDocument {
  UIDRef document;
  UIDRef frame;
};
ScratchDocument& Scratch() {
  static ScratchDocument scratch;
  return scratch;
}

// An item without a transform answers 0, the same as one that is not turned.
double RotationOf(const UIDRef& item) {
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(item);
  return transform ? transform->GetRotationAngle().Value() : 0;
}

// The angle that sets the frame upright: its own, or when it is not turned itself, that of
// the first group above it.
double UprightAngle(const UIDRef& frame) {
  const double own = RotationOf(frame);
  // The frame's own angle wins: a frame turned by 10 in a group turned by 30 answers 10, an
  // unturned one in that group answers 30.
  if (std::fabs(own) > kTolerance) return own;
  Utils<IPageItemTypeUtils> types;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  while (types && hierarchy) {
    const UIDRef parent(frame.GetDataBase(), hierarchy->GetParentUID());
    if (parent.GetUID() == kInvalidUID) break;
    // The nearest group settles the answer even when its angle is 0; groups further out are not
    // asked.
    if (types->IsGroup(parent)) return RotationOf(parent);
    hierarchy = InstantiateUID<IHierarchy>(parent);
  }
  return 0;
}

// Everything the proof changed for its span, put back on every exit.
class ProofScope {
 public:
  explicit ProofScope(const UIDRef& frame) : frame_(frame) {}
  // Each step tests its own flag or reference, so only what was really done is undone. Locals
  // declared after the scope, among them the two streams over buffer_, are destroyed before it, so
  // the buffer outlives its readers and writers.
  ~ProofScope() {
    if (tempFrame_.IsValid()) DeletePageItems(tempFrame_);
    Utils<ILockUtils> locks;
    if (unlocked_ && locks) locks->SetLockState(UIDList(frame_), true);
    DisposePtr(buffer_);
    if (turned_) RotateItemAroundCenter(frame_, -angle_);
  }
  // A copy would delete the temporary frame, free the buffer and turn the frame back a second
  // time.
  ProofScope(const ProofScope&) = delete;
  ProofScope& operator=(const ProofScope&) = delete;

  void* buffer_ = nullptr;
  double angle_ = 0;
  // Set only when the rotation reported success; otherwise the destructor would turn a frame that
  // had stayed as it was.
  bool turned_ = false;
  bool unlocked_ = false;
  UIDRef tempFrame_;

 private:
  UIDRef frame_;
};

// The frame's content goes, so that the paste finds an empty graphic frame.
void EmptyFrame(const UIDRef& frame) {
  InterfacePtr<IGraphicFrameData> frameData = InstantiateUID<IGraphicFrameData>(frame);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy || (frameData && frameData->GetContentUID() != kInvalidUID)) return;
  // A copy of the list, so that deleting a child cannot disturb the loop when it changes the
  // hierarchy.
  const std::vector<UID> children = hierarchy->GetChildren();
  for (UID child : children) DeletePageItems(UIDRef(frame.GetDataBase(), child));
}

// The first layer of the spread the frame's page lies on (spread 0 when it lies on none).
UIDRef ProofLayer(const UIDRef& frame) {
  UIDRef owner = frame;
  std::uint32_t spreadIndex = static_cast<std::uint32_t>(-1);
  VORAGetItemPageInfo(&owner, nullptr, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
  // A value still at the preset -1 means that no spread was reported.
  if (spreadIndex == static_cast<std::uint32_t>(-1)) spreadIndex = 0;
  IDataBase* database = frame.GetDataBase();
  InterfacePtr<ISpreadList> spreads =
      InstantiateUID<ISpreadList>(UIDRef(database, database->GetRootUID()));
  // An invalid layer reference makes the caller end the proof.
  if (!spreads) return UIDRef();
  const UID spread = spreads->GetNthSpreadUID(static_cast<std::int32_t>(spreadIndex));
  if (spread == kInvalidUID) return UIDRef();
  QVLLayoutHelper helper;
  return helper.GetSpreadLayerRef(UIDRef(database, spread), 0);
}

// The point size and leading over the range.
bool ApplySize(ITextModel* model, std::int32_t length, double size) {
  // Leading follows the point size, so at 12 points the lines are also 12 points apart. A false
  // answer can leave the size applied without the leading.
  for (ClassID attribute : {kTextAttrPointSizeBoss, kTextAttrLeadingBoss}) {
    InterfacePtr<ITextAttrRealNumber> value =
        TextAttributeUtils::NewRealNumberAttr(attribute, size);
    if (!value || ApplyTextAttrToRange(model, 0, length, value.get()) != kSuccess) return false;
  }
  return true;
}

// Recomposes; false when that fails, else overset tells whether text is left over.
bool Recompose(ITextModel* model, bool* overset) {
  std::uint16_t left = 0;
  if (RecomposeThruTextIndex(model, true, &left) != kSuccess) return false;
  *overset = left != 0;
  return true;
}

// One point below the first size at which the text is overset (1 when it is at 1), or 36.
double FitSize(ITextModel* model, std::int32_t length) {
  // Tries 1, 2, 3 and so on. A text first overset at 15 goes back to 14 and is composed again; one
  // that still fits at 36 stops there, since 37 would pass the limit.
  double size = kFirstSize;
  for (;;) {
    bool overset = false;
    // A failed step ends the search with the size being tried; the caller gets no error.
    if (!ApplySize(model, length, size) || !Recompose(model, &overset)) return size;
    if (overset) {
      // At size 1 there is no smaller step, so the text stays overset. Otherwise the smaller size
      // is applied and composed, since the wrap test and the snapshot use the model as it is left
      // here.
      if (size > kFirstSize + kTolerance) {
        size -= 1;
        ApplySize(model, length, size);
        Recompose(model, &overset);
      }
      return size;
    }
    if (size + 1 > kLargestSize + kTolerance) return size;
    size += 1;
  }
}

// Goes down a point at a time and stops at the first size without a wrapped paragraph. From 14 it
// tries 13, 12, 11 and 10, and keeps 10 even if the text still wraps; a start at 10 or less
// changes nothing.
void ShrinkWrapped(ITextModel* model, std::int32_t length, double size) {
  while (size > kSmallestShrunkSize + kTolerance) {
    size -= 1;
    ApplySize(model, length, size);
    if (!HasWrappedParagraph(model)) return;
  }
}

// The image goes to the system clipboard as its only content, in the TIFF format, and the
// clipboard controller is told that the system clipboard changed (its operation 36).
bool PutImageOnClipboard(IPMStream* image, std::int64_t length) {
  // The Windows clipboard takes a movable global block. Once SetClipboardData succeeds the system
  // owns it, so it is freed here only on the failing paths.
  platform::HGLOBAL block =
      platform::GlobalAlloc(platform::kGmemMoveable, static_cast<std::size_t>(length));
  if (!block) return false;
  void* bytes = platform::GlobalLock(block);
  const bool filled = bytes && image->XferByte(static_cast<std::uint8_t*>(bytes),
                                               static_cast<std::int32_t>(length)) == length;
  platform::GlobalUnlock(block);
  // An image that was not read in full is given up before the clipboard is opened, which leaves
  // the clipboard's content alone.
  if (!filled || !platform::OpenClipboard()) {
    platform::GlobalFree(block);
    return false;
  }
  platform::EmptyClipboard();
  const bool set = platform::SetClipboardData(kTIFFExternalFlavor, block);
  platform::CloseClipboard();
  if (!set) {
    platform::GlobalFree(block);
    return false;
  }
  InterfacePtr<IClipboardController> controller(GetExecutionContextSession(),
                                                IID_ICLIPBOARDCONTROLLER);
  if (controller) controller->SetSystemClipboardChanged(1);
  return true;
}

}  // namespace

void SetTextProofServices(TextProofServices services) {
  Services() = std::move(services);
}

// Looks for a composed line that does not end in a return although a return follows later. With
// "one two", a return and "three", a line break after "one " makes this true; the same break in a
// story of "one two" alone does not, since no return follows.
bool HasWrappedParagraph(const ITextModel* model) {
  if (!model || model->TotalLength() < 2) return false;
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  if (!frames) return false;
  const std::u16string_view text = model->GetText();
  // The story's final return closes the last paragraph and counts as none.
  const std::u16string_view body = text.substr(0, text.size() - 1);
  for (std::int32_t n = 0; n < frames->GetFrameCount(); ++n) {
    for (const WaxLine& line : frames->GetLines(n)) {
      const auto end = static_cast<std::size_t>(line.start + line.span);
      // The line that holds the story's final return ends beyond body and is passed over, as are
      // empty lines.
      if (line.span <= 0 || end > body.size()) continue;
      const char16_t last = body[end - 1];
      if (last == u'\r' || last == u'\n') continue;
      if (body.find_first_of(u"\r\n", end) != std::u16string_view::npos) return true;
    }
  }
  return false;
}

void RenderTextProofPicture(const UIDRef& frame, const PMString& text, bool magenta, bool shrink) {
  if (!frame.IsValid() || !frame.GetDataBase()->IsValidUID(frame.GetUID()) || text.IsEmpty())
    return;
  ProofScope scope(frame);
  // The buffer comes first, so that a want of memory ends the proof before the document is
  // touched.
  scope.buffer_ = NewPtr(kTextProofImageBufferSize);
  if (!scope.buffer_) return;

  // The turn has to precede the measuring below, because the temporary frame is made from the
  // frame's bounding box on the spread.
  scope.angle_ = UprightAngle(frame);
  if (std::fabs(scope.angle_) > kTolerance)
    scope.turned_ = RotateItemAroundCenter(frame, scope.angle_) == kSuccess;

  Utils<ILockUtils> locks;
  if (locks && locks->IsLocked(frame)) {
    if (locks->SetLockState(UIDList(frame), false) != kSuccess) return;
    // Noted only after the unlocking succeeded, so that a frame that was not locked does not end
    // up locked.
    scope.unlocked_ = true;
  }
  // From here on an early return leaves the frame empty; the old content is not kept.
  EmptyFrame(frame);

  // The temporary frame covers the frame as it now lies on its spread.
  const UIDRef layer = ProofLayer(frame);
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(frame);
  if (!layer.IsValid() || !geometry) return;
  const PMRect box = geometry->GetPathBoundingBox(PageItemUtils::GetInnerToSpreadMatrix(frame));
  QVLLayoutHelper helper;
  UIDRef story;
  // Stored in the scope at once, so that each later return deletes the temporary frame.
  scope.tempFrame_ = helper.CreateTextFrame(layer, box, 1, false, &story);
  if (!scope.tempFrame_.IsValid()) return;

  QVLGraphicHelper fill(scope.tempFrame_);
  fill.AddFillColor(
      fill.GetNamedSwatch(PMString(magenta ? "Magenta" : "Black"), frame.GetDataBase()));
  fill.AddFillTint(20);
  if (fill.ApplyAttributes() != kSuccess) return;

  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(TextFrameUtils::GetMultiColumnItem(scope.tempFrame_));
  InterfacePtr<ITextModel> model(columns ? columns->QueryTextModel() : nullptr);
  if (!model) return;
  columns->SetProofOption(true);
  const WideString wide = text.GetWideString();
  TextIndex at = 0;
  if (InsertWideStringAt(model.get(), &at, wide) != kSuccess) return;
  // The insertion starts at 0 and moves the index on, which gives the length to be sized without
  // the story's own final return.
  const auto length = static_cast<std::int32_t>(at);

  const double size = FitSize(model.get(), length);
  if (shrink && HasWrappedParagraph(model.get())) ShrinkWrapped(model.get(), length, size);

  std::unique_ptr<IPMStream> write =
      StreamUtil::CreatePointerStreamWrite(scope.buffer_, kTextProofImageBufferSize);
  InterfacePtr<IGeometry> tempGeometry = InstantiateUID<IGeometry>(scope.tempFrame_);
  if (!write || !tempGeometry) return;
  const PMRect bounds =
      tempGeometry->GetStrokeBoundingBox(PageItemUtils::GetInnerToSpreadMatrix(scope.tempFrame_));
  const SnapshotUtils snapshot(bounds, PMMatrix(), scope.tempFrame_, 1.0, 1.0, 72.0, 72.0, 0,
                               0x1000, false, false, false, 3, 7.0, true, false);
  if (snapshot.GetStatus() != kSuccess) return;
  // An export that fails, or an image cut off at the buffer's end, is no picture.
  if (snapshot.ExportImage(write.get(), kTIFFExportFilterBoss) != kSuccess ||
      write->GetStreamState() != IPMStream::kStreamStateGood)
    return;
  // The end position is the number of bytes written, so the read stream covers the image and not
  // the unused rest of the buffer.
  const std::int64_t imageLength = write->Seek(0, IPMStream::kSeekFromEnd);
  if (imageLength < 0) return;
  std::unique_ptr<IPMStream> read =
      StreamUtil::CreatePointerStreamRead(scope.buffer_, static_cast<std::size_t>(imageLength));
  if (!read) return;

  // Sent once the image is complete, so a proof that failed earlier sends no message.
  if (Services().groupPictureMsg59) Services().groupPictureMsg59(frame);

  if (imageLength > 0 && !PutImageOnClipboard(read.get(), imageLength)) return;
  PasteClipboardIntoFrame(frame);
}

void PlaceTextProofInFrame(const UIDRef& frame, const PMString& text, bool magenta,
                           std::uint32_t pageNumber) {
  Utils<IPageItemTypeUtils> types;
  const bool inText = types && frame.IsValid() && types->IsInText(frame);
  if (!Globals().recordPlacedPictures || inText) {
    RenderTextProofPicture(frame, text, magenta, false);
    return;
  }
  std::int32_t index = -1;
  // On a match nothing is rendered: the clipboard is left alone and the frame only receives the
  // index.
  if (VORAFindGroupPictureEntry(frame, text, kProofPictureKind, &index, pageNumber)) {
    VORAPutGroupPictureIndex(frame, static_cast<std::uint32_t>(index), 0);
    return;
  }
  RenderTextProofPicture(frame, text, magenta, false);
  const std::int32_t recorded =
      RecordPlacedPicture(frame, text, kProofPictureKind, static_cast<std::int32_t>(pageNumber));
  // The index is unsigned, so a negative answer from the recording is passed on as 0.
  VORAPutGroupPictureIndex(frame, recorded < 0 ? 0 : static_cast<std::uint32_t>(recorded), 1);
}

void CreateScratchDocument() {
  QVLLayoutHelper helper;
  ScratchDocument& scratch = Scratch();
  // Overwrites the stored reference, so it must not run while a scratch document is open. The
  // document is stored before the frame is made, which lets CloseScratchDocument close it even
  // when a later step gives up.
  scratch.document = helper.CreateDocument(kSuppressUI, 612, 792, 1, 1);
  IDataBase* database = scratch.document.GetDataBase();
  if (!database) return;
  InterfacePtr<ISpreadList> spreads =
      InstantiateUID<ISpreadList>(UIDRef(database, database->GetRootUID()));
  const UIDRef spread(database, spreads ? spreads->GetNthSpreadUID(0) : kInvalidUID);
  InterfacePtr<ISpread> pages = InstantiateUID<ISpread>(spread);
  const UIDRef layer = helper.GetSpreadLayerRef(spread, 0);
  if (!pages || !layer.IsValid()) return;
  const UIDRef page(database, pages->GetNthPageUID(0));
  // The square is given in page coordinates and converted, as the frame is placed on the spread's
  // layer.
  scratch.frame =
      helper.CreateRectangleFrame(layer, helper.PageToSpread(page, PMRect(0, 0, 144, 144)));
}

void CloseScratchDocument() {
  ScratchDocument& scratch = Scratch();
  if (!scratch.document.IsValid()) return;
  QVLLayoutHelper helper;
  helper.CloseDocument(scratch.document, false, kFullUI, false, 1);
  // Resetting both references makes a second call do nothing and lets the next check create a new
  // document.
  scratch = ScratchDocument();
}

UIDRef GetScratchDocument() {
  return Scratch().document;
}

UIDRef GetScratchFrame() {
  return Scratch().frame;
}

std::int32_t VerifyImageAsset(const IDFile& file) {
  if (!FileUtils::DoesFileExist(file)) return 2;
  // Created by the first check that needs it and then kept open, so later files are placed into
  // the same frame.
  if (!Scratch().document.IsValid()) CreateScratchDocument();
  const ScratchDocument& scratch = Scratch();
  if (!scratch.document.IsValid() || !scratch.frame.IsValid()) return -1;
  return PlaceGraphicInFrame(scratch.frame.GetDataBase(), file, scratch.frame.GetUID(), kInvalidUID,
                             {}, 0, 1, 0, 0, kFitAlignLeftTop, 0, 1, 0, 0);
}
