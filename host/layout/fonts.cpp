/*
 * Answers font questions from one built-in table, so no font file is read. FindFont turns a name
 * into a table index; the session's manager wraps that index in a font object, which makes
 * instances that measure by fixed ratios. A document's families live apart from the table, as
 * database objects that text attributes name by UID. The used-font list joins the two sides:
 * Update walks the stories and the placed PDF items, and the getters read what the last walk left.
 * FontsOfText runs the same story walk over one range of text.
 */
#include "host/layout/fonts.h"

#include <algorithm>
#include <array>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/model_persist.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/placement.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_model.h"

namespace host {
namespace {

// The order counts. FindFont falls back on the first entry of a family without a "Regular" face,
// so the Roman face has to stay ahead of the other Times faces. PMFontImpl holds an index into
// this table, not a copy of the entry.
constexpr std::array<InstalledFont, 10> kInstalledFonts = {{
    {"Helvetica", "Regular", "Helvetica", "Helvetica"},
    {"Helvetica", "Bold", "Helvetica Bold", "Helvetica-Bold"},
    {"Helvetica", "Oblique", "Helvetica Oblique", "Helvetica-Oblique"},
    {"Helvetica", "Bold Oblique", "Helvetica Bold Oblique", "Helvetica-BoldOblique"},
    {"Times", "Roman", "Times Roman", "Times-Roman"},
    {"Times", "Bold", "Times Bold", "Times-Bold"},
    {"Times", "Italic", "Times Italic", "Times-Italic"},
    {"Times", "Bold Italic", "Times Bold Italic", "Times-BoldItalic"},
    {"Courier", "Regular", "Courier", "Courier"},
    {"Courier", "Bold", "Courier Bold", "Courier-Bold"},
}};

// Has to match a name in the table, or QueryFont would answer null for the default. No family is
// called this, so FindFont reaches it among the full names, at index 4.
constexpr const char* kDefaultFontName = "Times Roman";

// Font names are data, not interface wording, so the string is marked as not for translation.
PMString HostText(const char* text) {
  PMString string(text);
  string.SetTranslatable(false);
  return string;
}

// The installed font the name names: a family's regular face, else its first; a full name;
// a PostScript name. -1 for none.
int FindFont(const PMString& name) {
  // Three passes put family names before full names, and full names before PostScript names.
  // "Helvetica" is a family and also a full name, and ends in the first pass at index 0. "Times
  // Bold" is found in the second pass, at 5, and "Courier-Bold" in the third, at 9. The comparison
  // is exact, including case.
  const std::string text = name.GetUtf8String();
  int firstOfFamily = -1;
  for (int i = 0; i < static_cast<int>(kInstalledFonts.size()); ++i) {
    const InstalledFont& font = kInstalledFonts[i];
    if (text != font.family) continue;
    if (std::string_view(font.style) == "Regular") return i;
    if (firstOfFamily < 0) firstOfFamily = i;
  }
  // This waits for the end of the pass because a "Regular" face may stand after the family's first
  // entry. "Times" has none and gives 4, its Roman face.
  if (firstOfFamily >= 0) return firstOfFamily;
  for (int i = 0; i < static_cast<int>(kInstalledFonts.size()); ++i) {
    if (text == kInstalledFonts[i].fullName) return i;
  }
  for (int i = 0; i < static_cast<int>(kInstalledFonts.size()); ++i) {
    if (text == kInstalledFonts[i].postScriptName) return i;
  }
  return -1;
}

// One size and the measures derived from it. The size is 0 until SetSize is called, and text then
// measures 0 wide; PMFontImpl sets it right after creating the object.
class FontInstanceImpl : public CPMUnknown<IFontInstance> {
 public:
  explicit FontInstanceImpl(IPMUnknown* boss) : CPMUnknown<IFontInstance>(boss) {}

