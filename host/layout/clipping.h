// Clipping paths of placed graphics, and page-item adornments.
//
// A path geometry (IPathGeometry, 0x16CF) is a list of paths, each a list of points with a
// closed flag, and a flag whether it clips at all. On placed content it is the graphic's
// clipping path, kept in the graphic's inner coordinates, saved and undone with the
// document; a new graphic has none (no paths, clipping off). On a frame it is the frame's
// outline, its path box as one closed path, and cannot be changed. A command's or a new
// object's path geometry (kPathGeometryDataImpl) is plain data.
//
// The clip-settings command (kSetClipSettingsCmdBoss, 0x2C70, data 0x8803) stores settings
// as the ClipSettings of the graphics of its list: the index goes to the alpha index for type
// 2, to the path index for type 3, and to neither otherwise. The clipping command
// (kSetClippingPathCmdBoss, 0x621A) gives the graphics of its list a copy of its own
// IPathGeometry as their clipping path. Both fail, changing nothing, for an item that is no
// placed graphic. The graphic-attribute utility's clipping-path-use command
// (kSetClippingPathUseCmdBoss) turns a graphic's path on or off, keeping its paths.
//
// The clipping-path maker (kClippingPathMakerBoss, IClippingPathMaker 0x1711) traces a
// graphic: with no pixels to look at, the trace is the graphic's path box as one closed
// path, whatever the settings. The path offset (kPathOffsetBoss) grows every path of a
// geometry by an amount on each side of its box (a negative amount shrinks it).
//
// Adornments: the add-adornment command (0x2C3B) attaches the class of its IClassIDData
// (0x16C) to the page items of its list, the remove command (0x2C3C) takes it off; each page
// item's IPageItemAdornmentList lists them in the order they came, each class once, saved
// and undone with the document.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

struct PathGeometryState {
  struct Path {
    std::vector<PMPoint> points;
    bool closed = false;
    friend bool operator==(const Path&, const Path&) = default;
  };
  std::vector<Path> paths;
  bool clips = false;
  friend bool operator==(const PathGeometryState&, const PathGeometryState&) = default;
};

class IPathGeometry : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPATHGEOMETRY;
  virtual const PathGeometryState& Get() const = 0;
  // A frame's outline refuses every change (false).
  virtual bool Set(const PathGeometryState& state) = 0;
  std::int32_t GetNumPaths() const { return static_cast<std::int32_t>(Get().paths.size()); }
  // Empties it; marks whether it clips (0 no: the whole graphic shows).
  bool Clear(std::int32_t clips) { return Set(PathGeometryState{{}, clips != 0}); }
  // Adds a path; the geometry clips from then on.
  bool AddPath(const std::vector<PMPoint>& points, bool closed);
  // Every point under the matrix.
  bool Transform(const PMMatrix& matrix);
  bool CopyFrom(const IPathGeometry& other) { return Set(other.Get()); }
};

class IClipSettingsCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICLIPSETTINGSCMDDATA;
  virtual void Set(std::uint32_t type, std::uint16_t index, double threshold, double inset,
                   std::uint8_t invert, std::uint8_t bit0, std::uint8_t bit1, std::uint8_t bit2,
                   std::uint8_t bit3) = 0;
  virtual std::uint32_t GetType() const = 0;
  virtual std::uint16_t GetIndex() const = 0;
  virtual double GetThreshold() const = 0;
  virtual double GetInset() const = 0;
  virtual std::uint8_t GetInvert() const = 0;
  virtual std::uint8_t GetOptionBit(std::int32_t bit) const = 0;
};

// Kinds and modes are kept in the trace's request and change nothing in this host.
struct ClippingPathRequest {
  std::uint16_t index = 0;
  std::int32_t kind = 72;
  std::int32_t mode = 0;
  bool invert = false;
  double threshold = 0;
  double tolerance = 0;
};

class IClippingPathMaker : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICLIPPINGPATHMAKER;
  // Replaces the path's content with the trace of the graphic; kFailure for what is no placed
  // graphic or a graphic without area.
  virtual ErrorCode MakeClippingPath(const UIDRef& graphic, IPathGeometry* path,
                                     const ClippingPathRequest& request) = 0;
  // The request of the last trace.
  virtual const ClippingPathRequest& GetLastRequest() const = 0;
};

class IPathOffset : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPATHOFFSET;
  // Grows each path's box by the amount on each side, its points following; kFailure,
  // changing nothing, when a path would lose its area.
  virtual ErrorCode OffsetPath(IPathGeometry* path, PMReal amount) = 0;
};

class IClassIDData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICLASSIDDATA;
  virtual void Set(ClassID id) = 0;
  virtual ClassID Get() const = 0;
};

class IPageItemAdornmentList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPAGEITEMADORNMENTLIST;
  virtual const std::vector<ClassID>& GetAdornments() const = 0;
  virtual bool HasAdornment(ClassID adornment) const = 0;
  // In a transaction; adding one it has, or removing one it lacks, changes nothing.
  virtual void AddAdornment(ClassID adornment) = 0;
  virtual void RemoveAdornment(ClassID adornment) = 0;
};
