#include "host/doc/graphic_attributes.h"

#include <gtest/gtest.h>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

constexpr ClassID kDashedStroke{0x5A38};

class DocGraphicAttributesTest : public ::testing::Test {
 protected:
  const GraphicAttributes& Of(const UIDRef& item) {
    held_ = InstantiateUID<IGraphicAttributes>(item);
    return held_->Get();
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{1};
  InterfacePtr<IGraphicAttributes> held_;
};

TEST_F(DocGraphicAttributesTest, ANewDocumentHasItsSwatchesByName) {
  Utils<ISwatchUtils> swatches;
  const UID black = swatches->GetSwatchUID("Black", doc_.database());
  ASSERT_NE(black, kInvalidUID);
  EXPECT_EQ(InstantiateUID<ISwatchInfo>(doc_.Ref(black))->GetName().GetUtf8String(), "Black");
  for (const char* name : {"None", "Registration", "Paper", "Cyan", "Magenta", "Yellow"})
    EXPECT_NE(swatches->GetSwatchUID(name, doc_.database()), kInvalidUID) << name;
  EXPECT_EQ(swatches->GetSwatchUID("black", doc_.database()), kInvalidUID);
  EXPECT_EQ(swatches->GetSwatchUID("Black", nullptr), kInvalidUID);
  // A frame starts without colours, at full tints and without stroke.
  EXPECT_EQ(Of(doc_.AddFrame(PMRect(0, 0, 10, 10))), GraphicAttributes());
}

TEST_F(DocGraphicAttributesTest, TheHelperAppliesWhatItCollectedInOneCommandAndOneUndoStep) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  doc_.Clean();
  const auto& log = test_.session().Commands().CommandLog();
  {
    SnpGraphicHelper helper(frame);
    const UID magenta = helper.GetNamedSwatch("Magenta", doc_.database());
    helper.AddFillColor(magenta);
    helper.AddStrokeColor(magenta);
    helper.AddStrokeWeight(5);
    helper.AddStrokeType(kDashedStroke);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Of(frame), GraphicAttributes());  // nothing changes before applying
    EXPECT_EQ(helper.ApplyAttributes(), kSuccess);
    EXPECT_EQ(helper.ApplyAttributes(), kSuccess);  // nothing left to apply
    const GraphicAttributes& applied = Of(frame);
    EXPECT_EQ(applied.fillColor, magenta);
    EXPECT_EQ(applied.strokeColor, magenta);
    EXPECT_EQ(applied.strokeWeight, PMReal(5));
    EXPECT_EQ(applied.strokeType, kDashedStroke);
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].commandClass, kApplyGraphicAttributesCmdBoss);
  EXPECT_EQ(InstantiateUID<IGeometry>(frame)->GetStrokeBoundingBox(),
            PMRect(-2.5, -2.5, 102.5, 102.5));
  EXPECT_EQ(doc_.database()->UndoDepth(), 1u);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Of(frame), GraphicAttributes());

  // A helper destroyed before applying changes nothing.
  {
    SnpGraphicHelper helper(frame);
    helper.AddStrokeWeight(3);
  }
  EXPECT_EQ(Of(frame).strokeWeight, PMReal(0));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(DocGraphicAttributesTest, TintsComeFromTheUtilityAndWhatCannotBeMadeIsLeftOut) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  Utils<IGraphicAttributeUtils> utils;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyGraphicAttributesCmdBoss));
  InterfacePtr<IGraphicAttributeList> list(command, IID_IGRAPHICATTRIBUTELIST);
  list->AddAttribute(InterfacePtr<IPMUnknown>(utils->CreateFillTintAttribute(20)));
  list->AddAttribute(InterfacePtr<IPMUnknown>(utils->CreateStrokeTintAttribute(40)));
  test_.session().SetCreateObjectFails(kStrokeWeightAttrBoss, true);
  EXPECT_EQ(utils->CreateStrokeWeightAttribute(1), nullptr);
  list->AddAttribute(nullptr);
  EXPECT_EQ(list->GetAttributeCount(), 2);
  command->SetItemList(UIDList(frame));
  EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  EXPECT_EQ(Of(frame).fillTint, PMReal(20));
  EXPECT_EQ(Of(frame).strokeTint, PMReal(40));

  // A group has no graphic attributes: the command fails and changes nothing.
  InterfacePtr<ICommand> onGroup(CmdUtils::CreateCommand(kApplyGraphicAttributesCmdBoss));
  InterfacePtr<IGraphicAttributeList>(onGroup, IID_IGRAPHICATTRIBUTELIST)
      ->AddAttribute(InterfacePtr<IPMUnknown>(utils->CreateFillTintAttribute(50)));
  UIDList items(frame);
  items.Append(doc_.AddGroup(PMRect(0, 0, 1, 1)).GetUID());
  onGroup->SetItemList(items);
  EXPECT_NE(CmdUtils::ProcessCommand(onGroup), kSuccess);
  EXPECT_EQ(Of(frame).fillTint, PMReal(20));
}

}  // namespace
