#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/base/file_utils.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document_list.h"
#include "host/doc/responders.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/session/subject.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kTestPlugin{0x7E5D00};
constexpr ClassID kAllSignalsBoss{0x7E5D01};
constexpr ClassID kAfterSaveBoss{0x7E5D02};
constexpr ClassID kObserverBoss{0x7E5D03};
constexpr ImplementationID kAllSignalsProviderImpl{0x7E5D01};
constexpr ImplementationID kAfterSaveProviderImpl{0x7E5D02};
constexpr ImplementationID kRecordingResponderImpl{0x7E5D03};
constexpr ImplementationID kFrontObserverImpl{0x7E5D04};

// What responders and observers heard, in order: "3594 -", "3599 a.indd", "front b.indd".
std::vector<std::string> gEvents;
// The signals during which the recording responder sets the global error code, and closes
// the document concerned.
ServiceID gFailAt;
ServiceID gCloseAt;

std::string NameOf(IDocument* document) {
  return document ? document->GetName().GetUtf8String() : "none";
}

class AllSignalsProvider : public CServiceProvider {
 public:
  explicit AllSignalsProvider(IPMUnknown* boss) : CServiceProvider(boss) {
    SetName("all signals");
    for (std::uint32_t id = 3594; id <= 3610; ++id) AddServiceID(ServiceID(id));
  }
};

class AfterSaveProvider : public CServiceProvider {
 public:
  explicit AfterSaveProvider(IPMUnknown* boss) : CServiceProvider(boss) {
    AddServiceID(kAfterSaveDocSignalResponderService);
  }
};

class RecordingResponder : public CResponder {
 public:
  explicit RecordingResponder(IPMUnknown* boss) : CResponder(boss) {}
  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, IID_IDOCUMENTSIGNALDATA);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetServiceID(), signalMgr->GetSignal());
    const UIDRef document = data->GetDocument();
    std::string text = std::to_string(data->GetServiceID().Get()) + " ";
    text += document.IsValid() ? NameOf(InstantiateUID<IDocument>(document)) : "-";
    if (!data->GetFile().IsEmpty()) text += " " + data->GetFile().GetUtf8Path();
    gEvents.push_back(text);
    if (data->GetServiceID() == gFailAt) ErrorUtils::PMSetGlobalErrorCode(kFailure);
    if (data->GetServiceID() == gCloseAt) {
      gCloseAt = ServiceID();
      host::Session::Current()->Documents().CloseDocument(
          InstantiateUID<IDocument>(document).get());
    }
  }
};

class FrontObserver : public CObserver {
 public:
  explicit FrontObserver(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& change, ISubject*, const PMIID& protocol, void* changedBy) override {
    EXPECT_EQ(change, kFrontDocumentChangedMessage);
    EXPECT_EQ(protocol, IID_IDOCUMENTLIST);
    gEvents.push_back("front " + NameOf(static_cast<IDocument*>(changedBy)));
  }
};

template <class Impl>
void Register(host::Session& session, ImplementationID id) {
  session.Registry().Register(kTestPlugin, id, &CreateImplementationOf<Impl>,
                              &DestroyImplementationOf<Impl>, &SizeOfImplementation<Impl>);
}

class DocSignalsTest : public ::testing::Test {
 public:
  void SetUp() override {
    gEvents.clear();
    gFailAt = ServiceID();
    gCloseAt = ServiceID();
    host::Session& session = test_.session();
    Register<AllSignalsProvider>(session, kAllSignalsProviderImpl);
    Register<AfterSaveProvider>(session, kAfterSaveProviderImpl);
    Register<RecordingResponder>(session, kRecordingResponderImpl);
    Register<FrontObserver>(session, kFrontObserverImpl);
    session.Classes().Define({kAllSignalsBoss,
                              kInvalidClass,
                              "kAllSignalsBoss",
                              {{IID_IK2SERVICEPROVIDER, kAllSignalsProviderImpl},
                               {IID_IRESPONDER, kRecordingResponderImpl}}});
    session.Classes().Define(
        {kObserverBoss, kInvalidClass, "kObserverBoss", {{IID_IOBSERVER, kFrontObserverImpl}}});
    docs().Responders().AddProviderClass(kAllSignalsBoss);

    observer_.reset(static_cast<IObserver*>(session.CreateObject(kObserverBoss, IID_IOBSERVER)));
    subject_ = InterfacePtr<ISubject>(GetDocumentList(), IID_ISUBJECT);
    ASSERT_TRUE(subject_);
    subject_->AttachObserver(observer_, IID_IDOCUMENTLIST);
  }
  void TearDown() override { subject_->DetachObserver(observer_, IID_IDOCUMENTLIST); }

