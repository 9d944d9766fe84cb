#include "core/current_definition.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "data/ddf_model.h"
#include "host/resources/string_tables.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "links/rules_client.h"
#include "tests/core/pstr.h"

namespace {

using host::AlertKind;

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class SelectCurrentDbDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    auto& strings = test_.session().Strings();
    strings.Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
    strings.Add("0x1B9E00kVORARulesModuleMemoryError", u"The rules module ran out of memory.");
    strings.Add("0x1B9E00kVORARulesModuleVersionError", u"The rules module is too old.");
    strings.Add("0x1B9E00kVORARulesModuleError", u"The rules module failed (^0).");
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    modules_->InstallUnrouted(kModuleRulesEngine).OnEvery([this](ModuleMessage& message) {
      opcodes_.push_back(message.opcode);
      return rulesAnswer_;
    });
    Globals().errorWord = 0;
    SetCurrentDbDefName(PStr("Stale"));
  }
  void TearDown() override {
    modules_.reset();
    DisposeDDFs(0);
    SetCurrentRecordDefinition(nullptr);
    SetCurrentDbDefName(PStr(""));
    Globals().errorWord = 0;
    user_.VerifyAllConsumed();
  }

  DDF* OpenDDF() {
    DDF* ddf = nullptr;
    EXPECT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf, 0), 0);
    return ddf;
  }
  RecordDefinition* Add(DDF* ddf, const std::string& name) {
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CreateRecordDefinition(ddf, PStr(name), PStr("SIG"), PStr(""), PStr(""), PStr(""),
                                     PStr(""), &node, 0),
              0);
    return node->definition;
  }
  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  host::testing::TestSession test_;
  std::unique_ptr<host::testing::FakeModules> modules_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  std::vector<std::int32_t> opcodes_;
  std::int32_t rulesAnswer_ = kModuleResultAbsent;
};

TEST_F(SelectCurrentDbDefTest, EmptyNameWithoutDefinitionsSelectsNothingQuietly) {
  for (bool withDDF : {false, true}) {
    SCOPED_TRACE(withDDF);
    if (withDDF) OpenDDF();
    SetCurrentDbDefName(PStr("Stale"));
    SetCurrentRecordDefinition(reinterpret_cast<RecordDefinition*>(&opcodes_));
    SelectCurrentDbDef(PStr(""));
    EXPECT_EQ(Text(GetCurrentDbDefName()), "");
    EXPECT_EQ(CurrentRecordDefinition(), nullptr);
    EXPECT_EQ(Globals().errorWord, 0);
    EXPECT_TRUE(opcodes_.empty());
  }
}

TEST_F(SelectCurrentDbDefTest, EmptyNameTakesTheFirstByNameAndTellsTheRulesModule) {
  DDF* ddf = OpenDDF();
  Add(ddf, "B");
  RecordDefinition* a = Add(ddf, "A");
  SelectCurrentDbDef(PStr(""));
  EXPECT_EQ(Text(GetCurrentDbDefName()), "A");
  EXPECT_EQ(CurrentRecordDefinition(), a);
  EXPECT_EQ(opcodes_, std::vector<std::int32_t>{2015});
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(SelectCurrentDbDefTest, NamedDefinitionIsFoundWithoutRegardToCase) {
  DDF* ddf = OpenDDF();
  Add(ddf, "A");
  RecordDefinition* customers = Add(ddf, "Customers");
  SelectCurrentDbDef(PStr("CUSTOMERS"));
  EXPECT_EQ(CurrentRecordDefinition(), customers);
  EXPECT_EQ(Text(GetCurrentDbDefName()), "CUSTOMERS");
  EXPECT_EQ(opcodes_.size(), 1u);
}

TEST_F(SelectCurrentDbDefTest, MissingDefinitionKeepsTheNameAndLeavesTheRulesModuleAlone) {
  Add(OpenDDF(), "A");
  SelectCurrentDbDef(PStr(std::string(40, 'x')));
  EXPECT_EQ(Text(GetCurrentDbDefName()), std::string(31, 'x'));
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_TRUE(opcodes_.empty());
}

TEST_F(SelectCurrentDbDefTest, PendingErrorSelectsNothingAndStays) {
  Add(OpenDDF(), "A");
  Globals().errorWord = 47;
  SelectCurrentDbDef(PStr("A"));
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
  EXPECT_EQ(Globals().errorWord, 47);
  EXPECT_TRUE(opcodes_.empty());
}

TEST_F(SelectCurrentDbDefTest, RulesAnswersAreShownButNeverBecomeTheErrorWord) {
  struct Case {
    std::int32_t answer;
    const char* alert;  // null: silent
  };
  const Case cases[] = {
      {0, nullptr},
      {kModuleResultAbsent, nullptr},
      {-108, "The rules module ran out of memory."},
      {-1024, "The rules module is too old."},
      {-7, "The rules module failed (-7)."},
  };
  Add(OpenDDF(), "A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test_.session().Alerts().ClearLog();
    rulesAnswer_ = c.answer;
    if (c.alert) user_.PressButton(AlertKind::kError, 1, c.alert);
    SelectCurrentDbDef(PStr("A"));
    EXPECT_EQ(Globals().errorWord, 0);
    ASSERT_NE(CurrentRecordDefinition(), nullptr);
    ASSERT_EQ(Alerts().size(), c.alert ? 1u : 0u);
    if (c.alert) {
      EXPECT_EQ(Alerts()[0].text.GetUtf8String(), c.alert);
    }
  }
}

}  // namespace
