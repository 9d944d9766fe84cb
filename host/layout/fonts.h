// Fonts. The host has one installed set of fonts, named once (InstalledFonts); the session's
// font manager (IFontMgr, 0x3E01) finds one of them by family name (the family's "Regular"
// face, else its first), by full name or by PostScript name. Nothing depends on a font file:
// every font measures by the composer's metrics, each character advancing half the point
// size, with an ascent of the point size and a descent of a fifth of it.
//
// A document keeps the font families its text names as objects of its own (kFontFamilyBoss,
// IFontFamily 0x3E03), listed by its workspace's font group (IDocFontMgr, 0x3E04); a text
// attribute names a family by that UID. A document may name a family the host lacks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"
#include "host/text/text_attributes.h"
#include "host/text/text_types.h"

// How far a character advances, per point of its size.
inline constexpr double kFontAdvancePerPoint = 0.5;

struct InstalledFont {
  const char* family;
  const char* style;
  const char* fullName;
  const char* postScriptName;
};

class IFontInstance;
class ITextModel;

// An installed font.
class IPMFont : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPMFONT;

  virtual PMString GetFamilyName() const = 0;
  virtual PMString GetStyleName() const = 0;
  virtual PMString GetFullName() const = 0;
  virtual PMString GetPostScriptName() const = 0;
  // The font at the size the matrix scales it to (its first value: (9, 0, 0, 9, 0, 0) is 9
  // points), with a reference added; null when it cannot be made.
  virtual IFontInstance* QueryFontInstance(const PMMatrix& matrix) const = 0;
};

// A font at one size.
class IFontInstance : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFONTINSTANCE;

  virtual PMReal GetPointSize() const = 0;
  // The text's advance width: half the point size per character (a surrogate pair is one).
  virtual PMReal MeasureWidth(const PMString& text) const = 0;
  virtual PMReal GetAscent() const = 0;
  virtual PMReal GetDescent() const = 0;
};

// The session's font manager.
class IFontMgr : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFONTMGR;

  // The name of the host's default text font, a full name of an installed font.
  virtual PMString GetDefaultFontName() const = 0;
  // The installed font the name names (see above), with a reference added; null for a name
  // the host lacks. The further values are the style, options, size ratio and flags a
  // caller passes (the Parts pass 0, 0x40000000, 0.7 and 0); they choose nothing here.
  virtual IPMFont* QueryFont(const PMString& name, std::int32_t style = 0,
                             std::int32_t options = 0x40000000, PMReal sizeRatio = 0.7,
                             std::int32_t flags = 0) const = 0;
};

// The text attributes of a font (kTextAttrFontUIDBoss, an ITextAttrUID of
// host/text/text_attributes.h, and kTextAttrFontStyleBoss): host attributes, which runs hold
// as copies of their state.
class ITextAttrFontStyle : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTATTRFONTSTYLE;
  virtual PMString GetFontStyle() const = 0;
  virtual void SetFontStyle(const PMString& style) = 0;
};

// A document's font family.
class IFontFamily : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFONTFAMILY;
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
};

// A document's font group, on its workspace.
class IDocFontMgr : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCFONTMGR;

  // The document's families, in the order they were added.
  virtual const std::vector<UID>& GetFontFamilies() const = 0;
  // The family of that name; kInvalidUID when the document has none.
  virtual UID FindFontFamilyUID(const PMString& familyName) const = 0;
  // The family of that name, added to the document when it has none (in a database
  // transaction, so that it undoes); kInvalidUID for an empty name.
  virtual UID GetFontFamilyUID(const PMString& familyName) = 0;
};

namespace host {

// The installed fonts, family by family.
std::span<const InstalledFont> InstalledFonts();
// The fonts of the text [start, start + length) of the story, each family and style once in
// text order, as the used-font list reads them.
std::vector<UsedFont> FontsOfText(IDataBase* database, const ITextModel& text, TextIndex start,
                                  std::int32_t length);
// The installed face of the family and style; null for one the host lacks.
const InstalledFont* FindInstalledFont(const PMString& family, const PMString& style);

}  // namespace host
