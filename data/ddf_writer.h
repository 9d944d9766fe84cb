// Writing data definitions as DDF text (the format the DDF reader reads): into a file, when
// a DDF is saved, saved under another name or exported, or into a handle, when one
// definition travels with a document or across a switch of DDF files.
//
// Every statement is one line: TAB indents, the values separated by one blank, a blank, the
// keyword and a semicolon, then CR LF. Texts are written between double quotes, the
// signature and databasePath only when they need them; inside a value each double quote,
// single quote and backslash gets a backslash before it. Passwords are written only in the
// platform's protected form.
//
// A file is never written in place: the text goes into "rds.tmp" beside it, which is then
// exchanged with the file, so a failure leaves the file as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "core/file_layer.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "data/ddf_model.h"

// --- Errors --------------------------------------------------------------------------------

inline constexpr std::int16_t kDDFTempOpenErr = 45;    // rds.tmp cannot be opened
inline constexpr std::int16_t kDDFTempCreateErr = 46;  // rds.tmp cannot be made
inline constexpr std::int16_t kDDFLineWriteErr = 47;
inline constexpr std::int16_t kDDFSaveAsDeleteErr = 48;  // the chosen file cannot go
inline constexpr std::int16_t kDDFSaveAsCreateErr = 49;  // ... or cannot be made again
inline constexpr std::int16_t kDDFExchangeErr = 106;
inline constexpr std::int16_t kDDFHandleGrowErr = 135;
inline constexpr std::int16_t kDDFStatementMemoryErr = 136;  // the statement buffer cannot grow
inline constexpr std::int16_t kDDFPathValueErr = -1;         // a path value over its limit

// The temporary file of every save, in the folder of the file saved.
inline constexpr const char* kDDFTempFileName = "rds.tmp";
// Path values are held to this many bytes of a statement.
inline constexpr std::int32_t kDDFPathValueLimit = 2048;
// Field-table lines hold items of at most this many characters.
inline constexpr std::int32_t kFieldLineLimit = 80;
// Hex blocks are written this many digits a line.
inline constexpr std::int32_t kHexDigitsPerLine = 80;

// Messages of the Save As chooser: its title and the file name it proposes.
inline constexpr std::int32_t kSaveDDFAsTitleMsg = 37;
inline constexpr std::int32_t kSaveDDFAsNameMsg = 38;
// Shown once by a save that had to leave a password out because no key could protect it.
inline constexpr const char* kPasswordNotProtectedKey = "0x1B9B00kVORAPasswordNotProtectedKey";

// --- Statements ------------------------------------------------------------------------------

// The values of one statement. It grows as values come, so that no value of a field (a
// 255-byte text made of quote marks, a protected password, a path) is too long for it.
struct DDFStatementBuffer {
  char* text;  // a pointer block of `capacity` bytes, or null
  std::int32_t length;
  std::int32_t capacity;
};
// Frees the text and zero-fills the buffer.
void DisposeDDFStatementBuffer(DDFStatementBuffer* buffer);

// Appends one value (after a blank when the buffer holds values already), emptying the
// buffer first when reset is set. It is quoted when force is set, or when it is empty or
// holds a blank, TAB, comma, semicolon or quote mark, which would otherwise end or change it.
// 136 when the buffer cannot grow.
std::int16_t AppendDDFValue(DDFStatementBuffer* buffer, bool reset, bool force,
                            ConstStr255Param text, std::int16_t err);
std::int16_t AppendDDFCString(DDFStatementBuffer* buffer, bool reset, bool force, const char* text,
                              std::int16_t err);
// The same for a NUL-terminated path of at most 1,023 bytes; appends nothing and answers -1
// when the buffer's length, the path's length and 1 (3 when quoting) exceed limit.
std::int16_t AppendDDFPathValue(DDFStatementBuffer* buffer, bool reset, bool force,
                                const char* path, std::int32_t limit, std::int16_t err);

// One line: indent TABs, the buffer's values (none for a null buffer), a blank between
// values and keyword, the keyword and a semicolon (none for a null keyword), CR LF, and
// blankLines more CR LF. Written to the file unless it is kNoFileRef (47 when the write
// fails or falls short) and appended to the handle when there is one (135 when it cannot
// grow). The buffer is not changed.
std::int16_t WriteDDFStatement(const DDFStatementBuffer* buffer, const char* keyword,
                               std::int32_t indent, std::int32_t blankLines, FileRefNum file,
                               Handle handle, std::int16_t err);

// --- Definitions and files ---------------------------------------------------------------------

// The whole text of one definition with its search criteria, extraction records and style
// records, to the file and/or the handle. A definition without a signature is written with
// the default definition's, so that the text reads back as a DDF. A password that cannot be
// protected is left out. The chain stops at the first error.
std::int16_t WriteRecordDefinition(const RecordDefinition* definition, FileRefNum file,
                                   Handle handle, std::int16_t err);

// Every definition of the DDF, in list order, into the file at path through "rds.tmp" in its
// folder and an exchange (46, 45, 47, 106); a DDF without definitions leaves an empty file.
// The temporary file is deleted in every case; the file at path changes only by a
// successful exchange, so it has to exist beforehand.
std::int16_t WriteDDFFile(DDF* ddf, const char* path, std::int16_t err);

// The current DDF into its own file when it is dirty; a successful save clears dirty, a
// failed one leaves it set, so that the next tick tries again.
std::int16_t SaveDDF(std::int16_t err);

// The current DDF into a file the user chooses ("ddf" files), which is deleted (48) and made
// again empty (49) before it is written as WriteDDFFile writes. *cancelled becomes 1 when
// the user cancels, with no error. The current DDF stays bound to its own file and keeps its
// dirty flag. With no current DDF nothing happens.
std::int16_t SaveDDFAs(std::uint8_t* cancelled, std::int16_t err);

// One definition of the current DDF, found by name (case folded), as DDF text in a new
// handle in *handle; *handle is null when there is no current DDF, the name is empty or no
// definition has it (no error then), and when writing fails (its error is answered: a text
// cut short never leaves here). A non-zero incoming error is answered unchanged.
std::int16_t SerializeRecordDefinition(ConstStr255Param name, Handle* handle, std::int16_t error);

// Tests of the definition's users can stand a function in for SerializeRecordDefinition; an
// empty function puts the writer back.
using SerializeRecordDefinitionFn =
    std::function<std::int16_t(ConstStr255Param name, Handle* handle, std::int16_t error)>;
void SetSerializeRecordDefinitionForTesting(SerializeRecordDefinitionFn fn);
