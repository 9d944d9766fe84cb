/*
 * Holds the outlines and adornments of page items and the commands that change them. One
 * interface, IPathGeometry, has three implementations: a stored one on placed graphics, a computed
 * one on frames, and a plain in-memory one that carries a path on a command or helper object. A
 * caller fills the data interface on a command's own object; Do reads it from there, checks the
 * whole item list and then writes to the items. The path maker and the path offset write into a
 * path the caller hands them, and DefineClippingClasses at the end ties implementations to
 * classes.
 */
#include "host/layout/clipping.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/frames.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/placement.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

// Works on a copy, since Get hands out a const reference, and writes back through Set so that the
// implementation's own rule decides: a stored path records the change, a frame's outline refuses
// it and false comes back. Adding a path also switches clipping on, even where it had been
// switched off before.
bool IPathGeometry::AddPath(const std::vector<PMPoint>& points, bool closed) {
  PathGeometryState state = Get();
  state.paths.push_back({points, closed});
  state.clips = true;
  return Set(state);
}

// Moves the points only; the closed flags and the clips flag stay as they were. The result is
// again that of Set, so a frame's outline cannot be transformed this way.
bool IPathGeometry::Transform(const PMMatrix& matrix) {
  PathGeometryState state = Get();
  for (auto& path : state.paths) {
    for (PMPoint& point : path.points) point = matrix.Transform(point);
  }
  return Set(state);
}

namespace host {
namespace {

// The commands here report failure through the global error code, because Do returns nothing. They
// call this before they touch any item.
void Fail() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

// A reference without a database is answered with false before the class lookup, which needs the
// database.
bool IsPlacedGraphic(const UIDRef& item) {
  IDataBase* database = item.GetDataBase();
  if (!database) return false;
  return PlacementUtils::IsPlacedGraphicClass(database->GetClass(item.GetUID()));
}

// The graphics of a command's list, or none when one is no placed graphic.
template <class T>
bool GraphicsOf(const UIDList& items, std::vector<InterfacePtr<T>>& found) {
  // An empty list counts as failure, so a command run on nothing reports an error instead of
  // quietly succeeding.
  if (items.IsEmpty()) return false;
  // Every class is checked before any interface is fetched. One wrong item among several therefore
  // rejects the whole list, and the calling command changes none of them.
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    if (!IsPlacedGraphic(items.GetRef(i))) return false;
  }
  return InstantiateEach(items, found);
}

// The box as one closed path from its left top, clockwise as seen on the page.
PathGeometryState BoxPath(const PMRect& box) {
  // The first point is not repeated at the end; the closed flag stands for the last edge. A box
  // from (0, 0) to (100, 50) gives (0, 0), (100, 0), (100, 50), (0, 50). The state also has clips
  // set, so whoever stores it unchanged gets a path in use.
  return PathGeometryState{
      {{{box.LeftTop(), {box.Right(), box.Top()}, box.RightBottom(), {box.Left(), box.Bottom()}},
        true}},
      true};
}

// --- path geometries ---------------------------------------------------------------------
class PathGeometryDataImpl : public CPMUnknown<IPathGeometry> {
 public:
  explicit PathGeometryDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  const PathGeometryState& Get() const override { return state_; }
  // Plain memory with no link to the document: setting it goes through no Modify, unlike the
  // stored path below. That suits a command's argument or a helper's scratch path.
  bool Set(const PathGeometryState& state) override {
    state_ = state;
    return true;
  }

