#include "core/messages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/engine_globals.h"
#include "core/file_layer.h"
#include "core/sibling_modules.h"
#include "core/text_conversion.h"
#include "host/ui/alerts.h"
#include "ui/modal_alert_dialog.h"
#include "ui/widget_ids.h"
#include "ui/widget_ops.h"

namespace {

template <std::size_t N>
constexpr std::array<StringKeySlot, N> BuildKeyTable(std::string_view prefix) {
  std::array<StringKeySlot, N> table{};
  for (std::size_t i = 0; i < N; ++i) {
    StringKeySlot& slot = table[i];
    std::size_t at = 0;
    for (char c : prefix) slot[at++] = c;
    char digits[4] = {};
    int count = 0;
    for (std::size_t value = i + 1; value != 0; value /= 10) {
      digits[count++] = static_cast<char>('0' + value % 10);
    }
    while (count > 0) slot[at++] = digits[--count];
    for (char c : std::string_view("Key")) slot[at++] = c;
  }
  return table;
}

constexpr const char* kContinueButtonKey = "0x1B9B00kVORAContinueButtonTitleKey";
constexpr const char* kAbortButtonKey = "0x1B9B00kVORAAbortButtonTitleKey";
constexpr const char* kNoPromptButtonKey = "0x1B9B00kVORANoPromptButtonTitleKey";
constexpr const char* kChooseFileButtonKey = "0x1B9B00kVORAChooseFileButtonTitleKey";
constexpr const char* kPromptTitle = "Voltrane Tag Display";

// Shows alerts for the span of one alert when the host has them switched off.
class AlertsShownForCall {
 public:
  AlertsShownForCall() : wereShown_(CAlert::GetShowAlerts()) {
    if (!wereShown_) CAlert::SetShowAlerts(true);
  }
  ~AlertsShownForCall() {
    if (!wereShown_) CAlert::SetShowAlerts(false);
  }
  AlertsShownForCall(const AlertsShownForCall&) = delete;
  AlertsShownForCall& operator=(const AlertsShownForCall&) = delete;

 private:
  bool wereShown_;
};

// The text as the user sees it, marked so that the host does not take it for a key again.
PMString Shown(const PMString& text) {
  PMString shown = text;
  shown.Translate();
  shown.SetTranslatable(false);
  return shown;
}

PMString Shown(ConstStr255Param text) {
  PMString shown;
  PStringToPMString(shown, text);
  shown.SetTranslatable(false);
  return shown;
}

PMString TranslatedKey(const char* key) {
  return Shown(PMString(key));
}

// The unattended rule. The log takes the text as a length-prefixed string, so it gets the
// same 255 bytes whatever form the text came in.
void ShowErrorText(const PMString& shown, ConstStr255Param logText) {
  const EngineGlobals& g = Globals();
  if (g.unattendedRun) VORAWriteRunLog(logText + 1, logText[0]);
  if (!g.unattendedRun || g.alertsAllowed) {
    AlertsShownForCall alertsOn;
    CAlert::ErrorAlert(shown);
  }
}

void ShowErrorText(ConstStr255Param text) {
  ShowErrorText(Shown(text), text);
}

void ShowErrorText(const PMString& shown) {
  Str255 logText;
  PMStringToPString(shown, logText, sizeof(logText));
  ShowErrorText(shown, logText);
}

// Replaces the first occurrence of the placeholder; false when the text holds none.
bool ReplaceFirst(PMString& text, const PMString& placeholder, const PMString& argument) {
  const std::int32_t at = text.IndexOf(placeholder);
  if (at < 0) return false;
  text.Remove(at, placeholder.CharCount());
  text.Insert(argument, at);
  return true;
}

bool AskQuestion(const PMString& text, bool yesNo, std::int16_t icon) {
  const PMString first(yesNo ? "Yes" : kContinueButtonKey);
  const PMString second(yesNo ? "No" : kAbortButtonKey);
  AlertsShownForCall alertsOn;
  return CAlert::ModalAlert(text, first, second, PMString(), 1, icon) == 1;
}

// Fills the modal alert dialog's context and opens it. A null fourth key clears the fourth
// button, so that a three-button prompt never shows the one a file prompt left behind.
// Answers the button chosen, from 0.
std::int16_t RunPromptDialog(const PMString& message, const char* fourthButtonKey) {
  ModalAlertTitle = PMString(kPromptTitle);
  ModalAlertTitle.SetTranslatable(false);
  ModalAlertButtonText1 = TranslatedKey(kContinueButtonKey);
  ModalAlertButtonText2 = TranslatedKey(kAbortButtonKey);
  ModalAlertButtonText3 = TranslatedKey(kNoPromptButtonKey);
  ModalAlertButtonText4 = fourthButtonKey ? TranslatedKey(fourthButtonKey) : PMString();
  ModalAlertMessage = message;
  ModalAlertDefaultButton = 1;
  AlertsShownForCall alertsOn;
  OpenDialogById(kVORAModalAlertDialogViewId, 1, 0, -1, -1, 0);
  return static_cast<std::int16_t>(ModalAlertResult - 1);
}

}  // namespace

