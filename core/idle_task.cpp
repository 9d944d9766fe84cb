#include "core/idle_task.h"

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/implementation_ids.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "links/tag_display.h"
#include "run/document_pass.h"
#include "run/run_phase.h"
#include "run/sibling_module_clients.h"
#include "ui/menus.h"
#include "ui/var_link_panel.h"

namespace {

std::uint16_t gBusy = 0;
std::uint16_t gFirstTickDone = 0;

// The copy-fit module's method 1 answers only when the module is installed.
constexpr std::int16_t kCopyFitProbeMethod = 1;

// Whether copy fitting is installed is learnt once per start-up and kept in the preferences
// for the merge dialog.
void ProbeCopyFitModule() {
  Str255 name;
  const std::int32_t answer = VORACopyFitGetMethodName(name, kCopyFitProbeMethod);
  gFirstTickDone = 1;
  Prefs().copyFitPresent = answer == 0 ? 1 : 0;
  SavePrefsFile();
}

}  // namespace

CREATE_PMINTERFACE(VORAIdleTask, kVORAIdleTaskImpl)

std::uint32_t VORAIdleTask::RunTask(std::uint32_t /*flags*/) {
  RunIdleTaskTick();
  return kIdleTaskDelayMs;
}

void RunIdleTaskTick() {
  // A step that opens a dialog runs the host's event loop, which may call this again: the
  // nested tick must not start a second round of work.
  if (gBusy) return;
  gBusy = 1;
  EngineGlobals& g = Globals();

  // A module whose presence changes the menus asked for them anew.
  if (!g.menusBuilt) {
    RebuildMenusForMode(g.productMode);
    g.menusBuilt = 1;
  }
  IdleRefreshPanels();
  if (g.rehiliteRequested == 1) {
    // Toggling twice keeps the switch but draws the highlight anew.
    if (VORAGetFrontDocument()) {
      ToggleDataTagHilite();
      ToggleDataTagHilite();
    }
    g.rehiliteRequested = 0;
  }
  g.errorWord = IdleSaveDDF(g.errorWord);
  g.errorWord = DeleteQueuedIndexFiles(g.errorWord);
  ReportEngineErrorWord();
  // What these two leave is reported by the next tick.
  g.errorWord = VORARunDocumentPass(g.errorWord);
  g.errorWord = VORARunIdleStep(g.errorWord);
  if (!gFirstTickDone) ProbeCopyFitModule();

  gBusy = 0;
}

const char* VORAIdleTask::TaskName() {
  return kIdleTaskName;
}

bool IdleTaskBusy() {
  return gBusy != 0;
}
bool IdleTaskFirstTickDone() {
  return gFirstTickDone != 0;
}

void ResetIdleTaskFlags() {
  gBusy = 0;
  gFirstTickDone = 0;
}