 private:
  PathGeometryState state_;
};
HOST_REGISTER_IMPLEMENTATION(PathGeometryDataImpl, kPathGeometryDataImpl);

// The clipping path that a placed graphic keeps in the document. Changes made while running go
// through Modify; ReadJson alone assigns the state directly, as it restores what was stored.
class ClipPathGeometryImpl : public ModelPersist<IPathGeometry, PathGeometryState> {
 public:
  explicit ClipPathGeometryImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  const PathGeometryState& Get() const override { return state_; }
  bool Set(const PathGeometryState& state) override {
    // Setting an equal state succeeds without calling Modify, so repeating a command with the same
    // path records no change.
    if (state == state_) return true;
    Modify([&state](PathGeometryState& current) { current = state; });
    return true;
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("clips");
    writer.Bool(state_.clips);
    writer.Key("paths");
    writer.StartArray();
    for (const auto& path : state_.paths) {
      writer.StartObject();
      writer.Key("closed");
      writer.Bool(path.closed);
      writer.Key("points");
      writer.StartArray();
      // Points are written as one flat list of numbers, x before y, so two points (0, 0) and (100,
      // 0) become 0, 0, 100, 0. ReadJson depends on this order.
      for (const PMPoint& point : path.points) {
        WriteReal(writer, point.X());
        WriteReal(writer, point.Y());
      }
      writer.EndArray();
      writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    const JsonValue* paths = nullptr;
    // Everything is read into a local state that replaces state_ only at the very end. Input that
    // turns out bad halfway leaves the object as it was.
    PathGeometryState state;
    if (!ReadBool(value, "clips", state.clips, error) || !ReadMember(value, "paths", paths, error))
      return false;
    if (!paths->IsArray()) return Bad(error);
    for (const JsonValue& path : paths->GetArray()) {
      const JsonValue* points = nullptr;
      PathGeometryState::Path read;
      if (!path.IsObject() || !ReadBool(path, "closed", read.closed, error) ||
          !ReadMember(path, "points", points, error))
        return false;
      // The even count is what makes the access to i + 1 in the loop below valid: 8 numbers give 4
      // points, 7 are rejected. An empty list passes and gives a path without points, which
      // PathOffsetImpl skips.
      if (!points->IsArray() || points->Size() % 2 != 0) return Bad(error);
      for (rapidjson::SizeType i = 0; i < points->Size(); i += 2) {
        const JsonValue &x = (*points)[i], &y = (*points)[i + 1];
        if (!x.IsNumber() || !y.IsNumber()) return Bad(error);
        read.points.emplace_back(x.GetDouble(), y.GetDouble());
      }
      state.paths.push_back(std::move(read));
    }
    state_ = std::move(state);
    return true;
  }

 private:
  static bool Bad(std::string& error) {
    error = "\"paths\" is not a list of paths of point pairs";
    return false;
  }
};
HOST_REGISTER_IMPLEMENTATION(ClipPathGeometryImpl, kClipPathGeometryImpl);

// A frame's outline: its path box, closed, from the left top clockwise as seen on the page.
class FramePathGeometryImpl : public CPMUnknown<IPathGeometry> {
 public:
  explicit FramePathGeometryImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  // Worked out anew at each call, so it follows the frame when its geometry changes. The reference
  // returned points to a member that the next call overwrites; copy the state to keep it across
  // calls.
  const PathGeometryState& Get() const override {
    InterfacePtr<IGeometry> geometry(this, IID_IGEOMETRY);
    const PMRect box = geometry ? geometry->GetPathBoundingBox() : PMRect();
    outline_ = BoxPath(box);
    return outline_;
  }
  // The outline comes from the geometry alone, so nothing can be set here. AddPath and Transform
  // end in this call and fail with it.
  bool Set(const PathGeometryState&) override { return false; }

 private:
  mutable PathGeometryState outline_;
};
HOST_REGISTER_IMPLEMENTATION(FramePathGeometryImpl, kFramePathGeometryImpl);

// --- commands ------------------------------------------------------------------------------
class ClipSettingsCmdDataImpl : public CPMUnknown<IClipSettingsCmdData> {
 public:
  explicit ClipSettingsCmdDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(std::uint32_t type, std::uint16_t index, double threshold, double inset,
           std::uint8_t invert, std::uint8_t bit0, std::uint8_t bit1, std::uint8_t bit2,
           std::uint8_t bit3) override {
    type_ = type;
    index_ = index;
    threshold_ = threshold;
    inset_ = inset;
    invert_ = invert;
    bits_ = {bit0, bit1, bit2, bit3};
  }
  std::uint32_t GetType() const override { return type_; }
  std::uint16_t GetIndex() const override { return index_; }
  double GetThreshold() const override { return threshold_; }
  double GetInset() const override { return inset_; }
  std::uint8_t GetInvert() const override { return invert_; }
  // A bit outside 0 to 3 reads as 0 instead of reaching past the array.
  std::uint8_t GetOptionBit(std::int32_t bit) const override {
    return bit >= 0 && bit < 4 ? bits_[static_cast<std::size_t>(bit)] : 0;
  }

