/*
 * Tests how a document carries its own record definition: a settings chunk names the definition
 * and a data chunk holds its DDF text. The calls under test read that text, import it into the
 * manager's DDF, and then select the definition or record its name on a document. Each test starts
 * with one DDF that holds only "Default" and is marked unchanged, and varies what the documents
 * store. Globals, preferences and the current definition are shared with the engine, so many
 * checks look there. At the end the DDFs are disposed of and the number of live memory blocks must
 * be back at its starting value.
 */
#include "data/embedded_ddf.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "host/command/error_utils.h"
#include "host/db/persist.h"
#include "host/doc/document_list.h"
#include "host/ids/widget_ids.h"
#include "host/resources/string_tables.h"
#include "host/session/plugin_loader.h"
#include "host/testing/document_builder.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "links/rules_client.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"
#include "ui/widget_ids.h"

namespace {

using ddf_test::Text;
using host::AlertKind;
using host::testing::DialogScript;

// One definition as DDF text, with the fields Zip and City.
std::string Definition(const std::string& name, const std::string& path = "",
                       const std::string& keyField = "") {
  // The key field statement is written only when one is given. The closing blank line lets two
  // results be joined into one text with two definitions.
  std::string text = ddf_test::DefinitionHead(name, path);
  text += "\t1:\"Zip\", 2:\"City\" fieldName;\r\n";
  if (!keyField.empty()) text += "\t\"" + keyField + "\" keyField;\r\n";
  return text + "\r\n";
}

// The block is exactly as long as the text, without a terminator, and the caller must dispose of
// it. An empty text gives a handle of size 0 and copies nothing.
Handle MakeHandle(const std::string& text) {
  Handle h = NewHandle(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

class EmbeddedDDFTest : public ddf_test::DefinitionsFixture {
 protected:
  void SetUp() override {
    DefinitionsFixture::SetUp();
    AddTranslations();
    SetSkipDatabasePath(false);
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    // Stands in for the rules engine. Each message is recorded for the tests to count, and its own
    // result is handed back unchanged.
    modules_->InstallUnrouted(kModuleRulesEngine).OnEvery([this](ModuleMessage& message) {
      rulesMessages_.push_back(message);
      return message.result;
    });
    // The engine writes the error argument through this pointer, so the tests can read it from the
    // fixture's buffer.
    Globals().errorArgText = argText_;
    Prefs().alwaysUseDocumentDef = 0;
    Prefs().reportMissingDocDef = 0;
    Prefs().saveDefInDocument = 1;
    // Taken before the DDF is made, so the DDF and its default definition count among the blocks
    // that TearDown must see returned.
    startBlocks_ = test_.memory().LiveBlocks();
    ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf_, 0), 0);
    ASSERT_EQ(EnsureDefaultRecordDefinition(ddf_, 0), 0);
    // Cleared after the setup, so a dirty mark seen later comes from the call under test.
    ddf_->dirty = 0;
  }
  // Whatever a test made goes with the DDFs: transient DDFs and copies were disposed of.
  void TearDown() override {
    // Disposal comes first, because the comparison below holds only when no definition is left. A
    // test that forgets one of its own handles fails here as well.
    DisposeDDFs(0);
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
    // The current definition may have belonged to a disposed DDF, so the pointer must not live on
    // into the next test.
    SetCurrentRecordDefinition(nullptr);
    modules_.reset();
    // A failed open can leave the host's global error code set, and it would otherwise carry over.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    DefinitionsFixture::TearDown();
  }

  void AddTranslations() {
    AddDefaultNames();
    auto& strings = test_.session().Strings();
    strings.Add(MessageKey(21), u"A ^1 named ^2 exists already. Replace it?");
    strings.Add(ErrorKey(105), u"The document's definition ^1 is missing.");
    strings.Add(ErrorKey(94), u"The document cannot be opened.");
    strings.Add(ErrorKey(346), u"The document carries no definition.");
    strings.Add("0x1B9E00kVORAWarningMissingDDF", u"Import the document's definition ^0?");
  }
  // Asks for index 0, 1, 2 and so on until no definition comes back. The pointer is reset in each
  // round, so a call that writes nothing ends the loop and does not repeat the last name.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (std::int32_t i = 0;; ++i) {
      RecordDefinition* definition = nullptr;
      GetRecordDefinitionAt(i, &definition, 0);
      if (definition == nullptr) return names;
      names.push_back(Text(definition->body.name));
    }
  }
  void AddDefinition(const std::string& name) {
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(ddf_, PStr(name), PStr("SIG"), PStr(""), PStr(""), PStr(""),
                                     PStr(""), &node, 0),
              0);
    // Creating a definition counts as a change. The mark is taken back so that the tests see only
    // what the import does.
    ddf_->dirty = 0;
  }

  // The front document's chunks, in the variable-data store.
  void StoreDocDefName(IDocument* document, const std::string& name) {
    // Everything but the name is zero, so storing a name also clears the other settings of the
    // document.
    DocSlugSettings settings{};
    CopyName(settings.docDefName, PStr(name));
    ASSERT_EQ(SlugSettingsChunk(document, kSlugChunkPut, &settings, 0), 1);
  }
  void StoreText(IDocument* document, const std::string& text) {
    Handle h = MakeHandle(text);
    ASSERT_EQ(DocSlugDataChunk(document, kSlugChunkPut, &h, 0), 1);
    // The handle is gone before the document is read, so later calls must find the text in the
    // document itself.
    DisposeHandle(h);
  }
  std::string StoredDocDefName(IDocument* document) {
    DocSlugSettings settings{};
    if (!SlugSettingsChunk(document, kSlugChunkGet, &settings, 0)) return "<none>";
    return Text(settings.docDefName);
  }
  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  Str255 argText_ = {};
  std::vector<ModuleMessage> rulesMessages_;
  std::unique_ptr<host::testing::FakeModules> modules_;
  DDF* ddf_ = nullptr;
  std::size_t startBlocks_ = 0;
};

