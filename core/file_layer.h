// The engine's file layer: every file that the engine reads or writes itself goes through
// these calls, in the style of a classic file manager laid over the runtime library's
// descriptor calls. Paths are NUL-terminated UTF-8 Windows paths.
//
// Most calls take the caller's chain error last: when it is non-zero the call does nothing
// and answers it, so a caller writes a run of steps and tests the result once. The optional
// sys out value receives the runtime library's errno of a failure and 0 on success (and -1
// at the end of a file for FileRead). Failures are reported only through the answer and
// sys, never by alerts.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/idfile.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"

// The runtime library's descriptor of an open file; kNoFileRef for none.
using FileRefNum = std::int16_t;
inline constexpr FileRefNum kNoFileRef = -1;

// A NUL-terminated path with backslash separators in a pointer block of the memory layer,
// owned by the variable that holds it; null means no path. Edited only through the Path*
// calls below.
using CPath = char*;

// Answers of the file layer.
inline constexpr std::int16_t kFileNoErr = 0;
inline constexpr std::int16_t kFilePathErr = -1;  // path strings; a missing file's date
inline constexpr std::int16_t kFileOpenErr = -2;
inline constexpr std::int16_t kFileGetEOFErr = -3;
inline constexpr std::int16_t kFileSetEOFErr = -4;
inline constexpr std::int16_t kFileReadErr = -5;
inline constexpr std::int16_t kFileWriteErr = -6;
inline constexpr std::int16_t kFileGetPosErr = -7;
inline constexpr std::int16_t kFileSetPosErr = -8;  // also a bad position mode
inline constexpr std::int16_t kFileDeleteErr = -9;
inline constexpr std::int16_t kFileCreateErr = -11;  // the file exists or cannot be made
inline constexpr std::int16_t kFileExchangeErr = -12;

// sys at the end of a file.
inline constexpr std::int16_t kFileSysEOF = -1;

// Permissions of FileOpen; any other value opens read only.
inline constexpr std::int16_t kFilePermCurrent = 0;  // read and write
inline constexpr std::int16_t kFilePermRead = 1;
inline constexpr std::int16_t kFilePermWrite = 2;
inline constexpr std::int16_t kFilePermReadWrite = 3;

// Position modes of FileSetPos; mode 0 also counts from the start, any other is an error.
inline constexpr std::int16_t kFilePosFromStart = 1;
inline constexpr std::int16_t kFilePosFromEnd = 2;
inline constexpr std::int16_t kFilePosFromCurrent = 3;

// File types and creator for FileCreate; the layer does not store them.
inline constexpr std::uint32_t kFileTypeText = FourCharCode("TEXT");
inline constexpr std::uint32_t kFileTypeBinary = FourCharCode("BINA");
inline constexpr std::uint32_t kFileCreator = FourCharCode("VoXt");

// Reads and writes are unbuffered and split into pieces of at most this many bytes, so
// that each piece's count and result fit 16 bits.
inline constexpr std::int32_t kFilePieceSize = 65534;

// The temporary name of FileExchange, in the folder of its first file.
inline constexpr const char* kFileExchangeTempName = "ZQ531904.TMP";

// --- Files by reference ----------------------------------------------------------------

// Opens an existing file in byte mode (no line-end conversion) with the permission's
// access; an existing file is not cut. A null path or ref answers 0 and does nothing. On
// failure *ref is kNoFileRef and the answer kFileOpenErr.
std::int16_t FileOpen(const char* path, std::int16_t permission, FileRefNum* ref, std::int16_t* sys,
                      std::int16_t err);
// Creates a new empty file (failing when it exists) and closes it again. A null path
// answers 0. Failure answers kFileCreateErr.
std::int16_t FileCreate(const char* path, std::uint32_t creator, std::uint32_t type,
                        std::int16_t* sys, std::int16_t err);
// Closes ref when it is 1 or above; other values do nothing.
void FileClose(FileRefNum ref);
// *count bytes in, the bytes actually moved out. A short read with sys kFileSysEOF is the
// end of the file and no error; a failed read answers kFileReadErr. A failed or short
// write answers kFileWriteErr.
std::int16_t FileRead(FileRefNum ref, void* buffer, std::int32_t* count, std::int16_t* sys,
                      std::int16_t err);
std::int16_t FileWrite(FileRefNum ref, const void* buffer, std::int32_t* count, std::int16_t* sys,
                       std::int16_t err);
