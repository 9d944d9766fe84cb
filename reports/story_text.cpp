/*
 * Turns small story edits into host commands and answers range and length queries. An edit gets
 * the story's command interface from the model, has it make a command and hands that to Process,
 * which runs it at once; kFailure comes back when the interface or the command is missing. Styles
 * and the workspace preference are reached through the story's document, the root object of its
 * database. Only ApplyTextAttrToStoryRange and ReplaceTextRange shorten a range that ends with the
 * story; the other edits pass the length on as given.
 */
#include "reports/story_text.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/doc_watch.h"
#include "core/text_conversion.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/doc/text_preference.h"
#include "host/ids/doc_ids.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/styles.h"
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
  // The sum is taken in 64 bits so that a large start and length cannot overflow. In a story of 10
  // characters, start 4 with length 6 reaches 10 and gives 5, while length 5 stays 5.
  return std::int64_t{start} + length == model->TotalLength() ? length - 1 : length;
}

InterfacePtr<IDocument> DocumentOf(const ITextModel* model) {
  IDataBase* database = ::GetUIDRef(model).GetDataBase();
  // A model without a database has no document to reach, so callers must test the result for null.
  if (!database) return InterfacePtr<IDocument>();
  return InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
}

ErrorCode Insert(ITextModel* model, TextIndex* index, const WideString& text) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  if (!commands || !index) return kFailure;
  const ErrorCode result = Process(commands->InsertCmd(*index, text));
  // Only a successful insertion moves the caller's index, so consecutive insertions can share one:
  // 5 becomes 8 after three UTF-16 units.
  if (result == kSuccess) *index += text.CharCount();
  return result;
}

// The root style of the strand's group, then the named style.
ErrorCode ApplyStyles(ITextModel* model, TextIndex start, std::int32_t length,
                      ConstStr255Param styleName, ClassID strand) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  InterfacePtr<IDocument> document = DocumentOf(model);
  // The strand class selects the style group as well as the strand written to, so the name is
  // looked up among styles of the matching kind.
  InterfacePtr<IStyleGroupManager> group =
      document ? StyleUtils::GetStyleGroup(document, strand) : InterfacePtr<IStyleGroupManager>();
  if (!commands || !group) return kFailure;
  // The root style goes on before the name is looked up, so an unknown name answers kFailure with
  // the range already in the root style.
  const ErrorCode result =
      Process(commands->ApplyStyleCmd(start, length, group->GetRootStyleUID(), strand));
  // Byte 0 of a Pascal string is its length, so zero there means an empty name.
  if (!styleName || styleName[0] == 0) return result;
  PMString name;
  PStringToPMString(name, styleName);
  const UID style = group->FindByName(name);
  if (style == kInvalidUID) return kFailure;
  return Process(commands->ApplyStyleCmd(start, length, style, strand));
}

bool IsParagraphEnd(char16_t c) {
  return c == kTextChar_CR || c == kTextChar_LF;
}

}  // namespace

ErrorCode ApplyTextAttrToRange(ITextModel* model, TextIndex start, std::int32_t length,
                               const IPMUnknown* attribute) {
  InterfacePtr<ITextModelCmds> commands = CommandsOf(model);
  AttributeBossList attributes;
  // The list must hold the attribute before the command is made; one it does not accept ends the
  // edit here.
  if (!commands || !attributes.ApplyAttribute(attribute)) return kFailure;
  return Process(commands->ApplyCmd(start, length, attributes, kCharAttrStrandBoss));
}

ErrorCode ApplyTextAttrToStoryRange(ITextModel* model, const TextIndex* start, std::int32_t length,
                                    const IPMUnknown* attribute) {
  // Tested here because the length correction below reads the model before ApplyTextAttrToRange
  // gets to test it.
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

ErrorCode AnchorItemAtTextIndex(ITextModel* model, TextIndex* index, const UIDRef& item) {
  // The geometry test comes before the insertion, so an item without geometry leaves no stray
  // U+FFFC in the text.
  if (!model || !index || !InstantiateUID<IGeometry>(item)) return kFailure;
  // Insert moves *index past the new character, so its position is kept first: with *index 12 the
  // U+FFFC lands at 12, *index becomes 13 and the command still gets 12.
  const TextIndex at = *index;
  const ErrorCode result = Insert(model, index, WideString(u"\uFFFC"));
  if (result != kSuccess) return result;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAnchorItemCmdBoss));
  InterfacePtr<ITextCmdData> range(command.get(), IID_ITEXTCMDDATA);
  InterfacePtr<IUIDData> anchored(command.get(), IID_IUIDDATA);
  if (!command || !range || !anchored) return kFailure;
  range->SetRange(at, 0);
  anchored->Set(item);
  // The command acts on the story; the page item travels in its UID data.
  command->SetItemList(UIDList(::GetUIDRef(model)));
  return CmdUtils::ProcessCommand(command.get());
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
    // True only when the preference was on and the command turned it off, so a preference that was
    // already off is not turned on at the end.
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

ErrorCode ApplyParaStyleToRange(ITextModel* model, TextIndex start, std::int32_t length,
                                ConstStr255Param styleName) {
  return ApplyStyles(model, start, length, styleName, kParaAttrStrandBoss);
}

ErrorCode ApplyCharStyleToRange(ITextModel* model, TextIndex start, std::int32_t length,
                                ConstStr255Param styleName) {
  return ApplyStyles(model, start, length, styleName, kCharAttrStrandBoss);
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

// Walks outwards from the index to the nearest paragraph ends, held within the thread. In a thread
// "ab\rcd\r" from 0 to 6, index 1 gives start 0 and length 3, its CR included. Index 4 gives start
// 3: the end first reaches 6, then steps back to 5 for the closing CR, so the length is 2. An
// index on a CR belongs to the paragraph which that CR ends.
std::int32_t GetParagraphRangeAt(const ITextModel* model, TextIndex index, TextIndex* start,
                                 std::int32_t* length, TextIndex* threadStart,
                                 std::int32_t* threadLength) {
  TextStoryThreadSpan thread;
  TextIndex first = -1;
  TextIndex last = -1;  // one past the paragraph
  const bool found = model && model->GetStoryThread(index, &thread);
  if (found) {
    const std::u16string_view text = model->GetText();
    const auto at = [&text](TextIndex i) { return text[static_cast<std::size_t>(i)]; };
    // An anchored item is its one U+FFFC, never a paragraph's end, so the walks step over
    // it like any other character.
    first = index;
    while (first > thread.start && !IsParagraphEnd(at(first - 1))) --first;
    last = index;
    while (last < thread.End() && !IsParagraphEnd(at(last))) ++last;
    if (last < thread.End()) ++last;
    // The thread's closing character is not the paragraph's.
    if (last == thread.End()) --last;
  }
  if (start) *start = found ? first : -1;
  if (length) *length = found ? last - first : 0;
  if (threadStart) *threadStart = found ? thread.start : -1;
  if (threadLength) *threadLength = found ? thread.span : 0;
  return found ? 0 : 1;
}

std::int32_t GetTotalStoryLength(std::uint32_t* total, IDocument* document) {
  std::uint32_t sum = 0;
  if (!document) document = VORAGetFrontDocument();
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  for (std::int32_t i = 0; stories && i < stories->GetStoryCount(); ++i) {
    InterfacePtr<ITextModel> story = StoryUtils::GetTextModel(
        UIDRef(document->GetDocumentDataBase(), stories->GetNthStoryUID(i)));
    // A story that yields no text model adds nothing to the sum.
    if (story) sum += static_cast<std::uint32_t>(story->TotalLength());
  }
  if (total) *total = sum;
  return 0;
}
