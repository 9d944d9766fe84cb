/*
 * Follows fonts from lookup by name to their use in documents. The session's font manager finds
 * installed faces and measures text with them. A document keeps its own list of font families, and
 * text attributes refer to a family by its UID in that list plus a style name. The used font list
 * gathers from the stories and placed graphics which fonts a document needs. Several tests save
 * and reopen a document, to show that these references survive in the file.
 */
#include "host/layout/fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_model.h"

namespace {

class FontsTest : public ::testing::Test {
 protected:
  InterfacePtr<IFontMgr> Manager() {
    // Asked of the session on every call, so a test that takes the interface away sees the effect
    // at once.
    return InterfacePtr<IFontMgr>(GetExecutionContextSession(), IID_IFONTMGR);
  }
  InterfacePtr<IPMFont> Font(const char* name) {
    // The further arguments are the same in every lookup, so the name alone decides the result.
    return InterfacePtr<IPMFont>(Manager()->QueryFont(PMString(name), 0, 0x40000000, 0.7, 0));
  }

  host::testing::TestSession test_;
};

TEST_F(FontsTest, AFontIsFoundByFamilyFullOrPostScriptName) {
  struct Case {
    const char* name;
    const char* family;  // null: not found
    const char* style;
  };
  // A family name alone gives its "Regular" face or, as Times has none, its first face, "Roman".
  // Spelling and case must match, so "helvetica" finds nothing.
  const Case cases[] = {
      {"Helvetica", "Helvetica", "Regular"},  // the family's regular face
      {"Times", "Times", "Roman"},            // a family without one: its first face
      {"Helvetica Bold Oblique", "Helvetica", "Bold Oblique"},
      {"Times-BoldItalic", "Times", "Bold Italic"},
      {"Courier Bold", "Courier", "Bold"},
      {"helvetica", nullptr, nullptr},  // names are exact
      {"Futura", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    InterfacePtr<IPMFont> font = Font(c.name);
    if (!c.family) {
      EXPECT_FALSE(font) << c.name;
      // Goes on to the next name, since there is no font whose family and style could be compared.
      continue;
    }
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->GetFamilyName(), PMString(c.family)) << c.name;
    EXPECT_EQ(font->GetStyleName(), PMString(c.style)) << c.name;
  }

  // Every installed font answers its own three names.
  for (const InstalledFont& installed : host::InstalledFonts()) {
    for (const char* name : {installed.fullName, installed.postScriptName}) {
      InterfacePtr<IPMFont> font = Font(name);
      ASSERT_TRUE(font) << name;
      // Both names are compared whichever one was asked for, so either must lead to the same face.
      EXPECT_EQ(font->GetFullName(), PMString(installed.fullName)) << name;
      EXPECT_EQ(font->GetPostScriptName(), PMString(installed.postScriptName)) << name;
    }
  }
  // Looked up by the default name with no further arguments, so the manager's own default must be
  // an installed font.
  InterfacePtr<IPMFont> byDefault(Manager()->QueryFont(Manager()->GetDefaultFontName()));
  ASSERT_TRUE(byDefault);
  EXPECT_EQ(byDefault->GetFamilyName(), PMString("Times"));
}

TEST_F(FontsTest, FontsMeasureHalfTheirSizePerCharacter) {
  InterfacePtr<IPMFont> font = Font("Helvetica");
  ASSERT_TRUE(font);
  // The scale of the matrix is the point size. At 9 points a character is 4.5 wide, so four make
  // 18, and "a" with one surrogate pair counts as two and makes 9.
  InterfacePtr<IFontInstance> nine(font->QueryFontInstance(PMMatrix(9, 0, 0, 9, 0, 0)));
  ASSERT_TRUE(nine);
  EXPECT_EQ(nine->GetPointSize(), PMReal(9));
  EXPECT_EQ(nine->MeasureWidth(PMString("ABCD")), PMReal(18));
  EXPECT_EQ(nine->MeasureWidth(PMString()), PMReal(0));
  // A surrogate pair is one character.
  EXPECT_EQ(nine->MeasureWidth(PMString(std::u16string(u"a\U0001F600"))), PMReal(9));
  InterfacePtr<IFontInstance> eighteen(font->QueryFontInstance(PMMatrix(18, 0, 0, 18, 0, 0)));
  EXPECT_EQ(eighteen->GetAscent(), PMReal(18));
  // The descent is a fifth of the size, 18 / 5 = 3.6. That has no exact binary form, hence the
  // comparison with a tolerance.
  EXPECT_DOUBLE_EQ(eighteen->GetDescent().Value(), 3.6);
}

TEST_F(FontsTest, FontObjectsThatCannotBeMadeOrAMissingManagerGiveNoFont) {
  test_.session().SetCreateObjectFails(kFontBoss, true);
  EXPECT_FALSE(Font("Helvetica"));
  // Fonts must be creatable again here, because the next check calls a method on the font and
  // would otherwise go through a null pointer.
  test_.session().SetCreateObjectFails(kFontBoss, false);
  test_.session().SetCreateObjectFails(kFontInstanceBoss, true);
  EXPECT_FALSE(InterfacePtr<IFontInstance>(Font("Helvetica")->QueryFontInstance(PMMatrix())));
  // Comes last because Font() uses the manager without testing it, so no lookup is possible from
  // here on.
  HostObject::Of(GetExecutionContextSession())->SetInterfaceAbsent(IID_IFONTMGR, true);
  EXPECT_FALSE(Manager());
}

TEST_F(FontsTest, ADocumentKeepsTheFamiliesItNamesAndUndoesAnAddition) {
  host::testing::DocumentBuilder doc(1);
  doc.Clean();
  InterfacePtr<IDocFontMgr> group = InstantiateUID<IDocFontMgr>(doc.Workspace());
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->GetFontFamilies().empty());
  // Finding only looks and leaves the list as it is, whereas GetFontFamilyUID adds a family that
  // is not there yet. Asking it twice for Helvetica gives the same UID, not a second entry.
  EXPECT_EQ(group->FindFontFamilyUID(PMString("Helvetica")), kInvalidUID);

