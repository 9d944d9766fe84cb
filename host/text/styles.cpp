/*
 * Keeps named styles as objects in the database and lists their UIDs in two groups on the
 * document's workspace, one for paragraphs and one for characters. Both groups run the same code
 * and differ in the interface ID they are added under. AddRootStyles writes one root style and a
 * one-item list for each group of a new document, so place 0 is the root's and NewStyle appends
 * after it. The StyleUtils functions turn a strand class into a group and work through that group.
 */
#include "host/text/styles.h"

#include <algorithm>
#include <vector>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/model_persist.h"
#include "host/object/host_registration.h"

namespace host {
namespace {

class StyleInfo : public NameModel<IStyleInfo> {
 public:
  explicit StyleInfo(IPMUnknown* boss) : NameModel(boss) {}
};
HOST_REGISTER_IMPLEMENTATION(StyleInfo, kStyleInfoImpl);

// The root is the first of the styles.
struct StyleGroupState {
  std::vector<UID> styles;
};

class StyleGroupManager : public ModelPersist<IStyleGroupManager, StyleGroupState> {
 public:
  explicit StyleGroupManager(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetRootStyleUID() const override { return GetNthStyle(0); }
  std::int32_t GetStyleCount() const override {
    return static_cast<std::int32_t>(state_.styles.size());
  }
  // A place outside 0 to count - 1 gives kInvalidUID, so GetRootStyleUID on a group still without
  // styles gives it too.
  UID GetNthStyle(std::int32_t n) const override {
    return n >= 0 && n < GetStyleCount() ? state_.styles[static_cast<std::size_t>(n)] : kInvalidUID;
  }
  // Opens the styles in list order and stops at the first match, so of two styles with one name
  // the earlier wins. A UID that yields no IStyleInfo is passed over.
  UID FindByName(const PMString& name) const override {
    IDataBase* database = GetDataBase();
    for (UID style : state_.styles) {
      InterfacePtr<IStyleInfo> info = InstantiateUID<IStyleInfo>(UIDRef(database, style));
      if (info && info->GetName() == name) return style;
    }
    return kInvalidUID;
  }
  // Appending leaves the places of the earlier styles, and so the root at 0, unchanged.
  void AddStyle(UID style) override {
    Modify([style](StyleGroupState& state) { state.styles.push_back(style); });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("styles");
    WriteUIDArray(writer, state_.styles);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    if (!ReadUIDArray(value, "styles", state_.styles, error)) return false;
    // Place 0 must hold a root, so an empty list fails the read.
    if (state_.styles.empty()) {
      error = "a style group has no root style";
      return false;
    }
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(StyleGroupManager, kStyleGroupManagerImpl);

void DefineStyleClasses(ClassTable& classes) {
  classes.Define(
      ClassDefinition{kStyleBoss, kInvalidClass, "kStyleBoss", {{IID_ISTYLEINFO, kStyleInfoImpl}}});
  // One implementation goes on the same boss twice, so a look-up has to name the interface ID, as
  // GetStyleGroup does.
  classes.AddIn(kDocWorkspaceBoss, {IID_IPARASTYLEGROUPMANAGER, kStyleGroupManagerImpl});
  classes.AddIn(kDocWorkspaceBoss, {IID_ICHARSTYLEGROUPMANAGER, kStyleGroupManagerImpl});
}
HOST_DEFINE_CLASSES(DefineStyleClasses);

// Every new document has the two root styles.
bool AddRootStyles(Database& database, UID, UID workspace) {
  bool ok = true;
  for (const auto& rootStyle : {std::pair{IID_IPARASTYLEGROUPMANAGER, kRootParagraphStyleName},
                                std::pair{IID_ICHARSTYLEGROUPMANAGER, kRootCharacterStyleName}}) {
    const InterfaceID group = rootStyle.first;
    const auto& name = rootStyle.second;
    // The UID is read before the object is made, because both the style and the group's list need
    // it.
    const UID root = database.PeekNextUID();
    // Once a step fails, ok stays false and the steps after it are skipped, in the second pass
    // too.
    ok = ok && database.LoadUID(root, kStyleBoss);
    ok = ok && LoadForm(database, root, IID_ISTYLEINFO, [name](JsonWriter& writer) {
           writer.StartObject();
           writer.Key("name");
           writer.String(name);
           writer.EndObject();
         });
    ok = ok && LoadForm(database, workspace, group, [root](JsonWriter& writer) {
           writer.StartObject();
           writer.Key("styles");
           WriteUIDArray(writer, {root});
           writer.EndObject();
         });
  }
  return ok;
}
const NewDocumentPartRegistrar gRootStyles(&AddRootStyles);

InterfaceID GroupOf(ClassID strand) {
  if (strand == kParaAttrStrandBoss) return IID_IPARASTYLEGROUPMANAGER;
  if (strand == kCharAttrStrandBoss) return IID_ICHARSTYLEGROUPMANAGER;
  return kInvalidInterfaceID;
}

}  // namespace
}  // namespace host

namespace StyleUtils {

InterfacePtr<IStyleGroupManager> GetStyleGroup(const IDocument* document, ClassID strand) {
  const InterfaceID group = host::GroupOf(strand);
  if (!document || group == kInvalidInterfaceID) return InterfacePtr<IStyleGroupManager>();
  return InstantiateUID<IStyleGroupManager>(document->GetDocWorkSpace(), group);
}

UID GetRootStyle(const IDocument* document, ClassID strand) {
  InterfacePtr<IStyleGroupManager> group = GetStyleGroup(document, strand);
  return group ? group->GetRootStyleUID() : kInvalidUID;
}

UID NewStyle(IDocument* document, ClassID strand, const PMString& name) {
  InterfacePtr<IStyleGroupManager> group = GetStyleGroup(document, strand);
  // The group is also empty for a null document, so this test guards the use of document below.
  if (!group) return kInvalidUID;
  IDataBase* database = document->GetDocumentDataBase();
  // Opened before NewUID, so that making, naming and listing the style share one transaction.
  host::DatabaseTransaction transaction(database);
  const UID style = database->NewUID(kStyleBoss);
  PMString kept(name);
  kept.SetTranslatable(false);
  InstantiateUID<IStyleInfo>(UIDRef(database, style))->SetName(kept);
  // Listed last, so the group gains a style that already has its name.
  group->AddStyle(style);
  return style;
}

}  // namespace StyleUtils
