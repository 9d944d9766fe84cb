#include "core/startup_shutdown.h"

#include <cstring>

#include "core/engine_globals.h"
#include "core/folders.h"
#include "core/idle_task.h"
#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/text_conversion.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/ui/interface_language.h"

CREATE_PMINTERFACE(VORAStartupShutdown, kVORAStartupShutdownImpl)

namespace {

// The driver table starts each session with its one placeholder entry; installed drivers
// register themselves afterwards.
void ResetOutputDriverTable(PrefsBlock& prefs) {
  std::memset(prefs.OutputDriverTable, 0, sizeof prefs.OutputDriverTable);
  OutputDriverRecord& placeholder = prefs.OutputDriverTable[0];
  placeholder.driverId = 1000;
  placeholder.word1 = 1;
  PMString name("0x1B9D00kVORARastelmoPSDriverNotInstalledKey", PMString::kTranslateDuringCall);
  PMStringToPString(name, placeholder.name, sizeof placeholder.name);
}

}  // namespace

void VORAStartupShutdown::Startup() {
  // Without the idle task nothing deferred could ever run or report, so nothing is set up.
  InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IVORAIDLETASK);
  if (!idleTask) return;
  idleTask->InstallTask(0);

  InitGlobals();
  EngineGlobals& globals = Globals();
  InitDataFolderMode();
  globals.errorWord = LoadPrefsFile();

  PrefsBlock& prefs = Prefs();
  prefs.startupFlagA = 1;
  prefs.startupFlagB = 1;
  prefs.u8_19571 = 1;
  prefs.copyFitPresent = 0;
  prefs.reportModulePresentA = 0;
  prefs.reportModulePresentB = 0;
  prefs.u8_19577 = 0;
  prefs.PriceStylesInVariableData = 0;
  prefs.HttpAssetsEnabled = 0;
  ResetOutputDriverTable(prefs);
  prefs.panelShown = 1;
  SavePrefsFile();
  prefs.startupFlagB = 1;

  PMString language;
  if (host::GetInterfaceLanguageName(language)) {
    globals.interfaceIsEnglish = language == PMString("English") ? 1 : 0;
  }
}

void VORAStartupShutdown::Shutdown() {
  ResetGlobals();
  InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IVORAIDLETASK);
  if (idleTask) idleTask->UninstallTask();
}
