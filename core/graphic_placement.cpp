/*
 * Drives host commands that put a file into a frame, shape the clipping path of a graphic, and
 * read or redirect the link of a frame's content. PlaceGraphicInFrame runs unlock, clip removal,
 * import, place, fit, align, clip restore and relock in that order, while a PlacementScope on its
 * stack remembers what was altered and undoes the rest on return. The clipping code is reached
 * from there through ReapplyClippingPath, which hands the stored settings to ApplyClippingPath;
 * that one finds the graphic, lets Decide choose the steps from the settings, and builds the path
 * inside a command before storing new settings. The steps share the host's global error state, so
 * a tolerated failure has to be cleared before the next command.
 */
#include "core/graphic_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "core/graphic_helper.h"
#include "core/item_marks.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/clipping.h"
#include "host/layout/fitting.h"
#include "host/layout/links.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "run/asset_location.h"

namespace {

constexpr double kTolerance = 1e-8;
// What ReapplyClippingPath passes to ApplyClippingPath whatever option bits are stored: this
// tolerance, and flags 2 | 4 = 6, which turn bits 1 and 2 on and leave bits 0 and 3 off.
constexpr double kReapplyTolerance = 2.0;
constexpr std::uint8_t kReapplyOptions = kClipIncludeEdges | kClipRestrictToFrame;

bool Differ(double a, double b) {
  return std::fabs(a - b) >= kTolerance;
}

// Hands back an unprocessed command whose reference the caller must take over, as the lock methods
// do with InterfacePtr. A command without the integer interface is released here, so null is the
// one failure a caller has to test.
ICommand* NewIntDataCommand(ClassID commandClass, const UIDList& items, std::int32_t value) {
  ICommand* command = CmdUtils::CreateCommand(commandClass);
  InterfacePtr<IIntData> data(command, IID_IINTDATA);
  if (!data) {
    if (command) command->Release();
    return nullptr;
  }
  data->Set(value);
  command->SetItemList(items);
  return command;
}

// What a placement changed for its span, put back on every exit that has not put it back
// yet.
class PlacementScope {
 public:
  explicit PlacementScope(const UIDRef& frame) : frame_(frame) {}
  // Safe to run after the normal path has restored things, because the two restore methods do
  // nothing a second time. The lock comes last, so the clip settings are written back while the
  // frame is still unlocked.
  ~PlacementScope() {
    RestorePreference();
    if (savedClip_ && !placed_) WriteClip(*savedClip_);
    Relock();
  }
  // A copy would run the destructor too, and lock the frame and write the settings back twice.
  PlacementScope(const PlacementScope&) = delete;
  PlacementScope& operator=(const PlacementScope&) = delete;

  // False when the lock command cannot be made.
  bool Unlock() {
    Utils<ILockUtils> locks;
    // Success with unlocked_ left false: a frame that was not locked on entry is not locked on the
    // way out either.
    if (!locks || !locks->IsLocked(frame_)) return true;
    InterfacePtr<ICommand> unlock(NewIntDataCommand(kSetLockPositionCmdBoss, UIDList(frame_), 0));
    if (!unlock) return false;
    CmdUtils::ProcessCommand(unlock.get());
    unlocked_ = true;
    return true;
  }
  // False when the lock command cannot be made; the frame is then locked on the way out.
  bool Relock() {
    if (!unlocked_) return true;
    // Cleared before the attempt, so that the destructor does not repeat a relock already made
    // explicitly. When no command can be made, the lock state is set directly instead.
    unlocked_ = false;
    InterfacePtr<ICommand> lock(NewIntDataCommand(kSetLockPositionCmdBoss, UIDList(frame_), 1));
    if (!lock) {
      if (Utils<ILockUtils> locks; locks) locks->SetLockState(UIDList(frame_), true);
      return false;
    }
    CmdUtils::ProcessCommand(lock.get());
    return true;
  }
  // False when the clip-settings command cannot be made.
  bool SaveAndClearClip() {
    InterfacePtr<IClipSettings> clip = InstantiateUID<IClipSettings>(GetFrameContent(frame_));
    // Type 0 or content without clip settings leaves savedClip_ empty, and then neither the
    // destructor nor the placement writes any settings.
    if (!clip || clip->GetType() == 0) return true;
    // The copy is taken before default settings overwrite the original. If that write is refused,
    // the copy is already in place for the destructor to put back.
    savedClip_ = clip->Get();
    return WriteClip(ClipSettings{}) != kClipSettingsNotWritten;
  }
  // Remembers the old page only when it differs from the wanted one, so an equal page costs no
  // write in either direction. Call it once per scope: a second call with another page would
  // record the first call's page as the old one.
  void SetPreference(std::int32_t page) {
    const auto was = static_cast<std::int32_t>(VORAGetPlacePreference());
    if (was == page) return;
    oldPage_ = was;
    VORASetPlacePreference(static_cast<std::uint32_t>(page));
  }
  // Emptying oldPage_ lets the placement restore the page early and the destructor call this again
  // without effect.
  void RestorePreference() {
    if (!oldPage_) return;
    VORASetPlacePreference(static_cast<std::uint32_t>(*oldPage_));
    oldPage_.reset();
  }
  void SetPlaced() { placed_ = true; }
  const std::optional<ClipSettings>& SavedClip() const { return savedClip_; }

