#include "core/doc_watch.h"

#include <cstring>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/implementation_ids.h"
#include "core/item_marks.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "data/embedded_ddf.h"
#include "dialogs/data_preview.h"
#include "host/command/error_utils.h"
#include "host/db/persist.h"
#include "host/doc/document_list.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"
#include "links/action_frames.h"
#include "links/rules_client.h"
#include "run/output_drivers.h"
#include "ui/var_link_panel.h"

CREATE_PMINTERFACE(VORADocWatchServiceProvider, kVORADocWatchServiceProviderImpl)
CREATE_PMINTERFACE(VORADocWatchResponder, kVORADocWatchResponderImpl)
CREATE_PMINTERFACE(VORADocWatchObserver, kVORADocWatchObserverImpl)

namespace {

constexpr std::int32_t kDocDefNameSize = sizeof(DocSlugSettings::docDefName);

// The definition name a document's settings hold. The settings come from the document, so
// the name is never taken past its slot, whatever its length byte says.
void GetDocDefName(StringPtr name) {
  PStrCopyLimit(name, Globals().docSettings.docDefName, kDocDefNameSize);
}
void SetDocDefName(ConstStr255Param name) {
  PStrCopyLimit(Globals().docSettings.docDefName, name, kDocDefNameSize);
}

bool SameBytes(ConstStr255Param a, ConstStr255Param b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The preview is showing records inside this very document, which must then keep its file
// as it is.
bool PreviewHoldsDocument(const UIDRef& document) {
  return Prefs().previewInDocument != 0 && IsDataPreviewOpen() && DataPreviewDocument() == document;
}

// Makes the document's definition current. The definition the document names is taken from
// the current DDF; the document's own definition (stored under the default definition's
// name, or always while the preferences say so) is imported from the text it carries. A
// named definition that the current DDF lacks is only acted on after a close (afterClose):
// it is then reported when the preferences ask for it, and the rules module hears that no
// definition is current.
void TakeDocumentDefinition(IDocument* document, bool afterClose) {
  EngineGlobals& g = Globals();
  // A document without settings must not inherit those of the document in front before it:
  // they would be written into it with its next save.
  g.docSettings = DocSlugSettings{};
  if (!SlugSettingsChunk(document, kSlugChunkGet, &g.docSettings, g.productMode)) {
    SetDocDefName(g.currentDefName);
  }
  Str255 name;
  GetDocDefName(name);
  unsigned char defaultName[kCurrentDefNameSize];
  GetMessageName(defaultName, kDefaultDefinitionNameMsg);

  if (SameBytes(name, defaultName) || Prefs().alwaysUseDocumentDef == 1) {
    Handle text = nullptr;
    DocSlugDataChunk(document, kSlugChunkGet, &text, g.productMode);
    if (text) {
      g.errorWord = GetEmbeddedDefinitionName(text, 0, name, g.errorWord);
      SetDocDefName(name);
      const std::uint8_t clearIndexPath = SameBytes(name, defaultName) ? 0 : 1;
      g.errorWord = ImportRecordDefinition(name, defaultName, text, g.errorWord, clearIndexPath);
      if (g.errorWord == 0) {
        SelectCurrentDbDef(defaultName);
        SetDocDefName(defaultName);
      }
      DisposeHandle(text);
    }
  } else {
    RecordDefinition* found = nullptr;
    g.errorWord = FindRecordDefinition(name, &found, g.errorWord);
    if (g.errorWord == 0 && found) {
      SelectCurrentDbDef(name);
    } else if (g.errorWord == 0 && afterClose) {
      if (Prefs().reportMissingDocDef != 0) {
        g.errorWord = kDocumentDefinitionMissingErr;
        if (g.errorArgText) PStrCopy(g.errorArgText, name);
      }
      RulesMsg2015Init(nullptr, nullptr, 0);
    }
  }
  panelRefreshFlag = 1;
}

void AttachObserver(IPMUnknown* object, bool attach) {
  InterfacePtr<IObserver> observer(object, IID_IVORADOCWATCHOBSERVER);
  if (!observer) return;
  if (attach) {
    observer->AutoAttach();
  } else {
    observer->AutoDetach();
  }
}

}  // namespace

IDocument* VORAGetFrontDocument() {
  return GetFrontDocument();
}

// --- Service provider ------------------------------------------------------------------

VORADocWatchServiceProvider::VORADocWatchServiceProvider(IPMUnknown* boss)
    : CServiceProvider(boss) {
  PMString name(kDocWatchServiceName);
  name.SetTranslatable(false);
  SetName(name);
  for (std::uint32_t signal = kDocWatchFirstSignal; signal <= kDocWatchLastSignal; ++signal) {
    AddServiceID(ServiceID{signal});
  }
}

// --- Responder -------------------------------------------------------------------------

void VORADocWatchResponder::Respond(ISignalMgr* signalMgr) {
  InterfacePtr<IDocumentSignalData> data(signalMgr, IID_IDOCUMENTSIGNALDATA);
  if (!data) return;
  const ServiceID signal = data->GetServiceID();
  const UIDRef document = data->GetDocument();
  EngineGlobals& g = Globals();

  if (signal == kBeforeNewDocSignalResponderService) {
    if (IsDataPreviewOpen() && !IsDataPreviewSuspended()) RefreshDataPreview();
  } else if (signal == kAfterNewDocSignalResponderService) {
    VORASaveDDFWithDocument(document);
    AttachObserver(this, true);
  } else if (signal == kAfterOpenDocSignalResponderService) {
    AttachObserver(this, true);
    // A document the plug-in opened itself brings its definition in as soon as it is open.
    if (VORAIsStoredFileDocument(document)) {
      RefreshDocumentDdf(document);
      VORAClearStoredFile();
    }
    VORANotifyCallerModule(0, 0);
  } else if (signal == kBeforeSaveDocSignalResponderService ||
             signal == kBeforeSaveAsDocSignalResponderService) {
    if (PreviewHoldsDocument(document)) {
      VORAErrorAlertKey(kDataPreviewSaveDocErrorKey);
      ErrorUtils::PMSetGlobalErrorCode(kFailure);  // cancels the save
    }
    VORASaveDDFWithDocument(document);
  } else if (signal == kAfterSaveDocSignalResponderService ||
             signal == kAfterSaveAsDocSignalResponderService) {
    // A sibling module waiting for an asynchronous request hears that it ended.
    VORANotifyCallerModule(0, 0);
  } else if (signal == kBeforeSaveACopyDocSignalResponderService) {
    VORASaveDDFWithDocument(document);
  } else if (signal == kBeforeRevertDocSignalResponderService) {
    if (PreviewHoldsDocument(document)) {
      VORAErrorAlertKey(kDataPreviewRevertDocErrorKey);
      ErrorUtils::PMSetGlobalErrorCode(kFailure);  // cancels the revert
    }
  } else if (signal == kAfterRevertDocSignalResponderService) {
    RefreshDocumentDdf(document);
  } else if (signal == kBeforeCloseDocSignalResponderService) {
    if (IsDataPreviewOpen() && DataPreviewDocument() == document) RefreshDataPreview();
  } else if (signal == kAfterCloseDocSignalResponderService) {
    // Frames a pull collected in the closed document must not be evaluated later, when
    // another document may stand where its database stood.
    DropActionFramesOfClosedDocuments();
    if (g.runActive == 0) {
      if (IDocument* front = VORAGetFrontDocument()) {
        TakeDocumentDefinition(front, true);
      } else {
        // The current definition stays as it is; only the closed document's settings go.
        g.docSettings = DocSlugSettings{};
      }
    }
    VORANotifyCallerModule(0, 0);
    AttachObserver(this, false);
  }
}

// --- Observer --------------------------------------------------------------------------

void VORADocWatchObserver::Update(const ClassID& theChange, ISubject* /*theSubject*/,
                                  const PMIID& protocol, void* /*changedBy*/) {
  EngineGlobals& g = Globals();
  IDocument* front = VORAGetFrontDocument();
  if (IsDataPreviewOpen() && !IsDataPreviewSuspended() &&
      ::GetUIDRef(front) != DataPreviewDocument()) {
    RefreshDataPreview();
  }
  if (g.runActive != 1 && theChange == kFrontDocumentChangedMessage &&
      protocol == IID_IDOCUMENTLIST && g.batchRequested == 0 && front) {
    TakeDocumentDefinition(front, false);
  }
}

void VORADocWatchObserver::AutoAttach() {
  IDocumentList* list = GetDocumentList();
  InterfacePtr<ISubject> subject(list, IID_ISUBJECT);
  if (!subject || list->GetDocCount() > 1) return;
  if (subject->IsAttached(this, IID_IDOCUMENTLIST, IID_IVORADOCWATCHOBSERVER)) return;
  subject->AttachObserver(this, IID_IDOCUMENTLIST, IID_IVORADOCWATCHOBSERVER);
}

void VORADocWatchObserver::AutoDetach() {
  IDocumentList* list = GetDocumentList();
  InterfacePtr<ISubject> subject(list, IID_ISUBJECT);
  if (!subject || list->GetDocCount() != 0) return;
  if (!subject->IsAttached(this, IID_IDOCUMENTLIST, IID_IVORADOCWATCHOBSERVER)) return;
  subject->DetachObserver(this, IID_IDOCUMENTLIST, IID_IVORADOCWATCHOBSERVER);
}
