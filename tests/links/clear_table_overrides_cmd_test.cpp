/*
 * Runs the command that clears table data tags and checks what it removes, what it spares and when
 * it refuses. Each test starts with two tagged tables, one of which also carries a foreign
 * attribute; Clear() builds and processes the command, and Tags() and HasOther() compare the state
 * before and after. A refused command must leave both tables exactly as they were.
 */
#include "links/clear_table_overrides_cmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "tests/links/table_tag_fixture.h"

namespace {

using table_tag_test::NewTableTag;
using table_tag_test::TableTagTest;

// Another plug-in's table attribute, which the command must leave alone.
constexpr ClassID kOtherAttrBoss{0x7E5B01};

class ClearTableOverridesCmdTest : public TableTagTest {
 protected:
  void SetUp() override {
    TableTagTest::SetUp();
    SetTag(table_, 3, "rules");
    SetTag(other_, 4, "more", "Tallivo");
    doc_.SetTableOverride(table_, kOtherAttrBoss, {1, 2, 3});
    doc_.Clean();
  }

  // Runs the command over the items with a list holding a table data-tag attribute (or an
  // empty list); with `absent`, the command lacks its data interface. Answers its result.
  ErrorCode Clear(const std::vector<UID>& items, bool withAttribute = true, bool absent = false) {
    // The item list says which tables to clear and the attribute list what to clear from them.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQVLClearTableOverridesCmdBoss));
    EXPECT_TRUE(command);
    if (!command) return kFailure;
    UIDList list(db());
    for (UID uid : items) list.Append(uid);
    command->SetItemList(list);
    InterfacePtr<IQVLClearTableOverridesCmdData> data(command, IID_IQVLCLEARTABLEOVERRIDESCMDDATA);
    AttributeBossList attributes;
    if (withAttribute) attributes.ApplyAttribute(NewTableTag(0, std::nullopt, ""));
    data->SetAttributeList(attributes);
    // The interface is hidden only after the list has been set through it, so just the processing
    // of the command meets its absence.
    if (absent)
      HostObject::Of(command.get())->SetInterfaceAbsent(IID_IQVLCLEARTABLEOVERRIDESCMDDATA, true);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    // The result is already saved; resetting the global code keeps an expected failure from
    // affecting the commands of the next case.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
  }

  std::string Tags() { return TagOf(table_) + " | " + TagOf(other_); }
  bool HasOther() {
    return InstantiateUID<ITableAttrAccessor>(table_)->HasTableAttribute(kOtherAttrBoss);
  }
};

TEST_F(ClearTableOverridesCmdTest, ClearsTheTagOfEveryTableAsOneUndoStep) {
  const std::string tagged = Tags();
  // Stamp, style name and the data bytes in hex: "rules" is 72 75 6C 65 73.
  ASSERT_EQ(tagged,
            "3 <Rastelmo_Highlight_Green_Spare> 72756C6573 | "
            "4 <Tallivo_Highlight_Green_Spare> 6D6F7265");
  ASSERT_EQ(Clear({table_.GetUID(), other_.GetUID()}), kSuccess);
  EXPECT_EQ(Tags(), "(none) | (none)");
  EXPECT_TRUE(HasOther());
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().name.GetUtf8String(), kQVLClearTableOverridesCmdKey);

  // A single Undo brings back both tags, so the two tables were cleared in one step.
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(Tags(), tagged);
  ASSERT_TRUE(db()->Redo());
  EXPECT_EQ(Tags(), "(none) | (none)");
}

TEST_F(ClearTableOverridesCmdTest, FailsAndChangesNothingWithoutTablesAttributesOrATable) {
  const std::string tagged = Tags();
  struct Case {
    const char* what;
    std::vector<UID> items;
    bool withAttribute;
    bool absent;
  };
  // The last two cases put a valid table first: its tag must survive, which shows that nothing is
  // cleared before a bad item is found.
  const Case cases[] = {
      {"no tables", {}, true, false},
      {"no attributes", {table_.GetUID()}, false, false},
      {"no data", {table_.GetUID()}, true, true},
      {"the story is no table", {table_.GetUID(), story_.GetUID()}, true, false},
      {"a UID that names nothing", {table_.GetUID(), UID(9999)}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Clear(c.items, c.withAttribute, c.absent), kFailure);
    EXPECT_EQ(Tags(), tagged);
    EXPECT_TRUE(HasOther());
  }
}

}  // namespace