// --- ImportRecordDefinition ------------------------------------------------------------

TEST_F(EmbeddedDDFTest, ImportKeepsOrEmptiesTheIndexPathByItsForm) {
  struct Case {
    const char* path;
    std::uint8_t clear;
    bool kept;
  };
  // Kept are a drive path with backslashes, a network path and a bare file name. Slashes, a colon
  // anywhere but after the drive letter, and a drive letter without a backslash empty the path.
  // The clear flag empties even a path that would be kept.
  const Case cases[] = {
      {R"(C:\Data\cust.idx)", 0, true},
      {R"(C:\Data\cust.idx)", 1, false},
      {"/Users/a/cust.idx", 0, false},
      {"Disk:Data:cust.idx", 0, false},
      {R"(C:\a:b)", 0, false},
      {"cust.idx", 0, true},
      {R"(\\server\share\cust.idx)", 0, true},
      {"C:relative.idx", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.clear ? " cleared" : ""));
    Handle text = MakeHandle(Definition("Customers", c.path));
    // The first name is looked up in the text, the second is the name the definition gets. Each
    // round replaces the "Customers" of the round before.
    ASSERT_EQ(ImportRecordDefinition(PStr("Customers"), PStr("Customers"), text, 0, c.clear), 0);
    DisposeHandle(text);
    RecordDefinition* imported = Find("Customers");
    ASSERT_NE(imported, nullptr);
    EXPECT_STREQ(imported->body.databasePath, c.kept ? c.path : "");
  }
}