constinit const std::array<StringKeySlot, kMessageKeyCount> MessageKeyTable =
    BuildKeyTable<kMessageKeyCount>("0x1B9B00kVORAMsgStr");
constinit const std::array<StringKeySlot, kErrorKeyCount> ErrorKeyTable =
    BuildKeyTable<kErrorKeyCount>("0x1B9B00kVORAErrStr");

const char* MessageKey(std::int32_t n) {
  return n >= 1 && n <= kMessageKeyCount ? MessageKeyTable[n - 1].data() : nullptr;
}

const char* ErrorKey(std::int32_t n) {
  return n >= 1 && n <= kErrorKeyCount ? ErrorKeyTable[n - 1].data() : nullptr;
}

// --- Texts -----------------------------------------------------------------------------

void VORAGetMessageString(StringPtr out, std::int32_t n) {
  out[0] = 0;
  if (const char* key = MessageKey(n)) PMStringToPString(TranslatedKey(key), out, 256);
}

void VORAGetErrorString(StringPtr out, std::int32_t n) {
  out[0] = 0;
  if (const char* key = ErrorKey(n)) PMStringToPString(TranslatedKey(key), out, 256);
}

void VORAReplaceCaretArgs(StringPtr text, ConstStr255Param a1, ConstStr255Param a2,
                          ConstStr255Param a3) {
  Str255 result;
  std::int32_t length = 0;
  auto append = [&](const unsigned char* bytes, std::int32_t count) {
    count = std::min(count, kStr255Max - length);
    if (count <= 0) return;
    std::memcpy(result + 1 + length, bytes, static_cast<std::size_t>(count));
    length += count;
  };
  bool pending = false;
  for (std::int32_t i = 1; i <= text[0]; ++i) {
    const unsigned char c = text[i];
    if (pending) {
      pending = false;
      ConstStr255Param argument = c == '1' ? a1 : c == '2' ? a2 : c == '3' ? a3 : nullptr;
      if (argument) append(argument + 1, argument[0]);
    } else if (c == '^') {
      pending = true;
    } else {
      append(&c, 1);
    }
  }
  result[0] = static_cast<unsigned char>(length);
  PStrCopy(text, result);
}

void VORAReplaceMessageArgs(PMString& text, const PMString* a1, const PMString* a2,
                            const PMString* a3, const PMString* a4) {
  static const PMString kPlaceholders[] = {PMString("^0"), PMString("^1"), PMString("^2"),
                                           PMString("^3")};
  for (const PMString* argument : {a1, a2, a3, a4}) {
    if (!argument) continue;
    for (const PMString& placeholder : kPlaceholders) {
      if (ReplaceFirst(text, placeholder, *argument)) break;
    }
  }
}

// --- Error alerts ----------------------------------------------------------------------

std::int16_t VORAErrorAlert(ConstStr255Param text, std::int32_t n) {
  if (text) {
    ShowErrorText(text);
  } else if (ErrorKey(n)) {
    Str255 errorText;
    VORAGetErrorString(errorText, n);
    ShowErrorText(errorText);
  }
  return 0;
}

std::int16_t VORAErrorAlertArgs(ConstStr255Param text, std::int32_t n, ConstStr255Param a1,
                                ConstStr255Param a2, ConstStr255Param a3) {
  Str255 work;
  if (text) {
    PStrCopy(work, text);
  } else if (ErrorKey(n)) {
    VORAGetErrorString(work, n);
  } else {
    return 0;
  }
  VORAReplaceCaretArgs(work, a1, a2, a3);
  ShowErrorText(work);
  return 1;
}

void ReportEngineErrorWord() {
  EngineGlobals& g = Globals();
  if (g.errorWord == 0) return;
  // The argument block is null when start-up could not allocate it: there is no text then.
  if (g.errorArgText && g.errorArgText[0] != 0) {
    Str255 argument;
    PStrCopy(argument, g.errorArgText);
    g.errorArgText[0] = 0;
    VORAErrorAlertArgs(nullptr, g.errorWord, argument, nullptr, nullptr);
  } else {
    VORAErrorAlert(nullptr, g.errorWord);
  }
  g.errorWord = 0;
}

void VORAErrorAlertKey(const char* key) {
  ShowErrorText(TranslatedKey(key));
}

void VORAErrorAlertKeyArgs(const char* key, const PMString* a1, const PMString* a2,
                           const PMString* a3) {
  PMString text = TranslatedKey(key);
  VORAReplaceMessageArgs(text, a1, a2, a3);
  ShowErrorText(text);
}

void VORAErrorAlertPM(const PMString& text) {
  ShowErrorText(Shown(text));
}

