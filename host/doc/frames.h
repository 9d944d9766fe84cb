// What frames and their content carry besides their place: a frame's graphic-frame data
// and paste-into answer, every page item's lock, a graphic's clipping-path settings, and
// the container an item stands for.
//
// A frame (kSplineItemBoss) is a graphic frame unless it was made otherwise. Its content UID
// names its text content (the child that shows its story) and nothing else: a frame that
// holds a picture (a content item, kContentItemBoss) still has content UID 0, so it counts
// as an empty graphic frame. The text area sets it when it makes a text frame.
//
// Every setter runs in a database transaction of the owner's database: inside an open
// command or sequence it joins that undo step, outside one it is an undo step of its own.
#pragma once

#include <array>
#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class IGraphicFrameData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGRAPHICFRAMEDATA;
  virtual bool IsGraphicFrame() const = 0;
  virtual void SetGraphicFrame(bool graphicFrame) = 0;
  // kInvalidUID for a frame without text content.
  virtual UID GetContentUID() const = 0;
  virtual void SetContentUID(UID content) = 0;
};

// Locked or not; set by command kSetLockPositionCmdBoss (0x2C21) or the lock utility.
class IItemLockData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IITEMLOCKDATA;
  virtual bool GetLock() const = 0;
  virtual void SetLock(bool locked) = 0;
};

// A graphic's clipping-path settings, its fields in this order.
struct ClipSettings {
  // 0 no clipping path; 1 and 2 computed from the image (2 from an alpha channel); 3 a
  // path stored in the image; 4 a path edited by the user.
  std::uint32_t type = 0;
  double threshold = 0;
  double inset = 0;
  std::uint8_t invert = 0;
  std::array<std::uint8_t, 4> optionBits{};
  std::uint16_t alphaIndex = 0;
  std::uint16_t pathIndex = 0;
  friend bool operator==(const ClipSettings&, const ClipSettings&) = default;
};

class IClipSettings : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICLIPSETTINGS;
  // The fields one by one, in their order, then all at once.
  virtual std::uint32_t GetType() const = 0;
  virtual double GetThreshold() const = 0;
  virtual double GetInset() const = 0;
  virtual std::uint8_t GetInvert() const = 0;
  // Bit 0 to 3; 0 for another bit.
  virtual std::uint8_t GetOptionBit(std::int32_t bit) const = 0;
  virtual std::uint16_t GetAlphaIndex() const = 0;
  virtual std::uint16_t GetPathIndex() const = 0;
  virtual const ClipSettings& Get() const = 0;
  virtual void Set(const ClipSettings& settings) = 0;
};

// A frame's answer whether an item can be pasted into it: 1 for a page item (of any
// database) other than the frame itself, else 0.
class IPasteIntoFrame : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPASTEINTOFRAME;
  virtual std::int16_t CanPasteInto(const UIDRef& item) const = 0;
};

// The container an item stands for, in its database: the item that shows it. No class of
// the documents carries it; an area that needs it aggregates kFrameContainerImpl.
class IFrameContainer : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFRAMECONTAINER;
  virtual UID GetContainerUID() const = 0;
  virtual void SetContainerUID(UID container) = 0;
};