TEST_F(EmbeddedDDFTest, ImportReplacesTheNamesakeUnderTheNewNameAndMarksTheDDFDirty) {
  AddDefinition("Prices");
  Handle text = MakeHandle(Definition("Customers", "", "Zip"));
  const std::int32_t size = GetHandleSize(text);
  // "CUSTOMERS" finds "Customers", so the lookup ignores case. The result takes the place of the
  // existing "Prices", which had no key field and the signature "SIG".
  ASSERT_EQ(ImportRecordDefinition(PStr("CUSTOMERS"), PStr("Prices"), text, 0, 0), 0);

  // The caller's text is whole, and the transient DDF is gone.
  EXPECT_EQ(GetHandleSize(text), size);
  DisposeHandle(text);
  // The DDFs form a ring. One that points to itself is alone, so the temporary DDF used for
  // reading has been unlinked.
  EXPECT_EQ(ddf_->next, ddf_);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Default", "Prices"}));
  RecordDefinition* prices = Find("Prices");
  EXPECT_EQ(Text(prices->body.keyField), "Zip");
  EXPECT_EQ(CountFields(prices), 2);
  // The signature comes from the imported text, which shows that the old definition was replaced
  // and not merged.
  EXPECT_EQ(Text(prices->body.signature), "QUORVELJNT");
  EXPECT_EQ(ddf_->dirty, 1);
}

TEST_F(EmbeddedDDFTest, ImportWithNothingToTakeChangesNothing) {
  Handle other = MakeHandle(Definition("Customers"));
  Handle notADDF = MakeHandle("\"Customers\" recordDefinition;");
  // A name that the text does not hold is not an error, and neither is a null handle. Text that is
  // no DDF is one, and an error passed in comes back as it was.
  EXPECT_EQ(ImportRecordDefinition(PStr("Suppliers"), PStr("Suppliers"), other, 0, 0), 0);
  EXPECT_EQ(ImportRecordDefinition(PStr("Customers"), PStr("Customers"), notADDF, 0, 0),
            kNotADDFErr);
  EXPECT_EQ(ImportRecordDefinition(PStr("Customers"), PStr("Customers"), nullptr, 0, 0), 0);
  EXPECT_EQ(ImportRecordDefinition(PStr("Customers"), PStr("Customers"), other, 47, 0), 47);
  EXPECT_EQ(Names(), std::vector<std::string>{"Default"});
  EXPECT_EQ(ddf_->dirty, 0);

  // Without any DDF there is nowhere to import to, and the call still answers 0. The fixture's
  // pointer is stale from here on, and TearDown disposes of an empty list.
  DisposeDDFs(0);
  EXPECT_EQ(ImportRecordDefinition(PStr("Customers"), PStr("Customers"), other, 0, 0), 0);
  DisposeHandle(other);
  DisposeHandle(notADDF);
}

TEST_F(EmbeddedDDFTest, EmbeddedNamesComeInNameOrderFromACopy) {
  // "Suppliers" stands first in the text, yet index 0 gives "Customers": the index follows name
  // order and not the order of the text.
  Handle text = MakeHandle(Definition("Suppliers") + Definition("Customers"));
  const std::int32_t size = GetHandleSize(text);
  Str255 name;
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "Customers"}, {1, "Suppliers"}, {2, ""}};
  for (const auto& [index, expected] : cases) {
    // The stale name proves that an index past the last definition empties the output and does not
    // leave it alone.
    CToPStr(name, "stale");
    EXPECT_EQ(GetEmbeddedDefinitionName(text, index, name, 0), 0);
    EXPECT_EQ(Text(name), expected) << index;
  }
  EXPECT_EQ(GetHandleSize(text), size);
  CToPStr(name, "stale");
  // The error is passed through, and the name is emptied all the same.
  EXPECT_EQ(GetEmbeddedDefinitionName(text, 0, name, 47), 47);
  EXPECT_EQ(Text(name), "");

  // The shared step keeps its outcome in the error word and does nothing after an error.
  Handle notADDF = MakeHandle("plain text");
  TakeFirstEmbeddedDefinitionName(notADDF, name);
  EXPECT_EQ(Globals().errorWord, kNotADDFErr);
  // The text is good this time, but the error word still holds the previous failure, so the name
  // comes back empty. The caller has to clear the word before the next attempt succeeds.
  TakeFirstEmbeddedDefinitionName(text, name);
  EXPECT_EQ(Text(name), "");
  Globals().errorWord = 0;
  TakeFirstEmbeddedDefinitionName(text, name);
  EXPECT_EQ(Text(name), "Customers");
  DisposeHandle(text);
  DisposeHandle(notADDF);
}

