/*
 * Drives the document signals, the document-list observer and the front-document lookup against a
 * host session held in memory. A world object owns that session, replaces the data preview, the
 * waiting module and the rules module with recorders, and fills a DDF with three definitions. Init
 * must run before anything else and Finish after it, because preferences, engine globals and the
 * test hooks are shared by the whole process. Tests then open, reorder, save and close documents
 * through the host's document list, and read the outcome from the globals, the settings stored in
 * each document and the recorders.
 */
#include "core/doc_watch.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/messages.h"
#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "dialogs/data_preview.h"
#include "host/command/error_utils.h"
#include "host/db/persist.h"
#include "host/doc/document_list.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"
#include "host/resources/string_tables.h"
#include "host/session/plugin_loader.h"
#include "host/session/subject.h"
#include "host/testing/fake_modules.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/alerts.h"
#include "links/rules_client.h"
#include "platform/files.h"
#include "run/output_drivers.h"
#include "tests/core/pstr.h"
#include "ui/var_link_panel.h"

namespace {

using host::AlertKind;

// The first byte holds the length and the text follows it without a terminator, so the bytes 3,
// 'a', 'b', 'c' give "abc".
std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// One definition as DDF text, as a document carries it.
std::string DefinitionText(const std::string& name, const std::string& path) {
  // Backslashes are doubled inside the quoted path, so C:\Data is written as C:\\Data and the
  // reader has to fold it back to one backslash.
  std::string escaped;
  for (char c : path) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return "\"" + name + "\" recordDefinition;\r\n\tQUORVELJNT signature;\r\n\t\"" + escaped +
         "\" databasePath;\r\n\t1:\"Zip\", 2:\"City\" fieldName;\r\n\r\n";
}

// What the replaced data preview answers. The hooks read it through the world at each call, so a
// test changes the preview's state by assigning here; refreshes counts the refresh requests.
struct PreviewState {
  bool open = false;
  bool suspended = false;
  UIDRef document;
  int refreshes = 0;
};

// A session with the plug-in's classes at hand, a current DDF of the definitions Default,
// Customers and Orders (Orders current), and the data preview, the waiting module and the
// rules module stood in for.
class DocWatchWorld {
 public:
  // The preferences are copied before Init changes them, and Finish writes this copy back.
  DocWatchWorld() : savedPrefs_(Prefs()) {}