  PMReal GetPointSize() const override { return size_; }
  PMReal MeasureWidth(const PMString& text) const override {
    std::int32_t characters = 0;
    const std::u16string& units = text.Text();
    for (std::size_t i = 0; i < units.size(); ++i) {
      const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
      // Steps over the low half of a surrogate pair, so the pair counts once. A letter followed by
      // a pair is three units but two characters: at 12 points the width is 12 * 0.5 * 2 = 12. A
      // surrogate without its partner still counts as one character.
      if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
      ++characters;
    }
    return size_ * kFontAdvancePerPoint * characters;
  }
  PMReal GetAscent() const override { return size_; }
  PMReal GetDescent() const override { return size_ * 0.2; }

  void SetSize(PMReal size) { size_ = size; }

 private:
  PMReal size_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(FontInstanceImpl, kFontInstanceImpl);

// A view of one table entry, chosen by index. Until SetIndex is called it shows entry 0, so
// whoever creates one must set the index before handing it out.
class PMFontImpl : public CPMUnknown<IPMFont> {
 public:
  explicit PMFontImpl(IPMUnknown* boss) : CPMUnknown<IPMFont>(boss) {}

  PMString GetFamilyName() const override { return HostText(Font().family); }
  PMString GetStyleName() const override { return HostText(Font().style); }
  PMString GetFullName() const override { return HostText(Font().fullName); }
  PMString GetPostScriptName() const override { return HostText(Font().postScriptName); }
  IFontInstance* QueryFontInstance(const PMMatrix& matrix) const override {
    auto* instance =
        static_cast<IFontInstance*>(CreateObject(kFontInstanceBoss, IID_IFONTINSTANCE));
    // IFontInstance has no setter for the size, so it goes through the implementation class. The
    // cast gives null for a null instance, which is then returned as it is.
    if (auto* impl = dynamic_cast<FontInstanceImpl*>(instance)) impl->SetSize(matrix.A());
    return instance;
  }

  void SetIndex(int index) { index_ = index; }

 private:
  // There is no range check here: index_ must be a value FindFont found, never its -1.
  const InstalledFont& Font() const { return kInstalledFonts[static_cast<std::size_t>(index_)]; }

  int index_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(PMFontImpl, kPMFontImpl);

class FontMgrImpl : public CPMUnknown<IFontMgr> {
 public:
  explicit FontMgrImpl(IPMUnknown* boss) : CPMUnknown<IFontMgr>(boss) {}

