#include "reports/story_text.h"

#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/text_preference.h"
#include "host/ids/doc_ids.h"
#include "host/object/interface_ptr.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_model.h"

namespace {

InterfacePtr<ITextModelCmds> CommandsOf(ITextModel* model) {
  return InterfacePtr<ITextModelCmds>(model, IID_ITEXTMODELCMDS);
}

// Processes a command the story's command interface made (null: it could not be made).
ErrorCode Process(ICommand* made) {
  InterfacePtr<ICommand> command(made);
  return command ? CmdUtils::ProcessCommand(command) : kFailure;
}

// The length without the story's final return when the range reaches it.
std::int32_t WithoutFinalReturn(const ITextModel* model, TextIndex start, std::int32_t length) {
  return start + length == model->TotalLength() ? length - 1 : length;
}

InterfacePtr<IDocument> DocumentOf(const ITextModel* model) {
  IDataBase* database = ::GetUIDRef(model).GetDataBase();
  if (!database) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
}

ErrorCode Insert(ITextModel* model, TextIndex* index, const WideString& text) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  if (!commands || !index) return kFailure;
  const ErrorCode result = Process(commands->InsertCmd(*index, text));
  if (result == kSuccess) *index += text.CharCount();
  return result;
}

}  // namespace

ErrorCode ApplyTextAttrToRange(ITextModel* model, TextIndex start, std::int32_t length,
                               const IPMUnknown* attribute) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  AttributeBossList attributes;
  if (!commands || !attributes.ApplyAttribute(attribute)) return kFailure;
  return Process(commands->ApplyCmd(start, length, attributes, kCharAttrStrandBoss));
}

ErrorCode ApplyTextAttrToStoryRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                                    const IPMUnknown* attribute) {
  if (!model || !start) return kFailure;
  return ApplyTextAttrToRange(model, *start, WithoutFinalReturn(model, *start, length), attribute);
}

ErrorCode ClearTextAttrOnRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                               ClassID attributeClass) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  if (!commands || !start) return kFailure;
  return Process(
      commands->ClearOverridesCmd(*start, length, {attributeClass}, kCharAttrStrandBoss));
}

ErrorCode DeleteTextRange(ITextModel* model, const TextIndex* start, std::int32_t length) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  if (!commands || !start) return kFailure;
  return Process(commands->DeleteCmd(*start, length));
}

ErrorCode InsertPMStringAt(ITextModel* model, TextIndex* index, const PMString& text) {
  return Insert(model, index, text.GetWideString());
}

ErrorCode InsertWideStringAt(ITextModel* model, TextIndex* index, const WideString& text) {
  return Insert(model, index, text);
}

ErrorCode ReplaceTextRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                           const PMString& text, bool switchPreference) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  if (!commands || !start) return kFailure;
  InterfacePtr<IDocument> document;
  bool switchedOff = false;
  if (switchPreference) {
    document = DocumentOf(model);
    InterfacePtr<ITextPreference> preference =
        document ? InstantiateUID<ITextPreference>(document->GetDocWorkSpace())
                 : InterfacePtr<ITextPreference>();
    switchedOff =
        preference && preference->Get() != 0 && SetWorkspaceTextPref(document.get(), 0) == kSuccess;
  }
  const ErrorCode result = Process(commands->ReplaceCmd(
      *start, WithoutFinalReturn(model, *start, length), text.GetWideString()));
  if (switchedOff) {
    // A failed replacement leaves the global error code set, and a command is not run
    // while it is: the code is put aside so the preference comes back on in any case.
    const ErrorCode pending = ErrorUtils::PMGetGlobalErrorCode();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    SetWorkspaceTextPref(document.get(), 1);
    if (pending != kSuccess) ErrorUtils::PMSetGlobalErrorCode(pending);
  }
  return result;
}

ErrorCode SetWorkspaceTextPref(IDocument* document, std::int16_t on) {
  if (!document) return kFailure;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetTextPreferenceCmdBoss));
  InterfacePtr<IBoolData> data(command, IID_IBOOLDATA);
  if (!command || !data) return kFailure;
  data->Set(on);
  command->SetItemList(UIDList(document->GetDocWorkSpace()));
  return CmdUtils::ProcessCommand(command);
}
