#include "ui/page_names.h"

#include <gtest/gtest.h>

#include <string>

#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/sections.h"
#include "host/object/interface_ptr.h"
#include "host/testing/test_session.h"

namespace {

TEST(PageNamesTest, PagesAreNamedByTheirSectionAndOutsideTheListByNothing) {
  host::testing::TestSession test;
  IDocument* document = test.session().Documents().NewDocument({}, 3);
  ASSERT_NE(document, nullptr);
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
  ASSERT_TRUE(pages && sections);
  PageSectionSettings appendix;
  appendix.prefix = PMString("A-");
  appendix.startNumber = 5;
  sections->StartSection(pages->GetNthPageUID(1), appendix);

  EXPECT_EQ(GetPageCount(document), 3);
  EXPECT_EQ(GetPageCount(nullptr), -1);
  struct Case {
    const IDocument* document;
    std::int32_t index;
    const char* name;
  };
  const Case cases[] = {{document, 0, "1"}, {document, 1, "A-5"}, {document, 2, "A-6"},
                        {document, 3, ""},  {document, -1, ""},   {nullptr, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetPageName(c.document, c.index).GetUtf8String(), c.name);
  }
}

}  // namespace