  PMString GetDefaultFontName() const override { return HostText(kDefaultFontName); }
  IPMFont* QueryFont(const PMString& name, std::int32_t, std::int32_t, PMReal,
                     std::int32_t) const override {
    const int index = FindFont(name);
    // Leaves before any object is made, which keeps -1 out of SetIndex and so out of the table
    // lookup in Font().
    if (index < 0) return nullptr;
    auto* font = static_cast<IPMFont*>(CreateObject(kFontBoss, IID_IPMFONT));
    if (auto* impl = dynamic_cast<PMFontImpl*>(font)) impl->SetIndex(index);
    return font;
  }
};
HOST_REGISTER_IMPLEMENTATION(FontMgrImpl, kFontMgrImpl);

class FontFamilyImpl : public NameModel<IFontFamily> {
 public:
  explicit FontFamilyImpl(IPMUnknown* boss) : NameModel(boss) {}
};
HOST_REGISTER_IMPLEMENTATION(FontFamilyImpl, kFontFamilyImpl);

// The families in the order they were added. Their names are not repeated here; they are kept by
// the family objects.
struct DocFontState {
  std::vector<UID> families;
};

class DocFontMgrImpl : public ModelPersist<IDocFontMgr, DocFontState> {
 public:
  explicit DocFontMgrImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  const std::vector<UID>& GetFontFamilies() const override { return state_.families; }
  UID FindFontFamilyUID(const PMString& familyName) const override {
    IDataBase* database = GetDataBase();
    if (!database) return kInvalidUID;
    // Opens the families one by one and compares names, so the cost grows with the list. A UID
    // that does not open as a family is passed over.
    for (UID uid : state_.families) {
      InterfacePtr<IFontFamily> family = InstantiateUID<IFontFamily>(UIDRef(database, uid));
      if (family && family->GetName() == familyName) return uid;
    }
    return kInvalidUID;
  }
  UID GetFontFamilyUID(const PMString& familyName) override {
    IDataBase* database = GetDataBase();
    if (!database || familyName.IsEmpty()) return kInvalidUID;
    // Looking first keeps this method from listing a name twice. A name already present returns
    // here, before a transaction is opened or anything is changed.
    if (const UID found = FindFontFamilyUID(familyName); found != kInvalidUID) return found;
    DatabaseTransaction transaction(database);
    const UID uid = database->NewUID(kFontFamilyBoss);
    InterfacePtr<IFontFamily> family = InstantiateUID<IFontFamily>(UIDRef(database, uid));
    if (!family) return kInvalidUID;
    PMString name = familyName;
    name.SetTranslatable(false);
    // The family gets its name before its UID joins the list, because FindFontFamilyUID can find
    // it by name alone.
    family->SetName(name);
    Modify([uid](DocFontState& state) { state.families.push_back(uid); });
    return uid;
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("families");
    WriteUIDArray(writer, state_.families);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUIDArray(value, "families", state_.families, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(DocFontMgrImpl, kDocFontMgrImpl);

class TextAttrFontStyle : public AttributeModel<ITextAttrFontStyle, PMString> {
 public:
  explicit TextAttrFontStyle(IPMUnknown* boss) : AttributeModel(boss) {}

  PMString GetFontStyle() const override { return state_; }
  void SetFontStyle(const PMString& style) override {
    Modify([&style](PMString& state) {
      state = style;
      // Marks the stored copy; the caller's string is const and stays as it was.
      state.SetTranslatable(false);
    });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("style");
    WriteString(writer, state_);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadString(value, "style", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextAttrFontStyle, kTextAttrFontStyleImpl);

// The family and style a run's overrides give; kInvalidUID and empty for what they do not.
void ReadFontOverrides(const AttributeBossList& overrides, UID& family, PMString& style) {
  // Fills only what is still unset, so the order of calls decides precedence: the character run's
  // overrides go first, the paragraph's second. Family and style are filled separately. If the run
  // gives a family and the paragraph gives another family and "Bold", the result is the run's
  // family with "Bold".
  if (family == kInvalidUID) {
    InterfacePtr<ITextAttrUID> attr(static_cast<ITextAttrUID*>(
        overrides.QueryByClassID(kTextAttrFontUIDBoss, IID_ITEXTATTRUID)));
    if (attr) family = attr->GetUIDData();
  }
  if (style.IsEmpty()) {
    InterfacePtr<ITextAttrFontStyle> attr(static_cast<ITextAttrFontStyle*>(
        overrides.QueryByClassID(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE)));
    if (attr) style = attr->GetFontStyle();
  }
}

// The fonts of the story's text: a character run's own font, else its paragraph's; a run
// naming a family without a style has the style of the face the family name finds ("Regular"
// for a family the host lacks).
void CollectStoryFonts(IDataBase* database, const ITextModel& text, std::vector<UsedFont>& fonts,
                       TextIndex from = 0, TextIndex to = -1) {
  InterfacePtr<IAttributeStrand> chars(
      static_cast<IAttributeStrand*>(text.QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  InterfacePtr<IAttributeStrand> paras(
      static_cast<IAttributeStrand*>(text.QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  // The walk steps from character run to character run, so it cannot do without this strand. The
  // paragraph strand may be absent; then the runs' own values are all there is.
  if (!chars) return;
  // A negative end means the end of the text, and an end past the text is cut back to its length.
  const TextIndex total = to < 0 ? text.TotalLength() : std::min(to, text.TotalLength());
  for (TextIndex at = std::max(from, 0); at < total;) {
    TextIndex start = 0;
    std::int32_t length = 0;
    AttributeBossList overrides;
    // A run of length 0 would leave the position where it is and the loop would not end.
    if (!chars->GetRun(at, &start, &length, nullptr, &overrides) || length < 1) break;
    UsedFont font;
    ReadFontOverrides(overrides, font.familyUID, font.styleName);
    if (paras)
      ReadFontOverrides(paras->GetLocalOverrides(at, nullptr), font.familyUID, font.styleName);
    // Moves to the end of the run, which may have begun before the position: at 12, in a run that
    // starts at 10 and is 5 long, the next position is 15. It comes after the paragraph lookup,
    // which needs the old position, and before the skips below, which would otherwise read the
    // same run again.
    at = start + length;
    if (font.familyUID == kInvalidUID) continue;
    InterfacePtr<IFontFamily> family =
        InstantiateUID<IFontFamily>(UIDRef(database, font.familyUID));
    if (!family) continue;
    font.familyName = family->GetName();
    // Reached with an empty style when neither the run nor its paragraph gave one. "Times" then
    // gets "Roman", the style of its first face.
    if (font.styleName.IsEmpty()) {
      const int face = FindFont(font.familyName);
      font.styleName = HostText(face < 0 ? "Regular" : kInstalledFonts[face].style);
    }
    // The style is filled in before this comparison, so a run with an implied "Regular" and one
    // that names it merge when their family is the same. The first appearance sets the place in
    // the list.
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  }
}

// Holds a snapshot. Both lists are empty until the first Update, and later changes to the document
// do not show until Update is called again.
class UsedFontListImpl : public CPMUnknown<IUsedFontList> {
 public:
  explicit UsedFontListImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

  void Update() override {
    // Counted before the database is looked for, so a call that finds none still counts, and it
    // leaves both lists empty.
    ++updates_;
    fonts_.clear();
    placedFonts_.clear();
    IDataBase* database = ::GetDataBase(this);
    if (!database) return;
    InterfacePtr<IStoryList> stories(this, IID_ISTORYLIST);
    for (std::int32_t i = 0; stories && i < stories->GetStoryCount(); ++i) {
      InterfacePtr<ITextModel> text =
          InstantiateUID<ITextModel>(UIDRef(database, stories->GetNthStoryUID(i)));
      if (text) CollectStoryFonts(database, *text, fonts_);
    }
    // Placed graphics in frames; what waits in the place gun is not yet the document's.
    for (UID uid : database->GetUIDs()) {
      if (database->GetClass(uid) != kPlacedPDFItemBoss) continue;
      InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(UIDRef(database, uid));
      InterfacePtr<IPlacedFontList> names = InstantiateUID<IPlacedFontList>(UIDRef(database, uid));
      if (!hierarchy || hierarchy->GetParentUID() == kInvalidUID || !names) continue;
      for (std::int32_t n = 0; n < names->GetFontCount(); ++n) {
        PlacedFont font{names->GetNthFontName(n), 0};
        // Names are compared across all placed items, so a font used by several graphics is listed
        // once, where it was first met.
        if (std::find_if(placedFonts_.begin(), placedFonts_.end(), [&font](const PlacedFont& f) {
              return f.name == font.name;
            }) != placedFonts_.end())
          continue;
        // The name may match as a family, a full name or a PostScript name: "Helvetica-Bold" finds
        // index 1 and is not missing. It is worked out before the move below, which gives the name
        // away.
        font.missing = FindFont(font.name) < 0 ? 1 : 0;
        placedFonts_.push_back(std::move(font));
      }
    }
  }
  std::int32_t GetUpdateCount() const override { return updates_; }

  std::int32_t GetFontCount() const override { return static_cast<std::int32_t>(fonts_.size()); }
  // An index out of range gives an empty value here and in the placed-font getters. For
  // IsNthPlacedFontMissing that is 0, the same answer as for a font the host has.
  UsedFont GetNthFont(std::int32_t n) const override {
    return n >= 0 && n < GetFontCount() ? fonts_[static_cast<std::size_t>(n)] : UsedFont{};
  }
  std::int32_t GetPlacedFontCount() const override {
    return static_cast<std::int32_t>(placedFonts_.size());
  }
  PMString GetNthPlacedFontName(std::int32_t n) const override {
    return n >= 0 && n < GetPlacedFontCount() ? placedFonts_[static_cast<std::size_t>(n)].name
                                              : PMString();
  }
  std::int32_t IsNthPlacedFontMissing(std::int32_t n) const override {
    return n >= 0 && n < GetPlacedFontCount() ? placedFonts_[static_cast<std::size_t>(n)].missing
                                              : 0;
  }

 private:
  struct PlacedFont {
    PMString name;
    std::int32_t missing = 0;
  };

  std::int32_t updates_ = 0;
  std::vector<UsedFont> fonts_;
  std::vector<PlacedFont> placedFonts_;
};
HOST_REGISTER_IMPLEMENTATION(UsedFontListImpl, kUsedFontListImpl);

// Defines the classes for attributes, fonts and families, and adds the three managing interfaces
// to the session, the document workspace and the document. CreateObject's results are cast
// straight to IPMFont and IFontInstance above, so each interface ID here must stay paired with an
// implementation of that interface.
void DefineFontClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kTextAttrFontUIDBoss,
                                 kInvalidClass,
                                 "kTextAttrFontUIDBoss",
                                 {{IID_ITEXTATTRUID, kTextAttrUIDImpl}}});
  classes.Define(ClassDefinition{kTextAttrFontStyleBoss,
                                 kInvalidClass,
                                 "kTextAttrFontStyleBoss",
                                 {{IID_ITEXTATTRFONTSTYLE, kTextAttrFontStyleImpl}}});
  classes.Define(
      ClassDefinition{kFontBoss, kInvalidClass, "kFontBoss", {{IID_IPMFONT, kPMFontImpl}}});
  classes.Define(ClassDefinition{kFontInstanceBoss,
                                 kInvalidClass,
                                 "kFontInstanceBoss",
                                 {{IID_IFONTINSTANCE, kFontInstanceImpl}}});
  classes.Define(ClassDefinition{
      kFontFamilyBoss, kInvalidClass, "kFontFamilyBoss", {{IID_IFONTFAMILY, kFontFamilyImpl}}});
  classes.AddIn(kSessionBoss, {IID_IFONTMGR, kFontMgrImpl});
  classes.AddIn(kDocWorkspaceBoss, {IID_IDOCFONTMGR, kDocFontMgrImpl});
  classes.AddIn(kDocBoss, {IID_IUSEDFONTLIST, kUsedFontListImpl});
}
HOST_DEFINE_CLASSES(DefineFontClasses);

}  // namespace

// The span refers to the static table itself, so it stays valid for the whole run of the program.
std::span<const InstalledFont> InstalledFonts() {
  return kInstalledFonts;
}

std::vector<UsedFont> FontsOfText(IDataBase* database, const ITextModel& text, TextIndex start,
                                  std::int32_t length) {
  std::vector<UsedFont> fonts;
  // A negative length is raised to 0 because a negative end has a meaning of its own: start 0 with
  // length -1 would pass -1 and collect the whole story instead of nothing.
  CollectStoryFonts(database, text, fonts, start, start + std::max(length, 0));
  return fonts;
}

const InstalledFont* FindInstalledFont(const PMString& family, const PMString& style) {
  const std::string familyText = family.GetUtf8String();
  const std::string styleText = style.GetUtf8String();
  for (const InstalledFont& font : kInstalledFonts) {
    // Both names must match exactly, without FindFont's fallback: "Times" with "Regular" gives
    // null, as that face is styled "Roman". The pointer leads into the static table, so the caller
    // does not free it.
    if (familyText == font.family && styleText == font.style) return &font;
  }
  return nullptr;
}

}  // namespace host
