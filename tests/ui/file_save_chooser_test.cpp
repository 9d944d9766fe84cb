/*
 * Drives the save file chooser through simulated users and checks both what it asks for and what
 * it keeps from the answer. A test sets filters, title and default name, calls ShowDialog, then
 * reads the chosen state, path and filter index. The scripted user answers from a queue and
 * describes each request as text, while a recording agent gives one fixed answer and keeps the
 * request for field-by-field checks. Answers must therefore be queued, or an agent installed,
 * before ShowDialog is called.
 */
#include "ui/file_save_chooser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "tests/host/chooser_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using chooser_test::kCreator;
using chooser_test::kText;
using chooser_test::RecordingAgent;
using chooser_test::Untranslatable;

class FileSaveChooserTest : public chooser_test::ChooserFixture {
 protected:
  void SetUp() override {
    // The translations differ from their keys, so a default that skipped translation would show up
    // in the offered text.
    session_.session().Strings().Add("Save As", u"Enregistrer sous");
    session_.session().Strings().Add("Untitled", u"Sans titre");
    session_.session().Strings().Add("Publication", u"Publication du document");
  }

  // The chooser the preflight report uses: three encodings of one text file.
  static void AddEncodings(KVTFileSaveChooser& chooser) {
    // The three filters share creator, type and extension, so only the description and the index
    // tell them apart. The descriptions are marked untranslatable because they are encoding names.
    for (const char* encoding : {"ASCII", "UTF-8", "UTF-8 BOM"}) {
      chooser.AddFilter(kCreator, kText, PMString("txt"), Untranslatable(encoding));
    }
  }
};

