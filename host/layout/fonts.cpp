#include "host/layout/fonts.h"

#include <array>

#include "host/db/database.h"
#include "host/doc/model_persist.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/text/attribute_boss_list.h"

namespace host {
namespace {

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

constexpr const char* kDefaultFontName = "Times Roman";

PMString HostText(const char* text) {
  PMString string(text);
  string.SetTranslatable(false);
  return string;
}

// The installed font the name names: a family's regular face, else its first; a full name;
// a PostScript name. -1 for none.
int FindFont(const PMString& name) {
  const std::string text = name.GetUtf8String();
  int firstOfFamily = -1;
  for (int i = 0; i < static_cast<int>(kInstalledFonts.size()); ++i) {
    const InstalledFont& font = kInstalledFonts[i];
    if (text != font.family) continue;
    if (std::string_view(font.style) == "Regular") return i;
    if (firstOfFamily < 0) firstOfFamily = i;
  }
  if (firstOfFamily >= 0) return firstOfFamily;
  for (int i = 0; i < static_cast<int>(kInstalledFonts.size()); ++i) {
    if (text == kInstalledFonts[i].fullName) return i;
  }
  for (int i = 0; i < static_cast<int>(kInstalledFonts.size()); ++i) {
    if (text == kInstalledFonts[i].postScriptName) return i;
  }
  return -1;
}

class FontInstanceImpl : public CPMUnknown<IFontInstance> {
 public:
  explicit FontInstanceImpl(IPMUnknown* boss) : CPMUnknown<IFontInstance>(boss) {}

  PMReal GetPointSize() const override { return size_; }
  PMReal MeasureWidth(const PMString& text) const override {
    std::int32_t characters = 0;
    const std::u16string& units = text.Text();
    for (std::size_t i = 0; i < units.size(); ++i) {
      const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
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
    if (auto* impl = dynamic_cast<FontInstanceImpl*>(instance)) impl->SetSize(matrix.A());
    return instance;
  }

  void SetIndex(int index) { index_ = index; }

 private:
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
    for (UID uid : state_.families) {
      InterfacePtr<IFontFamily> family = InstantiateUID<IFontFamily>(UIDRef(database, uid));
      if (family && family->GetName() == familyName) return uid;
    }
    return kInvalidUID;
  }
  UID GetFontFamilyUID(const PMString& familyName) override {
    IDataBase* database = GetDataBase();
    if (!database || familyName.IsEmpty()) return kInvalidUID;
    if (const UID found = FindFontFamilyUID(familyName); found != kInvalidUID) return found;
    DatabaseTransaction transaction(database);
    const UID uid = database->NewUID(kFontFamilyBoss);
    InterfacePtr<IFontFamily> family = InstantiateUID<IFontFamily>(UIDRef(database, uid));
    if (!family) return kInvalidUID;
    PMString name = familyName;
    name.SetTranslatable(false);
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
}
HOST_DEFINE_CLASSES(DefineFontClasses);

}  // namespace

std::span<const InstalledFont> InstalledFonts() {
  return kInstalledFonts;
}

}  // namespace host
