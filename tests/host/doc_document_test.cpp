/*
 * Checks the lists a document keeps of its pages, spreads and masters, the names given to pages
 * and masters, and the count of font updates. The fixture's document has two spreads of one page
 * each, and the tests add to it through PageItemUtils or the builder. Lists are read again through
 * the same interface pointer after undo and redo, so one that held on to an old order would be
 * caught.
 */
#include "host/doc/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

class DocDocumentTest : public ::testing::Test {
 protected:
  InterfacePtr<IPageList> Pages() const {
    return InterfacePtr<IPageList>(doc_.document(), IID_IPAGELIST);
  }
  // Starts from a name that is not empty, so an empty result proves that GetPageString cleared the
  // string and did not just leave it alone.
  std::string PageString(UID page) const {
    PMString name("stale");
    Pages()->GetPageString(page, &name, true, true, true);
    return name.GetUtf8String();
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{2};
};

TEST_F(DocDocumentTest, ThePageListFollowsTheSpreadsThroughChangesAndUndo) {
  // The page joins the first spread behind the page already there. It takes index 1 and pushes the
  // second spread's page from 1 to 2.
  const UID second = PageItemUtils::NewPage(doc_.Spread(0), 612, 792);
  InterfacePtr<IPageList> pages = Pages();
  ASSERT_EQ(pages->GetPageCount(), 3);
  EXPECT_EQ(pages->GetNthPageUID(1), second);
  EXPECT_EQ(pages->GetPageIndex(doc_.Page(1).GetUID()), 2);
  // Three pages have the indexes 0 to 2, so 3 is one past the end and gives kInvalidUID. The
  // search the other way gives -1 for a UID that is not in the list.
  EXPECT_EQ(pages->GetNthPageUID(3), kInvalidUID);
  // Master pages and spreads are not in it.
  const UID masterPage = InstantiateUID<ISpread>(doc_.MasterSpread())->GetNthPageUID(0);
  EXPECT_EQ(pages->GetPageIndex(masterPage), -1);
  EXPECT_EQ(pages->GetPageIndex(doc_.Spread(0).GetUID()), -1);

  // A new spread's page comes last; undoing the spread and the second page takes them out.
  UID last;
  {
    // Grouped so that one Undo removes the spread together with its page, taking the count from 4
    // to 3.
    CmdUtils::SequenceContext sequence(PMString("new spread"));
    const UID spread = PageItemUtils::NewSpread(doc_.document(), false);
    last = PageItemUtils::NewPage(doc_.Ref(spread), 612, 792);
  }
  EXPECT_EQ(pages->GetPageIndex(last), 3);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(pages->GetPageCount(), 3);
  EXPECT_EQ(pages->GetPageIndex(last), -1);
  // This second Undo removes the page added at the top, so the second spread's page moves back to
  // index 1; the Redo below pushes it to 2 again.
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(pages->GetPageCount(), 2);
  EXPECT_EQ(pages->GetPageIndex(second), -1);
  EXPECT_EQ(pages->GetPageIndex(doc_.Page(1).GetUID()), 1);
  ASSERT_TRUE(doc_.database()->Redo());
  EXPECT_EQ(pages->GetPageIndex(doc_.Page(1).GetUID()), 2);

  InterfacePtr<ISpreadList> spreads(doc_.document(), IID_ISPREADLIST);
  EXPECT_EQ(spreads->GetSpreadIndex(doc_.Spread(1).GetUID()), 1);
  EXPECT_EQ(spreads->GetSpreadIndex(doc_.MasterSpread().GetUID()), -1);
  // The document has three pages at this point but still two spreads, so spread index 2 is past
  // the end.
  EXPECT_EQ(spreads->GetNthSpreadUID(2), kInvalidUID);
}

TEST_F(DocDocumentTest, APageIsNamedByItsNumberAMasterPageByItsMasterAndASpreadNotAtAll) {
  // With two pages in the first spread, the second spread's page becomes number 3: numbers run on
  // through the document and do not start again in each spread.
  PageItemUtils::NewPage(doc_.Spread(0), 612, 792);
  EXPECT_EQ(PageString(doc_.Page(0).GetUID()), "1");
  EXPECT_EQ(PageString(doc_.Page(0, 1).GetUID()), "2");
  EXPECT_EQ(PageString(doc_.Page(1).GetUID()), "3");
  // Whatever the flags.
  PMString name;
  Pages()->GetPageString(doc_.Page(1).GetUID(), &name, false, false, false);
  EXPECT_EQ(name.GetUtf8String(), "3");

  const UIDRef masterB = doc_.AddMaster(2);
  EXPECT_EQ(PageString(InstantiateUID<ISpread>(doc_.MasterSpread())->GetNthPageUID(0)), "A-Master");
  // This is the second page of a two-page master; it bears the name of its master, with no number
  // to tell it from the first.
  EXPECT_EQ(PageString(InstantiateUID<ISpread>(masterB)->GetNthPageUID(1)), "B-Master");
  EXPECT_EQ(PageString(doc_.Spread(0).GetUID()), "");
  EXPECT_EQ(PageString(UID(9999)), "");
}

TEST_F(DocDocumentTest, NewMastersAreNamedInListOrderAndTheirNameAndBaseUndo) {
  const UIDRef b = doc_.AddMaster();
  InterfacePtr<IMasterSpreadList> masters(doc_.document(), IID_IMASTERSPREADLIST);
  ASSERT_EQ(masters->GetMasterSpreadCount(), 2);
  EXPECT_EQ(masters->GetMasterSpreadIndex(b.GetUID()), 1);
  InterfacePtr<IMasterSpread> master = InstantiateUID<IMasterSpread>(b);
  EXPECT_EQ(master->GetName().GetUtf8String(), "B-Master");
  EXPECT_EQ(master->GetBaseMasterUID(), kInvalidUID);
  // Letters count on as in spreadsheet columns: index 25 is the last single letter, 26 starts two
  // letters with AA, and 27 is AB.
  for (const auto& [index, name] : std::vector<std::pair<std::int32_t, std::string>>{
           {0, "A-Master"}, {25, "Z-Master"}, {26, "AA-Master"}, {27, "AB-Master"}})
    EXPECT_EQ(host::MasterSpreadName(index).GetUtf8String(), name);

  // Takes the new master out of the undo history, so the rename is the one step left and Undo must
  // bring back both name and base.
  doc_.Clean();
  {
    CmdUtils::SequenceContext sequence(PMString("rename"));
    master->SetName(PMString("Prices"));
    master->SetBaseMasterUID(doc_.MasterSpread().GetUID());
  }
  EXPECT_EQ(master->GetBaseMasterUID(), doc_.MasterSpread().GetUID());
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(master->GetName().GetUtf8String(), "B-Master");
  EXPECT_EQ(master->GetBaseMasterUID(), kInvalidUID);
}

TEST_F(DocDocumentTest, TheUsedFontListCountsTheUpdatesAskedFor) {
  InterfacePtr<IUsedFontList> fonts(doc_.document(), IID_IUSEDFONTLIST);
  ASSERT_TRUE(fonts);
  // Building the document asks for no update, so the count starts at 0.
  EXPECT_EQ(fonts->GetUpdateCount(), 0);
  fonts->Update();
  EXPECT_EQ(fonts->GetUpdateCount(), 1);
}

}  // namespace
