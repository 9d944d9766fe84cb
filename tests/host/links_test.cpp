/*
 * Follows a link between a page item and a file on disk through creation, update, relinking,
 * copying, deletion and reopening. The tests change the real file's time or remove it, then ask
 * the same link again, so its state has to come from comparing the file with the time stored in
 * the link. Changes go through the link manager, the facade or commands, and undo is used to show
 * that they belong to the document's history. Lookups by object UID tie links to their items.
 */
#include "host/layout/links.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/item_commands.h"
#include "host/doc/page_items.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "platform/files.h"

namespace {

// Each test gets a one-page document with a frame to hang links on. The session is declared before
// the builder, so it exists when the document is made and outlives it.
class LinksTest : public ::testing::Test {
 protected:
  LinksTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(0, 0, 100, 100));
    // Leaves the frame out of the undo history, so an Undo in a test takes back the test's own
    // step.
    doc_.Clean();
  }

  // A file in the session's drive C:, written now and given the modification time.
  IDFile WriteFile(const char* name, std::uint32_t time) {
    // The same file under two names: the host sees it on drive C:, while the stream below writes
    // it into the session's user folder.
    const std::string path = std::string("C:\\") + name;
    // The stream is a temporary and closes at the end of this statement. The time must be set
    // after that, since writing would change it again.
    std::ofstream(test_.userFolder() + "/" + name) << "picture";
    EXPECT_TRUE(platform::SetModificationTime(path, time));
    return IDFile::FromUtf8(path);
  }
  InterfacePtr<ILinkManager> Manager() {
    return InterfacePtr<ILinkManager>(doc_.document(), IID_ILINKMANAGER);
  }
  // Looks the UID up in the builder's database, so it does not suit links of another opened
  // document.
  InterfacePtr<ILink> Link(UID uid) { return InstantiateUID<ILink>(doc_.Ref(uid)); }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef frame_;
};

TEST_F(LinksTest, ALinkStoresItsFileTimeAndTellsMissingAndOutOfDate) {
  const IDFile file = WriteFile("a.tif", 1000);
  const UID uid = Manager()->CreateLink(frame_.GetUID(), file);
  ASSERT_NE(uid, kInvalidUID);
  InterfacePtr<ILink> link = Link(uid);
  EXPECT_EQ(link->GetObjectUID(), frame_.GetUID());
  EXPECT_EQ(link->GetFile(), file);
  // The link takes the file's time when it is created: 1000 here, equal to the file's, so the
  // state is normal.
  EXPECT_EQ(link->GetStoredTime(), 1000u);
  EXPECT_EQ(link->GetState(), ILink::State::kNormal);

  Utils<ILinkFacade> facade;
  ASSERT_TRUE(facade);
  EXPECT_FALSE(facade->CanUpdateLink(doc_.Ref(uid)));
  // Updating a link that is already up to date is reported as a failure, not as a silent success.
  EXPECT_EQ(facade->UpdateLink(doc_.Ref(uid)), kFailure);

  // A file made older than its stored time is not out of date.
  ASSERT_TRUE(platform::SetModificationTime("C:\\a.tif", 999));
  EXPECT_EQ(link->GetState(), ILink::State::kNormal);
  EXPECT_FALSE(facade->CanUpdateLink(doc_.Ref(uid)));

  ASSERT_TRUE(platform::SetModificationTime("C:\\a.tif", 2000));
  // 2000 is later than the stored 1000. The earlier 999 was not, so a file counts as out of date
  // when it is newer, not merely different.
  EXPECT_EQ(link->GetState(), ILink::State::kOutOfDate);
  EXPECT_TRUE(facade->CanUpdateLink(doc_.Ref(uid)));
  {
    // The block ends the transaction before the checks, so the update becomes one step that the
    // Undo below can take back.
    host::DatabaseTransaction transaction(doc_.database());
    EXPECT_EQ(facade->UpdateLink(doc_.Ref(uid)), kSuccess);
  }
  EXPECT_EQ(link->GetStoredTime(), 2000u);
  EXPECT_EQ(link->GetState(), ILink::State::kNormal);
  ASSERT_TRUE(doc_.database()->Undo());
  // Undo restores the stored time in the document; the file on disk keeps 2000.
  EXPECT_EQ(link->GetStoredTime(), 1000u);

  std::error_code ec;
  ASSERT_TRUE(platform::Remove("C:\\a.tif", ec)) << ec.message();
  EXPECT_EQ(link->GetState(), ILink::State::kMissing);
  // With the file gone there is nothing to read a new time from, so an update is not offered.
  EXPECT_FALSE(facade->CanUpdateLink(doc_.Ref(uid)));
}

