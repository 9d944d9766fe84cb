#include "host/doc/spread_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/ui/sdk_layout_helper.h"

namespace {

class SpreadCommandsTest : public ::testing::Test {
 protected:
  // Two spreads of two pages (the second master-less page stays on A-Master too), a frame
  // on each page of the first spread and one on the pasteboard beside it.
  void SetUp() override {
    document_ = host::Session::Current()->Documents().NewDocument({}, 4, kSuppressUI, 2);
    ASSERT_NE(document_, nullptr);
    IDataBase* db = document_->GetDocumentDataBase();
    root_ = UIDRef(db, db->GetRootUID());
    InterfacePtr<IHierarchy> layers = InstantiateUID<IHierarchy>(Spread(0));
    layer_ = UIDRef(db, layers->GetChildUID(0));
    SDKLayoutHelper helper;
    for (const PMRect& bounds :
         {PMRect(36, 36, 136, 136), PMRect(648, 36, 748, 136), PMRect(-300, 36, -200, 136)})
      frames_.push_back(helper.CreateRectangleFrame(layer_, bounds));
  }
  InterfacePtr<ISpreadList> Spreads() const { return InstantiateUID<ISpreadList>(root_); }
  InterfacePtr<IPageList> Pages() const { return InstantiateUID<IPageList>(root_); }
  UIDRef Spread(std::int32_t i) const {
    return UIDRef(root_.GetDataBase(), Spreads()->GetNthSpreadUID(i));
  }
  std::vector<UID> ItemsOnPage(std::int32_t spread, std::int32_t page) const {
    UIDList items(root_.GetDataBase());
    InstantiateUID<ISpread>(Spread(spread))->GetItemsOnPage(page, &items);
    return items.UIDs();
  }
  ErrorCode Duplicate(const UIDRef& spread, const UIDRef& target, UIDList* copy = nullptr) {
    InterfacePtr<ICommand> command(SpreadUtils::NewDuplicateSpreadCmd(spread, target));
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (copy) *copy = command->GetItemList();
    return result;
  }
  ErrorCode Delete(const UIDList& items, bool option) {
    InterfacePtr<ICommand> command(SpreadUtils::NewDeleteCmd(items, option));
    return CmdUtils::ProcessCommand(command);
  }
  const std::vector<host::CommandRecord>& Log() { return test_.session().Commands().CommandLog(); }