  // Addresses the frame, not a particular content item, so the same call serves the old content
  // before the placement and the new content after it. Callers compare the answer with
  // kClipSettingsNotWritten.
  std::int32_t WriteClip(const ClipSettings& s) {
    return VORAWriteContentClipSettings(frame_, s.type, s.threshold, s.inset, s.invert,
                                        s.optionBits[0], s.optionBits[1], s.optionBits[2],
                                        s.optionBits[3], s.alphaIndex, s.pathIndex);
  }

 private:
  UIDRef frame_;
  // True only from a processed unlock until Relock begins.
  bool unlocked_ = false;
  // Once set, the destructor no longer writes savedClip_ back.
  bool placed_ = false;
  // Empty means there was nothing to take off. It stays filled after the settings are written to
  // the new graphic, because they may have to be written a second time.
  std::optional<ClipSettings> savedClip_;
  // Filled only while the session's page differs from the one found on entry.
  std::optional<std::int32_t> oldPage_;
};

// The first and second import option of the content the frame holds, when it carries them.
void TakeContentImportOptions(const UIDRef& frame, std::int32_t* option1, std::int32_t* option2) {
  InterfacePtr<IImportOptions> options = InstantiateUID<IImportOptions>(GetFrameContent(frame));
  if (!options) return;
  *option1 = options->GetOption1();
  *option2 = options->GetOption2();
}

// The placed graphic: the content, or its only child, with graphic data; else the content.
UIDRef FittingItem(const UIDRef& content) {
  if (InterfacePtr<IGraphicData>(InstantiateUID<IGraphicData>(content))) return content;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(content);
  // With no child, several children, or a single child without graphic data, the content as a
  // whole is what gets fitted.
  if (hierarchy && hierarchy->GetChildCount() == 1) {
    const UIDRef child(content.GetDataBase(), hierarchy->GetChildUID(0));
    if (InterfacePtr<IGraphicData>(InstantiateUID<IGraphicData>(child))) return child;
  }
  return content;
}

// kDone also covers steps that were skipped and steps that failed with their error cleared;
// kNoCommand makes PlaceGraphicInFrame return at once.
enum class StepResult { kDone, kNoCommand };

// A step after the file is in the frame that fails leaves the placement as it is: the host's
// error is cleared, so that the steps after it run and the caller's sequence keeps the
// picture.
void ProcessKeepingPlacement(ICommand* command) {
  if (CmdUtils::ProcessCommand(command) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// Sizes or positions the new content according to the link's mode. It has to run before
// AlignContent, which measures the bounds that result from it.
StepResult FitContent(const UIDRef& content, std::int16_t fitting) {
  // Lets 0 to 3 and 5 to 8 through: mode 6 goes on to the default case below, while -1, 4 and 9
  // leave the content as it was placed.
  if (fitting < 0 || fitting == kFitAsPlaced || fitting > kFitContentToFrame)
    return StepResult::kDone;
  Utils<IPageItemTypeUtils> types;
  if (!types || !types->IsGraphic(content)) return StepResult::kDone;
  const UIDList contentList(content);
  // Any transform other than the identity is reset on the content first, so the modes below start
  // from unscaled, unrotated content.
  if (Utils<ITransformUtils> transforms;
      transforms && transforms->IsTransformedOtherwise(contentList, kInnerCoordinates, PMMatrix()))
    transforms->SetTransformOf(contentList, kInnerCoordinates, PMMatrix());
  const UIDList list(FittingItem(content));
  // Handled ahead of the facade because it is a plain command and works even when the facade is
  // not available.
  if (fitting == kFitAlignLeftTop) {
    InterfacePtr<ICommand> align(CmdUtils::CreateCommand(kAlignContentCmdBoss));
    InterfacePtr<IAlignContentCmdData> data(align, IID_IALIGNCONTENTCMDDATA);
    if (!data) return StepResult::kNoCommand;
    data->Set(IAlignContentCmdData::kLeftTop, PMPoint(0, 0));
    align->SetItemList(list);
    ProcessKeepingPlacement(align.get());
    return StepResult::kDone;
  }
  Utils<IFrameContentFacade> facade;
  if (!facade) return StepResult::kDone;
  ErrorCode fitted = kSuccess;
  bool centreAfter = false;
  // Modes 2 and 5 to 7 only size the content here and are centred by a separate command
  // afterwards; the others are finished in one call.
  switch (fitting) {
    case kFitCentre:
      fitted = facade->CenterContentInFrame(list);
      break;
    case kFitProportionallyCentred:
      fitted = facade->FitContentProportionally(list);
      centreAfter = true;
      break;
    case kFitFrameToContent:
      fitted = facade->FitFrameToContent(list);
      break;
    case kFitContentToFrame:
      fitted = facade->FitContentToFrame(list);
      break;
    default:  // 5 to 7
      fitted = facade->FillFrameProportionally(list);
      centreAfter = true;
      break;
  }
  // A failed fit is forgiven, but it also skips the centring. The answer is still kDone, so
  // alignment and clipping go on.
  if (fitted != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  if (!centreAfter || fitted != kSuccess) return StepResult::kDone;
  InterfacePtr<ICommand> centre(CmdUtils::CreateCommand(kCenterContentInFrameCmdBoss));
  if (!centre) return StepResult::kNoCommand;
  centre->SetItemList(list);
  ProcessKeepingPlacement(centre.get());
  return StepResult::kDone;
}

// Gives the content's new low edge on one axis. For a frame from 10 to 110 and content 40 wide, 1
// gives 10, 2 gives 10 + (100 - 40) * 0.5 = 40, and 3 gives 70. Content 140 wide centres at -10,
// hanging over both sides by 20. Other values return contentLow, which leaves that axis alone.
double AlignedEdge(std::int16_t align, double frameLow, double frameHigh, double contentLow,
                   double contentSize) {
  switch (align) {
    case 1:
      return frameLow;
    case 2:
      return frameLow + (frameHigh - frameLow - contentSize) * 0.5;
    case 3:
      return frameHigh - contentSize;
    default:
      return contentLow;
  }
}

// Moves the content without resizing it: the new bounds reuse the measured width and height, and
// an axis with alignment 0 keeps its present edge.
void AlignContent(const UIDRef& frame, const UIDRef& content, std::int16_t hAlign,
                  std::int16_t vAlign) {
  if (hAlign == 0 && vAlign == 0) return;
  // Both boxes in the content's parent's coordinates: the frame's own.
  InterfacePtr<IGeometry> frameGeometry = InstantiateUID<IGeometry>(frame);
  if (!frameGeometry) return;
  const PMRect f = frameGeometry->GetPathBoundingBox();
  PMRect p;
  GetItemBoundsInParent(&p, content);
  const double width = p.Width().Value();
  const double height = p.Height().Value();
  const double left =
      AlignedEdge(hAlign, f.Left().Value(), f.Right().Value(), p.Left().Value(), width);
  const double top =
      AlignedEdge(vAlign, f.Top().Value(), f.Bottom().Value(), p.Top().Value(), height);
  VORASetContentBounds(frame, PMRect(left, top, left + width, top + height));
}

// Empties the place gun; false when its command cannot be made.
bool ClearPlaceGun(IDataBase* database) {
  InterfacePtr<IPlaceGun> gun = PlacementUtils::QueryPlaceGun(database);
  // A missing or empty gun counts as cleared, so exits can call this without knowing whether the
  // import loaded anything.
  if (!gun || !gun->IsLoaded()) return true;
  InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
  InterfacePtr<IUIDData> data(clear, IID_IUIDDATA);
  if (!data) return false;
  data->Set(UIDRef(database, database->GetRootUID()));
  clear->SetItemList(UIDList(database, gun->GetItemUID()));
  CmdUtils::ProcessCommand(clear.get());
  return true;
}

}  // namespace

// Before SetPlaced, a failed step answers kPlaceGraphicFailed and the scope puts the old clip
// settings back. After SetPlaced that answer is no longer given, because the new content is
// already in the frame.
std::int32_t PlaceGraphicInFrame(IDataBase* database, const IDFile& file, UID frame, UID parent,
                                 const std::vector<PMPoint>& points, std::int32_t uiFlags,
                                 std::int32_t option1, std::int32_t option2, std::int32_t option3,
                                 std::int16_t fitting, std::int16_t updateLink,
                                 std::int32_t pdfPage, std::int16_t hAlign, std::int16_t vAlign) {
  (void)parent;
  (void)points;
  // Returns before the scope exists, so there is nothing to undo.
  if (!database || frame == kInvalidUID) return kPlaceGraphicDone;
  const UIDRef frameRef(database, frame);
  PlacementScope scope(frameRef);
  // The order of the tests matters: when the unlock command cannot be made, the clip settings are
  // not touched at all.
  if (!scope.Unlock() || !scope.SaveAndClearClip()) return kPlaceGraphicFailed;
  // Set ahead of the import so that the page is in force while both the import and the place
  // command run.
  scope.SetPreference(pdfPage);

  InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportFileCmdBoss));
  InterfacePtr<IImportFileCmdData> importData(import, IID_IIMPORTFILECMDDATA);
  Utils<IURIUtils> uris;
  PMString uri;
  if (!importData || !uris) return kPlaceGraphicFailed;
  uris->IDFileToURI(file, uri);
  // Has to come before the place command, while the frame still holds its old content. Options
  // found there replace the caller's option1 and option2; option3 is passed on as given.
  TakeContentImportOptions(frameRef, &option1, &option2);
  importData->Set(database, uri, uiFlags, option1, option2, option3, 0);
  // An import that succeeds but lists no item is treated as a failure, since there would be
  // nothing to place.
  if (CmdUtils::ProcessCommand(import.get()) != kSuccess || import->GetItemList().IsEmpty()) {
    // The host does not process commands while a global error stands, so it is reset before the
    // gun is emptied and before the scope's destructor writes back the clip settings and the lock.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ClearPlaceGun(database);
    return kPlaceGraphicFailed;
  }
  const UID placedItem = import->GetItemList().At(0);
  InterfacePtr<IBoolData> keepContent(import, IID_IBOOLDATA);

  InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceIntoFrameCmdBoss));
  InterfacePtr<IPlaceIntoFrameCmdData> placeData(place, IID_IPLACEINTOFRAMECMDDATA);
  if (!placeData) {
    ClearPlaceGun(database);
    return kPlaceGraphicFailed;
  }
  // The flag the import command carries is handed on to the place command, with 0 when it has no
  // such interface.
  placeData->Set(database, frame, placedItem, keepContent ? keepContent->Get() : 0);
  const bool placedOk = CmdUtils::ProcessCommand(place.get()) == kSuccess;
  // A place command that succeeds with an empty item list gives kInvalidUID too and is handled as
  // a failed placement.
  const UID contentUID =
      placedOk && !place->GetItemList().IsEmpty() ? place->GetItemList().At(0) : kInvalidUID;
  if (contentUID == kInvalidUID) {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ClearPlaceGun(database);
    return kPlaceGraphicFailed;
  }
  scope.SetPlaced();
  const UIDRef content(database, contentUID);

  if (FitContent(content, fitting) == StepResult::kNoCommand) return kPlaceGraphicDone;
  AlignContent(frameRef, content, hAlign, vAlign);
  // Put back here rather than at the end, so that the clipping work below already runs under the
  // session's own page.
  scope.RestorePreference();
  Utils<IPageItemTypeUtils> types;
  if (types && types->IsGraphic(content) && scope.SavedClip()) {
    const UIDRef graphic = GetFrameContent(frameRef);
    // The saved settings go onto the new graphic first, because ReapplyClippingPath takes type,
    // threshold, inset and invert from the graphic itself.
    if (scope.WriteClip(*scope.SavedClip()) == kClipSettingsNotWritten) return kPlaceGraphicDone;
    ReapplyClippingPath(database, graphic);
    // Recomputing stores the options it traced with; the picture keeps the frame's own.
    InterfacePtr<IClipSettings> clip = InstantiateUID<IClipSettings>(graphic);
    if (clip && clip->Get() != *scope.SavedClip() &&
        scope.WriteClip(*scope.SavedClip()) == kClipSettingsNotWritten)
      return kPlaceGraphicDone;
    // ReapplyClippingPath does not report a failure, so whatever error it left is cleared here for
    // the lock and place gun commands that follow.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  if (!scope.Relock() || !ClearPlaceGun(database)) return kPlaceGraphicDone;
  if (updateLink) UpdateFrameContentLink(frameRef);
  InterfacePtr<IPlacedPDFData> pdf = InstantiateUID<IPlacedPDFData>(content);
  // The page index counts from 0 and pdfPage from 1: index 2 matches page 3. Content without
  // placed PDF data skips the test and answers kPlaceGraphicDone.
  if (pdf && pdf->GetPageIndex() + 1 != pdfPage) return kPlaceGraphicOtherPage;
  return kPlaceGraphicDone;
}