TEST_F(EmbeddedDDFTest, AnEmbeddedTextOfTwoDefinitionsBringsOnlyTheFirst) {
  host::testing::DocumentBuilder doc;
  // The settings name "Suppliers", but the first embedded name in order is "Customers". The
  // question and the import both follow the text, not the settings.
  StoreDocDefName(doc.document(), "Suppliers");
  StoreText(doc.document(), Definition("Suppliers") + Definition("Customers"));
  user_.PressButton(AlertKind::kQuestion, 1, "Customers");
  EXPECT_EQ(EnsureDocumentDdf(nullptr), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Customers", "Default"}));
}

TEST_F(EmbeddedDDFTest, HasDocumentDdfLooksAtTheFrontDocument) {
  Str255 name;
  CToPStr(name, "stale");
  EXPECT_FALSE(HasDocumentDdf(name));
  host::testing::DocumentBuilder doc;
  EXPECT_FALSE(HasDocumentDdf(name));
  StoreText(doc.document(), Definition("Customers"));
  // The name is optional: a null pointer asks only whether there is a text.
  EXPECT_TRUE(HasDocumentDdf(nullptr));
  EXPECT_TRUE(HasDocumentDdf(name));
  EXPECT_EQ(Text(name), "Customers");
  // With an error pending the answer is still true, but the name is left untouched, so a caller
  // must not take it as filled in that state.
  Globals().errorWord = 12;
  CToPStr(name, "kept");
  EXPECT_TRUE(HasDocumentDdf(name));
  EXPECT_EQ(Text(name), "kept");
}

// --- EnsureDocumentDdf -------------------------------------------------------------------

TEST_F(EmbeddedDDFTest, EnsureWithoutSettingsRecordsTheCurrentDefinitionOnTheDocument) {
  EXPECT_EQ(EnsureDocumentDdf(nullptr), 0);  // no front document
  host::testing::DocumentBuilder doc;
  // The document has no settings yet, so the name of the current definition is stored on it and
  // also copied into the engine's settings. Nothing is imported, and the flags stay 0.
  SetCurrentDbDefName(PStr("Default"));
  std::uint16_t flags = 0;
  EXPECT_EQ(EnsureDocumentDdf(&flags), 0);
  EXPECT_EQ(StoredDocDefName(doc.document()), "Default");
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "Default");
  EXPECT_EQ(flags, 0);
}

TEST_F(EmbeddedDDFTest, ADocumentWithoutSettingsGetsNoneOfThePreviousDocuments) {
  // What the engine last read from another document must not be stored on this one.
  Globals().docSettings.value32 = 0xDEADBEEF;
  CToPStr(Globals().docSettings.text1, "from the other document");
  host::testing::DocumentBuilder doc;
  SetCurrentDbDefName(PStr("Default"));
  EXPECT_EQ(EnsureDocumentDdf(nullptr), 0);
  // Read back from the document, not from the globals. Zero and an empty text show that the new
  // settings started blank and took over only the definition's name.
  DocSlugSettings stored{};
  ASSERT_TRUE(SlugSettingsChunk(doc.document(), kSlugChunkGet, &stored, 0));
  EXPECT_EQ(stored.value32, 0u);
  EXPECT_EQ(Text(stored.text1), "");
  EXPECT_EQ(Text(stored.docDefName), "Default");
}

