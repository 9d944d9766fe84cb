// The session scripts that a site keeps in a fixed scripts folder of the host application;
// every run's setup runs them, in name order, before its first record.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"

// Runs every session script through the scripting module; a script that fails is reported
// and the next one runs. Answers 0, or 1 when there is no scripts folder.
std::int32_t VORARunPrescripts();

// The scripts folder: "Scripts/Scripts Panel/Quorvel/Session" of the application folder when
// it exists, else "Scripts/Quorvel/Session". Answers 0 with the folder, 1 when neither
// exists.
std::int32_t FindSessionScriptsFolder(IDFile* folder);

// The name of the index-th session script of the folder (files whose names hold ".jsx" and
// do not begin with "."), ordered by name with ASCII case folded. Answers 0 with the name,
// 1 when the folder is missing or the index lies past the last script.
std::int32_t ListSessionScripts(const IDFile& folder, std::uint32_t index, PMString* name);
