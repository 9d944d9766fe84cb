#include "host/layout/clipboard.h"

#include <gtest/gtest.h>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "platform/system.h"

namespace {

// A format another program puts on the system clipboard: its block's first byte is the width
// of the frame it stands for, 0 a block that cannot be read.
constexpr PMFlavor kTestFormat = 0xC0F0;
bool ReadTestFormat(const std::vector<std::uint8_t>& block, const UIDRef& layer, UIDList& items) {
  if (block.empty() || block[0] == 0) return false;
  items.Append(PageItemUtils::NewPageItem(layer, kSplineItemBoss, PMRect(0, 0, block[0], 10)));
  return true;
}
const host::ClipboardReaderRegistrar gTestReader(kTestFormat, &ReadTestFormat);

class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() : doc_(1) {
    frame_ = doc_.AddFrame(PMRect(100, 200, 300, 400));
    image_ = doc_.AddContent(frame_, PMRect(10, 10, 60, 60));
    empty_ = doc_.AddFrame(PMRect(0, 0, 50, 50));
    doc_.Clean();
  }

  InterfacePtr<IClipboardController> Controller() {
    return InterfacePtr<IClipboardController>(GetExecutionContextSession(),
                                              IID_ICLIPBOARDCONTROLLER);
  }
  InterfacePtr<IPageItemScrapData> Scrap() {
    InterfacePtr<IPMUnknown> data(Controller()->QueryClipboardData());
    return InterfacePtr<IPageItemScrapData>(data, IID_IPAGEITEMSCRAPDATA);
  }
  // Puts a block of the format on the system clipboard, as another program would.
  void PutOnSystemClipboard(PMFlavor format, std::vector<std::uint8_t> block) {
    ASSERT_TRUE(platform::OpenClipboard());
    platform::EmptyClipboard();
    platform::SetClipboardData(format, std::move(block));
    platform::CloseClipboard();
    Controller()->SetSystemClipboardChanged(1);
  }
  // Command 0x0F07 for the scrap's items into the target: its result list, empty on failure.
  UIDList Paste(const UIDRef& target) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPasteCmdBoss));
    InterfacePtr<IPasteCmdData> data(command, IID_IPASTECMDDATA);
    data->Set(command, Scrap()->GetItemList(), target);
    data->SetOrigin(Scrap()->GetOrigin());
    data->SetLayerName(Scrap()->GetLayerName());
    last_ = data;
    if (CmdUtils::ProcessCommand(command) != kSuccess) {
      test_.session().Commands().SetGlobalErrorCode(kSuccess);
      return UIDList();
    }
    return command->GetItemList();
  }
  std::vector<UID> Children(const UIDRef& item) {
    return InstantiateUID<IHierarchy>(item)->GetChildren();
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
  UIDRef frame_, image_, empty_;
  InterfacePtr<IPasteCmdData> last_;
};

TEST_F(ClipboardTest, CopyingPutsCopiesInAScrapOfItsOwnAndTakesTheSystemClipboard) {
  platform::SetClipboardText8("someone else's");
  EXPECT_FALSE(Controller()->CanPaste());
  EXPECT_EQ(Controller()->QueryClipboardData(), nullptr);

  ASSERT_EQ(Controller()->CopyPageItems(UIDList(frame_)), kSuccess);
  EXPECT_TRUE(Controller()->CanPaste());
  InterfacePtr<IPMUnknown> data(Controller()->QueryClipboardData());
  InterfacePtr<IDataExchangeHandler> handler(data, IID_IDATAEXCHANGEHANDLER);
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->GetFlavor(), kPageItemFlavor);
  EXPECT_FALSE(handler->IsEmpty());
  InterfacePtr<IPageItemScrapData> scrap(data, IID_IPAGEITEMSCRAPDATA);
  ASSERT_TRUE(scrap);
  const UIDList items = scrap->GetItemList();
  ASSERT_EQ(items.Length(), 1);
  EXPECT_NE(items.GetDataBase(), doc_.database());
  EXPECT_EQ(items.GetDataBase()->GetClass(items.At(0)), kSplineItemBoss);
  EXPECT_EQ(Children(scrap->GetRootNode()), items.UIDs());
  EXPECT_EQ(Children(items.GetRef(0)).size(), 1u);  // the image came along
  EXPECT_EQ(scrap->GetOrigin(), PMPoint(100, 200));
  EXPECT_EQ(scrap->GetLayerName(), PMString("Layer 1"));
  EXPECT_FALSE(items.GetDataBase()->CanUndo());
  EXPECT_FALSE(doc_.database()->CanUndo());

  EXPECT_TRUE(platform::IsClipboardFormatAvailable(kPageItemFlavor));
  EXPECT_FALSE(platform::IsClipboardFormatAvailable(platform::kClipboardText8));

  // Nothing to copy keeps what the clipboard holds.
  EXPECT_EQ(Controller()->CopyPageItems(UIDList(doc_.database())), kFailure);
  EXPECT_EQ(Scrap()->GetItemList(), items);
}