TEST_F(EmbeddedDDFTest, EnsureFindsADefinitionTheDDFHolds) {
  AddDefinition("Customers");
  host::testing::DocumentBuilder doc;
  // Written in lower case to show that the definition is found regardless of case. Since it is
  // there, the embedded text is not looked at: no question, no change.
  StoreDocDefName(doc.document(), "customers");
  StoreText(doc.document(), Definition("Customers", R"(C:\Data\cust.idx)"));
  std::uint16_t flags = 0;
  EXPECT_EQ(EnsureDocumentDdf(&flags), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(ddf_->dirty, 0);
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(EmbeddedDDFTest, EnsureAsksBeforeImportingAMissingDefinition) {
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Customers");
  StoreText(doc.document(), Definition("Customers", R"(C:\Data\cust.idx)"));

  // Button 2 declines. That has a result of its own, and the flags keep the value they came with.
  user_.PressButton(AlertKind::kQuestion, 2, "Import the document's definition Customers?");
  std::uint16_t flags = 0x10;
  EXPECT_EQ(EnsureDocumentDdf(&flags), kDocumentDdfDeclined);
  EXPECT_EQ(Names(), std::vector<std::string>{"Default"});
  EXPECT_EQ(ddf_->dirty, 0);
  EXPECT_EQ(flags, 0x10);

  user_.PressButton(AlertKind::kQuestion, 1, "Customers");
  EXPECT_EQ(EnsureDocumentDdf(&flags), 0);
  // The import adds bit 0 to what the caller had set: 0x10 | 0x01 = 0x11.
  EXPECT_EQ(flags, 0x11);
  RecordDefinition* customers = Find("Customers");
  ASSERT_NE(customers, nullptr);
  EXPECT_EQ(CurrentRecordDefinition(), customers);
  EXPECT_EQ(Text(GetCurrentDbDefName()), "Customers");
  // A plain import would keep a path of this form, so the empty one shows that this call asks for
  // it to be cleared. The path belongs to the machine the document came from.
  EXPECT_STREQ(customers->body.databasePath, "");
  EXPECT_EQ(ddf_->dirty, 1);
}

TEST_F(EmbeddedDDFTest, EnsureReportsADocumentWithoutTheTextOfItsDefinition) {
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Customers");
  // There is a name but no text to import, so the user gets an error in place of a question. The
  // result is the same as for a refusal.
  user_.PressButton(AlertKind::kError, 1, "The document's definition Customers is missing.");
  EXPECT_EQ(EnsureDocumentDdf(nullptr), kDocumentDdfDeclined);
}

TEST_F(EmbeddedDDFTest, EnsureAlwaysUsingTheDocumentsDefinitionImportsSilentlyAsTheDefault) {
  Prefs().alwaysUseDocumentDef = 1;
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Customers");
  StoreText(doc.document(), Definition("Customers", R"(C:\Data\cust.idx)", "Zip"));

  // The default definition is there: nothing to do.
  std::uint16_t flags = 0;
  EXPECT_EQ(EnsureDocumentDdf(&flags), 0);
  // With this preference on, the default definition is looked for, whatever name the document
  // stores.
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "Default");
  EXPECT_EQ(ddf_->dirty, 0);

  // The import runs only when the default is missing, so it is deleted first.
  DefinitionNode* node = nullptr;
  FindDefinitionNode(ddf_->definitions, PStr("Default"), &node, 0);
  DeleteRecordDefinition(ddf_, node);
  EXPECT_EQ(EnsureDocumentDdf(&flags), 0);
  EXPECT_EQ(flags, 1);
  // The embedded "Customers" arrives under the name "Default", its key field included, and nobody
  // is asked.
  EXPECT_EQ(Names(), std::vector<std::string>{"Default"});
  EXPECT_EQ(Text(Find("Default")->body.keyField), "Zip");
  EXPECT_STREQ(Find("Default")->body.databasePath, "");
  EXPECT_EQ(Text(GetCurrentDbDefName()), "Default");
  EXPECT_TRUE(Alerts().empty());
}

// --- RefreshDocumentDdf --------------------------------------------------------------------

TEST_F(EmbeddedDDFTest, RefreshAlwaysUsingTheDocumentsDefinitionReplacesTheDefault) {
  // Unlike the ensuring call, a refresh replaces the default definition even though it exists. The
  // "Customers" in the DDF is not touched.
  Prefs().alwaysUseDocumentDef = 1;
  AddDefinition("Customers");
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Customers");
  StoreText(doc.document(), Definition("Customers", R"(C:\Data\cust.idx)", "Zip"));
  RefreshDocumentDdf(::GetUIDRef(doc.document()));

  EXPECT_EQ(Names(), (std::vector<std::string>{"Customers", "Default"}));
  EXPECT_EQ(Text(Find("Default")->body.keyField), "Zip");
  EXPECT_STREQ(Find("Default")->body.databasePath, "");
  EXPECT_EQ(ddf_->dirty, 1);
  EXPECT_EQ(CurrentRecordDefinition(), Find("Default"));
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "Default");
}

