/*
 * Checks that the blob stores of a document and its page items keep bytes unchanged, hand out
 * copies that the caller frees, and take part in undo. A store is reached by interface ID, on the
 * document's workspace or on a page item. Written directly, each change is an undo step of its
 * own; inside a sequence or through a slug command, the changes share one step and are rolled back
 * together on failure. The first tests run over a table of stores, so the same rules are checked
 * for document and item stores.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document_list.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class DocDataStoresTest : public ::testing::Test {
 protected:
  // Clean comes last, so the frames added here are not steps that a test's own Undo could reach.
  DocDataStoresTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(10, 10, 110, 60));
    other_ = doc_.AddFrame(PMRect(10, 100, 110, 160));
    doc_.Clean();
  }

  // The store as code reaches it by interface ID.
  InterfacePtr<ISlugStore> Store(const UIDRef& owner, InterfaceID store) {
    return InstantiateUID<ISlugStore>(owner, store);
  }
  InterfacePtr<IItemSlugData> ItemStore(const UIDRef& item, InterfaceID store) {
    return InstantiateUID<IItemSlugData>(item, store);
  }
  // Returns the bytes of CopyBlob and frees the block, checking on the way that the block belongs
  // to the session's memory service and has the blob's size. A null copy becomes an empty vector,
  // so a store without a blob and one with an empty blob look alike through this helper.
  Bytes Copy(ISlugStore* store) {
    void* block = store->CopyBlob();
    if (!block) return {};
    EXPECT_TRUE(test_.memory().Owns(block));
    EXPECT_EQ(test_.memory().SizeOf(block), store->GetBlobSize());
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    Bytes copy(bytes, bytes + test_.memory().SizeOf(block));
    test_.memory().Free(block);
    return copy;
  }
  IDataBase* db() { return doc_.database(); }

  // Declared before doc_, so the session exists when the document is built and is destroyed after
  // it.
  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef frame_;
  UIDRef other_;
};

// onItem picks the owner of the store: the frame when true, the document's workspace when false.
struct StoreCase {
  const char* name;
  bool onItem;
  InterfaceID store;
};
const StoreCase kStores[] = {
    {"document current", false, IID_IDOCUMENTDISPLAYDATA},
    {"document earlier", false, IID_IEARLIERDOCSLUGDATA},
    {"document earlier pricing", false, IID_IEARLIERPRICINGDOCSLUGDATA},
    {"frame tag", true, IID_IFRAMETAGDATA},
    {"page-item data", true, IID_IPAGEITEMDATASTORE},
};

TEST_F(DocDataStoresTest, AStoreKeepsItsBlobByteForByteAndAnswersCopiesFromTheMemoryService) {
  // A damaged blob (its length says 99) is kept as it is: the store never reads it.
  const Bytes damaged = {0, 0, 0, 99, 0, 0, 0, 1, 0xFF};
  for (const StoreCase& c : kStores) {
    InterfacePtr<ISlugStore> store = Store(c.onItem ? frame_ : doc_.Workspace(), c.store);
    ASSERT_TRUE(store) << c.name;
    EXPECT_FALSE(store->HasBlob());
    // A store that was never written answers null, not a block of size 0, so callers can tell the
    // two states apart.
    EXPECT_EQ(store->CopyBlob(), nullptr) << c.name;

    store->SetBlob(damaged.data(), static_cast<std::int32_t>(damaged.size()));
    EXPECT_EQ(Copy(store), damaged) << c.name;
    EXPECT_EQ(store->Blob(), damaged);

    // A blob of no bytes is still a blob; null data empties the store.
    const std::size_t live = test_.memory().LiveBlocks();
    // The pointer decides, not the length: non-null data with length 0 counts as a blob, and its
    // copy is a real block that has to be freed.
    store->SetBlob(damaged.data(), 0);
    void* empty = store->CopyBlob();
    ASSERT_NE(empty, nullptr) << c.name;
    EXPECT_EQ(test_.memory().SizeOf(empty), 0);
    test_.memory().Free(empty);
    store->SetBlob(nullptr, 0);
    EXPECT_FALSE(store->HasBlob());
    // The count was taken while the store held nine bytes and is the same now that it is empty.
    // The store's own bytes are thus not among the service's blocks, and the freed copy left
    // nothing behind.
    EXPECT_EQ(test_.memory().LiveBlocks(), live);
  }
}

TEST_F(DocDataStoresTest, ACopyThatCannotBeAllocatedIsNull) {
  InterfacePtr<ISlugStore> store = Store(frame_, IID_IFRAMETAGDATA);
  const Bytes blob = {0, 0, 0, 0, 0, 0, 0, 1};
  store->SetBlob(blob.data(), 8);
  // With 0 the very next allocation fails; nullopt below lifts this again, before the store is
  // read.
  test_.memory().FailAllocations(0);
  EXPECT_EQ(store->CopyBlob(), nullptr);
  test_.memory().FailAllocations(std::nullopt);
  // A failed copy must leave the stored blob as it was.
  EXPECT_EQ(store->Blob(), blob);
}

TEST_F(DocDataStoresTest, ADirectWriteIsItsOwnUndoStepOutsideASequence) {
  const Bytes first = {1, 2, 3};
  const Bytes second = {4, 5};
  for (const StoreCase& c : kStores) {
    InterfacePtr<ISlugStore> store = Store(c.onItem ? frame_ : doc_.Workspace(), c.store);
    // Read anew for each store because a round does not end where it began: from depth 0, two
    // writes give 2, two undos and a redo leave 1, and the next store starts there.
    const std::size_t depth = db()->UndoDepth();
    store->SetBlob(first.data(), 3);
    store->SetBlob(second.data(), 2);
    EXPECT_EQ(db()->UndoDepth(), depth + 2) << c.name;
    EXPECT_TRUE(db()->IsModified());
    ASSERT_TRUE(db()->Undo());
    EXPECT_EQ(store->Blob(), first) << c.name;
    ASSERT_TRUE(db()->Undo());
    // Undoing the first write brings back the state without a blob, not a blob of no bytes.
    EXPECT_FALSE(store->HasBlob()) << c.name;
    ASSERT_TRUE(db()->Redo());
    EXPECT_EQ(store->Blob(), first) << c.name;
  }
}

TEST_F(DocDataStoresTest, WritesInsideASequenceJoinItsStepAndRollBackWithIt) {
  const Bytes kept = {7};
  InterfacePtr<ISlugStore> document = Store(doc_.Workspace(), IID_IDOCUMENTDISPLAYDATA);
  InterfacePtr<ISlugStore> item = Store(frame_, IID_IPAGEITEMDATASTORE);
  document->SetBlob(kept.data(), 1);
  item->SetBlob(kept.data(), 1);
  const std::size_t depth = db()->UndoDepth();

  const Bytes changed = {8, 9};
  {
    CmdUtils::SequenceContext sequence(PMString("change both"));
    document->SetBlob(changed.data(), 2);
    item->SetBlob(changed.data(), 2);
    // Going back to the old value midway must not confuse the step: Undo returns to the value from
    // before the sequence, not to the one before the last write.
    item->SetBlob(kept.data(), 1);
    item->SetBlob(changed.data(), 2);
  }
  // Read after the block because the sequence ends when its context is destroyed. Four writes to
  // two stores count as one step.
  EXPECT_EQ(db()->UndoDepth(), depth + 1);
  EXPECT_EQ(db()->GetUndoName().GetUtf8String(), "change both");
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(document->Blob(), kept);
  EXPECT_EQ(item->Blob(), kept);

  // A sequence that fails keeps nothing of what was written in it.
  {
    CmdUtils::SequenceContext sequence;
    document->SetBlob(changed.data(), 2);
    item->SetBlob(nullptr, 0);
    // The state holds when the context is destroyed, and kFailure then rolls back both writes,
    // including the clearing of the item's blob. The depth below equals the earlier one because
    // the Undo above took the first sequence's step off and this one adds none.
    sequence.SetState(kFailure);
  }
  EXPECT_EQ(document->Blob(), kept);
  EXPECT_EQ(item->Blob(), kept);
  EXPECT_EQ(db()->UndoDepth(), depth);
}

TEST_F(DocDataStoresTest, TheTagDisplaySwitchesAreKeptAsGivenAndUndo) {
  InterfacePtr<IDocumentDisplayData> display =
      InstantiateUID<IDocumentDisplayData>(doc_.Workspace());
  ASSERT_TRUE(display);
  // Values other than 0 and 1 show that the switches are stored as numbers and not reduced to true
  // or false.
  display->SetDataTagsDisplayed(1);
  display->SetDataTagsHilited(-2);
  display->SetChartTagsDisplayed(3);
  EXPECT_EQ(display->GetDataTagsDisplayed(), 1);
  EXPECT_EQ(display->GetDataTagsHilited(), -2);
  EXPECT_EQ(display->GetChartTagsDisplayed(), 3);
  // The setters ran outside a sequence, so one Undo takes back only the last of them: the chart
  // switch returns to 0 and the -2 set before it stays.
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(display->GetChartTagsDisplayed(), 0);
  EXPECT_EQ(display->GetDataTagsHilited(), -2);
}

// store is where the command must write on each item. untouched is another store on the same item
// that has to stay empty, which catches a command that writes to the wrong one.
struct CommandCase {
  const char* name;
  ClassID command;
  InterfaceID store;
  InterfaceID untouched;
};
const CommandCase kCommands[] = {
    {"Rastelmo", kFrameTagCmdBoss, IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE},
    {"Tallivo", kPageItemDataCmdBoss, IID_IPAGEITEMDATASTORE, IID_IFRAMETAGDATA},
};

TEST_F(DocDataStoresTest, TheSlugCommandsStoreTheirDatasNameAndOwnCopyOfTheBlob) {
  for (const CommandCase& c : kCommands) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(c.command));
    ASSERT_TRUE(command) << c.name;
    // Both commands carry their data under IID_IFRAMETAGDATA, even the one that writes to
    // IID_IPAGEITEMDATASTORE. The interface in c.store applies to the items, not to the command.
    InterfacePtr<IItemSlugData> data(command, IID_IFRAMETAGDATA);
    ASSERT_TRUE(data) << c.name;
    data->SetName(PMString(c.name));
    // The caller frees its block before the command runs: the data holds a copy.
    auto* block = static_cast<std::uint8_t*>(test_.memory().Allocate(3, false));
    std::memcpy(block, "\x01\x02\x03", 3);
    data->SetBlob(block, 3);
    test_.memory().Free(block);
    UIDList items(frame_);
    items.Append(other_.GetUID());
    command->SetItemList(items);

    EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess) << c.name;
    for (const UIDRef& item : {frame_, other_}) {
      InterfacePtr<IItemSlugData> store = ItemStore(item, c.store);
      EXPECT_EQ(store->GetName().GetUtf8String(), c.name);
      EXPECT_EQ(store->Blob(), (Bytes{1, 2, 3})) << c.name;
      EXPECT_FALSE(ItemStore(item, c.untouched)->HasBlob()) << c.name;
    }
    const auto& log = test_.session().Commands().CommandLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().commandClass, c.command);
    EXPECT_EQ(log.back().items.Length(), 2);

    // The command is one undo step.
    ASSERT_TRUE(db()->Undo());
    // The next round depends on this undo too: its untouched store is the one that this round has
    // just written.
    EXPECT_FALSE(ItemStore(frame_, c.store)->HasBlob()) << c.name;
    EXPECT_TRUE(ItemStore(other_, c.store)->GetName().empty()) << c.name;
  }
}

// Command data that was never given a blob means that the item's blob is left alone, not that it
// is cleared. The frame therefore starts with a real blob, which is compared after the command.
TEST_F(DocDataStoresTest, ACommandWithoutABlobSetsOnlyTheName) {
  doc_.SetItemSlug(frame_, {{host::testing::SlugTag("ZRKp"), {5}}});
  const Bytes blob = ItemStore(frame_, IID_IFRAMETAGDATA)->Blob();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kFrameTagCmdBoss));
  InterfacePtr<IItemSlugData>(command, IID_IFRAMETAGDATA)->SetName(PMString("frame 1"));
  command->SetItemList(UIDList(frame_));
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(ItemStore(frame_, IID_IFRAMETAGDATA)->GetName().GetUtf8String(), "frame 1");
  EXPECT_EQ(ItemStore(frame_, IID_IFRAMETAGDATA)->Blob(), blob);
}

TEST_F(DocDataStoresTest, ASlugCommandOnAnItemWithoutTheStoreFailsAndChangesNothing) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kFrameTagCmdBoss));
  InterfacePtr<IItemSlugData> data(command, IID_IFRAMETAGDATA);
  data->SetName(PMString("Rastelmo"));
  data->SetBlob("\x09", 1);
  // The frame stands before the page in the list, so its store would show a write if the command
  // kept its work up to the item that fails.
  UIDList items(frame_);
  items.Append(doc_.Page().GetUID());  // a page has no page-item stores
  command->SetItemList(items);
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
  EXPECT_FALSE(ItemStore(frame_, IID_IFRAMETAGDATA)->HasBlob());
  // Ends the operation in which the command failed; after it the global error code must read
  // success again.
  host::EndTopLevelOperation();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

}  // namespace