 private:
  std::uint32_t type_ = 0;
  std::uint16_t index_ = 0;
  double threshold_ = 0;
  double inset_ = 0;
  std::uint8_t invert_ = 0;
  std::array<std::uint8_t, 4> bits_{};
};
HOST_REGISTER_IMPLEMENTATION(ClipSettingsCmdDataImpl, kClipSettingsCmdDataImpl);

// Gives every listed graphic the same complete settings, built once from the command's data.
class SetClipSettingsCmd : public Command {
 public:
  explicit SetClipSettingsCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IClipSettingsCmdData> data(this, IID_ICLIPSETTINGSCMDDATA);
    std::vector<InterfacePtr<IClipSettings>> graphics;
    if (!data || !GraphicsOf(GetItemList(), graphics)) return Fail();
    // Starts from default settings, not from those a graphic has. Anything not filled in below
    // therefore goes back to its default on the graphic.
    ClipSettings settings;
    settings.type = data->GetType();
    settings.threshold = data->GetThreshold();
    settings.inset = data->GetInset();
    settings.invert = data->GetInvert();
    for (std::int32_t bit = 0; bit < 4; ++bit)
      settings.optionBits[static_cast<std::size_t>(bit)] = data->GetOptionBit(bit);
    // The data carries a single index, and the type decides which field receives it. Type 2 with
    // index 5 sets alphaIndex to 5 and leaves pathIndex at its default; type 3 does the reverse;
    // with other types the index is dropped.
    if (settings.type == 2) settings.alphaIndex = data->GetIndex();
    if (settings.type == 3) settings.pathIndex = data->GetIndex();
    for (const auto& graphic : graphics) graphic->Set(settings);
  }
  PMString* CreateName() override { return new PMString("Set Clipping Path"); }
};
HOST_REGISTER_IMPLEMENTATION(SetClipSettingsCmd, kSetClipSettingsCmdImpl);

// The path to apply lies on the command's own object and must be filled in before the command
// runs. Each listed graphic takes it over from there.
class SetClippingPathCmd : public Command {
 public:
  explicit SetClippingPathCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IPathGeometry> path(this, IID_IPATHGEOMETRY);
    std::vector<InterfacePtr<IPathGeometry>> graphics;
    if (!path || !GraphicsOf(GetItemList(), graphics)) return Fail();
    for (const auto& graphic : graphics) graphic->CopyFrom(*path);
  }
  PMString* CreateName() override { return new PMString("Set Clipping Path"); }
};
HOST_REGISTER_IMPLEMENTATION(SetClippingPathCmd, kSetClippingPathCmdImpl);

// The graphic's clipping path is used (1) or not (0); its paths stay.
class SetClippingPathUseCmd : public Command {
 public:
  explicit SetClippingPathUseCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IIntData> data(this, IID_IINTDATA);
    std::vector<InterfacePtr<IPathGeometry>> graphics;
    if (!data || !GraphicsOf(GetItemList(), graphics)) return Fail();
    for (const auto& graphic : graphics) {
      // A copy is changed and set back so that the paths go along untouched, and switching
      // clipping off and on again brings back the same outline. Any value other than 0 counts as
      // on.
      PathGeometryState state = graphic->Get();
      state.clips = data->Get() != 0;
      graphic->Set(state);
    }
  }
};
HOST_REGISTER_IMPLEMENTATION(SetClippingPathUseCmd, kSetClippingPathUseCmdImpl);

// --- the maker and the offset --------------------------------------------------------------
class ClippingPathMakerImpl : public CPMUnknown<IClippingPathMaker> {
 public:
  explicit ClippingPathMakerImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  ErrorCode MakeClippingPath(const UIDRef& graphic, IPathGeometry* path,
                             const ClippingPathRequest& request) override {
    // Kept before the checks, so GetLastRequest also tells of a request that then failed.
    last_ = request;
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(graphic);
    // A graphic whose path box is empty has no outline to make, and the caller's path is left
    // alone on this and the other failures here.
    if (!path || !IsPlacedGraphic(graphic) || !geometry || geometry->GetPathBoundingBox().IsEmpty())
      return kFailure;
    const PMRect box = geometry->GetPathBoundingBox();
    const PathGeometryState trace = BoxPath(box);
    // Replaces whatever the path held with one closed path around the graphic's path box, already
    // marked as clipping.
    return path->Set(trace) ? kSuccess : kFailure;
  }
  const ClippingPathRequest& GetLastRequest() const override { return last_; }

 private:
  ClippingPathRequest last_;
};
HOST_REGISTER_IMPLEMENTATION(ClippingPathMakerImpl, kClippingPathMakerImpl);

