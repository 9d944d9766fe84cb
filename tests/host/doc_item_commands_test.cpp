/*
 * Runs the duplicate, linked-content, delete and ungroup commands on a built document and checks
 * the resulting tree, the references between its objects and what undo brings back. Registrars at
 * namespace scope tie three hook functions to the host, and the hooks report into one shared
 * record that the fixture resets before each test. A test lays out its items, processes a command,
 * then reads the command's item list, which duplicating and ungrouping replace with their results.
 * Where undo is checked, Clean comes between the layout and the command, so that the setup adds no
 * steps to the count.
 */
#include "host/doc/item_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/data_stores.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "persistent_value.h"

namespace {

using host::testing::SlugTag;

// A text content of the test's own, which knows the frame it stands for, as the text area's
// content does.
constexpr ClassID kTestContentBoss{0x7E6002};

// What the hooks saw: for each copy, the copy of the frame its original stood for.
struct Seen {
  std::vector<UID> copiedFor;
  std::vector<UID> deleted;
  std::vector<UID> followedUp;
  // When set, OnDuplicate still records what it saw but reports failure, which makes the command
  // fail after copying has begun.
  bool failDuplicate = false;
};
// The hooks are plain functions with no argument for test state, so they and the tests meet in
// this one static object. It outlives a single test, which is why SetUp assigns a new Seen to it.
Seen& Hooks() {
  static Seen seen;
  return seen;
}

// Checks when the hook runs as well as what it gets: by then the copy's container UID must already
// name the copied frame, the same UID that context.copyOf gives for the original's frame. The
// check is an EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns bool.
bool OnDuplicate(const host::DuplicateContext& context, const UIDRef& original,
                 const UIDRef& copy) {
  InterfacePtr<IFrameContainer> from = InstantiateUID<IFrameContainer>(original);
  InterfacePtr<IFrameContainer> to = InstantiateUID<IFrameContainer>(copy);
  Hooks().copiedFor.push_back(context.copyOf(from->GetContainerUID()));
  EXPECT_EQ(to->GetContainerUID(), context.copyOf(from->GetContainerUID()));
  return !Hooks().failDuplicate;
}
bool OnDelete(const UIDRef& object) {
  Hooks().deleted.push_back(object.GetUID());
  return true;
}
bool OnFollowUp(const UIDRef& copy) {
  Hooks().followedUp.push_back(copy.GetUID());
  return true;
}
// These objects register in their constructors, before any test runs. The duplicate and delete
// hooks are bound to kTestContentBoss and so stay silent for other items, while the follow-up hook
// names no class and also runs for a plain frame.
const host::PageItemParentRegistrar gContentUnderFrames(kSplineItemBoss, kTestContentBoss);
const host::DuplicateParticipantRegistrar gDuplicate(kTestContentBoss, &OnDuplicate);
const host::DeleteParticipantRegistrar gDelete(kTestContentBoss, &OnDelete);
const host::LinkedContentFollowUpRegistrar gFollowUp(&OnFollowUp);

class DocItemCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Hooks() = Seen();
    // A plug-in's data on frames, kept through its stream.
    value_test::Register<value_test::Value>(test_.session(), value_test::kValueImpl);
    // Both class changes are made before a test body creates its first frame, so that TextFrame
    // can set IValue on a spline item and create an object of the test's content class.
    test_.session().Classes().AddIn(kSplineItemBoss,
                                    {value_test::kIIDValue, value_test::kValueImpl});
    // The content has no parent class, so it carries just these four interfaces. IFrameContainer
    // is the one the duplicate hook reads, and the hierarchy is what lets it hang below a frame.
    test_.session().Classes().Define(ClassDefinition{kTestContentBoss,
                                                     kInvalidClass,
                                                     "kTestContentBoss",
                                                     {{IID_IHIERARCHY, kHierarchyImpl},
                                                      {IID_IGEOMETRY, kGeometryImpl},
                                                      {IID_ITRANSFORM, kTransformImpl},
                                                      {IID_IFRAMECONTAINER, kFrameContainerImpl}}});
  }

  // A frame with text content of the test's class, data in both stores and plug-in data.
  UIDRef TextFrame(const PMRect& bounds, const UIDRef& parent) {
    // Content and frame refer to each other in three ways: through the hierarchy, through the
    // content's container UID and through the frame's content UID. NewPageItem is followed by the
    // two explicit links here, and a correct duplicate must renew all three.
    const UIDRef frame = doc_.AddFrameTo(parent, bounds);
    // The content's box is in the frame's inner coordinates, so it starts at zero and takes over
    // just the size: bounds of (10, 10, 110, 60) give a content of (0, 0, 100, 50).
    const UIDRef content = doc_.Ref(PageItemUtils::NewPageItem(
        frame, kTestContentBoss, PMRect(0, 0, bounds.Width(), bounds.Height())));
    InstantiateUID<IFrameContainer>(content)->SetContainerUID(frame.GetUID());
    InstantiateUID<IGraphicFrameData>(frame)->SetContentUID(content.GetUID());
    // Without an interface ID the slug goes to the default store, and the second call names the
    // other store. Different tags, bytes and a name on just one of them would show up a copy that
    // mixed the two.
    doc_.SetItemSlug(frame, {{SlugTag("ZRKp"), {1, 2, 3}}});
    doc_.SetItemSlug(frame, {{SlugTag("zrkK"), {4}}}, IID_IPAGEITEMDATASTORE, "Tallivo");
    // Neither 42 nor a stroke weight of 3 is looked at here; the duplicate test reads both back
    // from the copied frame.
    InstantiateUID<value_test::IValue>(frame)->Set(42);
    GraphicAttributes attributes;
    attributes.strokeWeight = 3;
    InstantiateUID<IGraphicAttributes>(frame)->Set(attributes);
    return frame;
  }

  const std::vector<host::CommandRecord>& Log() { return test_.session().Commands().CommandLog(); }
  // Returns its own vector, so a result taken before a command does not change with the tree.
  static std::vector<UID> Children(const UIDRef& parent) {
    return InstantiateUID<IHierarchy>(parent)->GetChildren();
  }

  // Members are built in this order and destroyed in reverse, so the session exists before the
  // document is made and until it is gone.
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{2};
};