// --- Clipping paths -----------------------------------------------------------------------

namespace {

// A valid frame is the sign that there is something to clip; ApplyClippingPath tests that and not
// the graphic. ignoreBit1 is set when the target was not found as an image, and switches option
// bit 1 off.
struct ClipTarget {
  UIDRef graphic;
  UIDRef frame;
  bool ignoreBit1 = false;
};

bool HasImage(const UIDRef& item) {
  return InterfacePtr<IImageData>(InstantiateUID<IImageData>(item)) != nullptr;
}
bool HasGraphic(const UIDRef& item) {
  return InterfacePtr<IGraphicData>(InstantiateUID<IGraphicData>(item)) != nullptr;
}

// The first item below the item (depth first) that passes the test.
template <typename Test>
UIDRef FindDescendant(const UIDRef& item, Test test) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!hierarchy) return UIDRef();
  for (UID child : hierarchy->GetChildren()) {
    const UIDRef ref(item.GetDataBase(), child);
    // A child is tested before anything below it, so an outer match wins over a nested one.
    if (test(ref)) return ref;
    if (UIDRef found = FindDescendant(ref, test); found.IsValid()) return found;
  }
  return UIDRef();
}

// Accepts either a graphic, whose parent becomes the frame, or a frame with exactly one child. A
// frame with no child or several gives an empty target.
ClipTarget FindClipTarget(const UIDRef& item) {
  ClipTarget target;
  const bool image = HasImage(item);
  if (image || HasGraphic(item)) {
    target.graphic = item;
    target.ignoreBit1 = !image;
    InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
    if (hierarchy) target.frame = UIDRef(item.GetDataBase(), hierarchy->GetParentUID());
    return target;
  }
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!hierarchy || hierarchy->GetChildCount() != 1) return target;
  target.frame = item;
  // Searches the whole tree for an image before settling for other graphic data, so an image wins
  // even when a different graphic comes earlier in the tree.
  target.graphic = FindDescendant(item, HasImage);
  if (!target.graphic.IsValid()) {
    target.graphic = FindDescendant(item, HasGraphic);
    target.ignoreBit1 = true;
  }
  // Clears the frame again so that its validity alone says whether a graphic was found.
  if (!target.graphic.IsValid()) target.frame = UIDRef();
  return target;
}