TEST_F(FileSaveChooserTest, ABareChooserOffersThePublicationFamilyUnderTranslatedDefaults) {
  // The queue is used in order: the first ShowDialog gets the path and the second gets the cancel.
  user_.ChooseSaveFile("Z:\\out\\Sans titre.indd").CancelSaveFileChooser();
  KVTFileSaveChooser chooser;
  // An index of -1 means that no filter has been set or chosen yet.
  EXPECT_EQ(chooser.GetFilterIndex(), -1);
  chooser.ShowDialog();
  ASSERT_TRUE(chooser.IsChosen());
  EXPECT_EQ(chooser.GetPath(), PMString("Z:\\out\\Sans titre.indd"));
  EXPECT_EQ(chooser.GetFilterIndex(), 0);

  chooser.ShowDialog();  // the family's filter was added once, not again
  EXPECT_FALSE(chooser.IsChosen());
  const char* offered =
      "save file chooser \"Enregistrer sous\" name \"Sans titre\" filters [Publication du "
      "document (indd) (selected)]";
  // Adding the family filter again would put a second entry in the brackets, so two equal
  // descriptions prove that it was added once.
  EXPECT_THAT(user_.Answered(), ElementsAre(offered, offered));
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(FileSaveChooserTest, TheReportChooserShowsItsFiltersAndReportsTheOneChosen) {
  session_.session().Strings().Add("kSaveReportTitleKey", u"Save the preflight report");
  session_.session().Strings().Add("kSaveReportNameKey", u"Preflight.txt");
  // A trap: if the chooser translated the encoding names, this text would appear in the filter
  // list.
  session_.session().Strings().Add("UTF-8", u"must not be used");
  user_.ChooseSaveFileWithFilter("C:\\Reports\\Preflight.txt", 2, "preflight report");

  KVTFileSaveChooser chooser;
  AddEncodings(chooser);
  // Filter 1 is preselected and the user picks 2. The request therefore marks UTF-8 as selected,
  // while the index read afterwards is 2.
  chooser.SetFilterIndex(1);
  chooser.SetTitle(PMString("kSaveReportTitleKey"));
  chooser.SetDefaultName(PMString("kSaveReportNameKey"));
  chooser.ShowDialog();

  ASSERT_TRUE(chooser.IsChosen());
  EXPECT_EQ(chooser.GetIDFile().GetUtf8Path(), "C:\\Reports\\Preflight.txt");
  EXPECT_EQ(chooser.GetFilterIndex(), 2);
  EXPECT_THAT(user_.Answered(),
              ElementsAre("save file chooser \"Save the preflight report\" name \"Preflight.txt\" "
                          "filters [ASCII (txt) | UTF-8 (txt) (selected) | UTF-8 BOM (txt)]"));
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(FileSaveChooserTest, ADescriptionIsTranslatedWhenAdded) {
  session_.session().Strings().Add("kTextFilterKey", u"Text files");
  user_.CancelSaveFileChooser();
  KVTFileSaveChooser chooser;
  chooser.AddFilter(kCreator, kText, PMString("txt"), PMString("kTextFilterKey"));
  // The table changes between AddFilter and ShowDialog, so the old text in the request shows that
  // the lookup happened in AddFilter.
  session_.session().Strings().Add("kTextFilterKey", u"changed later");
  chooser.ShowDialog();
  ASSERT_EQ(user_.Answered().size(), 1u);
  EXPECT_THAT(user_.Answered()[0], HasSubstr("filters [Text files (txt) (selected)]"));
}

TEST_F(FileSaveChooserTest, ADefaultNameNotMarkedTranslatableIsProposedAsItStands) {
  session_.session().Strings().Add("Report", u"Rapport");
  struct Case {
    PMString name;
    const char* proposed;
  };
  // "Report" has a translation, so the plain string becomes "Rapport" and the marked one stays
  // "Report". An empty name falls back to the translated default.
  const Case cases[] = {{PMString("Report"), "Rapport"},
                        {Untranslatable("Report"), "Report"},
                        {PMString(""), "Sans titre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    RecordingAgent agent(host::UserAnswer::Cancel());
    // Stands in for the fixture's scripted user until the end of this pass, so nothing needs to be
    // queued.
    host::ScopedUserAgent install(&agent);
    KVTFileSaveChooser chooser;
    chooser.SetDefaultName(c.name);
    chooser.ShowDialog();
    ASSERT_EQ(agent.requests.size(), 1u);
    EXPECT_EQ(agent.requests[0].defaultName.GetUtf8String(), c.proposed);
  }
}

TEST_F(FileSaveChooserTest, TheFilterIndexAfterTheDialog) {
  struct Case {
    const char* name;
    // The marker is -2 because -1 is already the index of a chooser that was not set.
    std::int32_t preselected;  // -2: SetFilterIndex not called
    host::UserAnswer answer;
    bool chosen;
    std::int32_t after;
  };
  // A cancel keeps the index as it was, even 7 with three filters, so SetFilterIndex does no range
  // check that a caller could rely on. A confirm stores the filter in effect: 0 when none was set,
  // the preselected 1, or the 0 that the user switched to.
  const Case cases[] = {
      {"cancelled, never set", -2, host::UserAnswer::Cancel(), false, -1},
      {"cancelled, set", 2, host::UserAnswer::Cancel(), false, 2},
      {"cancelled, set past the list", 7, host::UserAnswer::Cancel(), false, 7},
      {"confirmed as shown, never set", -2, host::UserAnswer::Choose("C:\\r.txt"), true, 0},
      {"confirmed as shown, set", 1, host::UserAnswer::Choose("C:\\r.txt"), true, 1},
      {"confirmed with another", 1, host::UserAnswer::Choose("C:\\r.txt", 0), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingAgent agent(c.answer);
    host::ScopedUserAgent install(&agent);
    KVTFileSaveChooser chooser;
    AddEncodings(chooser);
    if (c.preselected != -2) chooser.SetFilterIndex(c.preselected);
    chooser.ShowDialog();
    EXPECT_EQ(chooser.IsChosen(), c.chosen);
    EXPECT_EQ(chooser.GetFilterIndex(), c.after);
    ASSERT_EQ(agent.requests.size(), 1u);
    // The option bits are the same in all six cases, whatever the preselection or the answer.
    EXPECT_EQ(agent.requests[0].options, 0x8002u);
  }
}

TEST_F(FileSaveChooserTest, ACancelAfterAChoiceLeavesNothingChosen) {
  user_.ChooseSaveFileWithFilter("C:\\a.txt", 1).CancelSaveFileChooser();
  KVTFileSaveChooser chooser;
  AddEncodings(chooser);
  chooser.ShowDialog();
  ASSERT_TRUE(chooser.IsChosen());
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  // The cancel clears the path from the first dialog, so a caller cannot pick up the earlier file
  // by mistake. The filter index from that choice survives.
  EXPECT_TRUE(chooser.GetIDFile().IsEmpty());
  EXPECT_EQ(chooser.GetFilterIndex(), 1);
  EXPECT_THAT(user_.Failures(), ElementsAre());
}

TEST_F(FileSaveChooserTest, WithoutASaveDialogTheChooserIsLeftAsItWas) {
  // A null agent means that nobody can answer. The call returns without a choice and keeps the
  // preset index, although no filter 2 exists.
  host::ScopedUserAgent nobody(nullptr);
  KVTFileSaveChooser chooser;
  chooser.SetFilterIndex(2);
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  EXPECT_EQ(chooser.GetFilterIndex(), 2);
}

TEST_F(FileSaveChooserTest, AChooserWithNothingQueuedFailsTheScript) {
  KVTFileSaveChooser chooser;
  // An empty queue acts like a cancel for the chooser, and the scripted user records a failure
  // naming the request.
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  ASSERT_EQ(user_.Failures().size(), 1u);
  EXPECT_THAT(user_.Failures()[0],
              HasSubstr("nothing queued: save file chooser \"Enregistrer sous\""));

  user_.ChooseFile("C:\\a.txt");  // an open-file entry does not answer a save chooser
  chooser.ShowDialog();
  EXPECT_FALSE(chooser.IsChosen());
  ASSERT_EQ(user_.Failures().size(), 2u);
  EXPECT_THAT(user_.Failures()[1], HasSubstr("the next entry is file chooser"));
  // The entry of the wrong kind is reported but not used up, so it is still pending.
  EXPECT_EQ(user_.PendingCount(), 1u);
  user_.VerifyAllConsumed();
}

}  // namespace