TEST_F(EmbeddedDDFTest, RefreshOfTheDefaultDefinitionKeepsItsIndexPath) {
  // This document names the default itself and the preference is off. Its text is still taken in,
  // but the path survives, unlike in the test above.
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Default");
  StoreText(doc.document(), Definition("Default", R"(C:\Data\cust.idx)"));
  RefreshDocumentDdf(::GetUIDRef(doc.document()));
  EXPECT_STREQ(Find("Default")->body.databasePath, R"(C:\Data\cust.idx)");
  EXPECT_EQ(CurrentRecordDefinition(), Find("Default"));
}

TEST_F(EmbeddedDDFTest, RefreshSelectsTheDocumentsDefinitionOrReportsItMissing) {
  AddDefinition("Customers");
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Customers");
  RefreshDocumentDdf(::GetUIDRef(doc.document()));
  EXPECT_EQ(CurrentRecordDefinition(), Find("Customers"));
  // The successful refresh may have sent messages of its own, so the loop below counts from here.
  const std::size_t told = rulesMessages_.size();

  // The run without a report comes first, while the error argument is still empty. A missing
  // definition sends the rules engine one message either way, and only the report setting decides
  // whether error 64 and the name are left behind.
  for (std::uint8_t report : {0, 1}) {
    SCOPED_TRACE(report);
    Prefs().reportMissingDocDef = report;
    StoreDocDefName(doc.document(), "Suppliers");
    RefreshDocumentDdf(::GetUIDRef(doc.document()));
    EXPECT_EQ(Globals().errorWord, report ? 64 : 0);
    EXPECT_EQ(Text(Globals().errorArgText), report ? "Suppliers" : "");
    ASSERT_EQ(rulesMessages_.size(), told + 1);
    EXPECT_EQ(rulesMessages_.back().opcode, 2015);
    // Removed so that the same count holds in the second round.
    rulesMessages_.pop_back();
    Globals().errorWord = 0;
  }
}

TEST_F(EmbeddedDDFTest, RefreshStaysAwayFromRunsBatchesAndWhatIsNoDocument) {
  AddDefinition("Customers");
  host::testing::DocumentBuilder doc;
  StoreDocDefName(doc.document(), "Customers");
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));

  // A frame is no document, so this call and the one during an active run leave the settings
  // empty, which is checked after both.
  RefreshDocumentDdf(frame);
  Globals().runActive = 1;
  RefreshDocumentDdf(::GetUIDRef(doc.document()));
  EXPECT_EQ(Globals().docSettings.docDefName[0], 0);
  Globals().runActive = 0;
  // A requested batch stops the refresh later than a run does: the settings are read, but no
  // definition is selected.
  Globals().batchRequested = 1;
  RefreshDocumentDdf(::GetUIDRef(doc.document()));
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "Customers");
  EXPECT_EQ(CurrentRecordDefinition(), nullptr);
}

