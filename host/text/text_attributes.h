// The host's text attributes of a real number (ITextAttrRealNumber, 0x1B06): point size
// (class 0x1B03) and leading (class 0x1B1B). They are host attributes: runs hold copies of
// their state. The composer reads them from a character's local overrides: a character
// without a point size is 12 points, one without a leading has auto leading, 1.2 x its
// point size.
#pragma once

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

namespace TextAttributeUtils {

// A new attribute of the class (kTextAttrPointSizeBoss, kTextAttrLeadingBoss) holding the
// value, with one reference; null when it cannot be made.
InterfacePtr<ITextAttrRealNumber> NewRealNumberAttr(ClassID attributeClass, PMReal value);
// The value of the list's attribute of the class; false (value untouched) when the list
// has none.
bool GetRealNumber(const AttributeBossList& list, ClassID attributeClass, PMReal* value);

}  // namespace TextAttributeUtils