  // The ASSERT lines leave only this function when they fail, so a test that calls Init by hand
  // still goes on afterwards. Globals and preferences are set before the DDF is built and the
  // definition chosen.
  void Init() {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    auto& strings = test_.session().Strings();
    strings.Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
    strings.Add(ErrorKey(kDocumentDefinitionMissingErr), u"Definition ^1 is missing.");
    SetSkipDatabasePath(false);
    Globals() = EngineGlobals{};
    // This follows the reset of the globals, which would otherwise clear the pointer again. The
    // buffer belongs to the world, so Finish has to reset the globals before the world is
    // destroyed.
    Globals().errorArgText = argText_;
    Prefs().alwaysUseDocumentDef = 0;
    Prefs().reportMissingDocDef = 0;
    Prefs().saveDefInDocument = 1;
    Prefs().previewInDocument = 1;
    panelRefreshFlag = 0;
    panelRefreshRequest = 0;
    // These hooks hold the address of this world. Finish takes them out again, since a call after
    // the world is gone would read a dead object.
    SetDataPreviewForTesting(
        {[this] { return preview_.open; }, [this] { return preview_.suspended; },
         [this] { return preview_.document; }, [this] { ++preview_.refreshes; }});
    SetNotifyCallerModuleForTesting(
        [this](std::uint8_t, std::int16_t result) { notified_.push_back(result); });
    modules_ = std::make_unique<host::testing::FakeModules>(test_.session());
    // Each message to the rules module is kept as a copy and answered with the result it already
    // carries, so the recorder does not change the outcome.
    modules_->InstallUnrouted(kModuleRulesEngine).OnEvery([this](ModuleMessage& message) {
      rules_.push_back(message);
      return message.result;
    });

    ASSERT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf_, 0), 0);
    ASSERT_EQ(EnsureDefaultRecordDefinition(ddf_, 0), 0);
    for (const char* name : {"Customers", "Orders"}) {
      DefinitionNode* node = nullptr;
      ASSERT_EQ(CreateRecordDefinition(ddf_, PStr(name), PStr("SIG"), PStr(""), PStr(""), PStr(""),
                                       PStr(""), &node, 0),
                0);
    }
    // The changed mark starts at 0, so a 1 found later comes from the test's own steps and not
    // from building the definitions.
    ddf_->dirty = 0;
    SelectCurrentDbDef(PStr("Orders"));
    // Cleared last, because creating and selecting definitions may already have sent messages that
    // no test should count.
    rules_.clear();
  }
  // There is no destructor that does this, so each Init needs one Finish. The hooks go first, then
  // the modules and the DDFs, and the current definition is set to null so that it does not point
  // into a disposed DDF. The error code is cleared because a refused save or revert sets it. The
  // check for unused button presses comes last.
  void Finish() {
    SetDataPreviewForTesting({});
    SetNotifyCallerModuleForTesting(nullptr);
    modules_.reset();
    DisposeDDFs(0);
    SetCurrentRecordDefinition(nullptr);
    Globals() = EngineGlobals{};
    Prefs() = savedPrefs_;
    panelRefreshFlag = 0;
    panelRefreshRequest = 0;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    user_.VerifyAllConsumed();
  }

  // The doc watch answers the signals from here on.
  void AttachPlugIn() {
    // Documents made before this call have sent their signals to nobody. The signal test relies on
    // that to get a document without settings or observer.
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
  }
  host::DocumentList& Documents() { return test_.session().Documents(); }
  IDocument* NewDocument() { return Documents().NewDocument(); }

  // The put writes a whole settings block, so besides the definition name all values stored in the
  // document become zero.
  void StoreDocDefName(IDocument* document, const std::string& name) {
    DocSlugSettings settings{};
    CopyName(settings.docDefName, PStr(name));
    ASSERT_EQ(SlugSettingsChunk(document, kSlugChunkPut, &settings, 0), 1);
  }
  // The handle stays the test's own and is freed here after the put. The text goes in without a
  // length byte or terminator; the handle's size tells how long it is.
  void StoreText(IDocument* document, const std::string& text) {
    Handle h = NewHandle(static_cast<std::int32_t>(text.size()));
    std::memcpy(*h, text.data(), text.size());
    ASSERT_EQ(DocSlugDataChunk(document, kSlugChunkPut, &h, 0), 1);
    DisposeHandle(h);
  }
  // A put without data removes the settings chunk, after which HasSettings answers false.
  void ForgetSettings(IDocument* document) {
    ASSERT_EQ(PutDocSlugChunk(::GetUIDRef(document), kSlugTagDocSettings, nullptr, 0), 1);
  }
  bool HasSettings(IDocument* document) {
    DocSlugSettings settings{};
    return SlugSettingsChunk(document, kSlugChunkGet, &settings, 0) != 0;
  }
  std::string Current() { return Text(GetCurrentDbDefName()); }
  // Counts all observers attached to the document list for this protocol, whoever attached them.
  // It cannot tell the responder's own observer from one that a test created.
  std::int32_t Observers() {
    InterfacePtr<ISubject> subject(GetDocumentList(), IID_ISUBJECT);
    return subject->CountObservers(IID_IDOCUMENTLIST);
  }
  RecordDefinition* Find(const std::string& name) {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(PStr(name), &definition, 0);
    return definition;
  }
  const std::vector<host::AlertRecord>& Alerts() { return test_.session().Alerts().Log(); }

  // Members are destroyed in reverse order, so the session is declared first to outlive the rest,
  // and the scripted user comes before the agent that points to it. The fake modules sit behind a
  // pointer because Init creates them and Finish removes them while the session is still alive.
  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  PrefsBlock savedPrefs_;
  Str255 argText_ = {};
  DDF* ddf_ = nullptr;
  PreviewState preview_;
  std::vector<std::int16_t> notified_;
  std::vector<ModuleMessage> rules_;
  std::unique_ptr<host::testing::FakeModules> modules_;
};

