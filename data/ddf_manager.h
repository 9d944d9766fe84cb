// The DDF manager's operations on whole DDFs: opening (or creating) the default DDF file
// "Record Definitions" at start-up, replacing the current DDF's definitions by those of
// another DDF file, resetting the current DDF to the default definition alone, making sure
// the default sub-records exist, and the save of a changed DDF that every idle tick runs.
//
// The current DDF stays bound to the default file whatever is opened: another DDF file only
// lends its definitions, which are written into the default file. From the first such
// switch until the default file is opened again, the reader ignores index paths (the
// switch that makes it do so is data/ddf_reader.h's SetSkipDatabasePath).
//
// Every operation takes the incoming error last and answers it at once when it is non-zero.
// Everything runs on the host's user-interface thread.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "data/ddf_model.h"
#include "host/base/idfile.h"

// --- Errors --------------------------------------------------------------------------------

inline constexpr std::int16_t kDefaultDDFCreateErr = 54;  // the default file cannot be made
inline constexpr std::int16_t kDDFFileOpenErr = 45;       // a DDF file cannot be opened

// The default DDF file, in the product folder of the maker folder.
inline constexpr const char* kDefaultDDFFileName = "Record Definitions";
// The title of the chooser of another DDF file.
inline constexpr std::int32_t kOpenDDFTitleMsg = 15;

// The default DDF file's path; the maker and product folders are made when missing.
IDFile GetDefaultDDFFile();

// Opens the default DDF file, creating it empty when it is missing or recreate is set, and
// reads it into a new DDF of list; then makes sure the default definition exists and binds
// the list's first DDF to the file. A file just made reads as empty; any other text that is
// not a DDF (108) leaves no new DDF. pathOut (kDDFPathSize bytes) is emptied. Errors: 54,
// 45, the reader's.
std::int16_t OpenDefaultDDFFile(std::uint8_t recreate, DDFList* list, char* pathOut,
                                std::int16_t err);
// Start-up: the default DDF into the manager's list, with the default sub-records, and the
// definition to make current selected (the default definition while the preferences always
// use the document's definition, else the first by name). nameOut receives its name when
// one was selected; the caller makes it current.
std::int16_t OpenDefaultDDF(std::uint8_t recreate, char* pathOut, StringPtr nameOut,
                            std::int16_t err);

// Replaces the current DDF's definitions by those of the file (or of one the user chooses
// when file is null), keeping the default definition when the file lacks it, then selects
// as OpenDefaultDDF does. flags[0] receives the cancel flag, flags[1] is cleared.
std::int16_t OpenDDF(std::uint8_t* flags, StringPtr nameOut, const IDFile* file, std::int16_t err);
// The switch itself: the file's definitions become a new DDF bound to the current DDF's file,
// which they are written into before the old DDF goes; a failed write keeps the old DDF.
// Does nothing without a list, a current DDF or a cancel flag.
std::int16_t SwitchDDF(DDFList* list, DDF* current, const IDFile* file, std::uint8_t* cancelled,
                       std::int16_t err);
// Reads the file (or one the user chooses; *cancelled becomes 1 when the user cancels, with
// no error) into a new DDF of list named after the file and bound to it. Errors: 45, the
// reader's; on an error no new DDF is left.
std::int16_t OpenDDFFile(DDFList* list, DDF** ddf, const IDFile* file, std::uint8_t* cancelled);

// Deletes every definition of the current DDF and makes the default definition again, with
// its default sub-records. Without a current DDF nothing happens.
std::int16_t ResetDDF(std::int16_t err);
// Gives the DDF's first definition whatever it lacks of the default extraction record,
// search criteria and style record (through the requests, which act on the current
// definition); with clearIndexPath its index path goes too.
std::int16_t EnsureDefaultSubRecords(DDF* ddf, std::uint8_t clearIndexPath, std::int16_t err);

// The idle tick's save: the current DDF when it is dirty. A DDF that cannot be saved stays
// dirty and is tried again on every tick, but its error is answered (and so reported) only
// once: again only after a save succeeded, or when a save fails with another error.
std::int16_t IdleSaveDDF(std::int16_t err);