  const UID helvetica = group->GetFontFamilyUID(PMString("Helvetica"));
  ASSERT_NE(helvetica, kInvalidUID);
  EXPECT_EQ(group->GetFontFamilyUID(PMString("Helvetica")), helvetica);
  // A family the host lacks is kept all the same; an empty name is none.
  const UID missing = group->GetFontFamilyUID(PMString("Futura"));
  EXPECT_NE(missing, kInvalidUID);
  EXPECT_EQ(group->GetFontFamilyUID(PMString()), kInvalidUID);
  // Families are kept in the order they were added. The extra parentheses stop the macro from
  // splitting its arguments at the comma inside the braces.
  EXPECT_EQ(group->GetFontFamilies(), (std::vector<UID>{helvetica, missing}));
  EXPECT_EQ(InstantiateUID<IFontFamily>(doc.Ref(helvetica))->GetName(), PMString("Helvetica"));

  // Saved and opened again.
  host::DocumentList& docs = test_.session().Documents();
  const IDFile file = IDFile::FromUtf8("C:\\fonts.indd");
  // Saved before anything is undone, so the file holds both families. The undo steps further down
  // work on the original document.
  ASSERT_EQ(docs.SaveDocumentAs(doc.document(), file), kSuccess) << docs.LastError();
  IDocument* opened = docs.OpenDocument(file);
  ASSERT_NE(opened, nullptr) << docs.LastError();
  InterfacePtr<IDocFontMgr> reopened = InstantiateUID<IDocFontMgr>(opened->GetDocWorkSpace());
  // The family has the same UID after reopening, which lets stored references to it stay valid.
  EXPECT_EQ(reopened->FindFontFamilyUID(PMString("Futura")), missing);

  // Each addition is an undo step of its own outside a command.
  ASSERT_TRUE(doc.database()->Undo());
  // Undo goes backwards, so Futura leaves first and its UID becomes invalid. The second undo
  // removes Helvetica and empties the list.
  EXPECT_EQ(group->FindFontFamilyUID(PMString("Futura")), kInvalidUID);
  EXPECT_FALSE(doc.database()->IsValidUID(missing));
  ASSERT_TRUE(doc.database()->Undo());
  EXPECT_TRUE(group->GetFontFamilies().empty());
}