// The world is a base class here, so tests call its helpers directly. It is separate from the
// fixture so that one test can also build several worlds in turn.
class DocWatchTest : public ::testing::Test, protected DocWatchWorld {
 protected:
  void SetUp() override { Init(); }
  void TearDown() override { Finish(); }
};

// The IDs run without a gap from 3594 to 3610. A caller that asks for a single ID gets the first
// of them.
TEST_F(DocWatchTest, TheProviderOffersTheSeventeenDocumentSignalsInOrder) {
  AttachPlugIn();
  InterfacePtr<IK2ServiceProvider> provider(static_cast<IK2ServiceProvider*>(
      test_.session().CreateObject(kVORADocWatchBoss, IID_IK2SERVICEPROVIDER)));
  ASSERT_TRUE(provider);
  PMString name;
  provider->GetName(&name);
  EXPECT_EQ(name.GetUtf8String(), "VORA DocWatch Responder Service");
  std::vector<ServiceID> services;
  provider->GetServiceIDs(services);
  ASSERT_EQ(services.size(), 17u);
  for (std::uint32_t i = 0; i < 17; ++i) EXPECT_EQ(services[i], ServiceID{3594 + i});
  EXPECT_EQ(provider->GetServiceID(), ServiceID{3594});
}

// Twelve of the seventeen signals have work. Each is sent alone, in a session of its own,
// about a document that the data preview shows in place, that the plug-in asked to open,
// and that has no settings and no observer yet.
TEST(DocWatchSignalsTest, EachDocumentSignalDoesItsOwnWork) {
  // The effects are words joined by blanks in the order of the add calls further down. A new row
  // must keep that order: "stored attached" can match, "attached stored" cannot.
  struct Case {
    std::uint32_t signal;
    const char* effects;
  };
  const Case cases[] = {
      {3594, "preview"},
      {3595, ""},
      {3596, "stored attached"},
      {3597, ""},
      {3598, ""},
      {3599, "attached refreshed notified"},
      {3600, "alert refused stored"},
      {3601, "notified"},
      {3602, "alert refused stored"},
      {3603, "notified"},
      {3604, "stored"},
      {3605, ""},
      {3606, ""},
      {3607, "alert refused"},
      {3608, "refreshed"},
      {3609, "preview"},
      {3610, "taken notified"},
  };
  int acting = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    // A fresh world for each signal keeps a stored setting, an attached observer or an error code
    // from showing up in the next row.
    DocWatchWorld world;
    world.Init();
    // Made before the plug-in is there, so that it is neither stored nor watched yet.
    IDocument* document = world.NewDocument();
    const IDFile file = IDFile::FromUtf8("C:\\docs\\a.vtd");
    document->SetFile(file);
    world.AttachPlugIn();
    const UIDRef ref = ::GetUIDRef(document);
    // The preview is open, not suspended and shows this document, which is the state in which a
    // save or revert is refused.
    world.preview_ = PreviewState{true, false, ref, 0};
    VORASetStoredFile(file);
    const std::string expected = c.effects;
    // A press is scripted only where an alert is due. A press left unused is caught by the check
    // in Finish, so a missing alert is noticed there as well.
    if (expected.find("alert") != std::string::npos) world.user_.PressButton(AlertKind::kError, 1);

    // The signal goes straight to the responders, with no real open, save or close around it, so
    // no other signal can add effects of its own.
    world.Documents().Responders().Signal(ServiceID{c.signal}, ref, file);

    std::string effects;
    // Adds a word with a blank before it unless it is the first. If nothing happened the text
    // stays empty and equals the "" of an idle signal.
    auto add = [&effects](bool happened, const char* what) {
      if (!happened) return;
      if (!effects.empty()) effects += " ";
      effects += what;
    };
    add(!world.Alerts().empty(), "alert");
    add(ErrorUtils::PMGetGlobalErrorCode() != kSuccess, "refused");
    add(world.preview_.refreshes > 0, "preview");
    add(world.HasSettings(document), "stored");
    add(world.Observers() > 0, "attached");
    // Two separate panel variables are read: the request stands for "refreshed", the flag for
    // "taken".
    add(panelRefreshRequest != 0, "refreshed");
    add(panelRefreshFlag != 0, "taken");
    add(!world.notified_.empty(), "notified");
    EXPECT_EQ(effects, expected);
    if (!effects.empty()) ++acting;
    for (std::int16_t result : world.notified_) EXPECT_EQ(result, 0);
    // The remembered file is forgotten once its document has opened.
    EXPECT_EQ(Globals().storedFileFlag, c.signal == 3599 ? 0 : 1);
    // Called by hand because no fixture does it here. It has to run before the world leaves scope
    // at the end of the round.
    world.Finish();
  }
  // Guards the table itself: the count is of rows whose observed effects are not empty, so a
  // signal that gains or loses work shows up here too.
  EXPECT_EQ(acting, 12);
}

