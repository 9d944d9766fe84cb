// Fitting placed content and its frame. Each command works on the placed graphics of its
// item list (content items, whose frame is their parent) and has one effect, in the frame's
// inner coordinates, on the content's path box there:
//
//   kAlignContentCmdBoss (0x2C2D)            the content's corner (IAlignContentCmdData)
//                                            moves to the frame's same corner plus the offset
//   kCenterContentInFrameCmdBoss (0x2C2C)    the content's centre moves to the frame's
//   kFitContentPropCmdBoss (0x2C2B)          one scale factor, the largest that shows the
//                                            whole content; its left top at the frame's
//   kFillFrameProportionallyCmdBoss          one scale factor, the smallest that covers the
//                                            frame; its left top at the frame's
//   kFitContentToFrameCmdBoss (0x2C29)       the content's box becomes the frame's box
//   kFitFrameToContentCmdBoss (0x2C2A)       the frame's box becomes the content's box (the
//                                            content stays where it is on the page)
//
// Scaling replaces the content's turn and skew by the scale. A command fails, changing
// nothing, when an item of its list is no placed graphic in a frame, or when the content or
// the frame has no area.
//
// The frame-content facade (utility 0x2C56) processes one command each, on the list given,
// and answers the command's error.
#pragma once

#include <cstdint>

#include "host/base/pm_geometry.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

class IAlignContentCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IALIGNCONTENTCMDDATA;
  enum Corner : std::int32_t {
    kLeftTop = 0,
    kRightTop = 1,
    kLeftBottom = 2,
    kRightBottom = 3,
    kCentre = 4
  };
  // Left top and no offset unless set.
  virtual void Set(std::int32_t corner, const PMPoint& offset) = 0;
  virtual std::int32_t GetCorner() const = 0;
  virtual PMPoint GetOffset() const = 0;
};

class IFrameContentFacade : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFRAMECONTENTFACADE;
  // kFitContentToFrameCmdBoss (the facade's operation 22).
  virtual ErrorCode FitContentToFrame(const UIDList& content) const = 0;
  // kFitFrameToContentCmdBoss (23).
  virtual ErrorCode FitFrameToContent(const UIDList& content) const = 0;
  // kFitContentPropCmdBoss (24).
  virtual ErrorCode FitContentProportionally(const UIDList& content) const = 0;
  // kCenterContentInFrameCmdBoss (25).
  virtual ErrorCode CenterContentInFrame(const UIDList& content) const = 0;
  // kFillFrameProportionallyCmdBoss (26).
  virtual ErrorCode FillFrameProportionally(const UIDList& content) const = 0;
};
