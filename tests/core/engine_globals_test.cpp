/*
 * Checks how the engine's global block is started, cleared and written. InitGlobals has to give
 * every field its starting value and allocate the argument text and the list handles, and
 * ResetGlobals has to free them again. The session's memory counts live blocks and can be told to
 * fail, which is how the tests see leaks, double frees and a failed allocation. The block is
 * shared by the whole process, so each test leaves it empty.
 */
#include "core/engine_globals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/file_layer.h"
#include "core/memory.h"
#include "host/resources/string_tables.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "reports/import_filters.h"
#include "tests/core/pstr.h"

namespace {

// The import filter lookup is replaced, so the filter numbers do not depend on what the host has
// installed: one name gets 2 and the rest are absent.
class EngineGlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    SetFindImportFilterForTesting([](const char* name) {
      return std::string_view(name) == "InDesign Tagged Text" ? 2 : kImportFilterAbsent;
    });
  }
  void TearDown() override {
    // Freeing comes before overwriting. The plain assignment below would lose the pointers to
    // blocks that are still allocated.
    ResetGlobals();
    Globals() = EngineGlobals{};
    SetFindImportFilterForTesting({});
    user_.VerifyAllConsumed();
  }

  host::testing::TestSession session_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
};

TEST_F(EngineGlobalsTest, InitGlobalsStartsEveryFieldAfresh) {
  // Whatever an earlier life of the plug-in left behind.
  EngineGlobals& g = Globals();
  // Each value differs from the starting one. That is why most are set to something other than 0,
  // while the two prompt flags and proofShowsDefaultKey, which start at 1, are set to 0.
  g.errorWord = 12;
  g.unattendedRun = 1;
  g.alertsAllowed = 1;
  g.currentDefName[0] = 3;
  g.docSettings.docDefName[0] = 5;
  g.productMode = 1;
  g.panelLaidOut = 1;
  g.dataFolderIsApp = 1;
  g.overhangLimits[5] = 7;
  g.currentDataFilePath[0] = 'C';
  g.pullKind = 3;
  g.promptMissingPictures = 0;
  g.promptUnreadableTextFiles = 0;
  g.walkSiblingAdjustment = 2;
  g.smartTagsDone = 1;
  g.proofShowsDefaultKey = 0;

  InitGlobals();

  EXPECT_EQ(g.errorWord, 0);
  EXPECT_EQ(g.unattendedRun, 0);
  EXPECT_EQ(g.alertsAllowed, 0);
  EXPECT_EQ(g.currentDefName[0], 0);
  EXPECT_EQ(g.docSettings.docDefName[0], 0);
  EXPECT_EQ(g.productMode, 0);
  EXPECT_EQ(g.panelLaidOut, 0);
  EXPECT_EQ(g.dataFolderIsApp, 0);
  EXPECT_EQ(g.overhangLimits[5], 0);
  EXPECT_EQ(g.currentDataFilePath[0], 0);
  EXPECT_EQ(g.runLogPath, nullptr);
  EXPECT_FALSE(g.buildTargetRef.IsValid());
  // The run's shared values: both prompt flags ask, nothing else is set.
  EXPECT_EQ(g.pullKind, 0);
  EXPECT_EQ(g.promptMissingPictures, 1u);
  EXPECT_EQ(g.promptUnreadableTextFiles, 1u);
  EXPECT_EQ(g.walkSiblingAdjustment, 0);
  EXPECT_EQ(g.smartTagsDone, 0);
  EXPECT_EQ(g.proofShowsDefaultKey, 1);
  EXPECT_EQ(g.runCloneList, nullptr);
  EXPECT_EQ(g.firstOnLinkTracker, nullptr);

  ASSERT_NE(g.errorArgText, nullptr);
  // Room for a length byte and the 255 characters it can announce.
  EXPECT_EQ(GetPtrSize(g.errorArgText), 256u);
  EXPECT_EQ(g.errorArgText[0], 0);
  // The lists exist but are empty, so code can append to them without creating them first.
  for (Handle list : g.listHandles) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetHandleSize(list), 0);
  }

  EXPECT_EQ(g.rtfFilterIndex, kImportFilterAbsent);
  EXPECT_EQ(g.taggedTextFilterIndex, 2);
  EXPECT_EQ(g.textFilterIndex, kImportFilterAbsent);
  EXPECT_EQ(g.panelLayout.ownerPluginID, 0x1B9B00u);
  EXPECT_EQ(g.panelLayout.height, 120);
}

