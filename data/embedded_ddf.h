// The data definition a document carries: the DDF text of the definition it was made with
// (its 'ZRKg' chunk) and, in its settings record ('ZRKs'), the name of the definition it
// uses. The operations here bring such a definition into the current DDF: the text is read
// as a transient DDF named "Temporary RDS" in a list of its own, the chosen definition is
// renamed, replaces its namesake in the current DDF and becomes current.
//
// Reading consumes the handle it reads, so every parse works on a copy: callers keep and
// dispose of their own handles. The transient DDF never joins the manager's list and is
// gone before each call returns.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"

class IDFile;
class UIDRef;

inline constexpr const char* kTemporaryDDFName = "Temporary RDS";
// The embedded text cannot be copied for parsing.
inline constexpr std::int16_t kEmbeddedTextCopyErr = 134;

// EnsureDocumentDdf's answer when the user declines the import, or when the document lacks
// the text of its definition.
inline constexpr std::int16_t kDocumentDdfDeclined = -1;
// TransferDocumentDdf: the source document carries no definition text.
inline constexpr std::int16_t kNoDocumentDdfErr = -6002;

// The definition oldName (case folded) of an embedded text becomes the current DDF's
// definition newName, replacing any namesake, and the current DDF turns dirty. Its index
// path goes when clearIndexPath is set, and in any case when the path cannot be a Windows
// path (a "/", or a ":" other than the one of a drive prefix such as C:\). A text without
// that definition, no handle or no open DDF do nothing and answer 0.
std::int16_t ImportRecordDefinition(ConstStr255Param oldName, ConstStr255Param newName,
                                    Handle handle, std::int16_t err, std::uint8_t clearIndexPath);
// The name of the definition at the 0-based position (in name order) of an embedded text;
// empty when there is none. Errors: kEmbeddedTextCopyErr, the reader's.
std::int16_t GetEmbeddedDefinitionName(Handle handle, std::int32_t index, StringPtr name,
                                       std::int16_t err);
// The name of an embedded text's first definition, as every flow takes it: nothing but an
// emptied name while the engine's error word is set; otherwise the outcome goes into the
// error word.
void TakeFirstEmbeddedDefinitionName(Handle handle, StringPtr name);

// Whether the front document carries an embedded text; name (when given) receives its first
// definition's name.
bool HasDocumentDdf(StringPtr name);

// Makes sure the current DDF holds the definition the front document uses, importing it
// from the document's text (silently under the default definition's name when the
// preferences always use the document's definition, else after asking). Sets the lowest
// bit of *flags (when given) after an import. Answers 0, or kDocumentDdfDeclined.
std::int16_t EnsureDocumentDdf(std::uint16_t* flags);
// Brings the current definition into step with the document after its signals and after a
// run; does nothing during a run or a batch, or for what is not a document.
void RefreshDocumentDdf(const UIDRef& document);
// Takes the source document's definition into the current DDF (when it is missing, or
// always with a non-zero *flags) and records it on the target document. name receives the
// embedded definition's name. Answers 0, -1 when there is no source or the target's
// settings cannot be stored, or kNoDocumentDdfErr.
std::int16_t TransferDocumentDdf(const UIDRef& source, const UIDRef& target,
                                 const std::uint16_t* flags, StringPtr name);
// Imports the definition of another document file, opened for the purpose when it is not
// open, under a name the user confirms. name receives the name imported. Answers 0, or 1
// when the document cannot be opened, carries no definition or the user cancels.
std::int16_t ImportDocumentDdf(const IDFile& documentFile, std::uint8_t saveWithDocument,
                               StringPtr name);
