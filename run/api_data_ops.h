// The engine operations behind the engine API's opcodes on data definitions, data sources
// and record values (run/engine_api.h dispatches to them), with the two DDF-file services
// that the API offers: loading another DDF file into the manager and exporting the default
// DDF file.
//
// The arguments are the sender's variables, in the order of the opcode's argument slots:
// any of them may be null. Each operation clears its outputs first, before any check, so
// that a failing call leaves defined outputs; it answers an engine API status (16 bits) and
// hands engine failures on through the engine's error word, which the dispatcher reports.
// Names are length-prefixed (at most 255 bytes); paths NUL-terminated UTF-8. Blocks handed
// to the sender come from the memory layer, and the sender frees them there.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "core/sibling_modules.h"
#include "data/ddf_records.h"
#include "host/db/uid_ref.h"

// The current definition as the engine API sees it: none while the engine's error word is
// set, so that a pending error is reported after the message instead of being run over.
RecordDefinition* CurrentApiDefinition();

// --- Definition and data source -----------------------------------------------------------

// Marks an engine-API run, with path as the data file that a choice of the data file takes
// instead of asking, and opens the current definition's data source (choosing it again
// only when the definition names none), bringing the definition in step with it. The run
// flag stays set: the opcode clears it.
std::int16_t VORAApiOpenDataFile(const char* path);

// Makes the definition of the name current, and records it as the document's definition
// (document: the front document when invalid; none is no error). With an empty name the
// document's own embedded definition is taken into the current DDF and made current. Bit 0
// of *refreshFlag is set when the panel should be rebuilt.
std::int16_t VORAApiSelectDefinition(const UIDRef* document, ConstStr255Param name,
                                     std::uint16_t* refreshFlag);

// --- Definition queries ----------------------------------------------------------------------

// With a name: its field number into *numberOut. Otherwise, with a number: its field name
// into nameOut (a Str255). Answers 1 without a current definition, kApiFieldNumberBeyond or
// kApiNoFieldOfName (outputs then cleared), 0 otherwise; with neither input, 0.
std::int16_t VORAApiFieldNameNumber(const std::uint16_t* number, ConstStr255Param name,
                                    std::int32_t* numberOut, StringPtr nameOut);

// --- Record data -----------------------------------------------------------------------------

// The value of the named extraction record for the record the block asks for (its number
// from 1, or with a number of 0 or less its key and search criteria); the data and the
// located path go back in the same block (run/engine_api.h, kFetchBlock...).
std::int16_t VORAApiFetchRecordData(ConstStr255Param extractionRecordName,
                                    ModuleArgumentBlock* block);

// The value of the named extraction record for the record (counted from 1), with the
// link's rule. *data is a new block of *length bytes, null when the field is empty.
std::int16_t VORAApiFetchRecordNumberData(const std::int32_t* record,
                                          ConstStr255Param extractionRecordName,
                                          ConstStr255Param ruleName, const std::uint8_t* locate,
                                          void** data, std::uint32_t* length, char** path,
                                          const UIDRef* document);

// --- DDF files ------------------------------------------------------------------------------

// Puts the definitions of the DDF file at path into the current DDF (which stays bound to
// its own file) and makes current the definition the manager selects. Answers the
// manager's error; -1 for a null or empty path.
std::int16_t LoadDdfFromPath(const char* path);

// Writes every definition of the default DDF file as DDF text into the file at path, which
// is made anew. Answers -1 for a null or empty path, kDDFSaveAsDeleteErr or
// kDDFSaveAsCreateErr when the file cannot be replaced, else the reader's or writer's
// error.
std::int16_t ExportDdfToPath(const char* path);
