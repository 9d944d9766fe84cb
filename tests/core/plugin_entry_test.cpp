/*
 * Checks that the single plug-in object, the linked list of factory nodes and the table of
 * implementation ids agree with one another. Registration walks the list and hands its nodes to
 * the session's registry, and the list must come out of that unchanged.
 */
#include "core/plugin_entry.h"

#include <gtest/gtest.h>

#include <set>

#include "core/implementation_ids.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kPlugInID{0x1B9B00};

// Gives the tests their baseline, so a new factory does not require a changed number in them.
int CountNodes() {
  int n = 0;
  for (FactoryNode* node = FactoryListHead(); node; node = node->next) ++n;
  return n;
}

TEST(PlugInEntryTest, GetPlugInAnswersTheOneObject) {
  IPlugIn* first = GetPlugIn();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetPlugIn(), first);
  // The id set through one pointer is read through a second call, which shows that the state is
  // shared.
  first->SetPluginID(kPlugInID);
  EXPECT_EQ(GetPlugIn()->GetPluginID(), kPlugInID);
  EXPECT_TRUE(first->CanLoad());
  EXPECT_TRUE(first->IsCompatible());
  EXPECT_FALSE(first->CanUnload());
  EXPECT_TRUE(first->HasResources());
}

TEST(PlugInEntryTest, RegisteringTwiceHandsEveryNodeOverTwiceAndLeavesTheList) {
  host::testing::TestSession session;
  FactoryNode* head = FactoryListHead();
  const int nodes = CountNodes();

  GetPlugIn()->RegisterFactories(kPlugInID);
  EXPECT_EQ(session.session().Registry().CountRegistrationCalls(kPlugInID), nodes);
  EXPECT_EQ(session.session().Registry().CountRegistered(kPlugInID), nodes);

  // The second walk doubles the calls, but the registered count stays at one per node, as a
  // repeated id adds nothing.
  GetPlugIn()->RegisterFactories(kPlugInID);
  EXPECT_EQ(session.session().Registry().CountRegistrationCalls(kPlugInID), 2 * nodes);
  EXPECT_EQ(session.session().Registry().CountRegistered(kPlugInID), nodes);
  EXPECT_EQ(FactoryListHead(), head);
  EXPECT_EQ(CountNodes(), nodes);
}

TEST(PlugInEntryTest, WithoutARegistryTheWalkIsSkipped) {
  host::testing::TestSession session;
  auto* object = HostObject::Of(GetExecutionContextSession());
  // Hides just the registry interface; the session itself is still there.
  object->SetInterfaceAbsent(IID_IIMPLEMENTATIONREGISTRY, true);
  GetPlugIn()->RegisterFactories(kPlugInID);
  EXPECT_EQ(session.session().Registry().CountRegistrationCalls(kPlugInID), 0);
}

TEST(PlugInEntryTest, EveryNodeRegistersUnderItsOwnTableEntry) {
  std::set<std::uint32_t> seen;
  for (FactoryNode* node = FactoryListHead(); node; node = node->next) {
    EXPECT_NE(FindImplementationEntry(node->implementationID), nullptr)
        << std::hex << node->implementationID.Get();
    // A set refuses a value it already holds, so a false second member means two nodes share an
    // id.
    EXPECT_TRUE(seen.insert(node->implementationID.Get()).second)
        << "registered twice: " << std::hex << node->implementationID.Get();
    EXPECT_NE(node->create, nullptr);
    EXPECT_NE(node->destroy, nullptr);
    EXPECT_NE(node->sizeOf, nullptr);
    EXPECT_EQ(node->reserved[0], nullptr);
  }
}

TEST(PlugInEntryTest, TheTableHoldsEveryImplementationOnce) {
  std::set<std::uint32_t> ids;
  for (const auto& entry : kImplementationTable) ids.insert(entry.id.Get());
  // A duplicate id would collapse in the set and make it smaller than 174. This number has to
  // follow when the table grows or shrinks.
  EXPECT_EQ(ids.size(), 174u);
  EXPECT_STREQ(FindImplementationEntry(ImplementationID{0x1B9B0D})->className,
               "VORAStartupShutdown");
  EXPECT_EQ(FindImplementationEntry(ImplementationID{0x1B9B02}), nullptr);
}

TEST(PlugInEntryTest, ProcessAttachRecordsTheModuleAsAWindowsPath) {
  // Linked into this test program, the module is the program itself.
  std::string path = GetPlugIn()->GetResourceFile().GetUtf8Path();
  // Must stop the test when it fails, as the next line reads the second and third characters.
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.substr(1, 2), ":\\");
  EXPECT_NE(path.find("core_tests"), std::string::npos) << path;
  EXPECT_EQ(path.find('/'), std::string::npos) << path;
}

}  // namespace
