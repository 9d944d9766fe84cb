// The engine's global state: one record for the whole process, set up at start-up and
// released at shut-down. Every later field joins this one struct; there is no second
// global record.
#pragma once

struct EngineGlobals {
  // The maker folder lies under the application's "Plug-Ins" folder instead of the user's
  // roaming application-data folder. Set once at start-up by InitDataFolderMode.
  bool dataFolderIsApp = false;
};

// The process's one EngineGlobals.
EngineGlobals& Globals();
