// Placing files into graphic frames, their clipping paths, and the state of their links.
//
// A placement imports the file through the document's place gun and puts it into the frame,
// then fits and aligns it as the link asks. The frame keeps its clipping path: its content's
// clip settings are taken off before the new file goes in and are given to the new graphic
// afterwards, the path recomputed for it. The frame's lock and the session's PDF-place page
// are changed only for the span of the call.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pstring.h"
#include "host/base/idfile.h"
#include "host/base/pm_geometry.h"
#include "host/db/uid_ref.h"

// Answers of PlaceGraphicInFrame.
inline constexpr std::int32_t kPlaceGraphicDone = 0;
inline constexpr std::int32_t kPlaceGraphicFailed = 1001;
inline constexpr std::int32_t kPlaceGraphicOtherPage = 1002;

// Fitting modes of a link (its picturePosition).
enum PictureFitting : std::int16_t {
  kFitAlignLeftTop = 0,
  kFitCentre = 1,
  kFitProportionallyCentred = 2,
  kFitFrameToContent = 3,
  kFitAsPlaced = 4,
  kFitFillCentred = 5,  // 5 to 7 alike
  kFitContentToFrame = 8,
};

// Places the file into the frame: 0 when it is placed (or without a database or a frame),
// 1001 when nothing new was placed (the host cannot import the file, cannot put it into the
// frame, or a command for either cannot be made), 1002 when the placed PDF or document page
// is not pdfPage (the file is placed all the same). The PDF page counts from 1; hAlign and
// vAlign 0 leave the content where fitting put it, 1 to 3 move it to the frame's left,
// centre or right (top, middle or bottom). A step after the placement whose command cannot
// be made ends the call with 0. The parent and the points are reserved (kInvalidUID, empty).
std::int32_t PlaceGraphicInFrame(IDataBase* database, const IDFile& file, UID frame, UID parent,
                                 const std::vector<PMPoint>& points, std::int32_t uiFlags,
                                 std::int32_t option1, std::int32_t option2, std::int32_t option3,
                                 std::int16_t fitting, std::int16_t updateLink,
                                 std::int32_t pdfPage, std::int16_t hAlign, std::int16_t vAlign);

// Option flags of ApplyClippingPath: bit 0 counts for every type but 0, bit 3 only for types
// 1 and 2 with a threshold.
enum ClippingOptionBits : std::uint8_t {
  kClipUseFrameOrBox = 1,    // bit 0: a rewritten path is the graphic's box or frame
  kClipIncludeEdges = 2,     // bit 1
  kClipRestrictToFrame = 4,  // bit 2
  kClipUseFrameOutline = 8,  // bit 3: a rewritten path is the frame's outline
};

// What ApplyClippingPath decided; filled when asked for.
struct ClippingDecisions {
  bool changed = false;
  bool insetStep = false;
  bool recompute = false;
  bool rewrite = false;
};

// Sets the clipping path of the graphic the item is (or of the one graphic in the frame the
// item is, the reference then becoming the graphic's) and stores the settings, in one command
// sequence: 0, or the error of the last step. Settings of type 1 or 2 that change nothing
// answer 0 and touch nothing.
std::int32_t ApplyClippingPath(const UIDRef& document, UIDRef* item, std::uint32_t type,
                               std::uint16_t index, double threshold, double inset,
                               double tolerance, std::uint8_t invert, std::uint8_t options,
                               ClippingDecisions* decisions = nullptr);
// Recomputes the graphic's clipping path from its stored settings (nothing for type 0);
// always 1.
std::int32_t ReapplyClippingPath(IDataBase* database, const UIDRef& graphic);

// Link states of a frame's graphic.
enum GraphicLinkStatus : std::int16_t {
  kGraphicLinkNormal = 0,  // also: no content, no link, no resource
  kGraphicLinkBroken = 1,
  kGraphicLinkChanged = 2,
  kGraphicLinkMissing = 3,
};
// 0, or 1 when the frame has no hierarchy or a path was asked for and the link gives none.
// The path (emptied first) is the file's whole path in UTF-8, cut to 255 bytes.
std::int32_t GetGraphicLinkStatus(const UIDRef& frame, std::int16_t* status, StringPtr path);
// Relinks the link of the frame's content to the file of the path: 0 with nothing to relink,
// 1 for a frame without hierarchy, else the relink's error.
std::int32_t UpdateGraphicLink(const UIDRef& frame, ConstStr255Param path);
