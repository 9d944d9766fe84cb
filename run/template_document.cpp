#include "run/template_document.h"

#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/folders.h"
#include "core/item_marks.h"
#include "core/layout_helper.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "host/base/file_utils.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "run/output_drivers.h"
#include "run/page_map.h"
#include "run/run_state.h"

namespace {

// Tells a sibling module that waits for the run that it failed.
void NotifyFailure() {
  VORANotifyCallerModule(0, -1);
}

// The document is one the host has open.
bool IsOpenDocument(const UIDRef& document) {
  IDocumentList* documents = GetDocumentList();
  if (documents == nullptr || document.GetDataBase() == nullptr) return false;
  for (std::int32_t i = 0; i < documents->GetDocCount(); ++i) {
    IDocument* open = documents->GetNthDoc(i);
    if (open != nullptr && open->GetDocumentDataBase() == document.GetDataBase()) return true;
  }
  return false;
}

IDFile FileOf(const UIDRef& document) {
  if (!IsOpenDocument(document)) return IDFile();
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  return doc ? doc->GetFile() : IDFile();
}

// Opens the file as the run's own (registered first, so that the document watch knows),
// with the document command unless skipped. The invalid reference when it cannot be opened.
UIDRef OpenRunDocument(const IDFile& file, bool command) {
  VORASetStoredFile(file);
  QVLLayoutHelper helper;
  const UIDRef document = file.IsEmpty() ? UIDRef() : helper.OpenDocument(file, kSuppressUI);
  if (!document.IsValid()) {
    VORAClearStoredFile();
    NotifyFailure();
    return UIDRef();
  }
  if (command) helper.ProcessDocumentCommand(document);
  return document;
}

}  // namespace

std::int16_t VORAOpenOutputDocument(std::int16_t err) {
  RunState& run = GetRunState();
  if (IsOpenDocument(run.outputDocument)) {
    const std::int16_t result = VORAResetPageMap(&run.outputDocument, err);
    run.snapshotTaken = 1;
    run.outputOpenedByStep = 0;
    return result;
  }
  run.outputOpenedByStep = 1;
  if (run.snapshotTaken == 0) {
    if (err == 0) {
      const UIDRef opened = OpenRunDocument(run.templateFile, run.templateNeedsCommand != 0);
      if (opened.IsValid())
        run.outputDocument = opened;
      else
        err = kTemplateOpenErr;
    }
    return VORAResetPageMap(&run.outputDocument, err);
  }
  if (err == 0) {
    const UIDRef opened = OpenRunDocument(run.tempCopyFile, Prefs().skipDocumentCommand == 0);
    if (opened.IsValid())
      run.outputDocument = run.tempCopyDocument = opened;
    else
      err = kTemplateCopyOpenErr;
  }
  return VORARestorePageMap(err);
}

std::int16_t VORASaveTemplateCopy(const UIDRef* documentRef, std::int16_t err) {
  if (err != 0) return err;
  if (documentRef == nullptr || !IsOpenDocument(*documentRef)) return kTemplateCopySaveErr;
  const IDFile file = FileOf(*documentRef);
  if (file.IsEmpty()) {
    NotifyFailure();
    return kTemplateCopySaveErr;
  }
  IDFile folder;
  if (VORAGetWorkFolder(folder, kWorkFolderName) != 0 || folder.IsEmpty()) {
    NotifyFailure();
    return kTemplateCopySaveErr;
  }
  IDFile copy = folder;
  FileUtils::AppendPath(&copy, FileUtils::GetFileName(file));
  QVLLayoutHelper helper;
  if (helper.SaveDocumentCopy(*documentRef, copy, kSuppressUI) != kSuccess) {
    NotifyFailure();
    return kTemplateCopySaveErr;
  }
  RunState& run = GetRunState();
  run.tempCopyFile = copy;
  run.tempCopyDocument = *documentRef;
  return 0;
}