// Three conditions must hold together for a refusal: the preview is open, it works in the
// document, and it shows the very document being saved. The first row has all three; each other
// row drops one, and the save goes ahead.
TEST_F(DocWatchTest, ThePreviewRefusesToSaveOrRevertOnlyTheDocumentItShowsInPlace) {
  AttachPlugIn();
  std::error_code ec;
  ASSERT_TRUE(platform::CreateFolders("C:\\docs", ec));
  struct Case {
    bool open;
    std::uint8_t inDocument;
    bool sameDocument;
  };
  const Case cases[] = {{true, 1, true}, {false, 1, true}, {true, 0, true}, {true, 1, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    IDocument* other = NewDocument();
    IDocument* document = NewDocument();
    // The new-document signal has already stored settings. They are removed so that finding them
    // after the save proves that the save signal stored them.
    ForgetSettings(document);
    Prefs().previewInDocument = c.inDocument;
    preview_ = PreviewState{c.open, false, ::GetUIDRef(c.sameDocument ? document : other), 0};
    const bool refused = c.open && c.inDocument && c.sameDocument;
    // The counter gives each row its own file, d0.vtd to d3.vtd, so the check that a refused save
    // leaves no file cannot be misled by an earlier row.
    const IDFile file = IDFile::FromUtf8("C:\\docs\\d" + std::to_string(n++) + ".vtd");

    if (refused) user_.PressButton(AlertKind::kError, 1, "cannot be saved while the data preview");
    EXPECT_EQ(Documents().SaveDocumentAs(document, file), refused ? kFailure : kSuccess);
    EXPECT_EQ(platform::Exists(file.GetUtf8Path()), !refused);
    // The definition goes with the document whether the save went ahead or not.
    EXPECT_TRUE(HasSettings(document));

    if (!refused) {
      // Only the last row gets here, with the preview open on the other document. Pointing it at
      // the saved document creates the conflict for the revert.
      if (c.open && c.inDocument && !c.sameDocument) {
        // Saved: now the revert of the document shown is refused too.
        preview_.document = ::GetUIDRef(document);
        user_.PressButton(AlertKind::kError, 1, "cannot be reverted while the data preview");
        // A refused revert returns null. The result is not assigned, so document still points to
        // the open document that is closed below.
        EXPECT_EQ(Documents().RevertDocument(document), nullptr);
      } else {
        // A successful revert returns the document to use from now on. The variable is replaced so
        // that the close below does not use the old pointer.
        document = Documents().RevertDocument(document);
        EXPECT_NE(document, nullptr);
      }
    }
    Documents().CloseDocument(document);
    Documents().CloseDocument(other);
  }
}

// One observer serves all documents: the first one opened attaches it, the second adds none, and
// it stays until the last one closes. The count runs 0, 1, 1, 1, 0.
TEST_F(DocWatchTest, TheObserverWatchesWhileADocumentIsOpen) {
  AttachPlugIn();
  EXPECT_EQ(Observers(), 0);
  IDocument* a = NewDocument();
  EXPECT_EQ(Observers(), 1);
  IDocument* b = NewDocument();
  EXPECT_EQ(Observers(), 1);
  Documents().CloseDocument(a);
  EXPECT_EQ(Observers(), 1);
  Documents().CloseDocument(b);
  EXPECT_EQ(Observers(), 0);
  // Opening again watches again.
  Documents().CloseDocument(NewDocument());
  EXPECT_EQ(Observers(), 0);
}

// Works with a second observer object next to the one the responder owns. Attaching takes effect
// with no or one document open, detaching only with none; otherwise the call leaves the state as
// it was.
TEST_F(DocWatchTest, AttachingNeedsAtMostOneDocumentAndDetachingNone) {
  AttachPlugIn();
  InterfacePtr<IObserver> observer(static_cast<IObserver*>(
      test_.session().CreateObject(kVORADocWatchBoss, IID_IVORADOCWATCHOBSERVER)));
  ASSERT_TRUE(observer);
  InterfacePtr<ISubject> subject(GetDocumentList(), IID_ISUBJECT);
  // Asks about this one observer, since the total count also includes the responder's.
  auto attached = [&] {
    return subject->IsAttached(observer, IID_IDOCUMENTLIST, IID_IVORADOCWATCHOBSERVER);
  };
  observer->AutoAttach();  // no document
  EXPECT_TRUE(attached());
  observer->AutoAttach();  // once only
  EXPECT_EQ(Observers(), 1);
  observer->AutoDetach();
  EXPECT_FALSE(attached());

  IDocument* a = NewDocument();  // the responder's own observer attaches here
  IDocument* b = NewDocument();
  // Two documents are open, so the call does nothing; after b is closed the same call succeeds.
  observer->AutoAttach();
  EXPECT_FALSE(attached());
  Documents().CloseDocument(b);
  observer->AutoAttach();
  EXPECT_TRUE(attached());
  observer->AutoDetach();  // a is still open
  EXPECT_TRUE(attached());
  Documents().CloseDocument(a);
  EXPECT_TRUE(attached());  // the responder detaches its own observer only
  observer->AutoDetach();
  EXPECT_FALSE(attached());
}

// Orders is current from the start and its document is in front, so bringing the other one forward
// is a real change. Name, definition pointer and document settings must all move together.
TEST_F(DocWatchTest, TheFrontDocumentsDefinitionBecomesCurrent) {
  AttachPlugIn();
  IDocument* customers = NewDocument();
  StoreDocDefName(customers, "Customers");
  IDocument* orders = NewDocument();
  StoreDocDefName(orders, "Orders");
  // Cleared after the set-up, so the 1 seen below comes from the change of front document.
  panelRefreshFlag = 0;

  Documents().BringToFront(customers);
  EXPECT_EQ(Current(), "Customers");
  EXPECT_EQ(CurrentRecordDefinition(), Find("Customers"));
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "Customers");
  EXPECT_EQ(panelRefreshFlag, 1);
  Documents().BringToFront(orders);
  EXPECT_EQ(Current(), "Orders");
}

