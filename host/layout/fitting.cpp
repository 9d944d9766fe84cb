/*
 * Fits placed graphics and their frames to each other by replacing the content's inner-to-parent
 * matrix or, for one kind of fit, the frame's path box. One command template serves six kinds of
 * fit. Each command finds and measures all items of its list before it changes the first, so one
 * unsuitable item leaves the others untouched. The facade wraps five of the fits as calls that
 * create and process the matching command.
 */
#include "host/layout/fitting.h"

#include <algorithm>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/placement.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

class AlignContentCmdDataImpl : public CPMUnknown<IAlignContentCmdData> {
 public:
  explicit AlignContentCmdDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(std::int32_t corner, const PMPoint& offset) override {
    corner_ = corner;
    offset_ = offset;
  }
  std::int32_t GetCorner() const override { return corner_; }
  PMPoint GetOffset() const override { return offset_; }

 private:
  // Left top and a default offset are also what Apply uses when the command has no such data.
  std::int32_t corner_ = kLeftTop;
  PMPoint offset_;
};
HOST_REGISTER_IMPLEMENTATION(AlignContentCmdDataImpl, kAlignContentCmdDataImpl);

enum class Fit { kAlign, kCentre, kProportional, kFill, kContentToFrame, kFrameToContent };

// A placed graphic, its frame, and both boxes in the frame's inner coordinates.
struct Placed {
  InterfacePtr<IGeometry> geometry;
  InterfacePtr<ITransform> transform;
  InterfacePtr<IGeometry> frameGeometry;
  // Both boxes are measured once, in Find, and not refreshed afterwards; they describe the state
  // before the fit.
  PMRect box;
  PMRect frameBox;
};

// On false, placed may be partly filled and must not be used. The item has to be the graphic
// itself: a frame's own UID fails the class test.
bool Find(const UIDRef& item, Placed& placed) {
  IDataBase* database = item.GetDataBase();
  if (!database) return false;
  const ClassID itemClass = database->GetClass(item.GetUID());
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  if (!PlacementUtils::IsPlacedGraphicClass(itemClass) || !hierarchy) return false;
  const UIDRef frame(database, hierarchy->GetParentUID());
  // The parent counts as a frame only when it is a spline item; a graphic held by anything else is
  // refused.
  if (database->GetClass(frame.GetUID()) != kSplineItemBoss) return false;
  placed.geometry = InstantiateUID<IGeometry>(item);
  placed.transform = InstantiateUID<ITransform>(item);
  placed.frameGeometry = InstantiateUID<IGeometry>(frame);
  if (!placed.geometry || !placed.transform || !placed.frameGeometry) return false;
  // Through the content's matrix its box comes out in the frame's inner coordinates, where it can
  // be compared with frameBox, which is read without a matrix.
  placed.box = placed.geometry->GetPathBoundingBox(placed.transform->GetInnerToParentMatrix());
  placed.frameBox = placed.frameGeometry->GetPathBoundingBox();
  // Empty boxes are refused because the fits divide by the content's width and height.
  return !placed.box.IsEmpty() && !placed.frameBox.IsEmpty();
}

// The content's inner box shown at the rectangle, unturned.
void ShowAt(const Placed& placed, const PMRect& target) {
  // Maps inner x to x * sx + tx. An inner box from (10, 20) to (110, 70) shown at (0, 0) to (200,
  // 100) gives a scale of 2 both ways and a shift of (-20, -40): 10 goes to 0 and 110 to 200. The
  // matrix is built anew, so an earlier rotation, skew or flip is lost.
  const PMRect inner = placed.geometry->GetPathBoundingBox();
  const PMReal sx = target.Width() / inner.Width(), sy = target.Height() / inner.Height();
  placed.transform->SetInnerToParentMatrix(
      PMMatrix(sx, 0, 0, sy, target.Left() - inner.Left() * sx, target.Top() - inner.Top() * sy));
}

void MoveBy(const Placed& placed, PMReal dx, PMReal dy) {
  // Scale and rotation are carried over and only the translation changes, so dx and dy count in
  // the frame's coordinates however the content is scaled.
  const PMMatrix m = placed.transform->GetInnerToParentMatrix();
  placed.transform->SetInnerToParentMatrix(
      PMMatrix(m.A(), m.B(), m.C(), m.D(), m.Tx() + dx, m.Ty() + dy));
}

