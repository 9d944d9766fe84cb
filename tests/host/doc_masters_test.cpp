/*
 * Checks the link between pages and masters: copying master items onto a page, the option that
 * holds an item back, its survival of a save and reload, and the command that gives pages a
 * master. The constructor puts two items on the first master, one of them with the option set, and
 * clears the undo history. Override wraps the command under test, and tests that expect a failure
 * set the session's global error code back afterwards.
 */
#include "host/doc/masters.h"

#include <gtest/gtest.h>

#include <string>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class DocMastersTest : public ::testing::Test {
 protected:
  // Builds on the members declared further down: test_ and doc_ are ready when the body runs,
  // session first. The items go into the master spread's first child, its content layer.
  DocMastersTest() : doc_(2) {
    master_ = doc_.MasterSpread(0);
    const UIDRef layer = doc_.Ref(InstantiateUID<IHierarchy>(master_)->GetChildUID(0));
    kept_ = doc_.AddFrameTo(layer, PMRect(10, 20, 110, 70));
    stays_ = doc_.AddFrameTo(layer, PMRect(200, 200, 250, 250));
    InstantiateUID<IMasterItemOption>(stays_)->SetOption(true);
    // Without this the edits above would count as undo steps, and the document would not start out
    // unmodified.
    doc_.Clean();
  }
  // The item list names the pages on the way in and the copies on the way out. An empty UIDRef as
  // only means all the master's items, and copies is filled whatever the result, so callers look
  // at the result first.
  ErrorCode Override(const UIDList& pages, const UIDRef& only, UIDList* copies = nullptr) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOverrideMasterItemsCmdBoss));
    InterfacePtr<IOverrideMasterItemsCmdData>(command, IID_IOVERRIDEMASTERITEMSCMDDATA)
        ->Set(only, 1);
    command->SetItemList(pages);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (copies) *copies = command->GetItemList();
    return result;
  }
  UID MasterOf(const UIDRef& page) {
    return InstantiateUID<IMasterPage>(page)->GetMasterSpreadUID();
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef master_;
  // Has no option set, so this is the item that overriding copies.
  UIDRef kept_;
  // Has the option set by the constructor, so overriding passes it over until a test clears it.
  UIDRef stays_;
};

TEST_F(DocMastersTest, OverridingCopiesTheMasterItemsWithoutTheOptionOntoThePage) {
  const UIDRef page = doc_.Page(1);
  ASSERT_EQ(MasterOf(page), master_.GetUID());
  UIDList copies;
  ASSERT_EQ(Override(UIDList(page), UIDRef(), &copies), kSuccess);
  // The master has two items, and just the one without the option is copied.
  ASSERT_EQ(copies.Length(), 1);
  const UIDRef copy = copies.GetRef(0);
  EXPECT_EQ(PageItemUtils::GetSpreadUID(copy), doc_.Spread(1).GetUID());
  EXPECT_EQ(PageItemUtils::GetOwnerPageUID(copy), page.GetUID());
  // Mapped into the spread, the copy has the box its original has on the master: (10, 20, 110,
  // 70).
  const PMRect bounds = InstantiateUID<IGeometry>(copy)->GetPathBoundingBox(
      PageItemUtils::GetInnerToSpreadMatrix(copy));
  EXPECT_EQ(bounds, PMRect(10, 20, 110, 70));
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_FALSE(doc_.database()->IsValidUID(copy.GetUID()));

  // One master item named alone; the option keeps the other on its master even then.
  ASSERT_EQ(Override(UIDList(page), stays_, &copies), kSuccess);
  // Holding back the only item asked for is no failure: the command succeeds with an empty list.
  // Once the option is cleared, the same call gives one copy.
  EXPECT_TRUE(copies.IsEmpty());
  InstantiateUID<IMasterItemOption>(stays_)->SetOption(false);
  ASSERT_EQ(Override(UIDList(page), stays_, &copies), kSuccess);
  EXPECT_EQ(copies.Length(), 1);

  // A master spread in place of a page fails the command; the code is then set back so that the
  // expected failure does not linger in the session.
  EXPECT_EQ(Override(UIDList(master_), UIDRef()), kFailure);
  test_.session().Commands().SetGlobalErrorCode(kSuccess);
}

TEST_F(DocMastersTest, TheOptionIsSavedAndTheRefreshRequestsAreRecorded) {
  std::string text, error;
  ASSERT_TRUE(host::WriteDocumentJson(*doc_.document()->GetDocumentDataBase(), text, error));
  auto read = host::ReadDocumentJson(text, "again", error);
  ASSERT_TRUE(read) << error;
  // Objects keep their UIDs through the written text, so the old UIDs find the same items in the
  // new database. That database belongs to read, which must outlive these references.
  EXPECT_TRUE(InstantiateUID<IMasterItemOption>(UIDRef(read.get(), stays_.GetUID()))->GetOption());
  EXPECT_FALSE(InstantiateUID<IMasterItemOption>(UIDRef(read.get(), kept_.GetUID()))->GetOption());

  InterfacePtr<IDocumentRefresh> refresh(doc_.document(), IID_IDOCUMENTREFRESH);
  ASSERT_TRUE(refresh);
  refresh->RefreshPages();
  refresh->RefreshMasterItems();
  EXPECT_EQ(refresh->GetRequests(), (std::vector<std::string>{"pages", "master items"}));
}

TEST_F(DocMastersTest, TheApplyMasterCommandGivesPagesAMasterOrKeepsTheirOwn) {
  const UIDRef other = doc_.AddMaster();
  doc_.Clean();
  UIDList pages(doc_.Page(0));
  pages.Append(doc_.Page(1).GetUID());
  Utils<IMasterSpreadUtils> masters;
  // With no pages to work on there is nothing to process, and the result is null instead of a
  // command.
  EXPECT_EQ(masters->CreateApplyMasterCommand(UIDList(doc_.database()), kInvalidUID, 14), nullptr);
  // An invalid UID leaves the pages with the master they have, here the document's first. The
  // second round gives both pages the new one.
  for (UID master : {kInvalidUID, other.GetUID()}) {
    InterfacePtr<ICommand> apply(masters->CreateApplyMasterCommand(pages, master, 14));
    ASSERT_TRUE(apply);
    EXPECT_EQ(InterfacePtr<IApplyMasterCmdData>(apply, IID_IAPPLYMASTERCMDDATA)->GetOptions(), 14);
    ASSERT_EQ(CmdUtils::ProcessCommand(apply), kSuccess);
    const UID expected = master == kInvalidUID ? master_.GetUID() : master;
    EXPECT_EQ(MasterOf(doc_.Page(0)), expected);
    EXPECT_EQ(MasterOf(doc_.Page(1)), expected);
  }
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(MasterOf(doc_.Page(1)), master_.GetUID());
  // The command is created even for a UID that is a page item; it is processing that fails, and
  // the pages keep their master.
  InterfacePtr<ICommand> bad(masters->CreateApplyMasterCommand(pages, kept_.GetUID(), 0));
  EXPECT_EQ(CmdUtils::ProcessCommand(bad), kFailure);
  test_.session().Commands().SetGlobalErrorCode(kSuccess);
  EXPECT_EQ(MasterOf(doc_.Page(0)), master_.GetUID());
}

}  // namespace
