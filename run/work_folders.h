// The work folders the engine API offers: the path of a work subfolder and the clean-up of
// one, over a folder clean-up that never follows a symbolic link out of the folder.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/base/idfile.h"

// A new pointer block holding the path and a terminating zero; null when it cannot be made.
char* NewPathBlock(std::string_view path);

// The work subfolder of the name, created when missing; *path becomes a new pointer block
// holding its platform path and a terminating zero (the caller frees it). Answers what
// making the folder answers (0 done), or -1 when the block cannot be made.
std::int16_t VORAGetWorkFolderPath(const char* subfolder, char** path);
// Deletes the files of the work subfolder and removes its subfolders, keeping the folder.
std::int16_t VORACleanWorkFolder(const char* subfolder);
// With removeWhole, the folder goes with everything in it. Otherwise the files of the
// folder are deleted, and with removeSubfolders its subfolders go whole. A symbolic link is
// removed as the link itself, never what it leads to. Entries without a name are passed
// over. Answers 0.
std::int16_t VORACleanFolder(const IDFile& folder, std::uint8_t removeWhole,
                             std::uint8_t removeSubfolders);
