// The engine's user texts, alerts, questions, prompts and the run log.
//
// Every text the engine shows is a string key that the host translates from the plug-in's
// string tables. Most texts are addressed by number, message n and error n, through two
// fixed key tables. Texts become length-prefixed strings through their UTF-8 form, clipped
// at 255 bytes, and go back to host strings the same way.
//
// Error alerts follow the unattended rule: during a run that a sibling module started
// (unattendedRun), an error alert is shown only when the module allowed alerts
// (alertsAllowed), and its text goes to the run log whether it was shown or not. Questions
// and prompts are shown in unattended runs too. Whatever shows an alert switches the
// host's alerts on for it when they are off, and off again afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_string.h"

// --- Key tables ------------------------------------------------------------------------

inline constexpr std::int32_t kMessageKeyCount = 236;
inline constexpr std::int32_t kErrorKeyCount = 377;

// One key, NUL-terminated, such as "0x1B9B00kVORAMsgStr18Key".
using StringKeySlot = std::array<char, 32>;

// Entry n - 1 is the key of message n (or error n).
extern const std::array<StringKeySlot, kMessageKeyCount> MessageKeyTable;
extern const std::array<StringKeySlot, kErrorKeyCount> ErrorKeyTable;

// The key of message n or error n; null when n is outside its table.
const char* MessageKey(std::int32_t n);
const char* ErrorKey(std::int32_t n);

// --- Texts -----------------------------------------------------------------------------

// Empties out; when n is in range, sets it to the translated text of key n (at most 255
// bytes).
void VORAGetMessageString(StringPtr out, std::int32_t n);
void VORAGetErrorString(StringPtr out, std::int32_t n);

// Replaces "^1", "^2" and "^3" in place by the given arguments; a null argument removes its
// placeholder, a caret followed by anything else disappears with that byte, a caret at the
// very end disappears. The result keeps at most 255 bytes.
void VORAReplaceCaretArgs(StringPtr text, ConstStr255Param a1, ConstStr255Param a2,
                          ConstStr255Param a3);

// Each given argument in turn (null ones left out) replaces the first occurrence of the
// first of "^0", "^1", "^2", "^3" still in the text; an argument that finds none of them is
// dropped.
void VORAReplaceMessageArgs(PMString& text, const PMString* a1, const PMString* a2,
                            const PMString* a3, const PMString* a4 = nullptr);

// --- Error alerts (the unattended rule) ------------------------------------------------

// The text, or with a null text the translated error n; a null text with n outside the
// error table shows and logs nothing. Answers 0.
std::int16_t VORAErrorAlert(ConstStr255Param text, std::int32_t n);
// As VORAErrorAlert after VORAReplaceCaretArgs with the arguments. Answers 1, or 0 when a
// null text meets an n outside the error table.
std::int16_t VORAErrorAlertArgs(ConstStr255Param text, std::int32_t n, ConstStr255Param a1,
                                ConstStr255Param a2, ConstStr255Param a3);
// A pending engine error word becomes one alert, with the replaceable-parameter text as its
// argument when that text is not empty; the word and the text are then cleared, so that an
// error is reported once. Nothing without a pending word.
void ReportEngineErrorWord();
// The translated key.
void VORAErrorAlertKey(const char* key);
// The translated key after VORAReplaceMessageArgs with the arguments.
void VORAErrorAlertKeyArgs(const char* key, const PMString* a1, const PMString* a2,
                           const PMString* a3);
// The host string (translated first when it is translatable).
void VORAErrorAlertPM(const PMString& text);
// The host string after its first "^0" is replaced by a1, then its first "^1" by a2, then
// its first "^2" by a3, each only when its argument is given.
void VORAErrorAlertPMArgs(const PMString& text, const PMString* a1, const PMString* a2,
                          const PMString* a3);

// --- Questions (the first button is the default) ----------------------------------------

// Buttons "Yes" and "No" with the yes/no flag set, Continue and Abort without. Each answers
// true when the first button was chosen.
bool VORAAbortContinueAlert(ConstStr255Param text, std::uint8_t yesNo, std::int16_t icon);
bool VORAAbortContinueAlertArgs(ConstStr255Param text, ConstStr255Param a1, ConstStr255Param a2,
                                ConstStr255Param a3, std::uint8_t yesNo, std::int16_t icon);
bool VORAAbortContinueAlertPM(const PMString& text, std::uint8_t yesNo, std::int16_t icon);
bool VORAConfirmAlert(const char* key, std::int16_t yesNo, std::int16_t icon);

// The question put to the user after the document-resources check that the engine API runs
// for a sibling module: the three findings (links, text frames, fonts) and two findings that
// only the modules 'ZrkD' (fourth) and 'ZRKf' or 'ZRKh' (fifth) hear of. Answers 0 for
// "Yes", 1 for "No".
std::int16_t VORAResourceCheckPrompt(std::uint32_t callerCode, bool linkProblems,
                                     bool textFrameProblems, bool fontProblems,
                                     bool firstModuleFinding, bool secondModuleFinding);

// --- Prompt dialogs (the plug-in's modal alert dialog) -----------------------------------

// The answers of the prompts: the button chosen, counted from 0.
inline constexpr std::int16_t kPromptContinue = 0;
inline constexpr std::int16_t kPromptAbort = 1;
inline constexpr std::int16_t kPromptNoPrompt = 2;
inline constexpr std::int16_t kPromptChooseFile = 3;  // the path is in ModalAlertChosenPath

// The translated key after VORAReplaceMessageArgs with the arguments, with the buttons
// Continue, Abort and No prompt.
std::int16_t VORAPromptDialogKey(const char* key, const PMString* a1, const PMString* a2,
                                 const PMString* a3);

// The data record a file prompt is about: its number (kNoFilePromptRecord for none) and
// the text it is named by.
inline constexpr std::uint32_t kNoFilePromptRecord = 0xFFFFFFFF;
struct FilePromptRecord {
  std::uint32_t number = kNoFilePromptRecord;
  Str255 text = {};
};

// The message (translated when translatable) after VORAReplaceMessageArgs with a1, the file
// name and " [" record text "]" (empty without a record), with the buttons Continue, Abort,
// No prompt and Choose file.
std::int16_t VORAFilePromptDialog(const PMString& message, const PMString* a1,
                                  ConstStr255Param fileName, const FilePromptRecord* record);

// --- Run log and warnings -----------------------------------------------------------------

inline constexpr std::uint16_t kRunLogFailed = 65535;

// Appends the bytes to the run log, then CR LF unless they end in CR or LF. Without a
// run-log path nothing happens and 0 is answered; kRunLogFailed when the log cannot be
// opened or written.
std::uint16_t VORAWriteRunLog(const void* text, std::int32_t length);

// The warning that a folder could not be removed with its contents. It is no error alert:
// an unattended run does not hold it back.
void VORAWarnFolderNotRemoved(const char* folder);