TEST_F(LinksTest, RelinkingNamesAnotherFileThatExists) {
  // A link may be created to a file that does not exist. It gets the stored time 0 and reports
  // itself missing.
  const UID uid = Manager()->CreateLink(frame_.GetUID(), IDFile::FromUtf8("C:\\gone.tif"));
  ASSERT_NE(uid, kInvalidUID);
  EXPECT_EQ(Link(uid)->GetStoredTime(), 0u);
  EXPECT_EQ(Link(uid)->GetState(), ILink::State::kMissing);
  Utils<ILinkFacade> facade;
  EXPECT_TRUE(facade->CanRelinkLink(doc_.Ref(uid)));
  // Unlike creation, relinking refuses a file that does not exist, and the link keeps its old
  // name.
  EXPECT_EQ(facade->RelinkLink(doc_.Ref(uid), IDFile::FromUtf8("C:\\also-gone.tif")), kFailure);
  EXPECT_EQ(Link(uid)->GetFile(), IDFile::FromUtf8("C:\\gone.tif"));

  const IDFile other = WriteFile("b.tif", 1500);
  EXPECT_EQ(facade->RelinkLink(doc_.Ref(uid), other), kSuccess);
  EXPECT_EQ(Link(uid)->GetFile(), other);
  // Relinking also takes over the new file's time, so the link is normal at once without a
  // separate update.
  EXPECT_EQ(Link(uid)->GetStoredTime(), 1500u);
  EXPECT_EQ(Link(uid)->GetState(), ILink::State::kNormal);

  // What is no link can be neither relinked nor updated.
  for (const UIDRef& none : {frame_, doc_.Ref(UID(9999)), UIDRef()}) {
    EXPECT_FALSE(facade->CanRelinkLink(none));
    EXPECT_FALSE(facade->CanUpdateLink(none));
    EXPECT_EQ(facade->RelinkLink(none, other), kFailure);
  }
}

TEST_F(LinksTest, TheManagerListsLinksByObjectAndKeepsThemInTheFile) {
  const UIDRef other = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UID first = Manager()->CreateLink(frame_.GetUID(), WriteFile("1.tif", 10));
  const UID second = Manager()->CreateLink(other.GetUID(), WriteFile("2.tif", 20));
  const UID third = Manager()->CreateLink(frame_.GetUID(), WriteFile("3.tif", 30));
  UIDList links;
  Manager()->QueryLinksByObjectUID(frame_.GetUID(), links);
  EXPECT_EQ(links.GetDataBase(), doc_.database());
  // Links come back in the order of creation. The second one belongs to the other frame and is
  // left out.
  EXPECT_EQ(links.UIDs(), (std::vector<UID>{first, third}));
  // The list still holds two links from the query before. It must come back empty, so a query
  // replaces the contents and does not append.
  Manager()->QueryLinksByObjectUID(UID(9999), links);
  EXPECT_TRUE(links.IsEmpty());
  EXPECT_EQ(Manager()->GetLinkCount(), 3);
  EXPECT_EQ(Manager()->GetNthLinkUID(1), second);
  // Indexes count from 0, so with three links index 3 is just past the end.
  EXPECT_EQ(Manager()->GetNthLinkUID(3), kInvalidUID);

  EXPECT_TRUE(Manager()->DeleteLink(first));
  EXPECT_FALSE(Manager()->DeleteLink(first));
  // Deleting removes the link object from the database as well as from the manager's list.
  EXPECT_FALSE(doc_.database()->IsValidUID(first));
  Manager()->QueryLinksByObjectUID(frame_.GetUID(), links);
  EXPECT_EQ(links.UIDs(), (std::vector<UID>{third}));
  ASSERT_TRUE(doc_.database()->Undo());
  Manager()->QueryLinksByObjectUID(frame_.GetUID(), links);
  // Undo puts the link back in its old place, ahead of the third, and under its old UID.
  EXPECT_EQ(links.UIDs(), (std::vector<UID>{first, third}));

  host::DocumentList& docs = test_.session().Documents();
  const IDFile file = IDFile::FromUtf8("C:\\links.indd");
  ASSERT_EQ(docs.SaveDocumentAs(doc_.document(), file), kSuccess) << docs.LastError();
  // Opens the saved file as a second document while the builder's one is still open, so the link
  // below is read from the file.
  IDocument* opened = docs.OpenDocument(file);
  ASSERT_NE(opened, nullptr) << docs.LastError();
  InterfacePtr<ILinkManager> reopened(opened, IID_ILINKMANAGER);
  // UIDs survive saving, so the frame's UID from the first document finds the link in the reopened
  // one.
  reopened->QueryLinksByObjectUID(other.GetUID(), links);
  ASSERT_EQ(links.Length(), 1);
  // The reference carries the reopened document's database. The Link helper would look in the
  // builder's document instead.
  InterfacePtr<ILink> link = InstantiateUID<ILink>(links.GetRef(0));
  EXPECT_EQ(link->GetFile(), IDFile::FromUtf8("C:\\2.tif"));
  EXPECT_EQ(link->GetStoredTime(), 20u);
}

