// Graphic attributes and swatches.
//
// A frame's graphic attributes (IGraphicAttributes, 0x6E02): fill and stroke colours (a
// swatch of its document, kInvalidUID for none), their tints in percent, the stroke weight
// in points (which grows the frame's stroke box, page_items.h), the stroke type (a class,
// kInvalidClass for the default) and whether it prints.
//
// They change through attribute objects: one class per setting (kFillColorAttrBoss ...),
// whose IGraphicAttribute holds the value; the graphic-attribute utility (0x16D9) makes
// them, and the apply-attributes command (kApplyGraphicAttributesCmdBoss, 0x6E4D) applies
// those of its IGraphicAttributeList (0x6E30) to the items of its list. SnpGraphicHelper
// collects them for one item and applies them.
//
// Swatches are objects of the document (kSwatchBoss), each with its name and its colour,
// listed by the workspace's ISwatchList. A new document has "None" (no colour),
// "Registration" (registration), and the process colours "Paper", "Black", "Cyan", "Magenta"
// and "Yellow"; the swatch utility adds process colours of other CMYK values.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class ICommand;

struct GraphicAttributes {
  UID fillColor;
  PMReal fillTint = 100;
  UID strokeColor;
  PMReal strokeTint = 100;
  PMReal strokeWeight = 0;
  ClassID strokeType;
  bool nonPrinting = false;
  friend bool operator==(const GraphicAttributes&, const GraphicAttributes&) = default;
};

// In a transaction of the item's database, as every setter of the documents.
class IGraphicAttributes : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGRAPHICATTRIBUTES;
  virtual const GraphicAttributes& Get() const = 0;
  virtual void Set(const GraphicAttributes& attributes) = 0;
  // Takes the setting of an attribute object; false, changing nothing, for an object that
  // is no graphic attribute.
  virtual bool ApplyAttribute(const IPMUnknown* attribute) = 0;
};

// An attribute object's value: a colour's swatch, a tint's or the weight's number, the
// stroke type's class. Its class says which is meant.
class IGraphicAttribute : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGRAPHICATTRIBUTE;
  virtual UID GetSwatch() const = 0;
  virtual void SetSwatch(UID swatch) = 0;
  virtual PMReal GetNumber() const = 0;
  virtual void SetNumber(PMReal value) = 0;
  virtual ClassID GetType() const = 0;
  virtual void SetType(ClassID type) = 0;
};

// The apply-attributes command's list: attribute objects in the order they apply.
class IGraphicAttributeList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGRAPHICATTRIBUTELIST;
  // Holds a reference to the attribute; null is ignored.
  virtual void AddAttribute(IPMUnknown* attribute) = 0;
  virtual std::int32_t GetAttributeCount() const = 0;
  // No reference added; null out of range.
  virtual IPMUnknown* GetAttribute(std::int32_t index) const = 0;
};

// The graphic-attribute utility: new attribute objects, each with one reference; null
// when the object cannot be made.
class IGraphicAttributeUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGRAPHICATTRIBUTEUTILS;
  virtual IPMUnknown* CreateFillColorAttribute(UID swatch) const = 0;
  virtual IPMUnknown* CreateFillTintAttribute(PMReal percent) const = 0;
  virtual IPMUnknown* CreateStrokeColorAttribute(UID swatch) const = 0;
  virtual IPMUnknown* CreateStrokeTintAttribute(PMReal percent) const = 0;
  virtual IPMUnknown* CreateStrokeWeightAttribute(PMReal points) const = 0;
  virtual IPMUnknown* CreateStrokeTypeAttribute(ClassID type) const = 0;
  // A new non-print command (kSetNonPrintCmdBoss) for the items, with one reference; null
  // when it cannot be made. The two flags (apply to the items, set the defaults) are kept
  // in its IIntData as NonPrintCmdFlags.
  virtual ICommand* CreateNonPrintCommand(bool nonPrinting, const UIDList& items, bool applyToItems,
                                          bool setDefaults) const = 0;
  // A new command (kSetClippingPathUseCmdBoss) that turns the graphic's clipping path on
  // (1) or off (0), with one reference; null when it cannot be made. The utility's
  // operation 130.
  virtual ICommand* CreateClippingPathUseCommand(std::int32_t on, const UIDRef& graphic) const = 0;
};

enum NonPrintCmdFlags : std::int32_t { kNonPrintApplyToItems = 1, kNonPrintSetDefaults = 2 };

class ISwatchList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISWATCHLIST;
  virtual const std::vector<UID>& GetSwatches() const = 0;
  // The first swatch of the name (compared as host strings); kInvalidUID when none.
  virtual UID FindSwatch(const PMString& name) const = 0;
  virtual void AddSwatch(UID swatch) = 0;
};

class ISwatchInfo : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISWATCHINFO;
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
};

// A swatch's colour: its model and, for a process colour, its cyan, magenta, yellow and
// black in percent (0 to 100).
struct SwatchColor {
  enum Model : std::int32_t { kNoColor = 0, kProcess = 1, kRegistration = 2 };
  Model model = kNoColor;
  std::array<PMReal, 4> cmyk{};
  friend bool operator==(const SwatchColor&, const SwatchColor&) = default;
};

// In a transaction of the swatch's database.
class ISwatchColor : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISWATCHCOLOR;
  virtual const SwatchColor& GetColor() const = 0;
  virtual void SetColor(const SwatchColor& color) = 0;
};

// The swatch utility.
class ISwatchUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISWATCHUTILS;
  // The swatch of the name in the document of the database; kInvalidUID when there is none
  // or the database is null.
  virtual UID GetSwatchUID(const PMString& name, IDataBase* database) const = 0;
  // A new process colour of the CMYK values (percent), named so, at the end of the
  // document's swatch list, in a transaction of the database (one undo step outside a
  // command or sequence). kInvalidUID, changing nothing, for a null database, an empty name,
  // a name the document's swatches already have or a value outside 0 to 100.
  virtual UID CreateProcessCMYKSwatch(const PMString& name, PMReal cyan, PMReal magenta,
                                      PMReal yellow, PMReal black, IDataBase* database) const = 0;
};

// Collects graphic attributes for one item and applies them with one apply-attributes
// command. Nothing changes until ApplyAttributes; destroying it before drops what it
// collected.
class SnpGraphicHelper {
 public:
  explicit SnpGraphicHelper(const UIDRef& item);
  ~SnpGraphicHelper();
  SnpGraphicHelper(const SnpGraphicHelper&) = delete;
  SnpGraphicHelper& operator=(const SnpGraphicHelper&) = delete;

  UID GetNamedSwatch(const PMString& name, IDataBase* database) const;
  // An attribute that cannot be made is left out.
  void AddFillColor(UID swatch);
  void AddStrokeColor(UID swatch);
  void AddStrokeWeight(PMReal points);
  void AddStrokeType(ClassID type);
  // Processes the collected attributes on the item and answers the command's error; 0 when
  // nothing was collected. What was collected is dropped either way.
  ErrorCode ApplyAttributes();

 private:
  void Add(IPMUnknown* attribute);

  UIDList items_;
  InterfacePtr<IGraphicAttributeList> pending_;
};