  host::testing::TestSession test_;
  IDocument* document_ = nullptr;
  UIDRef root_;
  UIDRef layer_;
  std::vector<UIDRef> frames_;
};

TEST_F(SpreadCommandsTest, ASpreadIsCopiedWholeAtTheEndWithItsPagesMastersAndItems) {
  UIDList copy;
  ASSERT_EQ(Duplicate(Spread(0), root_, &copy), kSuccess);
  ASSERT_EQ(Spreads()->GetSpreadCount(), 3);
  EXPECT_EQ(copy, UIDList(Spread(2)));
  ASSERT_EQ(Pages()->GetPageCount(), 6);
  IDataBase* db = root_.GetDataBase();
  for (std::int32_t p = 0; p < 2; ++p) {
    const UIDRef original(db, Pages()->GetNthPageUID(p));
    const UIDRef page(db, Pages()->GetNthPageUID(4 + p));
    EXPECT_NE(page, original);
    EXPECT_EQ(InstantiateUID<IMasterPage>(page)->GetMasterSpreadUID(),
              InstantiateUID<IMasterPage>(original)->GetMasterSpreadUID());
    // One new item on each page, at the place the original has on its own page.
    const std::vector<UID> items = ItemsOnPage(2, p);
    ASSERT_EQ(items.size(), 1u) << p;
    EXPECT_NE(items[0], frames_[p].GetUID());
    EXPECT_EQ(InstantiateUID<ITransform>(UIDRef(db, items[0]))->GetInnerToParentMatrix(),
              InstantiateUID<ITransform>(frames_[p])->GetInnerToParentMatrix());
  }
  // The pasteboard item comes along, and the originals stay where they were.
  UIDList onCopy(db);
  InstantiateUID<ISpread>(Spread(2))->GetItemsOnPage(0, &onCopy, false, true);
  EXPECT_EQ(onCopy.Length(), 2);
  EXPECT_EQ(ItemsOnPage(0, 0), std::vector<UID>{frames_[0].GetUID()});
  ASSERT_EQ(Log().back().commandClass, kDuplicateSpreadCmdBoss);

  // One undo step takes it all back.
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(Spreads()->GetSpreadCount(), 2);
  EXPECT_EQ(Pages()->GetPageCount(), 4);
}

TEST_F(SpreadCommandsTest, ADuplicateThatCannotBeMadeFailsAndAddsNothing) {
  IDocument* other = host::Session::Current()->Documents().NewDocument({}, 1, kSuppressUI);
  IDataBase* otherDb = other->GetDocumentDataBase();
  const UIDRef otherRoot(otherDb, otherDb->GetRootUID());
  const struct {
    const char* what;
    UIDRef spread;
    UIDRef target;
    bool failByTest;
  } kCases[] = {
      {"a spread of another document", Spread(0), otherRoot, false},
      {"a page instead of a spread", UIDRef(root_.GetDataBase(), Pages()->GetNthPageUID(0)), root_,
       false},
      {"failed by the test", Spread(1), root_, true},
  };
  for (const auto& c : kCases) {
    if (c.failByTest)
      test_.session().Commands().SetCommandFailure(kDuplicateSpreadCmdBoss, kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_NE(Duplicate(c.spread, c.target), kSuccess) << c.what;
    EXPECT_NE(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << c.what;
    EXPECT_EQ(Pages()->GetPageCount(), 4) << c.what;
    EXPECT_EQ(InstantiateUID<IPageList>(otherRoot)->GetPageCount(), 1) << c.what;
    EXPECT_EQ(Log().back().commandClass, kDuplicateSpreadCmdBoss) << c.what;
  }
  test_.session().Commands().ClearCommandFailures();
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(SpreadCommandsTest, DeletedPagesTakeTheirItemsAndAnEmptiedSpreadGoes) {
  IDataBase* db = root_.GetDataBase();
  const UID second = Pages()->GetNthPageUID(1);
  ASSERT_EQ(Delete(UIDList(db, Pages()->GetNthPageUID(0)), true), kSuccess);
  EXPECT_FALSE(db->IsValidUID(frames_[0].GetUID()));
  ASSERT_EQ(Pages()->GetPageCount(), 3);
  // The second page moved up into the first place, its item with it.
  EXPECT_EQ(Pages()->GetNthPageUID(0), second);
  EXPECT_EQ(ItemsOnPage(0, 0), std::vector<UID>{frames_[1].GetUID()});
  // The page's items went through the item delete inside it; its option is recorded.
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[Log().size() - 2].commandClass, kDeleteCmdBoss);
  EXPECT_EQ(Log().back().commandClass, kDeletePageItemCmdBoss);
  const InterfacePtr<IBoolData> option(Log()[Log().size() - 2].command, IID_IBOOLDATA);
  ASSERT_TRUE(option);
  EXPECT_EQ(option->Get(), 1);

  UIDList spreadTwo(db);
  for (UID page : InstantiateUID<ISpread>(Spread(1))->GetPages()) spreadTwo.Append(page);
  ASSERT_EQ(Delete(spreadTwo, false), kSuccess);
  EXPECT_EQ(Spreads()->GetSpreadCount(), 1);
  EXPECT_EQ(Pages()->GetPageCount(), 1);
}

TEST_F(SpreadCommandsTest, PageItemsAreDeletedAsItemsAndAMixedListFails) {
  IDataBase* db = root_.GetDataBase();
  ASSERT_EQ(Delete(UIDList(frames_[2]), false), kSuccess);
  EXPECT_FALSE(db->IsValidUID(frames_[2].GetUID()));
  EXPECT_EQ(Pages()->GetPageCount(), 4);

  UIDList mixed(db, Pages()->GetNthPageUID(3));
  mixed.Append(frames_[0].GetUID());
  EXPECT_NE(Delete(mixed, false), kSuccess);
  EXPECT_EQ(Pages()->GetPageCount(), 4);
  EXPECT_TRUE(db->IsValidUID(frames_[0].GetUID()));
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace

namespace {

TEST_F(SpreadCommandsTest, ANewPageFollowsTheSpreadsLastPageSizedAndMasteredLikeIt) {
  IDataBase* db = root_.GetDataBase();
  // The second spread's last page gets its own size and master first.
  InterfacePtr<ISpread> second = InstantiateUID<ISpread>(Spread(1));
  const UIDRef last(db, second->GetNthPageUID(1));
  {
    host::DatabaseTransaction transaction(db);
    InstantiateUID<IGeometry>(last)->SetPathBoundingBox(PMRect(0, 0, 300, 400));
    InstantiateUID<IMasterPage>(last)->SetMasterSpreadUID(kInvalidUID);
  }

  InterfacePtr<ICommand> command(SpreadUtils::NewAddPageAtEndCmd(Spread(1)));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  ASSERT_EQ(second->GetNumPages(), 3);
  const UIDRef page(db, second->GetNthPageUID(2));
  EXPECT_EQ(command->GetItemList(), UIDList(page));
  EXPECT_EQ(Pages()->GetPageIndex(page.GetUID()), 4);
  EXPECT_EQ(InstantiateUID<IGeometry>(page)->GetPathBoundingBox(), PMRect(0, 0, 300, 400));
  EXPECT_EQ(InstantiateUID<IMasterPage>(page)->GetMasterSpreadUID(), kInvalidUID);
  EXPECT_EQ(Log().back().commandClass, kNewPageCmdBoss);
  // One undo step.
  ASSERT_TRUE(db->Undo());
  EXPECT_EQ(second->GetNumPages(), 2);
  EXPECT_FALSE(page.ExistsInDB());

  // A page like the first spread's last keeps its master.
  InterfacePtr<ICommand> first(SpreadUtils::NewAddPageAtEndCmd(Spread(0)));
  ASSERT_EQ(CmdUtils::ProcessCommand(first), kSuccess);
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(Spread(0));
  EXPECT_EQ(
      InstantiateUID<IMasterPage>(UIDRef(db, spread->GetNthPageUID(2)))->GetMasterSpreadUID(),
      InstantiateUID<IMasterPage>(UIDRef(db, spread->GetNthPageUID(1)))->GetMasterSpreadUID());
  EXPECT_NE(InstantiateUID<IMasterPage>(UIDRef(db, spread->GetNthPageUID(2)))->GetMasterSpreadUID(),
            kInvalidUID);
}

TEST_F(SpreadCommandsTest, ANewPageCommandThatCannotAddOneAddsNothing) {
  struct Case {
    const char* what;
    UIDRef spread;
    std::int32_t option;
    bool failing;
  };
  const Case cases[] = {
      {"a page for a spread", UIDRef(root_.GetDataBase(), Pages()->GetNthPageUID(0)),
       kPMPageSizeNeighbor, false},
      {"no spread", UIDRef(), kPMPageSizeNeighbor, false},
      {"another size option", Spread(0), 0, false},
      {"a failing command", Spread(0), kPMPageSizeNeighbor, true},
  };
  for (const Case& c : cases) {
    if (c.failing) test_.session().Commands().SetCommandFailure(kNewPageCmdBoss, kFailure);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
    InterfacePtr<INewPageCmdData>(command, IID_INEWPAGECMDDATA)->Set(c.spread, c.option);
    EXPECT_NE(CmdUtils::ProcessCommand(command), kSuccess) << c.what;
    EXPECT_EQ(Pages()->GetPageCount(), 4) << c.what;
    test_.session().Commands().ClearCommandFailures();
  }
}

}  // namespace