TEST_F(DocItemCommandsTest, ADuplicateCopiesTheTreeWithItsDataStoresAndNamesItsOwnObjects) {
  const UIDRef group = doc_.AddGroup(PMRect(100, 100, 400, 300));
  const UIDRef frame = TextFrame(PMRect(10, 10, 110, 60), group);
  const UIDRef picture = doc_.AddFrameTo(group, PMRect(150, 10, 250, 110));
  doc_.AddContent(picture, PMRect(0, 0, 50, 50));
  // Locked before copying, so that the lock on the copy can be seen to come from the original.
  InstantiateUID<IItemLockData>(group)->SetLock(true);
  doc_.Clean();

  // Into the group's own parent, as the duplicate-parent utility says.
  const UIDRef parent =
      Utils<IDuplicateParentUtils>()->GetDuplicateParent(InstantiateUID<IHierarchy>(group));
  EXPECT_EQ(parent, doc_.SpreadLayer(0));
  InterfacePtr<ICommand> command(Utils<IDuplicateUtils>()->CreateDuplicateCommand(
      UIDList(group), parent, PMPoint(0, 0), kDuplicateOnTop));
  ASSERT_TRUE(command);
  // Processing changes the meaning of the item list: it went in naming the group and comes out
  // naming the one new top-level copy.
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  ASSERT_EQ(command->GetItemList().Length(), 1);
  const UIDRef copy = command->GetItemList().GetRef(0);
  EXPECT_NE(copy, group);
  // kDuplicateOnTop places the copy after its original among the layer's children. With an offset
  // of (0, 0) and the same parent, both then have the same matrix to the pasteboard.
  EXPECT_EQ(Children(doc_.SpreadLayer(0)), (std::vector<UID>{group.GetUID(), copy.GetUID()}));
  EXPECT_TRUE(InstantiateUID<IItemLockData>(copy)->GetLock());
  EXPECT_EQ(PageItemUtils::GetInnerToPasteboardMatrix(copy),
            PageItemUtils::GetInnerToPasteboardMatrix(group));

  // The copied frame: new objects below it, its content and the content's frame named
  // anew, its data stores, plug-in data and attributes copied.
  const std::vector<UID> members = Children(copy);
  // An ASSERT, since members[0] and members[1] are read below and a shorter vector would be read
  // past its end.
  ASSERT_EQ(members.size(), 2u);
  const UIDRef frameCopy = doc_.Ref(members[0]);
  EXPECT_NE(frameCopy, frame);
  EXPECT_EQ(InstantiateUID<IHierarchy>(frameCopy)->GetParentUID(), copy.GetUID());
  const UID contentCopy = Children(frameCopy).at(0);
  EXPECT_NE(contentCopy, Children(frame).at(0));
  EXPECT_EQ(InstantiateUID<IGraphicFrameData>(frameCopy)->GetContentUID(), contentCopy);
  EXPECT_EQ(InstantiateUID<IFrameContainer>(doc_.Ref(contentCopy))->GetContainerUID(),
            frameCopy.GetUID());
  // One entry, although two frames with content were copied: the hook is bound to the test's
  // content class, which only the text frame holds.
  EXPECT_EQ(Hooks().copiedFor, std::vector<UID>{frameCopy.GetUID()});
  for (InterfaceID store : {IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE}) {
    EXPECT_EQ(InstantiateUID<IItemSlugData>(frameCopy, store)->Blob(),
              InstantiateUID<IItemSlugData>(frame, store)->Blob());
  }
  EXPECT_EQ(
      InstantiateUID<IItemSlugData>(frameCopy, IID_IPAGEITEMDATASTORE)->GetName().GetUtf8String(),
      "Tallivo");
  EXPECT_EQ(InstantiateUID<value_test::IValue>(frameCopy)->Get(), 42);
  EXPECT_EQ(InstantiateUID<IGraphicAttributes>(frameCopy)->Get().strokeWeight, PMReal(3));
  EXPECT_EQ(Children(doc_.Ref(members[1])).size(), 1u);

  // Copies are independent of their originals.
  InstantiateUID<value_test::IValue>(frameCopy)->Set(7);
  EXPECT_EQ(InstantiateUID<value_test::IValue>(frame)->Get(), 42);

  // The duplicate and what followed are undone step by step.
  ASSERT_TRUE(doc_.database()->Undo());
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_FALSE(copy.ExistsInDB());
  EXPECT_FALSE(doc_.Ref(contentCopy).ExistsInDB());
  EXPECT_EQ(Children(doc_.SpreadLayer(0)), std::vector<UID>{group.GetUID()});
}