// --- TransferDocumentDdf -------------------------------------------------------------------

TEST_F(EmbeddedDDFTest, TransferTakesAMissingDefinitionAndRecordsItOnTheTarget) {
  Str255 name;
  // Without a source document the result is -1. A source that carries no definition gives a
  // different error, and neither needs a target.
  EXPECT_EQ(TransferDocumentDdf(UIDRef(), UIDRef(), nullptr, name), -1);
  host::testing::DocumentBuilder source;
  host::testing::DocumentBuilder target;
  EXPECT_EQ(TransferDocumentDdf(::GetUIDRef(source.document()), UIDRef(), nullptr, name),
            kNoDocumentDdfErr);

  StoreDocDefName(source.document(), "Customers");
  StoreText(source.document(), Definition("Customers", "cust.idx"));
  EXPECT_EQ(TransferDocumentDdf(::GetUIDRef(source.document()), ::GetUIDRef(target.document()),
                                nullptr, name),
            0);
  EXPECT_EQ(Text(name), "Customers");
  // A bare file name survives a plain import, so the empty path shows that a transfer clears it.
  EXPECT_STREQ(Find("Customers")->body.databasePath, "");
  EXPECT_EQ(CurrentRecordDefinition(), Find("Customers"));
  EXPECT_EQ(StoredDocDefName(target.document()), "Customers");

  // Held already: taken again only when the caller asks for it.
  Find("Customers")->body.keyField[0] = 0;
  // The stored text now has a key field while the held definition has none, so the key field tells
  // whether the text was taken again.
  StoreText(source.document(), Definition("Customers", "", "Zip"));
  EXPECT_EQ(TransferDocumentDdf(::GetUIDRef(source.document()), UIDRef(), nullptr, name), 0);
  EXPECT_EQ(Find("Customers")->body.keyField[0], 0);
  const std::uint16_t force = 1;
  // Only a flag with a nonzero value takes it again, and a null flag does not. An empty target is
  // allowed in both calls.
  EXPECT_EQ(TransferDocumentDdf(::GetUIDRef(source.document()), UIDRef(), &force, name), 0);
  EXPECT_EQ(Text(Find("Customers")->body.keyField), "Zip");
}

// --- ImportDocumentDdf ---------------------------------------------------------------------

class ImportDocumentDdfTest : public EmbeddedDDFTest {
 protected:
  // These tests open, save and close real documents, so the plug-in is attached to the session
  // first. The texts are added once more after that.
  void SetUp() override {
    EmbeddedDDFTest::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    AddTranslations();
  }

  // A saved and closed document file carrying the text with settings naming its definition.
  // The plug-in's document watch stores the current definition before the save, so the
  // engine stands on the document's definition meanwhile.
  IDFile SavedDocument(const std::string& text) {
    EngineGlobals& g = Globals();
    // The settings and the current name are copied because the steps below overwrite both. They
    // are put back at the end, so the tests start as if the document had come from elsewhere.
    const DocSlugSettings settings = g.docSettings;
    Str255 current;
    PStrCopy(current, g.currentDefName);
    SetCurrentDbDefName(PStr("Customers"));
    CopyName(g.docSettings.docDefName, PStr("Customers"));

    host::DocumentList& documents = test_.session().Documents();
    IDocument* document = documents.NewDocument();
    // An empty text leaves the document without the name and the text, which gives a document that
    // has nothing to import.
    if (!text.empty()) {
      StoreDocDefName(document, "Customers");
      StoreText(document, text);
    }
    const IDFile file = IDFile::FromUtf8("C:\\Other.vtd");
    EXPECT_EQ(documents.SaveDocumentAs(document, file), kSuccess) << documents.LastError();
    EXPECT_EQ(documents.CloseDocument(document), kSuccess);

    g.docSettings = settings;
    SetCurrentDbDefName(current);
    // Cleared so that a definition found current later was selected by the import itself.
    SetCurrentRecordDefinition(nullptr);
    return file;
  }
};