// Grows or shrinks a path by scaling its points from their bounding box to a box moved outwards by
// the amount on all four sides; a negative amount moves the sides inwards.
class PathOffsetImpl : public CPMUnknown<IPathOffset> {
 public:
  explicit PathOffsetImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  ErrorCode OffsetPath(IPathGeometry* path, PMReal amount) override {
    if (!path) return kFailure;
    // All paths are changed in this copy and written back once at the end, so a failure on a later
    // path leaves the caller's path wholly unchanged.
    PathGeometryState state = path->Get();
    for (auto& one : state.paths) {
      if (one.points.empty()) continue;
      // The box starts at the path's first point rather than at an empty rectangle, which would
      // wrongly pull (0, 0) into it. Each path is measured on its own, so its scaling does not
      // depend on the others.
      PMRect box(one.points[0], one.points[0]);
      for (const PMPoint& p : one.points)
        box = PMRect(std::min(box.Left(), p.X()), std::min(box.Top(), p.Y()),
                     std::max(box.Right(), p.X()), std::max(box.Bottom(), p.Y()));
      const PMRect grown(box.Left() - amount, box.Top() - amount, box.Right() + amount,
                         box.Bottom() + amount);
      // Must come before the divisions by the box's width and height. It also stops an inset that
      // uses up the box: an amount of -50 on a side from 0 to 100 leaves 50 to 50.
      if (box.IsEmpty() || grown.IsEmpty()) return kFailure;
      // Each point keeps its relative place in the box. With a side from 0 to 100 and an amount of
      // 10, the grown side runs from -10 to 110, 120 wide: x = 0 goes to -10, x = 25 to -10 + 25 *
      // 120 / 100 = 20, and x = 100 to 110.
      for (PMPoint& p : one.points)
        p = PMPoint(grown.Left() + (p.X() - box.Left()) * grown.Width() / box.Width(),
                    grown.Top() + (p.Y() - box.Top()) * grown.Height() / box.Height());
    }
    return path->Set(state) ? kSuccess : kFailure;
  }
};
HOST_REGISTER_IMPLEMENTATION(PathOffsetImpl, kPathOffsetImpl);

// --- adornments ----------------------------------------------------------------------------
class ClassIDDataImpl : public CPMUnknown<IClassIDData> {
 public:
  explicit ClassIDDataImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(ClassID id) override { id_ = id; }
  ClassID Get() const override { return id_; }

 private:
  ClassID id_;
};
HOST_REGISTER_IMPLEMENTATION(ClassIDDataImpl, kClassIDDataImpl);

// The adornments of a frame or group, stored with it as class IDs in the order they were added.
class PageItemAdornmentListImpl
    : public ModelPersist<IPageItemAdornmentList, std::vector<ClassID>> {
 public:
  explicit PageItemAdornmentListImpl(IPMUnknown* boss) : ModelPersist(boss) {}
  const std::vector<ClassID>& GetAdornments() const override { return state_; }
  bool HasAdornment(ClassID adornment) const override {
    return std::find(state_.begin(), state_.end(), adornment) != state_.end();
  }
  // Adding one that is already listed does nothing, so it keeps its place and no change is
  // recorded.
  void AddAdornment(ClassID adornment) override {
    if (!HasAdornment(adornment))
      Modify([adornment](std::vector<ClassID>& state) { state.push_back(adornment); });
  }
  // The check avoids a Modify that changes nothing. The erase takes out all equal entries, which
  // matters for a list read with duplicates, since ReadJson does not filter them.
  void RemoveAdornment(ClassID adornment) override {
    if (HasAdornment(adornment))
      Modify([adornment](std::vector<ClassID>& state) { std::erase(state, adornment); });
  }
  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("adornments");
    writer.StartArray();
    for (ClassID adornment : state_) writer.String(HexId(adornment.Get()));
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    const JsonValue* list = nullptr;
    if (!ReadMember(value, "adornments", list, error)) return false;
    std::vector<ClassID> read;
    std::uint32_t id = 0;
    if (!list->IsArray()) return Bad(error);
    for (const JsonValue& entry : list->GetArray()) {
      // One entry that is no string or no hex ID rejects the whole list; the current one stays,
      // because state_ is assigned only after the loop.
      if (!entry.IsString() || !ParseHexId(entry.GetString(), id)) return Bad(error);
      read.emplace_back(id);
    }
    state_ = std::move(read);
    return true;
  }

 private:
  static bool Bad(std::string& error) {
    error = "\"adornments\" is not a list of classes";
    return false;
  }
};
HOST_REGISTER_IMPLEMENTATION(PageItemAdornmentListImpl, kPageItemAdornmentListImpl);