TEST_F(DocItemCommandsTest, ADuplicateGoesByOffsetIntoAnotherParentOrFailsWholly) {
  const UIDRef frame = TextFrame(PMRect(10, 10, 110, 60), doc_.SpreadLayer(0));
  const UIDRef plain = doc_.AddFrame(PMRect(200, 10, 300, 60));
  const UIDRef target = doc_.AddGroup(PMRect(0, 0, 10, 10), 1);
  Utils<IDuplicateUtils> duplicates;
  // The list takes its database from the first UIDRef; Append adds a bare UID, which is therefore
  // read in that same database.
  UIDList both(frame);
  both.Append(plain.GetUID());
  InterfacePtr<ICommand> command(
      duplicates->CreateDuplicateCommand(both, target, PMPoint(5, 7), kDuplicateOnTop));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  const UIDList copies = command->GetItemList();
  ASSERT_EQ(copies.Length(), 2);
  EXPECT_EQ(Children(target), copies.UIDs());
  // The offset is added to the position the original had in its own parent: (200 + 5, 10 + 7)
  // gives (205, 17) in the target group. That the target lies on another spread makes no
  // difference to these numbers.
  EXPECT_EQ(InstantiateUID<ITransform>(copies.GetRef(1))->GetInnerToParentMatrix(),
            PMMatrix::Translation(205, 17));
  // Zero in place of kDuplicateOnTop yields no command at all, so the refusal comes at creation
  // and not at processing.
  EXPECT_EQ(duplicates->CreateDuplicateCommand(both, target, PMPoint(), 0), nullptr);

  // A participant that fails fails the command: nothing of the copies stays.
  Hooks().failDuplicate = true;
  // Taken after the successful duplicate, so the two copies from above are in it and only
  // leftovers of the failing command could make a difference.
  const std::vector<UID> before = doc_.database()->GetUIDs();
  InterfacePtr<ICommand> failing(
      duplicates->CreateDuplicateCommand(UIDList(frame), target, PMPoint(), kDuplicateOnTop));
  EXPECT_NE(CmdUtils::ProcessCommand(failing), kSuccess);
  EXPECT_EQ(doc_.database()->GetUIDs(), before);
  // A parent that cannot hold the item: a page.
  InterfacePtr<ICommand> intoPage(
      duplicates->CreateDuplicateCommand(UIDList(plain), doc_.Page(), PMPoint(), kDuplicateOnTop));
  EXPECT_NE(CmdUtils::ProcessCommand(intoPage), kSuccess);

  // Items in a group go back into the group; what lies elsewhere has no such parent.
  EXPECT_EQ(Utils<IDuplicateParentUtils>()->GetDuplicateParent(
                InstantiateUID<IHierarchy>(doc_.AddFrameTo(target, PMRect(0, 0, 1, 1)))),
            target);
  // The text content's parent is a frame, and the answer is an empty UIDRef instead of that frame.
  EXPECT_EQ(Utils<IDuplicateParentUtils>()->GetDuplicateParent(
                InstantiateUID<IHierarchy>(doc_.Ref(Children(frame).at(0)))),
            UIDRef());
  EXPECT_EQ(Utils<IDuplicateParentUtils>()->GetDuplicateParent(nullptr), UIDRef());
}

