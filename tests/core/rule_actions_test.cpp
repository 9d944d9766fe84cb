#include "core/rule_actions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/engine_services.h"
#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/masters.h"
#include "host/doc/page_items.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "run/run_state.h"

namespace {

constexpr std::size_t kAnswerListSlot = 584;  // in the extension block
constexpr std::size_t kPageSlot = 32;         // in the parameter block

// Three spreads of one page; a master item with its option set. The rules module, when a
// test installs it, answers box rules by frame UID and page rules by page number.
class RuleActionsTest : public ::testing::Test {
 protected:
  RuleActionsTest() {
    const UIDRef master = doc_.MasterSpread();
    masterItem_ = doc_.AddFrameTo(doc_.SpreadLayerOn(master), PMRect(0, 0, 50, 50));
    Option(masterItem_)->SetOption(true);
  }
  ~RuleActionsTest() override {
    modules_.reset();
    GetRunState() = RunState{};
  }

  InterfacePtr<IMasterItemOption> Option(const UIDRef& item) {
    return InstantiateUID<IMasterItemOption>(item);
  }
  // Kinds by frame UID (2001) or page number (2002); a missing rule answers its error.
  void InstallRules() {
    modules_ = std::make_unique<host::testing::FakeModules>(session_.session());
    modules_->InstallUnrouted(kModuleRulesEngine).OnEvery([this](ModuleMessage& m) {
      std::uint32_t key = 0;
      if (m.opcode == 2001) {
        UIDRef frame;
        std::memcpy(&frame, static_cast<unsigned char*>(m.params) + 96, sizeof frame);
        key = frame.GetUID().Get();
      } else if (m.opcode == 2002) {
        std::memcpy(&key, static_cast<unsigned char*>(m.params) + kPageSlot, sizeof key);
        pagesAsked_.push_back(key);
      } else {
        return m.result;
      }
      const auto& rules = m.opcode == 2001 ? boxRules_ : pageRules_;
      const auto rule = rules.find(key);
      if (rule == rules.end()) return m.opcode == 2001 ? -1004 : -1005;
      RuleActionList* list = nullptr;
      std::memcpy(&list, static_cast<unsigned char*>(m.extra) + kAnswerListSlot, sizeof list);
      const std::vector<std::int32_t>& kinds = rule->second;
      if (kinds.size() > list->capacity) {
        list->values = static_cast<std::int32_t*>(
            NewPtr(static_cast<std::int32_t>(kinds.size() * sizeof(std::int32_t))));
      }
      std::copy(kinds.begin(), kinds.end(), list->values);
      list->count = static_cast<std::uint32_t>(kinds.size());
      return 0;
    });
  }
  // The pages of the override command's list, as page indexes.
  std::vector<std::int32_t> OverriddenPages() {
    std::vector<std::int32_t> pages;
    InterfacePtr<IPageList> list(doc_.document(), IID_IPAGELIST);
    for (const host::CommandRecord& r : session_.session().Commands().CommandLog()) {
      if (r.commandClass != kOverrideMasterItemsCmdBoss) continue;
      for (UID page : r.items) pages.push_back(list->GetPageIndex(page));
    }
    return pages;
  }
  std::vector<std::string> Refreshes() {
    InterfacePtr<IDocumentRefresh> refresh(doc_.document(), IID_IDOCUMENTREFRESH);
    return refresh->GetRequests();
  }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_{3};
  UIDRef masterItem_;
  std::unique_ptr<host::testing::FakeModules> modules_;
  std::map<std::uint32_t, std::vector<std::int32_t>> boxRules_;
  std::map<std::uint32_t, std::vector<std::int32_t>> pageRules_;
  std::vector<std::uint32_t> pagesAsked_;
};

TEST_F(RuleActionsTest, TheQuestionsWithoutTheRulesModuleAnswerFalse) {
  const UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
  EXPECT_FALSE(FrameRuleHasAction29(frame));
  EXPECT_FALSE(FrameRuleHasActions14To18(frame));
  EXPECT_FALSE(PageRuleHasActions23To24(doc_.document(), 0));
  EXPECT_FALSE(PageRuleHasActions25To28(doc_.document(), 0));
}

TEST_F(RuleActionsTest, TheQuestionsAnsweredByTheRulesModule) {
  InstallRules();
  const UIDRef none = doc_.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef with29 = doc_.AddFrame(PMRect(0, 20, 10, 30));
  const UIDRef with16 = doc_.AddFrame(PMRect(0, 40, 10, 50));
  const UIDRef empty = doc_.AddFrame(PMRect(0, 60, 10, 70));
  const UIDRef many = doc_.AddFrame(PMRect(0, 80, 10, 90));
  boxRules_[with29.GetUID().Get()] = {3, 29};
  boxRules_[with16.GetUID().Get()] = {16};
  boxRules_[empty.GetUID().Get()] = {};
  boxRules_[many.GetUID().Get()] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18};
  pageRules_[2] = {22, 23};
  pageRules_[3] = {28};