// The file's length; the position stays where it was. A null length answers err.
std::int16_t FileGetEOF(FileRefNum ref, std::uint32_t* length, std::int16_t* sys, std::int16_t err);
// Cuts or zero-extends the file. A ref of 0 answers 0 and does nothing.
std::int16_t FileSetEOF(FileRefNum ref, std::uint32_t length, std::int16_t* sys, std::int16_t err);
// On failure *position is left as it was.
std::int16_t FileGetPos(FileRefNum ref, std::uint32_t* position, std::int16_t* sys,
                        std::int16_t err);
// A bad mode answers kFileSetPosErr without moving.
std::int16_t FileSetPos(FileRefNum ref, std::int16_t mode, std::int32_t offset, std::int16_t* sys,
                        std::int16_t err);
// Writes are unbuffered, so there is nothing to flush: clears sys and answers err.
std::int16_t FileFlush(FileRefNum ref, std::int16_t unused, std::int16_t* sys, std::int16_t err);

// --- Files by path ---------------------------------------------------------------------

// Deletes the file whatever err says. A missing file is no failure (sys 2); another failure
// answers kFileDeleteErr; otherwise err is answered unchanged. A null path deletes nothing.
std::int16_t FileDelete(const char* path, std::int16_t* sys, std::int16_t err);
// An existing file that is not a folder.
bool FileExists(const char* path);
// The modification time of an existing file that is not a folder, else kFilePathErr.
std::int16_t FileGetModDate(const char* path, std::uint32_t* time);
// The file's length; 0 (sys errno) when it cannot be opened or for a null path; -1 (sys
// errno) when the length cannot be had.
std::int32_t FileGetSizeByPath(const char* path, std::int16_t* sys);
// Exchanges the contents of two files on one volume by renaming them through a temporary
// file in a's folder; undoes its renames when a later one fails, so that both names keep a
// file. Failure answers kFileExchangeErr.
std::int16_t FileExchange(const char* a, const char* b, std::int16_t err);
// The whole file as NUL-terminated UTF-8 text (it ends at the first zero byte); empty when
// the file is empty or cannot be read.
PMString& ReadTextFile(PMString& out, const IDFile& file);
// The folder part of the path, with or without its final separator, as UTF-8 cut to size
// bytes with the terminator.
void GetParentFolderPath(const char* path, char* dst, std::int32_t size);
// Asks the user for a folder under the title (shown as it is); true with the folder's path
// in dst (UTF-8, cut to size bytes with the terminator) when one was chosen, else false
// with dst unchanged.
bool ChooseFolder(ConstStr255Param title, char* dst, std::int32_t size);

// --- Path strings and splitting --------------------------------------------------------

// The old path, a backslash unless it is empty or ends with one, then the component (null
// counts as empty; so does a null old path). kFilePathErr for a null variable or a failed
// allocation, keeping the old path.
std::int16_t PathAppend(CPath* path, const char* component);
// A fresh copy of text. kFilePathErr for a null variable or a failed allocation, after
// which the variable is null.
std::int16_t PathSet(CPath* path, const char* text);
// A fresh copy of text up to and including its last backslash (empty without one, or for a
// null text). kFilePathErr for a null variable or a failed allocation, keeping the old path.
std::int16_t PathGetFolder(CPath* path, const char* text);
// Frees the path and nulls the variable; kFilePathErr for a null variable.
std::int16_t PathFree(CPath* path);

// Folder: the text up to and including the last backslash; name: the rest. Without a
// backslash, or when the only one is the first byte, the folder is empty and the name is
// the whole path. Any null argument does nothing.
void SplitPStrPath(ConstStr255Param path, StringPtr folder, StringPtr name);
// The same split, but the folder does not keep the backslash. folder and name each need
// room for the whole path.
void SplitCPath(const char* path, char* folder, char* name);

// "C:\Data\x.txt" to "/Volumes/C:/Data/x.txt", or with dropVolume set to "/Data/x.txt";
// '\' becomes '/' and '/' becomes ':'; a path that starts with '/' is copied as it is. dst
// needs strlen(path) + 10 bytes. kFilePathErr for a null argument or an empty path.
std::int16_t WindowsPathToPosixPath(char* dst, const char* path, std::int16_t dropVolume);
// "/Volumes/C/Data/x.txt" (or "/C/Data/x.txt") to "C:\Data\x.txt"; a path that does not
// start with '/' is copied as it is. dst needs strlen(path) + 1 bytes.
void PosixPathToWindowsPath(const char* path, char* dst);