TEST_F(DocWatchTest, ThePreviewIsRefreshedWhenAnotherDocumentComesToTheFront) {
  AttachPlugIn();
  IDocument* shown = NewDocument();
  IDocument* other = NewDocument();
  preview_ = PreviewState{true, false, ::GetUIDRef(shown), 0};
  // Bringing the previewed document itself to the front asks for no refresh; only a different one
  // does.
  Documents().BringToFront(shown);
  EXPECT_EQ(preview_.refreshes, 0);
  Documents().BringToFront(other);
  EXPECT_EQ(preview_.refreshes, 1);
  // Not while the run is applying a record, nor while the preview is closed.
  preview_.suspended = true;
  // Front changes go both ways in each state, so another document does come forward while the
  // preview is suspended and again while it is closed. The count has to stay at 1.
  Documents().BringToFront(shown);
  Documents().BringToFront(other);
  preview_.suspended = false;
  preview_.open = false;
  Documents().BringToFront(shown);
  Documents().BringToFront(other);
  EXPECT_EQ(preview_.refreshes, 1);
}

// Either flag alone must block the change, so each is set in its own round while the other is 0.
TEST_F(DocWatchTest, NothingIsTakenWhileARunOrABatchIsUnderWay) {
  AttachPlugIn();
  IDocument* customers = NewDocument();
  StoreDocDefName(customers, "Customers");
  IDocument* orders = NewDocument();
  StoreDocDefName(orders, "Orders");
  for (int busy : {0, 1}) {
    SCOPED_TRACE(busy);
    Globals().runActive = busy == 0 ? 1 : 0;
    Globals().batchRequested = busy == 1 ? 1 : 0;
    panelRefreshFlag = 0;
    // The front document changes back and forth, and Customers would become current if the block
    // failed.
    Documents().BringToFront(customers);
    Documents().BringToFront(orders);
    Documents().BringToFront(customers);
    EXPECT_EQ(Current(), "Orders");
    EXPECT_EQ(panelRefreshFlag, 0);
  }
  // A run also keeps a close from taking the new front document's definition.
  Globals().runActive = 1;
  Globals().batchRequested = 0;
  Documents().CloseDocument(customers);
  EXPECT_EQ(Current(), "Orders");
  Documents().BringToFront(orders);
  IDocument* third = NewDocument();
  StoreDocDefName(third, "Customers");
  Documents().CloseDocument(third);
  EXPECT_EQ(Current(), "Orders");
  // The recorder holds only the two closes; creating documents and changing the front one add
  // nothing to it.
  EXPECT_EQ(notified_.size(), 2u);  // both closes still tell a waiting module
}

