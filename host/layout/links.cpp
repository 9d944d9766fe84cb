/*
 * Ties placed content to the files it came from. Each link is a database object holding the
 * content's UID, the file and the file's modification time when last taken; the document's link
 * manager lists them. A link's state is not stored but worked out on each call by comparing the
 * file's present time with the stored one. The facade updates or redirects a link by setting its
 * state anew, and the participants at the end make links follow content that is copied or deleted.
 */
#include "host/layout/links.h"

#include <algorithm>
#include <vector>

#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/item_commands.h"
#include "host/doc/model_persist.h"
#include "host/ids/doc_ids.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/placement.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"

namespace host {
namespace {

// The file's modification time; 0 when it is missing.
std::uint32_t TimeOf(const IDFile& file) {
  // Since a missing file gives 0, a link made to one stores 0 and counts as out of date once the
  // file appears with any later time.
  std::uint32_t time = 0;
  if (!FileUtils::GetModificationDate(file, &time)) return 0;
  return time;
}

struct LinkState {
  UID object;
  IDFile file;
  std::uint32_t storedTime = 0;
};

class LinkImpl : public ModelPersist<ILink, LinkState> {
 public:
  explicit LinkImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetObjectUID() const override { return state_.object; }
  const IDFile& GetFile() const override { return state_.file; }
  std::uint32_t GetStoredTime() const override { return state_.storedTime; }
  // Concerns the content, not the file: the link is valid while its object still has a class in
  // the database. GetState below looks at the file alone, so a broken link can still be kNormal
  // there.
  std::int32_t GetLinkState() const override {
    IDataBase* database = GetDataBase();
    return database && state_.object != kInvalidUID &&
                   database->GetClass(state_.object) != kInvalidClass
               ? kLinkValid
               : kLinkBroken;
  }
  State GetState() const override {
    std::uint32_t time = 0;
    if (!FileUtils::GetModificationDate(state_.file, &time)) return State::kMissing;
    // Only a strictly newer file is out of date. With a stored time of 100, a file at 101 is out
    // of date, while one at 100, or an older one at 90, is normal.
    return time > state_.storedTime ? State::kOutOfDate : State::kNormal;
  }
  void Set(UID object, const IDFile& file, std::uint32_t storedTime) override {
    // The three values change in one Modify, so the file and its time stay a pair.
    Modify([&](LinkState& state) {
      state.object = object;
      state.file = file;
      state.storedTime = storedTime;
    });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("object");
    writer.Uint(state_.object.Get());
    writer.Key("file");
    WriteString(writer, PMString(state_.file.GetPath()));
    writer.Key("storedTime");
    writer.Uint(state_.storedTime);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    PMString file;
    // Read as 64 bits so that the whole range up to UINT32_MAX can be checked before the value is
    // narrowed below.
    std::int64_t time = 0;
    if (!ReadUID(value, "object", state_.object, error) ||
        !ReadString(value, "file", file, error) ||
        !ReadInt(value, "storedTime", 0, UINT32_MAX, time, error))
      return false;
    state_.file = IDFile(file.GetWideString());
    state_.storedTime = static_cast<std::uint32_t>(time);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(LinkImpl, kLinkImpl);

// The link's file as a resource: it reads the link's state, so the two always agree.
class LinkResourceImpl : public CPMUnknown<ILinkResource> {
 public:
  explicit LinkResourceImpl(IPMUnknown* boss) : CPMUnknown<ILinkResource>(boss) {}

  std::int32_t HasChanged() const override {
    InterfacePtr<ILink> link(this, IID_ILINK);
    // A missing file does not count as changed; it shows up in GetResourceState. An out-of-date
    // file, in turn, is still an available resource.
    return link && link->GetState() == ILink::State::kOutOfDate ? 1 : 0;
  }
  std::int32_t GetResourceState() const override {
    InterfacePtr<ILink> link(this, IID_ILINK);
    return link && link->GetState() == ILink::State::kMissing ? kResourceMissing
                                                              : kResourceAvailable;
  }
  PMString GetLongPath() const override {
    InterfacePtr<ILink> link(this, IID_ILINK);
    return link ? PMString(link->GetFile().GetPath()) : PMString();
  }
};
HOST_REGISTER_IMPLEMENTATION(LinkResourceImpl, kLinkResourceImpl);

struct LinkManagerState {
  std::vector<UID> links;
};

class LinkManagerImpl : public ModelPersist<ILinkManager, LinkManagerState> {
 public:
  explicit LinkManagerImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  std::int32_t GetLinkCount() const override {
    return static_cast<std::int32_t>(state_.links.size());
  }
  UID GetNthLinkUID(std::int32_t index) const override {
    return index >= 0 && index < GetLinkCount() ? state_.links[static_cast<std::size_t>(index)]
                                                : kInvalidUID;
  }
  void QueryLinksByObjectUID(UID object, UIDList& links) const override {
    IDataBase* database = GetDataBase();
    // Whatever the caller's list held is replaced, even when there is no database. The result is a
    // list of its own, so a caller may delete links while walking it.
    links = UIDList(database);
    if (!database) return;
    for (UID uid : state_.links) {
      InterfacePtr<ILink> link = InstantiateUID<ILink>(UIDRef(database, uid));
      if (link && link->GetObjectUID() == object) links.Append(uid);
    }
  }
  // Does not look for an existing link: a second call with the same object and file makes a second
  // link. The file need not exist either.
  UID CreateLink(UID object, const IDFile& file) override {
    IDataBase* database = GetDataBase();
    if (!database) return kInvalidUID;
    DatabaseTransaction transaction(database);
    const UID uid = database->NewUID(kLinkBoss);
    InterfacePtr<ILink> link = InstantiateUID<ILink>(UIDRef(database, uid));
    if (!link) return kInvalidUID;
    // Filled in before the manager lists it, as QueryLinksByObjectUID finds a link by the object
    // set here.
    link->Set(object, file, TimeOf(file));
    Modify([uid](LinkManagerState& state) { state.links.push_back(uid); });
    return uid;
  }
  bool DeleteLink(UID link) override {
    IDataBase* database = GetDataBase();
    // Only links in this manager's list are deleted; any other UID gives false and nothing
    // changes.
    if (!database ||
        std::find(state_.links.begin(), state_.links.end(), link) == state_.links.end())
      return false;
    DatabaseTransaction transaction(database);
    // The list entry and the object go in the same transaction, so the list is not left naming a
    // deleted link.
    Modify([link](LinkManagerState& state) { std::erase(state.links, link); });
    database->DeleteUID(link);
    return true;
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("links");
    WriteUIDArray(writer, state_.links);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUIDArray(value, "links", state_.links, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(LinkManagerImpl, kLinkManagerImpl);

// Has no state: the linked object is the very object this interface sits on.
class LinkObjectImpl : public CPMUnknown<ILinkObject> {
 public:
  explicit LinkObjectImpl(IPMUnknown* boss) : CPMUnknown<ILinkObject>(boss) {}
  UIDRef GetLinkedObject() const override { return ::GetUIDRef(this); }
};
HOST_REGISTER_IMPLEMENTATION(LinkObjectImpl, kLinkObjectImpl);

class LinkFacadeImpl : public CPMUnknown<ILinkFacade> {
 public:
  explicit LinkFacadeImpl(IPMUnknown* boss) : CPMUnknown<ILinkFacade>(boss) {}

  bool CanUpdateLink(const UIDRef& ref) const override {
    InterfacePtr<ILink> link = InstantiateUID<ILink>(ref);
    std::uint32_t time = 0;
    // The same strict comparison as GetState, so this is true exactly when the link is out of
    // date. A missing file cannot be updated from.
    return link && FileUtils::GetModificationDate(link->GetFile(), &time) &&
           time > link->GetStoredTime();
  }
  ErrorCode UpdateLink(const UIDRef& ref) override {
    if (!CanUpdateLink(ref)) return kFailure;
    InterfacePtr<ILink> link = InstantiateUID<ILink>(ref);
    // Takes over the file's present time and nothing else; the content itself is not read again
    // here. After it CanUpdateLink is false until the file gets a newer time.
    link->Set(link->GetObjectUID(), link->GetFile(), TimeOf(link->GetFile()));
    return kSuccess;
  }
  bool CanRelinkLink(const UIDRef& ref) const override {
    // Anything that opens as a link can be pointed elsewhere, whatever the state of its present
    // file.
    return static_cast<bool>(InstantiateUID<ILink>(ref));
  }
  ErrorCode RelinkLinkToURI(const UIDRef& ref, const PMString& uri) override {
    IDFile file;
    Utils<IURIUtils> uris;
    // Fails when the URI cannot be turned into a file. Whether that file exists is left to
    // RelinkLink.
    if (!uris || !uris->URIToIDFile(uri, file)) return kFailure;
    return RelinkLink(ref, file);
  }
  ErrorCode RelinkLink(const UIDRef& ref, const IDFile& file) override {
    if (!CanRelinkLink(ref) || !FileUtils::DoesFileExist(file)) return kFailure;
    InterfacePtr<ILink> link = InstantiateUID<ILink>(ref);
    // The object stays and the file changes together with its time. Keeping the old file's time
    // would make the new file look out of date or current by chance.
    link->Set(link->GetObjectUID(), file, TimeOf(file));
    return kSuccess;
  }
};
HOST_REGISTER_IMPLEMENTATION(LinkFacadeImpl, kLinkFacadeImpl);

// The document's link manager for an object of its database.
InterfacePtr<ILinkManager> ManagerOf(IDataBase* database) {
  if (!database) return InterfacePtr<ILinkManager>();
  // The manager sits on the document object, taken here as the database's root. The result is
  // empty when the root has no manager, and the participants below treat that as nothing to do.
  return InstantiateUID<ILinkManager>(UIDRef(database, database->GetRootUID()));
}

// A copy of placed content gets copies of its links, in the copy's database.
bool CopyLinks(const DuplicateContext& context, const UIDRef& original, const UIDRef& copy) {
  InterfacePtr<ILinkManager> from = ManagerOf(context.source);
  InterfacePtr<ILinkManager> to = ManagerOf(context.target);
  if (!from || !to) return true;
  UIDList links;
  from->QueryLinksByObjectUID(original.GetUID(), links);
  for (UID uid : links) {
    InterfacePtr<ILink> link = InstantiateUID<ILink>(UIDRef(context.source, uid));
    const UID made = to->CreateLink(copy.GetUID(), link->GetFile());
    InterfacePtr<ILink> copied = InstantiateUID<ILink>(UIDRef(context.target, made));
    if (!copied) return false;
    // CreateLink stored the file's present time, so the original's time is put back. If the
    // original has 100 and the file is now at 150, the copy would otherwise hold 150 and look
    // current; with 100 it is out of date like the original.
    copied->Set(copy.GetUID(), link->GetFile(), link->GetStoredTime());
  }
  return true;
}
// Participants are registered by class, so each kind of placed content needs its own entry, here
// and for deletion below.
const DuplicateParticipantRegistrar gCopyLinks(kContentItemBoss, &CopyLinks);
const DuplicateParticipantRegistrar gCopyPlacedPDFLinks(kPlacedPDFItemBoss, &CopyLinks);

// Placed content that goes takes its links with it.
bool DeleteLinks(const UIDRef& object) {
  InterfacePtr<ILinkManager> manager = ManagerOf(object.GetDataBase());
  if (!manager) return true;
  UIDList links;
  manager->QueryLinksByObjectUID(object.GetUID(), links);
  // Walks the list the query filled, not the manager's own, which DeleteLink shortens at each
  // step.
  for (UID link : links) manager->DeleteLink(link);
  return true;
}
const DeleteParticipantRegistrar gDeleteLinks(kContentItemBoss, &DeleteLinks);
const DeleteParticipantRegistrar gDeletePlacedPDFLinks(kPlacedPDFItemBoss, &DeleteLinks);

void DefineLinkClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{kLinkBoss, kInvalidClass, "kLinkBoss", {{IID_ILINK, kLinkImpl}}});
  classes.AddIn(kContentItemBoss, {IID_ILINKOBJECT, kLinkObjectImpl});
  classes.AddIn(kPlacedPDFItemBoss, {IID_ILINKOBJECT, kLinkObjectImpl});
  // The resource finds its link by asking its own object for ILink, so both interfaces have to be
  // on this class.
  classes.AddIn(kLinkBoss, {IID_ILINKRESOURCE, kLinkResourceImpl});
  classes.AddIn(kDocBoss, {IID_ILINKMANAGER, kLinkManagerImpl});
  classes.AddIn(kUtilsBoss, {IID_ILINKFACADE, kLinkFacadeImpl});
}
HOST_DEFINE_CLASSES(DefineLinkClasses);

}  // namespace
}  // namespace host