TEST_F(EngineGlobalsTest, ResetGlobalsReleasesEveryBlockIncludingARunLogPathSetSince) {
  // Taken before InitGlobals, so that returning to this number means that nothing it allocated is
  // left.
  const std::size_t before = session_.memory().LiveBlocks();
  InitGlobals();
  EngineGlobals& g = Globals();
  // This block is made after the start and not by InitGlobals, yet the reset has to free it too.
  ASSERT_EQ(PathSet(&g.runLogPath, "C:\\run.log"), 0);
  g.errorWord = 30;
  PStrCopy(g.currentDefName, PStr("Prices"));
  g.docSettings.docDefName[0] = 4;
  ASSERT_GT(session_.memory().LiveBlocks(), before);

  ResetGlobals();

  EXPECT_EQ(session_.memory().LiveBlocks(), before);
  EXPECT_EQ(session_.memory().ForeignFrees(), 0u);
  EXPECT_EQ(g.runLogPath, nullptr);
  EXPECT_EQ(g.errorArgText, nullptr);
  // The pointers are set to null as well as freed; otherwise the second reset below would free the
  // same blocks again.
  for (Handle list : g.listHandles) EXPECT_EQ(list, nullptr);
  EXPECT_EQ(g.errorWord, 0);
  EXPECT_EQ(g.currentDefName[0], 0);
  EXPECT_EQ(g.docSettings.docDefName[0], 0);

  // A second reset finds nothing left to free.
  ResetGlobals();
  EXPECT_EQ(session_.memory().ForeignFrees(), 0u);
}

TEST_F(EngineGlobalsTest, AnArgumentTextThatCannotBeAllocatedIsReportedAndStartUpGoesOn) {
  session_.session().Strings().Add("0x1B9E00kVORAErrorReplaceableParamErrorStringMemory",
                                   u"No memory for the error text.");
  // The press is scripted before the failure is provoked, because the alert comes up inside
  // InitGlobals.
  user_.PressButton(host::AlertKind::kError, 1, "No memory for the error text.");
  session_.memory().FailAllocations(0);

  InitGlobals();
  // Allocation works again before the checks and the tear-down run.
  session_.memory().FailAllocations(std::nullopt);

  EXPECT_EQ(Globals().errorArgText, nullptr);
  // These fields show that the start went on past the failed allocation.
  EXPECT_EQ(Globals().taggedTextFilterIndex, 2);
  EXPECT_EQ(Globals().panelLayout.height, 120);
}

TEST_F(EngineGlobalsTest, EveryWriterOfTheCurrentDefinitionNameStaysInsideItsSlot) {
  // The slot holds a length byte and 31 characters. A name of 32 is cut to 31, and 255 is the
  // longest length that one byte can state.
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {31, 31}, {32, 31}, {255, 31}};
  EngineGlobals& g = Globals();
  // The getter returns the slot itself, not a copy, so the text it points to changes with the next
  // write.
  EXPECT_EQ(GetCurrentDbDefName(), g.currentDefName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string name(c.length, 'n');
    // A different last character shows where the cut falls: with 31 the 'z' is kept, with 32 it is
    // the one dropped.
    if (!name.empty()) name.back() = 'z';
    // A write past the slot would land here first, so the mark must come through unchanged.
    g.alertsAllowed = 0x5A;  // the field after the slot

    SetCurrentDbDefName(PStr(name));

    EXPECT_EQ(GetCurrentDbDefName()[0], c.kept);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.currentDefName + 1), c.kept),
              name.substr(0, c.kept));
    EXPECT_EQ(g.alertsAllowed, 0x5A);
  }
}

}  // namespace