TEST_F(ClipboardTest, AFailedSequenceDoesNotReachTheScrap) {
  {
    CmdUtils::SequenceContext sequence;
    ASSERT_EQ(Controller()->CopyPageItems(UIDList(frame_)), kSuccess);
    sequence.SetState(kFailure);
  }
  ASSERT_TRUE(Scrap());
  const UIDList items = Scrap()->GetItemList();
  ASSERT_EQ(items.Length(), 1);
  EXPECT_TRUE(items.GetDataBase()->IsValidUID(items.At(0)));
}

TEST_F(ClipboardTest, PastingCopiesTheScrapIntoItsTargetAndUndoes) {
  ASSERT_EQ(Controller()->CopyPageItems(UIDList(image_)), kSuccess);
  const UIDList pasted = Paste(empty_);
  ASSERT_EQ(pasted.Length(), 1);
  EXPECT_EQ(pasted.GetDataBase(), doc_.database());
  EXPECT_EQ(Children(empty_), pasted.UIDs());
  EXPECT_EQ(doc_.database()->GetClass(pasted.At(0)), kContentItemBoss);
  EXPECT_EQ(last_->GetOrigin(), PMPoint(110, 210));
  EXPECT_FALSE(last_->GetRanInCopyBracket());
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().commandClass, kPasteCmdBoss);

  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_TRUE(Children(empty_).empty());
  EXPECT_FALSE(doc_.database()->IsValidUID(pasted.At(0)));
  // The scrap keeps its items for the next paste.
  EXPECT_EQ(Scrap()->GetItemList().Length(), 1);
}

TEST_F(ClipboardTest, AGraphicPastedIntoAFrameTakesThePlaceOfItsGraphic) {
  const UIDRef other = doc_.AddFrame(PMRect(400, 400, 500, 500));
  const UIDRef otherImage = doc_.AddContent(other, PMRect(0, 0, 20, 20));
  doc_.Clean();
  ASSERT_EQ(Controller()->CopyPageItems(UIDList(otherImage)), kSuccess);
  const UIDList pasted = Paste(frame_);
  ASSERT_EQ(pasted.Length(), 1);
  EXPECT_EQ(Children(frame_), pasted.UIDs());
  EXPECT_FALSE(doc_.database()->IsValidUID(image_.GetUID()));
  // One step undoes both.
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Children(frame_), std::vector<UID>{image_.GetUID()});
  EXPECT_FALSE(doc_.database()->CanUndo());
}

TEST_F(ClipboardTest, APasteIntoATargetThatCannotHoldTheItemsPastesNothing) {
  ASSERT_EQ(Controller()->CopyPageItems(UIDList(frame_)), kSuccess);
  // A frame takes no frame as its content; nothing and no item list paste nothing either.
  EXPECT_TRUE(Paste(empty_).IsEmpty());
  EXPECT_TRUE(Paste(UIDRef()).IsEmpty());
  EXPECT_TRUE(Children(empty_).empty());
  EXPECT_FALSE(doc_.database()->CanUndo());

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPasteCmdBoss));
  InterfacePtr<IPasteCmdData>(command, IID_IPASTECMDDATA)->Set(command, UIDList(), empty_);
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kFailure);
  test_.session().Commands().SetGlobalErrorCode(kSuccess);

  // Onto a spread layer it goes, inside a copy bracket for its databases.
  InterfacePtr<ICrossDatabaseCopy> bracket(GetExecutionContextSession(), IID_ICROSSDATABASECOPY);
  ASSERT_TRUE(bracket);
  bracket->Begin(Scrap()->GetItemList().GetDataBase(), doc_.database());
  const UIDList pasted = Paste(doc_.SpreadLayer());
  bracket->End();
  EXPECT_EQ(bracket->GetDepth(), 0);
  ASSERT_EQ(pasted.Length(), 1);
  EXPECT_TRUE(last_->GetRanInCopyBracket());
  EXPECT_EQ(Children(doc_.SpreadLayer()).back(), pasted.At(0));
}