  host::DocumentList& docs() { return test_.session().Documents(); }
  host::CommandProcessor& commands() { return test_.session().Commands(); }

  // A document saved as C:\<name> and still open, with the events so far forgotten.
  IDocument* SavedDocument(const char* name) {
    IDocument* document = docs().NewDocument();
    EXPECT_EQ(docs().SaveDocumentAs(document, File(name)), kSuccess) << docs().LastError();
    gEvents.clear();
    return document;
  }
  static IDFile File(const char* name) { return IDFile::FromUtf8(std::string("C:\\") + name); }
  std::string Read(const char* name) {
    std::string bytes;
    FileUtils::ReadWholeFile(File(name).GetUtf8Path(), bytes);
    return bytes;
  }

  host::testing::TestSession test_;
  InterfacePtr<IObserver> observer_;
  InterfacePtr<ISubject> subject_;
};

struct OperationCase {
  const char* operation;
  std::function<void(DocSignalsTest&, IDocument*)> run;
  std::vector<std::string> events;
};

class DocSignalsOrderTest : public DocSignalsTest,
                            public ::testing::WithParamInterface<OperationCase> {};

TEST_P(DocSignalsOrderTest, EachOperationSendsItsSignalsInTheHostsOrder) {
  IDocument* document = SavedDocument("a.indd");
  GetParam().run(*this, document);
  EXPECT_EQ(gEvents, GetParam().events) << docs().LastError();
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DocSignalsOrderTest,
    ::testing::Values(
        OperationCase{"new",
                      [](DocSignalsTest& t, IDocument*) { t.docs().NewDocument(); },
                      {"3594 -", "3595 Untitled-2", "3596 Untitled-2", "front Untitled-2"}},
        OperationCase{"open",
                      [](DocSignalsTest& t, IDocument* d) {
                        t.docs().SaveACopy(d, DocSignalsTest::File("b.indd"));
                        gEvents.clear();
                        t.docs().OpenDocument(DocSignalsTest::File("b.indd"));
                      },
                      {"3597 - C:\\b.indd", "3598 b.indd C:\\b.indd", "3599 b.indd C:\\b.indd",
                       "front b.indd"}},
        OperationCase{"save",
                      [](DocSignalsTest& t, IDocument* d) { t.docs().SaveDocument(d); },
                      {"3600 a.indd C:\\a.indd", "3601 a.indd C:\\a.indd"}},
        OperationCase{"saveAs",
                      [](DocSignalsTest& t, IDocument* d) {
                        t.docs().SaveDocumentAs(d, DocSignalsTest::File("c.indd"));
                      },
                      {"3602 a.indd C:\\c.indd", "3603 c.indd C:\\c.indd"}},
        OperationCase{"saveACopy",
                      [](DocSignalsTest& t, IDocument* d) {
                        t.docs().SaveACopy(d, DocSignalsTest::File("d.indd"));
                      },
                      {"3604 a.indd C:\\d.indd", "3605 a.indd C:\\d.indd"}},
        OperationCase{"revert",
                      [](DocSignalsTest& t, IDocument* d) { t.docs().RevertDocument(d); },
                      {"3607 a.indd C:\\a.indd", "3606 a.indd C:\\a.indd", "3608 a.indd C:\\a.indd",
                       "front a.indd"}},
        OperationCase{"close",
                      [](DocSignalsTest& t, IDocument* d) { t.docs().CloseDocument(d); },
                      {"3609 a.indd C:\\a.indd", "front none", "3610 - C:\\a.indd"}}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.operation; });

