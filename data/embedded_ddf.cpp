/*
 * Moves record definitions between documents and the current DDF. The flows share one path: read a
 * document's settings and embedded text, take the first definition's name from the text, import
 * that definition under a chosen name, then select it as current. Names and errors travel through
 * the engine globals: docSettings.docDefName serves as both input and working buffer, and
 * errorWord is handed from step to step, so a failed name read makes the import that follows
 * return at once. The flows differ in whose document they read, whether they ask the user, and
 * whether they write settings back.
 */
#include "data/embedded_ddf.h"

#include <cstring>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/item_marks.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/progress.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "host/base/pm_string.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/session/session.h"
#include "links/rules_client.h"

namespace {

constexpr std::int32_t kErrMissingDocumentDefinition = 105;
constexpr std::int32_t kErrDocumentDefinitionNotInDDF = 64;
constexpr std::int32_t kErrDocumentNotOpened = 94;
constexpr std::int32_t kErrDocumentHasNoDefinition = 346;
constexpr std::int32_t kMsgNameExists = 21;
constexpr std::int16_t kQuestionIcon = 2;
constexpr const char* kSavingSlugErrorKey = "0x1B9B00kVORAErrorSavingSlugWithDocument";
constexpr const char* kMissingDefinitionQuestionKey = "0x1B9E00kVORAWarningMissingDDF";
constexpr const char* kImportNameTitleKey = "0x1B9B00kVORAImportDDFNameTitleKey";

bool SamePString(ConstStr255Param a, ConstStr255Param b) {
  // Compares the length bytes first, so memcmp reads no further than both strings reach. The match
  // is exact on case, unlike the case-folded lookup by definition name.
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void DefaultDefinitionName(StringPtr name) {
  GetMessageName(name, kDefaultDefinitionNameMsg);
}

// A drive prefix is one character, ":" and "\" at the start of the path; its ":" is the
// only one a Windows path may hold. A "/" or any other ":" comes from a path of another
// system (a document made on a Mac), which names no file here.
bool IndexPathIsForeign(const char* path) {
  // Traced: "C:\lists\a.txt" has its colon at position 1 with a backslash after it and no second
  // colon, so it stays. "C:a.txt" lacks the backslash and "HD:lists:a" has its colon at position
  // 2, so both are foreign. A path without any colon or slash, an empty one included, is not
  // foreign.
  if (std::strchr(path, '/') != nullptr) return true;
  const char* colon = std::strchr(path, ':');
  if (colon == nullptr) return false;
  const bool drivePrefix = colon == path + 1 && colon[1] == '\\';
  return !drivePrefix || std::strchr(colon + 1, ':') != nullptr;
}

// Parses a copy of the text into a transient DDF of its own list; the caller disposes of it
// with DisposeTransient. The caller's handle is left as it was.
std::int16_t ParseCopy(Handle handle, DDFList* list, DDF** ddf) {
  *ddf = nullptr;
  Handle copy = handle;
  // HandToHand overwrites its argument with the handle of the duplicate, hence the local variable:
  // the parameter must keep naming the caller's block.
  if (HandToHand(&copy) != 0) return kEmbeddedTextCopyErr;
  Str255 name;
  CToPStr(name, kTemporaryDDFName);
  std::int16_t err = LoadDDFFromHandle(name, kNoFileRef, copy, list, ddf, 0, 0);
  DisposeHandle(copy);
  return err;
}

// Takes the list down from its head and relies on DisposeDDF to move *list on; an empty list, as
// after a failed parse, is left alone. Pointers into the transient DDF are dead afterwards, so
// callers copy out what they need first.
void DisposeTransient(DDFList* list) {
  while (*list != nullptr) DisposeDDF(*list, list, 0);
}

IDocument* DocumentOf(const UIDRef& ref) {
  InterfacePtr<IDocument> document = InstantiateUID<IDocument>(ref);
  return document.get();
}

// The document's settings record and, when it has one, its embedded text (null when none).
bool ReadDocumentDefinition(IDocument* document, std::int16_t mode, DocSlugSettings* settings,
                            Handle* text) {
  *text = nullptr;
  // The answer tells whether there are settings, not whether there is text: true with a null *text
  // is a normal outcome. Without settings the text is not looked for at all.
  if (!SlugSettingsChunk(document, kSlugChunkGet, settings, mode)) return false;
  DocSlugDataChunk(document, kSlugChunkGet, text, mode);
  return true;
}

bool StoreSettings(IDocument* document, std::int16_t mode) {
  EngineGlobals& g = Globals();
  // The record written is the engine's shared one, stamped with the current definition's name.
  // Callers therefore run SelectCurrentDbDef before this, and afterwards can read the stored name
  // back from docSettings.docDefName.
  PStrCopy(g.docSettings.docDefName, g.currentDefName);
  return SlugSettingsChunk(document, kSlugChunkPut, &g.docSettings, mode) != 0;
}

IDocument* FindOpenDocument(const IDFile& file) {
  IDocumentList* list = GetDocumentList();
  if (list == nullptr) return nullptr;
  for (std::int32_t i = 0; i < list->GetDocCount(); ++i) {
    IDocument* document = list->GetNthDoc(i);
    // The IsEmpty test keeps an empty file from matching an open document whose own file is empty
    // too.
    if (document != nullptr && !file.IsEmpty() && document->GetFile() == file) return document;
  }
  return nullptr;
}

}  // namespace

// --- The embedded text ---------------------------------------------------------------------

std::int16_t GetEmbeddedDefinitionName(Handle handle, std::int32_t index, StringPtr name,
                                       std::int16_t err) {
  // Emptied before the error check, so the caller has a valid string on every return.
  name[0] = 0;
  if (err != 0) return err;
  DDFList list = nullptr;
  DDF* temp = nullptr;
  err = ParseCopy(handle, &list, &temp);
  if (err == 0 && temp != nullptr) {
    RecordDefinition* definition = nullptr;
    GetListRecordDefinitionAt(temp->definitions, index, &definition, 0);
    // The name is copied out here because definition points into the transient DDF, which is
    // disposed of just below.
    if (definition != nullptr) PStrCopy(name, definition->body.name);
  }
  DisposeTransient(&list);
  return err;
}

void TakeFirstEmbeddedDefinitionName(Handle handle, StringPtr name) {
  EngineGlobals& g = Globals();
  name[0] = 0;
  if (g.errorWord != 0) return;
  g.errorWord = GetEmbeddedDefinitionName(handle, 0, name, 0);
}

std::int16_t ImportRecordDefinition(ConstStr255Param oldName, ConstStr255Param newName,
                                    Handle handle, std::int16_t err, std::uint8_t clearIndexPath) {
  // Callers pass the engine's error word, so an earlier failure comes back unchanged and the
  // current DDF is not touched.
  if (err != 0) return err;
  DDF* current = CurrentDDF();
  if (current == nullptr || handle == nullptr) return 0;

  DDFList list = nullptr;
  DDF* temp = nullptr;
  err = ParseCopy(handle, &list, &temp);
  DefinitionNode* imported = nullptr;
  if (err == 0 && temp != nullptr) FindDefinitionNode(temp->definitions, oldName, &imported, 0);
  if (err != 0 || imported == nullptr) {
    DisposeTransient(&list);
    return err;
  }

  // The edits below go to the transient copy. The embedded text keeps the old name and path, and
  // the search for oldName has to come before the rename.
  RecordDefinitionBody& body = imported->definition->body;
  CopyName(body.name, newName);
  DefinitionNode* namesake = nullptr;
  FindDefinitionNode(current->definitions, newName, &namesake, 0);
  // Forces an end into the fixed-size field, since the strchr calls in IndexPathIsForeign need a
  // terminated string.
  body.databasePath[sizeof body.databasePath - 1] = 0;
  if (clearIndexPath != 0 || IndexPathIsForeign(body.databasePath)) body.databasePath[0] = 0;

  // The old definition goes before the new one is copied in, so that the current DDF does not hold
  // two of the same name.
  if (namesake != nullptr) DeleteRecordDefinition(current, namesake);
  // An empty Pascal string stands in for a null signature, so the copy routine is handed a valid
  // string in either case.
  const unsigned char noSignature[1] = {0};
  DefinitionNode* copy = nullptr;
  err = CopyRecordDefinition(current, imported, body.name,
                             body.signature != nullptr ? body.signature : noSignature, &copy, 0);
  // Set whatever the copy returned, because the deletion above may already have changed the DDF.
  current->dirty = 1;
  DisposeTransient(&list);
  return err;
}

bool HasDocumentDdf(StringPtr name) {
  EngineGlobals& g = Globals();
  IDocument* front = GetFrontDocument();
  if (front == nullptr) return false;
  Handle text = nullptr;
  if (!DocSlugDataChunk(front, kSlugChunkGet, &text, g.productMode)) return false;
  // With an error pending, name is left as the caller had it rather than emptied; the answer still
  // reports whether the text exists.
  if (name != nullptr && g.errorWord == 0) TakeFirstEmbeddedDefinitionName(text, name);
  DisposeHandle(text);
  return true;
}

// --- The flows -----------------------------------------------------------------------------

std::int16_t EnsureDocumentDdf(std::uint16_t* flags) {
  EngineGlobals& g = Globals();
  IDocument* front = GetFrontDocument();
  if (front == nullptr) return 0;
  // Points into the global record, not at a copy: the reset and the read below change what it
  // shows, and writes through it change the engine's settings.
  unsigned char* docDefName = g.docSettings.docDefName;
  // A document without settings must not be given the previous document's.
  g.docSettings = DocSlugSettings{};
  if (!SlugSettingsChunk(front, kSlugChunkGet, &g.docSettings, g.productMode)) {
    // A document seen for the first time is bound to the definition now current, and that is
    // stored with it. There is nothing to import then.
    PStrCopy(docDefName, g.currentDefName);
    SlugSettingsChunk(front, kSlugChunkPut, &g.docSettings, g.productMode);
    return 0;
  }

  unsigned char defaultName[32];
  DefaultDefinitionName(defaultName);
  const bool alwaysUseDocumentDef = Prefs().alwaysUseDocumentDef == 1;
  // Replaces the name just read from the document, so the lookup below asks for the default
  // definition instead of the document's own.
  if (alwaysUseDocumentDef) PStrCopy(docDefName, defaultName);

  RecordDefinition* found = nullptr;
  g.errorWord = FindRecordDefinition(docDefName, &found, g.errorWord);
  if (g.errorWord != 0 || found != nullptr) return 0;

  Handle text = nullptr;
  DocSlugDataChunk(front, kSlugChunkGet, &text, g.productMode);
  std::int16_t result = 0;
  if (alwaysUseDocumentDef) {
    if (text == nullptr) return 0;
    // docDefName briefly holds the embedded name, needed as the name to search for. If the text
    // holds "Parts", then "Parts" is imported under the default name, and docDefName is set back
    // to the default once that has worked.
    TakeFirstEmbeddedDefinitionName(text, docDefName);
    g.errorWord = ImportRecordDefinition(docDefName, defaultName, text, g.errorWord, 1);
    if (g.errorWord == 0) {
      SelectCurrentDbDef(defaultName);
      PStrCopy(docDefName, defaultName);
      if (flags != nullptr) *flags |= 1;
    }
  } else if (text == nullptr) {
    VORAErrorAlertArgs(nullptr, kErrMissingDocumentDefinition, docDefName, nullptr, nullptr);
    return kDocumentDdfDeclined;
  } else {
    // From here the name is the one found in the text, which may differ from the one in the
    // settings. The question and the import thus speak of the same definition.
    TakeFirstEmbeddedDefinitionName(text, docDefName);
    PMString question(kMissingDefinitionQuestionKey);
    question.Translate();
    PMString definitionName;
    PStrToPMString(definitionName, docDefName, false);
    VORAReplaceMessageArgs(question, &definitionName, nullptr, nullptr);
    if (VORAAbortContinueAlertPM(question, 1, kQuestionIcon)) {
      g.errorWord = ImportRecordDefinition(docDefName, docDefName, text, g.errorWord, 1);
      if (g.errorWord == 0) {
        SelectCurrentDbDef(docDefName);
        if (flags != nullptr) *flags |= 1;
      }
    } else {
      result = kDocumentDdfDeclined;
    }
  }
  DisposeHandle(text);
  return result;
}

void RefreshDocumentDdf(const UIDRef& documentRef) {
  EngineGlobals& g = Globals();
  // Leaves before docSettings is reset, so a run keeps the settings it is working with. The batch
  // test further down comes after the read: a batch gets fresh settings but no import.
  if (g.runActive == 1) return;
  IDocument* document = DocumentOf(documentRef);
  if (document == nullptr) return;
  unsigned char* docDefName = g.docSettings.docDefName;
  g.docSettings = DocSlugSettings{};
  if (!SlugSettingsChunk(document, kSlugChunkGet, &g.docSettings, g.productMode)) {
    PStrCopy(docDefName, g.currentDefName);
  }
  if (g.batchRequested != 0) return;

  unsigned char defaultName[32];
  DefaultDefinitionName(defaultName);
  if (SamePString(docDefName, defaultName) || Prefs().alwaysUseDocumentDef == 1) {
    Handle text = nullptr;
    DocSlugDataChunk(document, kSlugChunkGet, &text, g.productMode);
    if (text != nullptr) {
      TakeFirstEmbeddedDefinitionName(text, docDefName);
      // docDefName now holds the embedded name. If it equals the default name, the index path is
      // kept unless it is foreign; a definition that gets renamed to the default loses its path.
      const std::uint8_t clearIndexPath = SamePString(docDefName, defaultName) ? 0 : 1;
      g.errorWord =
          ImportRecordDefinition(docDefName, defaultName, text, g.errorWord, clearIndexPath);
      if (g.errorWord == 0) {
        SelectCurrentDbDef(defaultName);
        PStrCopy(docDefName, defaultName);
      }
      DisposeHandle(text);
    }
  } else {
    RecordDefinition* found = nullptr;
    g.errorWord = FindRecordDefinition(docDefName, &found, g.errorWord);
    if (g.errorWord == 0) {
      if (found != nullptr) {
        SelectCurrentDbDef(docDefName);
      } else {
        if (Prefs().reportMissingDocDef != 0) {
          // Reported through the error word and its argument text, not by an alert here. With the
          // preference off, the error word stays 0.
          g.errorWord = kErrDocumentDefinitionNotInDDF;
          if (g.errorArgText != nullptr) PStrCopy(g.errorArgText, docDefName);
        }
        RulesMsg2015Init(nullptr, nullptr, 0);
      }
    }
  }
  VORARequestPanelRefresh();
}

std::int16_t TransferDocumentDdf(const UIDRef& sourceRef, const UIDRef& targetRef,
                                 const std::uint16_t* flags, StringPtr name) {
  EngineGlobals& g = Globals();
  name[0] = 0;
  IDocument* source = DocumentOf(sourceRef);
  if (source == nullptr) return -1;
  Handle text = nullptr;
  // The result can be ignored: without settings the text stays null, which the next test catches.
  // The source's settings land in the engine's shared record, and StoreSettings later writes that
  // record to the target.
  ReadDocumentDefinition(source, kProductModeVariableData, &g.docSettings, &text);
  if (text == nullptr) return kNoDocumentDdfErr;

  Str255 oldName;
  TakeFirstEmbeddedDefinitionName(text, oldName);
  PStrCopy(name, oldName);
  RecordDefinition* held = nullptr;
  FindRecordDefinition(oldName, &held, 0);
  unsigned char defaultName[32];
  DefaultDefinitionName(defaultName);
  const unsigned char* newName = Prefs().alwaysUseDocumentDef != 0 ? defaultName : oldName;

  std::int16_t result = 0;
  // When the definition is already held and no flag is set, nothing is imported or stored, yet
  // name is filled in and the answer is 0.
  if (held == nullptr || (flags != nullptr && *flags != 0)) {
    g.errorWord = ImportRecordDefinition(oldName, newName, text, g.errorWord, 1);
    if (g.errorWord == 0) {
      SelectCurrentDbDef(newName);
      if (IDocument* target = DocumentOf(targetRef)) {
        if (!StoreSettings(target, kProductModeVariableData)) {
          result = -1;
        } else if (SamePString(g.docSettings.docDefName, defaultName)) {
          VORASaveDDFWithDocument(targetRef);
        }
      }
      VORARequestPanelRefresh();
    }
  }
  DisposeHandle(text);
  return result;
}

std::int16_t ImportDocumentDdf(const IDFile& documentFile, std::uint8_t saveWithDocument,
                               StringPtr name) {
  EngineGlobals& g = Globals();
  IDocument* document = FindOpenDocument(documentFile);
  // Remembers who opened the document, so that one the user already had open is not closed below.
  bool openedHere = false;
  if (document == nullptr) {
    if (host::Session* session = host::Session::Current()) {
      document = session->Documents().OpenDocument(documentFile);
    }
    if (document == nullptr) {
      VORAErrorAlert(nullptr, kErrDocumentNotOpened);
      return 1;
    }
    openedHere = true;
  }

  // The other document's settings only say whether it carries a definition: the engine's
  // settings stay those of the front document.
  DocSlugSettings settings{};
  Handle text = nullptr;
  ReadDocumentDefinition(document, g.productMode, &settings, &text);
  if (openedHere) host::Session::Current()->Documents().CloseDocument(document);
  if (text == nullptr) {
    VORAErrorAlert(nullptr, kErrDocumentHasNoDefinition);
    return 1;
  }

  Str255 oldName;
  TakeFirstEmbeddedDefinitionName(text, oldName);
  Str255 newName;
  PStrCopy(newName, oldName);
  unsigned char defaultName[32];
  DefaultDefinitionName(defaultName);
  const bool alwaysUseDocumentDef = Prefs().alwaysUseDocumentDef != 0;
  const bool frontUsesDefault = SamePString(g.docSettings.docDefName, defaultName);
  // Three cases: with the preference set, the default name is used; with the front document on the
  // default definition, the embedded name is kept without a prompt; otherwise the user is asked.
  const bool asking = !alwaysUseDocumentDef && !frontUsesDefault;

  if (asking) {
    PMString title(kImportNameTitleKey);
    if (RunNamePromptDialog(title, 0, 1, kMaxNameLength + 1, newName, sizeof newName) !=
        kNamePromptOK) {
      DisposeHandle(text);
      return 1;
    }
  } else if (alwaysUseDocumentDef) {
    PStrCopy(newName, defaultName);
  }

  bool asked = false;
  bool declined = false;
  if (asking) {
    RecordDefinition* existing = nullptr;
    FindRecordDefinition(newName, &existing, 0);
    if (existing != nullptr) {
      // Notes that the name was already taken. Even if the user agrees to replace it, this keeps
      // the definition from being saved into the front document below.
      asked = true;
      Str255 question;
      VORAGetMessageString(question, kMsgNameExists);
      Str255 kind;
      CToPStr(kind, "Database Definition");
      declined = !VORAAbortContinueAlertArgs(question, kind, newName, nullptr, 1, kQuestionIcon);
    }
  }

  if (!declined) {
    g.errorWord = ImportRecordDefinition(oldName, newName, text, g.errorWord, 1);
    if (g.errorWord == 0) {
      SelectCurrentDbDef(newName);
      if (IDocument* front = GetFrontDocument()) {
        if (!StoreSettings(front, kProductModeVariableData)) {
          VORAErrorAlertKey(kSavingSlugErrorKey);
        } else if (!asked && saveWithDocument != 0 &&
                   SamePString(g.docSettings.docDefName, defaultName)) {
          VORASaveDDFWithDocument(::GetUIDRef(front));
        }
      }
      VORARequestPanelRefresh();
    }
  }
  PStrCopy(name, newName);
  DisposeHandle(text);
  return 0;
}
