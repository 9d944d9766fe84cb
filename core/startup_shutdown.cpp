#include "core/startup_shutdown.h"

#include "core/folders.h"
#include "core/idle_task.h"
#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"

CREATE_PMINTERFACE(VORAStartupShutdown, kVORAStartupShutdownImpl)

void VORAStartupShutdown::Startup() {
  // Without the idle task nothing deferred could ever run or report, so nothing is set up.
  InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IVORAIDLETASK);
  if (!idleTask) return;
  idleTask->InstallTask(0);

  InitDataFolderMode();
}

void VORAStartupShutdown::Shutdown() {
  InterfacePtr<IIdleTask> idleTask(GetExecutionContextSession(), IID_IVORAIDLETASK);
  if (idleTask) idleTask->UninstallTask();
}
