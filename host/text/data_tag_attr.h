// The companion components' data-tag text attribute (interface 0xC3901), in the classes
// 0xC3906 (variable-data mode) and 0xACE06 (pricing mode): the four strings of a tag
// descriptor, a 32-bit stamp and a data block (for variable links a link blob). It is a
// host attribute: runs hold copies of its state.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/ids/text_ids.h"
#include "host/object/ipm_unknown.h"

// Whether the class is one of the two data-tag text attribute classes.
constexpr bool IsDataTagClass(ClassID attributeClass) {
  return attributeClass == kDataTagTextAttrBoss || attributeClass == kPricingDataTagTextAttrBoss;
}

class IVORADataTagAttr : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORADATATAGATTR;

  virtual const PMString& GetOwnerName() const = 0;
  virtual void SetOwnerName(const PMString& name) = 0;
  virtual const PMString& GetHiliteName() const = 0;
  virtual void SetHiliteName(const PMString& name) = 0;
  virtual const PMString& GetColorName() const = 0;
  virtual void SetColorName(const PMString& name) = 0;
  virtual const PMString& GetSpareName() const = 0;
  virtual void SetSpareName(const PMString& name) = 0;
  // "<owner_highlight_colour_spare>", made anew on every call.
  virtual PMString GetDescription() const = 0;
  virtual void SetStamp(std::uint32_t stamp) = 0;
  virtual const std::uint32_t& GetStamp() const = 0;
  // The data's size in bytes; 0 without data.
  virtual std::int32_t GetDataSize() const = 0;
  // The data as the attribute holds it (null without data); it stays the attribute's.
  virtual const void* GetData() const = 0;
  // A new block from the session's memory service with a copy of the data, which the
  // caller frees there; null without data or when the block cannot be had.
  virtual void* CopyData() const = 0;
  // Takes the block over (a block of the session's memory service, its size the data's
  // size) and frees it; null leaves no data.
  virtual void SetData(void* block) = 0;
};