// Both channel properties of the image are 1.
bool SingleChannelBitmap(const UIDRef& graphic) {
  // Decide disregards a changed invert flag when this is true. A graphic without image attributes,
  // or with one channel of 8 bits, answers false.
  InterfacePtr<IImageAttributes> attributes = InstantiateUID<IImageAttributes>(graphic);
  return attributes && attributes->GetTag(kImageChannelCountTag) == 1 &&
         attributes->GetTag(kImageBitsPerChannelTag) == 1;
}

// The options after ApplyClippingPath has masked them by type, threshold and kind of graphic;
// Decide does not see the raw flags.
struct RequestedBits {
  bool bit0, bit1, bit2, bit3;
};

// Chooses steps without touching the document. ApplyClippingPath reads the result in order:
// changed or recompute traces a new path, otherwise the present one is copied; insetStep then
// offsets it; rewrite finally replaces it.
ClippingDecisions Decide(std::uint32_t type, std::uint16_t index,
                         const std::optional<ClipSettings>& stored, const RequestedBits& bits,
                         double threshold, double inset, std::uint8_t invert, bool singleChannel) {
  ClippingDecisions d;
  const bool traced = type == 1 || type == 2;
  // With no stored settings to compare against, types 1 and 2 count as changed whatever was asked.
  if (!stored) {
    d.changed = traced;
    d.insetStep = type != 4 && Differ(inset, 0);
    d.recompute = traced && Differ(threshold, 0) && !d.insetStep;
    d.rewrite = type != 0 && type != 4 && bits.bit0;
    return d;
  }
  const ClipSettings& s = *stored;
  const bool sBit0 = s.optionBits[0] != 0;
  if (traced) {
    // An inset difference does not count when the stored inset is 0 and bit 0 is off: going from 0
    // to 3 keeps the present path and leaves the work to insetStep, while going from 3 to 5 traces
    // anew before the offset. Dropping a stored bit 0 does count, because the present path is then
    // a box or outline and not a trace. Turning bit 0 on is left to rewrite.
    d.changed = (s.invert != invert && !singleChannel) || Differ(s.threshold, threshold) ||
                (s.optionBits[2] != 0) != bits.bit2 || (s.optionBits[1] != 0) != bits.bit1 ||
                (Differ(inset, s.inset) && !(!Differ(s.inset, 0) && !bits.bit0)) ||
                (!bits.bit0 && sBit0) || s.type != type || (type == 2 && s.alphaIndex != index) ||
                (s.optionBits[3] != 0) != bits.bit3;
  }
  // Type 4 keeps its path and is offset by the difference from the stored inset; the other types
  // are measured against 0.
  d.insetStep = type == 4 ? Differ(inset, s.inset) : Differ(inset, 0);
  // Never true without changed, since a different threshold already sets that.
  d.recompute = traced && Differ(threshold, 0) && !d.insetStep &&
                (d.changed || Differ(threshold, s.threshold));
  switch (type) {
    case 1:
    case 2:
      // A new trace would lose the box, so it is written again whenever bit 0 is on and the trace
      // changed. The second half matters only when bit 0 is newly turned on, as turning it off
      // already sets changed.
      d.rewrite = (bits.bit0 && d.changed) || (bits.bit0 != sBit0 && !d.changed);
      break;
    case 3:
      d.rewrite = bits.bit0;
      break;
    case 4:
      // Turning bit 0 off for this type is the one case that leads ApplyClippingPath to write the
      // empty path.
      d.rewrite = bits.bit0 != sBit0;
      break;
    default:
      d.rewrite = false;
  }
  return d;
}

