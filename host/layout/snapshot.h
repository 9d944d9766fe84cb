// Snapshots: an image of a page item's area, and what a TIFF taken from the clipboard becomes.
//
// SnapshotUtils renders the bounds (in the coordinates the matrix maps from) at the scale and
// resolution, one pixel a point at 72 dpi and scale 1. The host draws no glyphs: the image is
// the item's fill colour at its tint, and its description says what the image shows, so that
// a pasted picture can be checked:
//   "fill=<swatch name>\ntint=<percent>\nsize=<point size>\ntext=<the story's text>"
// (for an item that is no text frame, size 0 and no text; text runs to the end, whatever it
// holds). ExportImage writes it through an export filter of the class given (the TIFF filter,
// kTIFFExportFilterBoss: a baseline TIFF, tiff.h) into a stream; a stream that takes less
// than the whole image fails the export.
//
// The clipboard's TIFF format (kTIFFExternalFlavor) is read into one content item (class
// kContentItemBoss) of the image's natural size (its pixels at its resolution) in a frame of
// the scrap, its IImageData (placement.h) holding the TIFF's pixel size, resolution, samples
// and description; pasting it into a frame copies that with it.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

class IPMStream;

// An export filter: writes the image of the snapshot's item into the stream; kFailure when
// the stream does not take it whole.
class IImageExportFilter : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IIMAGEEXPORTFILTER;
  virtual ErrorCode Export(IPMStream* stream, std::uint32_t width, std::uint32_t height,
                           double resolution, const std::string& description,
                           const UIDRef& item) = 0;
};

class SnapshotUtils {
 public:
  // The settings in the host's order. The drawing flags, the three options, the
  // transparency setting, the value and the two last flags are the host's own and change
  // nothing in this image.
  SnapshotUtils(const PMRect& bounds, const PMMatrix& matrix, const UIDRef& item,
                PMReal xScale = 1.0, PMReal yScale = 1.0, PMReal desiredResolution = 72.0,
                PMReal minimumResolution = 72.0, PMReal bleed = 0, std::int32_t drawingFlags = 0,
                bool option1 = false, bool option2 = false, bool option3 = false,
                std::int32_t transparency = 3, PMReal value = 7.0, bool flag1 = true,
                bool flag2 = false);

  // kSuccess when the snapshot can be taken: the item has a geometry, the bounds are not
  // empty, the scales and the resolution are above 0 and the image has at most 2^28 pixels.
  ErrorCode GetStatus() const { return status_; }
  std::uint32_t GetWidth() const { return width_; }
  std::uint32_t GetHeight() const { return height_; }
  // What the image shows (the description above).
  std::string GetDescription() const;

  // Writes the image through the filter of the class into the stream; kFailure when the
  // status is not kSuccess, the filter cannot be made or the stream does not take it whole.
  ErrorCode ExportImage(IPMStream* stream, ClassID filterClass) const;

 private:
  UIDRef item_;
  double resolution_ = 72;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  ErrorCode status_ = kFailure;
};

namespace host {

// The fields of a snapshot's description; false when the text is no such description.
struct SnapshotDescription {
  std::string fill;
  double tint = 0;
  double size = 0;
  std::string text;
};
bool ParseSnapshotDescription(const std::string& description, SnapshotDescription* fields);

}  // namespace host