PMPoint CornerOf(const PMRect& box, std::int32_t corner) {
  switch (corner) {
    case IAlignContentCmdData::kRightTop:
      return {box.Right(), box.Top()};
    case IAlignContentCmdData::kLeftBottom:
      return {box.Left(), box.Bottom()};
    case IAlignContentCmdData::kRightBottom:
      return box.RightBottom();
    case IAlignContentCmdData::kCentre:
      return box.Centre();
    // Takes left top and also any number that names no corner.
    default:
      return box.LeftTop();
  }
}

PMRect Scaled(const PMRect& box, const PMRect& frame, PMReal scale) {
  // The size starts from the box as shown now, not from the inner box, so scale 1 keeps the
  // present size. The result is pinned to the frame's left top corner.
  return PMRect(frame.Left(), frame.Top(), frame.Left() + box.Width() * scale,
                frame.Top() + box.Height() * scale);
}

// The kind of fit is a template argument, which makes each one a type of its own that can be
// registered under its own implementation ID; they differ only in the switch in Apply.
template <Fit kFit>
class FitCmd : public Command {
 public:
  explicit FitCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList& items = GetItemList();
    std::vector<Placed> found(static_cast<std::size_t>(items.Length()));
    // The first pass only looks. Changing items here would leave the earlier ones altered when a
    // later one fails.
    for (std::int32_t i = 0; i < items.Length(); ++i) {
      if (!Find(items.GetRef(i), found[static_cast<std::size_t>(i)])) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
    }
    // An empty list passes the loop without an error, so it has to be failed here.
    if (items.IsEmpty()) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (const Placed& placed : found) Apply(placed);
  }

 private:
  void Apply(const Placed& placed) {
    const PMRect& box = placed.box;
    const PMRect& frame = placed.frameBox;
    // Frame size over shown size; Find has ruled out zero. A box of 100 by 50 in a frame of 200 by
    // 200 gives sx = 2 and sy = 4, used in the cases below.
    const PMReal sx = frame.Width() / box.Width(), sy = frame.Height() / box.Height();
    switch (kFit) {
      case Fit::kAlign: {
        InterfacePtr<IAlignContentCmdData> data(this, IID_IALIGNCONTENTCMDDATA);
        const std::int32_t corner = data ? data->GetCorner() : IAlignContentCmdData::kLeftTop;
        const PMPoint offset = data ? data->GetOffset() : PMPoint();
        // The same corner is taken on both boxes. With the frame's at (200, 200), the content's at
        // (120, 80) and an offset of (-5, -5), the content moves by (75, 115).
        const PMPoint to = CornerOf(frame, corner), from = CornerOf(box, corner);
        MoveBy(placed, to.X() + offset.X() - from.X(), to.Y() + offset.Y() - from.Y());
        break;
      }
      case Fit::kCentre:
        MoveBy(placed, frame.Centre().X() - box.Centre().X(),
               frame.Centre().Y() - box.Centre().Y());
        break;
      // The smaller factor keeps all of the content inside: factor 2 shows it at 200 by 100 and
      // leaves the lower half of the frame free.
      case Fit::kProportional:
        ShowAt(placed, Scaled(box, frame, std::min(sx, sy)));
        break;
      // The larger factor leaves no gap: factor 4 shows it at 400 by 200, and the excess runs out
      // on the right, since the left top corner is fixed.
      case Fit::kFill:
        ShowAt(placed, Scaled(box, frame, std::max(sx, sy)));
        break;
      // Width and height are scaled apart, here by 2 and 4, so the content's proportions can
      // change.
      case Fit::kContentToFrame:
        ShowAt(placed, frame);
        break;
      case Fit::kFrameToContent:
        // The box is already in the frame's inner coordinates and can be set as it is; this is the
        // one case that writes no content matrix.
        placed.frameGeometry->SetPathBoundingBox(box);
        break;
    }
  }
};
using AlignContentCmd = FitCmd<Fit::kAlign>;
using CenterContentInFrameCmd = FitCmd<Fit::kCentre>;
using FitContentPropCmd = FitCmd<Fit::kProportional>;
using FillFrameProportionallyCmd = FitCmd<Fit::kFill>;
using FitContentToFrameCmd = FitCmd<Fit::kContentToFrame>;
using FitFrameToContentCmd = FitCmd<Fit::kFrameToContent>;
HOST_REGISTER_IMPLEMENTATION(AlignContentCmd, kAlignContentCmdImpl);
HOST_REGISTER_IMPLEMENTATION(CenterContentInFrameCmd, kCenterContentInFrameCmdImpl);
HOST_REGISTER_IMPLEMENTATION(FitContentPropCmd, kFitContentPropCmdImpl);
HOST_REGISTER_IMPLEMENTATION(FillFrameProportionallyCmd, kFillFrameProportionallyCmdImpl);
HOST_REGISTER_IMPLEMENTATION(FitContentToFrameCmd, kFitContentToFrameCmdImpl);
HOST_REGISTER_IMPLEMENTATION(FitFrameToContentCmd, kFitFrameToContentCmdImpl);