// The frame's outline in the graphic's inner coordinates, path by path.
bool CopyFrameOutline(const UIDRef& frame, const UIDRef& graphic, IPathGeometry* path) {
  InterfacePtr<IPathGeometry> outline = InstantiateUID<IPathGeometry>(frame);
  InterfacePtr<IPathGeometry> copy(CreateObject2<IPathGeometry>(kClippingPathMakerBoss));
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(graphic);
  if (!outline || !copy || !transform) return false;
  // Works on a copy, so the frame's own outline is not transformed.
  copy->CopyFrom(*outline);
  // The outline is in the graphic's parent coordinates, hence the inverse. With a graphic scaled
  // by 0.5 and moved 10 to the right, frame point (60, 0) becomes (100, 0).
  copy->Transform(transform->GetInnerToParentMatrix().Inverse());
  for (const PathGeometryState::Path& one : copy->Get().paths)
    path->AddPath(one.points, one.closed);
  return true;
}

}  // namespace

// Runs the path command first and the settings command second, and stops in between on an error,
// so settings are not stored for a path that could not be set. Without a target, only the settings
// command runs.
std::int32_t ApplyClippingPath(const UIDRef& document, UIDRef* item, std::uint32_t type,
                               std::uint16_t index, double threshold, double inset,
                               double tolerance, std::uint8_t invert, std::uint8_t options,
                               ClippingDecisions* decisions) {
  (void)document;
  const ClipTarget target = item ? FindClipTarget(*item) : ClipTarget{};
  // The caller's reference is redirected even if a later step fails or nothing needs changing.
  if (target.frame.IsValid() && item) *item = target.graphic;
  CmdUtils::SequenceContext sequence(PMString("Set Clipping Path"));
  const bool traced = type == 1 || type == 2;
  const bool hasThreshold = Differ(threshold, 0);
  // With all four flags (15), type 3 and a graphic that is not an image, bits 0 and 2 stay on: bit
  // 1 needs an image, and bit 3 needs type 1 or 2 with a threshold.
  RequestedBits bits{type != 0 && (options & kClipUseFrameOrBox) != 0,
                     !target.ignoreBit1 && (options & kClipIncludeEdges) != 0,
                     (options & kClipRestrictToFrame) != 0,
                     traced && hasThreshold && (options & kClipUseFrameOutline) != 0};
  ErrorCode answer = kSuccess;
  if (target.frame.IsValid()) {
    const UIDRef& graphic = target.graphic;
    InterfacePtr<IClipSettings> clip = InstantiateUID<IClipSettings>(graphic);
    std::optional<ClipSettings> stored;
    if (clip) stored = clip->Get();
    const ClippingDecisions d =
        Decide(type, index, stored, bits, threshold, inset, invert, SingleChannelBitmap(graphic));
    if (decisions) *decisions = d;
    // Decisions are filled in before this exit, so the caller sees four false flags. Other types
    // go on even when no flag is set.
    if (traced && stored && !d.changed && !d.insetStep && !d.recompute && !d.rewrite) return 0;
    // Types that do not trace keep the stored invert flag, whatever the caller passed, so it
    // survives a change to such a type.
    if (!traced && stored) invert = stored->invert;

    InterfacePtr<ICommand> clipping(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
    // This path belongs to the command: the steps below edit it, and processing the command is
    // what applies the result.
    InterfacePtr<IPathGeometry> path(clipping, IID_IPATHGEOMETRY);
    if (!path) return kFailure;
    clipping->SetItemList(UIDList(graphic));
    if (type != 0) {
      Utils<IGraphicAttributeUtils> attributes;
      InterfacePtr<ICommand> use(attributes ? attributes->CreateClippingPathUseCommand(1, graphic)
                                            : nullptr);
      if (use) CmdUtils::ProcessCommand(use.get());
    }
    if (d.changed || d.recompute) {
      InterfacePtr<IClippingPathMaker> maker(
          CreateObject2<IClippingPathMaker>(kClippingPathMakerBoss));
      if (!maker) return kFailure;
      ClippingPathRequest request;
      // Type 2 sends its index shifted by one, so index 0 goes out as 1 and stays distinct from
      // the 0 sent for type 1.
      request.index = type == 2 ? static_cast<std::uint16_t>(index + 1) : 0;
      request.kind = bits.bit1 || type == 2 ? 96 : 72;
      request.mode = (bits.bit2 ? 1 : 0) + (bits.bit3 ? 2 : 0);
      request.invert = invert != 0;
      request.threshold = threshold;
      request.tolerance = tolerance;
      answer = maker->MakeClippingPath(graphic, path.get(), request);
    } else if (InterfacePtr<IPathGeometry> current = InstantiateUID<IPathGeometry>(graphic)) {
      // Nothing to trace, so the inset and rewrite steps start from the path the graphic has now.
      path->CopyFrom(*current);
    }
    if (d.insetStep && answer == kSuccess) {
      InterfacePtr<IPathOffset> offset(CreateObject2<IPathOffset>(kPathOffsetBoss));
      if (!offset) return kFailure;
      // For type 4 with a stored inset of 2 and a requested 5, the amount is 3 and the path is
      // offset by -3; other types apply the whole inset.
      const double amount = type == 4 && stored ? inset - stored->inset : inset;
      answer = offset->OffsetPath(path.get(), PMReal(-amount));
    }
    if (d.rewrite && answer == kSuccess) {
      // Discards whatever was traced, copied or offset above. CopyFrameOutline appends to the path
      // and relies on this.
      path->Clear(0);
      if (!bits.bit0) {
        // The empty path, marked as clipping nothing.
      } else if (!bits.bit3) {
        InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(graphic);
        const PMRect box = geometry ? geometry->GetPathBoundingBox() : PMRect();
        path->AddPath({box.LeftTop(), PMPoint(box.Right(), box.Top()), box.RightBottom(),
                       PMPoint(box.Left(), box.Bottom()), box.LeftTop()},
                      true);
      } else if (!CopyFrameOutline(target.frame, graphic, path.get())) {
        answer = kFailure;
      }
    }
    if (answer == kSuccess) answer = CmdUtils::ProcessCommand(clipping.get());
  }
  if (answer != kSuccess) return answer;
  InterfacePtr<ICommand> settings(CmdUtils::CreateCommand(kSetClipSettingsCmdBoss));
  InterfacePtr<IClipSettingsCmdData> data(settings, IID_ICLIPSETTINGSCMDDATA);
  if (!data) return kFailure;
  if (target.graphic.IsValid()) settings->SetItemList(UIDList(target.graphic));
  data->Set(type, index, threshold, inset, invert, bits.bit0, bits.bit1, bits.bit2, bits.bit3);
  return CmdUtils::ProcessCommand(settings.get());
}

std::int32_t ReapplyClippingPath(IDataBase* database, const UIDRef& graphic) {
  InterfacePtr<IClipSettings> clip = InstantiateUID<IClipSettings>(graphic);
  if (!database || !clip || clip->GetType() == 0) return 1;
  const ClipSettings s = clip->Get();
  // A local copy, because ApplyClippingPath may redirect the reference it is given.
  UIDRef item = graphic;
  ApplyClippingPath(UIDRef(database, database->GetRootUID()), &item, s.type, 0, s.threshold,
                    s.inset, kReapplyTolerance, s.invert, kReapplyOptions);
  return 1;
}

// --- Links ----------------------------------------------------------------------------------

std::int32_t GetGraphicLinkStatus(const UIDRef& frame, std::int16_t* status, StringPtr path) {
  // Both outputs get their defaults before any return, so a frame without a link reads as normal
  // with an empty path.
  if (path) path[0] = 0;
  if (status) *status = kGraphicLinkNormal;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy) return 1;
  const UIDRef link = GetFrameContentLink(frame);
  InterfacePtr<ILinkResource> resource = InstantiateUID<ILinkResource>(link);
  InterfacePtr<ILink> own = InstantiateUID<ILink>(link);
  if (!resource || !own) return 0;
  if (status) {
    // The first hit wins: a resource reported as changed is not examined for a broken link or a
    // missing file.
    if (resource->HasChanged() != 0)
      *status = kGraphicLinkChanged;
    else if (own->GetLinkState() == 0)
      *status = kGraphicLinkBroken;
    else if (resource->GetResourceState() == ILinkResource::kResourceMissing)
      *status = kGraphicLinkMissing;
  }
  if (!path) return 0;
  const std::string utf8 = resource->GetLongPath().GetUtf8String();
  if (utf8.empty()) return 1;
  // A Pascal string keeps its length in byte 0, which cannot exceed 255. A path of 300 bytes gives
  // path[0] = 255 with the text in bytes 1 to 255 and no terminating zero.
  const std::size_t length = std::min<std::size_t>(utf8.size(), kStr255Max);
  std::memcpy(path + 1, utf8.data(), length);
  path[0] = static_cast<unsigned char>(length);
  return 0;
}

std::int32_t UpdateGraphicLink(const UIDRef& frame, ConstStr255Param path) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy) return 1;
  const UIDRef link = GetFrameContentLink(frame);
  if (!link.IsValid() || !path) return 0;
  // The length comes from byte 0 of the Pascal string, so no terminating zero is needed.
  const IDFile file =
      IDFile::FromUtf8(std::string_view(reinterpret_cast<const char*>(path + 1), path[0]));
  Utils<IURIUtils> uris;
  Utils<ILinkFacade> facade;
  PMString uri;
  // All conditions are checked before the transaction opens, so this return has none to close.
  if (!uris || !facade || !uris->IDFileToURI(file, uri) || !facade->CanRelinkLink(link)) return 0;
  IDataBase* database = frame.GetDataBase();
  database->BeginTransaction();
  // The result is held until the transaction has ended, so a failed relink closes it as well.
  const ErrorCode result = facade->RelinkLinkToURI(link, uri);
  database->EndTransaction();
  return result;
}