std::int16_t VORASetTemplateDocument(const UIDRef* documentRef, std::int16_t err) {
  if (err != 0) return err;
  if (documentRef == nullptr || !IsOpenDocument(*documentRef)) return kTemplateSaveErr;
  QVLLayoutHelper helper;
  if (Globals().unattendedRun) {
    const IDFile own = FileOf(*documentRef);
    if (own.IsEmpty() || helper.SaveDocumentCopy(*documentRef, own, kSuppressUI) != kSuccess) {
      NotifyFailure();
      return kTemplateSaveErr;
    }
  } else {
    std::uint16_t attempted = 0;
    if (helper.SaveDocumentIfNeeded(*documentRef, kSuppressUI, &attempted) != 0) {
      VORANotifyCallerModule(0, attempted ? -1 : 0);
      if (attempted) return kTemplateSaveErr;
    }
  }
  const IDFile file = FileOf(*documentRef);
  if (file.IsEmpty()) return kTemplateSaveErr;
  RunState& run = GetRunState();
  run.templateFile = file;
  run.templateNeedsCommand = TestHostUtility91170(*documentRef) ? 1 : 0;
  return 0;
}

std::int16_t VORAOpenTemplateDocument(UIDRef* documentRef, std::int16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  const UIDRef opened = OpenRunDocument(run.templateFile, run.templateNeedsCommand != 0);
  if (!opened.IsValid()) return kTemplateOpenErr;
  if (documentRef != nullptr) *documentRef = opened;
  return 0;
}

std::int16_t VORAOpenTemplateCopy(UIDRef* documentRef, std::int16_t err) {
  if (err != 0) return err;
  RunState& run = GetRunState();
  const UIDRef opened = OpenRunDocument(run.tempCopyFile, Prefs().skipDocumentCommand == 0);
  if (!opened.IsValid()) return kTemplateCopyOpenErr;
  run.tempCopyDocument = opened;
  if (documentRef != nullptr) *documentRef = opened;
  return 0;
}

std::int64_t VORACloseTemplateCopy(UIDRef* documentRef, std::int16_t err) {
  if (documentRef == nullptr) return kTemplateCopyCloseErr;
  if (err != 0) return err;
  RunState& run = GetRunState();
  // Nothing open to close is a failure too: the caller's copy is not where it thinks.
  if (!IsOpenDocument(run.tempCopyDocument)) return kTemplateCopyCloseErr;
  QVLLayoutHelper helper;
  if (helper.CloseDocument(run.tempCopyDocument, false, kSuppressUI, false) != kSuccess) {
    NotifyFailure();
    return kTemplateCopyCloseErr;
  }
  run.tempCopyDocument = UIDRef();
  *documentRef = UIDRef();
  return 0;
}

std::int16_t VORACopyDocumentFontsFolder(const UIDRef* documentRef, std::int16_t err) {
  if (err != 0) return err;
  if (!Prefs().copyDocumentFonts || documentRef == nullptr) return 0;
  const IDFile file = FileOf(*documentRef);
  if (file.IsEmpty()) return 0;
  IDFile source;
  FileUtils::GetParentDirectory(file, source);
  FileUtils::AppendPath(&source, PMString(kDocumentFontsFolderName));
  if (!FileUtils::IsDirectory(source)) return 0;
  IDFile destination;
  if (VORAGetWorkFolder(destination, kWorkFolderName) != 0) return 0;
  FileUtils::AppendPath(&destination, PMString(kDocumentFontsFolderName));
  PMString errorText;
  if (CopyFolderRecursive(source, destination, 1, errorText) != 0) {
    const PMString path = FileUtils::IDFileToPMString(source);
    VORAErrorAlertKeyArgs(kCopyDocumentFontsErrorKey, &path, &errorText, nullptr);
  }
  return 0;
}

std::int16_t VORAPrepareTemplateCopy(const UIDRef* documentRef, std::uint8_t copyFonts) {
  std::int16_t err = 0;
  if (copyFonts) err = VORACopyDocumentFontsFolder(documentRef, err);
  return VORASavePageMap(VORASaveTemplateCopy(documentRef, err));
}

void VORARunGetDocumentFolder(const IDocument* document, char* path, std::int32_t capacity) {
  if (path == nullptr || capacity <= 0) return;
  path[0] = 0;
  const RunState& run = GetRunState();
  std::string file;
  if (run.tempCopyDocument.IsValid())
    file = run.templateFile.GetUtf8Path();
  else if (document != nullptr)
    file = document->GetFile().GetUtf8Path();
  const std::size_t slash = file.find_last_of('\\');
  if (slash == std::string::npos || slash >= static_cast<std::size_t>(capacity)) return;
  std::memcpy(path, file.data(), slash);
  path[slash] = 0;
}