// One body for both commands, with the direction fixed by the template argument. Unlike the
// clipping commands it does not ask for placed graphics: the items need only carry an adornment
// list.
template <bool kAdd>
class AdornmentCmd : public Command {
 public:
  explicit AdornmentCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IClassIDData> data(this, IID_ICLASSIDDATA);
    std::vector<InterfacePtr<IPageItemAdornmentList>> lists;
    // All lists are fetched before the first is changed, so a failure leaves every item as it was.
    // Adding an adornment an item has, or removing one it lacks, is no failure.
    if (!data || data->Get() == kInvalidClass || GetItemList().IsEmpty() ||
        !InstantiateEach(GetItemList(), lists))
      return Fail();
    for (const auto& list : lists) {
      if (kAdd) {
        list->AddAdornment(data->Get());
      } else {
        list->RemoveAdornment(data->Get());
      }
    }
  }
};
using AddPageItemAdornmentCmd = AdornmentCmd<true>;
using RemovePageItemAdornmentCmd = AdornmentCmd<false>;
HOST_REGISTER_IMPLEMENTATION(AddPageItemAdornmentCmd, kAddPageItemAdornmentCmdImpl);
HOST_REGISTER_IMPLEMENTATION(RemovePageItemAdornmentCmd, kRemovePageItemAdornmentCmdImpl);

// Binds the implementations to classes. Each command class needs its data interface beside
// IID_ICOMMAND, because Do looks for it on its own object and fails without it.
void DefineClippingClasses(ClassTable& classes) {
  const ClassEntry clipPath{IID_IPATHGEOMETRY, kClipPathGeometryImpl};
  classes.AddIn(kContentItemBoss, clipPath);
  classes.AddIn(kPlacedPDFItemBoss, clipPath);
  // Frames get the computed outline under the same interface ID that gives a graphic its stored
  // path. Code asking a page item for IPathGeometry must therefore expect Set to be refused on a
  // frame.
  classes.AddIn(kSplineItemBoss, {IID_IPATHGEOMETRY, kFramePathGeometryImpl});
  const ClassEntry adornments{IID_IPAGEITEMADORNMENTLIST, kPageItemAdornmentListImpl};
  classes.AddIn(kSplineItemBoss, adornments);
  classes.AddIn(kGroupItemBoss, adornments);
  classes.Define(ClassDefinition{kSetClipSettingsCmdBoss,
                                 kInvalidClass,
                                 "kSetClipSettingsCmdBoss",
                                 {{IID_ICOMMAND, kSetClipSettingsCmdImpl},
                                  {IID_ICLIPSETTINGSCMDDATA, kClipSettingsCmdDataImpl}}});
  classes.Define(ClassDefinition{
      kSetClippingPathCmdBoss,
      kInvalidClass,
      "kSetClippingPathCmdBoss",
      {{IID_ICOMMAND, kSetClippingPathCmdImpl}, {IID_IPATHGEOMETRY, kPathGeometryDataImpl}}});
  classes.Define(
      ClassDefinition{kSetClippingPathUseCmdBoss,
                      kInvalidClass,
                      "kSetClippingPathUseCmdBoss",
                      {{IID_ICOMMAND, kSetClippingPathUseCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
  classes.Define(ClassDefinition{kClippingPathMakerBoss,
                                 kInvalidClass,
                                 "kClippingPathMakerBoss",
                                 {{IID_ICLIPPINGPATHMAKER, kClippingPathMakerImpl},
                                  {IID_IPATHGEOMETRY, kPathGeometryDataImpl}}});
  classes.Define(ClassDefinition{
      kPathOffsetBoss,
      kInvalidClass,
      "kPathOffsetBoss",
      {{IID_IPATHOFFSET, kPathOffsetImpl}, {IID_IPATHGEOMETRY, kPathGeometryDataImpl}}});
  // The two adornment commands differ only in ID, name and implementation and share the kind of
  // data, so one loop defines both.
  for (const auto& [id, name, implementation] :
       {std::tuple{kAddPageItemAdornmentCmdBoss, "kAddPageItemAdornmentCmdBoss",
                   kAddPageItemAdornmentCmdImpl},
        std::tuple{kRemovePageItemAdornmentCmdBoss, "kRemovePageItemAdornmentCmdBoss",
                   kRemovePageItemAdornmentCmdImpl}})
    classes.Define(
        ClassDefinition{id,
                        kInvalidClass,
                        name,
                        {{IID_ICOMMAND, implementation}, {IID_ICLASSIDDATA, kClassIDDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineClippingClasses);

}  // namespace
}  // namespace host
