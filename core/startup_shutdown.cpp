#include "core/startup_shutdown.h"

#include <cstring>

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "core/folders.h"
#include "core/idle_task.h"
#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/text_conversion.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "data/record_range.h"
#include "data/trans_table.h"
#include "dialogs/batch_processor.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/ui/interface_language.h"
#include "reports/preflight_data.h"
#include "run/page_map.h"

CREATE_PMINTERFACE(VORAStartupShutdown, kVORAStartupShutdownImpl)

namespace {

constexpr const char* kBatchOwnerName = "Voltrane Tag Display";
constexpr const char* kDriverNotInstalledKey = "0x1B9D00kVORARastelmoPSDriverNotInstalledKey";

// The driver table starts each session with its one placeholder entry; installed drivers
// register themselves afterwards.
void ResetOutputDriverTable(PrefsBlock& prefs) {
  std::memset(prefs.OutputDriverTable, 0, sizeof prefs.OutputDriverTable);
  OutputDriverRecord& placeholder = prefs.OutputDriverTable[0];
  placeholder.driverId = 1000;
  placeholder.word2 = 1;
  PMString name(kDriverNotInstalledKey, PMString::kTranslateDuringCall);
  PMStringToPString(name, placeholder.name, sizeof placeholder.name);
}

// The fields that describe this session rather than the user's choices.
void ResetStartupFields(PrefsBlock& prefs) {
  prefs.startupFlagA = 1;
  prefs.startupFlagB = 1;
  prefs.u8_19571 = 1;
  prefs.copyFitPresent = 0;
  prefs.reportModulePresentA = 0;
  prefs.reportModulePresentB = 0;
  prefs.u8_19577 = 0;
  prefs.PriceStylesInVariableData = 0;
  prefs.HttpAssetsEnabled = 0;
}

InterfacePtr<IQVLBatchProcessor> QueryBatchProcessor() {
  return InterfacePtr<IQVLBatchProcessor>(GetExecutionContextSession(), IID_IQVLBATCHPROCESSOR);
}

}  // namespace

void VORAStartupShutdown::Startup() {
  // Without the idle task nothing deferred could ever run or report, so nothing is set up.
  InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IVORAIDLETASK);
  if (!idleTask) return;
  ResetIdleTaskFlags();
  idleTask->InstallTask(0);

  if (InterfacePtr<IQVLBatchProcessor> batch = QueryBatchProcessor()) {
    PMString owner(kBatchOwnerName);
    owner.SetTranslatable(false);
    batch->Begin(kVORAPluginID, owner);
  }

  InitGlobals();
  EngineGlobals& g = Globals();
  InitDataFolderMode();
  g.errorWord = VORAAllocPageMap(g.errorWord);
  g.errorWord = LoadPrefsFile();
  g.errorWord = AllocIndexHeaderBuffer(g.errorWord);
  char path[kDDFPathSize] = {};
  Str255 name = {};
  g.errorWord = OpenDefaultDDF(0, path, name, g.errorWord);
  SelectCurrentDbDef(name);
  g.errorWord = CreateTransTableTemplate(g.errorWord);

  PrefsBlock& prefs = Prefs();
  ResetStartupFields(prefs);
  ResetOutputDriverTable(prefs);
  prefs.panelShown = 1;
  SavePrefsFile();
  prefs.startupFlagB = 1;

  PMString language;
  if (host::GetInterfaceLanguageName(language)) {
    g.interfaceIsEnglish = language == PMString("English") ? 1 : 0;
  }
  // A failure above stays in the error word: the idle task's first tick reports it.
}

void VORAStartupShutdown::Shutdown() {
  // The releases run whatever the error word holds, and pass it on.
  EngineGlobals& g = Globals();
  g.errorWord = DisposeDDFs(g.errorWord);
  g.errorWord = ShutdownDataSources(g.errorWord);
  // The remap table's block comes from the session's memory; it must not outlive it.
  ClearRecordList(&RecordRemapTable());
  g.errorWord = VORAFreePageMap(g.errorWord);
  g.errorWord = FreePreflightData(g.errorWord);
  ResetGlobals();

  if (InterfacePtr<IQVLBatchProcessor> batch = QueryBatchProcessor()) {
    batch->End(kVORAPluginID);
  }
  InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IVORAIDLETASK);
  if (idleTask) idleTask->UninstallTask();
}
