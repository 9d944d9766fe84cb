/*
 * Checks a document's swatches and the way graphic attributes reach a page item. Attributes are
 * objects of their own that are collected in a list on a command, and items change only when that
 * command is processed. SnpGraphicHelper wraps these steps for one item, while the tint test takes
 * them by hand. Colours are passed as swatch UIDs, found by name or newly made. Changes are undo
 * steps, and refused or failed calls must leave swatches and items as they were.
 */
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

// The tests need only that this same ID comes back as the stroke type.
constexpr ClassID kDashedStroke{0x5A38};

class DocGraphicAttributesTest : public ::testing::Test {
 protected:
  // The reference points into the object that held_ keeps alive. The next call replaces held_, so
  // a result must not be used after a second call.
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
  // Names are matched with their case, and a null database gives kInvalidUID just like an unknown
  // name.
  EXPECT_EQ(swatches->GetSwatchUID("black", doc_.database()), kInvalidUID);
  EXPECT_EQ(swatches->GetSwatchUID("Black", nullptr), kInvalidUID);
  // A frame starts without colours, at full tints and without stroke.
  EXPECT_EQ(Of(doc_.AddFrame(PMRect(0, 0, 10, 10))), GraphicAttributes());
  // The four figures are cyan, magenta, yellow and black in percent. None and Paper both have 0
  // throughout, so only the kind of colour tells them apart.
  const struct {
    const char* name;
    SwatchColor color;
  } colours[] = {
      {"None", {SwatchColor::kNoColor, {0, 0, 0, 0}}},
      {"Registration", {SwatchColor::kRegistration, {100, 100, 100, 100}}},
      {"Paper", {SwatchColor::kProcess, {0, 0, 0, 0}}},
      {"Black", {SwatchColor::kProcess, {0, 0, 0, 100}}},
      {"Cyan", {SwatchColor::kProcess, {100, 0, 0, 0}}},
      {"Magenta", {SwatchColor::kProcess, {0, 100, 0, 0}}},
      {"Yellow", {SwatchColor::kProcess, {0, 0, 100, 0}}},
  };
  for (const auto& c : colours) {
    SCOPED_TRACE(c.name);
    InterfacePtr<ISwatchColor> color =
        InstantiateUID<ISwatchColor>(doc_.Ref(swatches->GetSwatchUID(c.name, doc_.database())));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->GetColor(), c.color);
  }
}

TEST_F(DocGraphicAttributesTest, ANewProcessSwatchJoinsTheListAndUndoesWithItsStep) {
  Utils<ISwatchUtils> swatches;
  InterfacePtr<ISwatchList> list = InstantiateUID<ISwatchList>(doc_.Workspace());
  // Kept as a copy, so the list can be compared with its starting state after the undos.
  const std::vector<UID> before = list->GetSwatches();
  doc_.Clean();
  const UID tag =
      swatches->CreateProcessCMYKSwatch("C=0 M=100 Y=0 K=0", 0, 100, 0, 0, doc_.database());
  ASSERT_NE(tag, kInvalidUID);
  EXPECT_EQ(list->GetSwatches().size(), before.size() + 1);
  // A new swatch goes to the end of the list, behind those the document started with.
  EXPECT_EQ(list->GetSwatches().back(), tag);
  EXPECT_EQ(swatches->GetSwatchUID("C=0 M=100 Y=0 K=0", doc_.database()), tag);
  EXPECT_EQ(InstantiateUID<ISwatchColor>(doc_.Ref(tag))->GetColor(),
            (SwatchColor{SwatchColor::kProcess, {0, 100, 0, 0}}));
  EXPECT_TRUE(doc_.database()->IsModified());

  // Refused, changing nothing: a name the document has, an empty name, a value outside 0 to
  // 100, no database.
  const struct {
    const char* what;
    PMString name;
    PMReal cyan, black;
    IDataBase* database;
  } refused[] = {
      {"a name taken", "Magenta", 0, 0, doc_.database()},
      {"its own name again", "C=0 M=100 Y=0 K=0", 0, 0, doc_.database()},
      {"an empty name", "", 0, 0, doc_.database()},
      {"a negative value", "a", -0.5, 0, doc_.database()},
      {"a value above 100", "b", 0, 100.5, doc_.database()},
      {"no database", "c", 0, 0, nullptr},
  };
  // The size stays at one above the start, for the swatch made earlier, so a refusal that still
  // left an entry in the list would show.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(swatches->CreateProcessCMYKSwatch(r.name, r.cyan, 0, 0, r.black, r.database),
              kInvalidUID);
    EXPECT_EQ(list->GetSwatches().size(), before.size() + 1);
  }
  // The upper limit belongs to the range: 100 is accepted for all four figures at once, while
  // 100.5 was refused above.
  EXPECT_NE(swatches->CreateProcessCMYKSwatch("Full", 100, 100, 100, 100, doc_.database()),
            kInvalidUID);

  // Two swatches were made, so there are two steps: the first Undo removes "Full" and the second
  // the magenta one. Had a refused call added a step, these two would not reach the starting list.
  ASSERT_TRUE(doc_.database()->Undo());
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(list->GetSwatches(), before);
  EXPECT_EQ(swatches->GetSwatchUID("C=0 M=100 Y=0 K=0", doc_.database()), kInvalidUID);
  // Undo removes the swatch object as well, not just its entry in the list.
  EXPECT_FALSE(doc_.database()->IsValidUID(tag));
}