TEST_F(FontsTest, AFontsFamilyAndStyleAreTextAttributesThatRunsKeep) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef story = doc.AddStory(u"Some text\r");
  InterfacePtr<IPMFont> font = Font("Helvetica Bold");
  // The attribute stores a UID and not a name, so the family has to be in the document's list
  // before the attribute can be set.
  const UID family =
      InstantiateUID<IDocFontMgr>(doc.Workspace())->GetFontFamilyUID(font->GetFamilyName());
  InterfacePtr<ITextAttrUID> familyAttr(
      CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss, IID_ITEXTATTRUID));
  InterfacePtr<ITextAttrFontStyle> styleAttr(
      CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE));
  ASSERT_TRUE(familyAttr && styleAttr);
  familyAttr->SetUIDData(family);
  styleAttr->SetFontStyle(font->GetStyleName());
  AttributeBossList attributes;
  attributes.ApplyAttribute(familyAttr);
  attributes.ApplyAttribute(styleAttr);
  InterfacePtr<ITextModelCmds> commands = InstantiateUID<ITextModelCmds>(story);
  // Covers the four characters from position 0, the word "Some", and applies both attributes in
  // one command.
  InterfacePtr<ICommand> apply(commands->ApplyCmd(0, 4, attributes, kCharAttrStrandBoss));
  ASSERT_EQ(CmdUtils::ProcessCommand(apply), kSuccess);

  // Saved and opened again, the run still names the family and the style.
  host::DocumentList& docs = test_.session().Documents();
  const IDFile file = IDFile::FromUtf8("C:\font-attributes.indd");
  ASSERT_EQ(docs.SaveDocumentAs(doc.document(), file), kSuccess) << docs.LastError();
  IDocument* opened = docs.OpenDocument(file);
  ASSERT_NE(opened, nullptr) << docs.LastError();
  // The story keeps its UID in the file, so the old UID together with the new document's database
  // finds the reopened story.
  InterfacePtr<ITextModel> model =
      InstantiateUID<ITextModel>(UIDRef(opened->GetDocumentDataBase(), story.GetUID()));
  InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  std::int32_t toEnd = 0;
  // Position 2 lies inside the run from 0 to 4, so 4 - 2 = 2 characters remain to its end, which
  // is the value checked last.
  const AttributeBossList overrides = strand->GetLocalOverrides(2, &toEnd);
  InterfacePtr<ITextAttrUID> keptFamily(
      static_cast<ITextAttrUID*>(overrides.QueryByClassID(kTextAttrFontUIDBoss, IID_ITEXTATTRUID)));
  InterfacePtr<ITextAttrFontStyle> keptStyle(static_cast<ITextAttrFontStyle*>(
      overrides.QueryByClassID(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE)));
  ASSERT_TRUE(keptFamily && keptStyle);
  EXPECT_EQ(keptFamily->GetUIDData(), family);
  EXPECT_EQ(keptStyle->GetFontStyle(), PMString("Bold"));
  EXPECT_EQ(toEnd, 2);
}

