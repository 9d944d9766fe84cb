// The host's text attributes. They are host attributes: runs hold copies of their state.
//
// - Of a real number (ITextAttrRealNumber, 0x1B06): point size (class 0x1B03), leading
//   (0x1B1B), baseline shift (0x1B10, points) and kerning (0x1B13, thousandths of an em).
// - Of a UID (ITextAttrUID, 0x1B01): the fill colour (kTextAttrFillColorBoss), a swatch of
//   the story's document (kInvalidUID: the host's default colour), and the font family (0x1B2B,
//   whose class host/layout/fonts.h defines).
// - Of a yes or no (ITextAttrBoolean): underline (0x1B2A).
// - The character position (ITextAttrPosition, class 0x1B3C): normal or superscript.
//
// The composer reads point size and leading from a character's local overrides: a character
// without a point size is 12 points, one without a leading has auto leading, 1.2 x its point
// size. The others change nothing it lays out.
//
// Applying one is the text model's apply command over a range with a list holding it
// (ITextModelCmds::ApplyCmd); reading one at a position is the character strand's local
// overrides there (IAttributeStrand::GetLocalOverrides) and the getter below.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "host/base/pm_geometry.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class AttributeBossList;

inline constexpr double kDefaultPointSize = 12.0;
inline constexpr double kAutoLeadingFactor = 1.2;

class ITextAttrRealNumber : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTATTRREALNUMBER;
  virtual PMReal GetRealNumber() const = 0;
  virtual void SetRealNumber(PMReal value) = 0;
};

class ITextAttrUID : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTATTRUID;
  virtual UID GetUIDData() const = 0;
  virtual void SetUIDData(UID uid) = 0;
};

class ITextAttrBoolean : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTATTRBOOLEAN;
  virtual bool GetBoolean() const = 0;
  virtual void SetBoolean(bool value) = 0;
};

class ITextAttrPosition : public IPMUnknown {
 public:
  enum Position : std::int16_t { kNormal = 0, kSuperscript = 1 };
  static constexpr InterfaceID kDefaultIID = IID_ITEXTATTRPOSITION;
  virtual Position GetPosition() const = 0;
  virtual void SetPosition(Position position) = 0;
};

namespace TextAttributeUtils {

// A new attribute of the class holding the value, with one reference; null when it cannot
// be made: a real number (kTextAttrPointSizeBoss, kTextAttrLeadingBoss,
// kTextAttrBaselineShiftBoss, kTextAttrKerningBoss), a UID (kTextAttrFontUIDBoss,
// kTextAttrFillColorBoss), a yes or no (kTextAttrUnderlineBoss), a position
// (kTextAttrPositionBoss).
InterfacePtr<ITextAttrRealNumber> NewRealNumberAttr(ClassID attributeClass, PMReal value);
InterfacePtr<ITextAttrUID> NewUIDAttr(ClassID attributeClass, UID uid);
InterfacePtr<ITextAttrBoolean> NewBooleanAttr(ClassID attributeClass, bool value);
InterfacePtr<ITextAttrPosition> NewPositionAttr(ITextAttrPosition::Position position);

// The value of the list's attribute of the class; false (value untouched) when the list
// has none.
bool GetRealNumber(const AttributeBossList& list, ClassID attributeClass, PMReal* value);
bool GetUID(const AttributeBossList& list, ClassID attributeClass, UID* value);
bool GetBoolean(const AttributeBossList& list, ClassID attributeClass, bool* value);
bool GetPosition(const AttributeBossList& list, ITextAttrPosition::Position* value);

}  // namespace TextAttributeUtils