// With no front document left there are no settings to hold, so they are emptied. The current
// definition belongs to the engine and stays selected, by name and by pointer.
TEST_F(DocWatchTest, ClosingTheLastDocumentClearsItsSettingsAndKeepsTheDefinition) {
  AttachPlugIn();
  IDocument* document = NewDocument();
  StoreDocDefName(document, "Customers");
  IDocument* other = NewDocument();
  Documents().BringToFront(document);
  ASSERT_EQ(Current(), "Customers");
  Documents().CloseDocument(other);
  ASSERT_EQ(Observers(), 1);
  Documents().CloseDocument(document);
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "");
  EXPECT_EQ(Current(), "Customers");
  EXPECT_EQ(CurrentRecordDefinition(), Find("Customers"));
  EXPECT_EQ(Observers(), 0);
  EXPECT_EQ(Globals().errorWord, 0);
}

// The same missing name is met twice: when its document is brought forward, which stays silent,
// and when a close leaves that document in front. Only the second sets the error, and only if the
// preference asks for it.
TEST_F(DocWatchTest, AMissingDefinitionIsReportedOnlyAfterAClose) {
  AttachPlugIn();
  for (std::uint8_t report : {0, 1}) {
    SCOPED_TRACE(report);
    Prefs().reportMissingDocDef = report;
    IDocument* missing = NewDocument();
    StoreDocDefName(missing, "Missing");
    IDocument* orders = NewDocument();
    StoreDocDefName(orders, "Orders");
    rules_.clear();

    // Coming to the front changes nothing when the definition is not there.
    Documents().BringToFront(missing);
    EXPECT_EQ(Globals().errorWord, 0);
    EXPECT_TRUE(rules_.empty());
    EXPECT_EQ(Current(), "Orders");

    Documents().BringToFront(orders);
    // Bringing Orders forward may send messages of its own. They are dropped so that the count
    // below covers the close alone.
    rules_.clear();
    Documents().CloseDocument(orders);
    EXPECT_EQ(Globals().errorWord, report ? kDocumentDefinitionMissingErr : 0);
    EXPECT_EQ(Text(Globals().errorArgText), report ? "Missing" : "");
    // The rules module hears that no definition is current, with no name and no data.
    ASSERT_EQ(rules_.size(), 1u);
    EXPECT_EQ(rules_[0].opcode, 2015);
    // The current name is kept although the rules module has been told that no definition is
    // current.
    EXPECT_EQ(Current(), "Orders");
    Documents().CloseDocument(missing);
    // Error word and argument text stay set until somebody clears them, and would otherwise carry
    // over into the next round or the checks after it.
    Globals().errorWord = 0;
    argText_[0] = 0;
  }
}