TEST_F(DocGraphicAttributesTest, TheHelperAppliesWhatItCollectedInOneCommandAndOneUndoStep) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  doc_.Clean();
  // A reference to the session's own log, so later checks see the commands that have run since.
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
    // Applying uses up what was collected. The second call succeeds without running a command, as
    // the log size of 1 shows below.
    EXPECT_EQ(helper.ApplyAttributes(), kSuccess);  // nothing left to apply
    const GraphicAttributes& applied = Of(frame);
    EXPECT_EQ(applied.fillColor, magenta);
    EXPECT_EQ(applied.strokeColor, magenta);
    EXPECT_EQ(applied.strokeWeight, PMReal(5));
    EXPECT_EQ(applied.strokeType, kDashedStroke);
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].commandClass, kApplyGraphicAttributesCmdBoss);
  // The stroke lies centred on the frame's edge: a weight of 5 adds 2.5 on each side, so 0 to 100
  // becomes -2.5 to 102.5.
  EXPECT_EQ(InstantiateUID<IGeometry>(frame)->GetStrokeBoundingBox(),
            PMRect(-2.5, -2.5, 102.5, 102.5));
  // Four attributes went into the command, yet a single Undo must take the frame back to its
  // initial state.
  EXPECT_EQ(doc_.database()->UndoDepth(), 1u);
  ASSERT_TRUE(doc_.database()->Undo());
  EXPECT_EQ(Of(frame), GraphicAttributes());

  // A helper destroyed before applying changes nothing.
  {
    SnpGraphicHelper helper(frame);
    helper.AddStrokeWeight(3);
  }
  EXPECT_EQ(Of(frame).strokeWeight, PMReal(0));
  // The log still holds only the first helper's command, so destroying a helper does not apply
  // what it collected.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(DocGraphicAttributesTest, TintsComeFromTheUtilityAndWhatCannotBeMadeIsLeftOut) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 100, 100));
  Utils<IGraphicAttributeUtils> utils;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyGraphicAttributesCmdBoss));
  InterfacePtr<IGraphicAttributeList> list(command, IID_IGRAPHICATTRIBUTELIST);
  // The temporary pointer lets go of the attribute at the end of the statement, so the list has to
  // keep it alive until the command runs.
  list->AddAttribute(InterfacePtr<IPMUnknown>(utils->CreateFillTintAttribute(20)));
  list->AddAttribute(InterfacePtr<IPMUnknown>(utils->CreateStrokeTintAttribute(40)));
  // From here the session cannot create this kind of object, and the utility returns null. The
  // list ignores a null attribute, so the count below stays at the two tints and the command still
  // succeeds.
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
  // The tint is still 20 from the first command and not 50, although the frame stands before the
  // group in the item list: one unsuitable item undoes the whole command.
  EXPECT_EQ(Of(frame).fillTint, PMReal(20));
}

}  // namespace