TEST_F(DocSignalsTest, AResponderHearsOnlyTheServicesItsProviderOffers) {
  test_.session().Classes().Define({kAfterSaveBoss,
                                    kInvalidClass,
                                    "kAfterSaveBoss",
                                    {{IID_IK2SERVICEPROVIDER, kAfterSaveProviderImpl},
                                     {IID_IRESPONDER, kRecordingResponderImpl}}});
  docs().Responders().AddProviderClass(kAfterSaveBoss);
  IDocument* document = SavedDocument("a.indd");
  docs().SaveDocument(document);
  // The all-signals responder hears both; the after-save one, added second, one more.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"3600 a.indd C:\\a.indd", "3601 a.indd C:\\a.indd",
                                               "3601 a.indd C:\\a.indd"}));
}

TEST_F(DocSignalsTest, AResponderCancelsSaveSaveAsAndRevertByTheGlobalErrorCode) {
  struct Case {
    ServiceID signal;
    std::function<bool(DocSignalsTest&, IDocument*)> run;  // true when it reports failure
  };
  const std::vector<Case> cases = {
      {kBeforeSaveDocSignalResponderService,
       [](DocSignalsTest& t, IDocument* d) { return t.docs().SaveDocument(d) != kSuccess; }},
      {kBeforeSaveAsDocSignalResponderService,
       [](DocSignalsTest& t, IDocument* d) {
         return t.docs().SaveDocumentAs(d, File("a.indd")) != kSuccess;
       }},
      {kBeforeRevertDocSignalResponderService,
       [](DocSignalsTest& t, IDocument* d) { return t.docs().RevertDocument(d) == nullptr; }},
  };
  for (const Case& c : cases) {
    IDocument* document = SavedDocument("a.indd");
    const std::string saved = Read("a.indd");
    // An unsaved change, which a cancelled save or revert must leave in place.
    InstantiateUID<IDocumentDisplayData>(document->GetDocWorkSpace())->SetDataTagsDisplayed(1);
    commands().ClearCommandLog();
    const std::int32_t alertsBefore = commands().FailureAlertCount();
    gFailAt = c.signal;
    EXPECT_TRUE(c.run(*this, document)) << c.signal.Get();
    gFailAt = ServiceID();

    // Only the "before" signal went out; the file and the document stayed as they were.
    ASSERT_EQ(gEvents.size(), 1u) << c.signal.Get();
    EXPECT_EQ(gEvents[0].substr(0, 4), std::to_string(c.signal.Get()));
    EXPECT_EQ(Read("a.indd"), saved);
    EXPECT_EQ(docs().Front(), document);
    EXPECT_EQ(document->GetName().GetUtf8String(), "a.indd");
    EXPECT_TRUE(document->GetDocumentDataBase()->IsModified());
    // The code the responder left is the host's failure, reported once and cleared.
    EXPECT_EQ(commands().FailureAlertCount(), alertsBefore + 1);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    docs().CloseDocument(document);
  }
}

TEST_F(DocSignalsTest, AnErrorDuringBeforeSaveACopyDoesNotCancelIt) {
  IDocument* document = SavedDocument("a.indd");
  gFailAt = kBeforeSaveACopyDocSignalResponderService;
  docs().SaveACopy(document, File("copy.indd"));
  EXPECT_EQ(gEvents.size(), 2u);
  EXPECT_EQ(Read("copy.indd"), Read("a.indd"));
}

TEST_F(DocSignalsTest, AFailedOperationSendsNoLaterSignal) {
  std::ofstream(test_.userFolder() + "/broken.indd") << "{\"format\": 1";
  const std::int32_t alertsBefore = commands().FailureAlertCount();
  EXPECT_EQ(docs().OpenDocument(File("broken.indd")), nullptr);
  EXPECT_EQ(gEvents, std::vector<std::string>{"3597 - C:\\broken.indd"});
  EXPECT_NE(docs().LastError().find("broken.indd"), std::string::npos) << docs().LastError();
  EXPECT_EQ(docs().Count(), 0);
  EXPECT_EQ(commands().FailureAlertCount(), alertsBefore + 1);

  // Saving a document that was never saved, and a save whose write cannot be done.
  gEvents.clear();
  IDocument* untitled = docs().NewDocument();
  gEvents.clear();
  EXPECT_NE(docs().SaveDocument(untitled), kSuccess);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_NE(docs().SaveDocumentAs(untitled, IDFile::FromUtf8("Q:\\nowhere.indd")), kSuccess);
  EXPECT_EQ(gEvents, std::vector<std::string>{"3602 Untitled-1 Q:\\nowhere.indd"});
  EXPECT_EQ(untitled->GetName().GetUtf8String(), "Untitled-1");
  EXPECT_TRUE(untitled->GetFile().IsEmpty());
}