TEST_F(DocItemCommandsTest, TheLinkedContentFollowUpRunsTheRegisteredStepsAsACommand) {
  // A plain frame without content is enough, because the follow-up hook is registered for no
  // particular class.
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  EXPECT_EQ(Utils<ILinkedContentUtils>()->PrepareDuplicate(frame), kSuccess);
  EXPECT_EQ(Hooks().followedUp, std::vector<UID>{frame.GetUID()});
  EXPECT_EQ(Log().back().commandClass, kDuplicateLinkedContentCmdBoss);
}

TEST_F(DocItemCommandsTest, DeletingTakesTheItemsWithEverythingBelowThemAndUndoes) {
  const UIDRef group = doc_.AddGroup(PMRect(0, 0, 300, 300));
  const UIDRef frame = TextFrame(PMRect(10, 10, 110, 60), group);
  const UID content = Children(frame).at(0);
  const UIDRef other = doc_.AddFrame(PMRect(0, 0, 10, 10));
  doc_.Clean();

  // The group, and the frame in it listed as well.
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  // The frame is named twice over, by itself and as part of the group's tree. The hook must still
  // see its content once, which the one-entry comparison below checks.
  UIDList items(group);
  items.Append(frame.GetUID());
  command->SetItemList(items);
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_FALSE(group.ExistsInDB());
  EXPECT_FALSE(frame.ExistsInDB());
  EXPECT_FALSE(doc_.Ref(content).ExistsInDB());
  EXPECT_EQ(Hooks().deleted, std::vector<UID>{content});
  EXPECT_EQ(Children(doc_.SpreadLayer(0)), std::vector<UID>{other.GetUID()});
  // A single step restores the whole tree, with the group back in front of the other frame and the
  // frame's content UID naming the restored content.
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Children(doc_.SpreadLayer(0)), (std::vector<UID>{group.GetUID(), other.GetUID()}));
  EXPECT_EQ(InstantiateUID<IGraphicFrameData>(frame)->GetContentUID(), content);

  // Deleting a frame's text content leaves the frame without content.
  InterfacePtr<ICommand> contentOnly(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  contentOnly->SetItemList(UIDList(doc_.Ref(content)));
  ASSERT_EQ(CmdUtils::ProcessCommand(contentOnly), kSuccess);
  // The content UID is checked as well as the hierarchy, since a frame that kept it would name an
  // object that no longer exists.
  EXPECT_EQ(InstantiateUID<IGraphicFrameData>(frame)->GetContentUID(), kInvalidUID);
  EXPECT_TRUE(Children(frame).empty());

  // What is no page item is not deleted, and nothing else of the list either.
  InterfacePtr<ICommand> page(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  // The deletable frame stands first, so a command that deleted item by item and stopped at the
  // page would be caught with the frame gone.
  UIDList withPage(other);
  withPage.Append(doc_.Page().GetUID());
  page->SetItemList(withPage);
  EXPECT_NE(CmdUtils::ProcessCommand(page), kSuccess);
  EXPECT_TRUE(other.ExistsInDB());
}

TEST_F(DocItemCommandsTest, UngroupingPutsTheMembersInTheGroupsPlaceWhereTheyWere) {
  // One frame below and one above the group in the layer's order make the group's place visible:
  // before, outer, after must become before, a, inner, after.
  const UIDRef before = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef outer = doc_.AddGroup(PMRect(100, 100, 400, 400));
  const UIDRef after = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef a = doc_.AddFrameTo(outer, PMRect(10, 10, 20, 20));
  const UIDRef inner = doc_.AddGroupTo(outer, PMRect(50, 50, 150, 150));
  const UIDRef b = doc_.AddFrameTo(inner, PMRect(5, 5, 15, 15));
  // The rotation matters: with a mere offset, a command that only added positions would pass,
  // whereas here the group's matrix has to be composed into each member's.
  InstantiateUID<ITransform>(outer)->SetInnerToParentMatrix(
      PMMatrix().Rotate(30).Concat(PMMatrix::Translation(100, 100)));
  // Both matrices are read after the group is turned, because they include its matrix.
  const PMMatrix aOnPasteboard = PageItemUtils::GetInnerToPasteboardMatrix(a);
  const PMMatrix bOnPasteboard = PageItemUtils::GetInnerToPasteboardMatrix(b);
  doc_.Clean();

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUngroupCmdBoss));
  command->SetItemList(UIDList(outer));
  ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  // The list now names the group's direct members. The nested group survives as a group, and b
  // stays inside it.
  EXPECT_EQ(command->GetItemList().UIDs(), (std::vector<UID>{a.GetUID(), inner.GetUID()}));
  EXPECT_FALSE(outer.ExistsInDB());
  EXPECT_EQ(Children(doc_.SpreadLayer(0)),
            (std::vector<UID>{before.GetUID(), a.GetUID(), inner.GetUID(), after.GetUID()}));
  EXPECT_EQ(PageItemUtils::GetInnerToPasteboardMatrix(a), aOnPasteboard);
  EXPECT_EQ(PageItemUtils::GetInnerToPasteboardMatrix(b), bOnPasteboard);
  EXPECT_EQ(InstantiateUID<IHierarchy>(a)->GetParentUID(), doc_.SpreadLayer(0).GetUID());

  // What is no group fails the command.
  InterfacePtr<ICommand> notGroup(CmdUtils::CreateCommand(kUngroupCmdBoss));
  // The failed command leaves no undo step behind: the Undo that follows takes back the
  // ungrouping.
  notGroup->SetItemList(UIDList(a));
  EXPECT_NE(CmdUtils::ProcessCommand(notGroup), kSuccess);

  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_TRUE(outer.ExistsInDB());
  EXPECT_EQ(Children(outer), (std::vector<UID>{a.GetUID(), inner.GetUID()}));
  EXPECT_EQ(PageItemUtils::GetInnerToPasteboardMatrix(a), aOnPasteboard);
}

}  // namespace