  EXPECT_FALSE(FrameRuleHasAction29(none)) << "no box rule";
  EXPECT_FALSE(FrameRuleHasActions14To18(none));
  EXPECT_TRUE(FrameRuleHasAction29(with29));
  EXPECT_FALSE(FrameRuleHasActions14To18(with29));
  EXPECT_FALSE(FrameRuleHasAction29(with16));
  EXPECT_TRUE(FrameRuleHasActions14To18(with16));
  EXPECT_FALSE(FrameRuleHasActions14To18(empty)) << "a rule without actions";
  EXPECT_TRUE(FrameRuleHasActions14To18(many)) << "the values in a block of the module's own";
  EXPECT_TRUE(PageRuleHasActions23To24(doc_.document(), 1));
  EXPECT_FALSE(PageRuleHasActions25To28(doc_.document(), 1));
  EXPECT_FALSE(PageRuleHasActions23To24(doc_.document(), 2));
  EXPECT_TRUE(PageRuleHasActions25To28(doc_.document(), 2));
  EXPECT_EQ(pagesAsked_, (std::vector<std::uint32_t>{2, 2, 3, 3}));
}

// The pass brings the master items onto each page whose rule does not ask for kinds 23 or
// 24: every page while the rules module is absent. A layer locked before is locked after, an
// unlocked one stays unlocked.
TEST_F(RuleActionsTest, ThePageRulePass) {
  const std::int32_t locked = doc_.AddLayer(PMString("Locked"));
  doc_.SetLayerLocked(locked, true);
  GetRunState().runMode = kRunModeFileBuildDoc;
  VORAApplyPageRuleActions(doc_.document());
  EXPECT_EQ(OverriddenPages(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_FALSE(Option(masterItem_)->GetOption());
  EXPECT_EQ(Refreshes(), (std::vector<std::string>{"master items"}));
  InterfacePtr<ILayerList> layers(doc_.document(), IID_ILAYERLIST);
  for (std::int32_t i = 0; i < layers->GetCount(); ++i) {
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(i));
    EXPECT_EQ(layer->IsLocked(), layer->GetName() == PMString("Locked")) << i;
  }

  session_.session().Commands().ClearCommandLog();
  InstallRules();
  pageRules_[2] = {24};
  pageRules_[3] = {25};
  VORAApplyPageRuleActions(doc_.document());
  EXPECT_EQ(OverriddenPages(), (std::vector<std::int32_t>{0, 2}));

  session_.session().Commands().ClearCommandLog();
  pageRules_[1] = {23};
  pageRules_[3] = {23};
  VORAApplyPageRuleActions(doc_.document());
  EXPECT_TRUE(OverriddenPages().empty());
  EXPECT_EQ(Refreshes().size(), 2u) << "no page: the pass ends before the refresh";
}

// A preview, a test run and a merge into the current document skip the pass, the master
// items' option too.
TEST_F(RuleActionsTest, SomeRunsSkipThePass) {
  for (std::int32_t mode : {kRunModePreview, kRunModeShortestLineTest, kRunModePreflightReport,
                            kRunModeTestPopupItem8, kRunModeMergeCurrentDocument}) {
    GetRunState().runMode = mode;
    VORAApplyPageRuleActions(doc_.document());
    EXPECT_TRUE(OverriddenPages().empty()) << mode;
    EXPECT_TRUE(Option(masterItem_)->GetOption()) << mode;
  }
}

}  // namespace
