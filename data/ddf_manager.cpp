#include "data/ddf_manager.h"

#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/folders.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/ddf_reader.h"
#include "data/ddf_records.h"
#include "data/ddf_requests.h"
#include "data/ddf_writer.h"
#include "data/embedded_ddf.h"
#include "host/base/file_utils.h"
#include "host/base/pm_string.h"
#include "host/ui/file_chooser.h"

namespace {

// The error of the last failed save that was answered; 0 once a save succeeded.
std::int16_t gReportedSaveError = 0;

void CopyPath(char* slot, const std::string& path) {
  std::strncpy(slot, path.c_str(), kDDFPathSize - 1);
  slot[kDDFPathSize - 1] = 0;
}

void NameFromText(StringPtr name, const std::string& text) {
  const std::size_t length = text.size() < 255 ? text.size() : 255;
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, text.data(), length);
}

// The definition to make current after a DDF was opened or switched. While the preferences
// always use the document's definition, that is the default definition, looked up whatever
// went wrong before; an earlier error is still the answer, so that it is reported.
std::int16_t SelectOpenedDefinition(StringPtr nameOut, std::int16_t err) {
  RecordDefinition** slot = CurrentRecordDefinitionSlot();
  std::int16_t result = err;
  if (Prefs().alwaysUseDocumentDef != 0) {
    unsigned char defaultName[32];
    GetMessageName(defaultName, kDefaultDefinitionNameMsg);
    *slot = nullptr;
    const std::int16_t found = FindRecordDefinition(defaultName, slot, 0);
    if (result == 0) result = found;
  } else if (err == 0) {
    *slot = nullptr;
    result = GetRecordDefinitionAt(0, slot, 0);
  } else {
    return err;
  }
  if (*slot != nullptr) PStrCopy(nameOut, (*slot)->body.name);
  return result;
}

}  // namespace

IDFile GetDefaultDDFFile() {
  IDFile file;
  GetMakerFolder(file);
  FileUtils::CreateFolderIfNeeded(file, true);
  FileUtils::AppendPath(&file, PMString(kProductFolderName));
  FileUtils::CreateFolderIfNeeded(file);
  FileUtils::AppendPath(&file, PMString(kDefaultDDFFileName));
  return file;
}

std::int16_t OpenDefaultDDFFile(std::uint8_t recreate, DDFList* list, char* pathOut,
                                std::int16_t err) {
  if (err != 0) return err;
  pathOut[0] = 0;
  SetSkipDatabasePath(false);

  const std::string path = GetDefaultDDFFile().GetUtf8Path();
  bool created = false;
  if (recreate != 0 || !FileExists(path.c_str())) {
    FileDelete(path.c_str(), nullptr, 0);
    if (FileCreate(path.c_str(), kFileCreator, kFileTypeText, nullptr, 0) != 0) {
      return kDefaultDDFCreateErr;
    }
    created = true;
  }
  FileRefNum file = kNoFileRef;
  if (FileOpen(path.c_str(), kFilePermReadWrite, &file, nullptr, 0) != 0) return kDDFFileOpenErr;

  Str255 name;
  CToPStr(name, kDefaultDDFFileName);
  DDF* ddf = nullptr;
  err = NewDDF(name, list, &ddf, 0);
  if (err != 0) {
    FileClose(file);
    return err;
  }
  DDFReaderState state{};
  err = ReadDDF(file, nullptr, ddf, &state, 0);
  FileClose(file);

  if (err == 0 || (err == kNotADDFErr && created)) {
    err = EnsureDefaultRecordDefinition(*list, 0);
    if (err == 0) CopyPath((*list)->path, path);
    return err;
  }
  DisposeDDF(ddf, list, 0);
  return err;
}

std::int16_t OpenDefaultDDF(std::uint8_t recreate, char* pathOut, StringPtr nameOut,
                            std::int16_t err) {
  err = OpenDefaultDDFFile(recreate, &ManagerDDFList(), pathOut, err);
  if (CurrentDDF() == nullptr) return err;
  err = EnsureDefaultSubRecords(CurrentDDF(), 0, err);
  return SelectOpenedDefinition(nameOut, err);
}

std::int16_t OpenDDF(std::uint8_t* flags, StringPtr nameOut, const IDFile* file, std::int16_t err) {
  if (err != 0) return err;
  flags[0] = 0;
  flags[1] = 0;
  err = SwitchDDF(&ManagerDDFList(), CurrentDDF(), file, &flags[0], err);
  DDF* current = CurrentDDF();
  if (current == nullptr) return err;
  err = EnsureDefaultRecordDefinition(current, err);
  err = EnsureDefaultSubRecords(current, 0, err);
  return SelectOpenedDefinition(nameOut, err);
}