TEST_F(LinksTest, PlacedContentNamesItselfAndItsCopiesAndDeletionTakeItsLinksAlong) {
  const UIDRef content = doc_.AddContent(frame_, PMRect(0, 0, 50, 50));
  const UID link = Manager()->CreateLink(content.GetUID(), WriteFile("c.tif", 77));
  doc_.Clean();
  InterfacePtr<ILinkObject> linkObject = InstantiateUID<ILinkObject>(content);
  ASSERT_TRUE(linkObject);
  // The placed content itself is the linked object, not the frame around it.
  EXPECT_EQ(linkObject->GetLinkedObject(), content);

  // A duplicate of the frame: its content has a link of its own to the same file.
  InterfacePtr<ICommand> duplicate(Utils<IDuplicateUtils>()->CreateDuplicateCommand(
      UIDList(frame_), doc_.SpreadLayer(), PMPoint(), kDuplicateOnTop));
  ASSERT_EQ(CmdUtils::ProcessCommand(duplicate), kSuccess);
  const UIDRef copy = duplicate->GetItemList().GetRef(0);
  // The copy is a frame, and its content is its first child. The link hangs on that content, so
  // the query needs the child's UID.
  const UIDRef copiedContent = doc_.Ref(InstantiateUID<IHierarchy>(copy)->GetChildUID(0));
  UIDList links;
  Manager()->QueryLinksByObjectUID(copiedContent.GetUID(), links);
  ASSERT_EQ(links.Length(), 1);
  // A link of its own under a new UID, though file and stored time, 77, are the same.
  EXPECT_NE(links.At(0), link);
  EXPECT_EQ(Link(links.At(0))->GetFile(), Link(link)->GetFile());
  EXPECT_EQ(Link(links.At(0))->GetStoredTime(), 77u);

  // Deleting the original frame deletes the link of its content; undo brings it back.
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  remove->SetItemList(UIDList(frame_));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  EXPECT_FALSE(doc_.database()->IsValidUID(link));
  // The link that remains is the copy's. Deleting the original must not touch it.
  EXPECT_EQ(Manager()->GetLinkCount(), 1);
  ASSERT_TRUE(doc_.database()->Undo());
  Manager()->QueryLinksByObjectUID(content.GetUID(), links);
  EXPECT_EQ(links.UIDs(), (std::vector<UID>{link}));
}

TEST_F(LinksTest, TheResourceAnswersChangedAndMissingAndTheLinkItsOwnState) {
  const UIDRef content = doc_.AddContent(frame_, PMRect(0, 0, 50, 50));
  const UID uid = Manager()->CreateLink(content.GetUID(), WriteFile("r.tif", 100));
  InterfacePtr<ILinkResource> resource = InstantiateUID<ILinkResource>(doc_.Ref(uid));
  ASSERT_TRUE(resource);
  EXPECT_EQ(resource->GetLongPath(), PMString("C:\\r.tif"));
  // The rows run in order on one file and one link. The removal comes last because no row writes
  // the file again.
  struct Case {
    const char* name;
    std::uint32_t time;  // 0: the file is gone
    std::int32_t changed;
    std::int32_t state;
  };
  for (const Case& c : {Case{"as placed", 100, 0, ILinkResource::kResourceAvailable},
                        Case{"newer", 200, 1, ILinkResource::kResourceAvailable},
                        Case{"gone", 0, 0, ILinkResource::kResourceMissing}}) {
    if (c.time == 0) {
      std::error_code ec;
      ASSERT_TRUE(platform::Remove("C:\\r.tif", ec)) << ec.message();
    } else {
      ASSERT_TRUE(platform::SetModificationTime("C:\\r.tif", c.time));
    }
    // Changed and missing are separate answers. A file with time 200 against the stored 100 is
    // changed but available; a removed file is missing and does not count as changed.
    EXPECT_EQ(resource->HasChanged(), c.changed) << c.name;
    EXPECT_EQ(resource->GetResourceState(), c.state) << c.name;
    // Valid in all three rows: this state depends on the linked object, not on the file.
    EXPECT_EQ(Link(uid)->GetLinkState(), ILink::kLinkValid) << c.name;
  }
  // A link whose object has gone is broken.
  const UID orphan = Manager()->CreateLink(UID(9999), WriteFile("o.tif", 5));
  EXPECT_EQ(Link(orphan)->GetLinkState(), ILink::kLinkBroken);

  // Relinking to a file's URI names the file from then on.
  const IDFile other = WriteFile("new pic.tif", 300);
  // The file name has a space, which a URI cannot hold as it is. The name must survive the
  // conversion there and back.
  PMString uri;
  ASSERT_TRUE(Utils<IURIUtils>()->IDFileToURI(other, uri));
  Utils<ILinkFacade> facade;
  {
    host::DatabaseTransaction transaction(doc_.database());
    EXPECT_EQ(facade->RelinkLinkToURI(doc_.Ref(uid), uri), kSuccess);
  }
  EXPECT_EQ(Link(uid)->GetFile(), other);
  // The resource was fetched before the relink and had reported a missing file. It follows the
  // link to the new one.
  EXPECT_EQ(resource->GetResourceState(), ILinkResource::kResourceAvailable);
  // A web address names no local file and is refused. The Undo below still takes back the
  // successful relink, so the refusal added no undo step.
  EXPECT_EQ(facade->RelinkLinkToURI(doc_.Ref(uid), PMString("http://host/x.tif")), kFailure);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Link(uid)->GetFile(), IDFile::FromUtf8("C:\\r.tif"));
}

}  // namespace