TEST_F(DocWatchTest, TheDocumentsOwnDefinitionIsImportedUnderTheDefaultName) {
  // The database path survives only if the embedded definition is itself called Default, as in the
  // first row. In the last row the document names Orders, which the DDF has, yet the embedded text
  // wins because of the preference.
  struct Case {
    const char* docDefName;
    const char* embedded;
    std::uint8_t always;
    bool pathKept;
  };
  const Case cases[] = {
      {"Default", "Default", 0, true},     // the document's own copy of the default
      {"Default", "Customers", 0, false},  // another definition under the default name
      {"Orders", "Customers", 1, false},   // always the document's definition
  };
  AttachPlugIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.embedded);
    Prefs().alwaysUseDocumentDef = c.always;
    IDocument* document = NewDocument();
    StoreDocDefName(document, c.docDefName);
    StoreText(document, DefinitionText(c.embedded, "C:\\Data\\cust.idx"));
    ddf_->dirty = 0;
    // Another document is put in front first, so that bringing the tested one forward is a change
    // that the observer sees.
    IDocument* other = NewDocument();
    Documents().BringToFront(document);

    EXPECT_EQ(Globals().errorWord, 0);
    EXPECT_EQ(Current(), "Default");
    RecordDefinition* imported = Find("Default");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(CurrentRecordDefinition(), imported);
    // The two fields are the Zip and City that the text lists, which shows that the definition was
    // read and not just created empty.
    EXPECT_EQ(CountFields(imported), 2);
    EXPECT_EQ(std::string(imported->body.databasePath), c.pathKept ? "C:\\Data\\cust.idx" : "");
    EXPECT_EQ(Text(Globals().docSettings.docDefName), "Default");
    EXPECT_EQ(ddf_->dirty, 1);
    Documents().CloseDocument(other);
    Documents().CloseDocument(document);
  }
}

// A document without settings reads as all zero but for the definition name: it never takes
// the settings of the document in front before it, which its next save would store in it.
TEST_F(DocWatchTest, ADocumentWithoutSettingsTakesNoneFromThePreviousOne) {
  AttachPlugIn();
  IDocument* first = NewDocument();
  DocSlugSettings settings{};
  CopyName(settings.docDefName, PStr("Customers"));
  CopyName(settings.name, PStr("first's own"));
  // A value that is not zero, so that settings carried over to the second document would be
  // visible: 77 must become 0.
  settings.value32 = 77;
  ASSERT_EQ(SlugSettingsChunk(first, kSlugChunkPut, &settings, 0), 1);
  IDocument* second = NewDocument();
  // Forget what the new-document signal stored, as for a document from elsewhere.
  ForgetSettings(second);
  Documents().BringToFront(first);
  ASSERT_EQ(Globals().docSettings.value32, 77u);

  Documents().BringToFront(second);
  EXPECT_EQ(Globals().docSettings.value32, 0u);
  EXPECT_EQ(Text(Globals().docSettings.name), "");
  EXPECT_EQ(Text(Globals().docSettings.docDefName), "Customers");  // the current one
}

TEST_F(DocWatchTest, AnOverlongDefinitionNameIsTakenNoFurtherThanItsSlot) {
  AttachPlugIn();
  IDocument* document = NewDocument();
  DocSlugSettings settings{};
  // Fills the slot to its last byte, with no zero in it, before the false length goes into the
  // first byte. Reading 200 bytes would run into the fields behind the slot.
  std::memset(settings.docDefName, 'x', sizeof settings.docDefName);
  settings.docDefName[0] = 200;  // says more than the slot holds
  ASSERT_EQ(SlugSettingsChunk(document, kSlugChunkPut, &settings, 0), 1);
  IDocument* other = NewDocument();
  Documents().BringToFront(document);
  EXPECT_EQ(Globals().errorWord, 0);
  EXPECT_EQ(Current(), "Orders");  // no such definition: nothing changes
  Documents().BringToFront(other);
  // Switched on only now, because the report comes with a close. The earlier front change had to
  // pass without an error.
  Prefs().reportMissingDocDef = 1;
  Documents().CloseDocument(other);
  EXPECT_EQ(Globals().errorWord, kDocumentDefinitionMissingErr);
  // The name reported is the slot's 47 bytes, not what lies after them.
  EXPECT_EQ(Text(Globals().errorArgText), std::string(47, 'x'));
}

// The plug-in is not attached here: the lookup asks the host directly. It gives null while no
// document is open, then the newest document until another is brought forward.
TEST_F(DocWatchTest, TheFrontDocumentIsTheHostsFrontDocument) {
  EXPECT_EQ(VORAGetFrontDocument(), nullptr);
  IDocument* a = NewDocument();
  IDocument* b = NewDocument();
  EXPECT_EQ(VORAGetFrontDocument(), b);
  Documents().BringToFront(a);
  EXPECT_EQ(VORAGetFrontDocument(), a);
}

}  // namespace
