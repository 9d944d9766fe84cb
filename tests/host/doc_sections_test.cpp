#include "host/doc/sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

PageSectionSettings Settings(const char* prefix, const char* marker, PageNumberStyle style,
                             std::int32_t start) {
  return PageSectionSettings{PMString(prefix), PMString(marker), style, start};
}

class DocSectionsTest : public ::testing::Test {
 protected:
  InterfacePtr<IPageList> Pages() const {
    return InterfacePtr<IPageList>(document(), IID_IPAGELIST);
  }
  InterfacePtr<ISectionList> Sections() const {
    return InterfacePtr<ISectionList>(document(), IID_ISECTIONLIST);
  }
  IDocument* document() const { return doc_.document(); }
  UID Page(std::int32_t index) const { return Pages()->GetNthPageUID(index); }

  ErrorCode Start(std::int32_t page, const PageSectionSettings& settings) {
    InterfacePtr<ICommand> command(SectionUtils::NewSectionCmd(doc_.Root(), Page(page), settings));
    return CmdUtils::ProcessCommand(command.get());
  }
  // Every page's name, as the page string gives it whatever its flags.
  std::string Names() const {
    std::string names;
    for (std::int32_t i = 0; i < Pages()->GetPageCount(); ++i) {
      PMString name("stale");
      Pages()->GetPageString(Page(i), &name, i % 2 == 0, false, i % 3 == 0);
      names += (i ? " " : "") + name.GetUtf8String();
    }
    return names;
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{6};
};

TEST_F(DocSectionsTest, EveryDocumentHasAPlainArabicSectionAtItsFirstPage) {
  const std::vector<PageSection> sections = Sections()->GetSections();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].firstPage, Page(0));
  EXPECT_EQ(sections[0].settings, PageSectionSettings{});
  EXPECT_EQ(Names(), "1 2 3 4 5 6");
  PageSection holding;
  EXPECT_EQ(Sections()->GetSectionOf(Page(4), &holding), 0);
  EXPECT_EQ(holding.firstPage, Page(0));
  EXPECT_EQ(Sections()->GetSectionOf(doc_.Spread(0).GetUID()), -1);
}

TEST_F(DocSectionsTest, PagesAreNamedByTheirSectionInItsStyleAndTheCommandIsLoggedAndUndone) {
  ASSERT_EQ(Start(2, Settings("A-", "Intro", PageNumberStyle::kLowerRoman, 4)), kSuccess);
  ASSERT_EQ(Start(4, Settings("", "", PageNumberStyle::kUpperLetters, 26)), kSuccess);
  EXPECT_EQ(Names(), "1 2 A-iv A-v Z AA");
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].commandClass, kNewSectionCmdBoss);
  EXPECT_EQ(log[0].items, UIDList(doc_.Root()));

  // A page that starts a section already takes the new settings.
  ASSERT_EQ(Start(2, Settings("B", "", PageNumberStyle::kUpperRoman, 1)), kSuccess);
  ASSERT_EQ(Start(0, Settings("", "", PageNumberStyle::kLowerLetters, 1)), kSuccess);
  EXPECT_EQ(Names(), "a b BI BII Z AA");
  const std::vector<PageSection> sections = Sections()->GetSections();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[1].firstPage, Page(2));
  EXPECT_EQ(sections[1].settings, Settings("B", "", PageNumberStyle::kUpperRoman, 1));

  IDataBase* database = doc_.database();
  ASSERT_TRUE(database->Undo());
  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(Names(), "1 2 A-iv A-v Z AA");
  ASSERT_TRUE(database->Undo());
  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(Names(), "1 2 3 4 5 6");
  ASSERT_TRUE(database->Redo());
  EXPECT_EQ(Sections()->GetSections()[1].settings.marker.GetUtf8String(), "Intro");
}

TEST_F(DocSectionsTest, NumbersInEachStyle) {
  struct Case {
    std::int32_t number;
    PageNumberStyle style;
    const char* text;
  } cases[] = {
      {14, PageNumberStyle::kArabic, "14"},       {1994, PageNumberStyle::kUpperRoman, "MCMXCIV"},
      {49, PageNumberStyle::kLowerRoman, "xlix"}, {0, PageNumberStyle::kUpperRoman, "0"},
      {28, PageNumberStyle::kUpperLetters, "AB"}, {703, PageNumberStyle::kLowerLetters, "aaa"},
      {-2, PageNumberStyle::kLowerLetters, "-2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SectionUtils::FormatPageNumber(c.number, c.style).GetUtf8String(), c.text) << c.text;
}

TEST_F(DocSectionsTest, ACommandWithoutDataOrAPageOfTheDocumentFailsAndChangesNothing) {
  InterfacePtr<ICommand> noData(CmdUtils::CreateCommand(kNewSectionCmdBoss));
  noData->SetItemList(UIDList(doc_.Root()));
  InterfacePtr<ISectionCmdData>(noData.get(), IID_ISECTIONCMDDATA)->Set(kInvalidUID, {});
  EXPECT_NE(CmdUtils::ProcessCommand(noData.get()), kSuccess);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  InterfacePtr<ICommand> spread(SectionUtils::NewSectionCmd(
      doc_.Root(), doc_.Spread(0).GetUID(), Settings("X", "", PageNumberStyle::kArabic, 9)));
  EXPECT_NE(CmdUtils::ProcessCommand(spread.get()), kSuccess);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);

  test_.session().Commands().SetCommandFailure(kNewSectionCmdBoss, kFailure);
  EXPECT_EQ(Start(1, Settings("X", "", PageNumberStyle::kArabic, 9)), kFailure);
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(Names(), "1 2 3 4 5 6");
  EXPECT_EQ(Sections()->GetSections().size(), 1u);
}

TEST_F(DocSectionsTest, SectionsAreKeptInTheDocumentFile) {
  ASSERT_EQ(Start(3, Settings("S", "Part two", PageNumberStyle::kUpperRoman, 10)), kSuccess);
  host::DocumentList& docs = test_.session().Documents();
  const IDFile file = IDFile::FromUtf8("C:\\sections.indd");
  ASSERT_EQ(docs.SaveDocumentAs(document(), file), kSuccess) << docs.LastError();
  docs.CloseDocument(document());
  IDocument* opened = docs.OpenDocument(file);
  ASSERT_TRUE(opened) << docs.LastError();
  InterfacePtr<IPageList> pages(opened, IID_IPAGELIST);
  InterfacePtr<ISectionList> sections(opened, IID_ISECTIONLIST);
  ASSERT_EQ(sections->GetSections().size(), 2u);
  EXPECT_EQ(sections->GetSections()[1].settings,
            Settings("S", "Part two", PageNumberStyle::kUpperRoman, 10));
  PMString name;
  pages->GetPageString(pages->GetNthPageUID(4), &name);
  EXPECT_EQ(name.GetUtf8String(), "SXI");
}

}  // namespace