// An empty list or an unsuitable item is not tested here; the command fails on it.
ErrorCode ProcessFit(ClassID commandClass, const UIDList& content) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
  if (!command) return kFailure;
  command->SetItemList(content);
  return CmdUtils::ProcessCommand(command);
}

class FrameContentFacadeImpl : public CPMUnknown<IFrameContentFacade> {
 public:
  explicit FrameContentFacadeImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  ErrorCode FitContentToFrame(const UIDList& content) const override {
    return ProcessFit(kFitContentToFrameCmdBoss, content);
  }
  ErrorCode FitFrameToContent(const UIDList& content) const override {
    return ProcessFit(kFitFrameToContentCmdBoss, content);
  }
  ErrorCode FitContentProportionally(const UIDList& content) const override {
    return ProcessFit(kFitContentPropCmdBoss, content);
  }
  ErrorCode CenterContentInFrame(const UIDList& content) const override {
    return ProcessFit(kCenterContentInFrameCmdBoss, content);
  }
  ErrorCode FillFrameProportionally(const UIDList& content) const override {
    return ProcessFit(kFillFrameProportionallyCmdBoss, content);
  }
};
HOST_REGISTER_IMPLEMENTATION(FrameContentFacadeImpl, kFrameContentFacadeImpl);

void DefineFittingClasses(ClassTable& classes) {
  // The fits that need nothing but an item list; each class gets a command interface alone.
  const struct {
    ClassID id;
    const char* name;
    ImplementationID implementation;
  } commands[] = {
      {kCenterContentInFrameCmdBoss, "kCenterContentInFrameCmdBoss", kCenterContentInFrameCmdImpl},
      {kFitContentPropCmdBoss, "kFitContentPropCmdBoss", kFitContentPropCmdImpl},
      {kFillFrameProportionallyCmdBoss, "kFillFrameProportionallyCmdBoss",
       kFillFrameProportionallyCmdImpl},
      {kFitContentToFrameCmdBoss, "kFitContentToFrameCmdBoss", kFitContentToFrameCmdImpl},
      {kFitFrameToContentCmdBoss, "kFitFrameToContentCmdBoss", kFitFrameToContentCmdImpl},
  };
  for (const auto& command : commands)
    classes.Define(ClassDefinition{
        command.id, kInvalidClass, command.name, {{IID_ICOMMAND, command.implementation}}});
  // Defined apart from the table because it also carries the corner and offset data.
  classes.Define(ClassDefinition{kAlignContentCmdBoss,
                                 kInvalidClass,
                                 "kAlignContentCmdBoss",
                                 {{IID_ICOMMAND, kAlignContentCmdImpl},
                                  {IID_IALIGNCONTENTCMDDATA, kAlignContentCmdDataImpl}}});
  classes.AddIn(kUtilsBoss, {IID_IFRAMECONTENTFACADE, kFrameContentFacadeImpl});
}
HOST_DEFINE_CLASSES(DefineFittingClasses);

}  // namespace
}  // namespace host