TEST_F(FontsTest, TheUsedFontListGivesTheStoriesFontsAndThePlacedGraphicsFontNames) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef first = doc.AddStory(u"Bold roman plain futura\r");
  const UIDRef second = doc.AddStory(u"Courier here\rand bold again\r");
  // The ranges are start and length: 0, 4 is "Bold", 5, 5 is "roman" and 17, 6 is "futura".
  doc.ApplyFont(first, 0, 4, "Helvetica", "Bold", kCharAttrStrandBoss);
  doc.ApplyFont(first, 5, 5, "Times", "", kCharAttrStrandBoss);    // the family's first face
  doc.ApplyFont(first, 17, 6, "Futura", "", kCharAttrStrandBoss);  // a family the host lacks
  // Set on the whole first paragraph, 12 characters and its return. The character run on "here"
  // then names Courier without a style and takes Bold from the paragraph, so it adds no new entry.
  doc.ApplyFont(second, 0, 13, "Courier", "Bold", kParaAttrStrandBoss);
  doc.ApplyFont(second, 8, 4, "Courier", "", kCharAttrStrandBoss);         // the paragraph's style
  doc.ApplyFont(second, 13, 4, "Helvetica", "Bold", kCharAttrStrandBoss);  // listed once
  const UIDRef eps = doc.AddFrame(PMRect(0, 0, 50, 50));
  const UIDRef pdf = doc.AddFrame(PMRect(60, 0, 110, 50));
  // Futura-Book is named by both frames but listed once, at its first place. Garamond is added
  // with a null frame and does not appear in the list at all.
  doc.AddPlacedFonts(&eps, {"Helvetica-Bold", "Futura-Book"});
  doc.AddPlacedFonts(&pdf, {"Courier", "Futura-Book", "Times Roman", "Helvetica"});
  doc.AddPlacedFonts(nullptr, {"Garamond"});

  InterfacePtr<IUsedFontList> used(doc.document(), IID_IUSEDFONTLIST);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->GetFontCount(), 0);  // nothing before the first update
  EXPECT_EQ(used->GetPlacedFontCount(), 0);
  used->Update();
  EXPECT_EQ(used->GetUpdateCount(), 1);

  InterfacePtr<IDocFontMgr> group = InstantiateUID<IDocFontMgr>(doc.Workspace());
  // From here on Font means this struct and hides the fixture's lookup function of that name.
  struct Font {
    const char* family;
    const char* style;
  };
  // The order is that of first use, through the first story and then the second. A run without a
  // style gets the family's first face, Roman for Times, and Regular for Futura, which is not
  // installed.
  const Font fonts[] = {
      {"Helvetica", "Bold"}, {"Times", "Roman"}, {"Futura", "Regular"}, {"Courier", "Bold"}};
  ASSERT_EQ(used->GetFontCount(), static_cast<std::int32_t>(std::size(fonts)));
  for (std::int32_t n = 0; n < used->GetFontCount(); ++n) {
    const UsedFont font = used->GetNthFont(n);
    EXPECT_EQ(font.familyName, PMString(fonts[n].family)) << n;
    EXPECT_EQ(font.styleName, PMString(fonts[n].style)) << n;
    EXPECT_EQ(font.familyUID, group->FindFontFamilyUID(PMString(fonts[n].family))) << n;
  }
  // With four fonts, index 4 is just past the end and gives an empty entry instead of an error.
  EXPECT_EQ(used->GetNthFont(4), UsedFont{});

  struct Placed {
    const char* name;
    std::int32_t missing;
  };
  // Only Futura-Book is flagged, as it is the one name here that no installed font answers.
  const Placed placed[] = {{"Helvetica-Bold", 0},
                           {"Futura-Book", 1},
                           {"Courier", 0},
                           {"Times Roman", 0},
                           {"Helvetica", 0}};
  ASSERT_EQ(used->GetPlacedFontCount(), static_cast<std::int32_t>(std::size(placed)));
  for (std::int32_t n = 0; n < used->GetPlacedFontCount(); ++n) {
    EXPECT_EQ(used->GetNthPlacedFontName(n), PMString(placed[n].name)) << n;
    EXPECT_EQ(used->IsNthPlacedFontMissing(n), placed[n].missing) << n;
  }
  // Indices before or past the list are allowed: they give an empty name and count as not missing.
  EXPECT_EQ(used->GetNthPlacedFontName(-1), PMString());
  EXPECT_EQ(used->IsNthPlacedFontMissing(9), 0);

  // An update follows the document: the deleted frame's fonts go.
  InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
  // Removes the frame that named Courier, Times Roman and Helvetica. Futura-Book stays because the
  // other frame names it too, so after the update two names are left.
  remove->SetItemList(UIDList(pdf));
  ASSERT_EQ(CmdUtils::ProcessCommand(remove), kSuccess);
  used->Update();
  EXPECT_EQ(used->GetPlacedFontCount(), 2);
}

}  // namespace
