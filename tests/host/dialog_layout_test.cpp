#include "host/ui/dialog_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/test_session.h"

namespace {

using ::testing::HasSubstr;

TEST(DialogLayoutTest, ALayoutGivesTheDialogsClassWindowAndWidgets) {
  const char* json = R"({
    "view": 306, "class": "0x1B9E82", "panelID": 7, "title": "Alert", "x": 20, "y": 30,
    "defaultButton": "0x1B9CC1",
    "widgets": [
      {"id": "0x1B9CC3", "kind": "staticText", "text": "kMessageKey"},
      {"id": "0x1B9CC1", "kind": "button", "text": "Go", "translatable": false,
       "visible": false, "enabled": false},
      {"id": 20, "kind": "editBox", "maxLength": 31},
      {"id": 21, "kind": "progressBar", "minimum": 5, "maximum": 50, "value": 7},
      {"id": 22, "kind": "checkBox", "state": 2}
    ]})";
  host::DialogLayout layout;
  std::string error;
  ASSERT_TRUE(host::ParseDialogLayout(json, layout, error)) << error;
  EXPECT_EQ(layout.view, 306);
  EXPECT_EQ(layout.dialogClass, ClassID{0x1B9E82});
  EXPECT_EQ(layout.panelID, WidgetID{7});
  EXPECT_EQ(layout.title, PMString("Alert"));
  EXPECT_EQ(layout.x, 20);
  EXPECT_EQ(layout.y, 30);
  EXPECT_EQ(layout.defaultButton, WidgetID{0x1B9CC1});
  ASSERT_EQ(layout.widgets.size(), 5u);
  EXPECT_EQ(layout.widgets[0].kind, host::WidgetKind::kStaticText);
  EXPECT_TRUE(layout.widgets[0].text.GetTranslatable());
  EXPECT_FALSE(layout.widgets[1].text.GetTranslatable());
  EXPECT_FALSE(layout.widgets[1].visible);
  EXPECT_FALSE(layout.widgets[1].enabled);
  EXPECT_EQ(layout.widgets[2].maxLength, 31);
  EXPECT_EQ(layout.widgets[3].minimum, 5);
  EXPECT_EQ(layout.widgets[3].maximum, 50);
  EXPECT_EQ(layout.widgets[3].value, 7);
  EXPECT_EQ(layout.widgets[4].state, 2);
}

TEST(DialogLayoutTest, ALayoutWithoutPositionOrDefaultButtonLeavesThemToTheHost) {
  host::DialogLayout layout;
  std::string error;
  ASSERT_TRUE(host::ParseDialogLayout(R"({"view": 250, "class": 1})", layout, error)) << error;
  EXPECT_FALSE(layout.x.has_value());
  EXPECT_FALSE(layout.y.has_value());
  EXPECT_EQ(layout.defaultButton, WidgetID{0});
  EXPECT_TRUE(layout.widgets.empty());
}

TEST(DialogLayoutTest, TextThatIsNoLayoutIsRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {"{", "Missing a name"},
      {"[]", "not an object"},
      {R"({"class": 1})", "\"view\""},
      {R"({"view": 1})", "\"class\""},
      {R"({"view": 1, "class": "0xZZ"})", "\"class\""},
      {R"({"view": 1, "class": 1, "widgets": {}})", "not a list"},
      {R"({"view": 1, "class": 1, "widgets": [{"kind": "button"}]})", "widget 1 needs"},
      {R"({"view": 1, "class": 1, "widgets": [{"id": 5, "kind": "slider"}]})", "\"kind\""},
      {R"({"view": 1, "class": 1, "widgets": [{"id": 5, "kind": "button", "text": 3}]})",
       "wrong type"},
      {R"({"view": 1, "class": 1, "widgets": [{"id": 5, "kind": "editBox", "maxLength": -1}]})",
       "out of range"},
      {R"({"view": 1, "class": 1, "widgets": [{"id": 5, "kind": "button"},
                                             {"id": 5, "kind": "staticText"}]})",
       "two widgets have the id 5"},
      {R"({"view": 1, "class": 1, "defaultButton": 6,
           "widgets": [{"id": 6, "kind": "staticText"}]})",
       "is no button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    host::DialogLayout layout;
    std::string error;
    EXPECT_FALSE(host::ParseDialogLayout(c.json, layout, error));
    EXPECT_THAT(error, HasSubstr(c.reason));
  }
}

// Layouts are files a user could change: the whole text is read and its nesting is held
// to the reader's limit.
TEST(DialogLayoutTest, TheWholeTextIsReadAndItsNestingIsLimited) {
  const std::string layout = R"({"view": 1, "class": 1})";
  const struct {
    const char* what;
    std::string json;
    const char* reason;
  } cases[] = {
      {"a NUL and more after the layout", layout + std::string("\0[", 2), "NUL byte"},
      {"part of a byte-order mark", "\xEF\xBB" + layout, "at byte 0"},
      {"nested too deep", R"({"view": 1, "class": 1, "x": )" + std::string(600, '['),
       "nested deeper than 512"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::DialogLayout parsed;
    std::string error;
    EXPECT_FALSE(host::ParseDialogLayout(c.json, parsed, error));
    EXPECT_THAT(error, HasSubstr(c.reason));
  }
  host::DialogLayout parsed;
  std::string error;
  EXPECT_TRUE(host::ParseDialogLayout("\xEF\xBB\xBF" + layout, parsed, error)) << error;
}

TEST(DialogLayoutTest, ALayoutIsReadFromTheViewsFolderUnderItsNumber) {
  host::testing::TestSession session;
  const std::string views = session.userFolder() + "/Res/views";
  std::filesystem::create_directories(views);
  std::ofstream(views + "/251.json") << R"({"view": 251, "class": 1})";
  std::ofstream(views + "/252.json") << R"({"view": 251, "class": 1})";
  host::DialogLayout layout;
  std::string error;
  EXPECT_TRUE(host::ReadDialogLayout("C:\\Res", 251, layout, error)) << error;
  EXPECT_FALSE(host::ReadDialogLayout("C:\\Res", 252, layout, error));
  EXPECT_THAT(error, HasSubstr("is of 'VIEW' 251"));
  EXPECT_FALSE(host::ReadDialogLayout("C:\\Res", 253, layout, error));
  EXPECT_THAT(error, HasSubstr("cannot read C:\\Res\\views\\253.json"));
}

}  // namespace