std::int16_t SwitchDDF(DDFList* list, DDF* current, const IDFile* file, std::uint8_t* cancelled,
                       std::int16_t err) {
  if (err != 0) return err;
  if (list == nullptr || current == nullptr || cancelled == nullptr) return 0;

  unsigned char defaultName[32];
  GetMessageName(defaultName, kDefaultDefinitionNameMsg);
  Handle carried = nullptr;
  err = SerializeRecordDefinition(defaultName, &carried, 0);

  DDF* replacement = nullptr;
  if (err == 0) err = OpenDDFFile(list, &replacement, file, cancelled);
  if (err != 0 || *cancelled != 0 || replacement == nullptr) {
    DisposeHandle(carried);
    return err;
  }

  if (carried != nullptr) {
    DefinitionNode* own = nullptr;
    FindDefinitionNode(replacement->definitions, defaultName, &own, 0);
    if (own != nullptr) {
      DisposeHandle(carried);
      carried = nullptr;
    }
  }

  // The new DDF takes over the current DDF's file, and is named after it.
  std::memcpy(replacement->path, current->path, sizeof replacement->path);
  Str255 fileName;
  NameFromText(fileName,
               FileUtils::GetFileName(IDFile::FromUtf8(replacement->path)).GetUtf8String());
  unsigned char* name = CopyTextToZone(replacement, fileName);
  if (name == nullptr) {
    err = kZoneTextMemoryErr;
  } else {
    replacement->name = name;
    err = WriteDDFFile(replacement, replacement->path, 0);
  }

  if (err == 0) {
    // The file was written: whatever the idle save reported before is over.
    gReportedSaveError = 0;
    DisposeDDF(current, list, 0);
    if (carried != nullptr) err = ImportRecordDefinition(defaultName, defaultName, carried, 0, 1);
  } else {
    DisposeDDF(replacement, list, 0);
  }
  DisposeHandle(carried);
  return err;
}

std::int16_t OpenDDFFile(DDFList* list, DDF** ddf, const IDFile* file, std::uint8_t* cancelled) {
  *cancelled = 0;
  *ddf = nullptr;
  SetSkipDatabasePath(true);

  IDFile chosen;
  if (file != nullptr) {
    chosen = *file;
  } else {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString(MessageKey(kOpenDDFTitleMsg)));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) {
      *cancelled = 1;
      return 0;
    }
    chosen = chooser.GetIDFile();
  }

  const std::string path = chosen.GetUtf8Path();
  FileRefNum ref = kNoFileRef;
  if (FileOpen(path.c_str(), kFilePermReadWrite, &ref, nullptr, 0) != 0) return kDDFFileOpenErr;
  Str255 name;
  NameFromText(name, FileUtils::GetFileName(chosen).GetUtf8String());
  std::int16_t err = NewDDF(name, list, ddf, 0);
  if (err == 0) {
    DDFReaderState state{};
    err = ReadDDF(ref, nullptr, *ddf, &state, 0);
  }
  FileClose(ref);
  if (err != 0) {
    DisposeDDF(*ddf, list, 0);
    *ddf = nullptr;
    return err;
  }
  CopyPath((*ddf)->path, path);
  return 0;
}

std::int16_t ResetDDF(std::int16_t err) {
  if (err != 0) return err;
  DDF* ddf = CurrentDDF();
  if (ddf == nullptr) return 0;
  while (ddf->definitions != nullptr && err == 0) {
    RecordDefinition* first = nullptr;
    err = GetRecordDefinitionAt(0, &first, err);
    DefinitionNode* node = nullptr;
    if (first != nullptr) err = FindDefinitionNode(ddf->definitions, first->body.name, &node, err);
    if (node == nullptr) break;
    DeleteRecordDefinition(ddf, node);
  }
  err = EnsureDefaultRecordDefinition(ddf, err);
  return EnsureDefaultSubRecords(ddf, 0, err);
}

std::int16_t EnsureDefaultSubRecords(DDF* ddf, std::uint8_t clearIndexPath, std::int16_t err) {
  if (err != 0) return err;
  RecordDefinition* first = nullptr;
  GetListRecordDefinitionAt(ddf != nullptr ? ddf->definitions : nullptr, 0, &first, 0);
  if (first == nullptr) return 0;
  if (clearIndexPath != 0) first->body.databasePath[0] = 0;

  if (CountExtractionRecords(first) == 0) {
    ExtractionRecordRequest request{};
    GetMessageName(request.name, kDefaultExtractionRecordNameMsg);
    request.operation = kRequestUpdate;
    if (DDF* current = CurrentDDF()) {
      SetCurrentRecordDefinition(nullptr);
      FindRecordDefinitionInList(current->definitions, GetCurrentDbDefName(),
                                 CurrentRecordDefinitionSlot(), 0);
      if (CurrentRecordDefinition() != nullptr) err = HandleExtractionRecordRequest(&request, err);
    }
  }
  if (CountSearchCriteria(first) == 0) {
    SearchCriteriaRequest request{};
    GetMessageName(request.name, kDefaultSearchCriteriaNameMsg);
    request.operation = kRequestUpdate;
    err = HandleSearchCriteriaRequest(&request, err);
  }
  if (CountStyleRecords(first) == 0) {
    StyleRecordRequest request{};
    GetMessageName(request.name, kDefaultStyleRecordNameMsg);
    request.body.checkPrice = 1;
    request.operation = kRequestUpdate;
    err = HandleStyleRecordRequest(&request, err);
  }
  return err;
}

std::int16_t IdleSaveDDF(std::int16_t err) {
  if (err != 0) return err;
  const std::int16_t result = SaveDDF(0);
  if (result == 0 || result == gReportedSaveError) {
    if (result == 0) gReportedSaveError = 0;
    return 0;
  }
  gReportedSaveError = result;
  return result;
}