TEST_F(ImportDocumentDdfTest, FrontDocumentOnTheDefaultImportsUnderTheEmbeddedName) {
  const IDFile file = SavedDocument(Definition("Customers", R"(C:\Data\cust.idx)"));
  host::testing::DocumentBuilder front;
  // The front document stands on "Default", so the import needs no name from the user and takes
  // the embedded one. Afterwards the document names the imported definition.
  StoreDocDefName(front.document(), "Default");
  Globals().docSettings.docDefName[0] = 0;
  CopyName(Globals().docSettings.docDefName, PStr("Default"));

  Str255 name;
  EXPECT_EQ(ImportDocumentDdf(file, 1, name), 0);
  EXPECT_EQ(Text(name), "Customers");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Customers", "Default"}));
  EXPECT_STREQ(Find("Customers")->body.databasePath, "");
  EXPECT_EQ(CurrentRecordDefinition(), Find("Customers"));
  EXPECT_EQ(StoredDocDefName(front.document()), "Customers");
  // The other document was opened only to be read.
  EXPECT_EQ(test_.session().Documents().Count(), 1);
  // The front document must be in front again, since later calls work on whichever document that
  // is.
  EXPECT_EQ(GetFrontDocument(), front.document());
}

TEST_F(ImportDocumentDdfTest, OtherwiseTheUserNamesTheDefinitionAndConfirmsAReplacement) {
  AddDefinition("Clients");
  const IDFile file = SavedDocument(Definition("Customers", "", "Zip"));
  Str255 name;

  // Without a front document the user is asked for a name. Cancelling gives 1, the same value as a
  // reported failure.
  user_.Dialog(kVORAGetNameDialogViewId, DialogScript().Cancel());
  EXPECT_EQ(ImportDocumentDdf(file, 0, name), 1);

  user_.Dialog(
      kVORAGetNameDialogViewId,
      DialogScript().Type(kVORAGetNameEditBoxWidgetID, "Clients").Press(kOKButtonWidgetID));
  user_.PressButton(AlertKind::kQuestion, 2, "A Database Definition named Clients exists");
  // Declining the replacement is not a failure: the result is 0 and the name is filled in, but the
  // empty key field shows that the old definition stayed.
  EXPECT_EQ(ImportDocumentDdf(file, 0, name), 0);
  EXPECT_EQ(Text(name), "Clients");
  EXPECT_EQ(Find("Clients")->body.keyField[0], 0);

  user_.Dialog(
      kVORAGetNameDialogViewId,
      DialogScript().Type(kVORAGetNameEditBoxWidgetID, "Clients").Press(kOKButtonWidgetID));
  // Confirmed this time, so the key field from the text arrives. The list still has two names
  // because the old "Clients" was replaced.
  user_.PressButton(AlertKind::kQuestion, 1, "Clients");
  EXPECT_EQ(ImportDocumentDdf(file, 0, name), 0);
  EXPECT_EQ(Text(Find("Clients")->body.keyField), "Zip");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Clients", "Default"}));
  EXPECT_EQ(Text(GetCurrentDbDefName()), "Clients");
}

TEST_F(ImportDocumentDdfTest, DocumentsThatCannotServeAreReported) {
  Str255 name;
  user_.PressButton(AlertKind::kError, 1, "The document cannot be opened.");
  EXPECT_EQ(ImportDocumentDdf(IDFile::FromUtf8("C:\\Missing.vtd"), 0, name), 1);
  // The failed open leaves the host's error code set, so it is cleared before the next document is
  // made and saved.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);

  const IDFile file = SavedDocument("");
  user_.PressButton(AlertKind::kError, 1, "The document carries no definition.");
  EXPECT_EQ(ImportDocumentDdf(file, 0, name), 1);
  // The document was opened to look for a text and must be closed again although none was found.
  EXPECT_EQ(test_.session().Documents().Count(), 0);
}

}  // namespace