void VORAErrorAlertPMArgs(const PMString& text, const PMString* a1, const PMString* a2,
                          const PMString* a3) {
  PMString shown = Shown(text);
  if (a1) ReplaceFirst(shown, PMString("^0"), *a1);
  if (a2) ReplaceFirst(shown, PMString("^1"), *a2);
  if (a3) ReplaceFirst(shown, PMString("^2"), *a3);
  ShowErrorText(shown);
}

// --- Questions -------------------------------------------------------------------------

bool VORAAbortContinueAlert(ConstStr255Param text, std::uint8_t yesNo, std::int16_t icon) {
  return AskQuestion(Shown(text), yesNo != 0, icon);
}

bool VORAAbortContinueAlertArgs(ConstStr255Param text, ConstStr255Param a1, ConstStr255Param a2,
                                ConstStr255Param a3, std::uint8_t yesNo, std::int16_t icon) {
  Str255 work;
  PStrCopy(work, text);
  VORAReplaceCaretArgs(work, a1, a2, a3);
  return AskQuestion(Shown(work), yesNo != 0, icon);
}

bool VORAAbortContinueAlertPM(const PMString& text, std::uint8_t yesNo, std::int16_t icon) {
  return AskQuestion(Shown(text), yesNo != 0, icon);
}

bool VORAConfirmAlert(const char* key, std::int16_t yesNo, std::int16_t icon) {
  return AskQuestion(TranslatedKey(key), yesNo != 0, icon);
}

std::int16_t VORAResourceCheckPrompt(std::uint32_t callerCode, bool linkProblems,
                                     bool textFrameProblems, bool fontProblems,
                                     bool firstModuleFinding, bool secondModuleFinding) {
  PMString text;
  auto add = [&text](std::int32_t message) { text.Append(TranslatedKey(MessageKey(message))); };
  add(212);
  if (linkProblems) add(213);
  if (textFrameProblems) add(214);
  if (fontProblems) add(215);
  if (firstModuleFinding && callerCode == kModuleZrkD) add(235);
  if (secondModuleFinding && (callerCode == kModuleZRKf || callerCode == kModuleZRKh)) add(234);
  add(216);
  text.SetTranslatable(false);

  const PMString yes("Yes");
  const PMString no("No");
  AlertsShownForCall alertsOn;
  return CAlert::ModalAlert(text, yes, no, PMString(), 1, 2) == 1 ? 0 : 1;
}

// --- Prompt dialogs ------------------------------------------------------------------

std::int16_t VORAPromptDialogKey(const char* key, const PMString* a1, const PMString* a2,
                                 const PMString* a3) {
  PMString message = TranslatedKey(key);
  VORAReplaceMessageArgs(message, a1, a2, a3);
  return RunPromptDialog(message, nullptr);
}

std::int16_t VORAFilePromptDialog(const PMString& message, const PMString* a1,
                                  ConstStr255Param fileName, const FilePromptRecord* record) {
  PMString text = Shown(message);
  const PMString name = Shown(fileName);
  PMString recordText;
  if (record && record->number != kNoFilePromptRecord) {
    recordText.Append(" [");
    recordText.Append(Shown(record->text));
    recordText.Append("]");
  }
  VORAReplaceMessageArgs(text, a1, &name, &recordText);
  return RunPromptDialog(text, kChooseFileButtonKey);
}

// --- Run log and warnings --------------------------------------------------------------

std::uint16_t VORAWriteRunLog(const void* text, std::int32_t length) {
  const char* path = Globals().runLogPath;
  if (!path) return 0;

  constexpr std::uint32_t kAnyType = FourCharCode("????");
  if (!FileExists(path)) FileCreate(path, kAnyType, kAnyType, nullptr, 0);
  FileRefNum ref = kNoFileRef;
  std::int16_t err = FileOpen(path, kFilePermWrite, &ref, nullptr, 0);
  if (err != kFileNoErr) return kRunLogFailed;

  err = FileSetPos(ref, kFilePosFromEnd, 0, nullptr, err);
  const auto* bytes = static_cast<const unsigned char*>(text);
  if (length > 0) {
    std::int32_t count = length;
    err = FileWrite(ref, bytes, &count, nullptr, err);
  }
  const unsigned char last = length > 0 ? bytes[length - 1] : 0;
  if (last != '\r' && last != '\n') {
    std::int32_t count = 2;
    err = FileWrite(ref, "\r\n", &count, nullptr, err);
  }
  FileClose(ref);
  // A line that did not reach the log is as lost as one whose log could not be opened.
  return err == kFileNoErr ? 0 : kRunLogFailed;
}

void VORAWarnFolderNotRemoved(const char* folder) {
  PMString text = TranslatedKey("0x1B9D00kVORAUnableToDeleteFolderError");
  PMString folderText;
  CStringToPMString(folder, folderText);
  VORAReplaceMessageArgs(text, &folderText, nullptr, nullptr);
  CAlert::WarningAlert(text);
}