TEST_F(ClipboardTest, ATextFrameTakesACopyOfItsStoryThroughTheScrap) {
  const UIDRef text = doc_.AddTextFrame(PMRect(0, 300, 200, 400), u"Copied words");
  doc_.Clean();
  ASSERT_EQ(Controller()->CopyPageItems(UIDList(text)), kSuccess);
  const UIDRef scrapFrame = Scrap()->GetItemList().GetRef(0);
  EXPECT_TRUE(TextFrameUtils::IsTextFrame(scrapFrame));
  const UIDList pasted = Paste(doc_.SpreadLayer());
  ASSERT_EQ(pasted.Length(), 1);
  const UIDRef copy = pasted.GetRef(0);
  ASSERT_TRUE(TextFrameUtils::IsTextFrame(copy));
  const UIDRef story = doc_.StoryOf(copy);
  ASSERT_TRUE(story.IsValid());
  EXPECT_NE(story, doc_.StoryOf(text));
  EXPECT_EQ(story.GetDataBase(), doc_.database());
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  EXPECT_EQ(model->GetText(), u"Copied words\r");
}

TEST_F(ClipboardTest, AChangedSystemClipboardIsTakenInByItsReader) {
  ASSERT_EQ(Controller()->CopyPageItems(UIDList(frame_)), kSuccess);
  // Told of a change while the host still holds the system clipboard: the scrap stays.
  Controller()->SetSystemClipboardChanged(1);
  EXPECT_EQ(Controller()->PrepareForPaste(), kSuccess);
  EXPECT_FALSE(Controller()->IsSystemClipboardChanged());
  EXPECT_EQ(Scrap()->GetOrigin(), PMPoint(100, 200));

  PutOnSystemClipboard(kTestFormat, {40});
  EXPECT_TRUE(Controller()->CanPaste());
  EXPECT_EQ(Controller()->PrepareForPaste(), kSuccess);
  ASSERT_TRUE(Scrap());
  const UIDList items = Scrap()->GetItemList();
  ASSERT_EQ(items.Length(), 1);
  EXPECT_EQ(InstantiateUID<IGeometry>(items.GetRef(0))->GetPathBoundingBox(), PMRect(0, 0, 40, 10));
  // Taken once: a second preparation changes nothing.
  EXPECT_EQ(Controller()->PrepareForPaste(), kSuccess);
  EXPECT_EQ(Scrap()->GetItemList(), items);
}

TEST_F(ClipboardTest, WhatNoReaderTakesLeavesNothingToPaste) {
  ASSERT_EQ(Controller()->CopyPageItems(UIDList(frame_)), kSuccess);
  platform::SetClipboardText8("text");
  Controller()->SetSystemClipboardChanged(1);
  EXPECT_TRUE(Controller()->CanPaste());  // the scrap is still there until it is taken in
  EXPECT_EQ(Controller()->PrepareForPaste(), kSuccess);
  EXPECT_FALSE(Controller()->CanPaste());
  EXPECT_EQ(Controller()->QueryClipboardData(), nullptr);

  // A block its reader cannot read, or a clipboard that cannot be opened, fails.
  PutOnSystemClipboard(kTestFormat, {0});
  EXPECT_EQ(Controller()->PrepareForPaste(), kFailure);
  EXPECT_EQ(Controller()->QueryClipboardData(), nullptr);
  PutOnSystemClipboard(kTestFormat, {30});
  platform::SetClipboardAvailable(false);
  EXPECT_EQ(Controller()->PrepareForPaste(), kFailure);
  platform::SetClipboardAvailable(true);
  EXPECT_FALSE(Controller()->CanPaste());

  HostObject::Of(GetExecutionContextSession())->SetInterfaceAbsent(IID_ICLIPBOARDCONTROLLER, true);
  EXPECT_FALSE(Controller());
}

}  // namespace