TEST_F(DocSignalsTest, ADocumentClosedByAResponderEndsTheOperationThatToldIt) {
  for (ServiceID signal :
       {kBeforeSaveDocSignalResponderService, kBeforeSaveACopyDocSignalResponderService,
        kBeforeRevertDocSignalResponderService, kBeforeCloseDocSignalResponderService}) {
    IDocument* document = SavedDocument("a.indd");
    gCloseAt = signal;
    if (signal == kBeforeSaveDocSignalResponderService) {
      EXPECT_EQ(docs().SaveDocument(document), kFailure);
    } else if (signal == kBeforeSaveACopyDocSignalResponderService) {
      EXPECT_EQ(docs().SaveACopy(document, File("b.indd")), kFailure);
    } else if (signal == kBeforeRevertDocSignalResponderService) {
      EXPECT_EQ(docs().RevertDocument(document), nullptr);
    } else {
      EXPECT_EQ(docs().CloseDocument(document), kFailure);
    }
    // The nested close ran whole; the operation around it sent nothing more.
    ASSERT_EQ(gEvents.size(), 4u) << signal.Get();
    EXPECT_EQ(gEvents[1].substr(0, 4), "3609");
    EXPECT_EQ(gEvents[3].substr(0, 4), "3610");
    EXPECT_EQ(docs().Count(), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
  }
}

TEST_F(DocSignalsTest, TheListBroadcastsEachChangeOfTheFrontDocument) {
  IDocument* first = docs().NewDocument();
  IDocument* second = docs().NewDocument();
  EXPECT_EQ(GetFrontDocument(), second);
  docs().BringToFront(first);
  docs().BringToFront(first);  // already in front: no change, no broadcast
  EXPECT_EQ(GetDocumentList()->GetFrontDocument(), first);
  docs().CloseDocument(second);  // not in front: the front stays
  IDocument* third = docs().NewDocument();
  docs().CloseDocument(third);  // the one in front before it comes back
  docs().CloseDocument(first);

  std::vector<std::string> fronts;
  for (const auto& event : gEvents) {
    if (event.rfind("front", 0) == 0) fronts.push_back(event);
  }
  EXPECT_EQ(fronts,
            (std::vector<std::string>{"front Untitled-1", "front Untitled-2", "front Untitled-1",
                                      "front Untitled-3", "front Untitled-1", "front none"}));
  EXPECT_EQ(GetDocumentList()->GetDocCount(), 0);
  EXPECT_EQ(GetFrontDocument(), nullptr);
}

TEST_F(DocSignalsTest, TheListKeepsOpeningOrderAndTheFrontOrderApart) {
  IDocument* first = docs().NewDocument();
  IDocument* second = docs().NewDocument();
  docs().BringToFront(first);
  IDocumentList* list = GetDocumentList();
  ASSERT_EQ(list->GetDocCount(), 2);
  EXPECT_EQ(list->GetNthDoc(0), first);
  EXPECT_EQ(list->GetNthDoc(1), second);
  EXPECT_EQ(list->GetNthDoc(2), nullptr);
  EXPECT_EQ(docs().Find(second->GetDocumentDataBase()), second);
}

TEST_F(DocSignalsTest, ADocumentsFileIsTheSystemFileOfItsDatabase) {
  IDocument* document = docs().NewDocument();
  EXPECT_TRUE(document->GetDocumentDataBase()->GetSysFile().IsEmpty());
  ASSERT_EQ(docs().SaveDocumentAs(document, File("a.indd")), kSuccess) << docs().LastError();
  EXPECT_EQ(document->GetDocumentDataBase()->GetSysFile(), File("a.indd"));
  docs().CloseDocument(document);
  IDocument* opened = docs().OpenDocument(File("a.indd"));
  ASSERT_NE(opened, nullptr) << docs().LastError();
  EXPECT_EQ(opened->GetDocumentDataBase()->GetSysFile(), File("a.indd"));
  EXPECT_EQ(opened->GetFile(), File("a.indd"));
  EXPECT_TRUE(opened->GetDocumentDataBase()->GetAlternateFile().IsEmpty());
}

}  // namespace
